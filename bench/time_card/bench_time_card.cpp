// bench_time_card: the time card engine opens an employee's month (the
// employee, his department and insurance code, the calendar, month, yearly
// and previous month rows, the contract fraction), takes a typed day of
// actual time (recalculation and checks), and saves the month with its
// change stamp; 1,000 different employees per round, as stepping through
// a department does. The baseline issues the same statements as plain
// prepared queries (every column of the four rows read, one server-time
// read, an UPDATE of the columns the save writes) and computes nothing.
// Median of several rounds on one engine (SQLite, or PostgreSQL with --pg
// and TMR_TEST_PG naming the server).

#include "harness.h"
#include "month_rows.h"

#include "db/query.h"
#include "db/server_time.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/time_card/time_card.h"
#include "timerecords/rows/time_row_repository.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

constexpr bench::Spec spec{.name = "bench_time_card",
                           .sizeOption = "--employees",
                           .defaultSize = 1'000,
                           .defaultRounds = 5,
                           .target = 2.0};
constexpr int year = 2024;
constexpr int month = 3; // begins on a Friday: the previous month is read too
constexpr int typedDay = 5;

// The company with its calendar, and employees each with a department, a
// contract and a scheduled month, the month before and a yearly row.
QList<int> buildData(const QSqlDatabase &db, int employees)
{
    db::Transaction transaction(db);
    const int company = insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}}).toInt();
    wSYSTEM.set(9, QString::number(company));
    wSYSTEM.set(2, u"BENCH"_s);
    CreateCalendarYear(db, company, year, false, {QDateTime(QDate(year, 1, 1), QTime(8, 0)), u"BENCH"_s});
    insertRow(db, u"slownik"_s,
              {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"PR"_s}, {u"SLO_NAZWA"_s, u"Produkcja"_s},
               {u"SLO_PAR9"_s, u"0"_s}});
    TimeRowRepository repository(db);
    QList<int> ids;
    for (int i = 0; i < employees; ++i) {
        const int id = insertRow(db, u"hkontrah"_s,
                                 {{u"KON_TYP"_s, u"P"_s},
                                  {u"KON_KONTO"_s, QString(u"P"_s + QString::number(i))},
                                  {u"KON_NAZWA1"_s, QString(u"Nazwisko"_s + QString::number(i))},
                                  {u"KON_NAZWA2"_s, u"Imię"_s},
                                  {u"KON_SD"_s, u"Produkcja"_s},
                                  {u"KON_CRM1"_s, 8}})
                           .toInt();
        insertRow(db, u"zumowy"_s,
                  {{u"UMO_KON_ID"_s, id},
                   {u"UMO_TYP"_s, u"P"_s},
                   {u"UMO_DATA_OD"_s, QDate(2020, 1, 1)},
                   {u"UMO_WYML"_s, 1},
                   {u"UMO_WYMM"_s, 1},
                   {u"UMO_ZUS"_s, u"011000"_s}});
        for (int m : {month - 1, month}) {
            TimeRow row = TimeRow::create(id, year, m);
            const QDate first(year, m, 1);
            for (int d = 1; d <= first.daysInMonth(); ++d) {
                if (first.addDays(d - 1).dayOfWeek() > Qt::Friday)
                    continue;
                row.day(d).HG = u"6-14"_s;
                row.day(d).H = 8;
                row.day(d).CG = u"6-14"_s;
                row.day(d).C1 = 8;
                row.day(d).C4 = 1;
            }
            repository.save(row);
        }
        TimeRow yearly = TimeRow::create(id, year, 0);
        yearly.day(1).C1 = 26;
        yearly.day(1).C6 = 26;
        repository.save(yearly);
        ids.append(id);
    }
    transaction.commit();
    db::executeDirect(db, u"ANALYZE"_s);
    return ids;
}

// The actual time typed in a round: each round and side changes the day.
QString typedText(int round, bool ours)
{
    const int step = 2 * round + (ours ? 1 : 0);
    return u"6-"_s + QString::number(15 + step % 5);
}

double runOurs(const QSqlDatabase &db, const QList<int> &ids, int round)
{
    QElapsedTimer timer;
    timer.start();
    TimeCard card(db);
    card.TRYB = 2;
    card.ROK = year;
    card.MC = month;
    const QString text = typedText(round, true);
    for (int id : ids) {
        card.KON_ID = id;
        card.open();
        card.setActual(typedDay, text);
        card.post();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The same statements as plain prepared queries.
double runBaseline(const QSqlDatabase &db, const QList<int> &ids, int round)
{
    QElapsedTimer timer;
    timer.start();
    const QString limit = db::dialectOf(db).limitClause(1);
    db::Query person(db, u"SELECT KON_CRM1, KON_CRM3, KON_CRM4, KON_KONTO, KON_NAZWA1, KON_NAZWA2, KON_SD FROM "
                         "hkontrah WHERE (KON_ID = :KON_ID)"_s);
    db::Query manager(db, u"SELECT SLO_PAR9 FROM slownik WHERE SLO_SLOWNIK = 49 AND SLO_NAZWA = :SD ORDER BY SLO_ID"_s
                              + limit);
    db::Query insurance(db, u"SELECT UMO_ZUS FROM zumowy WHERE UMO_KON_ID = :KON_ID AND UMO_TYP = 'P' "
                            "AND UMO_DATA_OD < :DATA ORDER BY UMO_DATA_OD DESC"_s
                                + limit);
    const QStringList names = TimeRow::columnNames();
    db::Query row(db, u"SELECT "_s + names.join(u", "_s)
                          + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    db::Query contract(db, u"SELECT UMO_WYML, UMO_WYMM FROM zumowy"
                           " WHERE ( UMO_KON_ID = :KON_ID ) AND ( UMO_DATA_OD <= :DATAOD ) AND "
                           "       ( (UMO_DATA_DO >= :DATADO ) OR (UMO_DATA_DO IS NULL) ) "
                           "ORDER BY UMO_DATA_OD, UMO_ID"_s);
    const QString d = QString::number(typedDay);
    db::Query update(db, u"UPDATE ztmr SET TMR_"_s + d + u"CG = :CG, TMR_"_s + d + u"C1 = :C1, TMR_"_s + d
                             + u"C2 = :C2, TMR_C1 = :TC1, TMR_C2 = :TC2, TMR_WG = :WG, TMR_DATA_ZMI = :DZ, "
                               "TMR_NICK_ZMI = :NZ WHERE TMR_ID = :ID"_s);
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const int company = wSYSTEM.get(9).toInt();
    const QString text = typedText(round, false);
    QVariantList values(names.size());
    auto readRow = [&](int owner, int m) {
        row.bind(u":ID"_s, owner).bind(u":ROK"_s, year).bind(u":MC"_s, m).exec();
        if (row.next())
            for (int c = 0; c < names.size(); ++c)
                values[c] = row.value(c);
        row.finish();
    };
    for (int id : ids) {
        person.bind(u":KON_ID"_s, id).exec();
        person.next();
        const QString department = person.value(6).toString();
        person.finish();
        manager.bind(u":SD"_s, department).exec();
        manager.next();
        manager.finish();
        insurance.bind(u":KON_ID"_s, id).bind(u":DATA"_s, last).exec();
        insurance.next();
        insurance.finish();
        readRow(company, month);
        readRow(id, 0);
        readRow(id, month - 1);
        readRow(id, month);
        const QVariant key = values[0];
        contract.bind(u":KON_ID"_s, id).bind(u":DATAOD"_s, first).bind(u":DATADO"_s, last).exec();
        contract.next();
        contract.finish();
        const QDateTime now = db::serverNow(db);
        db::Transaction transaction(db);
        update.bind(u":CG"_s, text)
            .bind(u":C1"_s, 9.0)
            .bind(u":C2"_s, 1.0)
            .bind(u":TC1"_s, 170.0)
            .bind(u":TC2"_s, 1.0)
            .bind(u":WG"_s, 170.0)
            .bind(u":DZ"_s, now)
            .bind(u":NZ"_s, u"BENCH"_s)
            .bind(u":ID"_s, key)
            .exec();
        transaction.commit();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        const bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        wSYSTEM.set(0, u"2"_s);
        QList<int> ids;
        harness.build("employees", "data", [&] { ids = buildData(db, harness.size()); });

        // One untimed round of each warms the caches.
        runBaseline(db, ids, 0);
        runOurs(db, ids, 0);

        const bench::Measurement measurement =
            harness.measure({[&](int round) { return runBaseline(db, ids, round); }},
                            {[&](int round) { return runOurs(db, ids, round); }});
        const std::optional<TimeRow> check = TimeRowRepository(db).find(ids.first(), year, month);
        if (!check || check->day(typedDay).CG != typedText(harness.rounds(), true) || check->TMR_NICK_ZMI != u"BENCH"_s)
            qFatal("the months were not saved");

        return harness.report(measurement, "baseline: the same statements, plain prepared queries  ",
                              "ours:     TimeCard open + typed day + post             ");
    });
}
