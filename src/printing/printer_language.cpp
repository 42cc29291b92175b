/*
 * Converts the choice of printer language between its stored text, the operator's caption and the
 * object itself, and finds a language from a printer's device ID. A choice is automatic, the
 * driver, or one of the languages the station writes, whose names and command sets come from the
 * language list.
 */
#include "printer_language.h"

#include "languages/label_language.h"

PrinterLanguage PrinterLanguage::driver()
{
    PrinterLanguage language;
    language.m_kind = Kind::Driver;
    return language;
}

// fromSetting compares against these texts, so a changed one no longer matches settings already
// stored. Only a written language has m_written to ask.
QString PrinterLanguage::settingText() const
{
    switch (m_kind) {
    case Kind::Automatic:
        break;
    case Kind::Driver:
        return QStringLiteral("PDF");
    case Kind::Written:
        return m_written->name();
    }
    return QStringLiteral("Otomatik");
}

QString PrinterLanguage::caption() const
{
    return isDriver() ? QStringLiteral("Sürücü (PDF)") : settingText();
}

namespace PrinterLanguages
{

QList<PrinterLanguage> all()
{
    QList<PrinterLanguage> languages{PrinterLanguage(), PrinterLanguage::driver()};
    for (const LabelLanguage *written : LabelLanguages::all())
        languages << PrinterLanguage(*written);
    return languages;
}

// Blanks around the text and letter case do not matter: " tspl " finds TSPL. Unknown or empty text
// gives the default choice.
PrinterLanguage fromSetting(const QString &text)
{
    for (const PrinterLanguage &language : all())
        if (text.trimmed().compare(language.settingText(), Qt::CaseInsensitive) == 0)
            return language;
    return {};
}

// The printer's own order of command sets decides: "CMD:XYZ,ZPL2,TSPL" gives ZPL, though TSPL
// comes first in the station's list.
std::optional<PrinterLanguage> fromDeviceId(const QString &deviceId)
{
    for (const QString &field : deviceId.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = field.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
        if (key != QLatin1String("CMD") && key != QLatin1String("COMMAND SET"))
            continue;
        for (const QString &set : field.section(QLatin1Char(':'), 1).split(QLatin1Char(',')))
            for (const LabelLanguage *written : LabelLanguages::all())
                if (written->isCommandSet(set.trimmed().toUpper()))
                    return PrinterLanguage(*written);
    }
    return std::nullopt;
}

} // namespace PrinterLanguages
