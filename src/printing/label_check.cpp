/*
 * Decodes the Code 128 symbols in a label's picture and words any difference from the expected
 * code; printer dots can be turned into such a picture first.
 */
#include "label_check.h"

#include "platform/barcode/code128_reader.h"

namespace LabelCheck
{

QString readBack(const QImage &picture, const QString &code)
{
    const QStringList read = readCode128(picture);
    // A second entry fails the label even when the right code is among them.
    if (read == QStringList{code})
        return {};
    if (read.isEmpty())
        return QStringLiteral("no barcode reads on it");
    return QStringLiteral("it reads as %1").arg(read.join(QStringLiteral(", ")));
}

QImage pictureOf(const LabelDots &dots)
{
    QImage picture(dots.width, dots.height, QImage::Format_Grayscale8);
    for (int y = 0; y < dots.height; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < dots.width; ++x)
            line[x] = dots.black(x, y) ? 0 : 255;
    }
    return picture;
}

} // namespace LabelCheck
