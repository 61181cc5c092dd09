/*
 * Fills a benchmark's database and writes month rows for the baselines. generateCompany and
 * readerEventRows make the input, which goes in through bulkInsert. Once month rows exist,
 * snapshotMonthRows reads them into memory, and SnapshotInsert or RawSnapshotInsert writes them
 * back one employee at a time, the latter from values that RawSnapshot::from has converted
 * beforehand. Both writers expect the month's rows to have been removed first and abort the
 * process when they find one.
 */
#include "month_rows.h"

#include "db/transaction.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "timerecords/rows/time_row.h"

#include <QDate>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::bench {

// m_db is taken from m_database, which is declared first in the class and so constructed first;
// the two members must keep that order.
MonthRowsDatabase::MonthRowsDatabase()
    : m_db(m_database.dane().POLACZENIE())
{
    ResetSystemParameterCache();
    SystemParameter(51, u"0"_s);
}

// Each row needs a value for every column, in the order of columns. Table and column names go into
// the SQL text as they stand; only the values are bound. An empty list just commits an empty
// transaction.
void bulkInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows)
{
    // 250 rows become statements of 100, 100 and 50. Every value is a parameter of its own, so ten
    // columns make 1000 in a full batch; a larger batch has to stay within the engine's limit on
    // parameters.
    constexpr int batch = 100;
    db::Transaction transaction(db);
    for (qsizetype start = 0; start < rows.size(); start += batch) {
        const qsizetype n = std::min<qsizetype>(batch, rows.size() - start);
        QStringList tuples;
        for (qsizetype r = 0; r < n; ++r) {
            QStringList names;
            // Names count rows within the batch, not in the whole list: the third value of the
            // batch's second row is :P1_2. The binding loop below must build the same names.
            for (qsizetype c = 0; c < columns.size(); ++c)
                names << u":P%1_%2"_s.arg(r).arg(c);
            tuples << u"("_s + names.join(u", "_s) + u")"_s;
        }
        db::Query insert(db, u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES "_s
                                 + tuples.join(u", "_s));
        for (qsizetype r = 0; r < n; ++r)
            for (qsizetype c = 0; c < columns.size(); ++c)
                insert.bind(u":P%1_%2"_s.arg(r).arg(c), rows[start + r][c]);
        insert.exec();
    }
    transaction.commit();
}

QList<QVariantList> readerEventRows(const QList<int> &employees, const QDate &first, const QDate &last)
{
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        const int id = employees[i];
        // Shifts the times by 0 to 6 minutes according to the employee's place in the list, not
        // the id, so the same list and dates give the same times in every run.
        const int jitter = int(i % 7);
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            if (i % 5 == 4) {
                // The night belongs to the day it starts on: a Friday shift ends on Saturday, and
                // the last one ends the day after last. The employee at index 4 gets 21:54 to
                // 02:04, then 02:30 to 06:05.
                rows.append({id, 0, 1, QDateTime(day, QTime(21, 50 + jitter)),
                             QDateTime(day.addDays(1), QTime(2, jitter)), 0});
                rows.append({id, 0, 1, QDateTime(day.addDays(1), QTime(2, 30)),
                             QDateTime(day.addDays(1), QTime(6, 5)), 0});
            } else {
                // The remainder by 5 keeps the minutes at 55 to 59; a plain jitter of 6 would make
                // minute 61, an invalid time. The employee at index 6 comes at 6:56 and leaves at
                // 15:30.
                rows.append({id, 0, 1, QDateTime(day, QTime(6, 55 + jitter % 5)), QDateTime(day, QTime(11, 0)), 0});
                rows.append({id, 0, 1, QDateTime(day, QTime(11, 30)), QDateTime(day, QTime(15, jitter * 5)), 0});
            }
        }
    }
    return rows;
}

void insertReaderEvents(const QSqlDatabase &db, const QList<QVariantList> &rows)
{
    // The column order has to match the order in which readerEventRows appends its values.
    bulkInsert(db, u"zczytnik"_s,
               {u"ZCZ_KON_ID"_s, u"ZCZ_IDN"_s, u"ZCZ_TYP"_s, u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s, u"ZCZ_BLAD"_s},
               rows);
}

QList<int> generateCompany(const QSqlDatabase &db, int count)
{
    const int company =
        insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}}).toInt();
    wSYSTEM.set(9, QString::number(company));
    QList<QVariantList> employees;
    // The number is padded to five digits, so employee 42 has the account P00042.
    for (int i = 0; i < count; ++i)
        employees.append({u"P"_s, u"P%1"_s.arg(i, 5, 10, QLatin1Char('0')), u"Pracownik %1"_s.arg(i), u"Jan"_s,
                          u"Produkcja"_s, u"H"_s, company, 8.0, 0.0, 0.0});
    bulkInsert(db, u"hkontrah"_s,
               {u"KON_TYP"_s, u"KON_KONTO"_s, u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"KON_STAN"_s, u"KON_CENA"_s,
                u"KON_FIRMA"_s, u"KON_CRM1"_s, u"KON_CRM3"_s, u"KON_CRM4"_s},
               employees);
    // bulkInsert returns no ids, so they are read back. The query takes every 'P' row, which
    // matches count only in a database that held no employees before.
    QList<int> ids;
    db::Query query(db, u"SELECT KON_ID FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s);
    query.bind(u":TYP"_s, u"P"_s).exec();
    while (query.next())
        ids << query.value(0).toInt();
    QList<QVariantList> contracts;
    for (const int id : std::as_const(ids))
        contracts.append({id, u"P"_s, QDate(2020, 1, 1), 1, 1});
    bulkInsert(db, u"zumowy"_s, {u"UMO_KON_ID"_s, u"UMO_TYP"_s, u"UMO_DATA_OD"_s, u"UMO_WYML"_s, u"UMO_WYMM"_s},
               contracts);
    return ids;
}

RowSnapshot snapshotMonthRows(const QSqlDatabase &db, int year, int month)
{
    RowSnapshot snapshot;
    // Leaves out the first column, the row's own id, so that a row written again gets a new one.
    snapshot.columns = timerecords::TimeRow::columnNames().mid(1);
    db::Query query(db, u"SELECT "_s + snapshot.columns.join(u", "_s)
                            + u" FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    while (query.next()) {
        QVariantList values;
        values.reserve(snapshot.columns.size());
        for (qsizetype c = 0; c < snapshot.columns.size(); ++c)
            values << query.value(int(c));
        // The first remaining column must be the employee's id, as it becomes the key. A second
        // row of the same employee would replace the first.
        snapshot.rows.insert(values[0].toInt(), values);
    }
    return snapshot;
}

namespace {

QStringList numberedPlaceholders(qsizetype count)
{
    QStringList names;
    for (qsizetype c = 0; c < count; ++c)
        names << u":V%1"_s.arg(c);
    return names;
}

} // namespace

// m_insert takes its SQL from m_placeholders, which must therefore stay declared before it. The
// statement is prepared once for all writes, and the snapshot is held by reference and must
// outlive this object.
SnapshotInsert::SnapshotInsert(const QSqlDatabase &db, const RowSnapshot &snapshot)
    : m_db(db)
    , m_snapshot(snapshot)
    , m_placeholders(numberedPlaceholders(snapshot.columns.size()))
    , m_insert(db, u"INSERT INTO ztmr ("_s + snapshot.columns.join(u", "_s) + u") VALUES ("_s
                       + m_placeholders.join(u", "_s) + u")"_s)
{
}

// The employee must be one of the snapshot's, since only values found there are bound.
void SnapshotInsert::write(db::Query &select, int employee, int year, int month)
{
    db::Transaction transaction(m_db);
    select.bind(u":ID"_s, employee).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    if (select.next())
        qFatal("the month row of %d exists", employee);
    // Ends the lookup before the same transaction goes on to insert.
    select.finish();
    const QVariantList &values = m_snapshot.rows[employee];
    for (qsizetype c = 0; c < values.size(); ++c)
        m_insert.bind(m_placeholders[c], values[c]);
    m_insert.exec();
    transaction.commit();
}

// Converting here keeps the work on QVariant out of each later write. Values stay in the order of
// columns, which RawSnapshotInsert relies on for its positions.
RawSnapshot RawSnapshot::from(const RowSnapshot &snapshot)
{
    RawSnapshot raw;
    raw.columns = snapshot.columns;
    for (auto it = snapshot.rows.cbegin(); it != snapshot.rows.cend(); ++it) {
        std::vector<RawValue> values;
        values.reserve(std::size_t(it.value().size()));
        for (const QVariant &value : it.value())
            values.push_back(RawValue::fromVariant(value));
        raw.rows.insert(it.key(), std::move(values));
    }
    return raw;
}

namespace {

// Parameters count from 1: columns A and B give "INSERT INTO ztmr (A, B) VALUES ($1, $2)".
QString positionalInsert(const QStringList &columns)
{
    QStringList positions;
    for (qsizetype c = 1; c <= columns.size(); ++c)
        positions << u"$"_s + QString::number(c);
    return u"INSERT INTO ztmr ("_s + columns.join(u", "_s) + u") VALUES ("_s + positions.join(u", "_s) + u")"_s;
}

} // namespace

// Both the connection and the snapshot are held by reference and must outlive this object.
RawSnapshotInsert::RawSnapshotInsert(RawConnection &raw, const RawSnapshot &snapshot)
    : m_raw(raw), m_snapshot(snapshot), m_insert(raw, positionalInsert(snapshot.columns))
{
}

void RawSnapshotInsert::write(RawStatement &select, int employee, int year, int month)
{
    m_raw.begin();
    select.bind(1, employee).bind(2, year).bind(3, month).exec();
    if (select.next())
        qFatal("the month row of %d exists", employee);
    select.finish();
    const auto row = m_snapshot.rows.constFind(employee);
    if (row == m_snapshot.rows.cend())
        qFatal("no row of %d", employee);
    const std::vector<RawValue> &values = *row;
    // The vector counts from 0 and the parameters from 1, so value 0 goes to $1.
    for (std::size_t c = 0; c < values.size(); ++c)
        m_insert.bind(int(c) + 1, values[c]);
    m_insert.exec();
    m_raw.commit();
}

} // namespace tmr::bench
