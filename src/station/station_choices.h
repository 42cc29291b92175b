#pragma once

#include "printing/label_job.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class SettingsStore;

// What the station keeps of the operator's choices, and the one writer of its settings:
// the main window's own state apart from the widget (the printer of the start-up, the
// update's server path and package name, the current printer slot and barcode size, the
// "Printer Optimize" mark) and every other choice the operator makes (the salesperson,
// the minimum sale percentage, the slots' names, printers and languages, the logo, the
// layout lock, the keyboard's place). Each is stored as it is made.
class StationChoices : public QObject
{
    Q_OBJECT
  public:
    explicit StationChoices(SettingsStore &settings, QObject *parent = nullptr);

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

    // The slot's printer as stored; "" when none is: a press on it prints nothing.
    QString slotPrinter(int slot) const;
    // Where "Yazıcı Seçimi" starts for the slot: its printer, or where it has none yet the
    // printer of the start-up or of the last confirmed choice. Only a confirmed choice
    // makes it the slot's.
    QString printerChoiceStart(int slot) const;
    QString slotLanguage(int slot) const;
    // What a label of the current slot is made and sent with, read at the press.
    LabelJob::Request labelRequest(const Label::Inputs &inputs) const
    {
        return labelRequest(inputs, m_currentSlot, m_barcodeSize);
    }
    // The same for a slot and barcode size index of the caller's.
    LabelJob::Request labelRequest(const Label::Inputs &inputs, int slot,
                                   int barcodeSizeIndex) const;
    void storeSlotName(int slot, const QString &name);
    // The slot's printer, its paper's size code and orientation, and the language it is
    // spoken to in (unchanged when none was chosen).
    void storeSlotPrinter(int slot, const QString &device, int sizeCode, int orientationCode,
                          const std::optional<QString> &language);
    void storeSlotLanguage(int slot, const QString &language);
    void storeSalesperson(int index);
    void storeMinSalePercent(double percent);
    void storeLogoPath(const QString &path);
    void storeLayoutUnlocked(bool unlocked);
    // The keyboard's top-left corner in twips (0 for what is not stored or not a number).
    QPointF keyboardPlace() const;
    void storeKeyboardPlace(const QPointF &twips);
    // What the disk would not take before, one more time.
    void retryStoring();
    // Told, in the operator's words, when the disk does not take a choice.
    void setWriteFailureHandler(std::function<void(const QString &)> handler);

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
