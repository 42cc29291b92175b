/*
 * Keeps the window's choices in memory and writes changes through to the settings. A choice
 * outside its range is refused before anything changes. When a write fails the choice still holds,
 * since the store keeps the unsaved value.
 */
#include "main_window_state.h"

#include "settings/settings_store.h"

using namespace SettingKeys;

MainWindowState::MainWindowState(SettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

void MainWindowState::readAtStartUp()
{
    m_printerDeviceName = m_settings.ReadSetting(PrinterDevice);
    // Text that reads as neither a boolean nor a number leaves the option off.
    m_printerOptimize =
        SettingsStore::toBoolean(m_settings.ReadSetting(PrinterOptimize)).value_or(false);
    m_serverPath = m_settings.ReadSetting(ServerAddress);
}

bool MainWindowState::chooseSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    m_currentSlot = slot;
    m_settings.WriteSetting(ChosenSlot, QString::number(slot));
    emit slotChosen(slot);
    return true;
}

bool MainWindowState::chooseBarcodeSize(int index)
{
    if (index < 0 || index > 2)
        return false;
    // Taken before the overwrite, because the signal carries both the old and the new size.
    const int previous = m_barcodeSize;
    m_barcodeSize = index;
    m_settings.WriteSetting(BarcodeSizeIndex, QString::number(index));
    emit barcodeSizeChosen(previous, index);
    return true;
}

void MainWindowState::setPrinterOptimize(bool on)
{
    m_printerOptimize = on;
    m_settings.WriteSetting(PrinterOptimize, SettingsStore::fromBoolean(on));
}

void MainWindowState::changeServerPath(const QString &path)
{
    m_serverPath = path;
    // An empty path holds for this run only: the stored one stays and is read back at the next
    // start.
    if (!path.isEmpty())
        m_settings.WriteSetting(ServerAddress, path);
}

void MainWindowState::changePackageName(const QString &name)
{
    m_packageName = name;
    if (!name.isEmpty())
        m_settings.WriteSetting(SettingKeys::PackageName, name);
}
