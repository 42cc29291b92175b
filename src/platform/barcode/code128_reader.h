#pragma once

#include <QImage>
#include <QStringList>

// Reads the Code 128 symbols a picture carries, as a scanner at the cash desk would
// (ZBar's library, in the station's own process): the picture taken as grey, every
// symbol's text in the order found. Empty where none reads.
QStringList readCode128(const QImage &picture);
