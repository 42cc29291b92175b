#pragma once

#include "printing/label.h"

// The label of the worked example: 2,5 at 12,5 of Barkod 8690001, sold by the third
// salesperson; its data is 869000100025000125002.
inline Label::Inputs exampleLabel()
{
    Label::Inputs in;
    in.salesperson = QStringLiteral("Çağrı Demir");
    in.salespersonIndex = 2;
    in.quantity = QStringLiteral("2,5");
    in.price = QStringLiteral("12,5");
    in.item = QStringLiteral("ŞİFON EŞARP");
    in.barkod = QStringLiteral("8690001");
    return in;
}
