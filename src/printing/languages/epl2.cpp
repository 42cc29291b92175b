// EPL2 page mode (Zebra's older printers, Argox/Godex in emulation): the label's width
// and length with its gap, then its dots as one graphic, in which a 0 bit is a dot.
#include "printing/printer_language.h"

#include <cmath>

namespace LabelLanguage
{

QByteArray epl2(const LabelDots &dots)
{
    const int gapDots = int(std::lround(dots.gapMillimetres / 25.4 * dots.dpi));
    QByteArray out("\nN\n");
    out += "q" + QByteArray::number(dots.width) + "\n";
    out += "Q" + QByteArray::number(dots.height) + "," + QByteArray::number(gapDots) + "\n";
    out += "GW0,0," + QByteArray::number(dots.bytesPerRow()) + "," +
           QByteArray::number(dots.height) + "\n";
    out += dots.bitsZeroIsDot();
    out += "\nP1\n";
    return out;
}

} // namespace LabelLanguage
