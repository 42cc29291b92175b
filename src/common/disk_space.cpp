/*
 * Measures free space through Qt and recognises a full disk by matching error wording.
 */
#include "disk_space.h"

#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace DiskSpace
{

qint64 freeBytes(const QString &path)
{
    const QFileInfo info(path);
    // A file is replaced by its folder, so one not yet written still gets an answer.
    const QStorageInfo disk(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

QString sizeText(qint64 bytes)
{
    // The -1 of freeBytes() would read as zero bytes here, so test for it first.
    return QLocale(QLocale::Turkish).formattedDataSize(std::max<qint64>(0, bytes));
}

bool saysFull(const QString &errorText)
{
    // SQLite's SQLITE_FULL, and the system's ENOSPC as Qt and strerror word it.
    return errorText.contains(QLatin1String("disk is full")) ||
           errorText.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

} // namespace DiskSpace
