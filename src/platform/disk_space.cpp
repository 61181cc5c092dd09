#include "platform/disk_space.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The nearest existing file or folder on the way up from `path`.
QString existingPath(const QString &path)
{
    QFileInfo info(path);
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return {};
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

} // namespace

bool DiskNearlyFull(const QString &path, qint64 bytes)
{
    const QString existing = existingPath(path);
    if (existing.isEmpty())
        return false;
    const QStorageInfo storage(existing);
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes;
}

QString DiskFullText(const QString &path)
{
    const QStorageInfo storage(existingPath(path));
    const QString where = storage.isValid() ? storage.rootPath() : QFileInfo(path).absolutePath();
    return u"Brak miejsca na dysku ("_s + QDir::toNativeSeparators(where)
        + u"). Należy zwolnić miejsce na dysku i spróbować ponownie."_s;
}

} // namespace tmr
