#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Unpacking an update package: a zip archive holding the catalogue's Jet files at its top
// level.
namespace ZipPackage
{

struct Result {
    int status = 0;       // 0: every wanted entry unpacked; else the unpacking failed
    QString failureText;  // for the operator, in Turkish
    QStringList unpacked; // the files written, full paths
    // A wanted entry that is in the archive but was not unpacked -> why, in Turkish (a
    // wanted name that is not in the archive is not here).
    QMap<QString, QString> notUnpacked;
};

// Unpacks the top-level entries whose names equal one of `wanted` (letter case ignored)
// into `folder`, each under its wanted name, each written to a temporary file and renamed
// when complete. Entries with a folder part, "..", an absolute name, encryption or more
// than `sizeLimit` bytes unpacked are refused; everything else in the archive is left in
// it. What could be unpacked is unpacked even when another entry fails. Every write, and
// the file's close, is checked: a file the disk could not hold is never taken as unpacked,
// and a full disk is said as such.
Result extract(const QString &zipPath, const QString &folder, const QStringList &wanted,
               qint64 sizeLimit);

} // namespace ZipPackage
