#pragma once

// The exchange-rate table hkursy, without widgets: one row per base
// currency (KUR_WALUTA) and date, with up to nine rates in KUR_KOL1 to
// KUR_KOL9. The mapping row, dated 30 December 1899 whatever its currency,
// holds in each rate column the dictionary id (kind 12) of the currency
// whose rate that column carries, 0 for none. The rate table window lists
// one base currency's rows, titles the rate columns by the mapped codes,
// edits the mapping, positions on a date and hands one rate to its caller.

#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>

namespace tmr::registers {

inline constexpr int RateColumnCount = 9;

// The date of the mapping row: 30 December 1899, passed as a typed date
// wherever the row is looked up, excluded or inserted.
QDateTime MappingRowDate();
// The name of rate column n (1..9): "KUR_KOL" + n.
QString RateColumn(int n);

// The table's earlier layout (no KUR_WALUTA as its first column, PLN rates
// only) converted to the present one: every row becomes a PLN row, the
// mapping row keeps its date. Registered as a schema conversion, so it runs
// inside the schema update's transaction: a failure leaves the old table
// and its rows as they were. Does nothing when hkursy is missing or already
// has KUR_WALUTA. True when it converted the table. A failure throws
// tmr::Error with LegacyRatesConversionMessage (the engine's answer in its
// detail).
bool ConvertLegacyExchangeRates(const QSqlDatabase &db);
// What the login shows when the conversion fails.
inline constexpr char16_t LegacyRatesConversionMessage[] =
    u"Nie udało się przekształcić tabeli kursów walut hkursy z wcześniejszego układu (bez kolumny KUR_WALUTA). "
    u"Baza danych pozostała bez zmian. Administrator powinien usunąć z tabeli hkursy powtarzające się kursy "
    u"z tą samą datą (oraz tabelę hkursy_kopia, jeśli pozostała po wcześniejszej próbie) i zalogować się ponownie.";

// The currency ids of the nine rate columns (0: none), as the mapping row holds them.
using RateMapping = std::array<int, RateColumnCount>;
// All zeros when there is no mapping row. Throws DbError.
RateMapping ReadRateMapping(const QSqlDatabase &db);
// Inserts the mapping row when there is none ("Powiązanie Kursów z Walutą",
// base currency empty). True when it inserted it. Throws DbError.
bool EnsureMappingRow(const QSqlDatabase &db);
// Writes the currency id (0: none) into rate column n of the mapping row,
// posted as every row of the list is (null fields defaulted first).
// Throws DbError.
void MapRateColumn(const QSqlDatabase &db, int column, int currencyId);

// Rows of one base currency edited in the rate table's grid. Each write is
// a post of that row with its empty fields defaulted first
// (DefaultNullFields), as the window posts every row. Throw DbError.
//
// A field of the row of `base` dated `date`: the rates, KUR_TABELA, or
// KUR_DATA itself (the row then moves to the new date). A rate is above
// zero or empty: a rate of zero or less is refused (tmr::Error naming the
// column by `caption`, the field when it is empty), nothing written.
void WriteRateField(const QSqlDatabase &db, const QString &base, const QDateTime &date, const QString &field,
                    const QVariant &value, const QString &caption = {});
// The refusal of a rate of zero or less typed into the column `caption`.
QString RateNotPositiveText(const QString &caption);
// A new row of `base`, so that it stays in the list it was typed into: dated
// `today` when that day is free, else the day after the base currency's
// newest row; rates 0 and an empty table name. Its date.
QDateTime InsertRateRow(const QSqlDatabase &db, const QString &base, const QDate &today);
void DeleteRateRow(const QSqlDatabase &db, const QString &base, const QDateTime &date);

// A currency of the dictionary (kind 12).
struct Currency
{
    int id = 0;
    QString code;
    QString name;
};
// Every currency of kind 12. Throws DbError.
QList<Currency> ReadCurrencies(const QSqlDatabase &db);
// The titles of the rate columns: the code of the mapped currency, empty
// for a column whose id names no currency (the column is then hidden).
QStringList RateColumnTitles(const RateMapping &mapping, const QList<Currency> &currencies);
// The id of the currency with the code (0 when the dictionary has none).
int CurrencyId(const QList<Currency> &currencies, const QString &code);
// The rate column that holds the currency: the highest-numbered of those
// mapped to it, 0 when none is or the id is not above 0.
int RateColumnOf(const RateMapping &mapping, int currencyId);

// What "Przenieś" hands back from the current row of the list.
struct ChosenRate
{
    QDateTime DATA;   // KUR_DATA; the mapping row's date without a row
    QString TABELA;   // KUR_TABELA
    Money KURS;       // the rate of WALUTA, 0 when it is unknown, unmapped or not above zero
};
// The current row's values (KUR_DATA, KUR_TABELA, KUR_KOL1..9; an empty map
// for an empty list) and the currency asked for.
ChosenRate ChooseRate(const QVariantMap &row, const QString &waluta, const RateMapping &mapping,
                      const QList<Currency> &currencies);

// The base currency the window lists: FIRMA_WALUTA, or the company's
// currency (wSYSTEM slot 30) when it is empty.
QString ListedCurrency(const QString &firmaWaluta);
// The list of one base currency: its rows without the mapping row, ordered
// by date, and its values. The list's query and values for the record buffer.
QString RateListSql();
QString RateListOrder();

// The row to stand on for DATA: the row dated DATA, else DATA lowered one
// day at a time, at most three days back. DATA is left at the last day
// tried. The index of the row found, or -1 (the window then stays on the
// last row). Nothing is tried when DATA is not after the mapping row's date.
int PositionOnDate(const QList<QDate> &rowDates, QDate &date);
// The same with the rows looked up by date (-1: no row of that date).
int PositionOnDate(const std::function<int(const QDate &)> &rowOfDate, QDate &date);

} // namespace tmr::registers
