#pragma once

#include <QSizeF>
#include <QString>
#include <optional>

// The printer set-up's paper and orientation codes and the custom paper size answer.
namespace PaperChoice
{

// The paper size code stored for a slot (Size<n>): the code of the common sheet of that
// size (Letter 1, Legal 5, Executive 7, A3 8, A4 9, A5 11, B4 12, B5 13, A6 70), 256 for any
// other (a size of the user's).
int sizeCode(QSizeF millimetres);
// The orientation code stored for a slot (Orientation<n>): 1 portrait, 2 landscape.
int orientationCode(bool landscape);

// The custom size answer "height x width" in millimetres ("30x50", " 30,5x50"): split at
// the first small "x", each part a Turkish number, in thousandths of a millimetre
// rounded half to even. Nothing when there is no "x" or a part is not a positive number.
struct FormSize {
    int height;
    int width;
};
std::optional<FormSize> readFormSize(const QString &answer);

} // namespace PaperChoice
