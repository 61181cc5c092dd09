/*
 * Builds the SELECT statements behind the lists of reader events, the texts shown and printed with
 * them, and the update of a single edited cell. A query builder runs nothing: it returns the
 * statement, its bindings and a default order, and each placeholder added to the text needs its
 * binding in the same branch. Date expressions come from the SQL dialect of the connection, so the
 * same code serves different databases. The attendance list shows event times under alias names,
 * and the cell update turns an alias back into the real column before it writes.
 */
#include "timerecords/presence/reader_event_queries.h"

#include "db/sql_dialect.h"
#include "foundation/data/number_mask.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {


// The employee columns every list shows, the join and the key.
constexpr char16_t employeeColumns[] =
    u"hkontrah.KON_KONTO, hkontrah.KON_EAN, hkontrah.KON_NAZWA1, hkontrah.KON_NAZWA2, hkontrah.KON_STAN,"
    u" hkontrah.KON_SKROT";
// The inner join leaves out an event whose ZCZ_KON_ID matches no row of hkontrah.
constexpr char16_t joinedTables[] = u" FROM zczytnik INNER JOIN hkontrah ON zczytnik.ZCZ_KON_ID = hkontrah.KON_ID";

constexpr char16_t defaultOrder[] = u"KON_SKROT";

// Numbers the texts by position: with firstValue 1, two texts get the values "1" and "2".
// Inserting or reordering texts in a caller's list therefore changes what the values mean.
PickList pickList(const QStringList &texts, int firstValue)
{
    PickList list;
    for (int i = 0; i < texts.size(); ++i)
        list.values.append(QString::number(firstValue + i));
    list.texts = texts;
    return list;
}

} // namespace

// An inactive narrowing gives an empty list, so no filter is applied at all.
QList<GridRowFilter> PhraseNarrowing::rowFilters() const
{
    if (!isActive())
        return {};
    return {GridRowFilter{column, phrase}};
}

// The narrowing follows the leading sort field: "ZCZ_CZASOD DESC, KON_SKROT" gives "ZCZ_CZASOD".
QString SortColumnOf(const QString &orderFields)
{
    QString column = orderFields.section(u',', 0, 0).trimmed();
    // The blank belongs to the suffix, so a column whose own name ends in DESC is not cut; blank
    // and word make the five characters chopped.
    if (column.endsWith(u" DESC"_s, Qt::CaseInsensitive))
        column = column.chopped(5).trimmed();
    return column.isEmpty() ? u"KON_NAZWA1"_s : column;
}

// The excluded names are compared with the whole sort column regardless of case, so they have to
// be written the way the order names them, with or without a table prefix.
PhraseNarrowing NarrowingFor(const QString &orderFields, const QString &phrase, const QStringList &excludedColumns)
{
    const QString column = SortColumnOf(orderFields);
    if (excludedColumns.contains(column, Qt::CaseInsensitive))
        return {};
    return {column, phrase};
}

// These are the date-time columns of AttendanceQuery, under their own names and their aliases, and
// the computed CZAS. A time alias added to that query belongs here too.
QStringList AttendanceUnnarrowedColumns()
{
    return {u"ODD"_s, u"ODG"_s, u"DOD"_s, u"DOG"_s, u"CZAS"_s, u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s};
}

// WriteReaderEventCell also uses this list, to decide which values must be read as date-times.
QStringList EventTimeColumns()
{
    return {u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s};
}

// --- TTMRF6 -----------------------------------------------------------------

ReaderEventQuery BreaksQuery(const QSqlDatabase &db, const BreaksFilter &filter)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    ReaderEventQuery query;
    query.select = u"SELECT zczytnik.ZCZ_ID, "_s + QString::fromUtf16(employeeColumns)
        + u", zczytnik.ZCZ_KON_ID, zczytnik.ZCZ_CZASOD, zczytnik.ZCZ_CZASDO, zczytnik.ZCZ_ZMIANA"_s
        + QString::fromUtf16(joinedTables) + u" WHERE (zczytnik.ZCZ_TYP = 2)"_s;
    // Four cases follow: year and month give that month, a year alone the whole year, a month
    // alone that month of every year, and neither leaves all breaks in the list.
    std::optional<db::DateRange> range;
    if (filter.year && filter.month)
        range = db::monthRange(*filter.year, *filter.month);
    else if (filter.year)
        range = db::yearRange(*filter.year);
    if (range) {
        query.select += u" AND "_s + dialect.inRange(u"zczytnik.ZCZ_CZASOD"_s, u":OD"_s, u":DO"_s);
        query.bindings = {{u":OD"_s, QDateTime(range->from, QTime(0, 0))},
                          {u":DO"_s, QDateTime(range->to, QTime(0, 0))}};
    } else if (filter.month) {
        // A month of every year cannot be one range.
        query.select += u" AND ("_s + dialect.monthOf(u"zczytnik.ZCZ_CZASOD"_s) + u" = :MC)"_s;
        query.bindings = {{u":MC"_s, *filter.month}};
    }
    query.defaultOrder = QString::fromUtf16(defaultOrder);
    return query;
}

// The values run from 0 to 3 in the order of the texts.
PickList BreakKindTexts()
{
    return pickList({u"Wyjście służbowe"_s, u"Wyjście prywatne"_s, u"Wyjście prywatne do potrącenia"_s,
                     u"Przerwa śniadaniowa"_s},
                    0);
}

// --- TTMRF10 ----------------------------------------------------------------

ReaderEventQuery EmployeeEventsQuery(const QSqlDatabase &db, int employeeId, int year, int month)
{
    // The month is matched against the entry time, so an event entered on the last evening of a
    // month and left after midnight belongs to the earlier month.
    const db::DateRange range = db::monthRange(year, month);
    ReaderEventQuery query;
    query.select = u"SELECT ZCZ_ID, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_TYP, ZCZ_ZMIANA FROM zczytnik"
                   " WHERE (ZCZ_TYP IN (1, 2)) AND (ZCZ_KON_ID = :ID) AND "_s
        + db::dialectOf(db).inRange(u"ZCZ_CZASOD"_s, u":OD"_s, u":DO"_s);
    query.bindings = {{u":ID"_s, employeeId},
                      {u":OD"_s, QDateTime(range.from, QTime(0, 0))},
                      {u":DO"_s, QDateTime(range.to, QTime(0, 0))}};
    query.defaultOrder = u"ZCZ_CZASOD"_s;
    return query;
}

// Starting at 1 makes the values equal to the event types the query selects, 1 for presence and 2
// for a break.
PickList EventTypeTexts()
{
    return pickList({u"Obecność"_s, u"Przerwa"_s}, 1);
}

// Short forms of the first three texts of BreakKindTexts under the same values, 0 to 2; the two
// lists have to keep the same order.
PickList BreakKindShortTexts()
{
    return pickList({u"Służbowe"_s, u"Prywatne"_s, u"Prywatne d/o"_s}, 0);
}

QString EmployeeEventsCaption(const QString &surname, const QString &firstName, int year, int month)
{
    return u"RCP - "_s + surname + u' ' + firstName + u" okres : "_s + FormatByMask(u"9999"_s, year) + u' '
        + FormatByMask(u"99"_s, month);
}

// An unknown id gives a pair of empty strings, not an error.
std::pair<QString, QString> EmployeeNames(const QSqlDatabase &db, int employeeId)
{
    db::Query query(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE (KON_ID = :KON_ID)"_s);
    query.bind(u":KON_ID"_s, employeeId).exec();
    if (!query.next())
        return {};
    return {query.value(0).toString(), query.value(1).toString()};
}

// Without a user name the second title is left empty but still present, so the caption remains the
// third entry.
QStringList EmployeeEventsPrintTitles(const QString &databaseName, const QString &applicationTitle,
                                      const QString &fullName, const QString &caption)
{
    return {u'\n' + PadRight(databaseName, 30) + u" Program : "_s + applicationTitle,
            fullName.isEmpty() ? QString() : u"\nOperator : "_s + fullName, u'\n' + caption};
}

// --- TTMRF5 -----------------------------------------------------------------

ReaderEventQuery AttendanceQuery(const QSqlDatabase &db, const AttendanceFilter &filter)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    ReaderEventQuery query;
    // The entry and the exit are each selected twice more under aliases, which hold the full
    // date-time; AttendanceEventColumn has to know every such alias for its cell to be editable.
    // CZAS is NULL while either time is missing, so a shift still open shows no length.
    query.select = u"SELECT zczytnik.ZCZ_ID, "_s + QString::fromUtf16(employeeColumns)
        + u", zczytnik.ZCZ_KON_ID, zczytnik.ZCZ_CZASOD, zczytnik.ZCZ_CZASDO,"
          " zczytnik.ZCZ_CZASOD AS ODG, zczytnik.ZCZ_CZASOD AS ODD, zczytnik.ZCZ_CZASDO AS DOG,"
          " zczytnik.ZCZ_CZASDO AS DOD,"
          " CASE WHEN zczytnik.ZCZ_CZASOD IS NULL OR zczytnik.ZCZ_CZASDO IS NULL THEN NULL ELSE "_s
        + dialect.hourBoundariesBetween(u"zczytnik.ZCZ_CZASOD"_s, u"zczytnik.ZCZ_CZASDO"_s) + u" END AS CZAS"_s
        + QString::fromUtf16(joinedTables) + u" WHERE (zczytnik.ZCZ_TYP = 1)"_s;
    // PresentNow looks for a missing exit whatever the day of entry and needs no bindings. The
    // other two views go by the entry time, so a night shift entered the evening before is not
    // listed for the day it ends on.
    switch (filter.view) {
    case AttendanceView::PresentNow:
        query.select += u" AND (zczytnik.ZCZ_CZASDO IS NULL)"_s;
        break;
    case AttendanceView::OnDay:
    case AttendanceView::InRange: {
        // A single day is a range that ends where it starts, and filter.to is not read for it. The
        // upper bound is the midnight after the last day, so events entered late on that day are
        // still found: the 5th runs from the 5th 00:00 to the 6th 00:00.
        const QDate last = filter.view == AttendanceView::OnDay ? filter.from : filter.to;
        query.select += u" AND "_s + dialect.inRange(u"zczytnik.ZCZ_CZASOD"_s, u":DATA1"_s, u":DATA2"_s);
        query.bindings = {{u":DATA1"_s, QDateTime(filter.from, QTime(0, 0))},
                          {u":DATA2"_s, QDateTime(last.addDays(1), QTime(0, 0))}};
        break;
    }
    }
    query.defaultOrder = QString::fromUtf16(defaultOrder);
    return query;
}

// Other names come back in upper case, which WriteReaderEventCell depends on, as its list of
// writable columns is compared with case.
QString AttendanceEventColumn(const QString &field)
{
    const QString upper = field.toUpper();
    if (upper == u"ODG"_s || upper == u"ODD"_s)
        return u"ZCZ_CZASOD"_s;
    if (upper == u"DOG"_s || upper == u"DOD"_s)
        return u"ZCZ_CZASDO"_s;
    return upper;
}

// The day's text is used for OnDay and the clock for PresentNow; a range gets an empty text.
QString AttendanceViewText(AttendanceView view, const QDateTime &now, const QString &dayText)
{
    switch (view) {
    case AttendanceView::PresentNow:
        return u"Pracownicy obecni : "_s + formatShortDate(now.date()) + u' ' + formatShortTime(now.time());
    case AttendanceView::OnDay:
        return u"Pracownicy obecni w dniu : "_s + dayText;
    case AttendanceView::InRange:
        break;
    }
    return {};
}

QStringList AttendancePrintTitles(const QString &companyLines, const QString &fullName, const QString &printedAt,
                                  const QString &applicationTitle, const QString &viewText)
{
    return {companyLines, u"Operator : "_s + fullName + u'\n' + u"Data wydruku : "_s + printedAt,
            u" Program : "_s + applicationTitle + u"\n\n"_s + viewText};
}

QString CompanyLinesForPrint(const QSqlDatabase &db)
{
    // The company is itself a row of hkontrah. If its row is not found, the result is empty and
    // not a lone line break.
    db::Query query(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID "_s);
    query.bind(u":ID"_s, CurrentCompanyId()).exec();
    if (!query.next())
        return {};
    return query.value(0).toString() + u'\n' + query.value(1).toString();
}

QString EventEditStamp(const QDateTime &serverNow, const QString &nick)
{
    return formatShortDate(serverNow.date()) + u' ' + formatLongTime(serverNow.time()) + u" - "_s + nick;
}

void WriteReaderEventCell(const QSqlDatabase &db, const QVariant &eventId, const QString &field,
                          const QVariant &value, const QString &stamp)
{
    const QString column = AttendanceEventColumn(field);
    static const QStringList writable{u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s, u"ZCZ_ZMIANA"_s, u"ZCZ_BLAD"_s,
                                      u"ZCZ_NAZ1"_s,   u"ZCZ_NAZ2"_s,   u"ZCZ_NAZ3"_s,   u"ZCZ_NAZ4"_s};
    // The column name becomes part of the statement, so it is checked first. This also keeps the
    // event's id, type and employee, and the employee columns joined into the lists, from being
    // changed through a cell.
    if (!writable.contains(column))
        throw Error(u"Tej kolumny nie można zmienić."_s, u"zczytnik."_s + field);
    QVariant stored = value;
    if (EventTimeColumns().contains(column)) {
        // An emptied time is NULL; any other text must be a date-time.
        const bool empty = value.isNull() || value.toString().trimmed().isEmpty();
        const QDateTime time = empty ? QDateTime() : db::toDateTime(value);
        if (!empty && !time.isValid())
            throw Error(u"Bład konwersji daty"_s, value.toString());
        // Clearing the exit of a presence event opens the shift again, because
        // FindOpenPresenceEvent looks for a NULL exit.
        stored = empty ? QVariant() : QVariant(time);
    }
    QString sql = u"UPDATE zczytnik SET "_s + column + u" = :VALUE"_s;
    db::Bindings bindings{{u":VALUE"_s, stored}, {u":ID"_s, eventId}};
    // With an empty stamp ZCZ_NAZ10 is not touched, so an earlier stamp stays.
    if (!stamp.isEmpty()) {
        sql += u", ZCZ_NAZ10 = :STAMP"_s;
        bindings.append({u":STAMP"_s, stamp.left(100)});
    }
    // The row is found by id alone, without the type, so the same routine can edit both presence
    // events and breaks.
    db::execute(db, sql + u" WHERE ZCZ_ID = :ID"_s, bindings);
}

QString ReaderEventPrintSignature()
{
    return u"Wydrukowano w systemie ORB"_s;
}

} // namespace tmr::timerecords
