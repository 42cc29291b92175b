#pragma once

#include <QObject>
#include <QString>

class SettingsStore;

// The main window's own state, apart from the widget: the printer of the start-up, the
// update's server path and package name, the current printer slot and barcode size, and
// the "Printer Optimize" mark. Each change the operator makes is stored at once.
class MainWindowState : public QObject
{
    Q_OBJECT
  public:
    explicit MainWindowState(SettingsStore &settings, QObject *parent = nullptr);

    // What the start-up reads: the printer device name, the optimize mark, the server.
    void readAtStartUp();

    QString PrinterDeviceName() const { return m_printerDeviceName; }
    QString ServerPath() const { return m_serverPath; }
    QString PackageName() const { return m_packageName; }
    int CurrentSlot() const { return m_currentSlot; }
    int BarcodeSize() const { return m_barcodeSize; }
    bool printerOptimize() const { return m_printerOptimize; }

    // Slot 0..4 becomes current and is stored (YazNo); false for any other number.
    bool chooseSlot(int slot);
    // Size 0..2 (small, middle, large) becomes current and is stored (BarZum); false for
    // any other index.
    bool chooseBarcodeSize(int index);
    void setPrinterOptimize(bool on);
    // The update settings: the value changes at once, it is stored only when not empty.
    void changeServerPath(const QString &path);
    void setServerPath(const QString &path) { m_serverPath = path; } // not stored
    void changePackageName(const QString &name);
    // The printer set-up's last confirmed device (kept for the run).
    void setPrinterDeviceName(const QString &device) { m_printerDeviceName = device; }
    // As restored at the first activation (not stored again).
    void setPackageName(const QString &name) { m_packageName = name; }

  signals:
    void slotChosen(int slot);
    void barcodeSizeChosen(int previous, int index);

  private:
    SettingsStore &m_settings;
    QString m_printerDeviceName;
    QString m_serverPath;
    QString m_packageName;
    int m_currentSlot = 0;
    int m_barcodeSize = 0;
    bool m_printerOptimize = false;
};
