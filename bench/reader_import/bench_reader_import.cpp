// bench_reader_import: a company of 5,000 employees with full-month
// contracts and one month of reader events (two presence events on every
// working day, some nights) imported into new month rows by
// ImportReaderEvents. The baseline makes the same reads (the events, the
// employees' night windows, each employee's month row) and writes the same
// new rows (every column, the values our import wrote) with one plain
// prepared INSERT per employee, in the same per-employee transactions.
// Median of several rounds on one engine (SQLite, or PostgreSQL with --pg
// and TMR_TEST_PG naming the server).

#include "bench_common.h"
#include "test_database.h"

#include "foundation/system_parameters.h"
#include "platform/error.h"
#include "timerecords/reader_import.h"
#include "timerecords/time_row_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

constexpr int defaultEmployees = 5'000;
constexpr int defaultRounds = 3;
constexpr double target = 2.0;
const QDate monthStart(2024, 1, 1);
const QDate monthEnd(2024, 1, 31);

// Two events on each working day: a morning and an afternoon part, a few
// minutes apart per employee; every fifth employee works nights instead.
void buildEvents(const QSqlDatabase &db, const QList<int> &employees)
{
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        const int id = employees[i];
        const int jitter = int(i % 7);
        for (QDate day = monthStart; day <= monthEnd; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            if (i % 5 == 4) {
                rows.append({id, 0, 1, QDateTime(day, QTime(21, 50 + jitter)),
                             QDateTime(day.addDays(1), QTime(2, jitter)), 0});
                rows.append({id, 0, 1, QDateTime(day.addDays(1), QTime(2, 30)),
                             QDateTime(day.addDays(1), QTime(6, 5)), 0});
            } else {
                rows.append({id, 0, 1, QDateTime(day, QTime(6, 55 + jitter % 5)), QDateTime(day, QTime(11, 0)), 0});
                rows.append({id, 0, 1, QDateTime(day, QTime(11, 30)), QDateTime(day, QTime(15, jitter * 5)), 0});
            }
        }
    }
    bench::bulkInsert(db, u"zczytnik"_s,
                      {u"ZCZ_KON_ID"_s, u"ZCZ_IDN"_s, u"ZCZ_TYP"_s, u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s, u"ZCZ_BLAD"_s},
                      rows);
    std::printf("  %lld reader events\n", static_cast<long long>(rows.size()));
}

void deleteMonthRows(const QSqlDatabase &db)
{
    db::execute(db, u"DELETE FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s,
                {{u":ROK"_s, monthStart.year()}, {u":MC"_s, monthStart.month()}});
}

double runOurs(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    ImportReaderEvents(db, monthStart, monthEnd);
    return timer.nsecsElapsed() / 1e6;
}

// One event as both sides read it.
struct Event
{
    int id, employee, presence, kind, code;
    QDateTime from, to;
};

double runBaseline(const QSqlDatabase &db, const bench::RowSnapshot &snapshot)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<Event> events;
    {
        db::Query query(db, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                            " FROM zczytnik WHERE (ZCZ_CZASOD >= :DATAOD) AND (ZCZ_CZASOD < :DATADO) AND (ZCZ_TYP = 1)"
                            " ORDER BY ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_ID"_s);
        query.bind(u":DATAOD"_s, monthStart).bind(u":DATADO"_s, monthEnd.addDays(1)).exec();
        while (query.next())
            events.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                              query.value(3).toInt(), query.value(6).toInt(), query.dateTimeValue(u"ZCZ_CZASOD"_s),
                              query.dateTimeValue(u"ZCZ_CZASDO"_s)});
    }
    QHash<int, std::pair<double, double>> windows;
    {
        db::Query query(db, u"SELECT KON_ID, KON_CRM3, KON_CRM4 FROM hkontrah WHERE KON_TYP = :TYP"_s);
        query.bind(u":TYP"_s, u"P"_s).exec();
        while (query.next())
            windows.insert(query.value(0).toInt(), {query.value(1).toDouble(), query.value(2).toDouble()});
    }
    const QStringList names = TimeRow::columnNames();
    db::Query select(db, u"SELECT "_s + names.join(u", "_s)
                             + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    QStringList placeholders;
    for (qsizetype c = 0; c < snapshot.columns.size(); ++c)
        placeholders << u":V%1"_s.arg(c);
    db::Query insert(db, u"INSERT INTO ztmr ("_s + snapshot.columns.join(u", "_s) + u") VALUES ("_s
                             + placeholders.join(u", "_s) + u")"_s);

    std::size_t i = 0;
    while (i < events.size()) {
        const int employee = events[i].employee;
        while (i < events.size() && events[i].employee == employee)
            ++i;
        db::Transaction transaction(db);
        select.bind(u":ID"_s, employee).bind(u":ROK"_s, monthStart.year()).bind(u":MC"_s, monthStart.month()).exec();
        if (select.next())
            qFatal("the month row of %d exists", employee);
        select.raw().finish();
        const QVariantList &values = snapshot.rows[employee];
        for (qsizetype c = 0; c < values.size(); ++c)
            insert.bind(placeholders[c], values[c]);
        insert.exec();
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int run(int argc, char **argv)
{
    bool pg = false;
    int employees = defaultEmployees;
    int rounds = defaultRounds;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--pg")
            pg = true;
        else if (arg == "--employees" && i + 1 < argc)
            employees = QByteArray(argv[++i]).toInt();
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = QByteArray(argv[++i]).toInt();
    }
    if (employees < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_reader_import [--pg] [--employees N>=1] [--rounds N>=1]\n");
        return 2;
    }
    if (pg && qEnvironmentVariableIsEmpty("TMR_TEST_PG")) {
        std::fprintf(stderr, "bench_reader_import: --pg needs TMR_TEST_PG (host:port)\n");
        return 2;
    }
    qputenv("TMR_TEST_ENGINE", pg ? "pg" : "sqlite");
    QTemporaryDir config;
    qputenv("TMR_CONFIG_DIR", config.path().toUtf8());
    QCoreApplication app(argc, argv);

    test::ConnectedDatabase database;
    const QSqlDatabase db = database.dane().POLACZENIE();
    ResetSystemParameterCache();
    SystemParameter(51, u"0"_s);
    QElapsedTimer build;
    build.start();
    std::printf("bench_reader_import: %d employees on %s, %d rounds\n", employees, pg ? "PostgreSQL" : "SQLite",
                rounds);
    const QList<int> ids = bench::generateCompany(db, employees);
    buildEvents(db, ids);
    db::executeDirect(db, u"ANALYZE"_s);
    std::printf("  data built in %.1f s\n", build.elapsed() / 1000.0);

    // An untimed round of ours gives the rows the baseline writes again.
    runOurs(db);
    const bench::RowSnapshot snapshot = bench::snapshotMonthRows(db, monthStart.year(), monthStart.month());
    if (snapshot.rows.size() != ids.size())
        qFatal("the import wrote %lld rows", static_cast<long long>(snapshot.rows.size()));
    deleteMonthRows(db);
    runBaseline(db, snapshot);

    QList<double> baseline;
    QList<double> ours;
    double baselinePeak = 0;
    double oursPeak = 0;
    for (int round = 1; round <= rounds; ++round) {
        deleteMonthRows(db);
        bench::resetPeakMemory();
        baseline.append(runBaseline(db, snapshot));
        baselinePeak = std::max(baselinePeak, bench::peakMemoryMb());
        deleteMonthRows(db);
        bench::resetPeakMemory();
        ours.append(runOurs(db));
        oursPeak = std::max(oursPeak, bench::peakMemoryMb());
    }
    const TimeRow check = *TimeRowRepository(db).find(ids.first(), 2024, 1);
    if (check.day(2).C1 <= 0 || check.TMR_C1 <= 0)
        qFatal("the months were not imported");

    const double base = bench::median(baseline);
    const double mine = bench::median(ours);
    std::printf("baseline: same reads + prepared INSERT of the same rows  median %9.1f ms, peak memory %7.1f MB\n",
                base, baselinePeak);
    std::printf("ours:     ImportReaderEvents                          median %9.1f ms, peak memory %7.1f MB\n",
                mine, oursPeak);
    const double ratio = base > 0 ? mine / base : 0;
    std::printf("bench_reader_import ratio %.2f (target <= %.0f)\n", ratio, target);
    return ratio <= target ? 0 : 1;
}

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_reader_import: %s\n%s\n", qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
}
