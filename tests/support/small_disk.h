#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A real filesystem of a few bytes (tmpfs) mounted over a folder for the life of the
// object, so that a test sees the disk fill where it would fill on a counter PC. Mounting
// needs root: where it cannot be had, `mounted()` is false and `whyNot()` says why.
class SmallDisk
{
  public:
    SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1,mode=0700").arg(bytes), QStringLiteral("tmpfs"),
                     folder});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                    mount.exitCode() == 0;
        if (!m_mounted)
            m_whyNot = QStringLiteral("a small tmpfs cannot be mounted here (root is needed): ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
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
    bool m_mounted = false;
    QString m_whyNot;
};

// A folder made read-only where it lies (a read-only bind mount of itself) for the life of
// the object: what a locked folder is to the station, for root too, whom file modes do not
// stop. Mounting needs root: where it cannot be had, `mounted()` is false and `whyNot()`
// says why.
class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        m_bound = run({QStringLiteral("--bind"), folder, folder});
        m_mounted =
            m_bound && run({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), folder});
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
    bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        const bool ok = mount.waitForFinished(10000) &&
                        mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!ok)
            m_whyNot = QStringLiteral("a folder cannot be mounted read-only here (root is "
                                      "needed): ") +
                       QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return ok;
    }

    QString m_folder;
    bool m_bound = false;
    bool m_mounted = false;
    QString m_whyNot;
};
