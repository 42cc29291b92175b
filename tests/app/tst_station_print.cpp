// Sales from the touch to a label that scans, through the real widgets and the CUPS
// scheduler that scripts/test starts (a raw label-printer queue whose bytes are kept).
#include "app/keypad_window.h"
#include "journal/day_totals.h"
#include "journal/label_journal.h"
#include "platform/cups/cups_printers.h"
#include "support/label_bytes.h"
#include "support/print_check.h"
#include "support/station_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>

namespace
{

QString rawDir()
{
    return qEnvironmentVariable("VELMORA_RAW_DIR", QStringLiteral("/tmp/velmora-cups/raw"));
}

// The station on the raw queue (slot 1), the fourth salesperson chosen, `item` touched
// and the keypad opened on the quantity by a touch.
KeypadWindow *startSale(Station &s, const QString &item)
{
    s.settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn1"),
                            QStringLiteral("VelmoraRaw"));
    // Its device keeps PDF pages for the test to read, unless the test speaks another
    // language to it.
    if (s.settings.ReadSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil1"), {}).isEmpty())
        s.settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil1"),
                                QStringLiteral("PDF"));
    s.startAndActivate();
    QTest::mouseClick(s.child<QPushButton>("Option1(1)"), Qt::LeftButton);
    auto *combo = s.child<QComboBox>("Combo1");
    combo->setCurrentIndex(3);
    emit combo->activated(3);

    auto *list = s.child<QListView>("List1");
    QModelIndex entry;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (list->model()->index(i, 0).data().toString() == item)
            entry = list->model()->index(i, 0);
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    QTest::mouseClick(s.child<QLineEdit>("Text1(0)"), Qt::LeftButton);
    return s.form->keypad();
}

void press(KeypadWindow *keypad, const QStringList &keys)
{
    for (const QString &key : keys)
        QTest::mouseClick(keypad->findChild<QPushButton *>(key), Qt::LeftButton);
}

// Two KRAVAT İPEK at their price keyed for the raw queue, spoken to in `language` ("Dil1").
bool keyTwoTies(Station &s, const QString &language)
{
    s.settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil1"), language);
    KeypadWindow *keypad = startSale(s, QStringLiteral("KRAVAT İPEK"));
    if (keypad)
        press(keypad, {"cmd(2)", "Tamam", "Tamam"});
    return keypad;
}

// What a TSPL printer prints from the job's bytes, scanned; nothing when they are no TSPL.
QStringList scannedTspl(const QString &job)
{
    QFile file(job);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("label.png"));
    if (!file.open(QIODevice::ReadOnly) || !LabelBytes::tspl(file.readAll()).save(png))
        return {};
    return PrintCheck::decode(png);
}

// How today's labels ended, in the journal of the station's folder, oldest first.
QStringList journalEnds(Station &s)
{
    QString error;
    auto journal = LabelJournal::open(s.folder.path(), LabelJournal::Mode::Read, &error);
    QStringList ends;
    if (journal)
        for (const JournalEntry &e : journal->between(QDate::currentDate(), QDate::currentDate()))
            ends << LabelEnds::text(e.end);
    return ends;
}

// What the one label `print` sends to the raw queue's device says, as a PDF page scanned.
QStringList scanPrinted(const std::function<void()> &print)
{
    const QStringList before = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
    print();
    const QStringList jobs = PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before);
    if (jobs.size() != 1)
        return {QStringLiteral("%1 jobs").arg(jobs.size())};
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    QFile::copy(jobs[0], pdf);
    return PrintCheck::decode(
        PrintCheck::rasterise(pdf, 203, dir.filePath(QStringLiteral("label"))));
}

// "Yazdır", and what the label's barcode says.
QStringList printAndScan(Station &s)
{
    return scanPrinted(
        [&s] { QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton); });
}

// The keys that could answer a box by themselves: Enter (a scanner ends every code with
// it), Space, Escape, and a whole scan at the box's window, each where the focus is and
// at the box.
void keysAtBox(QMessageBox *box)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape}) {
        QTest::keyClick(box, key);
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClick(focus, key);
    }
    for (const char digit : QByteArrayLiteral("8690001000035"))
        QTest::keyClick(box->windowHandle(), digit);
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    QTest::qWait(200);
}

} // namespace

class TstStationPrint : public QObject
{
    Q_OBJECT
  private slots:
    void init()
    {
        if (QPrinterInfo::printerInfo(QStringLiteral("VelmoraRaw")).isNull())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        PrintCheck::run(QStringLiteral("cupsenable"), {QStringLiteral("VelmoraRaw")});
    }

    // The main window becoming active again between the quantity and the price (a touch
    // on its background) leaves the keypad on the price.
    void touchOnTheWindowKeepsTheFieldBeingKeyed()
    {
        CupsPrinters cups;
        Station s(cups);
        KeypadWindow *keypad = startSale(s, QStringLiteral("ŞİFON EŞARP"));
        QVERIFY(keypad);
        QTRY_VERIFY(keypad->findChild<QPushButton *>(QStringLiteral("Tamam"))->isVisible());
        press(keypad, {"cmd(3)", "Tamam"});
        QCOMPARE(s.shared.EditFieldIndex(), 1);

        keypad->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(keypad));
        const QPoint background(s.child<QListView>("List1")->geometry().right() + 10,
                                s.form->height() / 2);
        QTest::mouseClick(s.form.get(), Qt::LeftButton, {}, background);
        s.form->activateWindow(); // as the window manager does on a touch
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        QCOMPARE(s.shared.EditFieldIndex(), 1);

        // The entry holds the item's price; take it back and key 12,5.
        press(keypad, {"cmd(10)", "cmd(10)", "cmd(10)", "cmd(10)"});
        QCOMPARE(keypad->entryText(), QString());
        press(keypad, {"cmd(1)", "cmd(2)", "cmdpoint", "cmd(5)", "Tamam"});
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("3"));
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("12,5"));
        // ŞİFON EŞARP, 3 at 12,5, by the fourth salesperson.
        QCOMPARE(printAndScan(s), QStringList{QStringLiteral("869000100016500030000125003")});
    }

    // The label printer stopped, gone silent or on paper too small for the label, at the
    // counter: the operator is told, nothing is kept back to come out later; once it is
    // mended the sale's label comes out.
    // clang-format off
    void printerFaultIsTold_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("mend");
        QTest::addColumn<QString>("told");
        const QString device = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/services/cups device-");
        QTest::newRow("queue stopped") << "cupsdisable VelmoraRaw" << "cupsenable VelmoraRaw" << "VelmoraRaw yazıcısı durdurulmuş; etiket basılmadı";
        QTest::newRow("device not answering") << device + "down" << device + "up" << "VelmoraRaw yazıcısı yanıt vermiyor; etiket basılmadı";
        QTest::newRow("paper too small") << "lpoptions -p VelmoraRaw -o media=Custom.20x12mm" << "lpoptions -p VelmoraRaw -r media" << "Etiket VelmoraRaw yazıcısının kağıdına okunur biçimde sığmıyor; etiket basılmadı";
    }
    // clang-format on
    void printerFaultIsTold()
    {
        QFETCH(QString, fault);
        QFETCH(QString, mend);
        QFETCH(QString, told);
        CupsPrinters cups;
        Station s(cups);
        KeypadWindow *keypad = startSale(s, QStringLiteral("KRAVAT İPEK"));
        QVERIFY(keypad);
        press(keypad, {"cmd(2)", "Tamam", "Tamam"});
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), fault}), 0);
        const QStringList before = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QMessageBox *message = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (message = s.form->findChild<QMessageBox *>()) && message->isVisible(), 20000);
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), mend}), 0);
        QVERIFY2(message->text().contains(told), qPrintable(message->text()));
        message->button(QMessageBox::Ok)->click();
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before, 3000),
                 QStringList());
        QCOMPARE(printAndScan(s), QStringList{QStringLiteral("8690002700020001890003")});
    }

    // A label that did not come out (its queue stopped), printed again from the record:
    // a label of its own, which the day counts once; printed again after that, a copy.
    // The last-label reprint takes only a label that came out today.
    void reprintOfALabelThatDidNotComeOut()
    {
        CupsPrinters cups;
        Station s(cups);
        QVERIFY(keyTwoTies(s, QStringLiteral("TSPL")));
        PrintCheck::run(QStringLiteral("cupsdisable"), {QStringLiteral("VelmoraRaw")});
        const auto enabled = qScopeGuard(
            [] { PrintCheck::run(QStringLiteral("cupsenable"), {QStringLiteral("VelmoraRaw")}); });
        QSignalSpy ended(s.session, &StationSession::labelPrinted);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QTRY_COMPARE(journalEnds(s).size(), 1);
        PrintCheck::run(QStringLiteral("cupsenable"), {QStringLiteral("VelmoraRaw")});
        QSignalSpy told(s.session, &StationSession::operatorMessage);
        QVERIFY(!s.session->reprint(0)); // nothing came out today
        QCOMPARE(told.size(), 1);

        QString error;
        const qint64 first =
            LabelJournal::open(s.folder.path(), LabelJournal::Mode::Read, &error)->last()->id;
        QVERIFY(s.session->reprint(first));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 20000);
        QVERIFY(s.session->reprint(first));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 20000);
        QTRY_COMPARE(journalEnds(s).size(), 3);
        auto journal = LabelJournal::open(s.folder.path(), LabelJournal::Mode::Read, &error);
        const QVector<JournalEntry> day =
            journal->between(QDate::currentDate(), QDate::currentDate());
        QCOMPARE(day[1].copyOf, qint64(0));
        QCOMPARE(day[2].copyOf, day[1].id);
        const DayTotals totals = DayTotals::of(day);
        QCOMPARE(totals.all.labels, 1);
        QCOMPARE(totals.all.amountCents, day[1].amountCents);
        QCOMPARE(totals.all.copies, 1);
        QCOMPARE(totals.all.notPrinted, 1);
        QCOMPARE(journal->lastPrinted(QDate::currentDate())->id, day[2].id);
    }

    // A TSPL printer out of paper at the press: the station asks it first, keeps the label
    // and says so; "Bas" once the paper is in prints it, once.
    void labelKeptWhileThePrinterIsOutOfPaper()
    {
        CupsPrinters cups;
        Station s(cups);
        QVERIFY(keyTwoTies(s, QStringLiteral("TSPL")));
        QFile fault(QDir(rawDir()).filePath(QStringLiteral("fault")));
        const auto mended = qScopeGuard([&fault] { fault.remove(); });
        QVERIFY(fault.open(QIODevice::WriteOnly) && fault.write("paper") == 5);
        fault.close();
        const QStringList before = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QMessageBox *held = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (held = s.form->findChild<QMessageBox *>(QStringLiteral("EtiketBekliyor"))) &&
                held->isVisible(),
            20000);
        QVERIFY2(held->text().contains(QStringLiteral("VelmoraRaw yazıcısının kağıdı bitmiş")),
                 qPrintable(held->text()));
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before, 1500),
                 QStringList());

        fault.remove();
        held->findChild<QPushButton *>(QStringLiteral("Bas"))->click();
        const QStringList jobs = PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(scannedTspl(jobs[0]), QStringList{QStringLiteral("8690002700020001890003")});
        QStringList seen = before;
        seen << QFileInfo(jobs[0]).fileName();
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), seen, 2000),
                 QStringList());
        // One label on record, kept and then printed; never two.
        QTRY_COMPARE(journalEnds(s), QStringList{QStringLiteral("Basıldı")});

        // Kept again, then the station closed: the closing box asks; "Hemen Kapat" gives
        // the label up, on record as such; nothing reaches the printer.
        QVERIFY(fault.open(QIODevice::WriteOnly) && fault.write("paper") == 5);
        fault.close();
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            (held = s.form->findChild<QMessageBox *>(QStringLiteral("EtiketBekliyor"))) &&
                held->isVisible(),
            20000);
        s.form->close();
        auto *closing = s.form->findChild<QMessageBox *>(QStringLiteral("KapanisBekle"));
        QVERIFY(closing && closing->isVisible() && s.form->isVisible());
        QVERIFY2(closing->text().contains(QStringLiteral("1 etiket bekletiliyor")),
                 qPrintable(closing->text()));
        closing->findChild<QAbstractButton *>(QStringLiteral("HemenKapat"))->click();
        QTRY_VERIFY(!s.form->isVisible());
        QTRY_COMPARE(journalEnds(s),
                     (QStringList{QStringLiteral("Basıldı"), QStringLiteral("Vazgeçildi")}));
        seen = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        fault.remove();
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), seen, 1500),
                 QStringList());
    }

    // A sale from the touch to a label that scans (KRAVAT İPEK's Barkod, 3 of it at 189,
    // by the fourth salesperson); the label torn, printed again from the Dosya menu: the
    // same code, on record as a copy of the first, which counts it.
    void saleToScannedLabelPrintedAgain()
    {
        CupsPrinters cups;
        Station s(cups);
        KeypadWindow *keypad = startSale(s, QStringLiteral("KRAVAT İPEK"));
        QVERIFY(keypad);
        press(keypad, {"cmd(3)", "Tamam", "Tamam"});
        QCOMPARE(s.child<QLineEdit>("Text1(1)")->text(), QStringLiteral("189"));
        QCOMPARE(printAndScan(s), QStringList{QStringLiteral("8690002700030001890003")});
        // Another quantity on the line, not printed: the copy is of the label, not of the
        // line.
        s.form->setFieldText(0, QStringLiteral("7"));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("7"));
        auto *again = s.form->findChild<QAction *>(QStringLiteral("SonEtiket"));
        QVERIFY(again);
        QCOMPARE(scanPrinted([again] { again->trigger(); }),
                 QStringList{QStringLiteral("8690002700030001890003")});
        QTRY_COMPARE(journalEnds(s),
                     (QStringList{QStringLiteral("Basıldı"), QStringLiteral("Basıldı")}));
        QString error;
        auto journal = LabelJournal::open(s.folder.path(), LabelJournal::Mode::Read, &error);
        const QVector<JournalEntry> labels =
            journal->between(QDate::currentDate(), QDate::currentDate());
        QCOMPARE(labels[0].copies, 1);
        QCOMPARE(labels[1].copyOf, labels[0].id);
        QCOMPARE(labels[1].code, labels[0].code);
    }

    // A raw queue whose printer says nothing of its language: the first label asks which
    // it speaks, is printed in it, and the answer stays for the slot.
    void rawQueueAsksItsLanguageOnce()
    {
        CupsPrinters cups;
        Station s(cups);
        QVERIFY(keyTwoTies(s, QStringLiteral("Otomatik")));
        const QStringList before = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QMessageBox *asked = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (asked = s.form->findChild<QMessageBox *>(QStringLiteral("YaziciDili"))) &&
                asked->isVisible(),
            20000);
        QVERIFY2(asked->text().contains(QStringLiteral("VelmoraRaw")), qPrintable(asked->text()));
        // Keys answer nothing: a scanner's Enter, a key pressed by chance.
        keysAtBox(asked);
        QVERIFY(asked->isVisible());
        QCOMPARE(s.settings.ReadSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil1"), {}),
                 QStringLiteral("Otomatik"));
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before, 1000),
                 QStringList());
        asked->findChild<QPushButton *>(QStringLiteral("Dil TSPL"))->click();
        QCOMPARE(s.settings.ReadSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil1"), {}),
                 QStringLiteral("TSPL"));
        const QStringList jobs = PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before);
        QCOMPARE(jobs.size(), 1);
        QCOMPARE(scannedTspl(jobs[0]), QStringList{QStringLiteral("8690002700020001890003")});

        // The next label goes in TSPL without a word.
        QStringList seen = before;
        seen << QFileInfo(jobs[0]).fileName();
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        const QStringList next = PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), seen);
        QCOMPARE(next.size(), 1);
        QCOMPARE(scannedTspl(next[0]), QStringList{QStringLiteral("8690002700020001890003")});
        QVERIFY(!s.form->findChild<QMessageBox *>(QStringLiteral("YaziciDili")));
    }

    // At start the stored printer becomes current beside the start, once the scheduler
    // answers; one it does not list gives way to its default queue; a printer made current
    // before it answers (a label pressed for) stays.
    void startingPrinterAskedBeside()
    {
        {
            CupsPrinters cups;
            cups.startWith(QStringLiteral("VelmoraRaw"));
            QTRY_COMPARE(cups.currentDevice(), QStringLiteral("VelmoraRaw"));
        }
        {
            const QString said = PrintCheck::run(QStringLiteral("lpstat"), {QStringLiteral("-d")});
            const QString system = said.contains(QLatin1Char(':'))
                                       ? said.section(QLatin1Char(':'), 1).trimmed()
                                       : QString();
            CupsPrinters cups;
            cups.startWith(QStringLiteral("YokBöyle"));
            QTest::qWait(500);
            QTRY_COMPARE(cups.currentDevice(), system);
        }
        CupsPrinters cups;
        cups.makeCurrent(QStringLiteral("VelmoraPDF"));
        cups.startWith(QStringLiteral("VelmoraRaw"));
        QTest::qWait(300);
        QCOMPARE(cups.currentDevice(), QStringLiteral("VelmoraPDF"));
    }

    // A label still on its way while the operator chooses another printer: its late end
    // leaves the chosen printer current (a paper size is added to the printer chosen).
    void lateLabelLeavesTheChosenPrinter()
    {
        const QString device = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/services/cups");
        CupsPrinters cups;
        Station s(cups);
        s.dialogs.printerSetup = [](const QString &) {
            return std::optional<PrinterChoice>(
                PrinterChoice{QStringLiteral("VelmoraPDF"), {}, false, std::nullopt});
        };
        KeypadWindow *keypad = startSale(s, QStringLiteral("KRAVAT İPEK"));
        QVERIFY(keypad);
        press(keypad, {"cmd(2)", "Tamam", "Tamam"});
        QCOMPARE(QProcess::execute(device, {QStringLiteral("device-down")}), 0);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(cups.currentDevice(), QStringLiteral("VelmoraRaw"));

        QTest::mouseClick(s.child<QPushButton>("Option1(2)"), Qt::LeftButton);
        s.child<QAction>("Yazıcı")->trigger();
        QCOMPARE(cups.currentDevice(), QStringLiteral("VelmoraPDF"));
        QMessageBox *message = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (message = s.form->findChild<QMessageBox *>()) && message->isVisible(), 20000);
        QCOMPARE(QProcess::execute(device, {QStringLiteral("device-up")}), 0);
        QVERIFY2(message->text().contains(QStringLiteral("VelmoraRaw yazıcısı yanıt vermiyor")),
                 qPrintable(message->text()));
        message->button(QMessageBox::Ok)->click();
        QCOMPARE(cups.currentDevice(), QStringLiteral("VelmoraPDF"));
    }

    // Closing while a label waits for a printer that does not answer: the station says so;
    // "Hemen Kapat" closes at once, and the label does not come out when the printer is back.
    void closingAtOnceWithALabelOnItsWay()
    {
        const QString cups = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/services/cups");
        CupsPrinters printers;
        Station s(printers);
        KeypadWindow *keypad = startSale(s, QStringLiteral("KRAVAT İPEK"));
        QVERIFY(keypad);
        press(keypad, {"cmd(2)", "Tamam", "Tamam"});
        QCOMPARE(QProcess::execute(cups, {QStringLiteral("device-down")}), 0);
        const auto deviceUp =
            qScopeGuard([&] { QProcess::execute(cups, {QStringLiteral("device-up")}); });
        const QStringList before = QDir(rawDir()).entryList({QStringLiteral("*.bin")}, QDir::Files);
        QTest::mouseClick(s.child<QPushButton>("Command1"), Qt::LeftButton);

        s.form->close();
        auto *box = s.form->findChild<QMessageBox *>(QStringLiteral("KapanisBekle"));
        QVERIFY(box && box->isVisible());
        QVERIFY2(box->text().contains(QStringLiteral("1 etiket yazıcıya gönderiliyor.")),
                 qPrintable(box->text()));
        keysAtBox(box);
        QVERIFY(box->isVisible() && s.form->isVisible());
        box->findChild<QAbstractButton *>(QStringLiteral("HemenKapat"))->click();
        QVERIFY(!s.form->isVisible());
        s.form.reset();
        s.assembly->start.endSession(); // as the program ends: its label thread ends too

        QCOMPARE(QProcess::execute(cups, {QStringLiteral("device-up")}), 0);
        QCOMPARE(PrintCheck::newFiles(rawDir(), QStringLiteral("*.bin"), before, 3000),
                 QStringList());
    }
};

QTEST_MAIN(TstStationPrint)
#include "tst_station_print.moc"
