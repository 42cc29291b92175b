#pragma once

#include "day_totals.h"
#include "journal_upload.h"
#include "label_journal.h"
#include "platform/transfer/ftp_files.h"

#include <QDate>
#include <QStringList>
#include <QVector>

class QTextStream;

// The owner's report of the shop's counters for a day (or a run of days), made from the
// files each station puts on the shop's server: totals per counter and per salesperson,
// the labels of each hour, and a line per counter on its catalogue, so a counter that
// stopped updating shows at a glance. Needs no window.
namespace DayReport
{

struct Counter {
    QString folder; // its folder on the server
    QString stationId;
    StationReport station;
    QDateTime sentAt; // when it last sent its files
    DayTotals totals; // its labels of the days asked for, each counted once
};

struct Source {
    QVector<Counter> counters;
    QStringList problems; // files that could not be read, in Turkish
};

// The counters in `root` (the stations' folders, or a folder holding "Etiketler"), with
// their labels of `from`…`to`.
Source readFolder(const QString &root, QDate from, QDate to);
// The same from the shop's server.
Source readServer(const FtpFiles::Account &account, QDate from, QDate to);

// A counter whose catalogue is older than the newest one among the counters by a day or
// more, or that has sent nothing since before `to`; the reason, "" when it is up to date.
QString staleness(const Counter &counter, const QVector<Counter> &all, QDate to);

QString html(const Source &source, QDate from, QDate to);

// velmora-vovarid --gun-sonu <folder | ftp | ftp://host[:port]> [--gun DAY[..DAY]]
//                 [--cikti FILE]: the exit code; says where the page went on `out`.
int command(const QStringList &arguments, const QString &ftpSettingsFile, QTextStream &out,
            QTextStream &err);

} // namespace DayReport
