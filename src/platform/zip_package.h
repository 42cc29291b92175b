#pragma once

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
};

// Unpacks the top-level entries whose names equal one of `wanted` (letter case ignored)
// into `folder`, each under its wanted name, each written to a temporary file and renamed
// when complete. Entries with a folder part, "..", an absolute name, encryption or more
// than `sizeLimit` bytes unpacked are refused; everything else in the archive is left in
// it. What could be unpacked is unpacked even when another entry fails.
Result extract(const QString &zipPath, const QString &folder, const QStringList &wanted,
               qint64 sizeLimit);

} // namespace ZipPackage
