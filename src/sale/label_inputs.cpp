#include "label_inputs.h"

#include "common/turkish_number.h"
#include "sale_line.h"

namespace Label
{

std::optional<QString> data(const Inputs &in)
{
    // The code carries the salesperson's place in two digits: a place past the 100th
    // would make a code that reads two ways, so it makes none.
    if (!in.hasRecord || in.salespersonIndex > kLastSalespersonIndex)
        return std::nullopt;
    const std::optional<QString> line = SaleLine::barcodeData(in.barkod, in.quantity, in.price);
    if (!line)
        return std::nullopt;
    return *line + TurkishNumber::formatTwoDigits(in.salespersonIndex);
}

} // namespace Label
