/*
 * Splits a scanned code from its end, because only the leading barkod varies in length: the
 * salesperson's tail comes off first, then twelve digits, and the rest is the barkod.
 */
#include "scanned_code.h"

#include "common/turkish_number.h"

namespace ScannedCode
{
namespace
{

constexpr int kSixDigits = 6;

bool allDigits(QStringView text)
{
    // Compared with ASCII digits, since QChar::isDigit would also accept those of other scripts.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// "001250" -> "12,5": the number the field held, in the field's own form.
QString fieldText(QStringView sixDigits)
{
    return TurkishNumber::plain(sixDigits.toInt() / 100.0);
}

} // namespace

QVector<LabelReading> labelReadings(const QString &code)
{
    // The salesperson's part: "-01", or its two digits (the station makes no other).
    struct Tail {
        int length;
        int salesperson;
    };
    QVector<Tail> tails;
    if (code.endsWith(QLatin1String("-01"))) {
        tails.append({3, -1});
    } else {
        const QStringView digits = QStringView(code).right(2);
        if (code.size() > 2 && allDigits(digits))
            tails.append({2, digits.toInt()});
    }
    QVector<LabelReading> readings;
    for (const Tail &tail : tails) {
        // "ABC00020000125003" has 17 characters: 17 - 2 - 12 = 3, giving "ABC", quantity "2",
        // price "12,5", salesperson 3.
        const qsizetype barkodLength = code.size() - tail.length - 2 * kSixDigits;
        // An empty barkod is no label, and a negative length must not reach mid() or left().
        if (barkodLength < 1)
            continue;
        const QStringView numbers = QStringView(code).mid(barkodLength, 2 * kSixDigits);
        if (!allDigits(numbers))
            continue;
        readings.append({code.left(barkodLength), fieldText(numbers.left(kSixDigits)),
                         fieldText(numbers.mid(kSixDigits)), tail.salesperson});
    }
    return readings;
}

} // namespace ScannedCode
