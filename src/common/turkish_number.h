#pragma once

#include <QString>
#include <optional>

// Numbers as the operator sees them: Turkish regional format, comma as the decimal
// separator and dot as the thousands separator. The patterns are named after the
// format strings the station has always used for its fields and labels.
namespace TurkishNumber
{

// Reads "1.234,5", "12,", "-3", ",5". Dots are thousands separators wherever they stand
// ("1.5" reads 15). Returns nothing for text that is not a number ("", "abc", "1,2,3").
std::optional<double> read(const QString &text);

// Money read exactly from its text, in whole kuruş (hundredths): "2,64" is 264, "1.234,5"
// 123450; a third decimal rounds half away from zero ("11,005" is 1101). Nothing for text
// that is not a number or that no 64-bit count of kuruş holds.
std::optional<qint64> kurus(const QString &text);

// "#,##0.00" of an amount in kuruş, exactly (25000 gives "250,00").
QString formatKurus(qint64 kurus);

// Rounds to `decimals` places, halves away from zero, on the number's 15-digit decimal
// form (so 1,235 gives 1,24 and 19,995 gives 20,00 as the operator expects).
double roundHalfAway(double value, int decimals);

// Rounds to a whole number, halves to the even neighbour (2,5 -> 2; 3,5 -> 4).
double roundHalfEven(double value);

// "#,##0.##": grouped, up to two decimals, no trailing zeros; the comma always stays,
// so 12 gives "12," and 12,5 gives "12,5".
QString formatUpTo2(double value);

// "#####0": whole number, no grouping.
QString formatWhole(double value);

// "#,##0.00": grouped, exactly two decimals.
QString formatAmount(double value);

// "#,##0": grouped whole number.
QString formatGroupedWhole(double value);

// "#.00": no grouping, exactly two decimals, no integer digit below 1 (0,5 gives ",50").
QString formatTwoDecimalsBare(double value);

// "00": at least two digits (7 gives "07", -1 gives "-01").
QString formatTwoDigits(int value);

// The six-digit barcode form: four digits for the whole part, two for the hundredths
// (1,5 -> "000150"). Nothing when the text is not a number or does not fit 0..9999,99.
std::optional<QString> six(const QString &fieldText);

// The plain regional text of a real: up to 15 significant digits, comma as the
// decimal separator, no grouping, never an exponent (12,5; 110; 0,1; 0,00001).
QString plain(double value);

} // namespace TurkishNumber
