/*
 * Lists who is working in the suite. On PostgreSQL it reads pg_stat_activity and keeps the
 * sessions whose application name starts like a suite program; with any other engine it lists the
 * processes that hold the database file open. Both ways fill the same SessionRow. SessionList
 * remembers when its first query has failed and uses a simpler one from then on.
 */
#include "admin/sessions/active_sessions.h"

#include "db/query.h"
#include "db/db_error.h"
#include "foundation/data/data_module.h"
#include "platform/process_list.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

QList<SessionRow> readRows(const QSqlDatabase &db, const QString &sql, const std::optional<QString> &database)
{
    db::Query query(db, sql);
    // The fallback query has no :BAZA marker, so its caller passes no database and nothing is
    // bound.
    if (database)
        query.bind(u":BAZA"_s, *database);
    query.exec();
    QList<SessionRow> rows;
    while (query.next()) {
        const SessionApplication application = splitSessionApplicationName(query.value(u"PROG"_s).toString());
        if (!IsSuiteProgram(application.program))
            continue;
        SessionRow row;
        row.session = query.value(u"SESJA"_s).toLongLong();
        row.start = query.value(u"START"_s).toDateTime().toLocalTime();
        row.activity = query.value(u"AKT"_s).toDateTime().toLocalTime();
        row.program = application.program;
        row.user = application.workstation;
        row.database = query.value(u"BAZA"_s).toString();
        rows.append(row);
    }
    return rows;
}

} // namespace

bool IsSuiteProgram(const QString &program)
{
    // The size test guards the two index reads. isDigit also accepts digits of other scripts,
    // hence the limit to ASCII: "1-X" passes, "12-X" does not.
    return program.size() >= 2 && program[0].isDigit() && program[0].unicode() < 128 && program[1] == u'-';
}

// Both queries use the same column aliases, so readRows can read either. The fallback covers all
// databases and leaves BAZA null.
SessionList::SessionList()
    : sql(u"SELECT pid AS SESJA, backend_start AS START, application_name AS PROG, query_start AS AKT, "
          "datname AS BAZA FROM pg_stat_activity WHERE datname = :BAZA ORDER BY pid"_s)
    , fallbackSql(u"SELECT pid AS SESJA, backend_start AS START, application_name AS PROG, query_start AS AKT, "
                  "NULL AS BAZA FROM pg_stat_activity ORDER BY pid"_s)
{
}

QList<SessionRow> SessionList::postgresRows(const QSqlDatabase &db, const QString &database)
{
    if (!fallback) {
        try {
            return readRows(db, sql, database);
        } catch (const db::DbError &) {
            // Stays set for the life of this object, so the failing query is not tried again. An
            // error from the fallback itself reaches the caller.
            fallback = true;
        }
    }
    return readRows(db, fallbackSql, std::nullopt);
}

QList<SessionRow> SessionList::rows(const QSqlDatabase &db, const db::ConnectionSettings &settings,
                                    const QString &database, const QString &program, const QString &ownUser,
                                    const QString &computer, const QDateTime &now)
{
    // Engine branch: a server lists its sessions, an embedded file only the processes holding it.
    if (settings.engine() == db::Engine::Postgres)
        return postgresRows(db, database);
    QList<SessionRow> rows;
    // The caller's program name labels every row below, so without a suite name there is nothing
    // to list.
    if (!IsSuiteProgram(program))
        return rows;
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QString ownName = ownExecutableName();
    for (const OpenFileProcess &process : processesWithFileOpen(db::databaseFile(settings))) {
        const bool own = process.pid == ownPid;
        // Another program holding the file (a database tool) is no session of the suite.
        if (!own && process.executable != ownName)
            continue;
        SessionRow row;
        row.session = process.pid;
        row.start = process.started;
        row.user = own ? ownUser : process.user + u" ("_s + computer + u')';
        row.program = program;
        // Only this process's own activity is known; another process gets a null time, and its
        // user is shown as "operator (PC1)", the process owner with the computer.
        row.activity = own ? now : QDateTime();
        row.database = database;
        rows.append(row);
    }
    return rows;
}

} // namespace tmr::admin
