// ESC/POS receipt printers: the label as raster bands (GS v 0, a 1 bit is a dot) on the
// roll, fed past the tear bar and cut. Asked with DLE EOT, the printer answers a byte for
// each of the offline cause and the paper sensor.
#include "escpos.h"

#include "printing/languages/label_language.h"

#include <algorithm>

namespace EscPos
{
namespace
{

constexpr int kBandRows = 255; // some printers take no more rows in one image

void littleEndian16(QByteArray &out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

class EscPos final : public LabelLanguage
{
  public:
    QString name() const override { return QStringLiteral("ESC/POS"); }
    bool isCommandSet(const QString &set) const override
    {
        return set == QLatin1String("ESC/POS") || set == QLatin1String("ESCPOS");
    }
    QByteArray write(const LabelDots &dots) const override { return bytes(dots, true); }
    bool printsOnReceiptRoll() const override { return true; }

    QByteArray statusQuestion() const override
    {
        return QByteArray("\x10\x04\x02\x10\x04\x04", 6); // offline cause, paper sensor
    }

    std::optional<PrinterState::Fault> statusAnswer(const QByteArray &answer) const override
    {
        using Fault = PrinterState::Fault;
        // Each status byte has its fixed bits (0x02 and 0x10 set, 0x01 and 0x80 clear): a
        // byte without them is no answer, and is passed over.
        QByteArray status;
        for (const char b : answer)
            if ((uchar(b) & 0x93) == 0x12)
                status += b;
        if (status.size() < 2)
            return std::nullopt;
        // Offline cause: 0x04 cover open, 0x08 paper fed by the button, 0x20 stopped at the
        // paper's end, 0x40 an error. Paper sensor: 0x0C near its end, 0x60 at its end.
        const uchar offline = uchar(status.at(0)), paper = uchar(status.at(1));
        if (offline & 0x04)
            return Fault::HeadOpen; // the cover
        if ((offline & 0x20) || (paper & 0x60) == 0x60)
            return Fault::PaperOut;
        if (offline & 0x40)
            return Fault::Error;
        return Fault::None;
    }
};

} // namespace

QByteArray bytes(const LabelDots &dots, bool cut)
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

const LabelLanguage &language()
{
    static const EscPos escPos;
    return escPos;
}

} // namespace EscPos
