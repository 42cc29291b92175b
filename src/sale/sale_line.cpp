#include "sale_line.h"

#include "common/turkish_number.h"
#include "sale/label_inputs.h"

#include <cmath>

namespace
{

__extension__ using Wide = __int128; // a price times a raised base never overflows it

// A catalogue amount (gFiyat) or a percentage in ten-thousandths: the catalogue's currency
// keeps four decimals, and a percentage is taken to four.
qint64 tenThousandths(double value)
{
    return std::llround(value * 10000);
}

// The minimum in units of 10^-10 lira: gFiyat × (1 + percent / 100), exactly.
Wide minimumTimes1e10(double percent, double gFiyat)
{
    return Wide(tenThousandths(gFiyat)) * (1000000 + tenThousandths(percent));
}

} // namespace

SaleLine::SaleLine(SharedState &shared, QObject *parent) : QObject(parent), m_shared(shared) {}

SaleLine::ListedItems SaleLine::readItems(const QString &stockFile, int firstRows)
{
    ListedItems listed;
    listed.ok = listed.items.RefreshDataSource(stockFile, firstRows, &listed.error);
    return listed;
}

void SaleLine::adoptFirstRows(ListedItems firstRows)
{
    clearItem();
    m_searchBuild = {};
    m_search = NameSearch();
    m_listed = std::move(firstRows.items);
    m_listed.setBusyWait(0);
    m_wholeListed = false;
}

void SaleLine::adoptWholeList(ListedItems items)
{
    const int position = m_position;
    const QVariant barkod = m_barkod;
    const QString name = m_itemName;
    const double base = m_minSaleBase;
    adoptItems(std::move(items));
    if (position < 0 || position >= itemNames().size() || itemNames().at(position) != name)
        return;
    // The same record at the same row: it stays current, as the operator left it.
    m_position = position;
    m_barkod = barkod;
    m_itemName = name;
    m_minSaleBase = base;
}

void SaleLine::adoptItems(ListedItems items)
{
    m_wholeListed = true;
    clearItem();
    m_searchBuild = {}; // waits for a structure still being made from the old names
    m_search = NameSearch();
    m_listed = std::move(items.items);
    m_listed.setBusyWait(0); // read on the window thread: a busy file fails at once
    // Names are read-only once listed: the helper thread shares them.
    m_searchBuild =
        std::async(std::launch::async, [names = m_listed.names()] { return NameSearch(names); });
}

bool SaleLine::openItems(const QString &stockFile, QString *error)
{
    ListedItems items = readItems(stockFile);
    const bool ok = items.ok;
    if (!ok && error)
        *error = items.error;
    // Adopted after a failure too, so the items of the file opened before do not stay on the list.
    // The result and the error are taken out above, before the move.
    adoptItems(std::move(items));
    return ok;
}

const NameSearch &SaleLine::nameSearch()
{
    // A future gives its result once: the first call waits for the helper thread and stores the
    // structure, after which valid() is false and later calls return the stored one.
    if (m_searchBuild.valid())
        m_search = m_searchBuild.get();
    return m_search;
}

bool SaleLine::selectRow(int row, QString *problem)
{
    if (row < 0 || row >= itemNames().size())
        return false;
    // Going by the row, not by the name, keeps two items of the same name apart (each has
    // its own barcode and price).
    const QString name = itemNames().at(row);
    QString error;
    const std::optional<StockItem> item = m_listed.itemAt(row, &error);
    if (item && item->name != name)
        error = QStringLiteral("row %1 of the list holds \"%2\" in the file, not \"%3\"")
                    .arg(row)
                    .arg(item->name, name);
    if (!item || !error.isEmpty()) {
        // Nothing to sell from this entry: never an item without its own values.
        if (problem)
            *problem = error;
        clearItem();
        m_fields[Quantity] = m_fields[Price] = QStringLiteral("0");
        recompute();
        return false;
    }
    m_position = row;
    m_itemName = item->name;
    m_barkod = item->barcode;
    m_minSaleBase = item->minimumBase.toDouble();
    m_fields[Quantity] = QStringLiteral("0");
    m_fields[Price] = reformatField(priceText(item->price));
    emit itemChanged();
    recompute();
    return true;
}

int SaleLine::find(const QString &typed)
{
    const NameSearch &search = nameSearch();
    const int row = search.findFirst(typed);
    return row >= 0 ? row : search.findFirst(dottedIRetry(typed));
}

int SaleLine::findBarcode(const QString &code)
{
    return m_listed.rowOfBarcode(code);
}

void SaleLine::clearItem()
{
    m_position = -1;
    m_itemName.clear();
    m_barkod = QVariant();
    m_minSaleBase = 0;
}

void SaleLine::clearLine()
{
    clearItem();
    m_fields[Quantity] = m_fields[Price] = QStringLiteral("0");
    recompute();
}

void SaleLine::setField(int field, const QString &text)
{
    // Compared after reformatting, so emptying a field that holds "0" is no change and sends no
    // signal. `field` must be Quantity or Price, as it indexes the array.
    const QString formatted = reformatField(text);
    if (m_fields[field] == formatted)
        return;
    m_fields[field] = formatted;
    recompute();
}

void SaleLine::recompute()
{
    m_amount = amountText(m_fields[Quantity], m_fields[Price]);
    emit lineChanged();
}

std::optional<QString> SaleLine::lineBarcodeData() const
{
    // Without this test a cleared line would still give a text, made of the two numbers behind an
    // empty Barkod.
    if (!hasItem())
        return std::nullopt;
    return barcodeData(m_barkod, m_fields[Quantity], m_fields[Price]);
}

void SaleLine::setSalesperson(int index, const QString &name)
{
    m_salespersonIndex = index;
    // An index below 0 drops the name as well, so a label cannot carry a name without its index.
    m_salesperson = index >= 0 ? name : QString();
}

Label::Inputs SaleLine::labelInputs() const
{
    Label::Inputs in;
    in.salesperson = m_salesperson;
    in.salespersonIndex = m_salespersonIndex;
    in.quantity = m_fields[Quantity];
    in.price = m_fields[Price];
    // The name of the item the code carries, never the search field's text: a name typed
    // and not searched for would put one item's name over another's barcode.
    in.item = m_itemName;
    in.hasRecord = hasItem();
    in.barkod = m_barkod;
    return in;
}

QString SaleLine::reformatField(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> value = TurkishNumber::read(text);
    if (!value)
        return text;
    // The comma typed, not the value, picks the form: "12,0" goes to formatUpTo2() and "12" to
    // formatWhole().
    return text.contains(QLatin1Char(',')) ? TurkishNumber::formatUpTo2(*value)
                                           : TurkishNumber::formatWhole(*value);
}

QString SaleLine::amountText(const QString &quantity, const QString &price)
{
    const std::optional<qint64> q = TurkishNumber::kurus(quantity);
    const std::optional<qint64> p = TurkishNumber::kurus(price);
    if (!q || !p)
        return QStringLiteral("0");
    // Hundredths times hundredths: ten-thousandths, rounded once to kuruş, halves away.
    const Wide product = Wide(*q) * *p;
    const Wide magnitude = ((product < 0 ? -product : product) + 50) / 100;
    if (magnitude > std::numeric_limits<qint64>::max())
        return QStringLiteral("0");
    return TurkishNumber::formatKurus(product < 0 ? -qint64(magnitude) : qint64(magnitude));
}

bool SaleLine::fitsTheCode(const QString &text)
{
    return !TurkishNumber::read(text) || TurkishNumber::six(reformatField(text));
}

QString SaleLine::tooLargeText(int field)
{
    return QStringLiteral("%1 en çok 9.999,99 olabilir: etiketin kodu daha büyüğünü taşımaz.")
        .arg(field == Price ? QStringLiteral("Fiyat") : QStringLiteral("Miktar"));
}

bool SaleLine::canPrint() const
{
    // Nothing the code cannot carry: a number of more than six digits never prints.
    return printEnabled(m_amount) && fitsTheCode(m_fields[Quantity]) &&
           fitsTheCode(m_fields[Price]) && m_salespersonIndex <= Label::kLastSalespersonIndex;
}

bool SaleLine::printEnabled(const QString &amount)
{
    // An amount that is not a number leaves printing on; amountText() avoids that by giving "0"
    // for unreadable fields.
    const std::optional<double> value = TurkishNumber::read(amount);
    return !(value && *value == 0);
}

std::optional<QString> SaleLine::barcodeData(const QVariant &barkod, const QString &quantity,
                                             const QString &price)
{
    const std::optional<QString> q = TurkishNumber::six(quantity);
    const std::optional<QString> p = TurkishNumber::six(price);
    if (!q || !p)
        return std::nullopt;
    return barkod.toString() + *q + *p;
}

bool SaleLine::belowMinimum(const QString &price, double percent, double gFiyat)
{
    // The price as the label prints it (two decimals), in kuruş, against the minimum in
    // exact decimals: 2,64 at 10 % over 2,40 is the minimum itself, and refused.
    const std::optional<qint64> printed = TurkishNumber::kurus(price);
    return percent > 0 && printed &&
           Wide(*printed) * 100000000 <= minimumTimes1e10(percent, gFiyat);
}

QString SaleLine::refusal() const
{
    if (hasItem() && priceBelowMinimum(m_fields[Price]))
        return QStringLiteral("Fiyat en düşük satış fiyatının (%1) üstünde olmalı; etiket "
                              "basılmadı.")
            .arg(TurkishNumber::formatAmount(MinSalePrice()));
    if (m_salespersonIndex > Label::kLastSalespersonIndex)
        return QStringLiteral("Satış sorumlusu listenin %1. sırasında: etiketin kodu yalnızca "
                              "ilk %2 kişiyi taşır; etiket basılmadı.")
            .arg(m_salespersonIndex + 1)
            .arg(Label::kLastSalespersonIndex + 1);
    for (const Field f : {Quantity, Price})
        if (!fitsTheCode(m_fields[f]))
            return tooLargeText(f) + QStringLiteral(" Etiket basılmadı.");
    return {};
}

double SaleLine::minSalePrice(double percent, const QVariant &gFiyat)
{
    const double base = gFiyat.toDouble();
    return percent <= 0 || base == 0 ? 0 : double(minimumTimes1e10(percent, base)) / 1e10;
}

double SaleLine::MinSalePrice() const
{
    return minSalePrice(m_shared.MinSalePercent(), m_minSaleBase);
}

bool SaleLine::priceBelowMinimum(const QString &price) const
{
    return belowMinimum(price, m_shared.MinSalePercent(), m_minSaleBase);
}

QString SaleLine::priceText(const QVariant &fiyat)
{
    if (fiyat.isNull())
        return QStringLiteral("0");
    return TurkishNumber::plain(fiyat.toDouble());
}

int SaleLine::findByPrefix(const StockItems &items, const QString &typed)
{
    const int row = items.firstRowMatching(typed + QLatin1Char('*'));
    return row >= 0 ? row : items.firstRowMatching(dottedIRetry(typed) + QLatin1Char('*'));
}

QString SaleLine::dottedIRetry(const QString &typed)
{
    QString retry = typed;
    // Neither replacement makes a letter the other one looks for, so their order does not matter.
    // Other letters stay as typed: "KAPI" becomes "KAPı".
    retry.replace(QStringLiteral("İ"), QStringLiteral("i"));
    retry.replace(QLatin1Char('I'), QStringLiteral("ı"));
    return retry;
}
