#pragma once

// HR record cards: the schemas of table zkarts (read only; the suite's
// configuration writes them), the column plan a schema gives the entries of
// table zkart, and the queries of the template dictionary, the confirmation
// of trainings and the plan and statement of one schema.

#include "db/query.h"
#include "foundation/grid/list_window_rules.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tmr::employees {

// Dictionary kind of the HR-card templates ("Szablony danych kadrowych").
inline constexpr int HrCardTemplateKind = 252;
// KAD_TYP of an employee's entry and of a template's entry.
inline constexpr int EmployeeEntry = 1;
inline constexpr int TemplateEntry = 2;
// KAS_TYP of a single-entry schema and of a list of dated entries.
inline constexpr int SingleEntrySchema = 0;
inline constexpr int EntryListSchema = 1;

// One row of zkarts.
struct HrCardSchema
{
    int KAS_ID = 0;
    int KAS_LP = 0;
    int KAS_TYP = 0;
    QString KAS_NAZWA;
    QStringList KAS_TEKST = QStringList(5);    // captions of KAD_TEKST1..5 ('' unused)
    QList<int> KAS_SLOWNIK = QList<int>(5);    // dictionary kinds of KAD_TEKST1..5 (<= 0 none)
    QStringList KAS_LICZBA = QStringList(8);   // captions of KAD_LICZBA1..8
    QStringList KAS_DATA = QStringList(2);     // captions of KAD_DATA1, KAD_DATA2
    bool KAS_UWAGI = false;
    bool KAS_CYKL = false;
    bool KAS_TERMIN = false;
    bool KAS_ZATW = false;
    int KAS_PLAN = 0;

    static HrCardSchema fromRecord(const QSqlRecord &record);
};

// Every schema "ORDER BY KAS_LP" (then by id, so both engines agree).
// Throws DbError.
QList<HrCardSchema> ReadHrCardSchemas(const QSqlDatabase &db);
// One schema; nothing when there is no such row. Throws DbError.
std::optional<HrCardSchema> ReadHrCardSchema(const QSqlDatabase &db, int schemaId);
// The names (SLO_NAZWA) of a dictionary kind in the order read: a schema
// column's pick list. Throws DbError.
QStringList ReadDictionaryNames(const QSqlDatabase &db, int kind);

// The offered cycles of KAD_CYKL.
QStringList HrCardCycles();

// How one zkart column shows in a schema's grid.
struct HrCardColumn
{
    QString field;
    QString caption;
    QString group;            // "Potwierdzenie", "Ostatnia zmiana" or ''
    int width = 64;
    bool visible = false;
    bool readOnly = false;
    int dictionaryKind = 0;   // > 0: the title has a button and opens this kind
    QString headerHint;       // the kind as text ('' without one)
    QString hint;             // KAS_NAZWA + the caption, with a kind
    QStringList pickList;     // offered texts; any text may be typed

    bool operator==(const HrCardColumn &) const = default;
};

// The fields of a schema's entry grid, in the order its query selects them.
QStringList HrCardEntryFields();
// The column plan of a schema's entry grid (template tabs and the employee
// card's tabs), one element per field of HrCardEntryFields: a text, number
// or date column shows when its caption holds a character other than a
// blank; a text column with a dictionary kind gets the title button, the
// hints and the kind's names (from `names`) as its pick list; remarks,
// cycle, due date and confirmation follow their flags; the last change is
// always shown; the keys are hidden. The stamps are read-only.
using DictionaryNames = std::function<QStringList(int kind)>;
QList<HrCardColumn> HrCardColumnPlan(const HrCardSchema &schema, const DictionaryNames &names);

// The entry grid of one template and schema (KAD_TYP 2), without ORDER BY:
// bind :KAS_ID and :KON_ID.
QString TemplateEntriesSql();

// Copies every entry of the template (across all schemas) to a new
// template "Nowy szablon": each value as stored, a new KAD_ID, the owner the
// new template, stamped with the nick and the time. One transaction.
// Returns the new template's SLO_ID. Throws DbError.
int CopyHrCardTemplate(const QSqlDatabase &db, int templateId, const QString &nick, const QDateTime &now);

// Deletes a template and its entries in one transaction. Throws DbError.
void DeleteHrCardTemplate(const QSqlDatabase &db, int templateId);

// --- Confirmation of trainings (TPRACOWF7) -----------------------------------

// Whether a name is a column of zkart (the confirmation's field names).
bool IsHrCardEntryColumn(const QString &field);
// The employee entries (KAD_TYP 1) of the schema whose column `nameField`
// equals :NAZWA, with the employee's KON_SKROT, without ORDER BY; key
// KAD_ID. Bind :NAZWA and :KAS_ID. Throws Error when the field is not a
// column of zkart.
QString ConfirmationSql(const QString &nameField, const QString &dateField);
// The proposed new date: today plus 12 calendar months.
QDate ProposedConfirmationDate(const QDate &today);
// Writes the date into column `dateField` of the entries, without stamps,
// in one transaction. Throws Error for a field that is not a date column of
// zkart, DbError on a failed write.
void ConfirmEntries(const QSqlDatabase &db, const QList<int> &entryIds, const QString &dateField, const QDate &date);

// --- Plan and statement (ShowHrCardPlan) ---------------------------------------

// The columns of the plan list of a schema: every column read-only; a text,
// number or date column shown when its caption is not empty (blanks count).
QList<TKolumna> HrCardPlanColumns(const HrCardSchema &schema);
// The plan (due dates) or statement (entry dates) of the schema's employee
// entries from the first to the last day, both whole: the SELECT without
// ORDER BY and its bindings.
struct PlanQuery
{
    QString sql;
    db::Bindings bindings;
};
PlanQuery HrCardPlanQuery(const QSqlDatabase &db, int schemaId, bool plan, const QDate &first, const QDate &last);

} // namespace tmr::employees
