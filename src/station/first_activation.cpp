/*
 * Replays the stored choices through the handlers in a fixed order and collects the names of
 * failed steps instead of stopping at one. A number that does not parse counts as a failed step,
 * and its handler is not called. The settings are only read here.
 */
#include "first_activation.h"

#include "settings/settings_store.h"

#include <climits>

using namespace SettingKeys;

namespace
{

const QString kMain = QString::fromUtf8(kMainSection);

// A stored integer, or nothing when the text does not read as one.
std::optional<int> storedInteger(const SettingsStore &settings, const Key &key)
{
    const std::optional<long long> value = SettingsStore::toInteger(settings.ReadSetting(key));
    // The range is checked before narrowing: "2147483648" parses as a long long but would not
    // survive the cast to int, so it counts as unreadable.
    if (!value || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

QStringList runFirstActivation(const SettingsStore &settings, ActivationHandlers &handlers)
{
    QStringList skipped;
    auto step = [&](const char *name, bool done) {
        if (!done)
            skipped << QString::fromUtf8(name);
    };

    handlers.enableClose();

    const std::optional<int> salesperson = storedInteger(settings, ChosenSalesperson);
    step("Eleman", salesperson && handlers.selectSalesperson(*salesperson));

    const std::optional<double> percent =
        SettingsStore::toReal(settings.ReadSetting(MinimumSalePercent));
    if (percent)
        handlers.setMinSalePercent(*percent);
    step("MinYüzde", percent.has_value());

    step("List1", handlers.selectFirstItem());
    handlers.placeWindowTopLeft();

    const std::optional<int> size = storedInteger(settings, BarcodeSizeIndex);
    step("BarZum", size && handlers.chooseBarcodeSize(*size));

    // The caption a slot already has is passed as the default, so a slot without a stored name
    // keeps it.
    for (int slot = 0; slot < kSlotCount; ++slot)
        handlers.setSlotCaption(slot, settings.ReadSetting(kMain, slotKey(kSlotName, slot),
                                                           handlers.slotCaption(slot)));

    const std::optional<int> slot = storedInteger(settings, ChosenSlot);
    step("YazNo", slot && handlers.chooseSlot(*slot));

    // With no stored logo the handler gets an empty path, and its answer decides whether the step
    // is listed as skipped.
    step("Logo", handlers.loadLogo(settings.ReadSetting(LogoPath)));
    handlers.setPackageName(settings.ReadSetting(PackageName));
    return skipped;
}
