#pragma once

// The rules of the generic list window TSYSF that need no widgets: its
// column descriptions and how they become grid columns with totals, the
// rights that switch its tools on and off (parameters 205 and 248,
// restriction bits 1024, 32768 and 65536), the period presets, the company
// name of its printout, its saved filters (table sgridfiltr), the names of
// its layout templates and its register query QG.

#include "foundation/grid/grid_columns.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tmr {

// One column description of a list (an element of TSYSF's KOLUMNY). The
// description is joined to the grid column of the query field `Pole`.
struct TKolumna
{
    int Width = 64;                 // pixels, while no stored layout applies
    bool Visible = true;            // while no stored layout applies
    bool ReadOnly = true;
    bool Suma_Wydruk = false;       // summed in the totals and the print
    bool Srednia_Wydruk = false;    // averaged instead (when not summed)
    bool Format_Waluty = false;     // money: shown "# ### ##0.00"
    QString MaskaFormatu;           // display format of a number or date (without Format_Waluty)
    QString MaskaSumy;              // format of the column's totals (without Format_Waluty)
    bool Podsumy = false;           // may be chosen as a grouping field of partial subtotals
    bool PodsumyCheck = false;      // that choice starts checked
    bool CheckBox = false;
    QString CheckBoxValue;          // "checked;unchecked" ("1;0")
    QString Pole;                   // the query's field
    QString Nazwa;                  // caption
    QString Naglowek;               // group header above the caption
    QStringList PickList;           // stored values of a pick list
    QStringList PickText;           // texts shown for them

    bool operator==(const TKolumna &) const = default;
};

// Program parameters and restriction bits that steer the list window.
inline constexpr int CopyLockParameter = 205;          // "Blokada kopiowania danych z systemu"
inline constexpr int DefaultLayoutLockParameter = 248; // "Blokada domyślnego układu ekranu"
inline constexpr int NoListCopyBit = 1024;
inline constexpr int NoListSummariesBit = 32768;
inline constexpr int NoListScreenPrintBit = 65536;

// The list window's administrator: wSYSTEM slot 1 is "1".
bool ListAdministrator();
// Restriction bit 32768: no sums, averages or subtotal sums.
bool ListSummariesBlocked();
// Restriction bit 65536: no screen print ("Ekran").
bool ListScreenPrintBlocked();
// Ctrl+C in a list: administrators always; other users not when parameter
// 205 is "1" or the restriction bits hold 1024.
bool ListCopyAllowed();
// "Eksport" is offered unless parameter 205 is "1".
bool ListExportOffered();
// Parameter 248 is "1": one default layout for everybody.
bool DefaultLayoutLocked();

// The grid column of a description: caption, group header, width and
// visibility, read-only, money or display format, check box and its
// values, pick list; the title sorts the list (except for the mark and
// row-number columns). With Suma_Wydruk (else Srednia_Wydruk) and unless
// summaries are blocked, the column is summed (averaged) in the header and
// footer: money totals "%n", others by MaskaSumy.
GridColumnSpec ListColumnSpec(const TKolumna &column, bool summariesBlocked);

// Which items the layout menu shows.
struct ListLayoutMenuItems
{
    bool screen = true;        // "Ekran"
    bool storeDefault = false; // "Zapamiętaj jako domyślny"
};
// With parameter 248 "1" only an administrator sees "Zapamiętaj jako
// domyślny" and "Ekran"; otherwise everybody sees "Ekran" and nobody the other.
ListLayoutMenuItems ListLayoutMenu(bool defaultLayoutLocked, bool administrator);
// Whether closing stores the user's layout: not with parameter 248 "1",
// nor while a named template (other than "Domyślny") is chosen.
bool StoresUserLayoutOnClose(bool defaultLayoutLocked, bool templatesOffered, const QString &templateName);

// The first entry of the template box: the user's own layout.
QString DefaultTemplateName();

// The own company's name as the screen print's header shows it: a first
// name shorter than 31 characters, a line break and the second name;
// otherwise both names joined by a blank, broken at the last blank within
// the first 35 characters (without one: characters 1-35 and 36-70), the
// second line cut to 35 characters.
QString CompanyNameForPrint(const QString &name1, const QString &name2);
// The same for the company of wSYSTEM slot 9, read from hkontrah; empty
// when it has no row. Throws DbError.
QString OwnCompanyNameForPrint();

// The period presets of the date range's menu.
enum class PeriodPreset {
    CurrentWeek,
    PreviousWeek,
    NextWeek,
    CurrentMonth,
    PreviousMonth,
    NextMonth,
    CurrentQuarter,
    PreviousQuarter,
    CurrentYear,
    PreviousYear,
};
inline constexpr PeriodPreset AllPeriodPresets[] = {
    PeriodPreset::CurrentWeek,  PeriodPreset::PreviousWeek,  PeriodPreset::NextWeek,
    PeriodPreset::CurrentMonth, PeriodPreset::PreviousMonth, PeriodPreset::NextMonth,
    PeriodPreset::CurrentQuarter, PeriodPreset::PreviousQuarter,
    PeriodPreset::CurrentYear,  PeriodPreset::PreviousYear,
};
// "bieżący tydzień" ... "poprzedni rok".
QString PeriodPresetCaption(PeriodPreset preset);
// The first and last day of a preset relative to today: weeks Monday to
// Sunday (the previous and next week: the week of today -/+ 7 days), months
// (of today -/+ one month), quarters (the previous: the current one's three
// months moved back by three) and years (the previous: the year of today
// minus 12 months).
std::pair<QDate, QDate> PeriodPresetRange(PeriodPreset preset, const QDate &today);

// Saved filters of a list (table sgridfiltr): per form (its component
// name) and grid, named memo texts. A name longer than its column
// (SavedFilterNameWidth) is cut to it when stored and when looked up, so it
// stays one filter. Each throws DbError.
int SavedFilterNameWidth();
QStringList SavedFilterNames(const QString &form, const QString &grid);
std::optional<QString> SavedFilterText(const QString &form, const QString &grid, const QString &name);
bool SavedFilterExists(const QString &form, const QString &grid, const QString &name);
// Inserts the filter or replaces the text of the one of that name.
void StoreSavedFilter(const QString &form, const QString &grid, const QString &name, const QString &text);
void DeleteSavedFilter(const QString &form, const QString &grid, const QString &name);

// The stored layout templates of a form's grid: the names (the stored grid
// name without the grid's own name, at most GridTemplateNameWidth) of the rows of
// user "Szablon" of the form (its BaseFormName). Throws DbError.
QStringList GridTemplateNames(const QString &formName, const QString &gridName);

// QG: the registers of one kind (hrejestry by REJ_OZN, by name), with a
// current row the register panel shows and steps through.
class RegisterQuery : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        QString REJ_OZN;
        int REJ_REJESTR = 0;
        QString REJ_NAZWA;
        int REJ_NUMERATOR = 0;
    };

    explicit RegisterQuery(QObject *parent = nullptr);

    // The kind code the query reads (its parameter :OZN).
    QString OZN;

    // Reads the registers of OZN and stands on the first; emits afterOpen.
    // Throws DbError (the query is then closed).
    void Open();
    // Takes rows of another lookup in place of the registers (the matters
    // of a dictionary kind, say) and stands on the first; emits afterOpen.
    void OpenRows(QList<Row> rows);
    void Close();
    bool Active() const { return m_active; }
    const QList<Row> &rows() const { return m_rows; }
    int current() const { return m_current; }
    // The current register; nullptr when closed or empty.
    const Row *currentRow() const;
    // Moves to a row (emits afterScroll when it moved).
    void setCurrent(int row);
    bool next();
    bool prior();

signals:
    void afterOpen();
    void afterScroll();

private:
    QList<Row> m_rows;
    int m_current = -1;
    bool m_active = false;
};

} // namespace tmr
