// The labels' journal on its own: what it keeps through a label's steps, a station killed
// at any moment, the spreadsheet file, the day's totals.
#include "catalogue/database.h"
#include "journal/day_totals.h"
#include "journal/journal_csv.h"
#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "journal/station_identity.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

JournalEntry sale(const QString &salesperson, const QString &item, const QString &quantity,
                  const QString &price, qint64 cents, const QTime &at = QTime(10, 15))
{
    JournalEntry e;
    e.time = QDateTime(QDate(2026, 12, 18), at);
    e.station = QStringLiteral("Kasa 1");
    e.salesperson = salesperson;
    e.salespersonIndex = 2;
    e.itemCode = QStringLiteral("8690001");
    e.itemName = item;
    e.quantity = quantity;
    e.price = price;
    e.amountCents = cents;
    e.code = QStringLiteral("869000100025000125002");
    e.printer = QStringLiteral("Etiket");
    return e;
}

std::unique_ptr<LabelJournal> writing(const QString &folder)
{
    QString error;
    auto journal = LabelJournal::open(folder, LabelJournal::Mode::Write, &error);
    if (!journal)
        qWarning("%s", qPrintable(error));
    return journal;
}

QString integrity(const QString &folder)
{
    QString error;
    auto db = Database::open(LabelJournal::path(folder), &error);
    if (!db)
        return error;
    Statement st(*db, QStringLiteral("PRAGMA integrity_check"));
    return st.step() ? st.value(0, {}).toString() : st.error();
}

} // namespace

class TstLabelJournal : public QObject
{
    Q_OBJECT
  private slots:
    // A label through its steps, a copy of it, and the days' change numbers.
    void labelThroughItsSteps()
    {
        QTemporaryDir dir;
        auto journal = writing(dir.path());
        QVERIFY(journal);
        QString error;
        const qint64 id = journal->add(sale(QStringLiteral("AYŞE"), QStringLiteral("ŞİFON"),
                                            QStringLiteral("2,5"), QStringLiteral("12,5"), 3125),
                                       &error);
        QVERIFY2(id > 0, qPrintable(error));
        QCOMPARE(journal->entry(id)->end, LabelEnd::Sending);
        QVERIFY(journal->setJob(id, 42, QStringLiteral("TSPL"), &error));
        QVERIFY(journal->setEnd(id, LabelEnd::Printed, QStringLiteral("yazıcı aldı"), &error));
        JournalEntry copy = sale(QStringLiteral("AYŞE"), QStringLiteral("ŞİFON"),
                                 QStringLiteral("2,5"), QStringLiteral("12,5"), 3125);
        copy.copyOf = id;
        const qint64 copyId = journal->add(copy, &error);
        QVERIFY(journal->countCopy(id, &error));

        const std::optional<JournalEntry> first = journal->entry(id);
        QCOMPARE(first->job, 42);
        QCOMPARE(first->language, QStringLiteral("TSPL"));
        QCOMPARE(first->end, LabelEnd::Printed);
        QCOMPARE(first->copies, 1);
        QCOMPARE(first->itemName, QStringLiteral("ŞİFON"));
        QCOMPARE(journal->last()->id, copyId);
        QVERIFY(journal->last()->isCopy());
        QCOMPARE(journal->between(QDate(2026, 12, 18), QDate(2026, 12, 18)).size(), 2);
        QCOMPARE(journal->between(QDate(2026, 12, 19), QDate(2026, 12, 31)).size(), 0);

        // Every change to a day's labels moves its number: a label's end learnt after the
        // day was sent sends the day again.
        const QVector<LabelJournal::DayChange> days = journal->dayVersions();
        QCOMPARE(days.size(), 1);
        QCOMPARE(days[0].day, QDate(2026, 12, 18));
        QVERIFY(journal->setEnd(copyId, LabelEnd::NotTaken, {}, &error));
        QVERIFY(journal->dayVersions()[0].version > days[0].version);

        // Another station's journal has a mark of its own.
        QTemporaryDir other;
        QVERIFY(writing(other.path())->stationId() != journal->stationId());
        QCOMPARE(writing(dir.path())->stationId(), journal->stationId());
    }

    // Opened again for writing, the journal ends what a killed run left under way, gives
    // up the labels it kept for the operator (they went with it), moves those days'
    // numbers so that the shop's server gets them again; its upkeep drops the days past
    // keeping.
    void reopenedAfterARun()
    {
        QTemporaryDir dir;
        QString error;
        QVector<LabelJournal::DayChange> before;
        qint64 kept = 0;
        {
            auto journal = writing(dir.path());
            JournalEntry old =
                sale({}, QStringLiteral("ESKİ"), QStringLiteral("1"), QStringLiteral("1"), 100);
            old.time = QDateTime(QDate::currentDate().addDays(-40), QTime(9, 0));
            journal->add(old, &error);
            JournalEntry recent = old;
            recent.time = QDateTime(QDate::currentDate().addDays(-5), QTime(9, 0));
            journal->add(recent, &error);
            recent.time = recent.time.addSecs(60);
            kept = journal->add(recent, &error);
            QVERIFY(journal->setEnd(kept, LabelEnd::PrinterFault, {}, &error));
            before = journal->dayVersions();
        }
        // Opened again by the same run (after a write failed): its labels under way and
        // kept are its own, and stay as they are.
        {
            auto again = LabelJournal::open(dir.path(), LabelJournal::Mode::WriteAgain, &error, 30);
            QVERIFY2(again, qPrintable(error));
            QCOMPARE(again->entry(kept)->end, LabelEnd::PrinterFault);
            QCOMPARE(again->entry(kept - 1)->end, LabelEnd::Sending);
            QCOMPARE(again->dayVersions().back().version, before.back().version);
        }
        auto journal = LabelJournal::open(dir.path(), LabelJournal::Mode::Write, &error, 30);
        while (journal->tidyStep(500, &error))
            ;
        QCOMPARE(error, QString());
        const QVector<JournalEntry> left =
            journal->between(QDate::currentDate().addYears(-1), QDate::currentDate());
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0].end, LabelEnd::Unknown);
        QCOMPARE(left[1].end, LabelEnd::Dropped);
        const QVector<LabelJournal::DayChange> after = journal->dayVersions();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].day, QDate::currentDate().addDays(-5));
        QVERIFY(after[0].version > before.back().version);
    }

    // The station killed (SIGKILL) while it writes labels as fast as it can: the journal
    // opens whole, with every label whose write had returned.
    void killedWhileWriting_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("after the first label") << 0;
        QTest::newRow("after 30 ms") << 30;
        QTest::newRow("after 120 ms") << 120;
    }
    void killedWhileWriting()
    {
        QFETCH(int, afterMs);
        QTemporaryDir dir;
        int written[2];
        QVERIFY(pipe(written) == 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(written[0]);
            auto journal = writing(dir.path());
            for (int i = 0;; ++i) {
                QString error;
                const qint64 id =
                    journal->add(sale(QStringLiteral("AYŞE"), QStringLiteral("KRAVAT"),
                                      QStringLiteral("1"), QStringLiteral("5"), 500),
                                 &error);
                journal->setJob(id, i, QStringLiteral("PDF"), &error);
                if (i % 2)
                    journal->setEnd(id, LabelEnd::Printed, {}, &error);
                const qint64 told[2] = {id, i % 2};
                if (::write(written[1], told, sizeof told) != sizeof told)
                    _exit(1);
            }
        }
        ::close(written[1]);
        QMap<qint64, bool> told; // id -> its end was written
        qint64 pair[2];
        // Killed once the first label is written, `afterMs` later.
        QCOMPARE(::read(written[0], pair, sizeof pair), ssize_t(sizeof pair));
        told[pair[0]] = pair[1];
        QTest::qSleep(afterMs);
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        while (::read(written[0], pair, sizeof pair) == sizeof pair)
            told[pair[0]] = pair[1];
        ::close(written[0]);

        QCOMPARE(integrity(dir.path()), QStringLiteral("ok"));
        auto journal = writing(dir.path());
        QVERIFY(journal);
        for (auto it = told.cbegin(); it != told.cend(); ++it) {
            const std::optional<JournalEntry> e = journal->entry(it.key());
            QVERIFY2(e, qPrintable(QStringLiteral("label %1 lost").arg(it.key())));
            QCOMPARE(e->end, it.value() ? LabelEnd::Printed : LabelEnd::Unknown);
        }
        // Nothing is left under way.
        for (const JournalEntry &e : journal->between(QDate(2026, 1, 1), QDate(2027, 1, 1)))
            QVERIFY(e.end != LabelEnd::Sending);
    }

    // The file a Turkish spreadsheet opens: a byte order mark, ";" between fields, decimal
    // commas, barcodes kept as text, a name with ";" and quotes in one field; read back
    // as it was written.
    void spreadsheetFile()
    {
        JournalEntry e = sale(QStringLiteral("AYŞE"), QStringLiteral("PERDE \"TÜL\"; 3 m"),
                              QStringLiteral("1.234,5"), QStringLiteral("12,5"), 1543125);
        e.id = 7;
        e.job = 12;
        e.end = LabelEnd::EndedInQueue;
        e.detail = QStringLiteral("kuyrukta yarıda kesildi (aborted)");
        JournalEntry copy = sale(QStringLiteral("MEHMET"), QStringLiteral("KRAVAT"),
                                 QStringLiteral("1"), QStringLiteral("0,5"), 50);
        copy.id = 8;
        copy.copyOf = 7;
        copy.end = LabelEnd::Printed;
        const QByteArray file = JournalCsv::write({e, copy});
        QVERIFY(file.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(file.mid(3)).split(QStringLiteral("\r\n"));
        QVERIFY(lines[0].startsWith(QStringLiteral("Tarih;Saat;İstasyon;Satıcı;")));
        QCOMPARE(
            lines[1],
            QStringLiteral("2026-12-18;10:15:00;Kasa 1;AYŞE;2;\"=\"\"8690001\"\"\";\"PERDE "
                           "\"\"TÜL\"\"; 3 m\";1.234,5;12,5;15431,25;\"=\"\"869000100025000125002"
                           "\"\"\";0;Etiket;;12;Kuyrukta iptal edildi;kuyrukta yarıda kesildi "
                           "(aborted);;0;7"));
        int skipped = -1;
        const QVector<JournalEntry> back = JournalCsv::read(file, &skipped);
        QCOMPARE(skipped, 0);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].itemName, e.itemName);
        QCOMPARE(back[0].itemCode, e.itemCode);
        QCOMPARE(back[0].code, e.code);
        QCOMPARE(back[0].amountCents, e.amountCents);
        QCOMPARE(back[0].end, LabelEnd::EndedInQueue);
        QCOMPARE(back[0].time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 e.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(back[1].copyOf, qint64(7));
        QCOMPARE(back[1].amountCents, qint64(50));
        // A torn file: the whole rows read, the broken one counted.
        QCOMPARE(JournalCsv::read(file.left(file.size() - 40), &skipped).size(), 1);
        QCOMPARE(skipped, 1);
    }

    // Names a spreadsheet would take for formulas stay text (a leading apostrophe), and
    // read back as they were; the barcodes keep their ="…".
    void spreadsheetCellsStayText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\";\"a\")"
                                 << "\"'=HYPERLINK(\"\"http://x\"\";\"\"a\"\")\"";
        QTest::newRow("minus") << "-50% KUMAŞ"
                               << "'-50% KUMAŞ";
        QTest::newRow("plus") << "+90 PAMUK"
                              << "'+90 PAMUK";
        QTest::newRow("at") << "@KADİFE"
                            << "'@KADİFE";
        QTest::newRow("tab") << "\tTÜL"
                             << "'\tTÜL";
        QTest::newRow("carriage return") << "\rTÜL"
                                         << "\"'\rTÜL\"";
        QTest::newRow("apostrophe") << "'80 ler"
                                    << "''80 ler";
        QTest::newRow("plain") << "PERDE"
                               << "PERDE";
    }
    void spreadsheetCellsStayText()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        JournalEntry e = sale(name, name, QStringLiteral("1"), QStringLiteral("2,5"), 250);
        e.id = 3;
        const QByteArray file = JournalCsv::write({e});
        QVERIFY2(QString::fromUtf8(file).contains(QLatin1Char(';') + cell + QLatin1Char(';')),
                 qPrintable(QString::fromUtf8(file)));
        QVERIFY(file.contains(";\"=\"\"8690001\"\"\";"));
        const QVector<JournalEntry> back = JournalCsv::read(file);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].itemName, name);
        QCOMPARE(back[0].salesperson, name);
    }

    // The file opened by a real spreadsheet (LibreOffice, headless, the Turkish import:
    // ";", UTF-8, Turkish numbers): names that look like formulas stay text, the barcodes
    // stay whole digits. (The same file without the apostrophes has its =1+1 run.)
    void spreadsheetOpensNamesAsText()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("no LibreOffice (scripts/install-deps installs libreoffice-calc-nogui)");
        const QStringList names = {QStringLiteral("=HYPERLINK(\"http://x\";\"a\")"),
                                   QStringLiteral("-50% KUMAŞ"), QStringLiteral("+90 PAMUK"),
                                   QStringLiteral("@KADİFE"), QStringLiteral("=1+1")};
        QVector<JournalEntry> entries;
        for (const QString &name : names) {
            entries << sale(name, name, QStringLiteral("1"), QStringLiteral("2,5"), 250);
            entries.back().id = entries.size();
        }
        // A catalogue's barcode that would close ="…" and run the rest.
        const QString trap = QStringLiteral("8690001\"&HYPERLINK(\"http://x\";\"tikla\")&\"");
        entries << sale(QStringLiteral("AYŞE"), QStringLiteral("PAMUK"), QStringLiteral("1"),
                        QStringLiteral("2,5"), 250);
        entries.back().itemCode = entries.back().code = trap;
        entries.back().id = entries.size();
        QCOMPARE(JournalCsv::read(JournalCsv::write(entries)).back().itemCode, trap);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("etiketler.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(JournalCsv::write(entries));
        file.close();
        QProcess office;
        office.setProcessEnvironment([&dir] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), dir.path()); // a profile of its own
            return env;
        }());
        office.start(soffice, {QStringLiteral("--headless"),
                               QStringLiteral("--infilter=CSV:59,34,76,1,,1055"),
                               QStringLiteral("--convert-to"), QStringLiteral("fods"),
                               QStringLiteral("--outdir"), dir.path(), csv});
        QVERIFY(office.waitForFinished(120000));
        QFile sheet(dir.filePath(QStringLiteral("etiketler.fods")));
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(office.readAllStandardError()));

        // Each row's cells: formula (empty for none), value type, text.
        struct Cell {
            QString formula, type, text;
        };
        QVector<QVector<Cell>> rows;
        QXmlStreamReader xml(&sheet);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("table-row")) {
                rows.append(QVector<Cell>());
            } else if (xml.name() == QLatin1String("table-cell") && !rows.isEmpty()) {
                const QXmlStreamAttributes a = xml.attributes();
                const int repeated =
                    std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
                const Cell cell{
                    a.value(QStringLiteral("table:formula")).toString(),
                    a.value(QStringLiteral("office:value-type")).toString(),
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed()};
                for (int i = 0; i < repeated && rows.back().size() < 20; ++i)
                    rows.back().append(cell);
            }
        }
        QVERIFY(rows.size() > names.size());
        for (int i = 0; i < names.size(); ++i) {
            const QVector<Cell> &row = rows[i + 1];
            for (const int column : {3, 6}) { // the salesperson and the item's name
                QVERIFY2(
                    row.value(column).formula.isEmpty(),
                    qPrintable(names[i] + QStringLiteral(" ran as ") + row.value(column).formula));
                QCOMPARE(row.value(column).type, QStringLiteral("string"));
                QVERIFY2(row.value(column).text.endsWith(names[i]),
                         qPrintable(row.value(column).text));
            }
            QCOMPARE(row.value(5).text, QStringLiteral("8690001"));
        }
        const QVector<Cell> &trapped = rows[names.size() + 1];
        for (const int column : {5, 10}) { // the item's code and the label's code
            QVERIFY2(trapped.value(column).formula.isEmpty(),
                     qPrintable(trapped.value(column).formula));
            QVERIFY2(trapped.value(column).text.endsWith(trap),
                     qPrintable(trapped.value(column).text));
        }
    }

    // The report's reader of a day's file, which takes only what the totals need straight
    // from the bytes, comes to the same totals and skips the same rows as the whole reader:
    // quoted names with ";", quotes and line ends in them, guarded names, copies, labels
    // that did not come out, rows that are damaged.
    void totalsReadStraightFromTheBytes()
    {
        QVector<JournalEntry> entries;
        const QStringList people = {QStringLiteral("AYŞE; \"Ayşo\"\nHanım"), QStringLiteral("=1+1"),
                                    QStringLiteral("CEM"), QString()};
        for (int i = 0; i < 40; ++i) {
            entries << sale(people[i % 4], QStringLiteral("PAMUK"), QStringLiteral("1"),
                            QStringLiteral("2,5"), 250 + i, QTime(8 + i % 12, i));
            entries.back().id = i + 1;
            entries.back().end = i % 7 == 3   ? LabelEnd::NotTaken
                                 : i % 9 == 4 ? LabelEnd::Sending
                                              : LabelEnd::Printed;
            entries.back().copyOf = i % 5 == 2 ? 1 : 0;
        }
        QByteArray bytes = JournalCsv::write(entries);
        bytes += "2026-12-18;10:00:00;kısa satır\r\n";
        QByteArray damaged = JournalCsv::write({entries[0]}).split('\n').at(1);
        bytes += damaged.replace(";2,50;", ";2,5x;") + '\n';
        int wholeSkipped = 0, straightSkipped = 0;
        const DayTotals whole = DayTotals::of(JournalCsv::read(bytes, &wholeSkipped));
        const DayTotals straight =
            DayTotals::of(JournalCsv::readForTotals(bytes, &straightSkipped));
        QCOMPARE(straightSkipped, wholeSkipped);
        QCOMPARE(wholeSkipped, 2);
        QCOMPARE(straight.all.labels, whole.all.labels);
        QCOMPARE(straight.all.amountCents, whole.all.amountCents);
        QCOMPARE(straight.all.copies, whole.all.copies);
        QCOMPARE(straight.all.notPrinted, whole.all.notPrinted);
        QCOMPARE(straight.salespeople(), whole.salespeople());
        QCOMPARE(straight.salespeople().size(), 4);
        for (const QString &name : whole.salespeople())
            QCOMPARE(straight.bySalesperson[name].amountCents,
                     whole.bySalesperson[name].amountCents);
        QVERIFY(straight.labelsByHour == whole.labelsByHour);
        QVERIFY(whole.all.labels > 0 && whole.all.copies > 0 && whole.all.notPrinted > 0);
    }

    // The day's totals: printed labels and their amount per salesperson, copies and
    // labels that did not come out apart, printed labels by the hour.
    void dayTotals()
    {
        auto entry = [](const char *who, qint64 cents, LabelEnd end, int hour, qint64 copyOf = 0) {
            JournalEntry e = sale(QString::fromUtf8(who), QStringLiteral("X"), QStringLiteral("1"),
                                  QStringLiteral("1"), cents, QTime(hour, 5));
            e.end = end;
            e.copyOf = copyOf;
            return e;
        };
        const DayTotals totals = DayTotals::of({
            entry("ÇAĞLA", 1000, LabelEnd::Printed, 9), entry("ÇAĞLA", 250, LabelEnd::Printed, 9),
            entry("ÇAĞLA", 250, LabelEnd::Printed, 11, 2), // a copy: not sold twice
            entry("ZEYNEP", 700, LabelEnd::NotTaken, 11), entry("CEM", 300, LabelEnd::Printed, 17),
            entry("CEM", 300, LabelEnd::PrinterFault, 17), // kept: not come out (yet)
            entry("CEM", 300, LabelEnd::Sending, 17),      // under way: not failed yet
        });
        QCOMPARE(totals.all.labels, 3);
        QCOMPARE(totals.all.amountCents, qint64(1550));
        QCOMPARE(totals.all.copies, 1);
        QCOMPARE(totals.all.notPrinted, 2);
        QCOMPARE(totals.bySalesperson[QStringLiteral("ÇAĞLA")].labels, 2);
        QCOMPARE(totals.bySalesperson[QStringLiteral("ÇAĞLA")].amountCents, qint64(1250));
        QCOMPARE(totals.bySalesperson[QStringLiteral("ZEYNEP")].labels, 0);
        QCOMPARE(totals.labelsByHour[9], 2);
        QCOMPARE(totals.labelsByHour[11], 0);
        QCOMPARE(totals.labelsByHour[17], 1);
        // In the Turkish alphabet C comes before Ç.
        QCOMPARE(totals.salespeople(), (QStringList{QStringLiteral("CEM"), QStringLiteral("ÇAĞLA"),
                                                    QStringLiteral("ZEYNEP")}));
    }

    // A journal that cannot be written (here its name is taken by a folder, which stops
    // root too): the record says so once, not at every label, and writes again once it
    // can.
    void recordThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(LabelJournal::kFileName)));
        JournalRecord record(dir.path(), QStringLiteral("Kasa"), 90);
        LabelJob::Request request;
        QCOMPARE(record.begin(request), qint64(0));
        QVERIFY(record.takeProblem().contains(QStringLiteral("Etiket kaydı yazılamıyor")));
        QCOMPARE(record.begin(request), qint64(0));
        QCOMPARE(record.takeProblem(), QString());
        QVERIFY(QDir(dir.path()).rmdir(QString::fromLatin1(LabelJournal::kFileName)));
        QVERIFY(record.begin(request) > 0);
        QCOMPARE(record.takeProblem(), QString());
    }

    // Each label's number is its own, the first of a day too (whose write also makes the
    // day's row): its end is written on it, never on another label.
    void aDaysFirstLabelKeepsItsNumber()
    {
        QTemporaryDir dir;
        QString error;
        auto journal = writing(dir.path());
        JournalEntry e = sale(QStringLiteral("AYŞE"), QStringLiteral("PAMUK"), QStringLiteral("1"),
                              QStringLiteral("2,5"), 250);
        QList<qint64> ids;
        for (int day = 0; day < 4; ++day) {
            for (int i = 0; i < 3; ++i) {
                e.time = QDateTime(QDate(2026, 12, 1 + day), QTime(9 + i, 0));
                ids << journal->add(e, &error);
            }
        }
        QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QVERIFY(journal->setEnd(ids[6], LabelEnd::Printed, {}, &error));
        QCOMPARE(journal->entry(7)->end, LabelEnd::Printed);
        QCOMPARE(journal->entry(3)->end, LabelEnd::Sending);
    }

    // Journals of other shapes open whole and take new labels: one made by the station
    // before journals had a version (a file it wrote), one older still without a column
    // today's station reads, one of a later station with a column this one does not know.
    void journalsOfOtherShapes()
    {
        const auto userVersion = [](const QString &folder) {
            QString error;
            auto db = Database::open(LabelJournal::path(folder), &error);
            Statement st(*db, QStringLiteral("PRAGMA user_version"));
            return st.step() ? st.int64(0) : -1;
        };
        const auto sql = [](const QString &folder, const QStringList &statements) {
            QString error;
            auto db = Database::create(LabelJournal::path(folder), &error);
            for (const QString &statement : statements)
                if (!db->exec(statement, {}, &error))
                    return error;
            return QString();
        };
        const QDate all = QDate(2000, 1, 1), until = QDate(2100, 1, 1);
        QString error;

        QTemporaryDir made;
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_TEST_DATA "/journal/Etiketler-surumsuz.db"),
                            LabelJournal::path(made.path())));
        QFile::setPermissions(LabelJournal::path(made.path()),
                              QFile::ReadOwner | QFile::WriteOwner);
        {
            auto journal = writing(made.path());
            QVERIFY(journal);
            QCOMPARE(journal->stationId(), QStringLiteral("40684860-8535-4a3f-a7bc-afa5bf9f14e0"));
            const QVector<JournalEntry> before = journal->between(all, until);
            QCOMPARE(before.size(), 6);
            QCOMPARE(before[0].itemName, QStringLiteral("HAVLU BORNOZ SETİ"));
            QCOMPARE(before[0].amountCents, qint64(5814276));
            QCOMPARE(before[0].end, LabelEnd::NoAnswer);
            const qint64 added = journal->add(sale(QStringLiteral("CEM"), QStringLiteral("PAMUK"),
                                                   QStringLiteral("1"), QStringLiteral("2,5"), 250),
                                              &error);
            QVERIFY2(added == 7, qPrintable(QString::number(added) + QLatin1Char(' ') + error));
        }
        QCOMPARE(userVersion(made.path()), 1);
        QCOMPARE(LabelJournal::open(made.path(), LabelJournal::Mode::Read, &error)
                     ->between(all, until)
                     .size(),
                 7);

        QTemporaryDir older;
        QCOMPARE(sql(older.path(),
                     {QStringLiteral("CREATE TABLE Labels (id INTEGER PRIMARY KEY, time TEXT NOT "
                                     "NULL, day TEXT NOT NULL, station TEXT, salesperson TEXT, "
                                     "salespersonIndex INTEGER, itemCode TEXT, itemName TEXT, "
                                     "quantity TEXT, price TEXT, amountCents INTEGER, code TEXT, "
                                     "slot INTEGER, printer TEXT, language TEXT, job INTEGER, "
                                     "outcome TEXT NOT NULL, detail TEXT, copyOf INTEGER)"),
                      QStringLiteral("INSERT INTO Labels (time, day, outcome, amountCents) VALUES "
                                     "('2026-12-18T10:15:00.000', '2026-12-18', 'basildi', 250)")}),
                 QString());
        {
            auto journal = writing(older.path());
            QVERIFY(journal);
            const QVector<JournalEntry> kept = journal->between(all, until);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept[0].copies, 0);
            QVERIFY(journal->countCopy(kept[0].id, &error));
            QCOMPARE(journal->entry(kept[0].id)->copies, 1);
        }

        QTemporaryDir later;
        writing(later.path()).reset();
        QCOMPARE(sql(later.path(), {QStringLiteral("ALTER TABLE Labels ADD COLUMN gurup TEXT "
                                                   "NOT NULL DEFAULT ''"),
                                    QStringLiteral("PRAGMA user_version=2")}),
                 QString());
        {
            auto journal = writing(later.path());
            QVERIFY(journal);
            QVERIFY(journal->add(sale(QStringLiteral("CEM"), QStringLiteral("PAMUK"),
                                      QStringLiteral("1"), QStringLiteral("2,5"), 250),
                                 &error) > 0);
            QCOMPARE(journal->between(all, until).size(), 1);
        }
        QCOMPARE(userVersion(later.path()), 2);
    }

    // A catalogue folder copied to set up a second counter, its journal with it: the copy
    // sets the journal aside whole and begins one with a mark of its own, so the two
    // counters never share one; the first counter's journal is untouched. A journal from
    // before journals said where they were made is taken as the folder's own.
    void copiedToAnotherFolder()
    {
        QTemporaryDir first, second, older;
        QString error;
        QString firstMark;
        {
            auto journal = writing(first.path());
            journal->add(sale(QStringLiteral("AYŞE"), QStringLiteral("PAMUK"), QStringLiteral("1"),
                              QStringLiteral("2,5"), 250),
                         &error);
            firstMark = journal->stationId();
        }
        QVERIFY(QFile::copy(LabelJournal::path(first.path()), LabelJournal::path(second.path())));
        auto copied = writing(second.path());
        QVERIFY(copied);
        QVERIFY(copied->stationId() != firstMark);
        QVERIFY(!copied->last());
        const QStringList aside =
            QDir(second.path()).entryList({QStringLiteral("Etiketler-kopya-*.db")});
        QCOMPARE(aside.size(), 1);
        {
            auto kept = Database::open(QDir(second.path()).filePath(aside[0]), &error);
            QVERIFY2(kept, qPrintable(error));
            Statement count(*kept, QStringLiteral("SELECT count(*) FROM Labels"));
            QVERIFY(count.step());
            QCOMPARE(count.int64(0), qint64(1));
        }
        auto again = writing(first.path());
        QCOMPARE(again->stationId(), firstMark);
        QVERIFY(again->last());
        again.reset();

        {
            auto db = Database::open(LabelJournal::path(first.path()), &error);
            QVERIFY(
                db->exec(QStringLiteral("DELETE FROM Info WHERE name IN ('folder', 'machine')")));
        }
        QVERIFY(QFile::copy(LabelJournal::path(first.path()), LabelJournal::path(older.path())));
        QCOMPARE(writing(older.path())->stationId(), firstMark);
        QCOMPARE(writing(older.path())->stationId(), firstMark); // and says so from now on
    }

    // A year of labels kept for 90 days: dropped in small steps (never the whole year in
    // one write), the file given back its pages and its log kept small, whether the
    // journal was made to give pages back little by little or made before it could.
    void aYearTidiedInSteps_data()
    {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("made now") << false;
        QTest::newRow("made before") << true;
    }
    void aYearTidiedInSteps()
    {
        QFETCH(bool, madeBefore);
        QTemporaryDir dir;
        QString error;
        if (madeBefore) {
            auto db = Database::create(LabelJournal::path(dir.path()), &error);
            QVERIFY(db->exec(QStringLiteral("CREATE TABLE Earlier (a)")));
        }
        writing(dir.path()).reset();
        {
            auto db = Database::open(LabelJournal::path(dir.path()), &error);
            QVERIFY(db->exec(QStringLiteral("BEGIN")));
            QVERIFY2(db->exec(QStringLiteral(
                                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                                  "WHERE i < 59999) INSERT INTO Labels (time, day, station, "
                                  "itemName, outcome, amountCents, code) SELECT "
                                  "date('now', 'localtime', '-' || (i % 365) || ' days') || "
                                  "'T09:00:00.000', date('now', 'localtime', '-' || (i % 365) || "
                                  "' days'), 'Kasa', 'ŞİFON EŞARP UZUN BİR AD ' || i, 'basildi', "
                                  "100, '8690001' || i FROM n"),
                              {}, &error),
                     qPrintable(error));
            QVERIFY(
                db->exec(QStringLiteral("INSERT INTO Days SELECT DISTINCT day, 1 FROM Labels")));
            QVERIFY(db->exec(QStringLiteral("COMMIT")));
        }
        const QString file = LabelJournal::path(dir.path());
        const qint64 before = QFileInfo(file).size();
        auto journal = LabelJournal::open(dir.path(), LabelJournal::Mode::Write, &error, 90);
        int steps = 0;
        qint64 largestLog = 0;
        while (journal->tidyStep(500, &error)) {
            ++steps;
            largestLog = std::max(largestLog, QFileInfo(file + QStringLiteral("-wal")).size());
        }
        QCOMPARE(error, QString());
        QVERIFY2(steps > 50, qPrintable(QString::number(steps))); // ≈ 45,000 labels, 500 a step
        const QDate today = QDate::currentDate();
        QCOMPARE(journal->between(today.addYears(-2), today.addDays(-91)).size(), 0);
        QVERIFY(journal->between(today.addDays(-90), today).size() > 14000);
        QCOMPARE(journal->dayVersions().size(), 91);
        QVERIFY2(largestLog < 8 * 1024 * 1024, qPrintable(QString::number(largestLog)));
        journal.reset(); // the log checkpointed into the file
        QVERIFY2(QFileInfo(file).size() < before / 2,
                 qPrintable(QStringLiteral("%1 → %2").arg(before).arg(QFileInfo(file).size())));
        QCOMPARE(integrity(dir.path()), QStringLiteral("ok"));
    }

    void stationFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Turkish letters") << "Kasa Şişli-1"
                                         << "Kasa-Sisli-1_3f2a9c1e";
        QTest::newRow("a path in the name") << "../../etc"
                                            << "------etc_3f2a9c1e";
        QTest::newRow("no name") << ""
                                 << "istasyon_3f2a9c1e";
    }
    void stationFolderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(StationIdentity::folderName(name, QStringLiteral("3f2a9c1e-77aa-4b1c")), folder);
    }
};

QTEST_GUILESS_MAIN(TstLabelJournal)
#include "tst_label_journal.moc"
