// ZPL II (Zebra, and Argox/Godex in emulation): the label's width and length, then its
// dots as one graphic field in hexadecimal with ZPL's own compression (a run of one digit
// as a count letter and the digit; "," a row's white rest, ":" the row before again).
// Asked with ~HS, the printer answers three framed strings of fields.
#include "printing/languages/label_language.h"

#include <QList>

namespace Zpl
{
namespace
{

constexpr char kStx = '\x02', kEtx = '\x03';

// A count of 1–419 as ZPL's letters: g–z for twenties (20–400), G–Y for 1–19; larger
// runs are split by the caller.
QByteArray countLetters(int count)
{
    QByteArray out;
    if (count >= 20)
        out += char('g' + count / 20 - 1);
    if (count % 20)
        out += char('G' + count % 20 - 1);
    return out;
}

QByteArray compressedRow(const QByteArray &hex)
{
    // Trailing white is one ",".
    qsizetype end = hex.size();
    while (end > 0 && hex.at(end - 1) == '0')
        --end;
    QByteArray out;
    for (qsizetype i = 0; i < end;) {
        qsizetype run = 1;
        while (i + run < end && hex.at(i + run) == hex.at(i) && run < 400)
            ++run;
        if (run > 1)
            out += countLetters(int(run));
        out += hex.at(i);
        i += run;
    }
    if (end < hex.size())
        out += ',';
    return out;
}

QByteArray bytesOf(const LabelDots &dots)
{
    const int total = dots.bytesPerRow() * dots.height;
    QByteArray out("^XA\n");
    out += "^PW" + QByteArray::number(dots.width) + "\n";
    out += "^LL" + QByteArray::number(dots.height) + "\n";
    out += "^LH0,0^FO0,0^GFA," + QByteArray::number(total) + "," + QByteArray::number(total) + "," +
           QByteArray::number(dots.bytesPerRow()) + ",";
    QByteArray previous;
    for (int y = 0; y < dots.height; ++y) {
        const QByteArray hex = QByteArray(dots.row(y), dots.bytesPerRow()).toHex().toUpper();
        out += y > 0 && hex == previous ? QByteArray(":") : compressedRow(hex);
        previous = hex;
    }
    out += "^FS\n^PQ1\n^XZ\n";
    return out;
}

// ~HS's three framed strings, split into their fields.
std::optional<QList<QList<QByteArray>>> framedStrings(const QByteArray &bytes)
{
    QList<QList<QByteArray>> strings;
    for (qsizetype from = 0; strings.size() < 3;) {
        const qsizetype start = bytes.indexOf(kStx, from);
        const qsizetype end = start < 0 ? -1 : bytes.indexOf(kEtx, start);
        if (end < 0)
            return std::nullopt;
        strings << bytes.mid(start + 1, end - start - 1).split(',');
        from = end + 1;
    }
    return strings;
}

class Zpl final : public LabelLanguage
{
  public:
    QString name() const override { return QStringLiteral("ZPL"); }
    bool isCommandSet(const QString &set) const override
    {
        return set.startsWith(QLatin1String("ZPL"));
    }
    QByteArray write(const LabelDots &dots) const override { return bytesOf(dots); }

    QByteArray statusQuestion() const override { return QByteArray("~HS"); }

    std::optional<PrinterState::Fault> statusAnswer(const QByteArray &bytes) const override
    {
        using Fault = PrinterState::Fault;
        const std::optional<QList<QList<QByteArray>>> strings = framedStrings(bytes);
        if (!strings)
            return std::nullopt;
        const auto flag = [&strings](int string, int field) {
            return strings->at(string).value(field).trimmed() == "1";
        };
        // The first string: 1 paper out, 2 paused, 9 RAM corrupt, 10 under and 11 over
        // temperature; the second: 2 head up, 3 ribbon out (in thermal transfer, 4).
        if (flag(1, 2))
            return Fault::HeadOpen; // head up
        if (flag(0, 1))
            return Fault::PaperOut;
        if (flag(1, 3) && flag(1, 4))
            return Fault::RibbonOut;
        if (flag(0, 10) || flag(0, 11))
            return Fault::Overheated;
        if (flag(0, 9))
            return Fault::Error;
        if (flag(0, 2))
            return Fault::Paused;
        return Fault::None;
    }
};

} // namespace

const LabelLanguage &language()
{
    static const Zpl zpl;
    return zpl;
}

} // namespace Zpl
