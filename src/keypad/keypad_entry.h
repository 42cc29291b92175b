#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The keypad's entry rules: how each key changes the number being built, and what
// "Tamam" does with it.
class SaleLine;

namespace KeypadEntry
{

// The entry field holds at most this many characters; a key that would make the text
// longer changes nothing.
inline constexpr int kMaxLength = 15;

QString pressDigit(const QString &text, const QString &caption); // "1".."9", "10"
QString pressZeros(const QString &text, const QString &caption); // "0", "00", "000"
QString pressBackspace(const QString &text);                     // "<-"
QString pressComma(const QString &text);                         // "."
// After the digit, zero and "<-" keys: "00…" becomes "0"; a text without a comma that
// begins with "0" is rewritten as a grouped whole number ("05" -> "5").
QString tidy(const QString &text);

// "Tamam" is usable when the text is not blank and not exactly "0".
bool canConfirm(const QString &text);
// The entry text "Exit" closes the keypad.
bool isExitText(const QString &text);

// A character typed on a physical keyboard: "." is taken as ","; digits and "," pass;
// anything else is refused (the keypad beeps).
std::optional<QChar> filterTyped(QChar c);

struct Confirmation {
    bool refused = false;             // the price was too low: entry shows the minimum
    QString said;                     // why a number was refused, for the operator
    QString entryText;                // the entry field afterwards
    std::optional<QString> writeBack; // text for the main window's field being edited
    bool close = false;               // the price is done: the keypad closes
    bool moveToPrice = false;         // the quantity is done: go on to the price
};

// Why `text` cannot stand in field `editFieldIndex` (0 quantity, 1 price) of a label: the
// barcode carries each in six digits, so no more than 9.999,99. Empty where it can.
QString tooLargeForTheCode(const QString &text, int editFieldIndex);

// "Tamam" on `text` while field `editFieldIndex` (0 quantity, 1 price) of `sale` is
// edited: the sale line says whether a price is too low, and its price pre-fills the
// price entry.
Confirmation confirm(const QString &text, int editFieldIndex, const SaleLine &sale);

} // namespace KeypadEntry
