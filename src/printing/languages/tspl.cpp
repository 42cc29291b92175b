// TSPL/TSPL2 (TSC, Xprinter, Gprinter and the like): the label's size and gap, then the
// label's dots as one bitmap, in which a 0 bit is a dot.
#include "printing/printer_language.h"

namespace LabelLanguage
{

QByteArray tspl(const LabelDots &dots)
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

} // namespace LabelLanguage
