#pragma once

#include "printing/label_dots.h"

namespace EscPos
{
// The label's bytes; `cut`: a partial cut after the label (a printer without a cutter
// ignores it).
QByteArray bytes(const LabelDots &dots, bool cut);
} // namespace EscPos
