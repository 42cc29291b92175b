// ZPL II (Zebra, and Argox/Godex in emulation): the label's width and length, then its
// dots as one graphic field in hexadecimal with ZPL's own compression (a run of one digit
// as a count letter and the digit; "," a row's white rest, ":" the row before again).
#include "printing/printer_language.h"

namespace LabelLanguage
{
namespace
{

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

} // namespace

QByteArray zpl(const LabelDots &dots)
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

} // namespace LabelLanguage
