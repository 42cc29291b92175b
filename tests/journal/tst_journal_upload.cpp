// The stations' journals on one FTP server (servers of the test's own, pyftpdlib): each
// in a folder of its own, a day sent again only when it changed, a transfer cut off and
// gone on with; and the owner's day report made from the server's folder.
#include "journal/day_report.h"
#include "journal/day_totals.h"
#include "journal/journal_csv.h"
#include "journal/journal_upload.h"
#include "journal/label_journal.h"
#include "journal/station_identity.h"
#include "support/test_ftp_server.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <unistd.h>

using namespace FtpFixture;

namespace
{

// Read once, so the labels and the file names they are compared with share one day even if
// midnight passes during the run.
const QDate kToday = QDate::currentDate();

// A counter: its catalogue folder with a journal, its outbox.
struct Counter {
    // The journal is declared last and so closed before its folder is removed. Two counters may
    // share a name: each journal lies in a folder of its own, and the test expects the upload to
    // keep them apart on the server.
    QTemporaryDir folder;
    QTemporaryDir work;
    StationReport station;
    std::unique_ptr<LabelJournal> journal;

    Counter(const QString &name, const QDateTime &catalogueDate)
    {
        station.name = name;
        station.catalogueDate = catalogueDate;
        station.catalogueSource = QStringLiteral("Stok.Mdb test");
        QString error;
        journal = LabelJournal::open(folder.path(), LabelJournal::Mode::Write, &error);
    }

    // Returns the entry's id, which countCopy() needs later. The quantity is fixed at 1, so the
    // price text and the amount come from the same cents.
    qint64 label(QDate day, int hour, const QString &salesperson, qint64 cents,
                 LabelEnd end = LabelEnd::Printed)
    {
        JournalEntry e;
        e.time = QDateTime(day, QTime(hour, 10));
        e.station = station.name;
        e.salesperson = salesperson;
        e.itemCode = QStringLiteral("8690001");
        // The semicolon, quotes and Turkish letters must survive the CSV file on its way to the
        // server and back into the report.
        e.itemName = QStringLiteral("ŞİFON EŞARP; uzun \"adı\" ile");
        e.quantity = QStringLiteral("1");
        e.price = JournalCsv::moneyText(cents);
        e.amountCents = cents;
        e.code = QStringLiteral("869000100010000125002");
        e.end = end;
        QString error;
        return journal->add(e, &error);
    }

    JournalUpload::Outcome send(int port, QDeadlineTimer deadline = QDeadlineTimer::Forever) const
    {
        FtpFiles::Account account;
        account.deadline = deadline;
        account.url = QStringLiteral("ftp://127.0.0.1:%1").arg(port);
        account.user = kUser;
        account.password = kPassword;
        account.connectSeconds = 5;
        return JournalUpload::run(JournalUpload::Places::of(folder.path(), work.path()), account,
                                  station, QDateTime::currentDateTime());
    }

    // What the server should hold, made from the journal by the CSV writer itself: comparing with
    // it checks the transfer, not the format.
    QByteArray dayFile(QDate day) const { return JournalCsv::write(journal->between(day, day)); }

    // A busy day: `labels` labels today, from 9 to 17.
    void busyDay(int labels)
    {
        for (int i = 0; i < labels; ++i)
            label(kToday, 9 + i % 9, QStringLiteral("AYŞE"), 100 + i);
    }
};

// A file that cannot be opened reads as empty, so a missing upload fails the comparison with a day
// that has labels.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void stopServer(QProcess &server)
{
    // Killed rather than asked to stop, then waited for, so that the process is gone before its
    // folder is removed.
    server.kill();
    server.waitForFinished();
}

// A day's file as the server has it in a station's folder.
QByteArray onServer(const QTemporaryDir &root, const JournalUpload::Outcome &sent, QDate day)
{
    return contentOf(root.filePath(sent.folder + QLatin1Char('/') + day.toString(Qt::ISODate) +
                                   QStringLiteral(".csv")));
}

// The journal's mark as the station's file names carry it.
QString mark(const LabelJournal &journal)
{
    return journal.stationId().remove(QLatin1Char('-'));
}

// Unfinished transfers lie under the root as .part files, in the stations' own folders, so the
// search goes into subfolders.
QStringList partsLeft(const QString &root)
{
    QStringList parts;
    QDirIterator it(root, {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        parts << it.next();
    return parts;
}

} // namespace

class TstJournalUpload : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/usr/lib/python3/dist-packages/pyftpdlib")))
            QSKIP("pyftpdlib is not installed (scripts/install-deps)");
    }

    // Three counters on one server, two of them of one name: three folders, each day's
    // file as the counter's journal has it; a day goes again only once it changed. The
    // report from the server's folder adds them up and flags the counter whose catalogue
    // is days behind.
    void countersOnOneServer()
    {
        QTemporaryDir root;
        QProcess server;
        const int port = kPort + 20;
        QVERIFY(startTestFtp(server, port, root.path(), {QStringLiteral("--write")}));
        const auto stop = qScopeGuard([&server] { stopServer(server); });
        const QDateTime morning(kToday, QTime(7, 30));
        Counter first(QStringLiteral("Kasa"), morning);
        Counter second(QStringLiteral("Kasa"), morning);
        Counter behind(QStringLiteral("Depo"), morning.addDays(-5));
        first.label(kToday.addDays(-1), 16, QStringLiteral("AYŞE"), 1000);
        first.label(kToday, 10, QStringLiteral("AYŞE"), 3125);
        const qint64 torn = first.label(kToday, 11, QStringLiteral("CEM"), 500);
        second.label(kToday, 10, QStringLiteral("CEM"), 250);
        second.label(kToday, 12, QStringLiteral("CEM"), 700, LabelEnd::NotTaken);
        behind.label(kToday, 15, QStringLiteral("ZEYNEP"), 1999);

        QSet<QString> folders;
        for (Counter *c : {&first, &second, &behind}) {
            const JournalUpload::Outcome sent = c->send(port);
            QVERIFY2(sent.ok, qPrintable(sent.problem));
            folders << sent.folder;
            QCOMPARE(onServer(root, sent, kToday), c->dayFile(kToday));
        }
        QCOMPARE(folders.size(), 3);
        QCOMPARE(partsLeft(root.path()), QStringList());

        // Nothing changed: nothing goes again but the station's own line; a copy counted
        // on today's label sends today only.
        QCOMPARE(first.send(port).filesSent, 0);
        QString error;
        QVERIFY(first.journal->countCopy(torn, &error));
        const JournalUpload::Outcome again = first.send(port);
        QCOMPARE(again.filesSent, 1);
        QCOMPARE(onServer(root, again, kToday), first.dayFile(kToday));

        // The report, from the folder and from the server: the journals' totals.
        FtpFiles::Account account;
        account.url = QStringLiteral("ftp://127.0.0.1:%1").arg(port);
        account.user = kUser;
        account.password = kPassword;
        for (const DayReport::Source &source : {DayReport::readFolder(root.path(), kToday, kToday),
                                                DayReport::readServer(account, kToday, kToday)}) {
            QCOMPARE(source.problems, QStringList());
            QCOMPARE(source.counters.size(), 3);
            DayTotals totals;
            for (const DayReport::Counter &c : source.counters) {
                totals.add(c.totals);
                QCOMPARE(DayReport::staleness(c, source.counters, kToday).isEmpty(),
                         c.station.name != QLatin1String("Depo"));
            }
            QCOMPARE(totals.all.labels, 4);
            QCOMPARE(totals.all.amountCents, qint64(3125 + 500 + 250 + 1999));
            QCOMPARE(totals.all.notPrinted, 1);
            QCOMPARE(totals.bySalesperson[QStringLiteral("CEM")].amountCents, qint64(750));
        }

        // The owner's command, without a window.
        QTemporaryDir out;
        QString said, complaints;
        QTextStream toOut(&said), toErr(&complaints);
        const QString page = out.filePath(QStringLiteral("rapor.html"));
        QCOMPARE(
            DayReport::command({QStringLiteral("velmora-vovarid"), QStringLiteral("--gun-sonu"),
                                root.path(), QStringLiteral("--cikti"), page},
                               {}, toOut, toErr),
            0);
        const QString html = QString::fromUtf8(contentOf(page));
        QVERIFY(html.contains(QStringLiteral("<b id=\"etiket\">4</b>")));
        QVERIFY(html.contains(QStringLiteral("<b id=\"tutar\">58,74</b>")));
        QVERIFY(html.contains(QStringLiteral("Katalog eski")));
        QVERIFY(html.contains(QStringLiteral("<svg")));
        QVERIFY(said.contains(QStringLiteral("3 tezgâh")));

        // By ftp://: the stored account on the stored server (its name in another case);
        // another host gets no login at all (a listener there sees no connection).
        const QString ini = out.filePath(QStringLiteral("ftp.ini"));
        QFile settings(ini);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(ftpIni(port).toUtf8());
        settings.close();
        settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto report = [&](const QString &where) {
            said.clear();
            complaints.clear();
            QFile::remove(page);
            return DayReport::command({QStringLiteral("velmora-vovarid"),
                                       QStringLiteral("--gun-sonu"), where,
                                       QStringLiteral("--cikti"), page},
                                      ini, toOut, toErr);
        };
        QVERIFY2(report(QStringLiteral("ftp://127.0.0.1:%1").arg(port)) == 0,
                 qPrintable(complaints));
        QVERIFY(
            QString::fromUtf8(contentOf(page)).contains(QStringLiteral("<b id=\"etiket\">4</b>")));
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        for (const QString &where :
             {QStringLiteral("ftp://127.0.0.2:%1").arg(elsewhere.serverPort()),
              QStringLiteral("ftp://127.0.0.1:%1").arg(port + 1),
              QStringLiteral("ftp://x@127.0.0.1:%1").arg(port)}) {
            QCOMPARE(report(where), 1);
            QVERIFY2(complaints.contains(QStringLiteral("kayıtlı hesap yalnızca o sunucuya")),
                     qPrintable(complaints));
            QVERIFY(!QFile::exists(page));
        }
        QVERIFY(!elsewhere.waitForNewConnection(200));
    }

    // A station renamed during the day, then its journal made anew: each journal's folder
    // gets its days whole, and the report counts every label once. A part file on the
    // server longer than the day's, or of other bytes, is never gone on from.
    void renamedRenewedAndForeignParts()
    {
        QTemporaryDir root;
        QProcess server;
        const int port = kPort + 22;
        QVERIFY(startTestFtp(server, port, root.path(), {QStringLiteral("--write")}));
        const auto stop = qScopeGuard([&server] { stopServer(server); });
        const auto reported = [&root] {
            const DayReport::Source source = DayReport::readFolder(root.path(), kToday, kToday);
            DayTotals all;
            for (const DayReport::Counter &c : source.counters)
                all.add(c.totals);
            return std::make_pair(source.counters.size(), all.all);
        };

        Counter counter(QStringLiteral("Kasa"), QDateTime::currentDateTime());
        for (int i = 0; i < 3; ++i)
            counter.label(kToday, 10 + i, QStringLiteral("AYŞE"), 10000);
        const JournalUpload::Outcome first = counter.send(port);
        QVERIFY2(first.ok, qPrintable(first.problem));

        counter.station.name = QStringLiteral("Kasa Giriş");
        const JournalUpload::Outcome renamed = counter.send(port);
        QVERIFY2(renamed.ok, qPrintable(renamed.problem));
        QVERIFY(renamed.folder != first.folder);
        QCOMPARE(onServer(root, renamed, kToday), counter.dayFile(kToday));
        auto [counters, totals] = reported();
        QCOMPARE(counters, 1);
        QCOMPARE(totals.labels, 3);
        QCOMPARE(totals.amountCents, qint64(30000));

        // Its journal made anew: a new mark, a folder of its own, today's labels in it.
        counter.journal.reset();
        QVERIFY(
            QFile::remove(QDir(counter.folder.path()).filePath(QStringLiteral("Etiketler.db"))));
        QString error;
        counter.journal =
            LabelJournal::open(counter.folder.path(), LabelJournal::Mode::Write, &error);
        counter.label(kToday, 15, QStringLiteral("CEM"), 5000);
        // Parts of other bytes wait in the new folder under the names the day goes by.
        const QString newFolder =
            QString::fromLatin1(JournalUpload::kRemoteRoot) + QLatin1Char('/') +
            StationIdentity::folderName(counter.station.name, counter.journal->stationId());
        QVERIFY(QDir(root.path()).mkpath(newFolder));
        const QByteArray own = counter.dayFile(kToday);
        for (const qint64 version : {1, 2, 3}) {
            QFile part(root.filePath(newFolder + QStringLiteral("/%1@%2.csv.%3.part")
                                                     .arg(kToday.toString(Qt::ISODate))
                                                     .arg(version)
                                                     .arg(mark(*counter.journal))));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write(version == 1 ? own + "2099-01-01;00:00:00;x\r\n" : QByteArray(40, 'x'));
        }
        const JournalUpload::Outcome renewed = counter.send(port);
        QVERIFY2(renewed.ok, qPrintable(renewed.problem));
        QCOMPARE(renewed.folder, newFolder);
        QCOMPARE(onServer(root, renewed, kToday), own);
        std::tie(counters, totals) = reported();
        QCOMPARE(counters, 2);
        QCOMPARE(totals.labels, 4);
        QCOMPARE(totals.amountCents, qint64(35000));
    }

    // Servers that refuse SIZE, refuse to write over a file, or store beside a file of the
    // name asked for: each day on the server is the station's own bytes, a file of another's
    // where the station's part goes is removed first (in the station's folder), every run
    // goes over one login, and the report's totals are the journal's.
    void serversThatDiffer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("no SIZE") << QStringList{QStringLiteral("--no-size")};
        QTest::newRow("no overwrite") << QStringList{QStringLiteral("--no-overwrite")};
        QTest::newRow("renames on collision") << QStringList{QStringLiteral("--autorename")};
    }
    void serversThatDiffer()
    {
        QFETCH(QStringList, options);
        QTemporaryDir root, logs;
        const QString commands = logs.filePath(QStringLiteral("commands"));
        QProcess server;
        const int port = kPort + 23;
        QVERIFY(startTestFtp(
            server, port, root.path(),
            QStringList{QStringLiteral("--write"), QStringLiteral("--commands"), commands} +
                options));
        const auto stop = qScopeGuard([&server] { stopServer(server); });

        Counter counter(QStringLiteral("Kasa 3"), QDateTime::currentDateTime());
        const QDate yesterday = kToday.addDays(-1);
        for (int i = 0; i < 3; ++i)
            counter.label(yesterday, 10 + i, QStringLiteral("AYŞE"), 1000);
        counter.label(kToday, 11, QStringLiteral("CEM"), 2500);
        const JournalUpload::Outcome first = counter.send(port);
        QVERIFY2(first.ok, qPrintable(first.problem));

        // Today changes; bytes of another's, as long as the day's, wait where its part goes.
        counter.label(kToday, 12, QStringLiteral("CEM"), 2500);
        const QByteArray today = counter.dayFile(kToday);
        const qint64 version = counter.journal->dayVersions().constLast().version;
        QFile foreign(root.filePath(first.folder + QStringLiteral("/%1@%2.csv.%3.part")
                                                       .arg(kToday.toString(Qt::ISODate))
                                                       .arg(version)
                                                       .arg(mark(*counter.journal))));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write(QByteArray(today.size(), 'x'));
        foreign.close();
        // Nothing of the transfer's on the station's standard output (curl wrote the size
        // checks' "Content-Length" and "Accept-ranges" lines there).
        QTemporaryFile said;
        QVERIFY(said.open());
        std::fflush(stdout);
        const int out = dup(STDOUT_FILENO);
        dup2(said.handle(), STDOUT_FILENO);
        const JournalUpload::Outcome second = counter.send(port);
        std::fflush(stdout);
        dup2(out, STDOUT_FILENO);
        close(out);
        const QByteArray written = contentOf(said.fileName());
        QVERIFY2(!written.contains("Content-Length") && !written.contains("Accept-ranges"),
                 written.constData());
        QVERIFY2(second.ok, qPrintable(second.problem));
        QCOMPARE(second.filesSent, 1);
        QCOMPARE(onServer(root, second, kToday), today);
        QCOMPARE(onServer(root, second, yesterday), counter.dayFile(yesterday));

        const DayReport::Source source = DayReport::readFolder(root.path(), yesterday, kToday);
        QCOMPARE(source.counters.size(), 1);
        const auto totals = source.counters[0].totals.all;
        QCOMPARE(totals.labels, 5);
        QCOMPARE(totals.amountCents, qint64(8000));
        QCOMPARE(contentOf(commands).split('\n').count("USER"), 2); // one login a run
    }

    // A day the server will not take: the other days and istasyon.txt still go, the run
    // says so, and the owner's report names the day.
    void aDayRefused()
    {
        const QDate refused = kToday.addDays(-1), before = kToday.addDays(-2);
        QTemporaryDir root;
        QProcess server;
        const int port = kPort + 24;
        QVERIFY(startTestFtp(server, port, root.path(),
                             {QStringLiteral("--write"), QStringLiteral("--refuse-day"),
                              refused.toString(Qt::ISODate)}));
        const auto stop = qScopeGuard([&server] { stopServer(server); });
        Counter counter(QStringLiteral("Kasa 4"), QDateTime::currentDateTime());
        for (const QDate day : {before, refused, kToday})
            counter.label(day, 10, QStringLiteral("AYŞE"), 1000);
        const JournalUpload::Outcome sent = counter.send(port);
        QVERIFY(!sent.ok);
        QVERIFY2(sent.problem.contains(QStringLiteral("1 günün dosyasını almadı")),
                 qPrintable(sent.problem));
        QCOMPARE(sent.filesSent, 2);
        const QDir folder(root.filePath(sent.folder));
        for (const QDate day : {before, kToday})
            QCOMPARE(contentOf(folder.filePath(day.toString(Qt::ISODate) + QStringLiteral(".csv"))),
                     counter.dayFile(day));
        QVERIFY(!folder.exists(refused.toString(Qt::ISODate) + QStringLiteral(".csv")));

        const DayReport::Source source = DayReport::readFolder(root.path(), before, kToday);
        QCOMPARE(source.counters.size(), 1);
        QCOMPARE(source.counters[0].station.name, QStringLiteral("Kasa 4"));
        QVERIFY2(DayReport::staleness(source.counters[0], source.counters, kToday)
                     .contains(refused.toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(DayReport::staleness(source.counters[0], source.counters, kToday)));
    }

    // A folder a cut-off run left without its istasyon.txt is its journal's by the mark in
    // its name: one counter, each label once.
    void aFolderWithoutItsFile()
    {
        QTemporaryDir root;
        Counter counter(QStringLiteral("Kasa"), QDateTime::currentDateTime());
        counter.label(kToday, 10, QStringLiteral("AYŞE"), 1000);
        counter.label(kToday, 11, QStringLiteral("AYŞE"), 1000);
        const QString id = counter.journal->stationId();
        const QDir remote(root.filePath(QString::fromLatin1(JournalUpload::kRemoteRoot)));
        for (const QString &name : {QStringLiteral("Kasa"), QStringLiteral("Kasa Giriş")}) {
            const QString folder = StationIdentity::folderName(name, id);
            QVERIFY(remote.mkpath(folder));
            QFile day(remote.filePath(folder + QLatin1Char('/') + kToday.toString(Qt::ISODate) +
                                      QStringLiteral(".csv")));
            QVERIFY(day.open(QIODevice::WriteOnly));
            day.write(counter.dayFile(kToday));
        }
        QFile station(remote.filePath(StationIdentity::folderName(QStringLiteral("Kasa"), id) +
                                      QStringLiteral("/istasyon.txt")));
        QVERIFY(station.open(QIODevice::WriteOnly));
        station.write(counter.station.text(id, QDateTime::currentDateTime()));
        station.close();
        const DayReport::Source source = DayReport::readFolder(root.path(), kToday, kToday);
        QCOMPARE(source.counters.size(), 1);
        QCOMPARE(source.counters[0].station.name, QStringLiteral("Kasa"));
        QCOMPARE(source.counters[0].totals.all.labels, 2);
    }

    // A closing station with more to send than its closing seconds allow (here a slow
    // server and a busy day) stops at its deadline, whatever is still to go; the next run
    // goes on and the day arrives whole.
    void boundedByItsDeadline()
    {
        QTemporaryDir root;
        const int port = kPort + 25;
        Counter counter(QStringLiteral("Kasa 5"), QDateTime::currentDateTime());
        counter.busyDay(800);
        QProcess slow;
        QVERIFY(startTestFtp(
            slow, port, root.path(),
            {QStringLiteral("--write"), QStringLiteral("--rate"), QStringLiteral("40000")}));
        const auto stop = qScopeGuard([&slow] { stopServer(slow); });
        QElapsedTimer took;
        took.start();
        const JournalUpload::Outcome cut = counter.send(port, QDeadlineTimer(1000));
        QVERIFY2(took.elapsed() < 4000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(!cut.ok);
        const JournalUpload::Outcome sent = counter.send(port);
        QVERIFY2(sent.ok, qPrintable(sent.problem));
        QCOMPARE(onServer(root, sent, kToday), counter.dayFile(kToday));
    }

    // A transfer cut off (the server gone mid-file) goes on from where it stopped once
    // the server is back, and the file on the server is the day's, byte for byte.
    void cutOffAndGoneOn()
    {
        QTemporaryDir root;
        const int port = kPort + 21;
        Counter counter(QStringLiteral("Kasa 2"), QDateTime::currentDateTime());
        counter.busyDay(3000);
        const QByteArray day = counter.dayFile(kToday);
        QVERIFY(day.size() > 300000);

        QProcess slow;
        QVERIFY(startTestFtp(
            slow, port, root.path(),
            {QStringLiteral("--write"), QStringLiteral("--rate"), QStringLiteral("100000")}));
        JournalUpload::Outcome cut;
        QThread *sending = QThread::create([&] { cut = counter.send(port); });
        sending->start();
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QStringList parts = partsLeft(root.path());
                return !parts.isEmpty() && QFileInfo(parts[0]).size() > 50000;
            },
            20000));
        slow.kill();
        slow.waitForFinished();
        QVERIFY(sending->wait(30000));
        delete sending;
        QVERIFY(!cut.ok);
        QVERIFY(cut.problem.startsWith(QStringLiteral("Etiket kayıtları sunucuya gönderilemedi")));
        const qint64 kept = QFileInfo(partsLeft(root.path()).value(0)).size();
        QVERIFY(kept > 0 && kept < day.size());

        QTemporaryDir logs;
        const QString commands = logs.filePath(QStringLiteral("commands"));
        QProcess server;
        QVERIFY(startTestFtp(server, port, root.path(),
                             {QStringLiteral("--write"), QStringLiteral("--commands"), commands}));
        const auto stop = qScopeGuard([&server] { stopServer(server); });
        const JournalUpload::Outcome sent = counter.send(port);
        QVERIFY2(sent.ok, qPrintable(sent.problem));
        QCOMPARE(sent.filesSent, 1);
        QVERIFY2(contentOf(commands).contains("APPE"), contentOf(commands).constData());
        QCOMPARE(onServer(root, sent, kToday), day);
        QCOMPARE(partsLeft(root.path()), QStringList());
    }
};

// No GUI application is created, so the report page, its SVG chart included, has to be made
// without one.
QTEST_GUILESS_MAIN(TstJournalUpload)
#include "tst_journal_upload.moc"
