/*
 * Turns operator text into numbers and numbers into Turkish text. Most formatters pass through
 * roundedDigits(), which rounds on decimal digit strings, and then differ only in grouping,
 * trimming and sign; plain() does its own digit placing because it keeps all 15 digits. read()
 * decides which texts count as numbers, and kurus() and six() rely on its verdict. Amounts in
 * kuruş stay in integers from kurus() to formatKurus(), apart from that check. Nothing here keeps
 * state between calls.
 */
#include "turkish_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace TurkishNumber
{
namespace
{

// A non-negative decimal number as digit strings, rounded to a fixed count of decimals.
struct Digits {
    QString whole;    // at least one digit
    QString fraction; // exactly the requested count
    bool isZero() const
    {
        // Looks at the digits after rounding, so a value such as 0.004 counts as zero at two
        // decimals.
        for (QChar c : whole + fraction)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// Rounds |value| half away from zero to `decimals` places on its 15-significant-digit
// decimal form, which is what the operator typed or saw, not the binary neighbour.
Digits roundedDigits(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0; // an overflowed product shows as zero rather than garbage
    // to_chars, not printf: the C library writes the process's decimal point, which on a
    // Turkish desktop is a comma.
    char buf[64];
    const auto written = std::to_chars(std::begin(buf), std::end(buf) - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    // buf: d.dddddddddddddde[+-]xx
    QString mantissa;
    const char *e = buf;
    for (; *e && *e != 'e'; ++e)
        if (*e != '.')
            mantissa += QLatin1Char(*e);
    int exponent = 0;
    // from_chars takes a minus but no plus, so the plus of "e+01" is stepped over while the minus
    // of "e-03" is left for it to read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);

    // Place the digits so that index `point` is the first fraction digit.
    int point = exponent + 1;
    // Leading zeros bring the first fraction digit to index 0. With 0.005 the exponent is -3 and
    // `point` is -2, so "500…" becomes "00500…"; at two decimals "00" is kept and the 5 after it
    // rounds that up to "01".
    if (point < 0) {
        mantissa = QString(-point, QLatin1Char('0')) + mantissa;
        point = 0;
    }
    // One digit beyond the kept ones must exist, since it decides the rounding. 1e20 at two
    // decimals needs 24 digits and has 15, so nine zeros are added.
    const int keep = point + decimals;
    if (mantissa.size() < keep + 1)
        mantissa += QString(keep + 1 - mantissa.size(), QLatin1Char('0'));

    QString kept = mantissa.left(keep);
    // The first dropped digit is enough to round halves away from zero; those after it cannot
    // change the result. The carry runs leftwards through the nines.
    if (mantissa.at(keep) >= QLatin1Char('5')) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // The carry ran off the front, so the whole part gains a digit and the comma moves with
        // it: 9.995 keeps "999", which turns to "000", then "1000" with `point` 2, giving 10 and
        // 00. It also covers an empty `kept`, as when 0.5 rounds to the whole number 1.
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    Digits d;
    d.whole = kept.left(point);
    d.fraction = kept.mid(point);
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    // Below 1 there may be no digit before `point`; grouped() and the callers count on at least
    // one.
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

QString grouped(const QString &whole)
{
    QString out;
    const int n = whole.size();
    for (int i = 0; i < n; ++i) {
        // Counts the digits still to come, so groups form from the right: in "1234567" dots go in
        // before the 2 and the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += whole[i];
    }
    return out;
}

QString sign(double value, const Digits &d)
{
    // A negative value that rounds to zero loses its minus: -0.004 at two decimals shows as 0,00.
    return (value < 0 && !d.isZero()) ? QStringLiteral("-") : QString();
}

} // namespace

std::optional<double> read(const QString &text)
{
    const QString t = text.trimmed();
    QString plainDigits;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            plainDigits += QLatin1Char('-');
        ++i;
    }
    bool seenComma = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plainDigits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenComma) {
            // Accepted only before the comma; "1,2.3" falls through to the refusal below.
            continue; // thousands separator
        } else if (c == QLatin1Char(',') && !seenComma) {
            seenComma = true;
            plainDigits += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    // Refuses texts made of signs and separators alone, such as "-", "." or ",".
    if (!seenDigit)
        return std::nullopt;
    bool ok = false;
    const double value = plainDigits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> kurus(const QString &text)
{
    // Only the verdict is used, not the double. After it the loop below can meet nothing but
    // digits, dots, a leading sign and one comma, so it checks no syntax and skips dots and a
    // plus.
    const std::optional<double> value = read(text); // the same texts are numbers
    if (!value)
        return std::nullopt;
    // The digits as written, never their binary neighbour: 2,64 is 264 kuruş, not 263,99….
    const QString t = text.trimmed();
    bool negative = false, seenComma = false;
    qint64 whole = 0;
    int decimals = 0, roundDigit = 0;
    qint64 fraction = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char('-')) {
            negative = true;
        } else if (c == QLatin1Char(',')) {
            seenComma = true;
        } else if (c.isDigit()) {
            const int digit = c.unicode() - '0';
            if (!seenComma) {
                if (whole > (std::numeric_limits<qint64>::max() - digit) / 1000)
                    return std::nullopt;
                whole = whole * 10 + digit;
            } else if (decimals < 2) {
                fraction = fraction * 10 + digit;
                ++decimals;
            } else if (decimals == 2) {
                // Digits after the third are ignored: "12,345" and "12,3459" both give 1234 plus
                // 1, so 1235.
                roundDigit = digit;
                ++decimals;
            }
        }
    }
    // Scales a short fraction to hundredths: "2,6" has 6 here and becomes 60, and a text without a
    // comma stays at 0.
    for (; decimals < 2; ++decimals)
        fraction *= 10;
    const qint64 magnitude = whole * 100 + fraction + (roundDigit >= 5 ? 1 : 0);
    return negative ? -magnitude : magnitude;
}

QString formatKurus(qint64 kurus)
{
    // The sign is taken off first because -5 / 100 is 0 and would lose it; -5 gives "-0,05".
    const qint64 magnitude = kurus < 0 ? -kurus : kurus;
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
    return (kurus < 0 ? QStringLiteral("-") : QString()) +
           grouped(QString::number(magnitude / 100)) + QLatin1Char(',') + fraction;
}

double roundHalfAway(double value, int decimals)
{
    const Digits d = roundedDigits(value, decimals);
    const double magnitude = (d.whole + QLatin1Char('.') + d.fraction).toDouble();
    return value < 0 ? -magnitude : magnitude;
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

QString formatUpTo2(double value)
{
    const Digits d = roundedDigits(value, 2);
    QString fraction = d.fraction;
    // Trims the fraction alone, so the zeros of a whole part such as 100 stay.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return sign(value, d) + grouped(d.whole) + QLatin1Char(',') + fraction;
}

QString formatWhole(double value)
{
    const Digits d = roundedDigits(value, 0);
    return sign(value, d) + d.whole;
}

QString formatAmount(double value)
{
    const Digits d = roundedDigits(value, 2);
    return sign(value, d) + grouped(d.whole) + QLatin1Char(',') + d.fraction;
}

QString formatGroupedWhole(double value)
{
    const Digits d = roundedDigits(value, 0);
    return sign(value, d) + grouped(d.whole);
}

QString formatTwoDecimalsBare(double value)
{
    const Digits d = roundedDigits(value, 2);
    const QString whole = d.whole == QLatin1String("0") ? QString() : d.whole;
    return sign(value, d) + whole + QLatin1Char(',') + d.fraction;
}

QString formatTwoDigits(int value)
{
    // Pads before the minus is added, so the sign does not count towards the two places.
    const QString digits = QString::number(std::abs(value)).rightJustified(2, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

std::optional<QString> six(const QString &fieldText)
{
    const std::optional<double> value = read(fieldText);
    if (!value)
        return std::nullopt;
    const QString bare = formatTwoDecimalsBare(*value);
    // Seven characters is the length of "9999,99". The test comes after rounding, so "9999,995"
    // becomes "10000,00" and is refused, while "-0,001" has lost its minus and passes as zero.
    if (bare.startsWith(QLatin1Char('-')) || bare.size() > 7)
        return std::nullopt;
    // The comma is still in place while padding, hence a width of seven for six digits: "1,50"
    // becomes "0001,50", then "000150".
    return bare.rightJustified(7, QLatin1Char('0')).remove(QLatin1Char(','));
}

QString plain(double value)
{
    // Also catches negative zero, which compares equal to 0 and so gets no minus.
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // 15 significant digits as "d.dddddddddddddde±x", then written out in full: the
    // reader takes no exponents, so very small and very large values must not use one.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    const int wholeDigits = exponent + 1; // digits before the comma
    QString whole, fraction;
    // The exponent places the comma among the 15 digits. For 0.00001 it is -5, so `wholeDigits` is
    // -4 and four zeros go before the 1; for 1e20 it is 20, so six zeros follow the digits; 12.5
    // is split after "12".
    if (wholeDigits <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-wholeDigits, QLatin1Char('0')) + digits;
    } else if (wholeDigits >= digits.size()) {
        whole = digits + QString(wholeDigits - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(wholeDigits);
        fraction = digits.mid(wholeDigits);
    }
    // The digits come padded to 15, so the filler zeros go; a fraction left empty takes its comma
    // with it, unlike in formatUpTo2().
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    text += whole;
    if (!fraction.isEmpty())
        text += QLatin1Char(',') + fraction;
    return text;
}

} // namespace TurkishNumber
