/*
 * Derives the station's name, journal retention and server folder name from the settings and
 * arguments passed in, keeping no state between calls.
 */
#include "station_identity.h"

#include "settings/settings_store.h"

#include <QSysInfo>

QString StationIdentity::name(const SettingsStore &settings)
{
    const QString named = settings.ReadSetting(SettingKeys::StationName).trimmed();
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

int StationIdentity::keepDays(const SettingsStore &settings)
{
    bool ok = false;
    const int days = settings.ReadSetting(SettingKeys::JournalKeepDays).trimmed().toInt(&ok);
    // Blank or non-numeric text, "0" and negative numbers all fall back to the setting's default.
    return ok && days >= 1 ? days
                           : QString::fromUtf8(SettingKeys::JournalKeepDays.defaultValue).toInt();
}

QString StationIdentity::folderName(const QString &name, const QString &stationId)
{
    // The two strings pair up by position ("ş" and "s" are both at 8), so a letter added to one
    // needs its partner at the same place in the other.
    const QString from = QStringLiteral("çÇğĞıİöÖşŞüÜ");
    const QString to = QStringLiteral("cCgGiIoOsSuU");
    QString safe;
    for (QChar c : name) {
        if (const qsizetype at = from.indexOf(c); at >= 0)
            c = to.at(at);
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('-') || c == QLatin1Char('_');
        safe += plain ? c : QLatin1Char('-');
    }
    if (safe.isEmpty())
        safe = QStringLiteral("istasyon");
    QString mark = stationId;
    mark.remove(QLatin1Char('-'));
    // The result has at most 40 + 1 + 8 = 49 characters.
    return safe.left(40) + QLatin1Char('_') + mark.left(8);
}
