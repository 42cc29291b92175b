// TSPL/TSPL2 (TSC, Xprinter, Gprinter and the like): the label's size and gap, then the
// label's dots as one bitmap, in which a 0 bit is a dot. Asked with <ESC>!?, the printer
// answers one status byte.
#include "printing/languages/label_language.h"

namespace Tspl
{
namespace
{

class Tspl final : public LabelLanguage
{
  public:
    QString name() const override { return QStringLiteral("TSPL"); }
    bool isCommandSet(const QString &set) const override
    {
        return set.startsWith(QLatin1String("TSPL"));
    }

    QByteArray write(const LabelDots &dots) const override
    {
        const QSizeF mm = dots.millimetres();
        QByteArray out;
        out += "SIZE " + QByteArray::number(mm.width(), 'f', 1) + " mm," +
               QByteArray::number(mm.height(), 'f', 1) + " mm\r\n";
        out += "GAP " + QByteArray::number(dots.gapMillimetres, 'f', 1) + " mm,0 mm\r\n";
        out += "DIRECTION 0,0\r\nREFERENCE 0,0\r\nCLS\r\n";
        out += "BITMAP 0,0," + QByteArray::number(dots.bytesPerRow()) + "," +
               QByteArray::number(dots.height) + ",0,";
        out += dots.bitsZeroIsDot();
        out += "\r\nPRINT 1,1\r\n";
        return out;
    }

    QByteArray statusQuestion() const override { return QByteArray("\x1b!?", 3); }

    // One byte: 0x01 head open, 0x02 paper jam, 0x04 out of paper, 0x08 out of ribbon,
    // 0x10 paused, 0x20 printing, 0x40 cover open, 0x80 temperature out of range. Every
    // byte is an answer: 0x11 is head open and paused, never XON (flow control belongs to a
    // serial line, and the question goes over the network).
    std::optional<PrinterState::Fault> statusAnswer(const QByteArray &bytes) const override
    {
        using Fault = PrinterState::Fault;
        for (const char b : bytes) {
            const uchar state = uchar(b);
            if (state & 0x41)
                return Fault::HeadOpen;
            if (state & 0x04)
                return Fault::PaperOut;
            if (state & 0x02)
                return Fault::Jammed;
            if (state & 0x08)
                return Fault::RibbonOut;
            if (state & 0x80)
                return Fault::Overheated;
            if (state & 0x10)
                return Fault::Paused;
            return Fault::None;
        }
        return std::nullopt;
    }
};

} // namespace

const LabelLanguage &language()
{
    static const Tspl tspl;
    return tspl;
}

} // namespace Tspl
