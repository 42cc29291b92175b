#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs mount with `arguments`; on failure `whyNot` says why (mounting needs root).
inline bool runMount(const QStringList &arguments, QString *whyNot)
{
    QProcess mount;
    mount.start(QStringLiteral("mount"), arguments);
    const bool ok = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                    mount.exitCode() == 0;
    if (!ok)
        *whyNot = QStringLiteral("cannot mount here (root is needed): ") +
                  QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    return ok;
}

// A real filesystem of a few bytes (tmpfs) mounted over a folder for the life of the
// object, so that a test sees the disk fill where it would fill on a counter PC. Mounting
// needs root: where it cannot be had, `mounted()` is false and `whyNot()` says why.
class SmallDisk
{
  public:
    SmallDisk(const QString &folder, qint64 bytes)
        : m_folder(folder),
          m_mounted(runMount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=%1,mode=0700").arg(bytes),
                              QStringLiteral("tmpfs"), folder},
                             &m_whyNot))
    {
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

  private:
    QString m_folder;
    QString m_whyNot;
    bool m_mounted = false;
};

// A folder made read-only where it lies (a read-only bind mount of itself) for the life of
// the object: what a locked folder is to the station, for root too, whom file modes do not
// stop. Mounting needs root: where it cannot be had, `mounted()` is false and `whyNot()`
// says why.
class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(folder), m_bound(runMount({QStringLiteral("--bind"), folder, folder}, &m_whyNot))
    {
        m_mounted =
            m_bound &&
            runMount({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), folder}, &m_whyNot);
    }
    ~ReadOnlyFolder()
    {
        if (m_bound)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

  private:
    QString m_folder;
    QString m_whyNot;
    bool m_bound = false;
    bool m_mounted = false;
};
