#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

// The language a slot's printer is spoken to in. A queue with a driver takes a PDF page
// and makes the printer's language itself; a raw queue (a label or receipt printer that
// Debian has no driver for) gets the printer's own language from the station.
enum class PrinterLanguage { Automatic, Driver, Tspl, EscPos, Zpl, Epl2 };

namespace PrinterLanguages
{

inline constexpr PrinterLanguage kAll[] = {PrinterLanguage::Automatic, PrinterLanguage::Driver,
                                           PrinterLanguage::Tspl,      PrinterLanguage::EscPos,
                                           PrinterLanguage::Zpl,       PrinterLanguage::Epl2};

// As the settings store keeps it ("Otomatik", "PDF", "TSPL", "ESC/POS", "ZPL", "EPL2"),
// and as the printer set-up shows it.
QString settingText(PrinterLanguage language);
QString caption(PrinterLanguage language);
// Anything else, an empty text included, is Automatic.
PrinterLanguage fromSetting(const QString &text);
// The language an IEEE 1284 device ID names in its command sets ("CMD:TSPL,ZPL;" or
// "COMMAND SET:ESC/POS;"); the first one the station speaks.
std::optional<PrinterLanguage> fromDeviceId(const QString &deviceId);

} // namespace PrinterLanguages

// A label as the printer's own dots: one bit a dot, rows from the top, the first dot of a
// row in the top bit of its first byte, 1 a black dot.
struct LabelDots {
    int width = 0;  // dots
    int height = 0; // dots
    int dpi = 203;
    double gapMillimetres = 0; // between labels on a die-cut roll; 0 on a continuous one
    QByteArray bits;           // bytesPerRow() × height

    int bytesPerRow() const { return (width + 7) / 8; }
    const char *row(int y) const { return bits.constData() + qsizetype(y) * bytesPerRow(); }
    bool black(int x, int y) const { return uchar(row(y)[x / 8]) & (0x80 >> (x % 8)); }
    QSizeF millimetres() const;
    // The bits as the languages that take 0 for a dot (TSPL, EPL2) want them.
    QByteArray bitsZeroIsDot() const;

    // The picture's dots: dark where it is darker than mid grey, logos and grey type
    // diffused into dots as a printer driver does. `dpi` is the printer's.
    static LabelDots fromPicture(const QImage &picture, int dpi, double gapMillimetres);
};

// What each language sends the printer for one label (one file a language, in
// languages/). Every one is the label's bits as they are, or fewer.
namespace LabelLanguage
{
QByteArray tspl(const LabelDots &dots);
// `cut`: a partial cut after the label (a printer without a cutter ignores it).
QByteArray escPos(const LabelDots &dots, bool cut = true);
QByteArray zpl(const LabelDots &dots);
QByteArray epl2(const LabelDots &dots);
// The bytes of `language` (not Automatic or Driver: empty).
QByteArray write(PrinterLanguage language, const LabelDots &dots);
} // namespace LabelLanguage
