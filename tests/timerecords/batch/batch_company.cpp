/*
 * Builds a generated company for batch tests, runs the batch procedures on copies of it in a child
 * process and turns the outcome into text that can be compared. build() fills one database; each
 * test works on its own copy(), so the built one serves as a common starting state. RunnerProcess
 * starts the runner with the arguments from procedureArguments() and follows it through the lines
 * it prints, which the wait methods gather as they go. takeSnapshot() reduces the database to one
 * text per employee, and differingOwners() names the employees whose texts differ between two
 * runs.
 */
#include "batch_company.h"
#include "other_session.h"

#include "month_rows.h"
#include "time_fixture.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/error.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/calendar/calendar_year.h"

#include <QDeadlineTimer>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

using timerecords::DayColumn;
using timerecords::DayField;

// Even positions in the list get the rotation ROT, odd ones the fixed scheme U, so both kinds
// occur in about equal numbers.
void buildSchemesAndFebruary(const QSqlDatabase &db, const QList<int> &employees)
{
    bench::bulkInsert(db, u"slownik"_s, {u"SLO_SLOWNIK"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s},
                      {{90, u"U"_s, u"U"_s, u"7-15"_s, u"r"_s},
                       {90, u"R1"_s, u"R1"_s, u"6-14"_s, u"12345"_s},
                       {90, u"R2"_s, u"R2"_s, u"14-22"_s, u"12345"_s},
                       {90, u"R3"_s, u"R3"_s, u"22-6"_s, u"12345"_s},
                       {90, u"ROT"_s, u"ROT"_s, u"R1/R2/R3"_s, QString()}});
    // February ends on Thursday the 29th: the rotations go on from one of
    // three members' weeks.
    const QStringList texts{u"6-14"_s, u"14-22"_s, u"22-6"_s};
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        const bool rotation = i % 2 == 0;
        // Half the even index picks the member: employees 0, 2 and 4 get "6-14", "14-22" and
        // "22-6", and employee 6 starts again with "6-14".
        const QString planned = rotation ? texts[(i / 2) % 3] : u"7-15"_s;
        rows.append({employees[i], BatchCompany::Year, 2, rotation ? u"ROT"_s : u"U"_s, planned, planned, planned});
    }
    // Only the last three days of February are filled; its other day columns are not set here.
    bench::bulkInsert(db, u"ztmr"_s,
                      {u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_ZMIANA"_s, DayColumn(27, DayField::HG),
                       DayColumn(28, DayField::HG), DayColumn(29, DayField::HG)},
                      rows);
}

// Rows of March that exist before its schedules are generated: another
// scheme and a free day typed in.
void buildMarchRows(const QSqlDatabase &db, const QList<int> &employees)
{
    // Every third employee (0, 3, 6 and so on) gets such a row. For the others no March row is
    // inserted here, so schedule generation meets both cases.
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < employees.size(); i += 3)
        rows.append({employees[i], BatchCompany::Year, BatchCompany::ScheduleMonth, u"R1"_s, u"w"_s});
    bench::bulkInsert(db, u"ztmr"_s,
                      {u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_ZMIANA"_s, DayColumn(5, DayField::HG)}, rows);
}

// Two presence events on each working day of April (every fifth employee
// works nights), and for every twentieth employee an event left open on a
// Saturday, which the import closes as stale.
void buildReaderEvents(const QSqlDatabase &db, const QList<int> &employees)
{
    const QDate first(BatchCompany::Year, BatchCompany::ImportMonth, 1);
    QList<QVariantList> rows = bench::readerEventRows(employees, first, first.addMonths(1).addDays(-1));
    // The end is a null of type QDateTime rather than an untyped one, so the value keeps its
    // date-time type when it is bound.
    for (qsizetype i = 0; i < employees.size(); i += 20)
        rows.append({employees[i], 0, 1, QDateTime(QDate(2024, 4, 13), QTime(7, 0)),
                     QVariant(QMetaType::fromType<QDateTime>()), 0});
    bench::insertReaderEvents(db, rows);
}

// A null and an empty text must not look alike in a snapshot, as toString() would give an empty
// string for both.
QString valueText(const QVariant &value)
{
    return value.isNull() ? u"NULL"_s : value.toString();
}

// The columns of a query's result, without the ones that may differ
// between two runs that wrote the same: the identity and the change stamp.
QList<int> comparedColumns(const QSqlRecord &record, const QStringList &skipped)
{
    QList<int> columns;
    for (int i = 0; i < record.count(); ++i)
        if (!skipped.contains(record.fieldName(i), Qt::CaseInsensitive))
            columns.append(i);
    return columns;
}

} // namespace

std::unique_ptr<BatchCompany> BatchCompany::build(int count)
{
    // The data module lives only in the inner block, so it is destroyed before the company is
    // returned and can be copied.
    auto company = std::make_unique<BatchCompany>();
    company->database = std::make_unique<TestDatabase>(u"batch_company"_s);
    {
        TDANE dane;
        if (!dane.connectWith(company->database->settings()))
            throw Error(u"The data module could not connect to the company database."_s);
        const QSqlDatabase db = dane.POLACZENIE();
        TimeFixture fixture(db);
        fixture.parameter(51, u"0"_s);
        company->employees = bench::generateCompany(db, count);
        company->company = wSYSTEM.get(9).toInt();

        // A second unit, own night windows, contracts ending in March.
        db::execute(db, u"UPDATE hkontrah SET KON_STAN = :STAN WHERE KON_TYP = 'P' AND KON_ID % 10 = 0"_s,
                    {{u":STAN"_s, u"Magazyn"_s}});
        db::execute(db, u"UPDATE hkontrah SET KON_CRM3 = 22, KON_CRM4 = 6 WHERE KON_TYP = 'P' AND KON_ID % 7 = 0"_s);
        // These contracts end on the 15th of the month that the schedule procedure works on, so
        // that run meets contracts covering only part of the month.
        db::execute(db, u"UPDATE zumowy SET UMO_DATA_DO = :DO WHERE UMO_KON_ID % 25 = 0"_s,
                    {{u":DO"_s, QDate(Year, ScheduleMonth, 15)}});

        // The change stamp is a fixed moment and name, so it doesn't depend on when or by whom the
        // tests are run.
        timerecords::CreateCalendarYear(db, company->company, Year, false,
                                        {QDateTime(QDate(Year - 1, 12, 1), QTime(8, 0)), u"TEST"_s});
        buildSchemesAndFebruary(db, company->employees);
        buildMarchRows(db, company->employees);
        buildReaderEvents(db, company->employees);

        // January scheduled, with vacations and sick leaves to be booked.
        fixture.standardAbsenceKinds();
        // Vacations go to employees 0, 4, 8 and so on, sick leaves to 1, 10, 19, 28. Employee 28
        // gets both, but the dates, 10-12 and 22-23 January, don't overlap.
        for (qsizetype i = 0; i < company->employees.size(); i += 4)
            fixture.absence(company->employees[i], TimeFixture::Vacation, QDate(Year, 1, 10), QDate(Year, 1, 12), 3,
                            24);
        for (qsizetype i = 1; i < company->employees.size(); i += 9)
            fixture.absence(company->employees[i], TimeFixture::Sickness, QDate(Year, 1, 22), QDate(Year, 1, 23), 2,
                            16);
        // ScheduleMonth is left out on purpose of the data: its schedules are what the "schedule"
        // procedure itself generates.
        if (!timerecords::GenerateSchedules(db, Year, BookingMonth, Unit)
            || !timerecords::GenerateSchedules(db, Year, ImportMonth, Unit))
            throw Error(u"The company's schedules were not generated."_s);
    }
    return company;
}

std::unique_ptr<TestDatabase> BatchCompany::copy(const QString &connectionName) const
{
    return std::make_unique<TestDatabase>(connectionName, *database);
}

// The import takes its first and last day, for April 2024-04-01 and 2024-04-30; the others take
// year, month and unit. A name other than "import" or "schedule" gets the booking month.
QStringList procedureArguments(const QString &procedure)
{
    const QString year = QString::number(BatchCompany::Year);
    if (procedure == u"import"_s) {
        const QDate first(BatchCompany::Year, BatchCompany::ImportMonth, 1);
        return {procedure, first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)};
    }
    if (procedure == u"schedule"_s)
        return {procedure, year, QString::number(BatchCompany::ScheduleMonth), BatchCompany::Unit};
    return {procedure, year, QString::number(BatchCompany::BookingMonth), BatchCompany::Unit};
}

BatchSnapshot takeSnapshot(const QSqlDatabase &db)
{
    // Both tables from one moment: one transaction, and on PostgreSQL one
    // snapshot for both statements (SQLite's write lock keeps any writer out).
    db::Transaction reading(db);
    // PostgreSQL accepts a change of isolation level only before the transaction's first query, so
    // this must stay ahead of both SELECTs.
    if (db::engineOf(db) == db::Engine::Postgres)
        db::executeDirect(db, u"SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"_s);
    BatchSnapshot snapshot;
    {
        db::Query query(db, u"SELECT * FROM ztmr ORDER BY TMR_IDN, TMR_ROK, TMR_MC, TMR_ID"_s);
        query.exec();
        const QSqlRecord record = query.record();
        const QList<int> columns = comparedColumns(record, {u"TMR_ID"_s, u"TMR_DATA_ZMI"_s, u"TMR_NICK_ZMI"_s});
        const int owner = record.indexOf(u"TMR_IDN"_s);
        while (query.next()) {
            QString line;
            for (const int c : columns)
                line += valueText(query.value(c)) + u'|';
            // Lines are joined in query order, so the ORDER BY is part of the comparison: the same
            // rows in another order would give another text.
            snapshot[query.value(owner).toInt()] += line + u'\n';
        }
    }
    {
        db::Query query(db, u"SELECT * FROM zczytnik ORDER BY ZCZ_KON_ID, ZCZ_ID"_s);
        query.exec();
        const QSqlRecord record = query.record();
        // Nothing is skipped here, so events must agree in their ZCZ_ID as well.
        const QList<int> columns = comparedColumns(record, {});
        const int owner = record.indexOf(u"ZCZ_KON_ID"_s);
        while (query.next()) {
            QString line = u"event|"_s;
            for (const int c : columns)
                line += valueText(query.value(c)) + u'|';
            snapshot[query.value(owner).toInt()] += line + u'\n';
        }
    }
    reading.commit();
    return snapshot;
}

// Both runs use the same copy: "once" is the state after the first, "twice" the state after a
// second run on top of that result.
BatchReferences runReferences(const BatchCompany &company, const QString &procedure)
{
    const auto copy = company.copy(u"reference"_s);
    BatchReferences references;
    for (BatchSnapshot *snapshot : {&references.once, &references.twice}) {
        RunnerProcess run(copy->settings(), company.company, procedureArguments(procedure));
        if (!run.waitForEnd() || !run.done())
            qFatal("the uninterrupted run failed:\n%s", qPrintable(run.output()));
        *snapshot = takeSnapshot(copy->db());
    }
    return references;
}

// An owner missing from b yields an empty text, which differs from a snapshot's entries because
// those hold at least one line. The second loop adds only owners missing from a, so nobody is
// listed twice.
QList<int> differingOwners(const BatchSnapshot &a, const BatchSnapshot &b)
{
    QList<int> owners;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.value(it.key()) != it.value())
            owners.append(it.key());
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key()))
            owners.append(it.key());
    std::sort(owners.begin(), owners.end());
    return owners;
}

RunnerProcess::RunnerProcess(const db::ConnectionSettings &settings, int company, const QStringList &arguments,
                             const QStringList &options)
{
    // The options come before the procedure and its own arguments, which close the command line.
    QStringList args{u"--server"_s, settings.server, u"--database"_s, settings.database, u"--company"_s,
                     QString::number(company)};
    if (!settings.dataFolder.isEmpty())
        args << u"--data-folder"_s << settings.dataFolder;
    if (!settings.user.isEmpty())
        args << u"--user"_s << settings.user;
    // The login's password goes through the environment, not the command line.
    if (!settings.password.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"TMR_BATCH_PASSWORD"_s, settings.password);
        m_process.setProcessEnvironment(environment);
    }
    m_process.setProgram(QStringLiteral(TMR_BATCH_RUNNER));
    m_process.setArguments(args + options + arguments);
    m_process.start();
    // A failed start doesn't throw; it is noted in m_errors, and the wait methods then find the
    // process not running.
    if (!m_process.waitForStarted(10'000))
        m_errors += "batch_runner did not start: " + m_process.errorString().toUtf8();
}

RunnerProcess::~RunnerProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

void RunnerProcess::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
    qsizetype end;
    // Output arrives in arbitrary pieces, so only full lines are taken: "committed 3\ncomm" sets
    // m_committed to 3 and leaves "comm" for the next read. Decoding after the cut also keeps a
    // UTF-8 character split between two reads intact.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        m_lines.append(line);
        if (line.startsWith(u"committed "_s))
            m_committed = line.mid(10).toInt();
    }
}

bool RunnerProcess::waitForCommitted(int count, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    readLines();
    while (m_committed < count) {
        // The process may have printed its last lines just before ending, so the output is read
        // once more before the count decides.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired()) {
            readLines();
            return m_committed >= count;
        }
        m_process.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1'000)));
        readLines();
    }
    return true;
}

// On SQLite the runner itself reports the wait with a "waiting" line; on a server the observer's
// connection is asked. Lines are kept, so an earlier "waiting" also counts.
bool RunnerProcess::waitsForLock(const QSqlDatabase &observer, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const bool sqlite = db::engineOf(observer) == db::Engine::Sqlite;
    for (;;) {
        readLines();
        if (sqlite ? m_lines.contains(u"waiting"_s) : waitsForLockOnServer(observer))
            return true;
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // The next line of output, or a moment before asking the server again.
        m_process.waitForReadyRead(sqlite ? int(std::min<qint64>(deadline.remainingTime(), 1'000)) : 5);
    }
}

// True means only that the process ended, not that it succeeded, which is why runReferences() also
// checks done(). On a timeout the process is killed.
bool RunnerProcess::waitForEnd(int timeoutMs)
{
    // waitForFinished() returns false for a process that has already ended, so the state is tested
    // first.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs)) {
        kill();
        return false;
    }
    readLines();
    return true;
}

void RunnerProcess::kill()
{
    // kill() only requests the end; the wait lets the process go before the rest of its output is
    // read.
    m_process.kill();
    m_process.waitForFinished(10'000);
    readLines();
}

QStringList RunnerProcess::messages() const
{
    QStringList texts;
    for (const QString &line : m_lines)
        if (line.startsWith(u"message "_s))
            texts.append(line.mid(8));
    return texts;
}

} // namespace tmr::test
