#pragma once

// Backup files of a database and the restore of a new database from one.
//
// A backup of the embedded engine is a SQLite database file (written with
// SQLite's backup API, rollback journal); a backup of a PostgreSQL database
// is a pg_dump file of the custom format. A SQLite backup restores onto the
// embedded engine as a copy of the file. On PostgreSQL the new database gets
// its tables from the schema catalogue and only the rows come from the
// backup, in one transaction: copied from a SQLite backup, or read from a
// dump as text by pg_restore and inserted with bound values, so nothing a
// dump carries runs on the server. A backup holding anything but the
// program's kinds of entries (tables, their data, sequences, indexes,
// constraints and comments, and the row security and policies the
// restricted role's set-up makes; in a SQLite file: tables and indexes) is
// refused before anything is created. The restricted role's password is
// never restored: the restored database's role gets a new one at its next
// set-up. A backup is checked as a restore checks it before it is kept, so
// the program never writes a backup it would not restore.

#include "db/connection.h"
#include "platform/error.h"

#include <QString>

namespace tmr {

// A failed restore or backup: what went wrong, and the statement or command
// that failed (empty when none ran).
class RestoreError : public Error
{
public:
    explicit RestoreError(QString message, QString statement = {})
        : Error(message, statement), m_statement(std::move(statement)) {}

    const QString &statement() const noexcept { return m_statement; }

private:
    QString m_statement;
};

// What a restore tells when its connection to the server broke off.
inline constexpr char16_t RestoreConnectionLostText[] =
    u"Połączenie z serwerem bazy danych zostało przerwane podczas odtwarzania. Bazy danych nie utworzono. "
    u"Należy połączyć się ponownie i powtórzyć odtwarzanie.";

enum class BackupFormat { SqliteDatabase, PostgresDump };

// What a backup file holds.
struct BackupContents
{
    BackupFormat format = BackupFormat::SqliteDatabase;
    // It holds the program's tables (the users and the schema-version table).
    bool complete = false;
};

// Reads the contents list of a backup file for a restore onto a server of
// the engine `target`. Throws RestoreError when the file cannot be read, is
// no backup, holds entries of other kinds than the program's backups (the
// message names them), or is a PostgreSQL dump and the target is the
// embedded engine.
BackupContents ReadBackupContents(const QString &file, db::Engine target);

// Creates the database of the settings (server and database) from the backup
// file. A database of that name must not exist yet. A damaged SQLite backup
// is refused, and so is one holding tables or columns the schema catalogue
// does not know when it would be copied through the catalogue. The database
// is made under a temporary name (a file ".part" beside the database on
// SQLite; a database named db::RestoringDatabasePrefix and a random part on
// PostgreSQL) and gets its name only when complete, so a restore that fails,
// is killed or loses its connection leaves no database under that name.
// Temporary databases of PostgreSQL restores that were killed or lost their
// connection are dropped by the next restore on that server; those of
// restores at work on other workstations are kept. The long part of a
// PostgreSQL restore steps the installed progress, one step per table.
// Throws RestoreError.
void RestoreDatabase(const db::ConnectionSettings &settings, const QString &file);

// Writes a backup of an embedded database file: a consistent copy made
// with SQLite's backup API, in rollback-journal mode so it can be read from
// a folder the reader cannot write to. An existing backup file is replaced
// only once the new one is complete; a failed copy leaves no file (nor a
// journal beside it), and so does a copy a restore would refuse (a view or
// trigger in the database, a damaged copy). Throws RestoreError, in
// Polish: a full disk is told as such.
void WriteSqliteBackup(const QString &databaseFile, const QString &backupFile);

// Writes a backup of a PostgreSQL database: pg_dump in custom format with
// the settings' host, port, user and database as separate arguments (no
// shell), the password in the child's environment, without the restricted
// role's password table. The dump goes to a
// temporary file beside the backup and replaces it only once complete; a
// failed dump, a missing pg_dump or a run longer than `limitSeconds`
// (negative: no limit) leaves no file, nor does a dump whose contents list a
// restore would refuse; pg_dump ends with the program.
// Throws RestoreError: the reason in Polish, pg_dump's own text in the
// detail.
void WritePostgresBackup(const db::ConnectionSettings &settings, const QString &backupFile, int limitSeconds = -1);

// The ending of the name of a file a backup or restore writes before it is
// complete: the target's name and this.
inline constexpr char16_t TemporaryFileSuffix[] = u".tmr-part";

// Removes the temporary files (TemporaryFileSuffix, with the journals SQLite
// keeps beside them) that backups and restores killed before they ended
// left in `folder`; those of a backup or restore at work are kept.
void RemoveAbandonedTemporaryFiles(const QString &folder);

} // namespace tmr
