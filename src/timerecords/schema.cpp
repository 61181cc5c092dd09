#include "timerecords/schema.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

using db::Nullability;
using db::TableDef;

constexpr const char16_t *daySuffixes[DayFieldCount] = {u"HG", u"H",  u"CG", u"C1", u"C2", u"C3",
                                                       u"C4", u"C5", u"C6", u"U",  u"Z",  u"TYP"};

// Working-time rows: employee months (TMR_MC 1 to 12), employee yearly rows
// (TMR_MC 0) and company calendar rows (owner = the company), one row per
// owner, year and month, which the unique index guarantees.
TableDef timeRowsTable()
{
    TableDef t(u"ztmr"_s);
    t.identity(u"TMR_ID"_s)
        .integer(u"TMR_IDN"_s, Nullability::NotNull)
        .integer(u"TMR_ROK"_s, Nullability::NotNull)
        .integer(u"TMR_MC"_s, Nullability::NotNull)
        // Month totals (RecalcMonthTotals) and the month's absence and work-card figures.
        .hours(u"TMR_HG"_s)
        .doublePrecision(u"TMR_H"_s)
        .hours(u"TMR_WG"_s)
        .doublePrecision(u"TMR_WD"_s)
        .integer(u"TMR_C"_s);
    for (int i = 1; i <= 6; ++i)
        t.hours(u"TMR_C"_s + QString::number(i));
    t.doublePrecision(u"TMR_UD"_s)
        .hours(u"TMR_UG"_s)
        .money(u"TMR_UW"_s)
        .doublePrecision(u"TMR_ZD"_s)
        .hours(u"TMR_ZG"_s)
        .money(u"TMR_ZW"_s)
        .flag(u"TMR_UZ"_s)
        .hours(u"TMR_AG"_s)
        .money(u"TMR_AW"_s)
        .hours(u"TMR_DG"_s)
        .money(u"TMR_DW"_s)
        .flag(u"TMR_AD"_s)
        .varchar(u"TMR_ZMIANA"_s, SchemeCodeWidth)
        // Kind of the last schedule file received; in a yearly row the month
        // of the provisional schedule it holds.
        .doublePrecision(u"TMR_DEC1"_s)
        .doublePrecision(u"TMR_DEC2"_s)
        .dateTime(u"TMR_DATA_ZMI"_s)
        .varchar(u"TMR_NICK_ZMI"_s, NickWidth)
        .dateTime(u"TMR_DATA_ZATW"_s)
        .varchar(u"TMR_NICK_ZATW"_s, NickWidth);
    // The 31 day groups, whatever the length of the month.
    for (int day = 1; day <= DaysPerRow; ++day) {
        for (int f = 0; f < DayFieldCount; ++f) {
            const auto field = DayField(f);
            const QString name = DayColumn(day, field);
            switch (field) {
            case DayField::HG:
            case DayField::CG:
                t.varchar(name, TimeTextWidth);
                break;
            case DayField::TYP:
                t.fixedChar(name, 2);
                break;
            default:
                t.hours(name);
                break;
            }
        }
    }
    t.uniqueIndex({u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s});
    // The month's rows of every employee (verification, group schedules).
    // With the employee last it also finds one employee's month directly,
    // whichever of the two indexes the server plans a key look-up with.
    t.index({u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_IDN"_s});
    return t;
}

// Time-clock reader events: presence (1), breaks (2) and other child
// events (3) of a presence; open while ZCZ_CZASDO is NULL.
TableDef readerEventsTable()
{
    TableDef t(u"zczytnik"_s);
    t.identity(u"ZCZ_ID"_s)
        .integer(u"ZCZ_KON_ID"_s)
        .integer(u"ZCZ_IDN"_s)
        .integer(u"ZCZ_TYP"_s)
        .dateTime(u"ZCZ_CZASOD"_s)
        .dateTime(u"ZCZ_CZASDO"_s)
        .integer(u"ZCZ_BLAD"_s)
        .integer(u"ZCZ_ZMIANA"_s)
        .varchar(u"ZCZ_NAZ1"_s, 30)
        .varchar(u"ZCZ_NAZ2"_s, 200)
        .varchar(u"ZCZ_NAZ3"_s, 100)
        .varchar(u"ZCZ_NAZ4"_s, 100)
        .varchar(u"ZCZ_NAZ10"_s, 100)
        // An employee's events by start; the import's date range; an
        // employee's open events; the children of a presence event.
        .index({u"ZCZ_KON_ID"_s, u"ZCZ_CZASOD"_s})
        .index({u"ZCZ_CZASOD"_s})
        .index({u"ZCZ_KON_ID"_s, u"ZCZ_CZASDO"_s})
        .index({u"ZCZ_IDN"_s});
    return t;
}

// The suite's work documents; this module reads and writes its work cards
// (DOK_OZN "O"): one piece of work of an employee on a day.
TableDef workDocumentsTable()
{
    TableDef t(u"pdok"_s);
    t.identity(u"DOK_ID"_s)
        .fixedChar(u"DOK_OZN"_s, 3)
        .varchar(u"DOK_SYMBOL"_s, 50)
        .integer(u"DOK_POZ_POZ"_s)
        // The employee's number (KON_KONTO) and short name.
        .varchar(u"DOK_INDEKS"_s, 30)
        .varchar(u"DOK_NAZWA"_s, 100)
        .date(u"DOK_DATA_SKAD"_s);
    for (int i = 1; i <= 6; ++i)
        t.varchar(u"DOK_NAZ"_s + QString::number(i), 100);
    t.varchar(u"DOK_OPER"_s, 50)
        // "A" piecework, "D" day wage.
        .varchar(u"DOK_STAN"_s, 10)
        .doublePrecision(u"DOK_ILWYK"_s)
        .money(u"DOK_ILOSCR"_s)
        .hours(u"DOK_ILOSC"_s);
    for (int i = 1; i <= 5; ++i)
        t.hours(u"DOK_DEC"_s + QString::number(i));
    t.money(u"DOK_WARTOSC"_s)
        .varchar(u"DOK_NICK_SKAD"_s, NickWidth)
        .varchar(u"DOK_NICK_WYS"_s, NickWidth)
        .dateTime(u"DOK_DATA_WYS"_s)
        .varchar(u"DOK_NICK_ZMI"_s, NickWidth)
        .dateTime(u"DOK_DATA_ZMI"_s)
        .varchar(u"DOK_NICK_ZATW"_s, NickWidth)
        .dateTime(u"DOK_DATA_ZATW"_s)
        .varchar(u"DOK_NICK_DOKAD"_s, NickWidth)
        .dateTime(u"DOK_DATA_DOKAD"_s)
        // Work orders ('G') of the production program: their id and the
        // confirmation by four departments (A to D).
        .integer(u"DOK_IDN"_s);
    for (const QString &department : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        t.varchar(u"DOK_NICK_"_s + department, NickWidth).dateTime(u"DOK_DATA_"_s + department);
    t.index({u"DOK_OZN"_s, u"DOK_INDEKS"_s, u"DOK_DATA_SKAD"_s});
    return t;
}

// The suite's production base; work cards read an operation's rate and
// settlement kind from it by product and operation.
TableDef productionBaseTable()
{
    TableDef t(u"pbaza"_s);
    t.identity(u"BAZ_ID"_s)
        // Product index, operation index and operation code.
        .varchar(u"BAZ_INDEKSN"_s, 50)
        .varchar(u"BAZ_INDEKS"_s, 100)
        .varchar(u"BAZ_OPER"_s, 50)
        .money(u"BAZ_KM"_s)
        .varchar(u"BAZ_STAN"_s, 10)
        .index({u"BAZ_INDEKSN"_s, u"BAZ_OPER"_s});
    return t;
}

// The earlier month index without the employee: a key look-up planned
// through it reads every row of the month, so it gives way to the new one.
bool DropMonthIndexWithoutEmployee(const QSqlDatabase &db)
{
    const QString name = u"ix_ztmr_tmr_rok_tmr_mc"_s;
    const QString exists = db::dialectOf(db).countIndexesNamed(u":NAME"_s);
    if (db::selectValue(db, exists, {{u":NAME"_s, name}}).toInt() == 0)
        return false;
    db::executeDirect(db, u"DROP INDEX "_s + name);
    return true;
}

} // namespace

QString DaySuffix(DayField field)
{
    return QString::fromUtf16(daySuffixes[int(field)]);
}

QString DayColumn(int day, DayField field)
{
    return u"TMR_"_s + QString::number(day) + DaySuffix(field);
}

void registerSchema()
{
    db::SchemaCatalogue &c = db::catalogue();
    c.declare(timeRowsTable());
    db::registerSchemaConversion(u"ztmr month index"_s, DropMonthIndexWithoutEmployee);
    c.declare(readerEventsTable());
    c.declare(workDocumentsTable());
    c.declare(productionBaseTable());
}

} // namespace tmr::timerecords
