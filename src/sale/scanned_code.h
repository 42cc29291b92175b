#pragma once

#include <QString>
#include <QVector>

// What a code read by the counter's barcode scanner may be: an item's own barcode, or one
// of the station's labels — the item's barcode, then the quantity and the unit price as
// six digits each (four whole, two hundredths), then the salesperson's place in the list
// as two digits, three from 100 on, or "-01" for nobody.
namespace ScannedCode
{

struct LabelReading {
    QString barkod;
    QString quantity; // as the field shows it: "2", "12,5"
    QString price;
    int salesperson = -1;
};

// Every way `code` splits into a label's parts, the two-digit salesperson first; empty
// when it cannot be a label. Which one is right is told by the catalogue (whose barcode
// the first part is) and the salesperson list.
QVector<LabelReading> labelReadings(const QString &code);

} // namespace ScannedCode
