#pragma once

// The sessions the suite's programs hold on the current database, for the
// window TSYSF9 ("Aktywne sesje"). On PostgreSQL they come from
// pg_stat_activity, the program and workstation split out of each
// session's application name; a session is the suite's when its program
// starts with a digit and "-". The embedded engine has no server: the
// copies of this program on this computer holding the database file open
// stand in for sessions (other system users' processes cannot be seen).

#include "db/connection.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tmr::admin {

// One row of the list.
struct SessionRow
{
    qint64 session = 0;      // "Sesja"
    QDateTime start;         // "Start sesji"
    QString user;            // "Użytkownik"
    QString program;         // "Program"
    QDateTime activity;      // "Aktywność"
    QString database;        // "Baza" (empty after the fallback)
};

// Whether a program name is one of the suite's: a digit, then "-".
bool IsSuiteProgram(const QString &program);

// The session list of one window: the joined query first; its first
// failure switches, for the rest of the run, to the list over every
// database.
class SessionList
{
public:
    // The statement of the joined list (current database bound as :BAZA).
    QString sql;
    // The statement listing every database's sessions, "Baza" empty.
    QString fallbackSql;
    bool fallback = false;

    SessionList();

    // The rows for `database`. On PostgreSQL the joined list, or after its
    // first failure the fallback, whose failure throws DbError. On SQLite the
    // copies of this program holding the database file open: this process
    // as `ownUser` with `now` as its activity, the others as their system
    // user and `computer`.
    QList<SessionRow> rows(const QSqlDatabase &db, const db::ConnectionSettings &settings, const QString &database,
                           const QString &program, const QString &ownUser, const QString &computer,
                           const QDateTime &now);

private:
    QList<SessionRow> postgresRows(const QSqlDatabase &db, const QString &database);
};

} // namespace tmr::admin
