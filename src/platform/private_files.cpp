#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr mode_t ownerOnlyFile = S_IRUSR | S_IWUSR;
constexpr mode_t ownerOnlyFolder = S_IRWXU;

void tighten(int fd)
{
    struct stat info{};
    if (fstat(fd, &info) != 0 || info.st_uid != geteuid() || !S_ISREG(info.st_mode))
        return;
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        fchmod(fd, info.st_mode & ownerOnlyFolder & ~S_IXUSR);
}

} // namespace

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing folders from the outermost in, each made 0700.
    QStringList missing;
    for (QString folder = absolute; !folder.isEmpty() && !QFileInfo::exists(folder);
         folder = QFileInfo(folder).path()) {
        missing.prepend(folder);
        if (folder == u"/"_s || QFileInfo(folder).path() == folder)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), ownerOnlyFolder) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          ownerOnlyFile);
    if (fd < 0)
        return false;
    tighten(fd);
    ::close(fd);
    return true;
}

void restrictToOwner(const QString &path)
{
    // By the path, never opened for reading or writing: closing such a
    // descriptor of a file ends every record lock the process holds on it,
    // and a SQLite connection of this process may have the file open (the C
    // library may go through a path-only descriptor, whose closing ends no
    // lock). A link is neither followed nor changed.
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    if (::fstatat(AT_FDCWD, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != geteuid()
        || !S_ISREG(info.st_mode))
        return;
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        ::fchmodat(AT_FDCWD, name.constData(), info.st_mode & ownerOnlyFile, AT_SYMLINK_NOFOLLOW);
}

namespace {

// This run's folder for temporary copies, and which folder it was when made.
struct RunFolder
{
    std::unique_ptr<QTemporaryDir> folder;
    dev_t device = 0;
    ino_t inode = 0;
};

// The folder at the path as lstat sees it: nothing when it is missing.
std::optional<struct stat> folderStatus(const QString &path)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// The path still names the folder the run made: a folder, not a link,
// this user's, 0700, the same one. A cleaner of the temporary folder may
// have removed it and another account put its own folder or a link there.
bool isStillOurs(const RunFolder &run)
{
    const std::optional<struct stat> info = folderStatus(run.folder->path());
    return info && S_ISDIR(info->st_mode) && info->st_uid == geteuid()
        && (info->st_mode & 07777) == ownerOnlyFolder && info->st_dev == run.device && info->st_ino == run.inode;
}

} // namespace

QString privateRunFolder()
{
    // Destroyed (and so removed) when the process ends. Checked at every
    // use; a folder that failed the check is left alone, never emptied (it
    // may be someone else's, or a link to anywhere), and a new one is made.
    static RunFolder run;
    if (run.folder && run.folder->isValid() && isStillOurs(run))
        return run.folder->path();
    if (run.folder)
        run.folder->setAutoRemove(false);
    run = {};
    auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/tmr-XXXXXX"_s);
    if (!made->isValid())
        return {};
    const std::optional<struct stat> info = folderStatus(made->path());
    if (!info)
        return {};
    run.folder = std::move(made);
    run.device = info->st_dev;
    run.inode = info->st_ino;
    if (!isStillOurs(run))
        return {};
    return run.folder->path();
}

bool openNewPrivateFile(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ownerOnlyFile);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

bool writeNewPrivateFile(const QString &path, const QByteArray &bytes)
{
    QFile file;
    if (!openNewPrivateFile(file, path))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace tmr
