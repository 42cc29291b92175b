/*
 * Packs a picture into one-bit printer dots, eight to a byte with the leftmost in the top bit and
 * 1 for black, and converts them to millimetres or to the opposite polarity.
 */
#include "label_dots.h"

#include "common/twips.h"

QSizeF LabelDots::millimetres() const
{
    // At 203 dpi, 812 dots are 812 * 25.4 / 203 = 101.6 mm.
    return QSizeF(width, height) * Twips::kMillimetresPerInch / dpi;
}

QByteArray LabelDots::bitsZeroIsDot() const
{
    QByteArray inverted = bits;
    for (char &b : inverted)
        b = char(~uchar(b));
    return inverted;
}

LabelDots LabelDots::fromPicture(const QImage &picture, int dpi, double gapMillimetres)
{
    const QImage mono = picture.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    // Which index stands for black depends on the colour table, so it is looked up and the bits
    // flipped if needed.
    const bool firstIsBlack = mono.colorCount() > 0 && qGray(mono.color(0)) < 128;
    LabelDots dots;
    dots.width = mono.width();
    dots.height = mono.height();
    dots.dpi = dpi;
    dots.gapMillimetres = gapMillimetres;
    dots.bits = QByteArray(qsizetype(dots.bytesPerRow()) * dots.height, '\0');
    for (int y = 0; y < dots.height; ++y) {
        const uchar *line = mono.constScanLine(y);
        char *out = dots.bits.data() + qsizetype(y) * dots.bytesPerRow();
        for (int i = 0; i < dots.bytesPerRow(); ++i)
            out[i] = char(firstIsBlack ? ~line[i] : line[i]);
        // With a width of 10, 0xff00 >> 2 ends in 0xc0, which keeps the last byte's two real dots.
        if (dots.width % 8) // the bits past the last dot stay white
            out[dots.bytesPerRow() - 1] =
                char(uchar(out[dots.bytesPerRow() - 1]) & uchar(0xff00 >> (dots.width % 8)));
    }
    return dots;
}
