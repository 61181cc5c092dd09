#pragma once

// The free space of the disk that holds a file or folder, for telling a
// full disk apart from other failures to write.

#include <QString>
#include <QtGlobal>

namespace tmr {

// Less free space than this is a full disk: SQLite needs room for its
// shared-memory and journal files before it writes a page.
inline constexpr qint64 DiskFullBytes = 1024 * 1024;

// Whether the file system of `path` (a file, or a folder; a missing one is
// looked up through its nearest existing parent) has less than `bytes` free
// for this user. False when it cannot be told.
bool DiskNearlyFull(const QString &path, qint64 bytes = DiskFullBytes);

// "Brak miejsca na dysku (...)": the full disk named by its mount point,
// and what the user does about it.
QString DiskFullText(const QString &path);

} // namespace tmr
