#include "platform/process_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString &rootOverride()
{
    static QString root;
    return root;
}

// The boot time of the computer (seconds since the epoch), from the tree's "stat".
std::optional<qint64> bootTime(const QString &root)
{
    QFile file(root + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("btime ")) {
            bool ok = false;
            const qint64 value = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

// The start of a process: its "stat" gives clock ticks after boot (field 22,
// counted after the command name in brackets, which may hold blanks).
QDateTime startTime(const QString &procDir, std::optional<qint64> boot)
{
    if (!boot)
        return {};
    QFile file(procDir + u"/stat"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    const qsizetype close = data.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = data.mid(close + 1).simplified().split(' ');
    // Field 3 (state) is the first after the bracket; field 22 is the start.
    if (fields.size() < 20)
        return {};
    bool ok = false;
    const qint64 ticks = fields[19].toLongLong(&ok);
    if (!ok)
        return {};
    const long perSecond = sysconf(_SC_CLK_TCK);
    return QDateTime::fromSecsSinceEpoch(*boot + ticks / (perSecond > 0 ? perSecond : 100));
}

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
    const QDir proc(processRoot());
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

void setProcessRoot(const QString &root)
{
    rootOverride() = root;
}

QString processRoot()
{
    return rootOverride().isEmpty() ? u"/proc"_s : rootOverride();
}

QList<OpenFileProcess> processesWithFileOpen(const QString &file)
{
    QList<OpenFileProcess> found;
    const QString target = QFileInfo(file).absoluteFilePath();
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString root = processRoot();
    const std::optional<qint64> boot = bootTime(root);
    const QDir proc(root);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString dir = proc.filePath(entry);
        const QDir descriptors(dir + u"/fd"_s);
        bool holds = false;
        for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = QFile::symLinkTarget(descriptors.filePath(fd));
            if (!link.isEmpty() && (link == target || (!canonical.isEmpty() && link == canonical))) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        OpenFileProcess process;
        process.pid = pid;
        process.executable = nameFromExeLink(dir);
        if (process.executable.isEmpty())
            process.executable = nameFromCommandLine(dir);
        process.user = QFileInfo(dir).owner();
        process.started = startTime(dir, boot);
        found.append(process);
    }
    std::sort(found.begin(), found.end(),
              [](const OpenFileProcess &a, const OpenFileProcess &b) { return a.pid < b.pid; });
    return found;
}

} // namespace tmr
