#pragma once

// Files and folders that hold a user's data (the settings file, databases
// and their backups, reports and messages written to the screen folder) are
// readable by their owner only: files 0600, folders the program creates 0700.

#include <QString>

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
// nothing happens when it is missing or belongs to someone else.
void restrictToOwner(const QString &path);

} // namespace tmr
