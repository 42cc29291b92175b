#pragma once

#include <QString>

// Every key the station keeps between runs, with its section and the default a reader
// gets when the key is missing. Slot keys carry the slot number 0..4 as a suffix.
namespace SettingKeys
{

struct Key {
    const char *section;
    const char *name; // UTF-8
    const char *defaultValue;
};

inline constexpr const char *kMainSection = "Vovarid";
inline constexpr const char *kLayoutSection = "FrmSize";
inline constexpr const char *kKeyboardSection = "SizeKlv";

inline constexpr Key PrinterDevice{kMainSection, "Prnn", ""};
inline constexpr Key ChosenSlot{kMainSection, "YazNo", "0"};
inline constexpr Key PrinterOptimize{kMainSection, "PrnOpt", "0"};
inline constexpr Key BarcodeSizeIndex{kMainSection, "BarZum", "0"};
inline constexpr Key LogoPath{kMainSection, "Logo", ""};
inline constexpr Key ChosenSalesperson{kMainSection, "Eleman", "0"};
inline constexpr Key MinimumSalePercent{kMainSection, "MinYüzde", "0"};
inline constexpr Key PackageName{kMainSection, "DosyaAd", ""};
inline constexpr Key ServerAddress{kMainSection, "ip", "\\\\127.0.0.1\\VedodedeVavu\\01"};
// The station's name on its label records and the shop's server ("": the computer's
// name), and how many days its labels are kept.
inline constexpr Key StationName{kMainSection, "Istasyon", ""};
inline constexpr Key JournalKeepDays{kMainSection, "EtiketGün", "90"};
// True while the windows' layout may be moved and resized (the hold on the background).
inline constexpr Key LayoutUnlockedFlag{kLayoutSection, "Sabit", "False"};
inline constexpr Key KeyboardTop{kKeyboardSection, "hTop", "0"};
inline constexpr Key KeyboardLeft{kKeyboardSection, "hLeft", "0"};

// Per-slot keys. The defaults of Prnn<n> and YazInd<n> depend on the caller (the print
// job reads an empty device; the slot caption defaults to "<n+1>.Yazıcı").
inline constexpr const char *kSlotPrinter = "Prnn";
inline constexpr const char *kSlotName = "YazInd";
inline constexpr const char *kSlotSize = "Size";
inline constexpr const char *kSlotOrientation = "Orientation";
// The language the slot's printer is spoken to in ("Otomatik" when missing).
inline constexpr const char *kSlotLanguage = "Dil";
inline constexpr int kSlotCount = 5;

inline QString slotKey(const char *base, int slot)
{
    return QString::fromUtf8(base) + QString::number(slot);
}

inline QString defaultSlotName(int slot)
{
    return QString::number(slot + 1) + QStringLiteral(".Yazıcı");
}

} // namespace SettingKeys
