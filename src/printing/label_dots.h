#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// A label as the printer's own dots: one bit a dot, rows from the top, the first dot of a
// row in the top bit of its first byte, 1 a black dot.
struct LabelDots {
    int width = 0;  // dots
    int height = 0; // dots
    int dpi = 203;
    double gapMillimetres = 0; // between labels on a die-cut roll; 0 on a continuous one
    QByteArray bits;           // bytesPerRow() × height

    int bytesPerRow() const { return (width + 7) / 8; }
    const char *row(int y) const { return bits.constData() + qsizetype(y) * bytesPerRow(); }
    bool black(int x, int y) const { return uchar(row(y)[x / 8]) & (0x80 >> (x % 8)); }
    QSizeF millimetres() const;
    // The bits as the languages that take 0 for a dot (TSPL, EPL2) want them.
    QByteArray bitsZeroIsDot() const;

    // The picture's dots: dark where it is darker than mid grey, logos and grey type
    // diffused into dots as a printer driver does. `dpi` is the printer's.
    static LabelDots fromPicture(const QImage &picture, int dpi, double gapMillimetres);
};
