#pragma once

#include "app/main_window.h"
#include "catalogue_fixture.h"
#include "fake_printers.h"
#include "held_reader.h"
#include "platform/cups/cups_print_service.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "platform/toggle_key.h"
#include "platform/transfer/ftp_transfer.h"
#include "platform/x11/x11_window_system.h"
#include "settings/settings_store.h"
#include "station/station_assembly.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A program folder with a catalogue, a settings store and a desktop of its own. The
// station starts as the program does: the start-up (with its install on a worker
// thread), then the main window.
struct Station {
    QTemporaryDir folder;
    QTemporaryDir config;
    QTemporaryDir desktop;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    FakePrinters printers;
    PrinterSystem *printerSystem = &printers; // CUPS's printers when the test gives them
    CupsPrintService printService;            // labels go to the scheduler the tests start
    HelperProcessJetReader reader = Fixture::reader();
    RememberedToggleKey capsLock;
    ToggleKey *caps = &capsLock;        // a test may put the system's Caps Lock here
    X11WindowSystem x11;                // the window system of the desktop the test has
    WindowSystem *windowSystem = &x11;  // a test may give a fake one
    StationDialogs dialogs;             // those left empty: the standard ones
    DesignScale scale;                  // the design's, beyond the toolkit's
    bool readItemsInBackground = false; // as the station reads its list
    QTemporaryDir work;                 // the update's work folder
    QString ftpSettings = config.filePath(QStringLiteral("Velmora Vovarid/ftp.ini"));
    FtpTransfer transfer;
    HeldReader updateReader{reader}; // the real reader, unless a test holds it
    // The station as the program puts it together; a test may end it early (reset()).
    std::unique_ptr<StationAssembly> assembly = std::make_unique<StationAssembly>(
        StationAssembly::Outside{settings, *printerSystem, printService, reader, transfer,
                                 &updateReader},
        StationAssembly::Places{folder.path(), work.path(), ftpSettings,
                                folder.filePath(QStringLiteral("Velmora Vovarid")),
                                desktop.path()});
    SharedState &shared = assembly->shared;
    StationChoices &state = assembly->choices;
    UpdateRun &update = assembly->update;
    double now = 1000;
    QStringList problems;              // the start-up's messages
    StationSession *session = nullptr; // the window's, once started
    std::unique_ptr<MainWindow> form;

    explicit Station(const QString &stock = QStringLiteral("small/Stok.Mdb"),
                     const QString &accounts = QStringLiteral("small/Cari.Mdb"))
    {
        copyCatalogue(stock, accounts);
    }

    // The station on the printers the test gives (CUPS's).
    explicit Station(PrinterSystem &chosenPrinters) : printerSystem(&chosenPrinters)
    {
        copyCatalogue(QStringLiteral("small/Stok.Mdb"), QStringLiteral("small/Cari.Mdb"));
    }

    void copyCatalogue(const QString &stock, const QString &accounts)
    {
        if (!stock.isEmpty())
            QFile::copy(Fixture::data(stock), folder.filePath(QStringLiteral("Stok.Mdb")));
        if (!accounts.isEmpty())
            QFile::copy(Fixture::data(accounts), folder.filePath(QStringLiteral("Cari.Mdb")));
    }

    QString executable() const { return folder.filePath(QStringLiteral("Velmora Vovarid")); }

    // The start-up's messages; fails the test when it does not finish.
    QStringList runStartup()
    {
        StationStart &starter = assembly->start;
        starter.setReadItemsAside(readItemsInBackground);
        QSignalSpy ready(&starter, &StationStart::ready);
        starter.run();
        if (!ready.wait(120000))
            qWarning("the start-up did not finish");
        return ready.isEmpty() ? QStringList() : ready.first().first().toStringList();
    }

    MainWindow &start()
    {
        problems = runStartup();
        return startWindow();
    }

    // The session and the main window, on a start-up that has run.
    MainWindow &startWindow()
    {
        session = &assembly->start.openSession();
        form = std::make_unique<MainWindow>(MainWindowContext{
            *session, *assembly, *windowSystem, *caps, [this] { return now; }, dialogs, scale});
        return *form;
    }

    MainWindow &startAndActivate()
    {
        start();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("main window not shown");
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("main window did not become active");
        return *form;
    }

    template <typename T> T *child(const char *name)
    {
        return form->findChild<T *>(QString::fromUtf8(name));
    }

    QString setting(const SettingKeys::Key &key) { return settings.ReadSetting(key); }
};
