#include "sale_line.h"

#include "catalogue/record_set.h"
#include "common/turkish_number.h"

namespace SaleLine
{

QString reformatField(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> value = TurkishNumber::read(text);
    if (!value)
        return text;
    return text.contains(QLatin1Char(',')) ? TurkishNumber::formatUpTo2(*value)
                                           : TurkishNumber::formatWhole(*value);
}

QString amountText(const QString &quantity, const QString &price)
{
    const std::optional<double> q = TurkishNumber::read(quantity);
    const std::optional<double> p = TurkishNumber::read(price);
    if (!q || !p)
        return QStringLiteral("0");
    return TurkishNumber::formatAmount(*q * *p);
}

bool printEnabled(const QString &amount)
{
    const std::optional<double> value = TurkishNumber::read(amount);
    return !(value && *value == 0);
}

std::optional<QString> barcodeData(const QVariant &barkod, const QString &quantity,
                                   const QString &price)
{
    const std::optional<QString> q = TurkishNumber::six(quantity);
    const std::optional<QString> p = TurkishNumber::six(price);
    if (!q || !p)
        return std::nullopt;
    return barkod.toString() + *q + *p;
}

double minSalePrice(double percent, const QVariant &gFiyat)
{
    const double base = gFiyat.toDouble();
    if (percent <= 0 || base == 0)
        return 0;
    return base + percent * base / 100;
}

QString priceText(const QVariant &fiyat)
{
    if (fiyat.isNull())
        return QStringLiteral("0");
    return TurkishNumber::plain(fiyat.toDouble());
}

int findByPrefix(RecordSet &items, const QString &typed)
{
    const QString field = QStringLiteral("StokAdi");
    items.FindFirst(SearchCondition::matches(field, typed + QLatin1Char('*')));
    if (items.NoMatch()) {
        QString retry = typed;
        retry.replace(QStringLiteral("İ"), QStringLiteral("i"));
        retry.replace(QLatin1Char('I'), QStringLiteral("ı"));
        items.FindFirst(SearchCondition::matches(field, retry + QLatin1Char('*')));
    }
    return items.NoMatch() ? -1 : items.AbsolutePosition();
}

} // namespace SaleLine
