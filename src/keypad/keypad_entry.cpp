/*
 * Turns each key press into a new entry text and decides what confirming that text leads to. The
 * functions keep no state: the caller holds the text, passes it in and takes back the result.
 * Digit, zero and backspace keys end in tidy(), while the comma key goes through the length check
 * alone. confirm() leaves the sale unchanged and returns what to write back and where to go next.
 */
#include "keypad_entry.h"

#include "common/turkish_number.h"
#include "sale/sale_line.h"

namespace KeypadEntry
{
namespace
{

QString appended(const QString &text, const QString &more)
{
    // All or nothing: with 14 characters in the field "000" adds none of its zeros, while "0"
    // still fits.
    return text.size() + more.size() > kMaxLength ? text : text + more;
}

} // namespace

QString tidy(const QString &text)
{
    QString t = text;
    if (t.startsWith(QStringLiteral("00")))
        t = QStringLiteral("0");
    // A comma exempts the text, so the zero in "0,5" survives.
    if (!t.contains(QLatin1Char(',')) && t.startsWith(QLatin1Char('0'))) {
        const std::optional<double> value = TurkishNumber::read(t);
        if (value)
            t = TurkishNumber::formatGroupedWhole(*value);
    }
    return t;
}

QString pressDigit(const QString &text, const QString &caption)
{
    // A caption word left in the field ("Miktar", "Fiyat") gives way to the first digit.
    const QString start = QStringLiteral("MiktarFiyat").contains(text) ? QString() : text;
    return tidy(appended(start, caption));
}

QString pressZeros(const QString &text, const QString &caption)
{
    return tidy(appended(text, caption));
}

QString pressBackspace(const QString &text)
{
    // On an empty text left(-1) returns it whole, so it stays empty.
    return tidy(text.left(text.size() - 1));
}

QString pressComma(const QString &text)
{
    if (text.contains(QLatin1Char(',')))
        return text;
    return appended(text.isEmpty() ? QStringLiteral("0") : text, QStringLiteral(","));
}

bool canConfirm(const QString &text)
{
    return !text.trimmed().isEmpty() && text != QLatin1String("0");
}

bool isExitText(const QString &text)
{
    return text == QLatin1String("Exit");
}

std::optional<QChar> filterTyped(QChar c)
{
    if (c == QLatin1Char('.'))
        return QLatin1Char(',');
    if (c == QLatin1Char(',') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return c;
    return std::nullopt;
}

QString tooLargeForTheCode(const QString &text, int editFieldIndex)
{
    return SaleLine::fitsTheCode(text) ? QString() : SaleLine::tooLargeText(editFieldIndex);
}

Confirmation confirm(const QString &text, int editFieldIndex, const SaleLine &sale)
{
    Confirmation result;
    // The size check comes before the minimum price and leaves the text in the entry to be
    // corrected.
    if (const QString said = tooLargeForTheCode(text, editFieldIndex); !said.isEmpty()) {
        result.refused = true;
        result.said = said;
        result.entryText = text;
        return result;
    }
    const std::optional<double> value = TurkishNumber::read(text);
    // A text that is not a number cannot be checked; it is never written back below.
    if (editFieldIndex == 1 && sale.priceBelowMinimum(text)) {
        result.refused = true;
        result.entryText = TurkishNumber::plain(sale.MinSalePrice());
        return result;
    }
    // The trimmed text is handed back, not the number, which only decides whether there is
    // anything to write.
    if (value)
        result.writeBack = text.trimmed();
    if (editFieldIndex == 1) {
        result.close = true;
    } else {
        result.moveToPrice = true;
        result.entryText = sale.field(SaleLine::Price);
    }
    return result;
}

} // namespace KeypadEntry
