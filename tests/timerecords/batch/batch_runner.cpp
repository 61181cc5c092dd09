// batch_runner: runs one batch procedure on a given database, the way a
// workstation runs it, for the tests that kill, cancel or race it.
//
//   batch_runner --server S --database D [--data-folder F] [--user U]
//                --company ID [--answer yes|no] [--cancel-after N] [--pause-ms N]
//                [--step-ms N] [--tell-waits yes]
//                import FROM TO | schedule YEAR MONTH UNIT | booking YEAR MONTH UNIT
//                | vacation TODAY
//
// It prints one line per event, flushed at once:
//   "committed N"      the N-th employee's work is over (committed, or skipped)
//   "progress T fixed|cancellable"   the procedure started its progress
//   "message KIND: T"  a message shown to the user (line breaks as \n, \r);
//                      questions are answered as --answer says (Yes by default)
//   "done true|false"  the procedure returned, with its result
//   "failed"           it ended by an exception (shown as a message before)
//   "waiting"          (--tell-waits, SQLite) the database is held by another
//                      connection: the statement waits for it, as long as the
//                      data layer's busy timeout would
// --cancel-after N: the progress reports a cancel from its N-th step on.
// --pause-ms N: every write of a working-time row waits N ms inside its
// transaction, so a test can stop the process while a month is being written.
// --step-ms N: every step of the progress waits N ms (for schedule generation
// and booking outside any transaction, so another workstation gets its turn).
// Built with the tests only.

#include "db/connection.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "platform/messages.h"
#include "schemas/all_schemas.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/batch/vacation_setup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

void printLine(const QString &line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QString oneLine(QString text)
{
    return text.replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s);
}

class PrintingMessages : public MessageService
{
public:
    explicit PrintingMessages(bool answer)
        : m_answer(answer)
    {
    }

    bool show(const Message &message) override
    {
        static const char16_t *kinds[] = {u"info", u"warning", u"error", u"question"};
        printLine(u"message "_s + QString::fromUtf16(kinds[int(message.kind)]) + u": "_s + oneLine(message.text));
        return message.kind == MessageKind::Question && m_answer;
    }

private:
    bool m_answer;
};

// Counts the employees whose work is over: a procedure steps once per
// employee before the employee's transaction (the step of the next one
// means the previous one is committed), or, for the import, once per event
// of the employee inside it (`owners` gives the employee of every step).
class CountingProgress : public NullProgress
{
public:
    CountingProgress(QList<int> owners, int cancelAfter, int stepMs)
        : m_owners(std::move(owners))
        , m_cancelAfter(cancelAfter)
        , m_stepMs(stepMs)
    {
    }

    void Start(const QString &title, int, bool cancellable) override
    {
        printLine(u"progress "_s + title + (cancellable ? u" cancellable"_s : u" fixed"_s));
    }

    bool Postep() override
    {
        if (m_steps > 0 && (m_owners.isEmpty() || m_owners.value(m_steps) != m_owners.value(m_steps - 1)))
            printLine(u"committed "_s + QString::number(++m_committed));
        ++m_steps;
        if (m_stepMs > 0)
            QThread::msleep(static_cast<unsigned long>(m_stepMs));
        m_cancelled = m_cancelled || (m_cancelAfter > 0 && m_steps >= m_cancelAfter);
        return m_cancelled;
    }

    // After the procedure returned: the last employee's work is over too.
    void finish()
    {
        if (m_steps > 0)
            printLine(u"committed "_s + QString::number(++m_committed));
    }

    bool cancelled() const override { return m_cancelled; }

private:
    QList<int> m_owners;
    int m_cancelAfter = 0;
    int m_stepMs = 0;
    int m_steps = 0;
    int m_committed = 0;
    bool m_cancelled = false;
};

// The employee of every step of the import: its events in the import's order.
QList<int> importOwners(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    db::Query query(db, u"SELECT ZCZ_KON_ID FROM zczytnik WHERE (ZCZ_CZASOD >= :DATAOD) AND (ZCZ_CZASOD < :DATADO)"
                        " AND (ZCZ_TYP = 1) ORDER BY ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_ID"_s);
    query.bind(u":DATAOD"_s, from).bind(u":DATADO"_s, to.addDays(1)).exec();
    QList<int> owners;
    while (query.next())
        owners.append(query.value(0).toInt());
    return owners;
}

void sqlitePause(sqlite3_context *context, int, sqlite3_value **values)
{
    QThread::msleep(static_cast<unsigned long>(sqlite3_value_int(values[0])));
    sqlite3_result_null(context);
}

// Every INSERT and UPDATE of ztmr on this connection waits `ms` after it.
void installPause(const QSqlDatabase &db, int ms)
{
    const QString wait = QString::number(ms);
    if (db::engineOf(db) == db::Engine::Sqlite) {
        const QVariant handle = db.driver()->handle();
        sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_create_function(raw, "tmr_pause", 1, SQLITE_UTF8, nullptr, sqlitePause, nullptr, nullptr);
        // Temporary triggers belong to this connection only.
        for (const QString &event : {u"INSERT"_s, u"UPDATE"_s})
            db::executeDirect(db, u"CREATE TEMP TRIGGER tmr_pause_"_s + event + u" AFTER "_s + event
                                      + u" ON main.ztmr BEGIN SELECT tmr_pause("_s + wait + u"); END"_s);
        return;
    }
    // A trigger of the database that waits only in sessions that set tmr.pause_ms.
    db::executeDirect(db, u"CREATE OR REPLACE FUNCTION tmr_pause() RETURNS trigger LANGUAGE plpgsql AS $$"
                          " BEGIN"
                          " IF COALESCE(current_setting('tmr.pause_ms', true), '') <> '' THEN"
                          " PERFORM pg_sleep(current_setting('tmr.pause_ms')::int / 1000.0);"
                          " END IF;"
                          " RETURN NULL;"
                          " END $$"_s);
    db::executeDirect(db, u"DROP TRIGGER IF EXISTS tmr_pause ON ztmr"_s);
    db::executeDirect(db, u"CREATE TRIGGER tmr_pause AFTER INSERT OR UPDATE ON ztmr"
                          " FOR EACH ROW EXECUTE FUNCTION tmr_pause()"_s);
    db::executeDirect(db, u"SET tmr.pause_ms = '"_s + wait + u"'"_s);
}

// As long as the data layer's SQLite connections wait for a held database.
constexpr int SqliteBusyWaitMs = 10'000;

int tellingBusyHandler(void *data, int attempts)
{
    auto *deadline = static_cast<QDeadlineTimer *>(data);
    if (attempts == 0) {
        deadline->setRemainingTime(SqliteBusyWaitMs);
        printLine(u"waiting"_s);
    }
    if (deadline->hasExpired())
        return 0;
    sqlite3_sleep(2);
    return 1;
}

// SQLite: tells each wait for a database another connection holds.
void tellWaits(const QSqlDatabase &db)
{
    if (db::engineOf(db) != db::Engine::Sqlite)
        return;
    static QDeadlineTimer deadline;
    const QVariant handle = db.driver()->handle();
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_busy_handler(raw, tellingBusyHandler, &deadline);
}

[[noreturn]] void usage(const QString &why)
{
    std::fprintf(stderr, "batch_runner: %s\n", qUtf8Printable(why));
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    db::ConnectionSettings settings;
    int company = 0;
    bool answer = true;
    int cancelAfter = 0;
    int pauseMs = 0;
    int stepMs = 0;
    bool telling = false;
    while (!args.isEmpty() && args.first().startsWith(u"--"_s)) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            usage(u"no value for "_s + option);
        const QString value = args.takeFirst();
        if (option == u"--server"_s)
            settings.server = value;
        else if (option == u"--database"_s)
            settings.database = value;
        else if (option == u"--data-folder"_s)
            settings.dataFolder = value;
        else if (option == u"--user"_s)
            settings.user = value;
        else if (option == u"--company"_s)
            company = value.toInt();
        else if (option == u"--answer"_s)
            answer = value == u"yes"_s;
        else if (option == u"--cancel-after"_s)
            cancelAfter = value.toInt();
        else if (option == u"--pause-ms"_s)
            pauseMs = value.toInt();
        else if (option == u"--step-ms"_s)
            stepMs = value.toInt();
        else if (option == u"--tell-waits"_s)
            telling = value == u"yes"_s;
        else
            usage(u"unknown option "_s + option);
    }
    if (args.isEmpty())
        usage(u"no procedure"_s);
    const QString procedure = args.takeFirst();
    settings.applicationName = u"batch_runner"_s;
    settings.password = qEnvironmentVariable("TMR_BATCH_PASSWORD");

    PrintingMessages messages(answer);
    setMessageService(&messages);
    registerAllSchemas();
    TDANE dane;
    if (!dane.connectWith(settings)) {
        printLine(u"failed"_s);
        return 1;
    }
    wSYSTEM.set(9, QString::number(company));
    // A clerk who writes runs the procedure.
    wSYSTEM.set(0, u"2"_s);
    const QSqlDatabase db = dane.POLACZENIE();

    try {
        if (pauseMs > 0)
            installPause(db, pauseMs);
        if (telling)
            tellWaits(db);
        std::optional<CountingProgress> progress;
        bool result = false;
        const auto need = [&](qsizetype n) {
            if (args.size() != n)
                usage(procedure + u": wrong number of arguments"_s);
        };
        if (procedure == u"import"_s) {
            need(2);
            const QDate from = QDate::fromString(args[0], Qt::ISODate);
            const QDate to = QDate::fromString(args[1], Qt::ISODate);
            progress.emplace(importOwners(db, from, to), cancelAfter, stepMs);
            setProgress(&*progress);
            result = timerecords::ImportReaderEvents(db, from, to);
        } else if (procedure == u"schedule"_s || procedure == u"booking"_s) {
            need(3);
            progress.emplace(QList<int>(), cancelAfter, stepMs);
            setProgress(&*progress);
            result = procedure == u"schedule"_s
                ? timerecords::GenerateSchedules(db, args[0].toInt(), args[1].toInt(), args[2])
                : timerecords::BookScheduleAsExecuted(db, args[0].toInt(), args[1].toInt(), args[2]);
        } else if (procedure == u"vacation"_s) {
            need(1);
            progress.emplace(QList<int>(), cancelAfter, stepMs);
            setProgress(&*progress);
            result = timerecords::SetUpYearVacation(db, QDate::fromString(args[0], Qt::ISODate));
        } else {
            usage(u"unknown procedure "_s + procedure);
        }
        progress->finish();
        setProgress(nullptr);
        printLine(u"done "_s + (result ? u"true"_s : u"false"_s));
        return 0;
    } catch (...) {
        setProgress(nullptr);
        reportCurrentException();
        printLine(u"failed"_s);
        return 1;
    }
}
