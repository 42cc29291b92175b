/*
 * Builds one HTML page on the shop's labels for a day or a run of days. command() parses the
 * arguments and picks readFolder() or readServer(); each lists the station folders, identifies
 * them through counterOf() and hands reportOf() its own way of reading a file. There the folders
 * of one journal are merged first and their labels added up afterwards, because totals belong to
 * the merged counter. html() then sums the counters into shop totals and asks staleness() to judge
 * each one against the others. Files that cannot be read become problem lines and do not stop the
 * report.
 */
#include "day_report.h"

#include "common/turkish_number.h"
#include "day_totals.h"
#include "journal_csv.h"
#include "update/ftp_settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <QUrl>

#include <functional>

#include <algorithm>

namespace
{

// Station names, salespeople and problem texts come from files and folder names, so they pass
// through here before they enter the markup; a "<" in a name would otherwise start a tag.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Amounts stay whole cents while they are added up and become a fraction only here, for display:
// 12345 cents is passed on as 123.45.
QString money(qint64 cents)
{
    return TurkishNumber::formatAmount(double(cents) / 100);
}

// A station that never stated a moment has an invalid one; it shows as a dash, so the table cell
// is not left blank.
QString dateText(const QDateTime &when)
{
    return when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("—");
}

// One spelling serves both the lookup in a folder's listing and the path that is read. The lookup
// is an exact match, so the file must carry the ISO day and a lower-case ending.
QString dayFile(QDate day)
{
    return day.toString(Qt::ISODate) + QStringLiteral(".csv");
}

// A folder on the server: who it says it is, and the files it holds.
DayReport::Counter counterOf(const QString &folder, const QStringList &names,
                             const std::function<std::optional<QByteArray>(const QString &)> &read)
{
    // The totals stay empty here; addDays() fills them once it is known which folders belong
    // together.
    DayReport::Counter counter;
    counter.folder = folder;
    // The listing is asked first, so a folder without the station file costs no read, which on a
    // server would be a transfer.
    if (names.contains(QString::fromLatin1(StationReport::kFileName)))
        if (const std::optional<QByteArray> bytes =
                read(QString::fromLatin1(StationReport::kFileName)))
            counter.station = StationReport::read(*bytes, &counter.stationId, &counter.sentAt);
    // The folder's name stands in when the station gave none, so that the counter can still be
    // told apart in the report.
    if (counter.station.name.isEmpty())
        counter.station.name = folder;
    return counter;
}

// A journal's mark as its folder's name carries it (<name>_<8 of the mark>), or as its
// istasyon.txt says it; "" when neither tells.
QString journalMark(const DayReport::Counter &counter)
{
    // The id from the station file wins over the folder's name. Dashes go before the cut, so
    // "1A2B-3C4D-55" gives "1a2b3c4d", the same form as the folder's tail.
    if (!counter.stationId.isEmpty())
        return QString(counter.stationId).remove(QLatin1Char('-')).left(8).toLower();
    // section() with -1 takes what follows the last underscore, and the whole name when there is
    // none.
    const QString tail = counter.folder.section(QLatin1Char('_'), -1);
    const bool hex = tail.size() == 8 && std::all_of(tail.cbegin(), tail.cend(), [](QChar c) {
                         return c.isDigit() || (c.toLower() >= QLatin1Char('a') &&
                                                c.toLower() <= QLatin1Char('f'));
                     });
    // The underscore is checked here because a folder named just "1a2b3c4d" would pass the test
    // above without carrying a mark. "Kasa_1A2B3C4D" gives "1a2b3c4d", while "Kasa_2" gives "".
    return hex && counter.folder.contains(QLatin1Char('_')) ? tail.toLower() : QString();
}

// A folder whose file says who it is stands for its journal over one that does not, and
// the newer sender over the older.
bool standsFor(const DayReport::Counter &a, const DayReport::Counter &b)
{
    // Having an id is decided first; the sending time counts only when both folders have one or
    // both lack it.
    if (a.stationId.isEmpty() != b.stationId.isEmpty())
        return !a.stationId.isEmpty();
    // Equal times give false, so of two folders that tie, the one met first keeps its place.
    return a.sentAt > b.sentAt;
}

// The folders of one journal (a station renamed during the day sends its days whole into
// its new folder, and a run cut off may leave that folder without its istasyon.txt yet):
// one counter, under the folder that stands for it.
struct Journal {
    // Identity and sending time come from the folder that stands for the journal, the totals from
    // all of its folders.
    DayReport::Counter counter;
    QVector<std::pair<QString, QStringList>> folders; // name, files; the one standing first
};

// Groups the folders by journalMark() in one pass, keeping the journals in the order in which
// their first folder was listed. Each folder is compared with the counter that stands for a
// journal so far.
QVector<Journal> journalsOf(QVector<std::pair<DayReport::Counter, QStringList>> folders)
{
    QVector<Journal> journals;
    for (auto &[counter, names] : folders) {
        const QString mark = journalMark(counter);
        // A folder without a mark matches nothing and becomes a journal of its own; otherwise two
        // unrelated folders with empty marks would be merged.
        auto same = std::find_if(journals.begin(), journals.end(), [&mark](const Journal &j) {
            return !mark.isEmpty() && journalMark(j.counter) == mark;
        });
        if (same == journals.end()) {
            journals.push_back({counter, {{counter.folder, names}}});
        } else if (standsFor(counter, same->counter)) {
            // Replacing the whole counter loses no labels, since nothing has been added to its
            // totals yet.
            same->counter = counter;
            // The standing folder goes to the front so that addDays() reads it first: where a
            // label is in two folders, the copy in the first one is counted.
            same->folders.prepend({counter.folder, names});
        } else {
            same->folders.append({counter.folder, names});
        }
    }
    return journals;
}

// The labels of `from`…`to` added up day by day, one day's file in memory at a time; a
// label in two folders of its journal counted once, by its number there.
void addDays(Journal &journal, QDate from, QDate to,
             const std::function<std::optional<QByteArray>(const QString &)> &read,
             QStringList *problems)
{
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        // The set lives for one day, so numbers are compared only between the folders' files of
        // that same day.
        QSet<qint64> counted;
        // Numbers are remembered only when at least two folders hold this day's file. With a
        // single file nothing is filtered and the set stays empty.
        const bool several =
            std::count_if(journal.folders.cbegin(), journal.folders.cend(),
                          [&day](const auto &f) { return f.second.contains(dayFile(day)); }) > 1;
        for (const auto &[folder, names] : journal.folders) {
            // A day without a file is normal, for instance when the counter was closed, and is not
            // reported as a problem.
            if (!names.contains(dayFile(day)))
                continue;
            const QString path = folder + QLatin1Char('/') + dayFile(day);
            const std::optional<QByteArray> bytes = read(path);
            // Stays 0 when the file could not be opened, so the message below depends on whether
            // there are bytes.
            int skipped = 0;
            if (bytes) {
                for (const JournalEntry &e : JournalCsv::readForTotals(*bytes, &skipped)) {
                    // If the first folder has labels 1, 2 and 3 and the second 2, 3 and 4, the
                    // second adds only label 4.
                    if (several && counted.contains(e.id))
                        continue;
                    if (several)
                        counted.insert(e.id);
                    journal.counter.totals.add(e);
                }
            }
            // One line per file: either it could not be read at all, or some of its rows were
            // skipped. The rows that were readable have been counted already.
            if (!bytes || skipped)
                *problems << QStringLiteral("%1: %2").arg(
                    path, bytes ? QStringLiteral("%1 satır okunamadı").arg(skipped)
                                : QStringLiteral("okunamadı"));
        }
    }
}

// The part shared by folder and server. It takes the folders with their listings and a reader for
// paths relative to the stations' root, and adds its own problems after those the caller found.
DayReport::Source reportOf(QVector<std::pair<DayReport::Counter, QStringList>> folders, QDate from,
                           QDate to,
                           const std::function<std::optional<QByteArray>(const QString &)> &read,
                           QStringList problems)
{
    DayReport::Source source;
    source.problems = std::move(problems);
    // The journals come as a temporary that lives until the loop ends, so addDays() may fill each
    // counter in place before it is copied into the source.
    for (Journal &journal : journalsOf(std::move(folders))) {
        addDays(journal, from, to, read, &source.problems);
        source.counters << journal.counter;
    }
    return source;
}

} // namespace

DayReport::Source DayReport::readFolder(const QString &root, QDate from, QDate to)
{
    // The root may be the stations' folder itself or the one above it; in the second case the step
    // below goes down into it, and all later paths start from there.
    QDir dir(root);
    if (dir.exists(QString::fromLatin1(JournalUpload::kRemoteRoot)))
        dir.cd(QString::fromLatin1(JournalUpload::kRemoteRoot));
    // A missing root is noted but not returned early: its listing is empty, so the result is a
    // source with no counters and this one problem.
    QStringList problems;
    if (!dir.exists())
        problems << QStringLiteral("%1 klasörü yok").arg(root);
    // Paths are resolved against dir after the step down. Nothing tells a missing file from an
    // unreadable one; both come back as no bytes.
    const auto read = [&dir](const QString &path) -> std::optional<QByteArray> {
        QFile file(dir.filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
    QVector<std::pair<Counter, QStringList>> folders;
    // Sorting by name fixes the order of the counters in the report, and which of two equally good
    // folders stands for a journal.
    for (const QString &folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QStringList names = QDir(dir.filePath(folder)).entryList(QDir::Files);
        folders.push_back(
            {counterOf(folder, names,
                       [&](const QString &name) { return read(folder + QLatin1Char('/') + name); }),
             names});
    }
    return reportOf(std::move(folders), from, to, read, problems);
}

// Does the same as readFolder() over one FTP session. Every listing and download uses that
// session, so it has to outlive reportOf(), which still reads the day files through the callback.
DayReport::Source DayReport::readServer(const FtpFiles::Account &account, QDate from, QDate to)
{
    QString error;
    const QString root = QString::fromLatin1(JournalUpload::kRemoteRoot);
    FtpFiles::Session server(account); // one login for the whole chain's folders
    const std::optional<QStringList> listed = server.list(root, &error);
    // Without the root's listing there is nothing to look through, so the result holds only the
    // problem and no counters.
    if (!listed) {
        Source source;
        source.problems << QStringLiteral("Sunucudaki %1 klasörü okunamadı: %2").arg(root, error);
        return source;
    }
    // Puts the root in front, because counterOf() and addDays() deal in paths that begin with the
    // station's folder.
    const auto read = [&](const QString &path) {
        return server.download(root + QLatin1Char('/') + path, &error);
    };
    QVector<std::pair<Counter, QStringList>> folders;
    for (const QString &folder : *listed) {
        const std::optional<QStringList> names =
            server.list(root + QLatin1Char('/') + folder, &error);
        if (!names)
            continue; // a file beside the folders
        folders.push_back(
            {counterOf(folder, *names,
                       [&](const QString &name) { return read(folder + QLatin1Char('/') + name); }),
             *names});
    }
    return reportOf(std::move(folders), from, to, read, {});
}

// The first reason found is the one returned: days the server did not take, then an old catalogue,
// then no recent sending. A counter with several of these shows only the first.
QString DayReport::staleness(const Counter &counter, const QVector<Counter> &all, QDate to)
{
    // Unsent days after the end of the report are left out, since their labels would not be in it
    // anyway.
    QStringList unsent;
    for (const QDate day : counter.station.unsentDays)
        if (day <= to)
            unsent << day.toString(QStringLiteral("dd.MM.yyyy"));
    if (!unsent.isEmpty())
        return QStringLiteral("Sunucu şu günlerin dosyasını almadı: %1")
            .arg(unsent.join(QStringLiteral(", ")));
    // The newest catalogue is looked for among all counters, this one included. If no counter has
    // a valid date, newest stays invalid and the catalogue test is passed over.
    QDateTime newest;
    for (const Counter &other : all)
        if (other.station.catalogueDate.isValid() &&
            (!newest.isValid() || other.station.catalogueDate > newest))
            newest = other.station.catalogueDate;
    const QDateTime own = counter.station.catalogueDate;
    // A counter without a catalogue date is old as soon as another has one. daysTo() counts
    // midnights passed, so 23:50 against 00:10 on the next day is already one day.
    if (newest.isValid() && (!own.isValid() || own.daysTo(newest) >= 1))
        return QStringLiteral("Katalog eski: %1, en yenisi %2")
            .arg(dateText(own), dateText(newest));
    // Compares calendar days: a sending at any hour of the last day asked for, or later, is recent
    // enough.
    if (!counter.sentAt.isValid() || counter.sentAt.date() < to)
        return QStringLiteral("%1 gününden beri gönderim yok")
            .arg(counter.sentAt.isValid()
                     ? counter.sentAt.date().toString(QStringLiteral("dd.MM.yyyy"))
                     : QStringLiteral("hiç"));
    return {};
}

namespace
{

// Draws 24 bars scaled to the busiest hour, as inline SVG, so the page needs no script or image
// file beside it.
QString hoursChart(const std::array<int, 24> &byHour)
{
    // At least 1, so that a day without labels gives bars of height 0 and no division by zero.
    const int most = std::max(1, *std::max_element(byHour.cbegin(), byHour.cend()));
    constexpr int kBar = 28, kHeight = 160;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%2\" role=\"img\" aria-label=\"Saatlere göre etiket\">")
                      .arg(24 * kBar)
                      .arg(kHeight + 40);
    for (int hour = 0; hour < 24; ++hour) {
        // Whole-number scaling: with 20 labels in the busiest hour, an hour with 5 gets 5 * 160 /
        // 20 = 40 pixels. Its top is then at 160 - 40 + 16 = 136, and every bar ends at 176.
        const int h = byHour[hour] * kHeight / most;
        const int x = hour * kBar;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                              "fill=\"#2a6fb0\"><title>%5:00 %6 etiket</title></rect>")
                   .arg(x + 3)
                   .arg(kHeight - h + 16)
                   .arg(kBar - 6)
                   .arg(h)
                   .arg(hour, 2, 10, QLatin1Char('0'))
                   .arg(byHour[hour]);
        // An empty hour gets no number above its bar, only the hour below the axis.
        if (byHour[hour])
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\" "
                                  "text-anchor=\"middle\">%3</text>")
                       .arg(x + kBar / 2)
                       .arg(kHeight - h + 12)
                       .arg(byHour[hour]);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\" "
                              "text-anchor=\"middle\">%3</text>")
                   .arg(x + kBar / 2)
                   .arg(kHeight + 32)
                   .arg(hour, 2, 10, QLatin1Char('0'));
    }
    return svg + QStringLiteral("</svg>");
}

// The cells go in as HTML just as they are, so callers must escape texts beforehand; the class
// name is not escaped either.
QString row(const QStringList &cells, const QString &cls = {})
{
    QString html =
        cls.isEmpty() ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"%1\">").arg(cls);
    for (const QString &cell : cells)
        html += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
    return html + QStringLiteral("</tr>\n");
}

} // namespace

QString DayReport::html(const Source &source, QDate from, QDate to)
{
    // The Turkish locale is named outright so that month and weekday names do not follow the
    // machine's own settings.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString days =
        from == to
            ? turkish.toString(from, QStringLiteral("d MMMM yyyy dddd"))
            : QStringLiteral("%1 – %2").arg(turkish.toString(from, QStringLiteral("d MMMM yyyy")),
                                            turkish.toString(to, QStringLiteral("d MMMM yyyy")));
    // Shop-wide totals, gathered while the counters' rows are made; the salespeople, the chart and
    // the total line below read them, so this loop has to come first.
    DayTotals all;
    QString counters;
    for (const Counter &c : source.counters) {
        const DayTotals &totals = c.totals;
        all.add(c.totals);
        // An empty reason means up to date. Otherwise the reason becomes the status cell and the
        // row gets the class that colours it.
        const QString stale = staleness(c, source.counters, to);
        counters +=
            row({escaped(c.station.name), QString::number(totals.all.labels),
                 money(totals.all.amountCents), QString::number(totals.all.copies),
                 QString::number(totals.all.notPrinted), dateText(c.station.catalogueDate),
                 dateText(c.sentAt), stale.isEmpty() ? QStringLiteral("Güncel") : escaped(stale)},
                stale.isEmpty() ? QString() : QStringLiteral("stale"));
    }
    QString people;
    // A salesperson who worked at two counters has one row with both added together, since the
    // totals are keyed by name. Labels without a salesperson share the row of the empty name.
    for (const QString &name : all.salespeople()) {
        const LabelTotals &t = all.bySalesperson[name];
        people += row({name.isEmpty() ? QStringLiteral("(seçilmedi)") : escaped(name),
                       QString::number(t.labels), money(t.amountCents), QString::number(t.copies)});
    }
    QString catalogues;
    for (const Counter &c : source.counters) {
        const QString stale = staleness(c, source.counters, to);
        // All five values go in with one arg() call, so a percent sign and digit inside a
        // station's name are not taken for a place to fill.
        catalogues +=
            QStringLiteral("<li%1>%2: katalog %3 (%4)%5</li>\n")
                .arg(stale.isEmpty() ? QString() : QStringLiteral(" class=\"stale\""),
                     escaped(c.station.name), dateText(c.station.catalogueDate),
                     escaped(c.station.catalogueSource.isEmpty()
                                 ? QStringLiteral("kaynak bilinmiyor")
                                 : c.station.catalogueSource),
                     stale.isEmpty() ? QString()
                                     : QStringLiteral(" — <b>%1</b>").arg(escaped(stale)));
    }
    QString problems;
    for (const QString &p : source.problems)
        problems += QStringLiteral("<li>%1</li>").arg(escaped(p));

    // Chained arg() calls fill the lowest number still left, so their order matters. %1 stands
    // twice, in the title and under the heading. The texts holding names go in last and in a
    // single call: a name such as "A%7" is then not searched for places again.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\">"
               "<title>Gün Sonu — %1</title><style>"
               "body{font-family:sans-serif;margin:2em}table{border-collapse:collapse;margin:1em 0}"
               "td,th{border:1px solid #999;padding:.3em .6em;text-align:right}"
               "td:first-child,th:first-child{text-align:left}.stale{color:#b00000}"
               "tr.stale{background:#fde8e8}</style></head><body>\n"
               "<h1>Gün Sonu</h1><p>%1</p>\n"
               "<p class=\"total\">Toplam: <b id=\"etiket\">%2</b> etiket, <b id=\"tutar\">%3</b> "
               "TL, %4 kopya, %5 basılmayan</p>\n"
               "<h2>Tezgâhlar</h2><table id=\"tezgahlar\"><tr><th>Tezgâh</th><th>Etiket</th>"
               "<th>Tutar (TL)</th><th>Kopya</th><th>Basılmayan</th><th>Katalog</th>"
               "<th>Son gönderim</th><th>Durum</th></tr>\n%6</table>\n"
               "<h2>Satıcılar</h2><table id=\"saticilar\"><tr><th>Satıcı</th><th>Etiket</th>"
               "<th>Tutar (TL)</th><th>Kopya</th></tr>\n%7</table>\n"
               "<h2>Saatlere göre etiket</h2>%8\n"
               "<h2>Kataloglar</h2><ul id=\"kataloglar\">%9</ul>\n")
               .arg(days)
               .arg(all.all.labels)
               .arg(money(all.all.amountCents))
               .arg(all.all.copies)
               .arg(all.all.notPrinted)
               .arg(counters, people, hoursChart(all.labelsByHour), catalogues) +
           (problems.isEmpty()
                ? QString()
                : QStringLiteral("<h2>Okunamayanlar</h2><ul>%1</ul>\n").arg(problems)) +
           QStringLiteral("</body></html>\n");
}

namespace
{
// The same host (its name's case aside) and port (21 where none is written).
bool sameServer(const QUrl &asked, const QUrl &stored)
{
    // Only a plain FTP address passes: one that carries a user name or password of its own is
    // refused. An address without a port equals the same one with :21.
    return asked.isValid() && asked.scheme() == QLatin1String("ftp") &&
           asked.userInfo().isEmpty() &&
           asked.host().compare(stored.host(), Qt::CaseInsensitive) == 0 &&
           asked.port(21) == stored.port(21);
}
} // namespace

// Returns 64 for wrong usage, 1 when the settings, the server check or the output file fail or
// when no counter was found, and 0 otherwise.
int DayReport::command(const QStringList &arguments, const QString &ftpSettingsFile,
                       QTextStream &out, QTextStream &err)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--gun-sonu"));
    // value() gives an empty text past the end, so a missing place is caught by the usage check
    // below.
    const QString where = arguments.value(at + 1);
    QDate from = QDate::currentDate(), to = from;
    QString output;
    // Options are read in pairs after the place. An unknown pair is passed over, and a last option
    // without its value is not looked at.
    for (qsizetype i = at + 2; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--gun")) {
            const QStringList range = arguments[i + 1].split(QStringLiteral(".."));
            from = QDate::fromString(range.value(0), Qt::ISODate);
            // A single day sets both ends. A range with one side left empty gives an invalid date,
            // which ends in the usage message.
            to = range.size() > 1 ? QDate::fromString(range[1], Qt::ISODate) : from;
        } else if (arguments[i] == QLatin1String("--cikti")) {
            output = arguments[i + 1];
        }
    }
    // A place beginning with "--" means it was left out and an option stands where it should be.
    if (where.isEmpty() || where.startsWith(QLatin1String("--")) || !from.isValid() ||
        !to.isValid() || to < from) {
        err << QStringLiteral("Kullanım: velmora-vovarid --gun-sonu <klasör | ftp | "
                              "ftp://sunucu[:port]> [--gun YYYY-AA-GG[..YYYY-AA-GG]] "
                              "[--cikti dosya.html]\n");
        return 64;
    }
    Source source;
    if (where == QLatin1String("ftp") || where.startsWith(QLatin1String("ftp://"))) {
        QString problem;
        const std::optional<FtpSettings> ftp = FtpSettings::read(ftpSettingsFile, &problem);
        if (!ftp) {
            err << problem << "\n";
            return 1;
        }
        FtpFiles::Account account = JournalUpload::accountOf(*ftp);
        if (where != QLatin1String("ftp")) {
            // A folder of the stored server; the stored account goes to no other host.
            if (!sameServer(QUrl(where), QUrl(account.url))) {
                err << QStringLiteral("%1 kayıtlı FTP sunucusu (%2) değil: kayıtlı hesap "
                                      "yalnızca o sunucuya gönderilir; rapor yazılmadı.\n")
                           .arg(where, QUrl(account.url).authority());
                return 1;
            }
            // Only the address changes; the login stays the stored one, which is why the server
            // was compared first.
            account.url = where;
        }
        source = readServer(account, from, to);
    } else {
        source = readFolder(where, from, to);
    }
    // Without --cikti the page goes into the working directory, named after its day or after both
    // ends of the range, so reports on different days do not overwrite each other.
    if (output.isEmpty())
        output = from == to ? QStringLiteral("gun-sonu-%1.html").arg(from.toString(Qt::ISODate))
                            : QStringLiteral("gun-sonu-%1-%2.html")
                                  .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves an earlier report of that name as it was.
    QSaveFile file(output);
    const QByteArray page = html(source, from, to).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit()) {
        err << QStringLiteral("%1 yazılamadı: %2\n").arg(output, file.errorString());
        return 1;
    }
    // Problems do not hold the page back; they are repeated here for whoever runs the command.
    for (const QString &problem : source.problems)
        err << problem << "\n";
    out << QStringLiteral("Gün sonu raporu: %1 (%2 tezgâh)\n")
               .arg(QFileInfo(output).absoluteFilePath())
               .arg(source.counters.size());
    // With no counters the page has been written all the same, but the exit code tells a calling
    // script that nothing was found.
    return source.counters.isEmpty() ? 1 : 0;
}
