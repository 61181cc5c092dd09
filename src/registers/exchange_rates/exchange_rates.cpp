/*
 * Converts, reads and edits the rows of hkursy and picks a single rate from them for a caller.
 * Rate rows are addressed by date and base currency together, the mapping row by its date alone.
 * ReadRateMapping and ReadCurrencies fetch what the later lookups need; column titles, column
 * search and the choice of a rate then work on those values without the database. Edits of
 * existing rows go through a RecordBuffer and postRow, and MapRateColumn needs the mapping row to
 * exist, so EnsureMappingRow has to come first.
 */
#include "registers/exchange_rates/exchange_rates.h"

#include "db/db_error.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "platform/error.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString table = u"hkursy"_s;
const QString copyTable = u"hkursy_kopia"_s;

// KUR_KOL1 to KUR_KOL9 in rising order. The conversion uses the list on both sides of its INSERT
// ... SELECT, and ReadRateMapping reads the result by position, so the order must stay fixed.
QString rateColumnList()
{
    QStringList columns;
    for (int n = 1; n <= RateColumnCount; ++n)
        columns.append(RateColumn(n));
    return columns.join(u", "_s);
}

// A buffer over hkursy, keyed by date and base currency.
void setUpRateBuffer(RecordBuffer &row, const QSqlDatabase &db)
{
    row.setDatabase(db);
    row.setTable(table, {u"KUR_DATA"_s, u"KUR_WALUTA"_s});
}

// The date is matched together with its time, so the caller must pass the value the row holds.
// Without a match the buffer is simply empty.
void openRow(RecordBuffer &row, const QString &base, const QDateTime &date)
{
    row.setSql(u"SELECT * FROM hkursy WHERE KUR_DATA = :DATA AND KUR_WALUTA = :WALUTA"_s);
    row.setParameter(u"DATA"_s, date);
    row.setParameter(u"WALUTA"_s, base);
    row.open();
}

// Every post of a rate row defaults its empty fields first.
void postRow(RecordBuffer &row)
{
    DefaultNullFields(row);
    row.post();
}

} // namespace

QDateTime MappingRowDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString RateColumn(int n)
{
    return u"KUR_KOL"_s + QString::number(n);
}

bool ConvertLegacyExchangeRates(const QSqlDatabase &db)
{
    const QSqlRecord columns = db.record(table);
    // A missing table gives an empty record, so this one test covers both "no table" and "already
    // converted".
    if (columns.isEmpty() || columns.indexOf(u"KUR_WALUTA"_s) >= 0)
        return false;
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    if (!def)
        return false;
    const db::SqlDialect &d = db::dialectOf(db);
    try {
        // The old table gives up its name first, because the new one is created under it. A copy
        // table left from before would make this rename fail.
        db::executeDirect(db, u"ALTER TABLE "_s + d.quoteIdentifier(table) + u" RENAME TO "_s
                                  + d.quoteIdentifier(copyTable));
        for (const QString &statement : db::createTableStatements(*def, db::engineOf(db)))
            db::executeDirect(db, statement);
        // Every earlier row held PLN rates; the mapping row keeps its date.
        db::execute(db,
                    u"INSERT INTO hkursy (KUR_WALUTA, KUR_DATA, KUR_TABELA, "_s + rateColumnList()
                        + u") SELECT :PLN, KUR_DATA, KUR_TABELA, "_s + rateColumnList() + u" FROM "_s
                        + d.quoteIdentifier(copyTable),
                    {{u":PLN"_s, u"PLN"_s}});
        // Dropped only once its rows are in the new table.
        db::executeDirect(db, u"DROP TABLE "_s + d.quoteIdentifier(copyTable));
    } catch (const db::DbError &e) {
        // The login shows this in place of the engine's bare answer: which
        // table, and what the administrator can do about it.
        throw Error(QString::fromUtf16(LegacyRatesConversionMessage), e.detail());
    }
    return true;
}

RateMapping ReadRateMapping(const QSqlDatabase &db)
{
    // The braces set all nine ids to 0, which is the answer when no mapping row is found.
    RateMapping mapping{};
    db::Query query(db, u"SELECT "_s + rateColumnList() + u" FROM hkursy WHERE KUR_DATA = :DATA"_s);
    query.bind(u":DATA"_s, MappingRowDate()).exec();
    if (query.next()) {
        // The ids sit in rate columns, so they are read as decimals and rounded: 11.9999 gives 12,
        // where truncation would give 11. Here n counts from 0, so mapping[0] belongs to KUR_KOL1.
        for (int n = 0; n < RateColumnCount; ++n)
            mapping[n] = int(std::lround(query.value(n).toDouble()));
    }
    return mapping;
}

bool EnsureMappingRow(const QSqlDatabase &db)
{
    const int rows = db::selectValue(db, u"SELECT COUNT(*) FROM hkursy WHERE KUR_DATA = :DATA"_s,
                                     {{u":DATA"_s, MappingRowDate()}})
                         .toInt();
    // Counted by date alone, so a mapping row under any currency, such as the PLN one a conversion
    // leaves, prevents a second.
    if (rows > 0)
        return false;
    // One literal 0 per rate column, so the new row starts with nothing mapped.
    QStringList zeros;
    for (int n = 1; n <= RateColumnCount; ++n)
        zeros.append(u"0"_s);
    db::execute(db,
                u"INSERT INTO hkursy (KUR_WALUTA, KUR_DATA, KUR_TABELA, "_s + rateColumnList()
                    + u") VALUES (:WALUTA, :DATA, :TABELA, "_s + zeros.join(u", "_s) + u')',
                {{u":WALUTA"_s, u"   "_s}, // empty, as CHAR(3) holds it
                 {u":DATA"_s, MappingRowDate()},
                 {u":TABELA"_s, u"Powiązanie Kursów z Walutą"_s}});
    return true;
}

void MapRateColumn(const QSqlDatabase &db, int column, int currencyId)
{
    // Columns are numbered from 1 here, unlike the indexes of RateMapping.
    if (column < 1 || column > RateColumnCount)
        return;
    RecordBuffer row;
    setUpRateBuffer(row, db);
    // Looked up without the currency, since the mapping row may carry blanks or PLN; openRow would
    // need to know which.
    row.setSql(u"SELECT * FROM hkursy WHERE KUR_DATA = :DATA"_s);
    row.setParameter(u"DATA"_s, MappingRowDate());
    row.open();
    if (row.isEmpty())
        return;
    row.setValue(RateColumn(column), currencyId);
    postRow(row);
}

QString RateNotPositiveText(const QString &caption)
{
    return u"Kurs w polu „"_s + caption + u"” musi być większy od zera."_s;
}

void WriteRateField(const QSqlDatabase &db, const QString &base, const QDateTime &date, const QString &field,
                    const QVariant &value, const QString &caption)
{
    // Upper-cased first so that the checks and the write below do not depend on the caller's
    // letter case. The base currency is not among the accepted fields, so a row cannot move to
    // another currency's list here.
    const QString name = field.toUpper();
    if (name != u"KUR_DATA"_s && name != u"KUR_TABELA"_s && !name.startsWith(u"KUR_KOL"_s))
        throw Error(u"Tej kolumny nie można zmienić."_s, table + u'.' + field);
    // An empty value skips the check, which is how a rate is cleared; 0 and -1.5 are both refused
    // before any row is opened.
    if (name.startsWith(u"KUR_KOL"_s) && !value.isNull()) {
        const std::optional<Money> rate = Money::tryFromVariant(value);
        if (rate && *rate <= Money())
            throw Error(RateNotPositiveText(caption.isEmpty() ? name : caption));
    }
    RecordBuffer row;
    setUpRateBuffer(row, db);
    // The row is found by its old date before the value is set, which lets a change of KUR_DATA
    // move this same row.
    openRow(row, base, date);
    if (row.isEmpty())
        throw Error(u"Nie można zapisać zmiany: wiersz kursów nie istnieje."_s);
    row.setValue(name, value);
    postRow(row);
}

QDateTime InsertRateRow(const QSqlDatabase &db, const QString &base, const QDate &today)
{
    QDateTime date = today.startOfDay();
    const int taken = db::selectValue(db,
                                      u"SELECT COUNT(*) FROM hkursy WHERE KUR_DATA = :DATA AND KUR_WALUTA = :WALUTA"_s,
                                      {{u":DATA"_s, date}, {u":WALUTA"_s, base}})
                          .toInt();
    // The day after the newest row is free by definition, even when rows lie ahead of today: with
    // rows on 10 and 15 March and today the 10th, the new row is dated 16 March.
    if (taken > 0) {
        const QVariant newest = db::selectValue(
            db, u"SELECT MAX(KUR_DATA) FROM hkursy WHERE KUR_WALUTA = :WALUTA AND KUR_DATA <> :DATA"_s,
            {{u":WALUTA"_s, base}, {u":DATA"_s, MappingRowDate()}});
        date = newest.toDateTime().date().addDays(1).startOfDay();
    }
    RecordBuffer row;
    setUpRateBuffer(row, db);
    row.append();
    row.setValue(u"KUR_WALUTA"_s, base);
    row.setValue(u"KUR_DATA"_s, date);
    postRow(row);
    // May differ from today, so the caller needs it to find the new row again.
    return date;
}

void DeleteRateRow(const QSqlDatabase &db, const QString &base, const QDateTime &date)
{
    // Both key columns are given, so other base currencies keep their rows of that date; if no row
    // matches, nothing is deleted.
    db::execute(db, u"DELETE FROM hkursy WHERE KUR_DATA = :DATA AND KUR_WALUTA = :WALUTA"_s,
                {{u":DATA"_s, date}, {u":WALUTA"_s, base}});
}

QList<Currency> ReadCurrencies(const QSqlDatabase &db)
{
    QList<Currency> currencies;
    // The order of the columns asked for here is what row.at(0) to row.at(2) rely on.
    for (const QVariantList &row :
         DictionaryEntries(db, CurrencyKind, {u"SLO_ID"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s}))
        currencies.append({row.at(0).toInt(), row.at(1).toString(), row.at(2).toString()});
    return currencies;
}

// Gives one title per rate column, in column order, adding an empty one where no currency fits, so
// that indexes still line up with the columns.
QStringList RateColumnTitles(const RateMapping &mapping, const QList<Currency> &currencies)
{
    QStringList titles;
    for (const int id : mapping) {
        QString title;
        for (const Currency &c : currencies) {
            if (id > 0 && c.id == id) {
                title = c.code;
                break;
            }
        }
        titles.append(title);
    }
    return titles;
}

int CurrencyId(const QList<Currency> &currencies, const QString &code)
{
    for (const Currency &c : currencies) {
        // An exact comparison: letter case and blanks count.
        if (c.code == code)
            return c.id;
    }
    return 0;
}

int RateColumnOf(const RateMapping &mapping, int currencyId)
{
    // 0 also marks an unmapped column, so without this test an unknown currency, for which
    // CurrencyId gives 0, would be found in a column that carries no currency.
    if (currencyId <= 0)
        return 0;
    // Searched from the top, so the highest column wins: with ids 5, 7, 5 in the first three
    // columns and 0 in the rest, currency 5 gives column 3.
    for (int n = RateColumnCount; n >= 1; --n) {
        if (mapping[n - 1] == currencyId)
            return n;
    }
    return 0;
}

ChosenRate ChooseRate(const QVariantMap &row, const QString &waluta, const RateMapping &mapping,
                      const QList<Currency> &currencies)
{
    ChosenRate chosen;
    const QVariant date = row.value(u"KUR_DATA"_s);
    // An empty map yields a null date here, so an empty list ends up with the mapping row's date.
    chosen.DATA = date.isNull() ? MappingRowDate() : date.toDateTime();
    chosen.TABELA = row.value(u"KUR_TABELA"_s).toString();
    const int column = RateColumnOf(mapping, CurrencyId(currencies, waluta));
    // Without a column KURS keeps its initial value. Otherwise a value that cannot be read becomes
    // zero and a negative one is raised to zero, so the caller never receives a rate below zero.
    if (column > 0)
        chosen.KURS = std::max(Money::tryFromVariant(row.value(RateColumn(column))).value_or(Money()), Money());
    return chosen;
}

QString ListedCurrency(const QString &firmaWaluta)
{
    return firmaWaluta.isEmpty() ? wSYSTEM.get(SystemSlot::Currency) : firmaWaluta;
}

QString RateListSql()
{
    // The two placeholders are left for the caller to bind: DATA takes the mapping row's date,
    // which keeps that row out, and WALUTA the base currency.
    return u"SELECT * FROM hkursy WHERE KUR_DATA <> :DATA AND KUR_WALUTA = :WALUTA"_s;
}

QString RateListOrder()
{
    return u"KUR_DATA"_s;
}

int PositionOnDate(const QList<QDate> &rowDates, QDate &date)
{
    // indexOf gives -1 for a missing date, the answer the other overload expects, and the first
    // index if a date occurs twice.
    return PositionOnDate([&rowDates](const QDate &day) { return int(rowDates.indexOf(day)); }, date);
}

int PositionOnDate(const std::function<int(const QDate &)> &rowOfDate, QDate &date)
{
    // Returns before the date is touched, so the caller's value stays as it was.
    if (!date.isValid() || date <= MappingRowDate().date())
        return -1;
    // Four lookups at most, the first for the date itself. For 10 March with the nearest earlier
    // row on the 7th, it tries the 10th, 9th, 8th and 7th, returns that row and leaves date at the
    // 7th.
    for (int step = 0; step <= 3; ++step) {
        if (step > 0)
            date = date.addDays(-1);
        const int row = rowOfDate(date);
        if (row >= 0)
            return row;
    }
    return -1;
}

} // namespace tmr::registers
