#include "platform/process_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString fileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// readlink of /proc/<pid>/exe; "(deleted)" marks a file replaced since start.
QString nameFromExeLink(const QString &procDir)
{
    QString target = QFile::symLinkTarget(procDir + u"/exe"_s);
    if (target.isEmpty())
        return {};
    const QString deleted = u" (deleted)"_s;
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return fileNamePart(target);
}

QString nameFromCommandLine(const QString &procDir)
{
    QFile file(procDir + u"/cmdline"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.read(4096);
    const qsizetype end = data.indexOf('\0');
    return fileNamePart(QString::fromLocal8Bit(end < 0 ? data : data.left(end)));
}

QString nameFromComm(const QString &procDir)
{
    QFile file(procDir + u"/comm"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

} // namespace

QStringList runningExecutableNames()
{
    QStringList names;
    const QDir proc(u"/proc"_s);
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = proc.filePath(entry);
        QString name = nameFromExeLink(dir);
        if (name.isEmpty())
            name = nameFromCommandLine(dir);
        if (name.isEmpty())
            name = nameFromComm(dir);
        if (!name.isEmpty())
            names.append(name);   // a process that ended meanwhile is simply left out
    }
    return names;
}

QString ownExecutableName()
{
    const QString name = nameFromExeLink(u"/proc/self"_s);
    if (!name.isEmpty())
        return name;
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace tmr
