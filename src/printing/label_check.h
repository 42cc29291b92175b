#pragma once

#include "label_dots.h"

#include <QImage>
#include <QString>

// A label read back before any byte of it is sent, as the cash desk's scanner will read
// it: the picture that goes to the printer (its own dots, or the page drawn at the
// queue's resolution) must carry its code and nothing else. What a layout cannot show
// (a part drawn off the paper, bars run together at the printer's dots) shows here.
namespace LabelCheck
{

// Why `picture` does not read as `code` ("" when it does), for the log.
QString readBack(const QImage &picture, const QString &code);

// The dots as a picture, black on white.
QImage pictureOf(const LabelDots &dots);

} // namespace LabelCheck
