#pragma once

#include "setting_keys.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The per-user store of named text values, addressed by application, section and key.
// Kept as an INI file "<application>.ini" in the user's configuration folder; the
// application name is the running executable's file name without extension.
class SettingsStore
{
  public:
    // `folder` empty: the user's configuration folder (XDG_CONFIG_HOME or ~/.config).
    explicit SettingsStore(const QString &applicationName, const QString &folder = QString());
    ~SettingsStore();

    // The name of the running executable without its extension.
    static QString executableApplicationName();

    QString filePath() const { return m_path; }

    // The stored text, or `defaultValue` when the key is missing or the store cannot be
    // read. Never stores anything.
    QString ReadSetting(const QString &section, const QString &key,
                        const QString &defaultValue) const;
    QString ReadSetting(const SettingKeys::Key &key) const;
    // The printer stored for a slot (Prnn<slot>), or `otherwise` when none is.
    QString slotPrinter(int slot) const;

    // Stores the text at once: on disk before returning. Returns false when the store
    // could not be written; the value then still reads back for the rest of the run, is
    // written again with the next value or by flush(), and the failure handler is told.
    // The file is replaced whole or not at all: never left half-written.
    bool WriteSetting(const QString &section, const QString &key, const QString &value);
    bool WriteSetting(const SettingKeys::Key &key, const QString &value);

    // Tries again to store what could not be (at closing). True when nothing is left.
    bool flush();
    bool hasUnsaved() const { return !m_unsaved.isEmpty(); }

    // Told, in Turkish for the operator, each time a value could not be stored.
    void setWriteFailureHandler(std::function<void(const QString &)> handler)
    {
        m_writeFailed = std::move(handler);
    }

    // Text forms of the store.
    static std::optional<long long> toInteger(const QString &text);
    static std::optional<bool> toBoolean(const QString &text);
    static std::optional<double> toReal(const QString &text);
    static QString fromBoolean(bool value);
    static QString fromReal(double value);

  private:
    bool store();
    QString failureReason() const;

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    bool m_readable = true;
    // Values of this run not yet on disk: they read back from here, whatever the file.
    QHash<QString, QString> m_unsaved;
    std::function<void(const QString &)> m_writeFailed;
};
