// Every label's true end in the journal, through a real CUPS scheduler of the test's own:
// printed, a stopped queue, a deleted queue, a job held past its time, a job cancelled or
// its queue deleted under it; and a journal that cannot be written costing no label.
#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "platform/cups/cups_connection.h"
#include "platform/cups/cups_print_service.h"
#include "printing/label_printer.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"
#include "support/label_example.h"
#include "support/print_check.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Lets a QVariant carry the type, which is how QSignalSpy stores the arguments that print() takes
// out again.
Q_DECLARE_METATYPE(LabelJob::Result)
Q_DECLARE_METATYPE(LabelJob::Request)

namespace
{

const QString kRawQueue = QStringLiteral("VelmoraRaw");
// Well under the 30 s that Counter::print() waits, so a held job is given up by the service before
// the test gives up on the service.
constexpr int kTestSendLimitMs = 4000;

QString rawFolder()
{
    // Jobs that reach the queue's device turn up here as .bin files; the test counts them to learn
    // whether a label really came out.
    return qEnvironmentVariable("VELMORA_RAW_DIR", QStringLiteral("/tmp/velmora-cups/raw"));
}

bool shell(const QString &command)
{
    // A shell that cannot start or crashes gives a negative value, so that counts as failure too.
    return QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}) == 0;
}

// The raw queue as the scheduler's start adds it.
QString rawQueueAdded()
{
    const QString port = qEnvironmentVariable("VELMORA_RAW_PORT", QStringLiteral("9109"));
    // Also the mend for the rows that delete the queue: `cupsenable` alone cannot bring back a
    // queue that is gone, so it is added, enabled and set to accept jobs again.
    return QStringLiteral("lpadmin -p %1 -E -v socket://127.0.0.1:%2 && cupsenable %1 && "
                          "cupsaccept %1")
        .arg(kRawQueue, port);
}

// The catalogue folder as the counter finds it when the station starts.
using Before = std::function<void(const QString &folder)>;

std::unique_ptr<JournalRecord> recordIn(const QTemporaryDir &folder, const Before &before)
{
    if (before)
        before(folder.path());
    return std::make_unique<JournalRecord>(folder.path(), QStringLiteral("Kasa 1"), 90);
}

struct Counter {
    QTemporaryDir config;
    QTemporaryDir folder;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    CupsPrintService service{CupsConnection::kDefaultTimeout, kTestSendLimitMs};
    LabelPrinter printer;

    explicit Counter(const Before &before = {}) : printer(service, recordIn(folder, before))
    {
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), kRawQueue);
        // The queue's device keeps the PDF pages.
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"),
                              QStringLiteral("PDF"));
    }

    // One label printed through to its end; its journal entry, as the window heard of it.
    std::optional<JournalEntry> print(LabelJob::Result *told = nullptr)
    {
        QSignalSpy printed(&printer, &LabelPrinter::printed);
        printer.print(StationChoices(settings).labelRequest(exampleLabel(), 0, 0));
        if (!printed.wait(30000))
            return std::nullopt;
        const auto result = printed.takeFirst().at(1).value<LabelJob::Result>();
        if (told)
            *told = result;
        QString error;
        auto journal = LabelJournal::open(folder.path(), LabelJournal::Mode::Read, &error);
        return journal ? journal->entry(result.entry) : std::nullopt;
    }
};

} // namespace

class TstJournalOutcomes : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        qRegisterMetaType<LabelJob::Result>();
        qRegisterMetaType<LabelJob::Request>();
    }

    // Runs before every test and every row: jobs left in the queue are cancelled and a stopped
    // queue is started, so one row's fault cannot decide the next row's end.
    void init()
    {
        if (QPrinterInfo::printerInfo(kRawQueue).isNull())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        PrintCheck::run(QStringLiteral("cancel"), {QStringLiteral("-a"), kRawQueue});
        PrintCheck::run(QStringLiteral("cupsenable"), {kRawQueue});
    }

    // clang-format off
    void labelsEndAsTheyReallyDid_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("meanwhile"); // done to the label's job in the queue
        QTest::addColumn<QString>("mend");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("atTheDevice");
        // A queue default, so it holds the jobs that come after it. The label then stays in the
        // queue long enough to run out of time, or to be cancelled or lose its queue.
        const QString held = QStringLiteral("lpadmin -p VelmoraRaw -o job-hold-until-default=indefinite");
        const QString unheld = QStringLiteral("lpadmin -p VelmoraRaw -o job-hold-until-default=no-hold");
        QTest::newRow("printed") << "true" << "" << "true" << int(LabelEnd::Printed) << "completed" << true;
        QTest::newRow("queue stopped") << "cupsdisable VelmoraRaw" << "" << "cupsenable VelmoraRaw" << int(LabelEnd::QueueStopped) << "" << false;
        QTest::newRow("queue deleted") << "lpadmin -x VelmoraRaw" << "" << rawQueueAdded() << int(LabelEnd::NoPrinter) << "" << false;
        // Nobody touches the held job, so the service's 4 s limit is what ends it.
        QTest::newRow("held past its time") << held << "" << unheld << int(LabelEnd::NotTaken) << "held" << false;
        // Without the hold the label could be printed before the cancel reached it.
        QTest::newRow("cancelled in the queue") << held << "cancel -a VelmoraRaw" << unheld << int(LabelEnd::EndedInQueue) << "canceled" << false;
        QTest::newRow("queue deleted under it") << held << "lpadmin -x VelmoraRaw" << rawQueueAdded() << int(LabelEnd::EndedInQueue) << "silindi" << false;
    }
    // clang-format on
    void labelsEndAsTheyReallyDid()
    {
        QFETCH(QString, fault);
        QFETCH(QString, meanwhile);
        QFETCH(QString, mend);
        QFETCH(int, end);
        QFETCH(QString, detail);
        QFETCH(bool, atTheDevice);
        Counter counter;
        QVERIFY(shell(fault));
        // A failed QVERIFY or QCOMPARE returns at once; the guard still mends the queue. `beside`
        // is declared after it and so destroyed first, which keeps its command from running into
        // the mended queue.
        const auto mended = qScopeGuard([&mend] { shell(mend); });
        // Beside the press, once the label's job is in the queue (however loaded the
        // machine), and over before the queue is mended.
        QProcess beside;
        // Started before the press because print() does not return until the label has ended. The
        // loop makes at most 300 tries with 0.05 s between them, about 15 s of sleep, and then
        // runs the command whether or not a job was seen.
        if (!meanwhile.isEmpty())
            beside.start(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"),
                          QStringLiteral("for i in $(seq 300); do lpstat -o VelmoraRaw | grep -q . "
                                         "&& break; sleep 0.05; done; ") +
                              meanwhile});
        // Taken before the press, so files of earlier labels are not counted as this one's.
        const QStringList before =
            QDir(rawFolder()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        const std::optional<JournalEntry> entry = counter.print();
        if (!meanwhile.isEmpty()) {
            // waitForFinished() returns false for a process that has already ended, hence the look
            // at its state first.
            QVERIFY(beside.state() == QProcess::NotRunning || beside.waitForFinished(30000));
            QCOMPARE(beside.exitCode(), 0);
        }
        QVERIFY(entry);
        QCOMPARE(int(entry->end), end);
        QVERIFY2(entry->detail.contains(detail), qPrintable(entry->detail));
        QCOMPARE(entry->code, QStringLiteral("869000100025000125002"));
        QCOMPARE(entry->amountCents, qint64(3125));
        QCOMPARE(entry->printer, kRawQueue);
        // In these three ends the scheduler had accepted the job, so the entry has a job number
        // and a language. A stopped or deleted queue is found before anything is sent, and both
        // stay unset.
        const bool sent = LabelEnd(end) == LabelEnd::Printed ||
                          LabelEnd(end) == LabelEnd::NotTaken ||
                          LabelEnd(end) == LabelEnd::EndedInQueue;
        QCOMPARE(entry->job > 0, sent);
        QCOMPARE(entry->language, sent ? QStringLiteral("PDF") : QString());
        // A label that should arrive gets up to 10 s; for the others 2 s is the time in which
        // nothing may turn up.
        const int waitMs = atTheDevice ? 10000 : 2000;
        QCOMPARE(PrintCheck::newFiles(rawFolder(), QStringLiteral("*.bin"), before, waitMs).size(),
                 atTheDevice ? 1 : 0);
    }

    // A journal the disk will not take: both labels print, the operator hears of it once.
    void labelsPrintWithoutTheirRecord()
    {
        Counter counter([](const QString &folder) {
            QDir(folder).mkdir(QString::fromLatin1(LabelJournal::kFileName));
        });
        QVERIFY(QFileInfo(LabelJournal::path(counter.folder.path())).isDir());
        QSignalSpy problem(&counter.printer, &LabelPrinter::recordProblem);
        for (int i = 0; i < 2; ++i) {
            LabelJob::Result result;
            QVERIFY(!counter.print(&result));
            QCOMPARE(result.outcome, LabelJob::Outcome::Printed);
            QCOMPARE(result.entry, qint64(0));
        }
        QTRY_COMPARE(problem.size(), 1);
        QVERIFY(problem[0][0].toString().startsWith(QStringLiteral("Etiket kaydı yazılamıyor")));
    }

    // What an earlier run left under way or kept is ended as the station starts, before
    // any label: the record (and Etiket Geçmişi, and an upload) never shows it waiting.
    void earlierRunEndedAtStart()
    {
        qint64 underWay = 0, kept = 0;
        Counter counter([&](const QString &folder) {
            QString error;
            auto journal = LabelJournal::open(folder, LabelJournal::Mode::Write, &error);
            JournalEntry e;
            e.code = QStringLiteral("869000100010000125002");
            underWay = journal->add(e, &error);
            kept = journal->add(e, &error);
            journal->setEnd(kept, LabelEnd::PrinterFault, {}, &error);
        });
        const auto endOf = [&counter](qint64 id) {
            QString error;
            auto journal =
                LabelJournal::open(counter.folder.path(), LabelJournal::Mode::Read, &error);
            return journal ? journal->entry(id)->end : LabelEnd::Sending;
        };
        QTRY_COMPARE(endOf(underWay), LabelEnd::Unknown);
        QCOMPARE(endOf(kept), LabelEnd::Dropped);
    }
};

// A GUI application, which Qt's printing classes need.
QTEST_MAIN(TstJournalOutcomes)
#include "tst_journal_outcomes.moc"
