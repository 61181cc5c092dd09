#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr::db {

// The two database engines the program runs on.
enum class Engine { Sqlite, Postgres };

// Where and how to connect: the server and database chosen at login.
struct ConnectionSettings
{
    // Empty or beginning with "(local)" (any letter case): the embedded SQLite
    // engine. Anything else: a PostgreSQL server "host[:port]".
    QString server;
    // SQLite: the file NAME.db in the data folder. PostgreSQL: the database.
    QString database;
    // PostgreSQL: log in as the operating-system user, without a password.
    bool osAuthentication = false;
    QString user;
    QString password;
    // PostgreSQL application_name, seen in the server's session list.
    QString applicationName;
    // PostgreSQL: the schema set as search_path (tests use one per test).
    QString schema;
    // SQLite: overrides the data folder (TMR_DATA_DIR, else the application data location).
    QString dataFolder;
    // SQLite: the file is opened read-only (no statement can write through
    // this connection; its journal mode is left as the file has it).
    bool readOnly = false;

    Engine engine() const;
    // PostgreSQL host and port parsed from the server name (port 0 when none is given).
    QString host() const;
    int port() const;
};

// The data folder of the embedded engine (created when missing, its owner's
// only: 0700). A new database file is 0600, and an existing one (with its
// -wal and -shm files) is made so when it is opened.
QString dataFolder(const ConnectionSettings &settings);
// The SQLite file of a database; throws DbError for a name that is not a plain file name.
QString databaseFile(const ConnectionSettings &settings);

// Opens (or reopens) the logical connection `name` for the calling thread and
// remembers the settings, so any other thread asking for `name` opens its own
// connection to the same database. Throws DbError when the connection fails
// (the settings are then not remembered; a missing SQLite database is not
// created: see createDatabase).
QSqlDatabase openConnection(const QString &name, const ConnectionSettings &settings);

// Remembers the settings of the logical connection `name` without opening
// it: the calling thread's connection is closed and set up again, closed, so
// its user opens it on first use (connection()).
void prepareConnection(const QString &name, const ConnectionSettings &settings);
// The calling thread's connection `name`, opened on first use from the
// settings last given to openConnection(). Throws DbError when `name` was never
// connected or the connection cannot be opened.
QSqlDatabase connection(const QString &name);

// True when openConnection() succeeded for `name` (on any thread).
bool isConfigured(const QString &name);

// Closes the calling thread's connection `name`; other threads keep theirs
// and the settings stay remembered.
void closeConnection(const QString &name);
// Closes every connection of the calling thread (a worker calls it before it ends).
void closeThreadConnections();

// The Qt connection name of the logical connection `name` on the calling thread.
QString threadConnectionName(const QString &name);

// The engine of an open connection.
Engine engineOf(const QSqlDatabase &db);

// The first part of the name of a PostgreSQL database a restore is filling:
// it gets its own name only when complete.
inline constexpr char16_t RestoringDatabasePrefix[] = u"tmr_odtwarzanie_";

// The databases on the server of the settings: the *.db files of the data
// folder, or the PostgreSQL databases without "postgres", the templates and
// those a restore is filling. Sorted. Throws DbError when the server cannot
// be reached.
QStringList listDatabases(const ConnectionSettings &settings);
// Whether the database of the settings exists on its server.
bool databaseExists(const ConnectionSettings &settings);
// Creates the (empty) database of the settings when it does not exist yet.
void createDatabase(const ConnectionSettings &settings);

} // namespace tmr::db
