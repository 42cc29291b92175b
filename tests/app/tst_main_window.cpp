/*
 * Runs the main window inside a Station, a test bench that supplies the files, settings, printers
 * and clock, and checks what an operator would see. Every test builds its own Station, so nothing
 * carries over between tests. Whatever a test wants stored or scaled is set on the Station first;
 * then start() builds the window, or startAndActivate() also brings the first activation, which
 * restores the saved choices. Controls are found by object name, such as "Option1(2)", so those
 * names are part of what is tested. Time for the hold gesture is the Station's `now`, moved by
 * hand and made to count by tick().
 */
#include "app/main_window.h"
#include "app/main_window_layout.h"
#include "catalogue/database.h"
#include "common/design.h"
#include "platform/printer_system.h"
#include "platform/toggle_key.h"
#include "printing/label.h"
#include "settings/settings_store.h"
#include "station/hold_gesture.h"
#include "support/catalogue_fixture.h"
#include "support/station_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace
{

// A point on the bare form, in the form's own coordinates, where the hold gesture and the
// background's right press are tried.
QPoint background(MainWindow &form)
{
    // Between the item list and the slot buttons: no control there.
    const int x = form.findChild<QListView *>(QStringLiteral("List1"))->geometry().right() + 10;
    // right() is the last column inside the list, so 10 more is clear of it. At 96 dpi and full
    // scale the list starts at 12 and is 753 wide: right() is 764 and x is 774.
    return QPoint(x, form.height() / 2);
}

// Makes Timer1 fire at once, whether or not it is running. It does not move the clock, so a test
// advances `s.now` first and then ticks.
void tick(Station &s)
{
    // timeout is a private signal that code outside QTimer cannot emit, but it can be invoked by
    // name. The direct call has emitted it by the time this returns, so the next line can check
    // the result.
    QMetaObject::invokeMethod(s.child<QTimer>("Timer1"), "timeout", Qt::DirectConnection);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name.
class TstMainWindow : public QObject
{
    Q_OBJECT
  private slots:
    // Checks the window as built, before any activation: sizes, captions, colours and the hidden
    // menus.
    void layoutFollowsTheDesign()
    {
        Station s;
        MainWindow &form = s.start();
        QCOMPARE(form.windowTitle(), QStringLiteral(" Velmora Satış Takip"));
        const double dpi = form.logicalDpiX();
        // Turns pixels back into twips, rounded to the design's grid of 15 (one pixel at 96 dpi),
        // so that whole-pixel rounding on another screen does not fail the test. At 120 dpi a
        // width of 941 px is 11292 twips, which rounds to 11295.
        auto twips = [dpi](int px) { return qRound(px * 1440.0 / dpi / 15) * 15; };
        QCOMPARE(twips(form.width()), 19320);
        const QRect list = s.child<QListView>("List1")->geometry();
        QCOMPARE(QRect(twips(list.x()), twips(list.y()), twips(list.width()), twips(list.height())),
                 QRect(180, 2430, 11295, 7710));
        QCOMPARE(s.child<QPushButton>("Command1")->text(), QStringLiteral("Yazdır"));
        QCOMPARE(s.child<QPushButton>("Command3")->text(), QStringLiteral("Bilgileri Güncelle"));
        // Command2 is disabled until the first activation has run, and start() alone does not
        // bring that. Other tests take the enabled button as the sign that the activation went
        // through to its end.
        QVERIFY(!s.child<QPushButton>("Command2")->isEnabled());
        // The index in a name counts from 0 and the caption from 1.
        QCOMPARE(s.child<QPushButton>("Option1(4)")->text(), QStringLiteral("5.Yazıcı"));
        // isHidden() asks whether the control itself was hidden; !isVisible() would also hold for
        // a child of a window not yet shown.
        QVERIFY(s.child<QWidget>("txtResults")->isHidden());
        QVERIFY(s.child<QWidget>("Resim")->geometry().left() > form.width()); // outside
        QCOMPARE(s.child<QTimer>("Timer1")->interval(), 1000);
        // The timer has its interval from the start but runs only while the background is held.
        QVERIFY(!s.child<QTimer>("Timer1")->isActive());
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 192));
        QCOMPARE(s.child<QLineEdit>("Text1(0)")->text(), QStringLiteral("0"));
        // The name is passed as the message too, so a failure says which control is absent.
        for (const char *name : {"Label1(0)", "Label1(1)", "Label1(2)", "Label1(3)", "Label1(4)",
                                 "Combo1", "Text2", "ProgressBar1", "Text1(1)", "BarCode1"})
            QVERIFY2(s.child<QWidget>(name), name);
        // The hidden menus and their items.
        auto *dosya = s.child<QMenu>("Dosya");
        // A submenu stands in its parent's list of actions as its menuAction(), so this proves
        // that BarBoy hangs under Dosya.
        QVERIFY(dosya && dosya->actions().contains(s.child<QMenu>("BarBoy")->menuAction()));
        QCOMPARE(s.child<QAction>("BarZum(2)")->text(), QStringLiteral("Büyük"));
        QCOMPARE(s.child<QAction>("MinYüzde")->text(), QStringLiteral("MinYüzde"));
        QCOMPARE(s.child<QAction>("Server")->text(), QStringLiteral("Server İp"));
        QCOMPARE(s.child<QAction>("YazAd")->text(), QStringLiteral("Yazıcı Adı"));
        QCOMPARE(s.child<QMenu>("MinYüz")->title(), QStringLiteral("Min Satış Yüzdesi"));
    }

    // On a small screen the type steps down with the design, and a caption's glyphs,
    // rounded to whole pixels, come out wider than the box's share: each caption still
    // keeps to its box, clear of the control beside it.
    void captionsKeepToTheirBoxes_data()
    {
        // The design's 19320 twips are 1288 px at 96 dpi, and the first three factors bring that
        // just inside the width each row is named for: 1288 x 0.620 is about 799, x 0.793 about
        // 1021, x 0.837 about 1078.
        QTest::addColumn<double>("scale");
        QTest::newRow("800 x 600") << 0.620;
        QTest::newRow("1024 x 768") << 0.793;
        QTest::newRow("1080 x 1920") << 0.837;
        QTest::newRow("the design") << 1.0;
    }

    // Runs once for each row of the table, with a new Station each time.
    void captionsKeepToTheirBoxes()
    {
        QFETCH(double, scale);
        Station s;
        // Must come before start(): the windows are built with the scale, and a DesignScale has no
        // way to change its factor afterwards.
        s.scale = DesignScale(scale);
        s.start();
        // The whole window at the design's scale, the captions' type with it.
        QCOMPARE(s.form->width(), qRound(Twips::toDots(MainWindowLayout::kClientWidth * scale,
                                                       s.form->logicalDpiX())));
        for (const char *name : {"Label1(0)", "Label1(1)", "Label1(2)", "Label1(4)"}) {
            auto *caption = s.child<QLabel>(name);
            // The fractional metrics are used so that a caption too wide by part of a pixel is not
            // rounded into passing.
            const double wide = QFontMetricsF(caption->font()).horizontalAdvance(caption->text());
            QVERIFY2(wide <= caption->width(),
                     qPrintable(QStringLiteral("%1: %2 px of text in %3 px")
                                    .arg(caption->text())
                                    .arg(wide)
                                    .arg(caption->width())));
        }
    }

    // The lists as the small catalogue fills them, read in the foreground, so the rows can be
    // checked straight after start().
    void listsAfterStartUp()
    {
        Station s;
        s.start();
        QCOMPARE(s.problems, QStringList());
        QAbstractItemModel *items = s.child<QListView>("List1")->model();
        // The counts and names here belong to the test catalogue; changing its data means changing
        // them too.
        QCOMPARE(items->rowCount(), 38);
        QCOMPARE(items->index(0, 0).data().toString(), QStringLiteral("BERE ÖRME"));
        QCOMPARE(items->index(37, 0).data().toString(), QStringLiteral("YELEK ÖRGÜ GRİ"));
        QStringList names;
        for (int i = 0; i < items->rowCount(); ++i)
            names << items->index(i, 0).data().toString();
        QVERIFY(!names.contains(QStringLiteral("ipek fular"))); // hidden
        // Turkish order puts Ç after all of C. If Ç were sorted as a plain C, "ÇA" would come
        // before "CE" and this would fail.
        QVERIFY(names.indexOf(QStringLiteral("ÇARŞAF TAKIMI")) >
                names.indexOf(QStringLiteral("CEKET YÜN KAŞE")));
        auto *combo = s.child<QComboBox>("Combo1");
        QCOMPARE(combo->count(), 7);
        QCOMPARE(combo->itemText(2), QStringLiteral("ılgın Uç"));
        // The bar ends full at 7, the number of names in Combo1, not at the 38 items.
        QCOMPARE(s.child<QProgressBar>("ProgressBar1")->maximum(), 7);
        QCOMPARE(s.child<QProgressBar>("ProgressBar1")->value(), 7);
        QVERIFY(QFile::exists(s.desktop.filePath(QStringLiteral("Velmora Vovarid.desktop"))));
    }

    // The station reads its list on a thread of its own while the window is built: the
    // same rows arrive, and a search finds in them.
    void listReadWhileTheWindowIsBuilt()
    {
        Station s;
        s.readItemsInBackground = true;
        s.startAndActivate();
        QAbstractItemModel *items = s.child<QListView>("List1")->model();
        // The rows may arrive after the window is active, so this keeps the event loop running
        // until they do. The search below needs them in place.
        QTRY_COMPARE(items->rowCount(), 38);
        QCOMPARE(items->index(0, 0).data().toString(), QStringLiteral("BERE ÖRME"));
        auto *search = s.child<QLineEdit>("Text2");
        QTest::mouseClick(search, Qt::LeftButton); // the keyboard opens
        // The text goes in between the two clicks because the first only opens the keyboard, and
        // the second searches for whatever the field then holds.
        search->setText(QStringLiteral("şön"));
        QTest::mouseClick(search, Qt::LeftButton); // and the second touch searches
        // Lower-case "şön" has to find an upper-case name, so the match ignores case for Turkish
        // letters as well.
        QCOMPARE(s.child<QListView>("List1")->currentIndex().data().toString(),
                 QStringLiteral("ŞÖNİL KUMAŞ"));
    }

    // The list arriving after the first activation (a large catalogue; here its file held
    // locked by another program for a moment): the first item is selected all the same,
    // ready for a sale.
    void firstItemSelectedWhenTheListComesLate()
    {
        Station s;
        s.readItemsInBackground = true;
        // Start-up is run apart from the window here, so that the lock below can be taken after
        // the database is ready and before the window asks for its list.
        s.runStartup();
        QString error;
        // A second connection to the same file plays the other program. Its exclusive transaction
        // stays open until the COMMIT below, and the list cannot be read meanwhile.
        std::unique_ptr<Database> other =
            Database::open(s.folder.filePath(QStringLiteral("Stok.db")), &error);
        QVERIFY2(other && other->exec(QStringLiteral("BEGIN EXCLUSIVE"), {}, &error),
                 qPrintable(error));
        s.startWindow();
        s.form->show();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        QVERIFY(s.child<QPushButton>("Command2")->isEnabled()); // the activation has run
        // Proves that the lock did its work: had the rows been there already, the rest would pass
        // without testing a late list.
        QCOMPARE(s.child<QListView>("List1")->model()->rowCount(), 0);
        QVERIFY(other->exec(QStringLiteral("COMMIT"), {}, &error));
        // From here on no activation happens again, so the selection, the sale line and the focus
        // must come from the arrival of the rows.
        QTRY_COMPARE(s.child<QListView>("List1")->model()->rowCount(), 38);
        QCOMPARE(s.child<QListView>("List1")->currentIndex().row(), 0);
        QCOMPARE(s.form->saleLine().itemName(), QStringLiteral("BERE ÖRME"));
        QVERIFY(s.form->saleLine().lineBarcodeData().has_value());
        QCOMPARE(QApplication::focusWidget(), s.child<QLineEdit>("Text1(0)"));
    }

    // Two kinds of shortage: a staff file without names, and a station with no files at all.
    // Neither may stop the window from opening.
    void noStaffAndNoCatalogue()
    {
        Station noStaff(QStringLiteral("small/Stok.Mdb"), QStringLiteral("small/Cari-bos.Mdb"));
        noStaff.start();
        auto *combo = noStaff.child<QComboBox>("Combo1");
        QCOMPARE(combo->count(), 1);
        // One placeholder row stands in for the staff, so the count is 1 and not 0.
        QCOMPARE(combo->itemText(0), QStringLiteral("Eleman Yok"));

        // The braces matter: with parentheses, C++ would read this line as the declaration of a
        // function named `empty`.
        Station empty{QString(), QString()};
        empty.startAndActivate();
        QCOMPARE(empty.problems.size(), 1);
        // The one message has to name the folder, which tells the operator where the files were
        // expected.
        QVERIFY(empty.problems[0].contains(empty.folder.path()));
        QCOMPARE(empty.child<QListView>("List1")->model()->rowCount(), 0);
        QVERIFY(empty.child<QPushButton>("Command2")->isEnabled()); // the station still runs
    }

    // A file that is there but cannot be read must be reported differently from one that is
    // absent.
    void damagedStockFileSaysSo()
    {
        Station s{QStringLiteral("corrupt/Stok-segv.Mdb"), QStringLiteral("small/Cari.Mdb")};
        s.startAndActivate();
        QCOMPARE(s.problems.size(), 1);
        // The message gives the name the file has in the station's folder, not that of the fixture
        // it was copied from.
        QVERIFY(s.problems[0].contains(QStringLiteral("Stok.Mdb")));
        // "bulunamadı" means "not found", which would send the operator looking for a file that is
        // in its place.
        QVERIFY(!s.problems[0].contains(QStringLiteral("bulunamadı")));
        QCOMPARE(s.child<QListView>("List1")->model()->rowCount(), 0);
        // The staff come from the other file, so damage to the stock file must leave all seven in
        // the box.
        QCOMPARE(s.child<QComboBox>("Combo1")->count(), 7);
        QVERIFY(s.child<QPushButton>("Command2")->isEnabled());
    }

    // A newer Jet file put beside the station is read at the next start.
    void newerJetFileReadAtStart()
    {
        Station s;
        s.start();
        // Looks the list up anew at each call. The window is destroyed and built again below, and
        // a model pointer kept from the first one would dangle.
        auto names = [&s] {
            QStringList all;
            QAbstractItemModel *m = s.child<QListView>("List1")->model();
            for (int i = 0; i < m->rowCount(); ++i)
                all << m->index(i, 0).data().toString();
            return all;
        };
        // Checked before the exchange, so that finding the name later can only be due to the new
        // file.
        QVERIFY(!names().contains(QStringLiteral("MONT ŞİŞME SİYAH")));
        // The old window goes first, so that the file is exchanged between two runs, as it would
        // be with the station closed.
        s.form.reset();
        const QString jet = s.folder.filePath(QStringLiteral("Stok.Mdb"));
        // QFile::copy does not overwrite an existing file, so the old one has to be removed first.
        QVERIFY(QFile::remove(jet));
        QVERIFY(QFile::copy(Fixture::data(QStringLiteral("paket-mart/Stok.Mdb")), jet));
        s.start();
        QCOMPARE(s.problems, QStringList());
        QVERIFY(names().contains(QStringLiteral("MONT ŞİŞME SİYAH")));
    }

    // Every choice is written to the settings before the window exists, and the first activation
    // has to bring it back. The stored values differ from what a fresh station shows, so a step
    // that did nothing would be noticed.
    void firstActivationRestoresChoices()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::ChosenSalesperson, QStringLiteral("3"));
        s.settings.WriteSetting(SettingKeys::BarcodeSizeIndex, QStringLiteral("1"));
        // The caption of slot 2 is stored under a key that ends in the slot's index, and shows up
        // on Option1(2) below.
        s.settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("YazInd2"),
                                QStringLiteral("Kasa"));
        s.settings.WriteSetting(SettingKeys::ChosenSlot, QStringLiteral("2"));
        // Stored with a decimal comma, as Turkish writes it, and read back below as the number
        // 12.5.
        s.settings.WriteSetting(SettingKeys::MinimumSalePercent, QStringLiteral("12,5"));
        s.settings.WriteSetting(SettingKeys::PackageName, QStringLiteral("mart"));
        s.settings.WriteSetting(SettingKeys::PrinterDevice, QStringLiteral("Etiket-1"));
        MainWindow &form = s.startAndActivate();
        QCOMPARE(s.printers.current, QStringLiteral("Etiket-1"));
        QVERIFY(s.child<QPushButton>("Command2")->isEnabled());
        QCOMPARE(s.child<QComboBox>("Combo1")->currentIndex(), 3);
        QCOMPARE(s.child<QListView>("List1")->currentIndex().row(), 0);
        QCOMPARE(form.saleLine().itemName(), QStringLiteral("BERE ÖRME"));
        QVERIFY(s.child<QAction>("BarZum(1)")->isChecked());
        // The menu's title changes to the name of the chosen size; with no valid choice it stays
        // "Barkod Boyut", as the next test shows.
        QCOMPARE(s.child<QMenu>("BarBoy")->title(), QStringLiteral("Orta"));
        QCOMPARE(s.child<QPushButton>("Option1(2)")->text(), QStringLiteral("Kasa"));
        QVERIFY(s.child<QPushButton>("Option1(2)")->isChecked());
        QVERIFY(s.child<QPushButton>("Option1(2)")->font().underline());
        QCOMPARE(s.state.CurrentSlot(), 2);
        QCOMPARE(s.shared.MinSalePercent(), 12.5);
        QCOMPARE(s.state.PackageName(), QStringLiteral("mart"));
        QCOMPARE(form.pos(), QPoint(0, 0));

        // Activating again (after the keypad closes, say) changes nothing.
        s.child<QComboBox>("Combo1")->setCurrentIndex(5);
        // Row 4 here and salesperson 5 above differ from what the first activation set (row 0 and
        // salesperson 3), so a second restore would show at once.
        s.child<QListView>("List1")->setCurrentIndex(
            s.child<QListView>("List1")->model()->index(4, 0));
        // Another window has to take the activation away, or activating the form again would be no
        // change and send no event.
        auto *other = new QWidget;
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Gives anything the second activation may have queued time to run before the choices are
        // checked.
        QTest::qWait(10);
        QCOMPARE(s.child<QComboBox>("Combo1")->currentIndex(), 5);
        QCOMPARE(s.child<QListView>("List1")->currentIndex().row(), 4);
        delete other;
    }

    // Bad settings must be passed over one by one: each step that fails is recorded, and the
    // others still take effect.
    void firstActivationSkipsWhatFails()
    {
        Station s;
        // A readable number, but there are only seven salespeople, so the index is out of range.
        // The size index below fails in the same way.
        s.settings.WriteSetting(SettingKeys::ChosenSalesperson, QStringLiteral("42"));
        s.settings.WriteSetting(SettingKeys::BarcodeSizeIndex, QStringLiteral("5"));
        s.settings.WriteSetting(SettingKeys::ChosenSlot, QStringLiteral("x"));
        // The path leads to a file that exists but is no picture, so it is the loading that fails
        // and not the search for the file.
        s.settings.WriteSetting(SettingKeys::LogoPath,
                                s.folder.filePath(QStringLiteral("Stok.Mdb")));
        // A good value among the bad ones; it must arrive as 7.5 in spite of them.
        s.settings.WriteSetting(SettingKeys::MinimumSalePercent, QStringLiteral("7,5"));
        // Differs from the installed "Etiket-1" only in its first letter's case, which is enough
        // for it not to match.
        s.settings.WriteSetting(SettingKeys::PrinterDevice, QStringLiteral("etiket-1"));
        s.settings.WriteSetting(SettingKeys::LayoutUnlockedFlag, QStringLiteral("belki"));
        MainWindow &form = s.startAndActivate();
        QCOMPARE(s.printers.current, QStringLiteral("Kasa")); // not installed: default stays
        // Compares the whole list, order included. The printer and the lock flag are not in it:
        // they fall back to the default printer and to locked without counting as skipped steps.
        QCOMPARE(form.skippedActivationSteps(), (QStringList{"Eleman", "BarZum", "YazNo", "Logo"}));
        QCOMPARE(s.child<QComboBox>("Combo1")->currentIndex(), -1); // no salesperson chosen
        QCOMPARE(s.child<QListView>("List1")->currentIndex().row(), 0);
        QCOMPARE(s.child<QMenu>("BarBoy")->title(), QStringLiteral("Barkod Boyut"));
        QVERIFY(!s.child<QAction>("BarZum(0)")->isChecked());
        QVERIFY(s.child<QWidget>("Resim")->isHidden());
        QCOMPARE(s.shared.MinSalePercent(), 7.5);
        QVERIFY(form.lockedAtStart()); // an unreadable Sabit keeps the window locked
        QVERIFY(s.child<QPushButton>("Command2")->isEnabled());
    }

    // A stored salesperson that is not a number chooses nobody: the label names none.
    void unreadableSalespersonChoosesNobody()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::ChosenSalesperson, QStringLiteral("abc"));
        MainWindow &form = s.startAndActivate();
        QVERIFY(form.skippedActivationSteps().contains(QStringLiteral("Eleman")));
        QCOMPARE(s.child<QComboBox>("Combo1")->currentIndex(), -1);
        // The label takes its salesperson from the sale line, so that has to agree with the empty
        // box: no name, and -1 as the index.
        const Label::Inputs in = form.saleLine().labelInputs();
        QCOMPARE(in.salesperson, QString());
        QCOMPARE(in.salespersonIndex, -1);
    }

    // Compares a station with the default settings, which is locked, with one whose stored flag is
    // "True".
    void windowLockedUnlessUnlocked()
    {
        Station locked;
        MainWindow &a = locked.start();
        QVERIFY(!(a.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(a.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(a.windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes are what fixes a window's size. DesignScale::setGeometry
        // uses the same comparison to choose between setFixedSize and resize, so the two must stay
        // in step.
        QCOMPARE(a.minimumSize(), a.maximumSize());

        Station open;
        open.settings.WriteSetting(SettingKeys::LayoutUnlockedFlag, QStringLiteral("True"));
        MainWindow &b = open.start();
        QVERIFY(!b.lockedAtStart());
        QVERIFY(b.minimumSize() != b.maximumSize());
    }

    // Goes through three holds in one window: too short, long enough to unlock, and long enough to
    // lock again. Each starts from the state the one before left, so their order matters.
    void holdGestureTogglesTheLayout()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        auto *timer = s.child<QTimer>("Timer1");

        // Three seconds, then released: nothing changes, the pointer comes back.
        QTest::mousePress(&form, Qt::LeftButton, {}, background(form));
        QVERIFY(timer->isActive());
        // Checked before the shape is read below, because overrideCursor() is null when no cursor
        // has been set.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
        s.now += 3;
        tick(s);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, background(form));
        QVERIFY(!timer->isActive());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("False"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 192));

        // Held past four seconds: red, stored, pointer restored before the release.
        QTest::mousePress(&form, Qt::LeftButton, {}, background(form));
        // Exactly four seconds is not enough, since the hold has to last longer than that. The
        // next second makes it five, and the layout unlocks.
        s.now += 4;
        tick(s); // not yet past
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("False"));
        s.now += 1;
        tick(s);
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("True"));
        QVERIFY(s.shared.LayoutUnlocked());
        QCOMPARE(form.palette().color(QPalette::Window), QColor(255, 0, 0));
        // The pointer and the timer are already back to rest while the button is still down, so
        // the operator sees that the hold has counted.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!timer->isActive());
        QTest::mouseRelease(&form, Qt::LeftButton, {}, background(form));

        // A second hold turns it back; the background stays red.
        QTest::mousePress(&form, Qt::LeftButton, {}, background(form));
        s.now += 5;
        tick(s);
        QTest::mouseRelease(&form, Qt::LeftButton, {}, background(form));
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("False"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    // However the finger's landing falls against the once-a-second timer, the hold
    // completes at its four seconds: with no tick of that timer after the deadline, the
    // deadline's own completes it.
    void holdCompletesAtItsDeadline()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QTest::mousePress(&form, Qt::LeftButton, {}, background(form));
        // Without this, Timer1 could complete the hold and the test would not show that the
        // deadline does so on its own.
        s.child<QTimer>("Timer1")->stop(); // its next tick would come too late
        // A thousandth more than the limit, because a hold of exactly that length does not count.
        s.now += HoldGesture::kHoldSeconds + 0.001;
        // The station's clock has jumped ahead, but the deadline runs in real time and comes about
        // four seconds after the press. Eight seconds leave a slow machine more room than the
        // macro's usual five.
        QTRY_COMPARE_WITH_TIMEOUT(s.setting(SettingKeys::LayoutUnlockedFlag),
                                  QStringLiteral("True"), 8000);
        QVERIFY(s.shared.LayoutUnlocked());
        QTest::mouseRelease(&form, Qt::LeftButton, {}, background(form));
    }

    // A right press opens the hidden menu belonging to the place pressed, and does nothing else
    // that a left press would do there.
    void rightPressOpensMenus()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QTest::mousePress(&form, Qt::RightButton, {}, background(form));
        auto *minYuz = s.child<QMenu>("MinYüz");
        // The press has already returned with the menu open, so the menu is shown without waiting
        // for a choice. One that blocked would stop the test on the line above.
        QVERIFY(minYuz->isVisible());
        QVERIFY(!s.child<QTimer>("Timer1")->isActive()); // no hold
        minYuz->close();
        QTest::mouseRelease(&form, Qt::RightButton, {}, background(form));

        // Each control with the menu it opens. One slot button is tried, and its press must not
        // select that slot.
        const QList<QPair<const char *, const char *>> pairs = {
            {"Command1", "Dosya"}, {"Command3", "Veri"}, {"Option1(3)", "YazNo"}};
        for (const auto &[control, menuName] : pairs) {
            QTest::mousePress(s.child<QWidget>(control), Qt::RightButton, {}, QPoint(5, 5));
            auto *menu = s.child<QMenu>(menuName);
            QVERIFY2(menu->isVisible(), menuName);
            menu->close();
        }
        QCOMPARE(s.state.CurrentSlot(), 0); // a right press chooses no slot
    }

    // The keys are sent to a text field and not to the window, since that is where the focus
    // usually is; the window has to react to them even so.
    void adjustingKeysMoveTheUnlockedWindow()
    {
        Station s;
        s.settings.WriteSetting(SettingKeys::LayoutUnlockedFlag, QStringLiteral("True"));
        MainWindow &form = s.startAndActivate();
        // Away from the corner, where the first activation puts the window, so that a move is
        // plain to see.
        form.move(100, 100);
        auto *search = s.child<QLineEdit>("Text2");
        // Two words with the cursor at the start give Ctrl+Right somewhere to jump, which shows
        // below that the field received the key.
        search->setText(QStringLiteral("abc def"));
        search->setFocus();
        search->setCursorPosition(0);
        // One key press is worth 30 twips, which is 2 px at 96 dpi: the window goes from x = 100
        // to 102, and later from a height of 400 to 402.
        const int step = qRound(30 * form.logicalDpiX() / 1440.0);

        QTest::keyClick(search, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(form.pos(), QPoint(100 + step, 100));
        QVERIFY(search->cursorPosition() > 0); // the field saw the key too

        form.resize(600, 400); // narrower than the screen, so only the height changes
        QTest::keyClick(search, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(form.size(), QSize(600, 400 + step));
        QCOMPARE(form.pos(), QPoint(100 + step, 100));

        // An added Shift makes it a different key, used for selecting words, so the window must
        // stay where the first press left it.
        QTest::keyClick(search, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form.pos(), QPoint(100 + step, 100));

        Station locked;
        MainWindow &still = locked.startAndActivate();
        still.move(100, 100);
        // The same key as above on a locked station, which has to stay in place.
        QTest::keyClick(&still, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(still.pos(), QPoint(100, 100));
    }

    // The window must be activated first: until then Command2 is disabled, and a disabled button
    // ignores the click.
    void kapatClosesTheProgram()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QTest::mouseClick(s.child<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
