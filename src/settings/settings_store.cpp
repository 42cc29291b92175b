#include "settings_store.h"

#include "common/disk_space.h"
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
    const QString path = keyPath(section, key);
    const auto unsaved = m_unsaved.constFind(path);
    if (unsaved != m_unsaved.cend())
        return *unsaved;
    if (!m_readable)
        return defaultValue;
    const QVariant value = m_settings->value(path);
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
    const QString path = keyPath(section, key);
    m_unsaved.insert(path, value);
    if (store())
        return true;
    const QString reason = failureReason();
    qCWarning(lcSettings, "Settings store %s could not be written (%s/%s): %s", qPrintable(m_path),
              qPrintable(section), qPrintable(key), qPrintable(reason));
    if (m_writeFailed)
        m_writeFailed(QStringLiteral("Ayar kaydedilemedi: %1.\n%2\n\nAyar bu oturum boyunca "
                                     "geçerli; bir sonraki değişiklikte ve kapanışta yeniden "
                                     "kaydedilecek.")
                          .arg(reason, QDir::toNativeSeparators(m_path)));
    return false;
}

bool SettingsStore::flush()
{
    if (m_unsaved.isEmpty())
        return true;
    if (store())
        return true;
    qCWarning(lcSettings, "Settings store %s still cannot be written: %s; %lld values lost",
              qPrintable(m_path), qPrintable(failureReason()), qint64(m_unsaved.size()));
    return false;
}

// QSettings writes the whole file beside the old one and renames it over it, so a failed
// write leaves the old file as it was.
bool SettingsStore::store()
{
    // QSettings keeps its first error for good: after a failed write a fresh one is needed
    // to learn whether the next succeeds.
    if (m_settings->status() == QSettings::AccessError)
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    // Every value not yet on disk goes with this write, whatever QSettings kept of them.
    for (auto it = m_unsaved.cbegin(); it != m_unsaved.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
    // A format error is about what was read before; only an access error loses the write.
    if (m_settings->status() == QSettings::AccessError || QFileInfo(m_path).isDir())
        return false;
    m_unsaved.clear();
    m_readable = true;
    return true;
}

QString SettingsStore::failureReason() const
{
    const QFileInfo file(m_path);
    const QString folder = file.absolutePath();
    if (file.isDir())
        return QStringLiteral("ayar dosyasının yerinde bir klasör var");
    const qint64 free = DiskSpace::freeBytes(folder);
    const qint64 needed = file.size() + 4096; // the new file beside the old
    if (free >= 0 && free < needed)
        return QStringLiteral("disk dolu (%1 boş)").arg(DiskSpace::sizeText(free));
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("ayar klasörüne yazılamıyor (salt okunur)");
    if (file.exists() && !file.isWritable())
        return QStringLiteral("ayar dosyası salt okunur");
    return QStringLiteral("ayar dosyası yazılamadı");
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

QString SettingsStore::slotPrinter(int slot) const
{
    return ReadSetting(QString::fromUtf8(SettingKeys::kMainSection),
                       SettingKeys::slotKey(SettingKeys::kSlotPrinter, slot), {});
}
