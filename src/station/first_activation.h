#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// What the first activation restores, each step through the handler of the subsystem
// that owns it. A handler returns false when its step fails (for instance an index
// beyond its list); the activation then goes on with the next step.
class ActivationHandlers
{
  public:
    virtual ~ActivationHandlers() = default;
    virtual void enableClose() = 0;
    virtual bool selectSalesperson(int index) = 0;
    virtual void setMinSalePercent(double percent) = 0;
    virtual bool selectFirstItem() = 0;
    virtual void placeWindowTopLeft() = 0;
    virtual bool chooseBarcodeSize(int index) = 0;
    virtual QString slotCaption(int slot) const = 0;
    virtual void setSlotCaption(int slot, const QString &caption) = 0;
    virtual bool chooseSlot(int slot) = 0;
    virtual bool loadLogo(const QString &path) = 0;
    virtual void setPackageName(const QString &name) = 0;
};

// Restores the operator's last choices from the settings, in the station's order, except
// that the minimum percentage is loaded before the first item is selected, so that item's
// minimum price uses it. Returns the names of the steps that failed and were skipped.
QStringList runFirstActivation(const SettingsStore &settings, ActivationHandlers &handlers);
