/*
 * Checks the station's logic without a window: the timing of the hold, window adjusting in twips,
 * the first activation, the choice of a printer and the desktop launcher. RecordingHandlers writes
 * down each request the activation makes and refuses out-of-range values, so a test can compare
 * both the order of the steps and the list of failed ones. FakePrinters replaces the system's
 * printers with a list the test can change. Settings and launcher files go to temporary folders
 * that vanish with each test.
 */
#include "app/first_activation.h"
#include "app/hold_gesture.h"
#include "common/window_adjust.h"
#include "platform/desktop_launcher.h"
#include "printing/printer_system.h"
#include "settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Records what the first activation asked for, in order.
class RecordingHandlers : public ActivationHandlers
{
  public:
    QStringList calls;
    int salespersonCount = 7;
    // Indexed directly by slotCaption and setSlotCaption, so a slot must be 0 to 4 there.
    QString captions[5] = {"1.Yazıcı", "2.Yazıcı", "3.Yazıcı", "4.Yazıcı", "5.Yazıcı"};

    void enableClose() override { calls << "enableClose"; }
    // The call is recorded before the index is judged, so a refused choice still shows in the
    // list; with seven people 6 is accepted and 99 is not.
    bool selectSalesperson(int i) override
    {
        calls << QStringLiteral("salesperson %1").arg(i);
        return i >= 0 && i < salespersonCount;
    }
    void setMinSalePercent(double p) override { calls << QStringLiteral("percent %1").arg(p); }
    bool selectFirstItem() override
    {
        calls << "firstItem";
        return true;
    }
    void placeWindowTopLeft() override { calls << "topLeft"; }
    bool chooseBarcodeSize(int i) override
    {
        calls << QStringLiteral("size %1").arg(i);
        return i >= 0 && i <= 2;
    }
    QString slotCaption(int slot) const override { return captions[slot]; }
    void setSlotCaption(int slot, const QString &c) override
    {
        captions[slot] = c;
        calls << QStringLiteral("caption %1 %2").arg(slot).arg(c);
    }
    bool chooseSlot(int slot) override
    {
        calls << QStringLiteral("slot %1").arg(slot);
        return slot >= 0 && slot <= 4;
    }
    // Only an empty path succeeds, which makes a stored logo path a failing step.
    bool loadLogo(const QString &path) override
    {
        calls << QStringLiteral("logo %1").arg(path);
        return path.isEmpty();
    }
    void setPackageName(const QString &n) override { calls << QStringLiteral("package %1").arg(n); }
};

class FakePrinters : public PrinterSystem
{
  public:
    QStringList names{"Etiket-1", "Kasa"};
    QString current = "Kasa";
    QStringList deviceNames() const override { return names; }
    QString currentDevice() const override { return current; }
    void makeCurrent(const QString &d) override { current = d; }
};

} // namespace

class TstAppLogic : public QObject
{
    Q_OBJECT
  private slots:
    // Times are plain seconds passed in by the test, so nothing waits. The deadline must be
    // passed, not just reached: pressed at 200, the hold is still pending at 204 and completes at
    // 205.
    void holdCompletesAtFirstTickPastFourSeconds()
    {
        HoldGesture hold;
        QVERIFY(!hold.tick(100));
        hold.press(100);
        QVERIFY(hold.isPending());
        QVERIFY(!hold.tick(101));
        QVERIFY(!hold.tick(103));
        hold.release(); // released after three seconds: nothing
        QVERIFY(!hold.isPending());
        // 105 is past the first press's deadline of 104, so this would complete if release() had
        // left the hold pending.
        QVERIFY(!hold.tick(105));

        hold.press(200);
        QVERIFY(!hold.tick(204)); // not yet past the deadline
        QVERIFY(hold.tick(205));
        QVERIFY(!hold.isPending());
        QVERIFY(!hold.tick(206)); // completes once
    }

    // One step is 30 twips, so Ctrl+Right takes left from 300 to 330 and Alt+Up takes height from
    // 6000 to 5970. Each row gives the geometry before and after.
    void adjustingKeys_data()
    {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRectF>("before"); // left, top, width, height in twips
        QTest::addColumn<QRectF>("after");  // null: the key does nothing
        const QRectF g(300, 300, 10000, 6000);
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("ctrl right moves")
            << true << int(Qt::Key_Right) << ctrl << g << QRectF(330, 300, 10000, 6000);
        QTest::newRow("ctrl up moves")
            << true << int(Qt::Key_Up) << ctrl << g << QRectF(300, 270, 10000, 6000);
        QTest::newRow("alt right widens")
            << true << int(Qt::Key_Right) << alt << g << QRectF(300, 300, 10030, 6000);
        QTest::newRow("alt up shortens")
            << true << int(Qt::Key_Up) << alt << g << QRectF(300, 300, 10000, 5970);
        QTest::newRow("locked") << false << int(Qt::Key_Right) << ctrl << g << QRectF();
        // At the edge the key still counts as handled: the result has a value, equal to the
        // geometry before, unlike the rows with a null rectangle.
        QTest::newRow("ctrl left at 0") << true << int(Qt::Key_Left) << ctrl
                                        << QRectF(0, 0, 100, 100) << QRectF(0, 0, 100, 100);
        QTest::newRow("ctrl up at 0") << true << int(Qt::Key_Up) << ctrl << QRectF(10, 0, 100, 100)
                                      << QRectF(10, 0, 100, 100);
        // The width already equals the 20000 twips of screen passed in, so it does not grow to
        // 20030; the left edge goes from 500 to 0 instead.
        QTest::newRow("alt right at screen width")
            << true << int(Qt::Key_Right) << alt << QRectF(500, 0, 20000, 100)
            << QRectF(0, 0, 20000, 100);
        // The modifiers must match exactly: an extra Shift, or Ctrl and Alt together, makes the
        // key do nothing.
        QTest::newRow("ctrl shift")
            << true << int(Qt::Key_Right) << int(ctrl | Qt::ShiftModifier) << g << QRectF();
        QTest::newRow("alt ctrl") << true << int(Qt::Key_Right) << (ctrl | alt) << g << QRectF();
        QTest::newRow("no modifier") << true << int(Qt::Key_Right) << 0 << g << QRectF();
        QTest::newRow("other key") << true << int(Qt::Key_A) << ctrl << g << QRectF();
        // The keypad flag is the exception and is ignored, so top still goes from 300 to 330.
        QTest::newRow("keypad arrow") << true << int(Qt::Key_Down) << int(ctrl | Qt::KeypadModifier)
                                      << g << QRectF(300, 330, 10000, 6000);
    }
    void adjustingKeys()
    {
        QFETCH(bool, unlocked);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRectF, before);
        QFETCH(QRectF, after);
        const std::optional<TwipsGeometry> got =
            adjustWindow({before.x(), before.y(), before.width(), before.height()}, key,
                         Qt::KeyboardModifiers(modifiers), 20000, unlocked);
        // A default QRectF has no width or height, which isNull() recognises, so it stands for "no
        // result" here.
        QCOMPARE(got.has_value(), !after.isNull());
        if (got)
            QCOMPARE(QRectF(got->left, got->top, got->width, got->height), after);
    }

    void firstActivationOrder()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::Eleman, QStringLiteral("2"));
        // Stored with a decimal comma; the handler must receive 12.5.
        settings.WriteSetting(SettingKeys::MinYuzde, QStringLiteral("12,5"));
        settings.WriteSetting(SettingKeys::BarZum, QStringLiteral("1"));
        // Only slot 3 has a stored name. The other slots are set again with the captions they
        // already had, so all five caption calls appear below.
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("YazInd3"),
                              QStringLiteral("Kasa"));
        settings.WriteSetting(SettingKeys::YazNo, QStringLiteral("3"));
        settings.WriteSetting(SettingKeys::DosyaAd, QStringLiteral("mart"));
        RecordingHandlers h;
        // The return value lists the steps that failed, so it is empty here although no logo path
        // was stored: that step runs with an empty path and succeeds.
        QCOMPARE(runFirstActivation(settings, h), QStringList());
        QCOMPARE(h.calls, (QStringList{"enableClose", "salesperson 2", "percent 12.5", "firstItem",
                                       "topLeft", "size 1", "caption 0 1.Yazıcı",
                                       "caption 1 2.Yazıcı", "caption 2 3.Yazıcı", "caption 3 Kasa",
                                       "caption 4 5.Yazıcı", "slot 3", "logo ", "package mart"}));
    }

    void firstActivationSkipsFailingSteps()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::Eleman, QStringLiteral("99"));      // beyond the list
        settings.WriteSetting(SettingKeys::MinYuzde, QStringLiteral("yüzde")); // not a number
        settings.WriteSetting(SettingKeys::BarZum, QStringLiteral("abc"));
        settings.WriteSetting(SettingKeys::YazNo, QStringLiteral("7"));
        settings.WriteSetting(SettingKeys::Logo, QStringLiteral("/yok/logo.bmp"));
        settings.WriteSetting(SettingKeys::DosyaAd, QStringLiteral("mart"));
        // Slot 7 and salesperson 99 are refused by the handlers, and the logo path is refused
        // because it is not empty.
        RecordingHandlers h;
        QCOMPARE(runFirstActivation(settings, h),
                 (QStringList{"Eleman", "MinYüzde", "BarZum", "YazNo", "Logo"}));
        QVERIFY(h.calls.contains("firstItem"));
        QVERIFY(!h.calls.join(' ').contains("size")); // no such index: not even tried
        // The package name is the last step, so finding it here shows that the five failures
        // before it did not stop the run.
        QCOMPARE(h.calls.last(), QStringLiteral("package mart"));
    }

    void printerByExactDeviceName()
    {
        FakePrinters printers;
        // The match is case-sensitive, and a failed one must leave the current printer as it was.
        QVERIFY(!SelectPrinterByName(printers, QStringLiteral("etiket-1")));
        QCOMPARE(printers.current, QStringLiteral("Kasa"));
        QVERIFY(!SelectPrinterByName(printers, QString()));
        QVERIFY(SelectPrinterByName(printers, QStringLiteral("Etiket-1")));
        QCOMPARE(printers.current, QStringLiteral("Etiket-1"));
        // The device list is read at each call: a name that was installed a moment ago is refused
        // once the list is empty.
        printers.names.clear();
        QVERIFY(!SelectPrinterByName(printers, QStringLiteral("Kasa")));
    }

    void launcherQuotesExecLine()
    {
        const QString text = DesktopLauncher::entryText(
            QStringLiteral("/opt/velmora/Velmora Vovarid"), QStringLiteral("Velmora Vovarid"), {});
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("\nName=Velmora Vovarid\n")));
        // The path holds a space, so without the quotes Exec would be read as a program and an
        // argument.
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/velmora/Velmora Vovarid\"\n")));
        QVERIFY(text.contains(QStringLiteral("\nIcon=")));
        // Characters the shell or the entry format would read: escaped twice over.
        const QString odd = DesktopLauncher::entryText(QStringLiteral("/home/a$b/100%/x\"y"),
                                                       QStringLiteral("x"), {});
        // With the C++ escapes undone the file holds a\\$b, 100%% and x\\"y. One backslash is for
        // quoting inside Exec and the entry format doubles it; a single percent sign would start a
        // field code.
        QVERIFY2(odd.contains(QStringLiteral("\nExec=\"/home/a\\\\$b/100%%/x\\\\\"y\"\n")),
                 qPrintable(odd));
    }

    void launcherWrittenOnlyWhereADesktopIs()
    {
        QTemporaryDir home;
        // Both variables are set before the first lookup, so it searches the temporary folder and
        // not the home of whoever runs the tests.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        QCOMPARE(DesktopLauncher::desktopFolder(), QString()); // none, and none is created
        QVERIFY(!QDir(home.filePath(QStringLiteral("Desktop"))).exists());

        // A localised Desktop named in user-dirs.dirs.
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QDir(home.path()).mkpath(QStringLiteral("Masaüstü"));
        QFile dirs(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The bytes are UTF-8 for Masaüstü, and $HOME has to be expanded to the folder set above.
        dirs.write("# written by "
                   "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Masa\xc3\xbc\x73t\xc3\xbc\"\n");
        // Closing writes out the buffered text before desktopFolder() reads the file.
        dirs.close();
        const QString folder = DesktopLauncher::desktopFolder();
        QCOMPARE(folder, home.filePath(QStringLiteral("Masaüstü")));

        const QString target = QStringLiteral("/opt/v/Velmora Vovarid");
        // An empty string means success; a failure returns its message, as the empty folder at the
        // end shows.
        QCOMPARE(
            DesktopLauncher::Create_ShortCut(target, folder, QStringLiteral("Velmora Vovarid")),
            QString());
        QFile entry(folder + QStringLiteral("/Velmora Vovarid.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(entry.readAll()),
                 DesktopLauncher::entryText(target, QStringLiteral("Velmora Vovarid"), {}));
        // Some desktops start a launcher only when its file is executable.
        QVERIFY(entry.permissions() & QFile::ExeOwner);
        QVERIFY(
            !DesktopLauncher::Create_ShortCut(target, QString(), QStringLiteral("x")).isEmpty());
    }
};

// Runs with a core application only, so a test added here cannot create widgets.
QTEST_GUILESS_MAIN(TstAppLogic)
#include "tst_app_logic.moc"
