#pragma once

// Files and folders that hold a user's data (the settings file, databases
// and their backups, reports and messages written to the screen folder) are
// readable by their owner only: files 0600, folders the program creates 0700.

#include <QByteArray>
#include <QString>

class QFile;

namespace tmr {

// Creates the folder and its missing parents, each new one 0700; folders
// that exist are left as they are. False when the folder cannot be made.
bool makePrivateFolder(const QString &path);

// Creates an empty file 0600 when it is missing (an existing file keeps its
// contents) and takes the group and others' rights off an existing file of
// this user. Writers that truncate or replace the file (QFile, QSaveFile,
// SQLite) keep that mode. False when the file cannot be created.
bool createPrivateFile(const QString &path);

// Takes the group and others' rights off an existing file of this user;
// nothing happens when it is missing, a link or someone else's. The file is
// changed by its path and never opened, so it may be a database a
// connection of this process has open (closing any descriptor of a file
// would end that connection's locks on it).
void restrictToOwner(const QString &path);

// The folder of this run for temporary copies (opened attachments, the map
// page): made 0700 under the system's temporary folder on first use, under
// a name nobody can foresee, and removed with its files when the process
// ends. Every call checks that the name still holds that folder (not a
// link, this user's, 0700); when it does not, a new folder is made and the
// one found under the old name is left untouched. Empty when it cannot be made.
QString privateRunFolder();

// Opens `file` for writing on a new file 0600 at `path`: an older file of
// that name is removed first, and the file is created exclusively without
// following a link, so a file or link someone planted under the name is
// never written or opened. False when the name cannot be claimed.
bool openNewPrivateFile(QFile &file, const QString &path);

// Writes the bytes into a new private file at `path` (openNewPrivateFile);
// false, leaving no file behind, when it cannot be written whole.
bool writeNewPrivateFile(const QString &path, const QByteArray &bytes);

} // namespace tmr
