#pragma once

// Helpers of the benchmarks over employees' month rows: the connected
// database, a generated company of employees with full-month contracts,
// bulk inserts, and the snapshot of written month rows that the baselines
// write again.

#include "db/query.h"
#include "raw_engine.h"
#include "connected_database.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tmr::bench {

// A fresh database with the data module connected, overtime settled in
// mode 0 (parameter 51).
class MonthRowsDatabase
{
public:
    MonthRowsDatabase();

    const QSqlDatabase &db() const { return m_db; }

private:
    test::ConnectedDatabase m_database;
    QSqlDatabase m_db;
};

// Inserts rows of values in batches of multi-row INSERTs, in one transaction.
void bulkInsert(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows);

// A company ('F', made the login's company) and `count` employees ('P',
// unit "Produkcja", settled by the schedule) each with one open-ended
// employment contract from 2020; returns the employees' ids.
QList<int> generateCompany(const QSqlDatabase &db, int count);

// Reader events of the working days first to last: a morning and an
// afternoon part a few minutes apart per employee, every fifth employee
// working nights instead; the rows of zczytnik's columns ZCZ_KON_ID,
// ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD.
QList<QVariantList> readerEventRows(const QList<int> &employees, const QDate &first, const QDate &last);

// Inserts event rows of readerEventRows' columns.
void insertReaderEvents(const QSqlDatabase &db, const QList<QVariantList> &rows);

// The month rows (TMR_MC = month) as written: every column but TMR_ID, by
// employee; the baselines write exactly these again.
struct RowSnapshot
{
    QStringList columns;
    QHash<int, QVariantList> rows;
};

RowSnapshot snapshotMonthRows(const QSqlDatabase &db, int year, int month);

// The baselines' write of one new month row, in its own transaction: the
// employee's month row is looked up with `select` (SELECT ... FROM ztmr by
// :ID, :ROK and :MC; there must be none) and the snapshot's row inserted
// with one plain prepared INSERT.
class SnapshotInsert
{
public:
    SnapshotInsert(const QSqlDatabase &db, const RowSnapshot &snapshot);

    void write(db::Query &select, int employee, int year, int month);

private:
    QSqlDatabase m_db;
    const RowSnapshot &m_snapshot;
    QStringList m_placeholders;
    db::Query m_insert;
};

// The snapshot's rows as the raw baselines bind them, converted once.
struct RawSnapshot
{
    QStringList columns;
    QHash<int, std::vector<RawValue>> rows;

    static RawSnapshot from(const RowSnapshot &snapshot);
};

// SnapshotInsert on the engine's own C library: `select` takes the
// employee, year and month as $1, $2, $3.
class RawSnapshotInsert
{
public:
    RawSnapshotInsert(RawConnection &raw, const RawSnapshot &snapshot);

    void write(RawStatement &select, int employee, int year, int month);

private:
    RawConnection &m_raw;
    const RawSnapshot &m_snapshot;
    RawStatement m_insert;
};

} // namespace tmr::bench
