// ESC/POS receipt printers: the label as raster bands (GS v 0, a 1 bit is a dot) on the
// roll, fed past the tear bar and cut.
#include "printing/printer_language.h"

#include <algorithm>

namespace LabelLanguage
{
namespace
{

constexpr int kBandRows = 255; // some printers take no more rows in one image

void littleEndian16(QByteArray &out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

} // namespace

QByteArray escPos(const LabelDots &dots, bool cut)
{
    QByteArray out("\x1b@", 2); // initialise
    for (int top = 0; top < dots.height; top += kBandRows) {
        const int rows = std::min(kBandRows, dots.height - top);
        out += QByteArray("\x1dv0\x00", 4);
        littleEndian16(out, dots.bytesPerRow());
        littleEndian16(out, rows);
        out += QByteArray(dots.row(top), qsizetype(rows) * dots.bytesPerRow());
    }
    out += QByteArray("\x1b"
                      "d\x04",
                      3); // four lines on, past the cutter
    if (cut)
        out += QByteArray("\x1dV\x01", 3); // partial cut
    return out;
}

} // namespace LabelLanguage
