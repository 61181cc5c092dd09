#include "timerecords/rows/time_row_repository.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/connection.h"
#include "db/native_statement.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "db/transaction_lock.h"
#include "foundation/data/rights.h"
#include "platform/error.h"
#include "timerecords/rows/time_row_columns.h"

#include <QSqlDriver>

#include <optional>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

using detail::ColumnBinding;
using detail::columnBindings;

// The key columns come first in the binding table: TMR_ID, TMR_IDN, TMR_ROK, TMR_MC.
constexpr int firstValueColumn = 4;

const QString &selectColumns()
{
    static const QString sql = u"SELECT "_s + TimeRow::columnNames().join(u", "_s) + u" FROM ztmr"_s;
    return sql;
}

const QString &selectByKey()
{
    static const QString sql =
        selectColumns() + u" WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s;
    return sql;
}

// The same with the row's version after the columns, on an engine with row versions.
QString selectVersionColumns(const db::SqlDialect &dialect)
{
    static const QString columns = TimeRow::columnNames().join(u", "_s);
    return u"SELECT "_s + columns + u", "_s + dialect.rowVersion() + u" FROM ztmr"_s;
}

QString selectVersionByKey(const db::SqlDialect &dialect)
{
    return selectVersionColumns(dialect) + u" WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s;
}

// A row with every field empty, made only when the key has no row yet.
const QString &insertEmptyRow()
{
    static const QString sql = []() -> QString {
        QStringList names{u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s};
        QStringList values{u":ID"_s, u":ROK"_s, u":MC"_s};
        const detail::ColumnBindings &bindings = columnBindings();
        for (std::size_t i = firstValueColumn; i < bindings.size(); ++i) {
            const QString literal = bindings[i].defaultLiteral();
            if (literal.isEmpty())
                continue;
            names.append(bindings[i].name);
            values.append(literal);
        }
        return u"INSERT INTO ztmr ("_s + names.join(u", "_s) + u") VALUES ("_s + values.join(u", "_s)
            + u") ON CONFLICT (TMR_IDN, TMR_ROK, TMR_MC) DO NOTHING"_s;
    }();
    return sql;
}

// The parameter names of the full-row INSERT: ":P<column index>".
const QStringList &insertParameters()
{
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < TimeRowColumnCount; ++i)
            list.append(u":P"_s + QString::number(i));
        return list;
    }();
    return names;
}

// Ends the reading of a statement's rows, so no read lock stays behind it.
void finishReading(db::Query &query)
{
    query.finish();
}

void finishReading(db::NativeStatement &query)
{
    query.finish();
}

} // namespace

namespace {

// "pracownika Jan Kowalski (nr 5)"; the number alone when the name cannot be read.
QString ownerText(const QSqlDatabase &db, int owner)
{
    try {
        db::Query names(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE (KON_ID = :KON_ID)"_s);
        names.bind(u":KON_ID"_s, owner).exec();
        const QString name = names.next()
            ? QString(names.value(0).toString().trimmed() + u' ' + names.value(1).toString().trimmed()).trimmed()
            : QString();
        if (!name.isEmpty())
            return u"pracownika "_s + name + u" (nr "_s + QString::number(owner) + u')';
    } catch (const Error &) {
        // The number alone names the employee.
    }
    return u"pracownika nr "_s + QString::number(owner);
}

// "miesiącu 03.2024", or "roku 2024" for the yearly row.
QString periodText(int year, int month)
{
    return month == 0 ? QString(u"roku "_s + QString::number(year))
                      : QString(u"miesiącu "_s + QString::number(month).rightJustified(2, u'0') + u'.'
                                + QString::number(year));
}

QString rowKeyText(int owner, int year, int month)
{
    return u"TMR_IDN "_s + QString::number(owner) + u", TMR_ROK "_s + QString::number(year) + u", TMR_MC "_s
        + QString::number(month);
}

} // namespace

UnreadableTimeRow::UnreadableTimeRow(const QSqlDatabase &db, int owner, int year, int month,
                                     const QString &column, const QString &value)
    : Error(u"Niepoprawna wartość pola "_s + column + u" w "_s + periodText(year, month) + u" "_s
                + ownerText(db, owner) + u" (zapisana przez inny program?): „"_s + value + u"”."_s,
            u"ztmr."_s + column + u" = "_s + value + u" ("_s + rowKeyText(owner, year, month) + u')'),
      m_owner(owner), m_year(year), m_month(month), m_column(column)
{
}

MonthChangedMeanwhile::MonthChangedMeanwhile(const QSqlDatabase &db, int owner, int year, int month)
    : Error(u"Inne stanowisko zmieniło w międzyczasie dane czasu pracy w "_s + periodText(year, month) + u" "_s
                + ownerText(db, owner) + u". Zmiany nie zostały zapisane: odczytaj dane ponownie i powtórz operację."_s,
            u"ztmr ("_s + rowKeyText(owner, year, month) + u"): the stored row differs from the one read"_s)
{
}

QString SkippedUnreadableMonthText(const UnreadableTimeRow &error)
{
    return error.message() + u"\nTen miesiąc pominięto, pozostali pracownicy są przetwarzani dalej. Wartość"
                             " należy poprawić i powtórzyć operację dla tego pracownika."_s;
}

TimeRowRepository::TimeRowRepository(const QSqlDatabase &db)
    : m_db(db)
{
}

TimeRowRepository::~TimeRowRepository() = default;

const QString &TimeRowRepository::insertFullRow()
{
    if (m_insertFullRow.isEmpty()) {
        const db::SqlDialect &dialect = db::dialectOf(m_db);
        // Every column but the identity: the key and all values in one statement.
        QStringList names;
        QStringList values;
        const detail::ColumnBindings &bindings = columnBindings();
        for (int i = 1; i < TimeRowColumnCount; ++i) {
            names.append(bindings[std::size_t(i)].name);
            values.append(insertParameters()[i]);
        }
        m_insertFullRow = u"INSERT INTO ztmr ("_s + names.join(u", "_s) + u") VALUES ("_s + values.join(u", "_s)
            + u") ON CONFLICT (TMR_IDN, TMR_ROK, TMR_MC) DO NOTHING"_s + dialect.returning(u"TMR_ID"_s);
        // The new row's version as well, where rows have one.
        if (dialect.hasRowVersions())
            m_insertFullRow += u", "_s + dialect.rowVersion();
    }
    return m_insertFullRow;
}

db::Query &TimeRowRepository::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::make_shared<db::Query>(m_db, sql));
    return **it;
}

template<typename Statement>
QList<TimeRow> TimeRowRepository::readRows(Statement &query, bool versioned)
{
    const detail::ColumnBindings &bindings = columnBindings();
    QList<TimeRow> rows;
    while (query.next()) {
        TimeRow row;
        for (int i = 0; i < TimeRowColumnCount; ++i) {
            const QVariant value = query.value(i);
            try {
                bindings[std::size_t(i)].set(row, value);
            } catch (const Error &) {
                // The key columns come first: the row's key is known by now.
                finishReading(query);
                throw UnreadableTimeRow(m_db, row.TMR_IDN, row.TMR_ROK, row.TMR_MC,
                                        bindings[std::size_t(i)].name, value.toString());
            }
            if (value.isNull())
                row.m_storedNull.set(std::size_t(i));
        }
        row.m_stored = row;
        if (versioned)
            row.m_version = query.value(TimeRowColumnCount).toString();
        rows.append(std::move(row));
    }
    finishReading(query);
    return rows;
}

namespace {

// The month rows written on a connection, kept on its driver object.
constexpr char ownWritesProperty[] = "tmr_time_row_writes";

} // namespace

void TimeRowRepository::noteState(TimeRow &row)
{
    const QString counter = db::dialectOf(m_db).otherCommitsCounter();
    if (counter.isEmpty())
        return;
    db::Query &query = statement(counter);
    row.m_dataVersion = query.scalar().toLongLong();
    query.finish();
    row.m_ownWrites = m_db.driver()->property(ownWritesProperty).toLongLong();
}

bool TimeRowRepository::mayHaveChanged(const TimeRow &row)
{
    if (row.m_dataVersion < 0)
        return true;
    TimeRow now;
    noteState(now);
    return now.m_dataVersion != row.m_dataVersion || now.m_ownWrites != row.m_ownWrites;
}

void TimeRowRepository::countWrite()
{
    if (!db::dialectOf(m_db).otherCommitsCounter().isEmpty())
        m_db.driver()->setProperty(ownWritesProperty, m_db.driver()->property(ownWritesProperty).toLongLong() + 1);
}

std::optional<TimeRow> TimeRowRepository::find(int owner, int year, int month)
{
    // The parameters in their order: :ID, :ROK, :MC.
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    const bool versioned = dialect.hasRowVersions();
    // Taken before the read: a commit between the two then shows as a change.
    TimeRow state;
    noteState(state);
    db::NativeStatement &query =
        db::NativeStatement::prepared(m_db, versioned ? selectVersionByKey(dialect) : selectByKey());
    QList<TimeRow> rows = readRows(query.bind(1, owner).bind(2, year).bind(3, month).exec(), versioned);
    if (rows.isEmpty())
        return std::nullopt;
    rows.first().m_dataVersion = state.m_dataVersion;
    rows.first().m_ownWrites = state.m_ownWrites;
    return std::move(rows.first());
}

std::optional<TimeRow> TimeRowRepository::findForWrite(int owner, int year, int month, RowExpected expected)
{
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    // Where the writer holds the whole database, the row needs no lock of its own.
    if (dialect.lockRowsClause().isEmpty())
        return find(owner, year, month);
    const QString locking = selectVersionByKey(dialect) + dialect.lockRowsClause();
    const auto read = [&]() -> std::optional<TimeRow> {
        db::NativeStatement &query = db::NativeStatement::prepared(m_db, locking);
        QList<TimeRow> rows = readRows(query.bind(1, owner).bind(2, year).bind(3, month).exec(), true);
        if (rows.isEmpty())
            return std::nullopt;
        return std::move(rows.first());
    };
    if (expected == RowExpected::None) {
        lockKey(owner, year, month);
        return read();
    }
    if (std::optional<TimeRow> row = read())
        return row;
    // No row locks nothing: the key is locked instead, and the row looked
    // for again, as a workstation that created it meanwhile has committed.
    lockKey(owner, year, month);
    return read();
}

void TimeRowRepository::lockKey(int owner, int year, int month)
{
    db::lockUntilCommit(m_db, u"ztmr:%1:%2:%3"_s.arg(owner).arg(year).arg(month));
}

QSet<int> TimeRowRepository::ownersWithRows(int year, int month)
{
    db::Query &query = statement(u"SELECT TMR_IDN FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    QSet<int> owners;
    while (query.next())
        owners.insert(query.value(0).toInt());
    query.finish();
    return owners;
}

int TimeRowRepository::ensureRow(int owner, int year, int month)
{
    statement(insertEmptyRow()).bind(u":ID"_s, owner).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    db::Query &query =
        statement(u"SELECT TMR_ID FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    const QVariant id = query.bind(u":ID"_s, owner).bind(u":ROK"_s, year).bind(u":MC"_s, month).scalar();
    query.finish();
    if (!id.isValid() || id.toInt() == 0)
        throw db::DbError(u"dopisanie wiersza czasu pracy"_s, u"Nie znaleziono dopisanego wiersza."_s,
                          insertEmptyRow());
    return id.toInt();
}

TimeRow TimeRowRepository::findOrCreate(int owner, int year, int month)
{
    // Inside a transaction the row is read to be written there.
    const bool forWrite = db::transactionDepth(m_db) > 0;
    const auto read = [&] { return forWrite ? findForWrite(owner, year, month) : find(owner, year, month); };
    if (std::optional<TimeRow> row = read())
        return std::move(*row);
    RequireWriteRight();
    ensureRow(owner, year, month);
    if (std::optional<TimeRow> row = read())
        return std::move(*row);
    throw db::DbError(u"dopisanie wiersza czasu pracy"_s, u"Nie znaleziono dopisanego wiersza."_s,
                      selectByKey());
}

QList<TimeRow> TimeRowRepository::findYear(int owner, int year)
{
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    const bool versioned = dialect.hasRowVersions();
    TimeRow state;
    noteState(state);
    db::Query &query = statement((versioned ? selectVersionColumns(dialect) : selectColumns())
                                 + u" WHERE (TMR_IDN = :IDN) AND (TMR_ROK = :ROK) ORDER BY TMR_MC"_s);
    query.bind(u":IDN"_s, owner).bind(u":ROK"_s, year).exec();
    QList<TimeRow> rows = readRows(query, versioned);
    for (TimeRow &row : rows) {
        row.m_dataVersion = state.m_dataVersion;
        row.m_ownWrites = state.m_ownWrites;
    }
    return rows;
}

bool TimeRowRepository::writeColumns(TimeRow &row, const QList<int> &columns, const QString &version)
{
    const detail::ColumnBindings &bindings = columnBindings();
    QString sql = u"UPDATE ztmr SET "_s;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += u", "_s;
        sql += bindings[std::size_t(columns[i])].name + u" = :P"_s + QString::number(i);
    }
    sql += u" WHERE TMR_ID = :ID"_s;
    if (!version.isEmpty()) {
        const db::SqlDialect &dialect = db::dialectOf(m_db);
        sql += u" AND "_s + dialect.rowVersionIs(u":VERSION"_s) + u" RETURNING "_s + dialect.rowVersion();
    }
    // The parameters in their order: :P0 ... :Pn, :ID, :VERSION.
    db::NativeStatement &query = db::NativeStatement::prepared(m_db, sql);
    for (qsizetype i = 0; i < columns.size(); ++i)
        query.bind(int(i) + 1, bindings[std::size_t(columns[i])].bindValue(row));
    query.bind(int(columns.size()) + 1, row.TMR_ID);
    if (version.isEmpty())
        return query.exec().numRowsAffected() > 0;
    query.bind(int(columns.size()) + 2, version).exec();
    const bool written = query.next();
    if (written)
        row.m_version = query.value(0).toString();
    query.finish();
    return written;
}

QList<int> TimeRowRepository::columnsToWrite(const TimeRow &row, const TimeRow &written)
{
    const detail::ColumnBindings &bindings = columnBindings();
    QList<int> columns;
    for (int i = 1; i < TimeRowColumnCount; ++i) {
        const ColumnBinding &b = bindings[std::size_t(i)];
        if ((row.m_storedNull.test(std::size_t(i)) && b.defaultsWhenEmpty()) || !b.equal(written, row.m_stored))
            columns.append(i);
    }
    return columns;
}

bool TimeRowRepository::saveIfUnchanged(TimeRow &row)
{
    RequireWriteRight();
    const TimeRowValues &stored = row.m_stored;
    if (!db::dialectOf(m_db).hasRowVersions() || !row.isStored() || row.m_version.isEmpty()
        || row.TMR_IDN != stored.TMR_IDN || row.TMR_ROK != stored.TMR_ROK || row.TMR_MC != stored.TMR_MC)
        return false;
    TimeRow written = row;
    for (const ColumnBinding &b : columnBindings())
        b.normalise(written);
    const QList<int> columns = columnsToWrite(row, written);
    if (columns.isEmpty() || !writeColumns(written, columns, row.m_version))
        return false;
    written.m_stored = written;
    written.m_storedNull.reset();
    row = std::move(written);
    return true;
}

bool TimeRowRepository::writeIfAsRead(TimeRow &written, const TimeRow &row, const QList<int> &columns)
{
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    const bool versioned = dialect.hasRowVersions();
    // The version read: one statement writes only that version.
    if (versioned && !row.m_version.isEmpty()) {
        if (writeColumns(written, columns, row.m_version))
            return true;
        db::Query &exists = statement(u"SELECT COUNT(*) FROM ztmr WHERE TMR_ID = :ID"_s);
        const bool stored = exists.bind(u":ID"_s, row.TMR_ID).scalar().toInt() > 0;
        exists.finish();
        if (stored)
            throw MonthChangedMeanwhile(m_db, row.TMR_IDN, row.TMR_ROK, row.TMR_MC);
        return false;
    }
    // Otherwise the check and the write hold the row (SQLite: the write
    // lock) in the caller's transaction or one of their own.
    std::optional<db::Transaction> own;
    if (db::transactionDepth(m_db) == 0)
        own.emplace(m_db);
    // On SQLite, when no other connection has committed and this one has
    // written no month row since the read, the row is as read. Else its
    // stored values are compared with those read.
    if (versioned || mayHaveChanged(row)) {
        const QString byId = versioned
            ? QString(selectVersionColumns(dialect) + u" WHERE TMR_ID = :ID"_s + dialect.lockRowsClause())
            : QString(selectColumns() + u" WHERE TMR_ID = :ID"_s);
        db::Query &query = statement(byId);
        query.bind(u":ID"_s, row.TMR_ID).exec();
        const QList<TimeRow> stored = readRows(query, versioned);
        if (stored.isEmpty())
            return false;
        if (static_cast<const TimeRowValues &>(stored.first()) != row.m_stored)
            throw MonthChangedMeanwhile(m_db, row.TMR_IDN, row.TMR_ROK, row.TMR_MC);
        if (!writeColumns(written, columns, stored.first().m_version))
            return false;
    } else if (!writeColumns(written, columns)) {
        return false;
    }
    if (own)
        own->commit();
    return true;
}

bool TimeRowRepository::insertRow(TimeRow &row)
{
    const detail::ColumnBindings &bindings = columnBindings();
    // The parameters in their order: :P1 ... :Pn, one per column after TMR_ID.
    db::NativeStatement &query = db::NativeStatement::prepared(m_db, insertFullRow());
    for (int i = 1; i < TimeRowColumnCount; ++i)
        query.bind(i, bindings[std::size_t(i)].bindValue(row));
    query.exec();
    const bool inserted = query.next();
    const int id = inserted ? query.value(0).toInt() : 0;
    const QString version = inserted && query.columnCount() > 1 ? query.value(1).toString() : QString();
    query.finish();
    if (id == 0)
        return false;
    row.TMR_ID = id;
    row.m_version = version;
    return true;
}

bool TimeRowRepository::insertIfAbsent(TimeRow &row)
{
    RequireWriteRight();
    if (row.isStored())
        return false;
    TimeRow written = row;
    for (const ColumnBinding &b : columnBindings())
        b.normalise(written);
    db::Transaction transaction(m_db);
    // A workstation that holds the key of the row it is about to make
    // (findForWrite) is waited for; its row then makes this INSERT give way.
    lockKey(row.TMR_IDN, row.TMR_ROK, row.TMR_MC);
    if (!insertRow(written))
        return false;
    transaction.commit();
    written.m_stored = written;
    written.m_storedNull.reset();
    row = std::move(written);
    return true;
}

void TimeRowRepository::createAndWrite(TimeRow &row)
{
    // Usually the key has no row and one INSERT writes it all.
    if (insertRow(row))
        return;
    // Another workstation created the key's row meanwhile and may have
    // filled it: the stored row is taken and gets only the columns this row
    // set, so what the other workstation wrote elsewhere stays.
    db::Transaction transaction(m_db);
    TimeRow stored = findOrCreate(row.TMR_IDN, row.TMR_ROK, row.TMR_MC);
    const detail::ColumnBindings &bindings = columnBindings();
    TimeRow empty = TimeRow::create(row.TMR_IDN, row.TMR_ROK, row.TMR_MC);
    for (const ColumnBinding &b : bindings)
        b.normalise(empty);
    QList<int> columns;
    for (int i = firstValueColumn; i < TimeRowColumnCount; ++i) {
        const ColumnBinding &b = bindings[std::size_t(i)];
        const bool set = !b.equal(row, empty);
        if (set)
            b.set(stored, b.get(row));
        // A NULL column of the stored row gets its default, as on every save.
        if (set || (stored.m_storedNull.test(std::size_t(i)) && b.defaultsWhenEmpty()))
            columns.append(i);
    }
    if (!columns.isEmpty())
        writeColumns(stored, columns, stored.m_version);
    transaction.commit();
    // The row now holds what is stored: the other workstation's values and its own.
    static_cast<TimeRowValues &>(row) = stored;
    row.m_version = stored.m_version;
}

void TimeRowRepository::save(TimeRow &row)
{
    RequireWriteRight();
    // A stored row stays the row of its owner, year and month: writing
    // another key into it would move it and lose the row it was.
    const TimeRowValues &stored = row.m_stored;
    if (row.isStored()
        && (row.TMR_IDN != stored.TMR_IDN || row.TMR_ROK != stored.TMR_ROK || row.TMR_MC != stored.TMR_MC))
        throw Error(u"Nie można przenieść zapisanego wiersza czasu pracy do innego pracownika ani okresu."_s,
                    u"ztmr TMR_ID = %1: TMR_IDN, TMR_ROK, TMR_MC %2, %3, %4 -> %5, %6, %7"_s.arg(
                        QString::number(row.TMR_ID), QString::number(stored.TMR_IDN),
                        QString::number(stored.TMR_ROK), QString::number(stored.TMR_MC),
                        QString::number(row.TMR_IDN), QString::number(row.TMR_ROK), QString::number(row.TMR_MC)));
    const detail::ColumnBindings &bindings = columnBindings();
    TimeRow written = row;
    for (const ColumnBinding &b : bindings)
        b.normalise(written);
    // Taken before the write: a commit of another connection after it then
    // shows as a change at the next save.
    TimeRow state;
    noteState(state);

    bool wrote = true;
    if (!written.isStored()) {
        written.m_version.clear();
        createAndWrite(written);
    } else {
        const QList<int> columns = columnsToWrite(row, written);
        wrote = !columns.isEmpty();
        // When it finds no row (deleted by another workstation meanwhile)
        // the row is made again.
        if (wrote && !writeIfAsRead(written, row, columns)) {
            written.m_version.clear();
            createAndWrite(written);
        }
    }
    written.m_stored = written;
    written.m_storedNull.reset();
    if (wrote) {
        countWrite();
        // This write is the row's own: counted in what it notes.
        written.m_dataVersion = state.m_dataVersion;
        written.m_ownWrites = state.m_ownWrites >= 0 ? state.m_ownWrites + 1 : -1;
    }
    row = std::move(written);
}

} // namespace tmr::timerecords
