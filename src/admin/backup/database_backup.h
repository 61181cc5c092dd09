#pragma once

// Rules of the database backup window TSYSF19 ("Archiwizowanie"), the
// backup reminder at close and the reset of the business data.
//
// A backup is the engine's own: on SQLite a consistent copy of the live
// file (SQLite's backup API), on PostgreSQL a pg_dump file of the custom
// format. Either restores through RestoreDatabase. The file is written by
// this program, where it runs.

#include "db/connection.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {
class Progress;
}

namespace tmr::admin {

inline constexpr int LastBackupParameter = 60;      // "Archiwowania dokonano :"
inline constexpr int BackupIntervalParameter = 61;  // "Co ile dni archiwować :"
inline constexpr int BackupFolderParameter = 68;    // "Domyślny katalog dla ARCHIWOWANIA"

// The time limit of one backup, in seconds.
inline constexpr int BackupLimitSeconds = 500;

// The file name: the database name, the workstation's time as
// "yyyyMMddhhmm" and ".BAK".
QString BackupFileName(const QString &database, const QDateTime &workstationTime);

// The backup folder: `stored` (parameter 68), replaced by every argument
// whose first eight characters are "katalog=" in any letter case (the
// last one counts).
QString BackupFolder(const QString &stored, const QStringList &arguments);

// The folder and the file name, with a "/" between them unless the folder
// already ends with "/" or "\".
QString BackupPath(const QString &folder, const QString &fileName);

// The failure message with its reason, and the message after a good backup
// naming the file written.
QString BackupFailedText(const QString &reason);
QString BackupWrittenText(const QString &path);

// Why a backup may not be written to `path`: the file of the open SQLite
// database, or one of its "-wal", "-shm" or "-journal" companions, would be
// replaced by the backup. Nothing when the target is free.
std::optional<QString> BackupTargetRefusal(const db::ConnectionSettings &settings, const QString &path);

// Writes a backup of the database of the settings to `path`, replacing an
// earlier file only once the new one is complete. A folder that does not
// exist is created first with its missing parents, each owner-only. A target
// BackupTargetRefusal refuses is left untouched. Throws tmr::Error on any
// failure (its message gives the reason),
// leaving no partial file.
void WriteDatabaseBackup(const db::ConnectionSettings &settings, const QString &path,
                         int limitSeconds = BackupLimitSeconds);

// Removes what backups and restores killed before they ended left behind
// (RemoveAbandonedTemporaryFiles): in the backup folder (`stored`, parameter
// 68, and the arguments as BackupFolder reads them) and, on the embedded
// engine, in the data folder. Run at start.
void RemoveAbandonedBackupFiles(const db::ConnectionSettings &settings, const QString &stored,
                                const QStringList &arguments);

// The text parameter 60 keeps after a backup: the server time as
// "yyyy-MM-dd hh:mm", two blanks and the user's full name.
QString LastBackupText(const QDateTime &serverTime, const QString &fullName);

// What the reminder at close finds.
struct BackupReminderCheck
{
    bool due = false;
    // Parameter 61 was no whole number: it is to be set to "7".
    bool repairInterval = false;
};

// Parameter 61 empty, or 0 as an unsigned 16-bit day count, is never due;
// one that is no whole number counts 7 and is repaired. Otherwise the backup
// is due when parameter 60 is empty, unreadable (characters 1-4, 6-7, 9-10,
// 12-13 and 15-16 give the date and time), or when `serverNow` is later than
// the last backup plus the interval in days.
BackupReminderCheck CheckBackupReminder(const QString &interval, const QString &lastBackup, const QDateTime &serverNow);

// The statements of the data reset, in their order: one progress step each.
// The registers' posting schemes are kept (their step runs no statement:
// an empty text), and so are the own companies with their footer rows
// (kinds 'F' and 'Z' of hkontrah).
QStringList DataResetStatements();

// The rows a data reset deleted, by what they held.
struct DataResetCounts
{
    int employees = 0;   // hkontrah of kind 'P'
    int companies = 0;   // the other contractors
    int timeRows = 0;    // ztmr: the employees' months
    int absences = 0;    // zprze
    int contracts = 0;   // zumowy
    int documents = 0;   // hglowka
    int otherRows = 0;   // the rows of every other table
};

// Runs the reset in one transaction, each statement under a savepoint so a
// table this database lacks is skipped; one progress step per statement.
// Returns what was deleted. Throws DbError when the transaction cannot be
// committed (nothing is then deleted).
DataResetCounts ResetBusinessData(const QSqlDatabase &db, Progress &progress);

// The message shown after the reset: the deleted rows counted by kind.
QString DataResetDoneText(const DataResetCounts &counts);

} // namespace tmr::admin
