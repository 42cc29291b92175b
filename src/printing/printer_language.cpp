/*
 * Translates the language choices to and from their stored texts, picks a language out of a device
 * ID, and makes the dots that the language writers send. LabelDots::fromPicture() packs a picture
 * into rows with 1 for black and 0 in the spare bits. LabelLanguage::write() then hands those dots
 * to one writer.
 */
#include "printer_language.h"

#include "common/twips.h"

namespace PrinterLanguages
{

QString settingText(PrinterLanguage language)
{
    // Automatic leaves the switch to share the last return, so a value outside the enum also gets
    // a text.
    switch (language) {
    case PrinterLanguage::Automatic:
        break;
    case PrinterLanguage::Driver:
        return QStringLiteral("PDF");
    case PrinterLanguage::Tspl:
        return QStringLiteral("TSPL");
    case PrinterLanguage::EscPos:
        return QStringLiteral("ESC/POS");
    case PrinterLanguage::Zpl:
        return QStringLiteral("ZPL");
    case PrinterLanguage::Epl2:
        return QStringLiteral("EPL2");
    }
    return QStringLiteral("Otomatik");
}

QString caption(PrinterLanguage language)
{
    return language == PrinterLanguage::Driver ? QStringLiteral("Sürücü (PDF)")
                                               : settingText(language);
}

PrinterLanguage fromSetting(const QString &text)
{
    // Comparing with settingText() keeps the two functions each other's inverse: " zpl " gives
    // Zpl. The caption "Sürücü (PDF)" is not a stored text and gives Automatic.
    for (PrinterLanguage language : kAll)
        if (text.trimmed().compare(settingText(language), Qt::CaseInsensitive) == 0)
            return language;
    return PrinterLanguage::Automatic;
}

std::optional<PrinterLanguage> fromDeviceId(const QString &deviceId)
{
    for (const QString &field : deviceId.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = field.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
        if (key != QLatin1String("CMD") && key != QLatin1String("COMMAND SET"))
            continue;
        // Everything after the first colon is the list. The printer's order decides, not the order
        // of the tests below: "CMD:ZPL,TSPL" gives Zpl.
        for (QString set : field.section(QLatin1Char(':'), 1).split(QLatin1Char(','))) {
            set = set.trimmed().toUpper();
            // A prefix is enough here, so TSPL2 counts as TSPL; the ESC/POS names must match
            // whole.
            if (set.startsWith(QLatin1String("TSPL")))
                return PrinterLanguage::Tspl;
            if (set == QLatin1String("ESC/POS") || set == QLatin1String("ESCPOS"))
                return PrinterLanguage::EscPos;
            if (set.startsWith(QLatin1String("ZPL")))
                return PrinterLanguage::Zpl;
            if (set.startsWith(QLatin1String("EPL")))
                return PrinterLanguage::Epl2;
        }
    }
    return std::nullopt;
}

} // namespace PrinterLanguages

QSizeF LabelDots::millimetres() const
{
    // 812 dots at 203 dpi are 4 inches, so 101.6 mm. dpi must not be 0.
    return QSizeF(width, height) * Twips::kMillimetresPerInch / dpi;
}

QByteArray LabelDots::bitsZeroIsDot() const
{
    // Works on a copy, so the label keeps its own bits. The spare bits at a row's end turn from 0
    // to 1, which is white for these languages too.
    QByteArray inverted = bits;
    for (char &b : inverted)
        b = char(~uchar(b));
    return inverted;
}

LabelDots LabelDots::fromPicture(const QImage &picture, int dpi, double gapMillimetres)
{
    const QImage mono = picture.convertToFormat(QImage::Format_Mono, Qt::DiffuseDither);
    // In a mono image the colour table says which bit value is black, so colour 0 is looked at;
    // when it is dark, the bits are inverted below to make 1 black.
    const bool firstIsBlack = mono.colorCount() > 0 && qGray(mono.color(0)) < 128;
    LabelDots dots;
    dots.width = mono.width();
    dots.height = mono.height();
    dots.dpi = dpi;
    dots.gapMillimetres = gapMillimetres;
    dots.bits = QByteArray(qsizetype(dots.bytesPerRow()) * dots.height, '\0');
    for (int y = 0; y < dots.height; ++y) {
        // QImage pads its rows to whole 32-bit words and the label's rows end at the byte, so each
        // row is copied by itself: 10 dots take 4 bytes there and 2 here.
        const uchar *line = mono.constScanLine(y);
        char *out = dots.bits.data() + qsizetype(y) * dots.bytesPerRow();
        for (int i = 0; i < dots.bytesPerRow(); ++i)
            out[i] = char(firstIsBlack ? ~line[i] : line[i]);
        // For a width of 10, 0xff00 >> 2 ends in the byte 0xc0, which keeps the top two bits.
        // Without the mask, inverted padding would print as black dots at the right edge.
        if (dots.width % 8) // the bits past the last dot stay white
            out[dots.bytesPerRow() - 1] =
                char(uchar(out[dots.bytesPerRow() - 1]) & uchar(0xff00 >> (dots.width % 8)));
    }
    return dots;
}

namespace LabelLanguage
{

QByteArray write(PrinterLanguage language, const LabelDots &dots)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return tspl(dots);
    case PrinterLanguage::EscPos:
        return escPos(dots);
    case PrinterLanguage::Zpl:
        return zpl(dots);
    case PrinterLanguage::Epl2:
        return epl2(dots);
    case PrinterLanguage::Automatic:
    case PrinterLanguage::Driver:
        break;
    }
    return {};
}

} // namespace LabelLanguage
