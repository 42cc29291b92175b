#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The look of the station in one place: its titles, colours and fonts. The design names
// fonts of another system; useFreeFonts() maps each to a free font installed with the
// station, so every window and the label ask for the design's names.
namespace Design
{

// The title of the station's message and input boxes.
inline const QString kTitle = QStringLiteral("Velmora Vovarid");
// The main window's caption.
inline const QString kMainCaption = QStringLiteral(" Velmora Satış Takip");

inline const QColor kBlue{0, 0, 192};
inline const QColor kYellow{255, 255, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kGreen{0, 192, 0};
inline const QColor kCyan{0, 255, 255};
inline const QColor kLightCyan{192, 255, 255};
inline const QColor kSilver{192, 192, 192};

// The design's colours for every control it leaves to the toolkit: black on white boxes,
// light grey windows, whatever the desktop's theme (a dark one would give white text on
// the fields' white).
QPalette palette();

// The design's typefaces.
inline const QString kTimesNewRoman = QStringLiteral("Times New Roman");
inline const QString kArial = QStringLiteral("Arial");
inline const QString kArialNarrow = QStringLiteral("Arial Narrow");
inline const QString kAgencyFb = QStringLiteral("Agency FB");
inline const QString kCourierNewTur = QStringLiteral("Courier New Tur");

// Registers the free fonts for the design's typefaces (metric twins from
// fonts-liberation, and for Arial Narrow from fonts-urw-base35: fonts-liberation 2 has
// no narrow face; Agency FB has none, the narrow sans serif comes closest). Safe to call
// more than once.
void useFreeFonts();

} // namespace Design
