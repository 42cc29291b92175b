#pragma once

#include "settings/setting_keys.h"

#include <QRectF>

// The main window's design: each control's place in twips within the client area.
namespace MainWindowLayout
{

inline constexpr double kClientWidth = 19320;
inline constexpr double kClientHeight = 10455;

struct Heading {
    const char *name;
    const char *caption;
    QRectF place;
};
inline const Heading kHeadings[] = {
    {"Label1(4)", "Satış Sorumlusu", {210, 180, 4650, 825}},
    {"Label1(0)", "Miktar", {12720, 300, 1920, 825}},
    {"Label1(1)", "Fiyat", {12750, 1410, 1425, 825}},
    {"Label1(2)", "Tutar", {12750, 2460, 1545, 825}},
};

inline constexpr double kSalespersonLeft = 5010, kSalespersonTop = 300, kSalespersonWidth = 6465;
inline const QRectF kSearchField{180, 1290, 11295, 990};
inline const QRectF kItemList{180, 2430, 11295, 7710};
inline const QRectF kProgressBar{180, 10230, 11295, 165};
inline const QRectF kFields[2] = {{14880, 300, 3825, 990}, {14880, 1410, 3825, 885}};
inline const QRectF kAmount{14880, 2460, 3825, 885};
inline const QRectF kPrintButton{14910, 3690, 3825, 1365};
inline const QRectF kUpdateButton{14910, 7170, 3825, 1635};
inline const QRectF kCloseButton{14910, 8880, 3825, 1245};
inline const QRectF kBarcode{14880, 5340, 3795, 1245};
inline const QRectF kSlots[SettingKeys::kSlotCount] = {{12000, 3690, 2265, 1245},
                                                       {12000, 5010, 2265, 1245},
                                                       {12000, 6300, 2265, 1245},
                                                       {12000, 7590, 2265, 1245},
                                                       {12000, 8880, 2265, 1245}};
// A word about the last scan, over the foot of the item list for a few seconds.
inline const QRectF kScanNote{180, 9150, 11295, 990};
inline const QRectF kTransferLog{12000, 300, 6735, 9825};
inline const QRectF kLogoPicture{20100, 5070, 525, 345}; // outside the window, as designed

} // namespace MainWindowLayout
