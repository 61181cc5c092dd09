#pragma once

// The lists of reader events (zczytnik joined with the employees of
// hkontrah) and what their windows compose around them: the breaks list
// TTMRF6, one employee's events TTMRF10 and the attendance report TTMRF5.
// Each query is a SELECT without ORDER BY (the grid orders it) whose date
// conditions are half-open ranges on ZCZ_CZASOD with bound values.

#include "db/query.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_query_model.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tmr::timerecords {

// A list's query, the order it opens with and its key column.
struct ReaderEventQuery
{
    QString select;
    db::Bindings bindings;
    QString defaultOrder;
};

inline constexpr char16_t ReaderEventKey[] = u"ZCZ_ID";

// --- Phrase narrowing ("Zawężenie wg frazy") --------------------------------

// A list narrowed to the rows whose column begins with the phrase (letter
// case ignored, Polish letters included). No column: not narrowed.
struct PhraseNarrowing
{
    QString column;
    QString phrase;

    bool isActive() const { return !column.isEmpty(); }
    // The row filter of the narrowing (none while inactive); kept apart from
    // any other filter of the list.
    QList<GridRowFilter> rowFilters() const;
};

// The column a list is narrowed or searched by: the first of the grid's
// order fields (text before the first ",", a trailing " DESC" cut), or
// KON_NAZWA1 when the grid has no order.
QString SortColumnOf(const QString &orderFields);
// The narrowing the button sets: the sort column and the phrase; an
// excluded column (a time column) gives no narrowing.
PhraseNarrowing NarrowingFor(const QString &orderFields, const QString &phrase, const QStringList &excludedColumns);

// The time columns no list is narrowed by (the attendance report's own and
// the event's), and those the typed search skips.
QStringList AttendanceUnnarrowedColumns();
QStringList EventTimeColumns();

// --- TTMRF6 "Przerwy w pracy" -----------------------------------------------

// Either box of the filter bar may be off: both off lists every break, the
// month alone that month of every year.
struct BreaksFilter
{
    std::optional<int> year;
    std::optional<int> month;
};

// Break events (type 2) with their employees, ordered by KON_SKROT.
ReaderEventQuery BreaksQuery(const QSqlDatabase &db, const BreaksFilter &filter);
// "Rodzaj przerwy": 0 "Wyjście służbowe" ... 3 "Przerwa śniadaniowa".
PickList BreakKindTexts();

// --- TTMRF10 "RCP Pracownika" -----------------------------------------------

// The employee's presence and break events entered in the month, in entry order.
ReaderEventQuery EmployeeEventsQuery(const QSqlDatabase &db, int employeeId, int year, int month);
// "Rodzaj": 1 "Obecność", 2 "Przerwa"; "Przerwa": 0 "Służbowe", 1
// "Prywatne", 2 "Prywatne d/o".
PickList EventTypeTexts();
PickList BreakKindShortTexts();
// "RCP - Nowak Anna okres : 2025 06".
QString EmployeeEventsCaption(const QString &surname, const QString &firstName, int year, int month);
// The surname and first name of an employee; empty texts without a row.
std::pair<QString, QString> EmployeeNames(const QSqlDatabase &db, int employeeId);
// The three title lines of the list's print: the database name cut or
// padded to 30 + " Program : " + title; the operator's line, empty when
// the full name is; the caption.
QStringList EmployeeEventsPrintTitles(const QString &databaseName, const QString &applicationTitle,
                                      const QString &fullName, const QString &caption);

// --- TTMRF5 "Raport obecności w pracy" --------------------------------------

enum class AttendanceView {
    PresentNow,   // "Pracownicy obecni": open events of every date
    OnDay,        // "Pracownicy obecni w dniu :": entered on the day
    InRange,      // "Pracownicy obecni od:" "do": entered from the first day to the last
};

struct AttendanceFilter
{
    AttendanceView view = AttendanceView::PresentNow;
    QDate from;   // the day, or the range's first day
    QDate to;     // the range's last day
};

// Presence events (type 1) with their employees and the columns ODG, ODD
// (the entry), DOG, DOD (the exit) and CZAS (hour boundaries between them,
// empty while either is missing), ordered by KON_SKROT.
ReaderEventQuery AttendanceQuery(const QSqlDatabase &db, const AttendanceFilter &filter);
// The alias columns of the report and the event column each shows.
QString AttendanceEventColumn(const QString &field);
// The view's text in the print ("Pracownicy obecni : 2025-06-10 14:05",
// "Pracownicy obecni w dniu : 2025-06-10", none for the range view).
QString AttendanceViewText(AttendanceView view, const QDateTime &now, const QString &dayText);
// The print's three title lines: the company lines, the operator and date
// of print, and " Program : " + title + two line breaks + the view text.
QStringList AttendancePrintTitles(const QString &companyLines, const QString &fullName, const QString &printedAt,
                                  const QString &applicationTitle, const QString &viewText);
// The own company's names (wSYSTEM slot 9) as two lines; empty without a row.
QString CompanyLinesForPrint(const QSqlDatabase &db);
// The edit stamp of ZCZ_NAZ10: "2025-06-10 14:05:09 - ADMIN".
QString EventEditStamp(const QDateTime &serverNow, const QString &nick);

// Writes one cell edited in a reader-event list: an event column (the
// report's aliases write the column they show), a time read as a
// date-time ("Bład konwersji daty" for a text that is none) and, with a
// stamp, ZCZ_NAZ10 := the stamp in the same statement. The employee's
// columns are refused. Throws tmr::Error or DbError.
void WriteReaderEventCell(const QSqlDatabase &db, const QVariant &eventId, const QString &field,
                          const QVariant &value, const QString &stamp = {});

// The fixed line of every reader-event list's print naming the suite.
QString ReaderEventPrintSignature();

} // namespace tmr::timerecords
