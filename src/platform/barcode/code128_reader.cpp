/*
 * Packs the picture into grey bytes, runs a ZBar scanner limited to Code 128 over them and copies
 * out each symbol's text. Scanner and image are made anew for each call and freed by their
 * unique_ptrs.
 */
#include "code128_reader.h"

#include <zbar.h>

#include <memory>

using namespace zbar; // the C interface lives in this namespace in C++

QStringList readCode128(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // A null picture is still null after the conversion and ends here.
    if (grey.isNull())
        return {};
    // ZBar wants the rows packed (Y800: one byte a pixel, 0 black); QImage pads them.
    QByteArray packed;
    packed.reserve(qsizetype(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y)
        packed.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());

    const std::unique_ptr<zbar_image_scanner_t, void (*)(zbar_image_scanner_t *)> scanner(
        zbar_image_scanner_create(), zbar_image_scanner_destroy);
    // ZBAR_NONE addresses all symbologies, so this has to precede switching Code 128 on.
    zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner.get(), ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    const std::unique_ptr<zbar_image_t, void (*)(zbar_image_t *)> image(zbar_image_create(),
                                                                        zbar_image_destroy);
    zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image.get(), unsigned(grey.width()), unsigned(grey.height()));
    // With no cleanup handler the bytes stay owned by packed, which is declared before image and
    // so outlives it.
    zbar_image_set_data(image.get(), packed.constData(), unsigned(packed.size()), nullptr);
    QStringList found;
    if (zbar_scan_image(scanner.get(), image.get()) <= 0)
        return found;
    // The symbols belong to image, so their text is copied before it goes.
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar_symbol_next(symbol))
        found << QString::fromLatin1(zbar_symbol_get_data(symbol),
                                     int(zbar_symbol_get_data_length(symbol)));
    return found;
}
