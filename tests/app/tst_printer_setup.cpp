// The printer set-up from the main window's menus: slots, printer choice, barcode size,
// logo and the custom paper size, against the CUPS scheduler scripts/test starts where a
// printer is involved.
#include "app/printer_setup_dialog.h"
#include "platform/cups/cups_paper.h"
#include "platform/cups/cups_printers.h"
#include "station/station_choices.h"
#include "support/print_check.h"
#include "support/small_disk.h"
#include "support/station_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>

namespace
{

// Spelled exactly as the scheduler has it, because testQueues() and the exact-name lookups compare
// against it. printerChoice uses "velmorapdf" on purpose, to show that a chosen device is matched
// without regard to letter case.
const QString kPdfQueue = QStringLiteral("VelmoraPDF");

// Looks up kPdfQueue alone: QPrinterInfo gives a null object for a printer it does not know. Slots
// that need a printer call this first and skip, rather than fail, where the scheduler is not
// running.
bool testQueues()
{
    return !QPrinterInfo::printerInfo(kPdfQueue).isNull();
}

// What the scripted boxes were asked, and what they answer.
struct Asked {
    // Grows by three entries per box and is not emptied between boxes, so a comparison of the
    // whole list holds only after the first box or after a clear().
    QStringList inputs; // prompt, title, proposed for each box
    std::optional<QPoint> inputAt;
    // Distinct from an empty string, which would be a confirmed box with nothing typed in it.
    std::optional<QString> answer; // nothing: cancelled
    QStringList files;             // folder, then the filters
    std::optional<QString> file;
    // Overwritten by each set-up, so it holds the device the latest one started from.
    QString setupStart;
    std::optional<PrinterChoice> setup;
    QStringList messages; // title: text

    // Replaces the station's dialog hooks with lambdas that record the question and return at
    // once. They capture this, so the Asked must stay at its address while a hook can still be
    // called. They read the answer fields at call time, which lets a test change an answer between
    // two triggers without scripting again.
    void script(StationDialogs &d)
    {
        d.inputBox = [this](const QString &prompt, const QString &title, const QString &proposed,
                            std::optional<QPoint> at) {
            inputs << prompt << title << proposed;
            inputAt = at;
            return answer;
        };
        // The filters are appended one by one after the folder, so a single call leaves one flat
        // list: "/" followed by three filters in logoChoice.
        d.openFile = [this](const QString &folder, const QStringList &filters) {
            files << folder << filters;
            return file;
        };
        d.printerSetup = [this](const QString &start) {
            setupStart = start;
            return setup;
        };
        d.message = [this](QMessageBox::Icon, const QString &text, const QString &title) {
            messages << title + QStringLiteral(": ") + text;
        };
    }
};

QString slotSetting(Station &s, const char *base, int slot)
{
    return s.settings.ReadSetting(QStringLiteral("Vovarid"), SettingKeys::slotKey(base, slot),
                                  QStringLiteral("<none>"));
}

} // namespace

// Every slot but setupDialogLists builds its own Station and drives it through the widgets' and
// actions' object names. The checks then look at what the user sees, at the stored setting and at
// the running state, since a change has to reach each of them.
class TstPrinterSetup : public QObject
{
    Q_OBJECT
  private slots:
    void slotChoice()
    {
        Station s;
        s.startAndActivate();
        QTest::mouseClick(s.child<QPushButton>("Option1(3)"), Qt::LeftButton);
        QCOMPARE(s.state.CurrentSlot(), 3);
        QCOMPARE(s.setting(SettingKeys::ChosenSlot), QStringLiteral("3"));
        // Checking all five buttons, not just the third index, also catches an underline left
        // behind on the slot that was current before.
        for (int i = 0; i < 5; ++i) {
            auto *b = s.child<QPushButton>(qPrintable(QStringLiteral("Option1(%1)").arg(i)));
            QCOMPARE(b->font().underline(), i == 3);
        }
        QCOMPARE(s.printers.current, QStringLiteral("Kasa")); // not switched by a choice
    }

    // With slot 0 current, "Yazıcı Adı" from slot 4's button names slot 0.
    void slotNaming()
    {
        Station s;
        Asked asked;
        asked.script(s.dialogs);
        s.startAndActivate();
        // Just the press is sent, with no release: the menu has to be open as soon as the button
        // goes down.
        QTest::mousePress(s.child<QPushButton>("Option1(4)"), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(s.child<QMenu>("YazNo")->isVisible());
        s.child<QMenu>("YazNo")->close();
        // Set before the trigger, because the scripted box answers inside that call.
        asked.answer = QStringLiteral("Etiket Yazıcısı");
        s.child<QAction>("YazAd")->trigger();
        // Prompts count slots from one while keys and object names count from zero, so slot 0 is
        // asked for as "1.Yazıcı".
        QCOMPARE(asked.inputs, (QStringList{"1.Yazıcı Adını Girin...", "Yazıcı Adı", "1.Yazıcı"}));
        QVERIFY(asked.inputAt);
        // The box lines up with two widgets: its left edge with the button of the slot being
        // named, its top with Text1(1), both in screen coordinates.
        QCOMPARE(asked.inputAt->x(), s.child<QWidget>("Option1(0)")->mapToGlobal(QPoint(0, 0)).x());
        QCOMPARE(asked.inputAt->y(), s.child<QWidget>("Text1(1)")->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(s.child<QPushButton>("Option1(0)")->text(), QStringLiteral("Etiket Yazıcısı"));
        QCOMPARE(slotSetting(s, "YazInd", 0), QStringLiteral("Etiket Yazıcısı"));

        asked.answer = std::nullopt; // cancelled: nothing changes
        s.child<QAction>("YazAd")->trigger();
        QCOMPARE(s.child<QPushButton>("Option1(0)")->text(), QStringLiteral("Etiket Yazıcısı"));
    }

    // The settings folder locked by an administrator: the new name is told as not stored
    // at once, the slot shows it for the run, and closing stores it once the lock is gone.
    void slotNameTheDiskWouldNotTake()
    {
        Station s;
        Asked asked;
        asked.script(s.dialogs);
        s.startAndActivate();
        QString named;
        {
            // Holds the lock until the end of this block. Everything that must see a folder that
            // can't be written belongs inside the braces, and the closing of the form has to come
            // after them.
            ReadOnlyFolder locked(s.config.path());
            if (!locked.mounted())
                QSKIP(qPrintable(locked.whyNot()));
            asked.answer = QStringLiteral("Kumaş Etiketi");
            s.child<QAction>("YazAd")->trigger();
            // This is a real box under the form, not an entry in asked.messages, so the test finds
            // it and has to dismiss it itself.
            QMessageBox *message = s.form->findChild<QMessageBox *>();
            QVERIFY(message && message->isVisible());
            QVERIFY2(message->text().startsWith(QStringLiteral("Ayar kaydedilemedi: ayar "
                                                               "klasörüne yazılamıyor")),
                     qPrintable(message->text()));
            message->button(QMessageBox::Ok)->click();
            QCOMPARE(s.child<QPushButton>("Option1(0)")->text(), QStringLiteral("Kumaş Etiketi"));
            // A new store on the same folder reads what the disk holds. s.settings would not do,
            // as the running station may still carry the name in memory.
            named = SettingsStore(QStringLiteral("Velmora Vovarid"), s.config.path())
                        .ReadSetting(QStringLiteral("Vovarid"), SettingKeys::slotKey("YazInd", 0),
                                     QStringLiteral("<none>"));
        }
        QCOMPARE(named, QStringLiteral("<none>")); // not on disk while locked
        // Closing is the second attempt at the write. Another new store then proves that the name
        // arrived on disk.
        s.form->close();
        QCOMPARE(SettingsStore(QStringLiteral("Velmora Vovarid"), s.config.path())
                     .ReadSetting(QStringLiteral("Vovarid"), SettingKeys::slotKey("YazInd", 0),
                                  QStringLiteral("<none>")),
                 QStringLiteral("Kumaş Etiketi"));
    }

    void printerChoice()
    {
        if (!testQueues())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        // Declared first and so destroyed last, after the Station and CupsPrinters below are gone
        // and can change nothing more.
        PrintCheck::LpoptionsRestorer restore;
        CupsPrinters cups;
        // The station works on the real queues here, so its effects can be read back through cups.
        Station s(cups);
        Asked asked;
        asked.script(s.dialogs);
        s.startAndActivate();
        QTest::mouseClick(s.child<QPushButton>("Option1(2)"), Qt::LeftButton);
        const QList<PaperSize> papers = cups.paperSizes(kPdfQueue);
        // Matched by the start of the media name, so the rest of the name may differ. The check
        // that follows must stay ahead of every use of *b5, as a queue without such a paper yields
        // end().
        const auto b5 = std::find_if(papers.begin(), papers.end(), [](const PaperSize &p) {
            return p.media.startsWith(QStringLiteral("iso_b5"));
        });
        QVERIFY(b5 != papers.end());

        // Cancelled: nothing stored, the destination's paper as it was.
        const std::optional<PaperSize> before = cups.defaultPaper(kPdfQueue);
        // asked.setup is still empty, which the station sees as a cancelled set-up.
        s.child<QAction>("Yazıcı")->trigger();
        QCOMPARE(slotSetting(s, "Prnn", 2), QStringLiteral("<none>"));
        QCOMPARE(slotSetting(s, "Size", 2), QStringLiteral("<none>"));
        QCOMPARE(cups.defaultPaper(kPdfQueue)->media, before->media);

        // Confirmed, the device named in other letters: matched in capitals, stored as
        // chosen, and its paper becomes the destination's default.
        asked.setup = PrinterChoice{QStringLiteral("velmorapdf"), *b5, true,
                                    PrinterLanguages::fromSetting(QStringLiteral("TSPL"))};
        s.child<QAction>("Yazıcı")->trigger();
        // The current device carries the queue's own spelling, while the setting and the state
        // below keep the letters that were chosen.
        QCOMPARE(cups.currentDevice(), kPdfQueue);
        QCOMPARE(slotSetting(s, "Dil", 2), QStringLiteral("TSPL"));
        QCOMPARE(slotSetting(s, "Prnn", 2), QStringLiteral("velmorapdf"));
        QCOMPARE(slotSetting(s, "Size", 2), QStringLiteral("13"));
        // Landscape is stored as "2" in the setting but comes back from the destination as a flag.
        QCOMPARE(slotSetting(s, "Orientation", 2), QStringLiteral("2"));
        QCOMPARE(s.state.PrinterDeviceName(), QStringLiteral("velmorapdf"));
        const std::optional<PaperSize> now = cups.defaultPaper(kPdfQueue);
        QVERIFY(now);
        QCOMPARE(now->media, b5->media);
        QVERIFY(now->landscape);

        // The next choice for this slot starts from its stored device.
        asked.setup = std::nullopt;
        // Another queue is made current so that the two possible starting points differ: had
        // VelmoraPDF stayed current, the check could not tell the stored device from the fallback
        // to the current one.
        cups.makeCurrent(QStringLiteral("VelmoraRaw"));
        s.child<QAction>("Yazıcı")->trigger();
        QCOMPARE(asked.setupStart, QStringLiteral("VelmoraRaw")); // "velmorapdf" is no exact name
    }

    // The set-up dialog itself: the printers, the chosen one's papers with its default.
    void setupDialogLists()
    {
        if (!testQueues())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        CupsPrinters cups;
        // Declared before the dialog, so the dialog is destroyed first and its parent never
        // deletes it.
        QWidget owner;
        PrinterSetupDialog dialog(cups, kPdfQueue,
                                  PrinterLanguages::fromSetting(QStringLiteral("ZPL")),
                                  DesignScale(), &owner);
        // On the screen it opens on (the test's is 800 pixels wide), "Tamam" within reach.
        const QSize room = owner.screen()->availableGeometry().size();
        QVERIFY2(dialog.width() <= room.width() && dialog.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                .arg(dialog.width())
                                .arg(dialog.height())
                                .arg(room.width())
                                .arg(room.height())));
        auto *printers = dialog.findChild<QListWidget *>(QStringLiteral("Printers"));
        auto *papers = dialog.findChild<QListWidget *>(QStringLiteral("Papers"));
        QVERIFY(!printers->findItems(QStringLiteral("VelmoraRaw"), Qt::MatchExactly).isEmpty());
        QCOMPARE(printers->currentItem()->text(), kPdfQueue);
        QVERIFY(papers->count() > 10);
        QCOMPARE(dialog.choice().paper.media, cups.defaultPaper(kPdfQueue)->media);
        // Clicked before the paper is changed, so the checks below also show that picking another
        // paper keeps the orientation.
        dialog.findChild<QPushButton *>(QStringLiteral("Landscape"))->click();
        // Row 0 has to be the first entry of paperSizes(): the list keeps the order the queue
        // reports.
        papers->setCurrentRow(0);
        QCOMPARE(dialog.choice().device, kPdfQueue);
        QVERIFY(dialog.choice().landscape);
        QCOMPARE(dialog.choice().paper.media, cups.paperSizes(kPdfQueue).first().media);
        // The printer's language: the slot's to start with, one of six by a touch.
        QCOMPARE(dialog.choice().language, PrinterLanguages::fromSetting(QStringLiteral("ZPL")));
        auto *escPos = dialog.findChild<QPushButton *>(QStringLiteral("Dil ESC/POS"));
        QVERIFY(escPos->minimumHeight() >= 60);
        escPos->click();
        QCOMPARE(dialog.choice().language,
                 PrinterLanguages::fromSetting(QStringLiteral("ESC/POS")));
    }

    void barcodeSize()
    {
        Station s;
        s.startAndActivate();
        s.child<QAction>("BarZum(1)")->trigger();
        QVERIFY(s.child<QAction>("BarZum(1)")->isChecked());
        QVERIFY(!s.child<QAction>("BarZum(0)")->isChecked());
        QCOMPARE(s.child<QMenu>("BarBoy")->title(), QStringLiteral("Orta"));
        QCOMPARE(s.setting(SettingKeys::BarcodeSizeIndex), QStringLiteral("1"));
        QCOMPARE(s.state.BarcodeSize(), 1);
        // A checkable action on its own would be switched off by a second trigger; the sizes act
        // as a group in which one stays chosen.
        s.child<QAction>("BarZum(1)")->trigger(); // again: stays checked
        QVERIFY(s.child<QAction>("BarZum(1)")->isChecked());

        // Unlike the sizes, this one is a plain switch: it starts off, the first trigger stores
        // "True" and the second "False".
        s.child<QAction>("PrnOpt")->trigger();
        QCOMPARE(s.setting(SettingKeys::PrinterOptimize), QStringLiteral("True"));
        s.child<QAction>("PrnOpt")->trigger();
        QCOMPARE(s.setting(SettingKeys::PrinterOptimize), QStringLiteral("False"));
    }

    void logoChoice()
    {
        Station s;
        Asked asked;
        asked.script(s.dialogs);
        s.startAndActivate();
        // Uneven sides, so that the label's size below shows the picture taken at its own measure
        // with width and height not swapped.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString bmp = s.folder.filePath(QStringLiteral("LOGO.BMP"));
        QVERIFY(picture.save(bmp, "BMP"));
        asked.file = bmp;
        s.child<QAction>("LogoEk")->trigger();
        QCOMPARE(asked.files, (QStringList{QStringLiteral("/"), "Bütün Dosyalar (*.jpg *.bmp)",
                                           "Jpg Dosyaları (*.jpg)", "Bmp Dosyaları (*.bmp)"}));
        QCOMPARE(s.setting(SettingKeys::LogoPath), bmp);
        QCOMPARE(s.child<QLabel>("Resim")->size(), QSize(40, 20));

        asked.file = s.folder.filePath(QStringLiteral("Stok.Mdb")); // not a picture
        s.child<QAction>("LogoEk")->trigger();
        // A file that can't be shown does not leave the earlier logo in place: the stored path is
        // emptied.
        QCOMPARE(s.setting(SettingKeys::LogoPath), QString());
        // The path was emptied by the step before, so it is put back; otherwise the check after
        // the cancelled box would pass without the cancel doing anything.
        s.settings.WriteSetting(SettingKeys::LogoPath, bmp);
        asked.file = std::nullopt; // cancelled
        s.child<QAction>("LogoEk")->trigger();
        // Cancelling here removes the logo, whereas cancelling the naming of a slot leaves the old
        // name.
        QCOMPARE(s.setting(SettingKeys::LogoPath), QString());
        QVERIFY(s.child<QLabel>("Resim")->isHidden());
    }

    void customPaperSize()
    {
        if (!testQueues())
            QSKIP("no CUPS scheduler with the test queues: run scripts/services/cups start");
        PrintCheck::LpoptionsRestorer restore;
        CupsPrinters cups;
        Station s(cups);
        cups.makeCurrent(kPdfQueue);
        Asked asked;
        asked.script(s.dialogs);
        s.start();
        // 0 means the queue has no form of that name, which is the state the rest of the test
        // starts from.
        QCOMPARE(CupsPaper::FindPaperForm(kPdfQueue, QStringLiteral("Prnn")), 0);

        asked.answer = QStringLiteral("abc"); // no size in it: said, nothing added
        s.child<QAction>("PrnSize")->trigger();
        QCOMPARE(
            asked.inputs,
            (QStringList{"Lütfen Kağıt Ölçülerini Girin\nYükseklik 30 mm x Gelişlik 50 mm\n 30x50",
                         "Velmora Vovarid", ""}));
        // The count is checked again at the end: still one, so neither the cancelled box nor the
        // accepted size brought up a message.
        QCOMPARE(asked.messages.size(), 1);
        QVERIFY(asked.messages[0].startsWith(QStringLiteral("Velmora Vovarid: Kağıt ölçüsü")));
        asked.answer = std::nullopt;
        s.child<QAction>("PrnSize")->trigger();
        QCOMPARE(CupsPaper::FindPaperForm(kPdfQueue, QStringLiteral("Prnn")), 0);

        // The leading space is accepted, as the prompt's own example line has it too.
        asked.answer = QStringLiteral(" 30x50");
        s.child<QAction>("PrnSize")->trigger();
        QSizeF size;
        // Asked for in small letters though the form is named "Prnn": the lookup ignores case.
        QVERIFY(CupsPaper::FindPaperForm(kPdfQueue, QStringLiteral("prnn"), &size) > 0);
        // The user types height before width, QSizeF takes width first: " 30x50" becomes 50 wide
        // and 30 high.
        QCOMPARE(size, QSizeF(50, 30));
        // CUPS names an instance of a queue as queue/instance, and Qt finds the new size under
        // that name.
        QVERIFY(!QPrinterInfo::printerInfo(kPdfQueue + QStringLiteral("/Prnn")).isNull());
        // The named size is the queue's paper, not a printer of its own to choose.
        QVERIFY(cups.deviceNames().contains(kPdfQueue));
        QVERIFY(!cups.deviceNames().contains(kPdfQueue + QStringLiteral("/Prnn")));

        // Once there, nothing is asked again.
        asked.inputs.clear();
        // The form is found this time, so the action ends without a box, even though asked.answer
        // still holds a valid size.
        s.child<QAction>("PrnSize")->trigger();
        QCOMPARE(asked.inputs, QStringList());
        QCOMPARE(asked.messages.size(), 1);
    }
};

// Creates the application object and runs the private slots in the order they are declared. The
// .moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TstPrinterSetup)
#include "tst_printer_setup.moc"
