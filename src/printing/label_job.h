#pragma once

#include "label.h"

#include <QImage>
#include <optional>

class PrinterSystem;
class SettingsStore;

// A press on "Yazdır": the current slot's printer becomes current, its queue is emptied,
// and one label page is composed and sent. Nothing is asked and nothing is shown; any
// failure after the purge throws the page away.
class LabelJob
{
  public:
    enum class Outcome {
        NoPrinter, // no device for the slot, or not installed: nothing touched
        Printed,
        Discarded, // the queue was purged, the page thrown away
        Busy       // a job is still being composed
    };

    LabelJob(SettingsStore &settings, PrinterSystem &printers);

    Outcome print(const Label::Inputs &inputs, int currentSlot, int barcodeSizeIndex);

    // The logo as the last job loaded it (the main window's picture box shows it).
    std::optional<QImage> loadedLogo() const { return m_logo; }

  private:
    Outcome compose(const QString &device, const Label::Inputs &inputs, int barcodeSizeIndex);

    SettingsStore &m_settings;
    PrinterSystem &m_printers;
    // As the printer object keeps them between jobs: the size value of the last size
    // given and the font.
    Label::BarcodeSize m_size;
    QString m_printerFont = QStringLiteral("Arial");
    std::optional<QImage> m_logo;
    bool m_busy = false;
};
