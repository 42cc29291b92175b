#pragma once

#include "label_journal.h"

#include <QByteArray>
#include <QVector>

// The journal's labels as a spreadsheet opens them in Turkey: UTF-8 with a byte order
// mark, ";" between fields, decimal commas, the barcodes kept as text (a spreadsheet
// would turn 869000100008000020000125000 into 8,69E+26). The same file goes to the shop's
// server and is read back for the day report.
namespace JournalCsv
{
QByteArray write(const QVector<JournalEntry> &entries);
// The labels of a file write() made; rows that cannot be read are skipped and counted.
QVector<JournalEntry> read(const QByteArray &bytes, int *skipped = nullptr);
// The same labels with only what the day's totals read (the number, the time, the
// salesperson, the amount, how it ended, what it is a copy of), read straight from the
// bytes: the owner's report over a chain's year reads millions of rows.
QVector<JournalEntry> readForTotals(const QByteArray &bytes, int *skipped = nullptr);
// An amount as "1234,50".
QString moneyText(qint64 cents);
} // namespace JournalCsv
