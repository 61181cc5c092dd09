#pragma once

#include "platform/error.h"
#include "timerecords/rows/time_row.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace tmr::db {
class Query;
}

namespace tmr::timerecords {

// A stored month row that cannot be read: one of its values does not fit
// its column (a text in a number column, written by another program on
// SQLite). The message names the employee (or company), the month and the
// column; the detail holds the stored value.
class UnreadableTimeRow : public Error
{
public:
    UnreadableTimeRow(const QSqlDatabase &db, int owner, int year, int month, const QString &column,
                      const QString &value);

    int owner() const noexcept { return m_owner; }
    int year() const noexcept { return m_year; }
    int month() const noexcept { return m_month; }
    const QString &column() const noexcept { return m_column; }

private:
    int m_owner = 0;
    int m_year = 0;
    int m_month = 0;
    QString m_column;
};

// What a batch procedure tells when it skipped a month it could not read
// and went on with the other employees.
QString SkippedUnreadableMonthText(const UnreadableTimeRow &error);

// A stored month row that another workstation changed after it was read:
// a save would write values derived from what is no longer stored. The
// message names the employee and the month; nothing was written.
class MonthChangedMeanwhile : public Error
{
public:
    MonthChangedMeanwhile(const QSqlDatabase &db, int owner, int year, int month);
};

// Finds, creates and writes the rows of ztmr on one connection. Every
// write (save, saveIfUnchanged, insertIfAbsent, and findOrCreate when it
// creates) first passes RequireWriteRight: a user who may only view gets
// WriteRefused and nothing is written, whatever called. It keeps
// its prepared statements for as long as it lives, so a batch that makes one
// repository and works through many rows prepares each statement once.
//
// There is one row per owner, year and month: the unique index on
// (TMR_IDN, TMR_ROK, TMR_MC) and an INSERT that gives way to an existing
// row (ON CONFLICT DO NOTHING) mean that two workstations creating the
// same row at once end with one row, which both then read and write.
class TimeRowRepository
{
public:
    explicit TimeRowRepository(const QSqlDatabase &db);
    ~TimeRowRepository();
    TimeRowRepository(const TimeRowRepository &) = delete;
    TimeRowRepository &operator=(const TimeRowRepository &) = delete;

    const QSqlDatabase &database() const { return m_db; }

    // The row of an owner, year and month (month 0: the yearly row);
    // nothing when there is none. Throws DbError, and UnreadableTimeRow for
    // a stored value that cannot be read (so do the other reads below).
    std::optional<TimeRow> find(int owner, int year, int month);
    // The row read to be written in the caller's transaction (which must be
    // open): on PostgreSQL it stays locked until that transaction ends, and
    // so does the key of a row that does not exist yet, so workstations that
    // read, change and write one month take turns and none writes totals of
    // a row another has changed meanwhile. SQLite's write lock of the
    // transaction does the same. Nothing when there is no row. Throws DbError.
    // A batch that read which owners have a row of the month (ownersWithRows)
    // passes RowExpected::None for an owner that had none: the key is then
    // locked before its only read, one statement fewer for each new row.
    enum class RowExpected { Unknown, None };
    std::optional<TimeRow> findForWrite(int owner, int year, int month,
                                        RowExpected expected = RowExpected::Unknown);
    // The owners that have a row of the year and month.
    QSet<int> ownersWithRows(int year, int month);
    // The row, created when there is none (its key set, every other field
    // empty: numbers 0, texts empty, date-times NULL); read as findForWrite
    // reads inside a transaction. Throws DbError.
    TimeRow findOrCreate(int owner, int year, int month);
    // The rows of an owner and year in month order (a company's calendar year).
    QList<TimeRow> findYear(int owner, int year);

    // Writes the row. A stored row gets the columns that changed since it
    // was read or last written, and those that were NULL (an empty field is
    // written as its default, as before every post), only while the database
    // still holds the row as it was read or last written: on PostgreSQL the
    // row version noted then (a row read with findForWrite keeps it until the
    // transaction ends), on SQLite the transaction's write lock when no other
    // connection has committed since, else the stored values compared with
    // those read. A row changed meanwhile throws MonthChangedMeanwhile and
    // nothing is written: read it again and derive again. A new row is inserted
    // with every column in one statement; when another workstation created
    // its key's row meanwhile, that row is taken and gets only the columns
    // the new row set (those not empty), and the row then holds the stored
    // values of the others. A stored row that someone deleted meanwhile is
    // saved as a new one. Texts are cut to their column's width. Afterwards the row
    // counts as stored. Runs in the caller's transaction when there is one.
    // Throws DbError (the row is then unchanged). A stored row whose key
    // (TMR_IDN, TMR_ROK, TMR_MC) differs from the one it was read or written
    // with is refused with tmr::Error, and nothing is written.
    void save(TimeRow &row);
    // Writes a stored row in one statement of its own, only when the
    // database still holds the row as it was read or last written
    // (PostgreSQL, whose row version the reads and writes note): the
    // row is then held only while that statement runs. False, and nothing
    // written, when the row changed meanwhile, its version is not known, it
    // has nothing to write, or on SQLite; the caller then reads the row
    // again for write and saves.
    // Throws DbError.
    bool saveIfUnchanged(TimeRow &row);
    // Inserts a row not stored yet in a transaction of its own, after any
    // workstation that holds its key (findForWrite) has finished, only when
    // the key still has no row. False, and nothing written, when the key
    // has a row by then (or the row is stored); the caller then saves as
    // usual. Throws DbError.
    bool insertIfAbsent(TimeRow &row);

private:
    db::Query &statement(const QString &sql);
    // Locks the key of a row until the transaction ends (PostgreSQL).
    void lockKey(int owner, int year, int month);
    // The TMR_ID of the key's row, created with every field empty when missing.
    int ensureRow(int owner, int year, int month);
    // Reads the rows of a db::Query or a db::NativeStatement; with versioned,
    // the column after the row's is its version.
    template<typename Statement>
    QList<TimeRow> readRows(Statement &query, bool versioned = false);
    // UPDATE of the columns by TMR_ID; false when no row has that id. With
    // a version, only the row of that version is written, and the row gets
    // its new version.
    bool writeColumns(TimeRow &row, const QList<int> &columns, const QString &version = {});
    // The columns a save of a stored row writes: those changed since it was
    // read or written, and those that were NULL.
    static QList<int> columnsToWrite(const TimeRow &row, const TimeRow &written);
    // Creates the row with every column (or takes the existing row of its key
    // and writes into it the columns the row set).
    void createAndWrite(TimeRow &row);
    // Writes the columns of a stored row only when it is stored as read
    // (see save); false when no row has its TMR_ID. Throws MonthChangedMeanwhile.
    bool writeIfAsRead(TimeRow &written, const TimeRow &row, const QList<int> &columns);
    // SQLite: notes on a row what tells later whether the stored row may
    // have changed since (see TimeRow::m_dataVersion), taken before the
    // row is read or written; and whether it may have.
    void noteState(TimeRow &row);
    bool mayHaveChanged(const TimeRow &row);
    // Counts a write of a month row on this connection.
    void countWrite();
    // INSERT of the whole row; false when its key already has a row. Sets TMR_ID.
    bool insertRow(TimeRow &row);
    // The text of that INSERT (it reads back the identity the engine's way).
    const QString &insertFullRow();

    QSqlDatabase m_db;
    // The statements of whole rows and of written columns run through the
    // engine's own library (db::NativeStatement), prepared once per
    // connection: Qt's drivers would build a record of every column per row
    // (SQLite) or send every value inside the statement's text (PostgreSQL).
    QHash<QString, std::shared_ptr<db::Query>> m_statements;
    QString m_insertFullRow;
};

} // namespace tmr::timerecords
