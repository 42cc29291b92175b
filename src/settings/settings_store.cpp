#include "settings_store.h"

#include "common/logging.h"
#include "common/turkish_number.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>

namespace
{

QString configFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(const QString &applicationName, const QString &folder)
    : m_path(configFolder(folder) + QLatin1Char('/') + applicationName + QStringLiteral(".ini"))
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_settings->allKeys(); // the file is parsed at the first access: make it now
    const QFileInfo info(m_path);
    // A store that cannot be read (a folder in its place, no read right, a broken file)
    // reads as empty, so every key gives its default and the station starts.
    m_readable = m_settings->status() == QSettings::NoError &&
                 (!info.exists() || (info.isFile() && info.isReadable()));
    if (!m_readable)
        qCWarning(lcSettings, "Settings store %s cannot be read; defaults apply",
                  qPrintable(m_path));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::executableApplicationName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString SettingsStore::ReadSetting(const QString &section, const QString &key,
                                   const QString &defaultValue) const
{
    if (!m_readable)
        return defaultValue;
    const QVariant value = m_settings->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

QString SettingsStore::ReadSetting(const SettingKeys::Key &key) const
{
    return ReadSetting(QString::fromUtf8(key.section), QString::fromUtf8(key.name),
                       QString::fromUtf8(key.defaultValue));
}

bool SettingsStore::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(keyPath(section, key), value);
    m_settings->sync();
    // A format error is about what was read before; only an access error loses the write.
    if (m_settings->status() == QSettings::AccessError) {
        qCWarning(lcSettings, "Settings store %s could not be written (%s/%s)", qPrintable(m_path),
                  qPrintable(section), qPrintable(key));
        return false;
    }
    m_readable = true;
    return true;
}

bool SettingsStore::WriteSetting(const SettingKeys::Key &key, const QString &value)
{
    return WriteSetting(QString::fromUtf8(key.section), QString::fromUtf8(key.name), value);
}

std::optional<long long> SettingsStore::toInteger(const QString &text)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

std::optional<bool> SettingsStore::toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<double> number = TurkishNumber::read(t);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::optional<double> SettingsStore::toReal(const QString &text)
{
    return TurkishNumber::read(text);
}

QString SettingsStore::fromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString SettingsStore::fromReal(double value)
{
    return TurkishNumber::plain(value);
}

QString SettingsStore::slotPrinter(int slot, const QString &otherwise) const
{
    return ReadSetting(QString::fromUtf8(SettingKeys::kMainSection),
                       SettingKeys::slotKey(SettingKeys::kSlotPrinter, slot), otherwise);
}
