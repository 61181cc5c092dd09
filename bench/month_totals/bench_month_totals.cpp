// bench_month_totals: 10,000 employee months each read into the row model,
// given a new day value, recalculated by RecalcMonthTotals (settlement mode
// 0) and saved, one transaction per month as the batch procedures commit.
// The baseline runs the same reads (the same SELECT, every column read) and
// a plain prepared UPDATE of the columns the save writes (the day value and
// the two totals it changes), in the same transactions. Median of several rounds on one engine (SQLite, or
// PostgreSQL with --pg and TMR_TEST_PG naming the server).

#include "test_database.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/system_parameters.h"
#include "platform/error.h"
#include "timerecords/month_totals.h"
#include "timerecords/time_row_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

constexpr int defaultRows = 10'000;
constexpr int defaultRounds = 5;
constexpr double target = 2.0;
constexpr int year = 2024;

double peakMemoryMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

struct Key
{
    int employee;
    int month;
};

// One employee month of 21 working days: planned 7-15 and worked, a few
// overtime and night hours, a vacation day; copied into every row.
void buildRows(const QSqlDatabase &db, int rows)
{
    TimeRow model = TimeRow::create(0, 2000, 1);
    for (int d = 1; d <= 31; ++d) {
        if (d % 7 == 6 || d % 7 == 0 || d > 30)
            continue;
        TimeDay &day = model.day(d);
        day.HG = u"7-15"_s;
        day.H = 8;
        day.CG = d % 5 == 0 ? u"7-17"_s : u"7-15"_s;
        day.C1 = d % 5 == 0 ? 10 : 8;
        day.C2 = d % 5 == 0 ? 2 : 0;
        day.C4 = d % 9 == 0 ? 1.5 : 0;
    }
    model.day(3).CG = u"UW"_s;
    model.day(3).C1 = 0;
    model.day(3).U = 8;
    model.TMR_ZMIANA = u"U"_s;
    TimeRowRepository(db).save(model);

    QStringList columns = TimeRow::columnNames();
    columns.removeFirst(); // TMR_ID
    columns = columns.mid(3); // the key columns are computed
    QStringList copied;
    for (const QString &c : columns)
        copied << u"t."_s + c;
    db::execute(db,
                u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :LAST) "
                "INSERT INTO ztmr (TMR_IDN, TMR_ROK, TMR_MC, "_s
                    + columns.join(u", "_s) + u") SELECT (n.i / 12) + 1, :ROK, (n.i % 12) + 1, "_s
                    + copied.join(u", "_s) + u" FROM n CROSS JOIN ztmr t WHERE t.TMR_ID = :MODEL"_s,
                {{u":LAST"_s, rows - 1}, {u":ROK"_s, year}, {u":MODEL"_s, model.TMR_ID}});
    db::executeDirect(db, u"ANALYZE"_s);
}

QList<Key> keys(int rows)
{
    QList<Key> list;
    for (int i = 0; i < rows; ++i)
        list.append({i / 12 + 1, i % 12 + 1});
    return list;
}

// The new worked hours of day 1 in a round, on each side (every run changes them).
double dayValue(int round, const Key &key, bool ours)
{
    const int step = 2 * round + (ours ? 1 : 0);
    return 6 + (step % 8) * 0.25 + (key.month % 3) * 0.125;
}

// The columns a round changes: the day value and the two totals that follow it.
const QStringList changedColumns{u"TMR_WG"_s, u"TMR_C1"_s, u"TMR_1C1"_s};

double runOurs(const QSqlDatabase &db, const QList<Key> &list, int round)
{
    QElapsedTimer timer;
    timer.start();
    TimeRowRepository repository(db);
    for (const Key &key : list) {
        db::Transaction transaction(db);
        std::optional<TimeRow> row = repository.find(key.employee, year, key.month);
        if (!row)
            qFatal("row %d/%d missing", key.employee, key.month);
        row->day(1).C1 = dayValue(round, key, true);
        RecalcMonthTotals(db, *row);
        // Both sides write the same columns.
        if (round > 0 && &key == &list.first() && row->changedColumns() != changedColumns)
            qFatal("the round changes %s", qPrintable(row->changedColumns().join(u' ')));
        repository.save(*row);
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The same reads, and a plain prepared UPDATE of the columns our save
// writes (the totals as read: the baseline computes nothing).
double runBaseline(const QSqlDatabase &db, const QList<Key> &list, int round)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = TimeRow::columnNames();
    db::Query select(db, u"SELECT "_s + names.join(u", "_s)
                             + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    db::Query update(db, u"UPDATE ztmr SET TMR_WG = :WG, TMR_C1 = :C1, TMR_1C1 = :D1 WHERE TMR_ID = :ID"_s);
    const int worked = int(names.indexOf(u"TMR_C1"_s));
    const int present = int(names.indexOf(u"TMR_WG"_s));

    QVariantList values(names.size());
    for (const Key &key : list) {
        db::Transaction transaction(db);
        select.bind(u":ID"_s, key.employee).bind(u":ROK"_s, year).bind(u":MC"_s, key.month).exec();
        if (!select.next())
            qFatal("row %d/%d missing", key.employee, key.month);
        for (int c = 0; c < names.size(); ++c)
            values[c] = select.value(c);
        select.raw().finish();
        update.bind(u":WG"_s, values[present])
            .bind(u":C1"_s, values[worked])
            .bind(u":D1"_s, dayValue(round, key, false))
            .bind(u":ID"_s, values[0])
            .exec();
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int run(int argc, char **argv)
{
    bool pg = false;
    int rows = defaultRows;
    int rounds = defaultRounds;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--pg")
            pg = true;
        else if (arg == "--rows" && i + 1 < argc)
            rows = QByteArray(argv[++i]).toInt();
        else if (arg == "--rounds" && i + 1 < argc)
            rounds = QByteArray(argv[++i]).toInt();
    }
    if (rows < 12 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_month_totals [--pg] [--rows N>=12] [--rounds N>=1]\n");
        return 2;
    }
    if (pg && qEnvironmentVariableIsEmpty("TMR_TEST_PG")) {
        std::fprintf(stderr, "bench_month_totals: --pg needs TMR_TEST_PG (host:port)\n");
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
    buildRows(db, rows);
    const QList<Key> list = keys(rows);
    std::printf("bench_month_totals: %d employee months on %s, rows built in %.1f s, %d rounds\n", rows,
                pg ? "PostgreSQL" : "SQLite", build.elapsed() / 1000.0, rounds);

    // One untimed round of each warms the caches (ours also brings the
    // stored totals up to date).
    runBaseline(db, list, 0);
    runOurs(db, list, 0);

    QList<double> baseline;
    QList<double> ours;
    double baselinePeak = 0;
    double oursPeak = 0;
    for (int round = 1; round <= rounds; ++round) {
        resetPeakMemory();
        baseline.append(runBaseline(db, list, round));
        baselinePeak = std::max(baselinePeak, peakMemoryMb());
        resetPeakMemory();
        ours.append(runOurs(db, list, round));
        oursPeak = std::max(oursPeak, peakMemoryMb());
    }
    const TimeRow check = *TimeRowRepository(db).find(1, year, 1);
    if (check.day(1).C1 != dayValue(rounds, {1, 1}, true) || check.TMR_C1 <= 0)
        qFatal("the months were not saved");

    const double base = median(baseline);
    const double mine = median(ours);
    std::printf("baseline: same reads + prepared UPDATE, same columns  median %9.1f ms, peak memory %7.1f MB\n", base,
                baselinePeak);
    std::printf("ours:     row model + RecalcMonthTotals + save      median %9.1f ms, peak memory %7.1f MB\n", mine,
                oursPeak);
    const double ratio = base > 0 ? mine / base : 0;
    std::printf("bench_month_totals ratio %.2f (target <= %.0f)\n", ratio, target);
    return ratio <= target ? 0 : 1;
}

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_month_totals: %s\n%s\n", qPrintable(e.message()), qPrintable(e.detail()));
        return 1;
    }
}
