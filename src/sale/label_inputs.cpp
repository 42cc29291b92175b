/*
 * Puts the salesperson's two digits after the line's own barcode text, and gives nothing when that
 * text cannot be made.
 */
#include "label_inputs.h"

#include "common/turkish_number.h"
#include "sale_line.h"

namespace Label
{

std::optional<QString> data(const Inputs &in)
{
    if (!in.hasRecord)
        return std::nullopt;
    const std::optional<QString> line = SaleLine::barcodeData(in.barkod, in.quantity, in.price);
    if (!line)
        return std::nullopt;
    return *line + TurkishNumber::formatTwoDigits(in.salespersonIndex);
}

} // namespace Label
