#pragma once

#include "app/form1.h"
#include "catalogue_fixture.h"
#include "platform/toggle_key.h"
#include "printing/printer_system.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class FakePrinters : public PrinterSystem
{
  public:
    QString current = QStringLiteral("Kasa");
    QStringList deviceNames() const override { return {"Etiket-1", "Kasa"}; }
    QString currentDevice() const override { return current; }
    void makeCurrent(const QString &d) override { current = d; }
};

// A program folder with a catalogue, a settings store and a desktop of its own.
struct Station {
    QTemporaryDir folder;
    QTemporaryDir config;
    QTemporaryDir desktop;
    SettingsStore settings{QStringLiteral("Velmora Vovarid"), config.path()};
    SharedState shared;
    FakePrinters printers;
    PrinterSystem *printerSystem = &printers; // a test may put CUPS's printers here
    HelperProcessJetReader reader = Fixture::reader();
    RememberedToggleKey capsLock;
    ToggleKey *caps = &capsLock; // a test may put the system's Caps Lock here
    double now = 1000;
    std::unique_ptr<Form1> form;

    explicit Station(const QString &stock = QStringLiteral("small/Stok.Mdb"),
                     const QString &accounts = QStringLiteral("small/Cari.Mdb"))
    {
        if (!stock.isEmpty())
            QFile::copy(Fixture::data(stock), folder.filePath(QStringLiteral("Stok.Mdb")));
        if (!accounts.isEmpty())
            QFile::copy(Fixture::data(accounts), folder.filePath(QStringLiteral("Cari.Mdb")));
    }

    Form1 &start()
    {
        form = std::make_unique<Form1>(
            Form1Context{settings, shared, *printerSystem, reader, *caps, folder.path(),
                         folder.filePath(QStringLiteral("Velmora Vovarid")), desktop.path(),
                         [this] { return now; }});
        return *form;
    }

    Form1 &startAndActivate()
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
