/*
 * Checks the station's start-up logic without a window: where the catalogue and the start command
 * are found, how long a press must be held, what the first activation does with stored settings,
 * and how the window's choices are kept. Settings tests write to a SettingsStore in a temporary
 * folder of their own, run the logic, then read back the results or the store. The first
 * activation works through an ActivationHandlers interface, so a recording implementation stands
 * in for the window and its list of calls shows the order of the steps.
 */
#include "settings/settings_store.h"
#include "station/first_activation.h"
#include "station/hold_gesture.h"
#include "station/install_places.h"
#include "station/station_choices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Records what the first activation asked for, in order.
class RecordingHandlers : public ActivationHandlers
{
  public:
    // Compared as a whole list in the order test, so an added, dropped or moved call fails it.
    QStringList calls;
    int salespersonCount = 7;
    QString captions[5] = {"1.Yazıcı", "2.Yazıcı", "3.Yazıcı", "4.Yazıcı", "5.Yazıcı"};

    void enableClose() override { calls << "enableClose"; }
    bool selectSalesperson(int i) override
    {
        calls << QStringLiteral("salesperson %1").arg(i);
        // The call is recorded before the range is judged, so a refused index still shows in the
        // list. With seven salespersons, 2 is accepted and 99 refused.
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
    // The index is not checked here; the activation has to ask for slots 0 to 4 only.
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
    bool loadLogo(const QString &path) override
    {
        calls << QStringLiteral("logo %1").arg(path);
        // Succeeds for the empty path alone, so a stored logo path makes this step fail without
        // needing an image file.
        return path.isEmpty();
    }
    void setPackageName(const QString &n) override { calls << QStringLiteral("package %1").arg(n); }
};

} // namespace

class TstStationLogic : public QObject
{
    Q_OBJECT
  private slots:
    // Installed from the package the catalogue is the user's, even for a user who may
    // write into the package's folder (root); copied into a folder of its own, the station
    // keeps it beside itself.
    void catalogueFolderForEachWayOfInstalling()
    {
        QTemporaryDir root;
        const QString data = root.filePath(QStringLiteral("data"));
        // Set before the first question about the folder, because the expected catalogue folder
        // for the packaged installation lies under it.
        qputenv("XDG_DATA_HOME", data.toUtf8());
        const QString packaged = root.filePath(QStringLiteral("usr/lib/velmora-vovarid"));
        QVERIFY(QDir().mkpath(packaged) && QDir().mkpath(root.filePath(QStringLiteral("usr/bin"))));
        QFile command(root.filePath(QStringLiteral("usr/bin/velmora-vovarid")));
        QVERIFY(command.open(QIODevice::WriteOnly));
        command.write("#!/bin/sh\n");
        command.close();
        // A file newly created through QFile has no execute permission, so the owner's is added to
        // make it a runnable command.
        command.setPermissions(command.permissions() | QFile::ExeOwner);
        const QString copied = root.filePath(QStringLiteral("dukkan"));
        QVERIFY(QDir().mkpath(copied));

        const QString name = QStringLiteral("Velmora Vovarid");
        QCOMPARE(InstallPlaces::catalogueFolder(packaged, name), data + QStringLiteral("/") + name);
        // Nothing in the test makes this folder, so its existence shows that catalogueFolder
        // created it.
        QVERIFY(QFileInfo(data + QStringLiteral("/") + name).isDir());
        QCOMPARE(InstallPlaces::catalogueFolder(copied, name), copied);
        // For the packaged program the target is the command in usr/bin, not the program beside
        // the library files. The expected path is canonical, so a symbolic link in the temporary
        // folder's own path does not spoil the comparison.
        QCOMPARE(InstallPlaces::startTarget(packaged + QStringLiteral("/Velmora Vovarid")),
                 QFileInfo(command).canonicalFilePath());
        // The copied program starts by its own path, which is returned although no such file was
        // created here.
        QCOMPARE(InstallPlaces::startTarget(copied + QStringLiteral("/Velmora Vovarid")),
                 copied + QStringLiteral("/Velmora Vovarid"));
    }

    void holdCompletesAtFirstTickPastFourSeconds()
    {
        HoldGesture hold;
        // Without a press, a tick completes nothing, whatever its time.
        QVERIFY(!hold.tick(100));
        // The times are plain numbers handed in, so the test never waits. A press at 100 has its
        // deadline at 104, which makes 101 and 103 too early.
        hold.press(100);
        QVERIFY(hold.isPending());
        QVERIFY(!hold.tick(101));
        QVERIFY(!hold.tick(103));
        hold.release(); // released after three seconds: nothing
        QVERIFY(!hold.isPending());
        // 105 is past the deadline of the first press, so only the release can have kept this tick
        // from completing it.
        QVERIFY(!hold.tick(105));

        // The same object takes a new press after a release. Pressed at 200, it must refuse 204
        // and complete at 205, as the deadline itself does not count.
        hold.press(200);
        QVERIFY(!hold.tick(204)); // not yet past the deadline
        QVERIFY(hold.tick(205));
        QVERIFY(!hold.isPending());
        QVERIFY(!hold.tick(206)); // completes once
    }

    void firstActivationOrder()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::ChosenSalesperson, QStringLiteral("2"));
        // Stored with a decimal comma, yet the handler must receive the number 12.5.
        settings.WriteSetting(SettingKeys::MinimumSalePercent, QStringLiteral("12,5"));
        settings.WriteSetting(SettingKeys::BarcodeSizeIndex, QStringLiteral("1"));
        // Slots count from 0, so this key replaces the fourth caption, "4.Yazıcı"; the other four
        // have nothing stored and keep theirs.
        settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("YazInd3"),
                              QStringLiteral("Kasa"));
        settings.WriteSetting(SettingKeys::ChosenSlot, QStringLiteral("3"));
        settings.WriteSetting(SettingKeys::PackageName, QStringLiteral("mart"));
        RecordingHandlers h;
        // The returned list names the steps that failed; empty means that all of them succeeded.
        QCOMPARE(runFirstActivation(settings, h), QStringList());
        // Captions are set for all five slots, changed or not, and before the slot is chosen. The
        // logo step runs with an empty path when none is stored, which explains the entry "logo "
        // with nothing after it.
        QCOMPARE(h.calls, (QStringList{"enableClose", "salesperson 2", "percent 12.5", "firstItem",
                                       "topLeft", "size 1", "caption 0 1.Yazıcı",
                                       "caption 1 2.Yazıcı", "caption 2 3.Yazıcı", "caption 3 Kasa",
                                       "caption 4 5.Yazıcı", "slot 3", "logo ", "package mart"}));
    }

    void firstActivationSkipsFailingSteps()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::ChosenSalesperson,
                              QStringLiteral("99")); // beyond the list
        settings.WriteSetting(SettingKeys::MinimumSalePercent,
                              QStringLiteral("yüzde")); // not a number
        settings.WriteSetting(SettingKeys::BarcodeSizeIndex, QStringLiteral("abc"));
        // A valid number but beyond slot 4, so the handler is what refuses it, unlike the size
        // above, which is no number at all.
        settings.WriteSetting(SettingKeys::ChosenSlot, QStringLiteral("7"));
        settings.WriteSetting(SettingKeys::LogoPath, QStringLiteral("/yok/logo.bmp"));
        settings.WriteSetting(SettingKeys::PackageName, QStringLiteral("mart"));
        RecordingHandlers h;
        // Failures are reported under these names in the order of the steps, and one failure does
        // not hide the next.
        QCOMPARE(runFirstActivation(settings, h),
                 (QStringList{"Eleman", "MinYüzde", "BarZum", "YazNo", "Logo"}));
        // This step comes after the salesperson and the percentage, both of which failed, so it
        // shows that the activation carries on.
        QVERIFY(h.calls.contains("firstItem"));
        QVERIFY(!h.calls.join(' ').contains("size")); // no such index: not even tried
        QCOMPARE(h.calls.last(), QStringLiteral("package mart"));
    }

    // The window's state reads what the start-up reads and stores each choice at once;
    // a choice out of range changes and stores nothing.
    void windowStateStoresChoices()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::PrinterDevice, QStringLiteral("Etiket-1"));
        settings.WriteSetting(SettingKeys::PrinterOptimize, QStringLiteral("True"));
        StationChoices state(settings);
        state.readAtStartUp();
        QCOMPARE(state.PrinterDeviceName(), QStringLiteral("Etiket-1"));
        QVERIFY(state.printerOptimize());
        // No server path was stored, so this is the default.
        QCOMPARE(state.ServerPath(), QStringLiteral("\\\\127.0.0.1\\VedodedeVavu\\01"));

        QVERIFY(state.chooseSlot(3));
        QVERIFY(!state.chooseSlot(5));
        QVERIFY(!state.chooseSlot(-1));
        // Still 3 after the refused 5 and -1; the store is checked next, as state and setting must
        // agree.
        QCOMPARE(state.CurrentSlot(), 3);
        QCOMPARE(settings.ReadSetting(SettingKeys::ChosenSlot), QStringLiteral("3"));

        QVERIFY(state.chooseBarcodeSize(2));
        QVERIFY(!state.chooseBarcodeSize(3));
        QCOMPARE(state.BarcodeSize(), 2);
        QCOMPARE(settings.ReadSetting(SettingKeys::BarcodeSizeIndex), QStringLiteral("2"));

        // The flag is stored as the words "True" and "False", the same form that was read at
        // start-up.
        state.setPrinterOptimize(false);
        QCOMPARE(settings.ReadSetting(SettingKeys::PrinterOptimize), QStringLiteral("False"));
    }

    // A slot's printer has one reader: the press prints on what the slot stores, nothing
    // when it stores none, even though "Yazıcı Seçimi" starts from the start-up's printer
    // there. The request carries the current slot, its language and the barcode size.
    void slotPrinterAtThePressAndInTheChoice()
    {
        QTemporaryDir dir;
        SettingsStore settings(QStringLiteral("Velmora Vovarid"), dir.path());
        settings.WriteSetting(SettingKeys::PrinterDevice, QStringLiteral("Kasa"));
        StationChoices state(settings);
        state.readAtStartUp();
        // Slot 0 has no printer stored, so the request names no device, while the choice for the
        // same slot falls back to "Kasa".
        QCOMPARE(state.labelRequest(Label::Inputs()).device, QString());
        QCOMPARE(state.printerChoiceStart(0), QStringLiteral("Kasa"));

        state.storeSlotPrinter(1, QStringLiteral("Etiket-1"), 0, 0, QStringLiteral("TSPL"));
        QVERIFY(state.chooseSlot(1));
        QVERIFY(state.chooseBarcodeSize(2));
        const LabelJob::Request request = state.labelRequest(Label::Inputs());
        QCOMPARE(request.device, QStringLiteral("Etiket-1"));
        // Once the slot stores a printer, the choice starts from that one and no longer from
        // "Kasa".
        QCOMPARE(state.printerChoiceStart(1), request.device);
        QCOMPARE(request.slot, 1);
        QCOMPARE(request.barcodeSizeIndex, 2);
        QCOMPARE(request.language.settingText(), QStringLiteral("TSPL"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstStationLogic)
#include "tst_station_logic.moc"
