#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One station per catalogue folder. The first start holds an exclusive lock on a file in
// the folder for as long as its process lives (the system lets go of it when the process
// ends, however it ends: nothing stale is ever left to clean), and listens on a local
// socket of the current user's; a later start finds the lock held and asks the station
// that holds it to come forward.
class StationLock : public QObject
{
    Q_OBJECT
  public:
    explicit StationLock(const QString &catalogueFolder, QObject *parent = nullptr);
    ~StationLock() override;

    // True when this process now holds the folder (and listens for later starts); false
    // when another station holds it, or the lock file cannot be made (`problem` says why).
    bool claim(QString *problem = nullptr);
    // Asks the station that holds the folder to come forward; true when it answered.
    bool callHolder(int timeoutMs = 3000) const;
    // Lets go of the folder before the process ends (a station whose window has closed,
    // finishing up): a new start takes it at once.
    void release();

  signals:
    // A later start asked this station to come forward.
    void calledForward();

  private:
    QString serverName() const;
    int openLockFile(QString *problem) const;

    QString m_folder;
    int m_fd = -1;
    QLocalServer *m_server = nullptr;
};
