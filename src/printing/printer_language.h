#pragma once

#include <QList>
#include <QString>
#include <optional>

class LabelLanguage;

// The language a slot's printer is spoken to in. A queue with a driver takes a PDF page
// and makes the printer's language itself; a raw queue (a label or receipt printer that
// Debian has no driver for) gets one of the languages the station writes (languages/).
// "Otomatik" leaves it to what the queue says of its printer.
class PrinterLanguage
{
  public:
    PrinterLanguage() = default; // Otomatik
    static PrinterLanguage driver();
    explicit PrinterLanguage(const LabelLanguage &written)
        : m_kind(Kind::Written), m_written(&written)
    {
    }

    bool isAutomatic() const { return m_kind == Kind::Automatic; }
    bool isDriver() const { return m_kind == Kind::Driver; }
    // The language the station writes; null for Otomatik and the driver.
    const LabelLanguage *written() const { return m_written; }

    // As the settings store keeps it ("Otomatik", "PDF", "TSPL", …), and as the printer
    // set-up shows it.
    QString settingText() const;
    QString caption() const;

    bool operator==(const PrinterLanguage &other) const
    {
        return m_kind == other.m_kind && m_written == other.m_written;
    }

  private:
    enum class Kind { Automatic, Driver, Written };
    Kind m_kind = Kind::Automatic;
    const LabelLanguage *m_written = nullptr;
};

namespace PrinterLanguages
{
// Otomatik, the driver, then every language the station writes.
QList<PrinterLanguage> all();
// Anything else, an empty text included, is Otomatik.
PrinterLanguage fromSetting(const QString &text);
// The language an IEEE 1284 device ID names in its command sets ("CMD:TSPL,ZPL;" or
// "COMMAND SET:ESC/POS;"); the first one the station writes.
std::optional<PrinterLanguage> fromDeviceId(const QString &deviceId);
} // namespace PrinterLanguages
