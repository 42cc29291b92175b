#include "helper_process_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/disk_space.h"
#include "common/logging.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifndef VELMORA_HELPER_DIR
#define VELMORA_HELPER_DIR ""
#endif

namespace
{

constexpr qint64 kMaxReport = 64 * 1024; // the reader's report is a few lines
constexpr qint64 kStopCheckMs = 100;

CatalogueRead failure(CatalogueRead::Status status, const QString &detail)
{
    CatalogueRead r;
    r.status = status;
    r.detail = detail;
    return r;
}

CatalogueRead parseReport(const QByteArray &report)
{
    CatalogueRead result;
    for (const QByteArray &rawLine : report.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1String("CONFINED landlock="))) {
            result.landlockAbi = line.section(QLatin1Char('='), 1).toInt();
        } else if (line.startsWith(QLatin1String("TABLE "))) {
            // "TABLE <name> <rows> <defined>"; a name may hold spaces.
            const QStringList words = line.mid(6).split(QLatin1Char(' '));
            if (words.size() < 3)
                return failure(CatalogueRead::Status::Damaged, QStringLiteral("report ") + line);
            const QString name = words.mid(0, words.size() - 2).join(QLatin1Char(' '));
            result.rowCounts.insert(name, words[words.size() - 2].toInt());
            result.definedCounts.insert(name, words.last().toInt());
        } else if (line.startsWith(QLatin1String("ERROR "))) {
            const QString code = line.section(QLatin1Char(' '), 1, 1);
            const QString detail = line.section(QLatin1Char(' '), 2);
            if (code == QLatin1String("open") || code == QLatin1String("catalog"))
                return failure(CatalogueRead::Status::NotJet, detail);
            if (code == QLatin1String("write"))
                return failure(CatalogueRead::Status::WriteFailed, detail);
            if (code == QLatin1String("confine"))
                return failure(CatalogueRead::Status::Unconfined, detail);
            return failure(CatalogueRead::Status::Damaged, code + QLatin1Char(' ') + detail);
        }
    }
    return result;
}

// A reader that died: its confinement's own ends (a system call outside its allow-list,
// the CPU time spent) are told apart from a crash of the Jet library.
CatalogueRead died(int signal)
{
    const QString name = QString::fromLocal8Bit(strsignal(signal));
    if (signal == SIGSYS)
        return failure(CatalogueRead::Status::Confined,
                       QStringLiteral("ended by its confinement: a system call it may not make "
                                      "(signal %1, %2)")
                           .arg(signal)
                           .arg(name));
    if (signal == SIGXCPU) // its CPU time spent: a file that keeps the library busy
        return failure(CatalogueRead::Status::TimedOut, QStringLiteral("işlemci süresi"));
    return failure(CatalogueRead::Status::Crashed,
                   QStringLiteral("signal %1 (%2)").arg(signal).arg(name));
}

// A write that failed: whether the disk is full (SQLite's "database or disk is full", the
// system's ENOSPC), what had been written and the room left at that moment.
void noteDiskState(CatalogueRead &result, const QString &partial)
{
    result.freeBytes = DiskSpace::freeBytes(partial);
    result.writtenBytes = QFileInfo(partial).size();
    result.diskFull = DiskSpace::saysFull(result.detail);
}

// Renames in one step, so the file is never seen half there; errno tells a failure.
bool putInPlace(const QString &from, const QString &to)
{
    if (!QFileInfo(from).isFile()) {
        errno = ENOENT;
        return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

HelperProcessJetReader::HelperProcessJetReader(QString helperPath, int timeoutMs)
    : m_helperPath(std::move(helperPath)), m_timeoutMs(timeoutMs)
{
}

QString HelperProcessJetReader::defaultHelperPath()
{
    const QString name = QStringLiteral("velmora-jet-reader");
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(VELMORA_HELPER_DIR) + QLatin1Char('/') + name;
}

CatalogueRead HelperProcessJetReader::read(const QString &jetPath, const QString &sqlitePath,
                                           const QList<CatalogueSortKey> &sortKeys)
{
    QFile::remove(sqlitePath);
    QFile::remove(sqlitePath + QStringLiteral(".partial"));
    if (!QFileInfo(m_helperPath).isExecutable())
        return failure(CatalogueRead::Status::ReaderMissing, m_helperPath);

    QProcess process;
    // The Jet library can print warnings without end on a damaged file: never keep them.
    process.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments;
    for (const CatalogueSortKey &key : sortKeys)
        arguments << QStringLiteral("--sort-key")
                  << QStringLiteral("%1.%2=%3").arg(key.table, key.field, key.keyField);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_STATION_PID"),
                       QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.start(m_helperPath, arguments << jetPath << sqlitePath);
    if (!process.waitForStarted(10000))
        return failure(CatalogueRead::Status::ReaderMissing, process.errorString());

    // Waited for in short steps: a stop ends the wait at once.
    QElapsedTimer waited;
    waited.start();
    bool finished = false;
    while (!finished && !m_stopped && waited.elapsed() < m_timeoutMs)
        finished = process.waitForFinished(static_cast<int>(
                       std::min<qint64>(kStopCheckMs, m_timeoutMs - waited.elapsed()))) ||
                   process.state() == QProcess::NotRunning;
    if (!finished && m_stopped) {
        process.kill();
        process.waitForFinished(5000);
        QFile::remove(sqlitePath + QStringLiteral(".partial"));
        QFile::remove(sqlitePath);
        return failure(CatalogueRead::Status::Stopped, QStringLiteral("stopped"));
    }
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        QFile::remove(sqlitePath + QStringLiteral(".partial"));
        QFile::remove(sqlitePath);
        return failure(CatalogueRead::Status::TimedOut,
                       QStringLiteral("%1 s").arg(m_timeoutMs / 1000));
    }
    const QByteArray report = process.read(kMaxReport);
    const QString partial = sqlitePath + QStringLiteral(".partial");
    if (process.exitStatus() != QProcess::NormalExit) {
        QFile::remove(partial);
        return died(process.exitCode()); // the signal that ended it
    }
    CatalogueRead result = parseReport(report);
    if (result.status == CatalogueRead::Status::Ok && process.exitCode() != 0)
        result = failure(CatalogueRead::Status::Crashed,
                         QStringLiteral("exit code %1").arg(process.exitCode()));
    if (result.status == CatalogueRead::Status::Ok && !report.contains("\nDONE\n"))
        result = failure(CatalogueRead::Status::Crashed, QStringLiteral("report unfinished"));
    // The confined reader may create no file but its own: the finished one is put in place
    // here.
    if (result.status == CatalogueRead::Status::Ok && !putInPlace(partial, sqlitePath))
        result = failure(
            CatalogueRead::Status::WriteFailed,
            QStringLiteral("%1: %2").arg(partial, QString::fromLocal8Bit(std::strerror(errno))));
    if (result.status == CatalogueRead::Status::WriteFailed)
        noteDiskState(result, partial);
    QFile::remove(partial);
    if (result.status != CatalogueRead::Status::Ok)
        QFile::remove(sqlitePath);
    else if (result.landlockAbi == 0)
        qCWarning(lcCatalogue) << "the Jet reader ran without file confinement: the kernel offers"
                                  " no Landlock (system calls, memory and CPU time were confined)";
    return result;
}
