#pragma once

// What the tests of interrupted and concurrent batch runs share: a generated
// company written once per test binary, copies of it per case, snapshots of
// what the procedures write, and the batch_runner program run as another
// workstation.

#include "test_database.h"

#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace tmr::test {

// The generated company's data, all of 2024: employees of the units
// "Produkcja" and "Magazyn" with contracts (some ending in March), shift
// schemes and February's rows to continue from, the calendar year, January
// scheduled with some absences (to be booked), April scheduled for
// "Produkcja" with a month of reader events for everyone, some of them
// left open and stale (to be imported), and some March rows already there
// (schedules are generated for March).
struct BatchCompany
{
    static constexpr int Year = 2024;
    static constexpr int ScheduleMonth = 3;
    static constexpr int BookingMonth = 1;
    static constexpr int ImportMonth = 4;
    static inline const QString Unit = QStringLiteral("Produkcja");

    // The database holding the company; copy() gives a fresh copy of it.
    std::unique_ptr<TestDatabase> database;
    int company = 0;
    QList<int> employees;

    // Builds the company of `count` employees (with the data module connected
    // to the database while it writes).
    static std::unique_ptr<BatchCompany> build(int count);
    std::unique_ptr<TestDatabase> copy(const QString &connectionName) const;
};

// The arguments of batch_runner for a procedure on the company's data:
// "import", "schedule" or "booking".
QStringList procedureArguments(const QString &procedure);

// What an employee's rows are: its working-time rows (each column but the
// identity and the change stamp, in key order) and its reader events, as one
// text per owner (the company's calendar rows under the company).
using BatchSnapshot = QHash<int, QString>;
BatchSnapshot takeSnapshot(const QSqlDatabase &db);

// The rows after one uninterrupted run of a procedure on a copy of the
// company, and after a second run over those (schedule generation uses up
// the codes typed into days, so its second run may differ; import and
// booking give the same rows again).
struct BatchReferences
{
    BatchSnapshot once;
    BatchSnapshot twice;
};
BatchReferences runReferences(const BatchCompany &company, const QString &procedure);

// The owners whose rows differ between two snapshots.
QList<int> differingOwners(const BatchSnapshot &a, const BatchSnapshot &b);

// One batch_runner process on a database. Every wait is bounded: a wait
// that runs out kills the process and fails.
class RunnerProcess
{
public:
    RunnerProcess(const db::ConnectionSettings &settings, int company, const QStringList &arguments,
                  const QStringList &options = {});
    ~RunnerProcess();

    // Reads the output until `count` employees are committed; false when
    // the process ended first or the time ran out.
    bool waitForCommitted(int count, int timeoutMs = 30'000);
    // Waits until the process waits for a lock `observer`'s side holds:
    // PostgreSQL, a session of the database seen waiting in the server's
    // session list (the test's own sessions hold, they never wait);
    // SQLite, its "waiting" line (started with --tell-waits yes). False when
    // it ended first or the time ran out.
    bool waitsForLock(const QSqlDatabase &observer, int timeoutMs = 30'000);
    // Waits for the end and reads the rest; false on timeout (then killed).
    bool waitForEnd(int timeoutMs = 60'000);
    // SIGKILL, then waits for the end.
    void kill();

    int committed() const { return m_committed; }
    bool done() const { return m_lines.contains(QStringLiteral("done true")); }
    bool failed() const { return m_lines.contains(QStringLiteral("failed")); }
    // The texts of the messages it showed ("kind: text").
    QStringList messages() const;
    QString output() const { return m_lines.join(u'\n') + u'\n' + QString::fromUtf8(m_errors); }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    QStringList m_lines;
    int m_committed = 0;
};

} // namespace tmr::test
