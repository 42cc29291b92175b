#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class RecordSet;

// The line being labelled: the quantity and price fields, the amount, the print button
// and the barcode data, and the minimum price of the current item.
namespace SaleLine
{

// A field's text as the operator sees it after a change: empty becomes "0"; with a comma
// "#,##0.##", else "#####0". A text that is not a number stays as it is.
QString reformatField(const QString &text);

// quantity × unit price as "#,##0.00"; "0" when either field is not a number, so that
// nothing can be printed from it.
QString amountText(const QString &quantity, const QString &price);

// The print button is off only while the amount reads as 0.
bool printEnabled(const QString &amount);

// Barkod + six(quantity) + six(price); nothing when a field does not fit six digits.
std::optional<QString> barcodeData(const QVariant &barkod, const QString &quantity,
                                   const QString &price);

// gFiyat raised by the percentage; 0 when the percentage is 0 or less or gFiyat is 0.
double minSalePrice(double percent, const QVariant &gFiyat);

// An item's price for the price field; "0" when it has none.
QString priceText(const QVariant &fiyat);

// The first record, in the set's order, whose StokAdi begins with `typed` ("*" inside it
// stands for any run of characters); when none does, once more with "İ" as "i" and "I" as
// "ı". Returns the record's position, or -1. The current record moves only on a find.
int findByPrefix(RecordSet &items, const QString &typed);

} // namespace SaleLine
