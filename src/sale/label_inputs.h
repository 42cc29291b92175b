#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// What a label is made of and what its barcode carries: the line's item, quantity, price
// and salesperson as they stand at the press.
namespace Label
{

struct Inputs {
    QString salesperson;   // the chosen salesperson's name
    int salespersonIndex;  // their position in the staff list, -1 when none
    QString quantity;      // the quantity field's text
    QString price;         // the unit price field's text
    QString item;          // the search field's text, normally the item's name
    QVariant barkod;       // the current item's Barkod (null counts as empty)
    bool hasRecord = true; // there is a current item
};

// The last place in the staff list a label's code can carry (two digits).
inline constexpr int kLastSalespersonIndex = 99;

// Barkod + six(quantity) + six(price) + the salesperson's index as "00" ("-01" for none).
// Nothing when there is no current record, a number does not fit six digits, or the
// salesperson stands past the 100th place of the list.
std::optional<QString> data(const Inputs &in);

} // namespace Label
