#pragma once

#include <QString>

// One home for a full disk: how a failure is recognised as one, and how its sizes are
// said to the operator.
namespace DiskSpace
{

// Room left for this user on the disk that holds `path` (a file or a folder); -1 unknown.
qint64 freeBytes(const QString &path);

// A size in Turkish ("64,00 KiB", "0 bayt"); below 0 reads as 0.
QString sizeText(qint64 bytes);

// Whether an error text (SQLite's, the system's) says the disk is full.
bool saysFull(const QString &errorText);

} // namespace DiskSpace
