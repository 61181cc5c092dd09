/*
 * Puts clerks and two batch procedures on one database at the same time and then looks for damage.
 * RunWorkstations prepares a register, starts a thread per clerk and per batch, joins them and
 * calls checkInvariants. While they run, the threads report into one Shared object under its
 * mutex: what was saved, and what failed. The checks compare those records with the tables, so a
 * save is recorded only after it returned without an error. With a cut planned, the first clerk
 * and the calling thread also step through a hand-over kept in Cut.
 */
#include "workstations.h"

#include "batch_company.h"
#include "other_session.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "employees/absences/absence_editor.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "foundation/data/document_numbering.h"
#include "foundation/data/row_insert.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/time_card/time_card.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

// The list of Sundays below is written out for this year and month; another import month needs
// other dates there.
constexpr int Year = BatchCompany::Year;
constexpr int Month = BatchCompany::ImportMonth;
// The Sundays of the month: no reader events and no schedule there, so
// what a clerk types stays as typed.
const QList<int> sundays{7, 14, 21, 28};
// What the cut clerk types and must not find stored.
const QString cutText = u"5-9"_s;

// Monday to Friday only; public holidays are not left out. The loop ends when the date passes into
// the next month.
QList<QDate> workingDays()
{
    QList<QDate> days;
    const QDate first(Year, Month, 1);
    for (QDate day = first; day.month() == Month; day = day.addDays(1))
        if (day.dayOfWeek() <= 5)
            days.append(day);
    return days;
}

// The same column names are the keys of the values that numberDocument looks up and inserts, so
// the two have to agree.
NumberingColumns letterColumns()
{
    NumberingColumns c;
    c.table = u"hglowka"_s;
    c.number = u"GLO_NUMER"_s;
    c.date = u"GLO_DATA_WYS"_s;
    c.kind = u"GLO_OZN"_s;
    c.registerColumn = u"GLO_REJESTR"_s;
    c.symbol = u"GLO_SYMBOL"_s;
    return c;
}

// Questions are answered Yes (the generation for all units, contracts
// shorter than the month); errors shown to the user are kept.
class AnsweringMessages : public MessageService
{
public:
    // Can be called from several clerk and batch threads at once, hence the lock around the list.
    // Anything that is not a question is answered false.
    bool show(const Message &message) override
    {
        if (message.kind == MessageKind::Error) {
            QMutexLocker lock(&m_mutex);
            m_errors.append(message.text);
        }
        return message.kind == MessageKind::Question;
    }

    QStringList errors() const
    {
        QMutexLocker lock(&m_mutex);
        return m_errors;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_errors;
};

// The outcome every thread adds to.
struct Shared
{
    // Guards the members below while threads run. It is not recursive: fault() and failed() take
    // it themselves, so a caller must not hold it. After the joins the members are read without
    // it.
    QMutex mutex;
    WorkstationsOutcome outcome;
    // The text last saved per employee and Sunday (each employee has one clerk).
    QHash<QPair<int, int>, QString> typed;
    // Marks of absences whose save succeeded, such as W3/2 for the third clerk's second round.
    QStringList absenceMarks;
    // How many documents were numbered with success; the stored series must be exactly 1 to this
    // number.
    int numbers = 0;

    void fault(const QString &text)
    {
        QMutexLocker lock(&mutex);
        outcome.faults.append(text);
    }

    // An error a clerk or a batch met: waits that ran out are told in
    // Polish and counted; anything else is a fault.
    void failed(const QString &who, const std::exception &error)
    {
        // Only the exact busy text counts as giving way; any other database error falls through to
        // the fault below.
        if (const auto *db = dynamic_cast<const db::DbError *>(&error);
            db && db->message() == QStringView(db::DatabaseBusyText)) {
            QMutexLocker lock(&mutex);
            outcome.busy.append(db->message());
            return;
        }
        const auto *own = dynamic_cast<const Error *>(&error);
        fault(who + u": "_s + (own ? own->message() + u" | "_s + own->detail() : QString::fromUtf8(error.what())));
    }
};

// The hand-over between the clerk whose connection is cut and the thread
// that holds its row and ends its session.
struct Cut
{
    // The steps go in one order: the clerk sets pid, the cutting thread sets held, the clerk sets
    // done. Both sides wait in a loop on the flag, because a condition variable can wake without a
    // change.
    QMutex mutex;
    QWaitCondition changed;
    // 0 until the clerk is ready, -1 when it failed before getting that far and there is nothing
    // to cut.
    int pid = 0;       // the clerk's server process, when it is about to save
    int employee = 0;
    bool held = false; // the row is held: the clerk may save
    bool done = false; // the clerk's save has ended
    QString told;      // what the clerk was told
    bool editKept = false;
};

// One workstation, working on its own thread. It keeps the connection's name and not a connection,
// because a Qt database connection may be used only in the thread that opened it. The plan and the
// shared outcome are held by reference and must outlive the thread.
class Clerk
{
public:
    // The seed depends only on the index, so a clerk draws the same employees and Sundays in each
    // run with the same plan, though the timing between threads still varies.
    Clerk(int index, const QString &connectionName, QList<int> employees, int registerId, const WorkstationsPlan &plan,
          Shared &shared, Cut *cut)
        : m_index(index), m_connectionName(connectionName), m_employees(std::move(employees)),
          m_register(registerId), m_plan(plan), m_shared(shared), m_cut(cut),
          m_random(quint32(1000 + index)), m_days(workingDays())
    {
    }

    void run()
    {
        for (int round = 0; round < m_plan.rounds; ++round) {
            // Needs a non-empty list, so there must be at least as many employees as clerks.
            const int employee = m_employees.at(int(m_random.bounded(qsizetype(m_employees.size()))));
            // Halfway through, so that ordinary work comes after the cut too: with 6 rounds it
            // happens at the start of the fourth, and that round's saves then go over a new
            // connection.
            if (m_cut && round == m_plan.rounds / 2)
                cutWhileSaving(employee);
            typeSunday(employee, round);
            saveAbsence(employee, round);
            numberDocument();
        }
        // Has to happen in this thread, before it ends, since the connections belong to it.
        db::closeThreadConnections();
    }

private:
    QSqlDatabase db() const { return db::connection(m_connectionName); }
    QString who() const { return u"workstation "_s + QString::number(m_index + 1); }

    void typeSunday(int employee, int round)
    {
        try {
            timerecords::TimeCard card(db());
            card.TRYB = 2;
            card.ROK = Year;
            card.MC = Month;
            card.KON_ID = employee;
            card.open();
            const int day = sundays.at(int(m_random.bounded(qsizetype(sundays.size()))));
            // Clerk index 5 in round 3 types 7-15. Starts range from 6 to 9 and ends from 12 to
            // 19, so the end is always later. The end changes with the round, so a stale text
            // shows up when a clerk saves the same day again within eight rounds.
            const QString text = u"%1-%2"_s.arg(6 + m_index % 4).arg(12 + round % 8);
            card.setActual(day, text);
            // Leaves time between opening and saving for other threads to write the same month
            // row.
            QThread::msleep(static_cast<unsigned long>(m_plan.typingMs));
            QElapsedTimer timer;
            timer.start();
            card.post();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            // Reached only when post() did not throw. After a failed save the map keeps the text
            // of the earlier one, which is what the table should still hold; a later success
            // replaces it.
            QMutexLocker lock(&m_shared.mutex);
            m_shared.outcome.saveMs.append(ms);
            m_shared.typed.insert({employee, day}, text);
            ++m_shared.outcome.operations;
        } catch (const std::exception &e) {
            m_shared.failed(who() + u", time card"_s, e);
        }
    }

    void saveAbsence(int employee, int round)
    {
        try {
            employees::AbsenceEditor editor;
            editor.setDatabase(db());
            editor.KON_ID = employee;
            editor.TYP = 0;
            editor.open(0);
            editor.newRecord();
            // A new round takes the next working day, so an employee drawn twice does not get two
            // absences on one day until the rounds outnumber the month's working days.
            const QDate day = m_days.at(round % m_days.size());
            // Clerk and round together make the mark unique, which lets checkInvariants count the
            // stored rows per save.
            const QString mark = u"W%1/%2"_s.arg(m_index + 1).arg(round + 1);
            editor.QS->setValue(u"UPR_KOD_D"_s, 1);
            editor.QS->setValue(u"UPR_OD"_s, day.startOfDay());
            editor.QS->setValue(u"UPR_DO"_s, day.startOfDay());
            editor.QS->setValue(u"UPR_DOK"_s, mark);
            QThread::msleep(static_cast<unsigned long>(m_plan.typingMs));
            timerecords::HeldMessages held;
            // A refusal comes back as false and not as an exception. Nothing in this scenario
            // should cause one, so it is a fault and the mark is not recorded.
            if (!editor.save(employees::AbsenceMonthRepost(held))) {
                m_shared.fault(who() + u": the absence was refused"_s);
                return;
            }
            QMutexLocker lock(&m_shared.mutex);
            m_shared.absenceMarks.append(mark);
            ++m_shared.outcome.operations;
        } catch (const std::exception &e) {
            m_shared.failed(who() + u", absence"_s, e);
        }
    }

    void numberDocument()
    {
        try {
            const QSqlDatabase connection = db();
            const QVariantMap values{{u"GLO_OZN"_s, u"PF "_s},
                                     {u"GLO_REJESTR"_s, m_register},
                                     {u"GLO_DATA_WYS"_s, QDate(Year, Month, 15)}};
            // Columns arrive in any letter case, while the map's keys are upper case. A column not
            // in the map yields an invalid QVariant, not an empty optional.
            const DocumentFields fields = [values](const QString &column) -> std::optional<QVariant> {
                return values.value(column.toUpper());
            };
            // The row is inserted in the callback that receives the number, not after the call
            // returns, so that an insert that fails can stop the draw with its exception.
            const DrawnNumber drawn =
                NextDocumentNumber(connection, m_register, letterColumns(), fields, [&](const DrawnNumber &number) {
                    // Throwing here keeps a document without a number out of the table.
                    if (number.failed || !number.number)
                        throw Error(u"Nie nadano numeru."_s);
                    QVariantMap row = values;
                    row.insert(u"GLO_NUMER"_s, *number.number);
                    row.insert(u"GLO_SYMBOL"_s, number.symbol);
                    insertRow(connection, u"hglowka"_s, row);
                });
            QMutexLocker lock(&m_shared.mutex);
            // Counted after the draw has returned, so an attempt that failed does not lengthen the
            // expected series.
            ++m_shared.numbers;
            ++m_shared.outcome.operations;
        } catch (const std::exception &e) {
            m_shared.failed(who() + u", number"_s, e);
        }
    }

    // Types a day and saves while another workstation holds the month row;
    // the server ends this session meanwhile. The clerk reconnects and goes on.
    void cutWhileSaving(int employee)
    {
        {
            // The card sits in an inner block so that it is destroyed before the connection it
            // uses is closed below.
            timerecords::TimeCard card(db());
            QString told;
            try {
                card.TRYB = 2;
                card.ROK = Year;
                card.MC = Month;
                card.KON_ID = employee;
                card.open();
                card.setActual(sundays.first(), cutText);
                // Asked over the clerk's own connection, since the process ended later must be the
                // one that runs post().
                const int pid = db::selectValue(db(), u"SELECT pg_backend_pid()"_s).toInt();
                {
                    QMutexLocker lock(&m_cut->mutex);
                    m_cut->pid = pid;
                    m_cut->employee = employee;
                    m_cut->changed.wakeAll();
                    // The wait gives up the mutex, which lets the other thread take it and set
                    // held. Saving earlier could finish before the row is locked.
                    while (!m_cut->held)
                        m_cut->changed.wait(&m_cut->mutex);
                }
                // Blocks on the row held by the other thread until the server ends this session.
                // Reaching the next line means that the cut failed, and the text set there is
                // reported as a fault.
                card.post();
                told = u"(saved)"_s;
            } catch (const Error &e) {
                told = e.message();
            }
            QMutexLocker lock(&m_cut->mutex);
            // An error before the hand-over leaves pid at 0, on which cutTheClerk would wait for
            // ever; -1 releases it.
            if (m_cut->pid == 0)
                m_cut->pid = -1; // nothing to cut: the card did not open
            m_cut->told = told;
            // Read after the failed save: the card in memory must still hold the typed text as an
            // unsaved change.
            m_cut->editKept = card.hasPendingChanges() && card.month().day(sundays.first()).CG == cutText;
            m_cut->done = true;
            m_cut->changed.wakeAll();
        }
        // Drops the dead session, so the next db() call gets a new connection under the same name.
        db::closeConnection(m_connectionName);
    }

    int m_index;
    QString m_connectionName;
    QList<int> m_employees;
    int m_register;
    const WorkstationsPlan &m_plan;
    Shared &m_shared;
    Cut *m_cut;
    QRandomGenerator m_random;
    QList<QDate> m_days;
};

// Holds the cut clerk's month row, waits until its save waits for it, ends
// its session, then lets the row go. Runs on the calling thread.
void cutTheClerk(const QSqlDatabase &db, Cut &cut, Shared &shared)
{
    QMutexLocker lock(&cut.mutex);
    while (cut.pid == 0)
        cut.changed.wait(&cut.mutex);
    if (cut.pid < 0)
        return;
    // The mutex is not held during the database call, which may itself wait for another
    // workstation's lock.
    lock.unlock();
    // Held as a workstation that writes the month holds it (the row, or the
    // key of a row not there yet).
    db::Transaction holding(db);
    // Called for its lock, not for the row it returns; the lock lasts until the transaction is
    // rolled back.
    timerecords::TimeRowRepository(db).findForWrite(cut.employee, Year, Month);
    lock.relock();
    cut.held = true;
    cut.changed.wakeAll();
    lock.unlock();
    // Polls every 20 ms for at most 30 seconds until the server shows the clerk's process waiting
    // for a lock. Ending the session sooner would not hit it in the middle of a save.
    const QDeadlineTimer deadline(30'000);
    bool waiting = false;
    while (!waiting && !deadline.hasExpired()) {
        QThread::msleep(20);
        waiting = waitsForLockOnServer(db, cut.pid);
    }
    if (!waiting)
        shared.fault(u"the cut workstation's save did not wait for the held row"_s);
    // Comes before the rollback: with the row released first, the waiting save could go through.
    // It is also done after a timeout, so that the test goes on to its end.
    db::selectValue(db, u"SELECT pg_terminate_backend(:PID)"_s, {{u":PID"_s, cut.pid}});
    holding.rollback();
    lock.relock();
    while (!cut.done)
        cut.changed.wait(&cut.mutex);
}

// Call it only after the clerks and batches are joined, because it reads and extends the shared
// outcome without the lock. A broken rule adds a fault and the checks go on, so one run reports
// them together.
void checkInvariants(const QSqlDatabase &db, Shared &shared, int registerId, const Cut *cut)
{
    WorkstationsOutcome &outcome = shared.outcome;
    // Looks at the whole table, not just the month the clerks worked on.
    const int doubled = db::selectValue(db, u"SELECT COUNT(*) FROM (SELECT TMR_IDN FROM ztmr"
                                            " GROUP BY TMR_IDN, TMR_ROK, TMR_MC HAVING COUNT(*) > 1) d"_s)
                            .toInt();
    if (doubled != 0)
        outcome.faults.append(u"month rows doubled: "_s + QString::number(doubled));

    // Every time-card save done is stored as the clerk typed it last.
    timerecords::TimeRowRepository rows(db);
    for (auto it = shared.typed.cbegin(); it != shared.typed.cend(); ++it) {
        const std::optional<timerecords::TimeRow> row = rows.find(it.key().first, Year, Month);
        const QString stored = row ? row->day(it.key().second).CG : u"(no row)"_s;
        if (stored != it.value())
            outcome.faults.append(u"time card of %1, day %2: stored \"%3\", saved \"%4\""_s.arg(
                QString::number(it.key().first), QString::number(it.key().second), stored, it.value()));
    }

    // Every absence saved is stored once, and no other was written.
    {
        // Compares in both directions: a recorded mark must be stored exactly once, and a stored
        // mark starting with W must have been recorded. The second loop catches a save that
        // reported an error yet left its row.
        QHash<QString, int> counts;
        db::Query query(db, u"SELECT UPR_DOK FROM zprze WHERE UPR_DOK LIKE 'W%'"_s);
        query.exec();
        while (query.next())
            ++counts[query.value(0).toString()];
        for (const QString &mark : std::as_const(shared.absenceMarks))
            if (counts.value(mark) != 1)
                outcome.faults.append(u"absence %1 stored %2 times"_s.arg(mark).arg(counts.value(mark)));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (!shared.absenceMarks.contains(it.key()))
                outcome.faults.append(u"absence %1 stored though its save failed"_s.arg(it.key()));
    }

    // The continuous series: 1 to n, each once.
    {
        // The register is new in this run, so the series starts at 1. With three successes 1, 2, 3
        // passes, while 1, 2, 4 (a gap) and 1, 2, 2 (a repeat) both fail.
        QList<int> numbers;
        db::Query query(db, u"SELECT GLO_NUMER FROM hglowka WHERE GLO_REJESTR = :REJ ORDER BY GLO_NUMER"_s);
        query.bind(u":REJ"_s, registerId).exec();
        while (query.next())
            numbers.append(query.value(0).toInt());
        QList<int> expected;
        for (int n = 1; n <= shared.numbers; ++n)
            expected.append(n);
        if (numbers != expected)
            outcome.faults.append(u"document numbers are not 1 to %1 once each (%2 stored)"_s.arg(shared.numbers)
                                      .arg(numbers.size()));
    }

    // The totals of every month row of the month, recalculated afresh.
    {
        QList<int> owners;
        db::Query query(db, u"SELECT TMR_IDN FROM ztmr WHERE TMR_ROK = :ROK AND TMR_MC = :MC ORDER BY TMR_IDN"_s);
        query.bind(u":ROK"_s, Year).bind(u":MC"_s, Month).exec();
        while (query.next())
            owners.append(query.value(0).toInt());
        // The company's own row of the month is its calendar, not an employee's time, and is
        // passed over below.
        const int company = db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah WHERE KON_TYP = 'F'"_s).toInt();
        for (const int owner : std::as_const(owners)) {
            if (owner == company)
                continue;
            timerecords::TimeRow row = *rows.find(owner, Year, Month);
            // Works on the copy in memory and saves nothing: a column that changes here was stored
            // with a wrong total.
            timerecords::RecalcMonthTotals(db, row);
            if (row.isModified())
                outcome.faults.append(u"totals of %1 differ from a recalculation: %2"_s.arg(owner).arg(
                    row.changedColumns().join(u", "_s)));
        }
    }

    if (cut) {
        if (cut->told != QString::fromUtf16(db::ConnectionLostText))
            outcome.faults.append(u"the cut workstation was told: "_s + cut->told);
        if (!cut->editKept)
            outcome.faults.append(u"the cut workstation's card lost its unsaved edit"_s);
        // No row at all is fine, since the clerk may have been the first to write that month. The
        // text 5-9 cannot come from typeSunday, whose starts are 6 or later.
        const std::optional<timerecords::TimeRow> row = rows.find(cut->employee, Year, Month);
        if (row && row->day(sundays.first()).CG == cutText)
            outcome.faults.append(u"the cut workstation's edit was stored"_s);
    }
}

} // namespace

// Sorts its own copy. For p = 95 and 10 values the rank is ceil(9.5) = 10, so the value at index 9
// is returned. p = 0 gives rank 0, which the clamp lifts to the smallest value; an empty list
// gives 0.
double Percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = qsizetype(std::ceil(p / 100.0 * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

WorkstationsOutcome RunWorkstations(const TestDatabase &database, const QList<int> &employees,
                                    const WorkstationsPlan &plan)
{
    const QSqlDatabase db = database.db();
    // The cut relies on PostgreSQL's server functions, so on another engine the wish is ignored
    // and the clerks just work.
    const bool cutting = plan.cutConnection && database.engine() == db::Engine::Postgres;
    const int registerId = insertRow(db, u"hrejestry"_s,
                                     {{u"REJ_OZN"_s, u"PF "_s}, {u"REJ_NAZWA"_s, u"Pisma"_s}, {u"REJ_FIR_ID"_s, 1},
                                      {u"REJ_NUMERATOR"_s, int(NumberingKind::Continuous)},
                                      {u"REJ_WZOR"_s, u"[NUMER]/[ROK]"_s}})
                               .toInt();

    AnsweringMessages messages;
    // Installed before the first thread starts and put back only after the last has been joined,
    // because it is a local object the threads use.
    MessageService *previous = setMessageService(&messages);
    Shared shared;
    Cut cut;
    std::vector<std::unique_ptr<Clerk>> clerks;
    for (int k = 0; k < plan.clerks; ++k) {
        QList<int> own;
        // Deals the employees out in turn: with 5 employees and 2 clerks the first gets positions
        // 0, 2 and 4, the second 1 and 3. No employee has two clerks, which is why the last text
        // saved per employee and day is well defined.
        for (qsizetype i = k; i < employees.size(); i += plan.clerks)
            own.append(employees.at(i));
        clerks.push_back(std::make_unique<Clerk>(k, database.connectionName(), own, registerId, plan, shared,
                                              cutting && k == 0 ? &cut : nullptr));
    }

    std::vector<std::thread> batches;
    const auto batch = [&](const QString &name, const std::function<bool(const QSqlDatabase &)> &procedure) {
        // The name and the procedure are copied, as they are parameters that end when this helper
        // returns. Exceptions are caught inside, because one leaving a thread's function would end
        // the program.
        batches.emplace_back([&, name, procedure] {
            try {
                if (!procedure(db::connection(database.connectionName())))
                    shared.fault(name + u" did not run"_s);
            } catch (const std::exception &e) {
                shared.failed(name, e);
            }
            db::closeThreadConnections();
        });
    };
    QElapsedTimer timer;
    timer.start();
    if (plan.batches) {
        batch(u"reader import"_s, [](const QSqlDatabase &connection) {
            const QDate first(Year, Month, 1);
            return timerecords::ImportReaderEvents(connection, first, first.addMonths(1).addDays(-1));
        });
        batch(u"schedule generation"_s, [](const QSqlDatabase &connection) {
            return timerecords::GenerateSchedules(connection, Year, Month, QString::fromUtf16(timerecords::AllUnits));
        });
    }
    std::vector<std::thread> threads;
    for (const auto &clerk : std::as_const(clerks)) {
        // Refers to the element in clerks, which is safe to do because that vector no longer
        // grows.
        threads.emplace_back([&clerk] { clerk->run(); });
        // Not while cutting: the first clerk waits for cutTheClerk, which starts only after this
        // loop, so joining here would never return.
        if (plan.oneAtATime && !cutting)
            threads.back().join();
    }
    if (cutting) {
        try {
            cutTheClerk(db, cut, shared);
        } catch (const std::exception &e) {
            shared.failed(u"cutting the connection"_s, e);
        }
    }
    for (std::thread &thread : threads)
        if (thread.joinable())
            thread.join();
    // Taken before the batches are joined, so it does not include the time they run on after the
    // last clerk.
    shared.outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
    for (std::thread &thread : batches)
        thread.join();
    setMessageService(previous);
    for (const QString &text : messages.errors())
        shared.outcome.faults.append(u"shown: "_s + text);

    checkInvariants(db, shared, registerId, cutting ? &cut : nullptr);
    return shared.outcome;
}

} // namespace tmr::test
