/*
 * Keeps the operator's choices in memory and writes them through to the settings store. A setter
 * changes its member first and ignores the result of the write, so a choice holds for the run even
 * when it could not be saved; the store keeps such values until a later write or retryStoring().
 * Values that belong to a slot have no member here: they are read from the store at each call,
 * under a key built from the slot number.
 */
#include "station_choices.h"

#include "settings/settings_store.h"

using namespace SettingKeys;

StationChoices::StationChoices(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

void StationChoices::readAtStartUp()
{
    m_printerDeviceName = m_settings.ReadSetting(PrinterDevice);
    // Text that is neither a boolean nor a number counts as off; a non-zero number counts as on.
    m_printerOptimize =
        SettingsStore::toBoolean(m_settings.ReadSetting(PrinterOptimize)).value_or(false);
    m_serverPath = m_settings.ReadSetting(ServerAddress);
}

bool StationChoices::chooseSlot(int slot)
{
    // A refused slot changes, stores and emits nothing. For an accepted one the signal comes last,
    // so receivers already read the new slot.
    if (slot < 0 || slot >= kSlotCount)
        return false;
    m_currentSlot = slot;
    m_settings.WriteSetting(ChosenSlot, QString::number(slot));
    emit slotChosen(slot);
    return true;
}

bool StationChoices::chooseBarcodeSize(int index)
{
    if (index < 0 || index > 2)
        return false;
    // Taken before the member is overwritten, as the signal carries both sizes. Choosing size 1
    // again still stores it and emits 1, 1.
    const int previous = m_barcodeSize;
    m_barcodeSize = index;
    m_settings.WriteSetting(BarcodeSizeIndex, QString::number(index));
    emit barcodeSizeChosen(previous, index);
    return true;
}

void StationChoices::setPrinterOptimize(bool on)
{
    m_printerOptimize = on;
    m_settings.WriteSetting(PrinterOptimize, SettingsStore::fromBoolean(on));
}

void StationChoices::changeServerPath(const QString &path)
{
    m_serverPath = path;
    // An empty path holds for this run only: the stored address stays and comes back with the next
    // readAtStartUp().
    if (!path.isEmpty())
        m_settings.WriteSetting(ServerAddress, path);
}

void StationChoices::changePackageName(const QString &name)
{
    m_packageName = name;
    if (!name.isEmpty())
        m_settings.WriteSetting(SettingKeys::PackageName, name);
}

QString StationChoices::slotPrinter(int slot) const
{
    return m_settings.slotPrinter(slot);
}

QString StationChoices::printerChoiceStart(int slot) const
{
    const QString stored = slotPrinter(slot);
    return stored.isEmpty() ? m_printerDeviceName : stored;
}

LabelJob::Request StationChoices::labelRequest(const Label::Inputs &inputs, int slot,
                                               int barcodeSizeIndex) const
{
    LabelJob::Request request;
    request.inputs = inputs;
    request.slot = slot;
    // Unlike printerChoiceStart(), this does not fall back to m_printerDeviceName: a slot without
    // a stored printer gives an empty device.
    request.device = slotPrinter(slot);
    request.logoPath = m_settings.ReadSetting(SettingKeys::LogoPath);
    request.barcodeSizeIndex = barcodeSizeIndex;
    request.language = PrinterLanguages::fromSetting(slotLanguage(slot));
    return request;
}

QString StationChoices::slotLanguage(int slot) const
{
    return m_settings.ReadSetting(QString::fromUtf8(kMainSection), slotKey(kSlotLanguage, slot),
                                  {});
}

void StationChoices::storeSlotName(int slot, const QString &name)
{
    m_settings.WriteSetting(QString::fromUtf8(kMainSection), slotKey(kSlotName, slot), name);
}

void StationChoices::storeSlotPrinter(int slot, const QString &device, int sizeCode,
                                      int orientationCode, const std::optional<QString> &language)
{
    const QString section = QString::fromUtf8(kMainSection);
    m_settings.WriteSetting(section, slotKey(kSlotPrinter, slot), device);
    m_settings.WriteSetting(section, slotKey(kSlotSize, slot), QString::number(sizeCode));
    m_settings.WriteSetting(section, slotKey(kSlotOrientation, slot),
                            QString::number(orientationCode));
    // No value leaves the slot's stored language as it is, while an empty string overwrites it.
    if (language)
        storeSlotLanguage(slot, *language);
    // Not written to the PrinterDevice setting, but from now on printerChoiceStart() offers it for
    // slots that have no printer of their own.
    m_printerDeviceName = device;
}

void StationChoices::storeSlotLanguage(int slot, const QString &language)
{
    m_settings.WriteSetting(QString::fromUtf8(kMainSection), slotKey(kSlotLanguage, slot),
                            language);
}

void StationChoices::storeSalesperson(int index)
{
    m_settings.WriteSetting(ChosenSalesperson, QString::number(index));
}

void StationChoices::storeMinSalePercent(double percent)
{
    m_settings.WriteSetting(MinimumSalePercent, SettingsStore::fromReal(percent));
}

void StationChoices::storeLogoPath(const QString &path)
{
    m_settings.WriteSetting(LogoPath, path);
}

void StationChoices::storeLayoutUnlocked(bool unlocked)
{
    m_settings.WriteSetting(LayoutUnlockedFlag, SettingsStore::fromBoolean(unlocked));
}

QPointF StationChoices::keyboardPlace() const
{
    // Each coordinate falls back to 0 by itself: a left of 1200 with an unreadable top gives
    // (1200, 0).
    return {SettingsStore::toReal(m_settings.ReadSetting(KeyboardLeft)).value_or(0),
            SettingsStore::toReal(m_settings.ReadSetting(KeyboardTop)).value_or(0)};
}

void StationChoices::storeKeyboardPlace(const QPointF &twips)
{
    m_settings.WriteSetting(KeyboardTop, SettingsStore::fromReal(twips.y()));
    m_settings.WriteSetting(KeyboardLeft, SettingsStore::fromReal(twips.x()));
}

void StationChoices::retryStoring()
{
    // A failure here is only logged: flush() does not call the write failure handler.
    m_settings.flush();
}

void StationChoices::setWriteFailureHandler(std::function<void(const QString &)> handler)
{
    m_settings.setWriteFailureHandler(std::move(handler));
}
