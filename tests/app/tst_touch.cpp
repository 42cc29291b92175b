// The station by touch alone: fingers enter Qt where the platform hands touches over
// (QTest::touchEvent on a touch screen), never a right button or a key. A held finger
// opens the menus a right press opens, a tap does what a click does, every menu item is
// reached by a tap, and every dialog the operator meets is finger-sized and Turkish.
#include "app/keypad_window.h"
#include "journal/journal_csv.h"
#include "journal/label_journal.h"
#include "support/station_fixture.h"
#include "widgets/touch_hold.h"
#include "widgets/touch_screen.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QTableView>
#include <QTimer>

namespace
{

QPointingDevice *touchScreen()
{
    static QPointingDevice *device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

void fingerDown(QWidget *widget, QPoint at)
{
    QTest::touchEvent(widget->window(), touchScreen())
        .press(0, widget->mapTo(widget->window(), at), widget->window());
}

void fingerUp(QWidget *widget, QPoint at)
{
    QTest::touchEvent(widget->window(), touchScreen())
        .release(0, widget->mapTo(widget->window(), at), widget->window());
}

void tap(QWidget *widget, QPoint at)
{
    fingerDown(widget, at);
    QTest::qWait(80);
    fingerUp(widget, at);
    QTest::qWait(20);
}

// Held past the ring, still down.
void hold(QWidget *widget, QPoint at)
{
    fingerDown(widget, at);
    QTest::qWait(TouchHold::kHoldMs + 200);
}

QPoint background(MainWindow &form)
{
    // Between the item list and the slot buttons: no control there.
    const int x = form.findChild<QListView *>(QStringLiteral("List1"))->geometry().right() + 10;
    return QPoint(x, form.height() / 2);
}

QMenu *openMenu(MainWindow &form)
{
    for (QMenu *menu : form.findChildren<QMenu *>())
        if (menu->isVisible())
            return menu;
    return nullptr;
}

// The menu a finger held on `target` (at `at`, its centre when not given) and lifted opens.
QMenu *menuByHeldFinger(MainWindow &form, QWidget *target, std::optional<QPoint> at = std::nullopt)
{
    const QPoint where = at.value_or(target->rect().center());
    hold(target, where);
    fingerUp(target, where);
    QTest::qWait(50);
    return openMenu(form);
}

// A tap on a menu's item, by its caption.
bool tapItem(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text().startsWith(caption)) { // a submenu's caption names its choice
            tap(menu, menu->actionGeometry(action).center());
            return true;
        }
    return false;
}

// Every text a dialog shows on its controls.
QStringList textsOf(QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (auto *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisible())
            texts << button->text() << button->toolTip();
    for (auto *label : dialog->findChildren<QLabel *>())
        if (label->isVisible())
            texts << label->text();
    return texts;
}

// Qt's English that a dialog without its Turkish would show.
const QStringList kEnglish = {QStringLiteral("OK"),
                              QStringLiteral("&OK"),
                              QStringLiteral("Cancel"),
                              QStringLiteral("&Cancel"),
                              QStringLiteral("&Open"),
                              QStringLiteral("Open"),
                              QStringLiteral("Look in:"),
                              QStringLiteral("File &name:"),
                              QStringLiteral("Files of type:"),
                              QStringLiteral("Back"),
                              QStringLiteral("Forward"),
                              QStringLiteral("Parent Directory"),
                              QStringLiteral("Create New Folder"),
                              QStringLiteral("List View"),
                              QStringLiteral("Detail View"),
                              QStringLiteral("Close")};

// Every target a finger meets on a dialog at least 9 mm, and no English; "" when so.
QString checkDialog(QWidget *dialog)
{
    const int finger = TouchScreen::fingerPixels(dialog->screen());
    QStringList faults;
    for (auto *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->height() < finger)
            faults << QStringLiteral("%1 %2 px high")
                          .arg(button->objectName(), button->text())
                          .arg(button->height());
    for (auto *edit : dialog->findChildren<QLineEdit *>())
        if (edit->isVisible() && edit->height() < finger)
            faults << QStringLiteral("text box %1 px high").arg(edit->height());
    for (auto *view : dialog->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || !view->model())
            continue;
        if (auto *header = qobject_cast<QHeaderView *>(view)) {
            if (header->height() < finger)
                faults << QStringLiteral("column heads %1 px high").arg(header->height());
        } else if (view->model()->rowCount(view->rootIndex()) > 0 &&
                   view->sizeHintForRow(0) < finger) {
            faults << QStringLiteral("rows %1 px high").arg(view->sizeHintForRow(0));
        }
    }
    for (const QString &text : textsOf(dialog))
        if (kEnglish.contains(text))
            faults << QStringLiteral("English: %1").arg(text);
    return faults.join(QStringLiteral("; "));
}

// The open modal dialog, checked and then cancelled, while its exec() runs.
void whenDialogOpens(QString *faults, bool *seen)
{
    QTimer::singleShot(300, [faults, seen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        *seen = dialog != nullptr;
        if (!dialog)
            return;
        *faults = checkDialog(dialog);
        dialog->reject();
    });
}

// Types `text` on a dialog's keyboard by taps, the case key first when it must change.
bool typeByTouch(QWidget *dialog, const QString &text)
{
    auto *keyboard = dialog->findChild<QWidget *>(QStringLiteral("DialogKeyboard"));
    if (!keyboard || !keyboard->isVisible()) {
        qWarning("no keyboard on the dialog");
        return false;
    }
    for (const QChar c : text) {
        QPushButton *found = c == QLatin1Char(' ')
                                 ? keyboard->findChild<QPushButton *>(QStringLiteral("Tus(34)"))
                                 : nullptr;
        for (auto *key : keyboard->findChildren<QPushButton *>())
            if (key->text() == QString(c))
                found = key;
        if (!found && c != QLatin1Char(' ')) { // the other case
            auto *caseKey = keyboard->findChild<QPushButton *>(QStringLiteral("Tus(47)"));
            tap(caseKey, caseKey->rect().center());
            for (auto *key : keyboard->findChildren<QPushButton *>())
                if (key->text() == QString(c))
                    found = key;
        }
        if (!found) {
            qWarning() << "no key for" << c;
            return false;
        }
        tap(found, found->rect().center());
    }
    QTest::qWait(50); // the keys are posted
    return true;
}

// The dialog's button with `caption` (Qt's Turkish: "Tamam", "İptal"), tapped.
bool tapButton(QWidget *dialog, const QString &caption)
{
    for (auto *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == caption) {
            tap(button, button->rect().center());
            return true;
        }
    return false;
}

// In an open file chooser: a tap on each folder from the one it shows and on "Aç", then
// on the file and on "Aç". What went wrong, or "".
QString chooseByTouch(QWidget *dialog, const QStringList &folders, const QString &file)
{
    QAbstractItemView *view = nullptr; // the list or the detail view, whichever is shown
    for (auto *candidate : dialog->findChildren<QAbstractItemView *>())
        if (candidate->isVisible() && !qobject_cast<QHeaderView *>(candidate) &&
            qobject_cast<QFileSystemModel *>(candidate->model()))
            view = candidate;
    if (!view)
        return QStringLiteral("no list of files");
    // The row named `name` in the folder the chooser shows, once it is read.
    const auto row = [view](const QString &name) {
        QModelIndex found;
        (void)QTest::qWaitFor([&] { // nothing found is told by the invalid index
            const QModelIndexList hits =
                view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                     name, 1, Qt::MatchExactly);
            found = hits.value(0);
            return found.isValid();
        });
        if (found.isValid())
            view->scrollTo(found);
        return found;
    };
    for (const QString &folder : folders) {
        const QModelIndex index = row(folder);
        if (!index.isValid())
            return QStringLiteral("no folder %1 in %2 (%3 rows)")
                .arg(folder,
                     static_cast<QFileSystemModel *>(view->model())->filePath(view->rootIndex()))
                .arg(view->model()->rowCount(view->rootIndex()));
        tap(view->viewport(), view->visualRect(index).center());
        if (!tapButton(dialog, QStringLiteral("Aç"))) // with a folder chosen it opens it
            return QStringLiteral("no button Aç");
        QTest::qWait(200);
    }
    const QModelIndex index = row(file);
    if (!index.isValid())
        return QStringLiteral("no file ") + file;
    tap(view->viewport(), view->visualRect(index).center());
    return tapButton(dialog, QStringLiteral("Aç")) ? QString() : QStringLiteral("no button Aç");
}

} // namespace

class TstTouch : public QObject
{
    Q_OBJECT
  private slots:
    // clang-format off
    void heldOrTapped_data()
    {
        QTest::addColumn<QString>("control"); // "" for the background
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("menu");    // "" for none
        QTest::addColumn<bool>("clicked");
        QTest::newRow("Yazdır held") << "Command1" << true << "Dosya" << false;
        QTest::newRow("Yazdır tapped") << "Command1" << false << "" << true;
        QTest::newRow("Bilgileri Güncelle held") << "Command3" << true << "Veri" << false;
        QTest::newRow("slot held") << "Option1(3)" << true << "YazNo" << false;
        QTest::newRow("slot tapped") << "Option1(3)" << false << "" << true;
        QTest::newRow("background held, lifted") << "" << true << "MinYüz" << false;
        QTest::newRow("background tapped") << "" << false << "" << false;
    }
    // clang-format on
    void heldOrTapped()
    {
        QFETCH(QString, control);
        QFETCH(bool, held);
        QFETCH(QString, menu);
        QFETCH(bool, clicked);
        Station s;
        MainWindow &form = s.startAndActivate();
        auto *button = control.isEmpty() ? nullptr : s.child<QPushButton>(qPrintable(control));
        QWidget *target = button ? static_cast<QWidget *>(button) : &form;
        const QPoint at = button ? button->rect().center() : background(form);
        if (button)
            button->setEnabled(true); // the print button waits for an amount otherwise
        std::optional<QSignalSpy> clicks;
        if (button) {
            // Only the click is looked for here: no label, no update.
            if (control == QLatin1String("Command1") || control == QLatin1String("Command3"))
                QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            clicks.emplace(button, &QAbstractButton::clicked);
        }

        if (held)
            hold(target, at);
        else
            fingerDown(target, at);
        fingerUp(target, at);
        QTest::qWait(50);

        QMenu *opened = openMenu(form);
        QCOMPARE(opened ? opened->objectName() : QString(), menu);
        if (button)
            QCOMPARE(clicks->size(), clicked ? 1 : 0);
        // The finger lifted inside the menu it opened chose nothing.
        if (opened) {
            QVERIFY(opened->isVisible());
            opened->close();
        }
        QCOMPARE(s.state.CurrentSlot(),
                 clicked && control.startsWith(QLatin1String("Option1")) ? 3 : 0);
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("False"));
    }

    // The background's four seconds keep their meaning: the layout turns over, and the
    // lift that ends them opens no menu.
    void backgroundHeldFourSecondsUnlocks()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        hold(&form, background(form));
        s.now += 5;
        QMetaObject::invokeMethod(s.child<QTimer>("Timer1"), "timeout");
        fingerUp(&form, background(form));
        QCOMPARE(s.setting(SettingKeys::LayoutUnlockedFlag), QStringLiteral("True"));
        QCOMPARE(openMenu(form), nullptr);
    }

    // Each item of set-up and service reached by touch: a held finger, then a tap on the
    // item, opens what the item opens.
    // clang-format off
    void everyItemByTouch_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("path");   // captions, menu to submenu
        QTest::addColumn<QString>("opens");      // what the item asked for
        QTest::newRow("Yazıcı Seçimi") << "Command1" << QStringList{"Yazıcı Seçimi"} << "printer set-up";
        QTest::newRow("Kağıt Ölçüsü") << "Command1" << QStringList{"Kağıt Ölçüsü"} << "input: Velmora Vovarid";
        QTest::newRow("Logo Ekle") << "Command1" << QStringList{"Logo Ekle"} << "file";
        QTest::newRow("Printer Optimize") << "Command1" << QStringList{"Printer Optimize"} << "optimize on";
        QTest::newRow("Barkod Boyut (captioned Küçük), Büyük") << "Command1" << QStringList{"Küçük", "Büyük"} << "barcode size 2";
        QTest::newRow("Server İp") << "Command3" << QStringList{"Server İp"} << "input: Ana Makina İp Numarası";
        QTest::newRow("Dosya Adı") << "Command3" << QStringList{"Dosya Adı"} << "input: Velmora Vovarid";
        QTest::newRow("Yazıcı Adı") << "Option1(2)" << QStringList{"Yazıcı Adı"} << "input: Yazıcı Adı";
        QTest::newRow("MinYüzde") << "" << QStringList{"MinYüzde"} << "input: Velmora Vovarid";
    }
    // clang-format on
    void everyItemByTouch()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, path);
        QFETCH(QString, opens);
        Station s;
        QString asked;
        s.dialogs.inputBox = [&asked](const QString &, const QString &title, const QString &,
                                      std::optional<QPoint>) -> std::optional<QString> {
            asked = QStringLiteral("input: ") + title;
            return std::nullopt;
        };
        s.dialogs.openFile = [&asked](const QString &, const QStringList &) {
            asked = QStringLiteral("file");
            return std::optional<QString>();
        };
        s.dialogs.printerSetup = [&asked](const QString &) {
            asked = QStringLiteral("printer set-up");
            return std::optional<PrinterChoice>();
        };
        s.dialogs.onScreenKeyboard = [] {};
        MainWindow &form = s.startAndActivate();
        QWidget *target = control.isEmpty() ? static_cast<QWidget *>(&form)
                                            : s.child<QWidget>(qPrintable(control));
        QMenu *menu = menuByHeldFinger(form, target,
                                       control.isEmpty() ? std::optional<QPoint>(background(form))
                                                         : std::nullopt);
        QVERIFY(menu);
        for (const QString &caption : path) {
            QVERIFY2(tapItem(menu, caption), qPrintable(caption));
            QTest::qWait(100);
            if (QAction *item = menu->activeAction(); item && item->menu())
                menu = item->menu();
        }
        if (opens.startsWith(QLatin1String("barcode size")))
            asked = QStringLiteral("barcode size %1").arg(s.state.BarcodeSize());
        if (opens.startsWith(QLatin1String("optimize")))
            asked = s.state.printerOptimize() ? QStringLiteral("optimize on")
                                              : QStringLiteral("optimize off");
        QCOMPARE(asked, opens);
    }

    // The day's labels by touch: a held finger on "Yazdır", "Etiket Geçmişi"; the page fits
    // a finger and speaks Turkish, shows the day's totals per salesperson, and a tap on a
    // label and on "Tekrar Bas" prints it again, on record as its copy.
    void labelHistoryByTouch()
    {
        Station s;
        {
            QString error;
            auto journal = LabelJournal::open(s.folder.path(), LabelJournal::Mode::Write, &error);
            QVERIFY2(journal, qPrintable(error));
            for (const auto &[who, cents, end] : {std::tuple{"AYŞE", 3125, LabelEnd::Printed},
                                                  std::tuple{"CEM", 500, LabelEnd::Printed},
                                                  std::tuple{"AYŞE", 1000, LabelEnd::NotTaken}}) {
                JournalEntry e;
                e.salesperson = QString::fromUtf8(who);
                e.salespersonIndex = 1;
                e.itemCode = QStringLiteral("8690001");
                e.itemName = QStringLiteral("ŞİFON EŞARP");
                e.quantity = QStringLiteral("2,5");
                e.price = QStringLiteral("12,5");
                e.amountCents = cents;
                e.code = QStringLiteral("869000100025000125001");
                e.end = end;
                QVERIFY(journal->add(e, &error) > 0);
            }
        }
        MainWindow &form = s.startAndActivate();
        QMenu *menu = menuByHeldFinger(form, s.child<QWidget>("Command1"));
        QVERIFY(menu);
        QVERIFY(tapItem(menu, QStringLiteral("Etiket Geçmişi")));
        QDialog *page = nullptr;
        QTRY_VERIFY((page = form.findChild<QDialog *>(QStringLiteral("EtiketGecmisi"))) &&
                    page->isVisible());
        QCOMPARE(checkDialog(page), QString());
        QVERIFY(page->frameGeometry().width() <= page->screen()->availableGeometry().width());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("Toplam"))->text(),
                 QStringLiteral("2 etiket, 36,25 TL\n1 etiket basılmadı"));
        auto *people = page->findChild<QTableView *>(QStringLiteral("Saticilar"));
        QCOMPARE(people->model()->index(0, 0).data().toString(), QStringLiteral("AYŞE"));
        QCOMPARE(people->model()->index(0, 2).data().toString(), QStringLiteral("31,25"));

        // The day as a spreadsheet file, where the box says.
        auto *exportDay = page->findChild<QPushButton *>(QStringLiteral("GunuAktar"));
        tap(exportDay, exportDay->rect().center());
        QMessageBox *written = nullptr;
        QTRY_VERIFY((written = page->findChild<QMessageBox *>(QStringLiteral("AktarmaSonucu"))));
        const QString file = written->text().section(QLatin1Char('\n'), 1);
        QVERIFY2(file.endsWith(QStringLiteral(".csv")), qPrintable(written->text()));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(JournalCsv::read(csv.readAll()).size(), 3);
        written->accept();

        auto *labels = page->findChild<QTableView *>(QStringLiteral("Etiketler"));
        auto *again = page->findChild<QPushButton *>(QStringLiteral("TekrarBas"));
        QVERIFY(!again->isEnabled());
        // The newest first: the label that did not come out, then CEM's, then AYŞE's.
        QCOMPARE(labels->model()->index(2, 1).data().toString(), QStringLiteral("AYŞE"));
        tap(labels->viewport(), labels->visualRect(labels->model()->index(2, 2)).center());
        QTRY_VERIFY(again->isEnabled());
        const QPointer<QDialog> open = page;
        tap(again, again->rect().center());
        QTRY_VERIFY(!open || !open->isVisible());

        QString error;
        auto journal = LabelJournal::open(s.folder.path(), LabelJournal::Mode::Read, &error);
        QTRY_VERIFY(journal->last()->isCopy() && journal->last()->end != LabelEnd::Sending);
        QCOMPARE(journal->last()->copyOf, qint64(1));
        QCOMPARE(journal->last()->code, QStringLiteral("869000100025000125001"));
    }

    // One dialog of each kind the operator can open: every target at least 9 mm on this
    // screen, with text to match, and Qt's standard texts in Turkish.
    void dialogsFitAFingerAndSpeakTurkish()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QString faults;
        bool seen = false;

        auto *box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Velmora Vovarid"),
                            QStringLiteral("Deneme"), QMessageBox::Ok | QMessageBox::Cancel, &form);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY((box->windowHandle()->flags() & Qt::WindowStaysOnTopHint) != 0);
        QCOMPARE(checkDialog(box), QString());
        box->close();

        // The standard input box (MinYüzde), file chooser (Logo Ekle) and printer set-up
        // (Yazıcı Seçimi), as the menus open them, each with its keyboard where it has a
        // text box.
        for (const char *item : {"MinYüzde", "LogoEk", "Yazıcı"}) {
            whenDialogOpens(&faults, &seen);
            s.child<QAction>(item)->trigger();
            QVERIFY2(seen, item);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(item, faults)));
        }

        QMenu *menu = s.child<QMenu>("Dosya");
        menu->popup(form.mapToGlobal(QPoint(100, 100)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const int finger = TouchScreen::fingerPixels(menu->screen());
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                QVERIFY2(menu->actionGeometry(action).height() >= finger,
                         qPrintable(action->text()));
        menu->close();
    }

    // Every input box is typed in by touch on the station's own keyboard, which comes up
    // with it, and answered by a tap on its button; the file chooser's name box too.
    // clang-format off
    void inputBoxesTypedByTouch_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Yazıcı Adı") << "YazAd" << "KASA 2";
        QTest::newRow("MinYüzde") << "MinYüzde" << "12,5";
        QTest::newRow("Server İp") << "Server" << "10,0,0,7";
        QTest::newRow("Dosya Adı") << "DosyaAd" << "mağaza";
        QTest::newRow("Kağıt Ölçüsü") << "PrnSize" << "30x50";
        QTest::newRow("Logo Ekle: the file name box") << "LogoEk" << "logo";
    }
    // clang-format on
    void inputBoxesTypedByTouch()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        Station s;
        s.dialogs.onScreenKeyboard = [] {};
        MainWindow &form = s.startAndActivate();
        s.state.chooseSlot(2);
        QString shown;
        bool typedIn = false;
        QTimer::singleShot(300, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit)
                edit = dialog->findChild<QLineEdit *>();
            auto *keyboard = dialog->findChild<QWidget *>(QStringLiteral("DialogKeyboard"));
            auto *clear =
                keyboard ? keyboard->findChild<QPushButton *>(QStringLiteral("Tus(46)")) : nullptr;
            if (clear)
                tap(clear, clear->rect().center()); // "Sil"
            typedIn = clear && typeByTouch(dialog, typed);
            shown = edit ? edit->text() : QString();
            if (!tapButton(dialog, item == QLatin1String("LogoEk") ? QStringLiteral("İptal")
                                                                   : QStringLiteral("Tamam")))
                static_cast<QDialog *>(dialog)->reject();
        });
        s.child<QAction>(qPrintable(item))->trigger();
        QVERIFY(typedIn);
        QCOMPARE(shown, typed);
        if (item == QLatin1String("YazAd"))
            QCOMPARE(s.child<QPushButton>("Option1(2)")->text(), typed);
        if (item == QLatin1String("MinYüzde"))
            QCOMPARE(s.shared.MinSalePercent(), 12.5);
        if (item == QLatin1String("Server"))
            QCOMPARE(s.state.ServerPath(), QStringLiteral("10.0.0.7"));
        if (item == QLatin1String("DosyaAd"))
            QCOMPARE(s.state.PackageName(), typed);
        Q_UNUSED(form);
    }

    // The printer chosen in the printer set-up by touch: a held finger on "Yazdır", a tap
    // on "Yazıcı Seçimi", a tap on the printer's row, on its language and on "Tamam".
    void printerChosenByTouch()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        QMenu *menu = menuByHeldFinger(form, s.child<QPushButton>("Command1"));
        QVERIFY(menu);
        bool chosen = false;
        QTimer::singleShot(300, [&chosen] {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *list =
                dialog ? dialog->findChild<QListWidget *>(QStringLiteral("Printers")) : nullptr;
            if (!list)
                return;
            const QList<QListWidgetItem *> rows =
                list->findItems(QStringLiteral("Etiket-1"), Qt::MatchExactly);
            if (rows.isEmpty())
                return;
            tap(list->viewport(), list->visualItemRect(rows.first()).center());
            chosen = tapButton(dialog, QStringLiteral("TSPL")) &&
                     tapButton(dialog, QStringLiteral("Tamam"));
        });
        QVERIFY(tapItem(menu, QStringLiteral("Yazıcı Seçimi")));
        QVERIFY(chosen);
        QCOMPARE(s.printers.current, QStringLiteral("Etiket-1"));
        QCOMPARE(s.settings.ReadSetting(QStringLiteral("Vovarid"), QStringLiteral("Dil0"), {}),
                 QStringLiteral("TSPL"));
    }

    // A logo chosen in the file chooser by touch alone, from the root it starts in: each
    // folder and then the picture tapped, each followed by a tap on "Aç".
    void logoChosenByTouch()
    {
        QTemporaryDir pictures; // under /tmp
        const QString logo = QDir(pictures.path()).filePath(QStringLiteral("logo.bmp"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::black);
        QVERIFY(picture.save(logo));
        QStringList folders = QDir::cleanPath(pictures.path()).split(QLatin1Char('/'));
        folders.removeAll(QString());

        Station s;
        MainWindow &form = s.startAndActivate();
        QMenu *menu = menuByHeldFinger(form, s.child<QPushButton>("Command1"));
        QVERIFY(menu);
        QString fault = QStringLiteral("the file chooser did not open");
        QTimer::singleShot(300, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            fault = chooseByTouch(dialog, folders, QStringLiteral("logo.bmp"));
            if (dialog->isVisible())
                dialog->reject(); // never left open over the test
        });
        QVERIFY(tapItem(menu, QStringLiteral("Logo Ekle")));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(s.setting(SettingKeys::LogoPath), logo);
    }

    // A finger held on a keypad number key opens its menu and keys nothing.
    void keypadKeyHeld()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        auto *quantity = s.child<QLineEdit>("Text1(0)");
        tap(quantity, quantity->rect().center());
        KeypadWindow *keypad = nullptr;
        QTRY_VERIFY((keypad = form.keypad()) && keypad->isVisible());
        auto *entry = keypad->findChild<QLineEdit *>();
        const QString before = entry ? entry->text() : QString();
        auto *two = keypad->findChild<QWidget *>(QStringLiteral("cmd(2)"));
        QVERIFY(two);
        hold(two, two->rect().center());
        fingerUp(two, two->rect().center());
        auto *menu = keypad->findChild<QMenu *>(QStringLiteral("Mnpop"));
        QVERIFY(menu && menu->isVisible());
        menu->close();
        QCOMPARE(entry ? entry->text() : QString(), before);
    }

    // A swipe scrolls the list, carrying on; a finger put on the gliding list only stops
    // it; a tap on the list at rest selects the row under the finger.
    void listScrollsBySwipeAndSelectsByTap()
    {
        Station s;
        MainWindow &form = s.startAndActivate();
        auto *list = s.child<QListView>("List1");
        QWidget *viewport = list->viewport();
        QScrollBar *bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QModelIndex before = list->currentIndex();
        const auto swipeUp = [&] {
            const QPoint from(viewport->width() / 2, viewport->height() - 20);
            auto swipe = QTest::touchEvent(&form, touchScreen());
            swipe.press(0, viewport->mapTo(&form, from), &form).commit();
            for (int step = 1; step <= 10; ++step) {
                QTest::qWait(15);
                swipe.move(0, viewport->mapTo(&form, from - QPoint(0, step * 25)), &form).commit();
            }
            QTest::qWait(15);
            swipe.release(0, viewport->mapTo(&form, from - QPoint(0, 250)), &form).commit();
        };
        const auto comeToRest = [&] {
            for (int last = -1; last != bar->value();) {
                last = bar->value();
                QTest::qWait(300);
            }
        };
        const QPoint middle(20, viewport->height() / 2);

        swipeUp();
        QTRY_VERIFY(bar->value() > 0);
        QCOMPARE(list->currentIndex(), before); // the swipe chose no row
        QTest::qWait(60);
        const int gliding = bar->value();
        QVERIFY2(QScroller::scroller(viewport)->state() == QScroller::Scrolling,
                 "the list glides on after the swipe");
        tap(viewport, middle);
        QCOMPARE(list->currentIndex(), before); // the finger stopped it, chose nothing
        const int stoppedAt = bar->value();
        QVERIFY(stoppedAt >= gliding);
        QTest::qWait(300);
        QCOMPARE(bar->value(), stoppedAt);

        comeToRest();
        const QModelIndex under = list->indexAt(middle);
        QVERIFY(under.isValid() && under != before);
        tap(viewport, middle);
        QTRY_COMPARE(list->currentIndex(), under);
    }
};

QTEST_MAIN(TstTouch)
#include "tst_touch.moc"
