/*
 * Has zint encode the text and reduces its vector drawing to whole-module bars, which are then
 * scaled by an integer and painted. The scale given to drawCode128 should come from
 * code128UnitsPerModule for the same width, so that both count the quiet zones alike.
 */
#include "code128.h"

#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

std::optional<Code128Symbol> encodeCode128(const QString &data)
{
    if (data.isEmpty())
        return std::nullopt;
    // Checked before toLatin1, which cannot represent such characters and would alter the data.
    for (QChar c : data)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    const QByteArray bytes = data.toLatin1();

    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                 ZBarcode_Delete);
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    const auto *source = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Results below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(symbol.get(), source, static_cast<int>(bytes.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector ||
        symbol->width <= 0)
        return std::nullopt;

    Code128Symbol result;
    result.modules = symbol->width;
    // The drawing has its own units: if 123 modules span 246 units, a bar at 22 that is 4 wide
    // becomes start 11, width 2.
    const double unitsPerModule = symbol->vector->width / symbol->width;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        const int start = static_cast<int>(std::lround(r->x / unitsPerModule));
        const int width = static_cast<int>(std::lround(r->width / unitsPerModule));
        if (width > 0)
            result.bars.push_back({start, width});
    }
    if (result.bars.isEmpty())
        return std::nullopt;
    return result;
}

int code128UnitsPerModule(const Code128Symbol &symbol, int width)
{
    // With 123 modules, a width of 500 gives 500 / 143 = 3. A width of 100 gives 0, raised to 1,
    // and the symbol is then wider than the space.
    return std::max(1, width / (symbol.modules + 2 * kCode128QuietModules));
}

void drawCode128(QPainter &painter, const Code128Symbol &symbol, const QRect &box, int perModule)
{
    const int symbolWidth = (symbol.modules + 2 * kCode128QuietModules) * perModule;
    const int left =
        box.left() + (box.width() - symbolWidth) / 2 + kCode128QuietModules * perModule;
    painter.save();
    // Smoothing would blur bar edges into grey; save and restore give the caller's setting back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Code128Symbol::Bar &bar : symbol.bars)
        painter.fillRect(
            QRect(left + bar.start * perModule, box.top(), bar.width * perModule, box.height()),
            Qt::black);
    painter.restore();
}
