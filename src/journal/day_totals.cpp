/*
 * Adds up journal entries into totals for a counter, its salespeople and its hours. An entry
 * passes through DayTotals::add(), which hands it to LabelTotals::add() twice, for the whole and
 * for its salesperson; finished totals are merged by the overloads that take another total.
 */
#include "day_totals.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

// Each entry raises at most one of the three counts, and only a printed original adds its amount,
// so reprinting a label does not raise the turnover.
void LabelTotals::add(const JournalEntry &entry)
{
    if (!LabelEnds::printed(entry.end)) {
        // A label still under way has not failed yet; one kept for the operator has not
        // come out (it counts once it does).
        if (entry.end != LabelEnd::Sending)
            ++notPrinted;
    } else if (entry.isCopy()) {
        ++copies;
    } else {
        ++labels;
        amountCents += entry.amountCents;
    }
}

DayTotals DayTotals::of(const QVector<JournalEntry> &entries)
{
    DayTotals totals;
    totals.add(entries);
    return totals;
}

void DayTotals::add(const QVector<JournalEntry> &entries)
{
    for (const JournalEntry &e : entries)
        add(e);
}

void DayTotals::add(const JournalEntry &e)
{
    all.add(e);
    bySalesperson[e.salesperson].add(e);
    // An invalid time has hour -1; the clamp keeps it inside the array, at hour 0.
    if (LabelEnds::printed(e.end) && !e.isCopy())
        ++labelsByHour[std::clamp(e.time.time().hour(), 0, 23)];
}

void LabelTotals::add(const LabelTotals &other)
{
    labels += other.labels;
    amountCents += other.amountCents;
    copies += other.copies;
    notPrinted += other.notPrinted;
}

void DayTotals::add(const DayTotals &other)
{
    all.add(other.all);
    for (auto it = other.bySalesperson.cbegin(); it != other.bySalesperson.cend(); ++it)
        bySalesperson[it.key()].add(it.value());
    for (int hour = 0; hour < 24; ++hour)
        labelsByHour[hour] += other.labelsByHour[hour];
}

QStringList DayTotals::salespeople() const
{
    QStringList names = bySalesperson.keys();
    QCollator turkish{QLocale(QLocale::Turkish, QLocale::Turkey)};
    std::sort(names.begin(), names.end(),
              [&turkish](const QString &a, const QString &b) { return turkish.compare(a, b) < 0; });
    return names;
}
