#pragma once

// The dictionary kinds: every small code list of the suite is one kind of
// rows of table slownik, and the one dictionary window lays itself out for
// the kind it shows. This is the catalogue of the kinds as data (caption,
// window width, the code and name fields, further columns with titles,
// group headers, widths, field lengths, edit masks, check boxes, pick
// lists, editor hints, the row filter, seeded rows ...), and the layout of
// one showing computed from it: the reset layout with the kind's settings
// applied under the conditions of the moment (module code, site variant,
// program parameter 299, the caller's mode).

#include "foundation/grid/grid_columns.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr::dictionaries {

// The site variant and module code some layouts depend on.
inline constexpr char16_t SiteBredmor[] = u"BREDMOR";
inline constexpr char16_t ModuleTrimo[] = u"TRIMO";

// When a setting of a layout applies.
enum class LayoutCondition {
    Always,
    ModuleTrimo,     // the module code (wSYSTEM slot 8) is "TRIMO"
    Parameter299,    // program parameter 299 is "1"
    SiteBredmor,     // the site variant (wSYSTEM slot 17) is "BREDMOR"
    CallerViewMode,  // the caller's TRYB is 1
};

// Pick lists read from other data after the list opens.
enum class PickSource {
    None,
    TransportTypes,        // kind 382: code / name
    ShippingMethods,       // kind 383: code / name
    CurrencyCodes,         // kind 12 codes as values and texts
    CurrencyTexts,         // kind 12 codes as texts only
    TrimoMobileStatuses,   // kind 379: integer code / name
    UnitNames,             // kind 41 names as values and texts
    UnitTexts,             // kind 41 names as texts only
    GroupNames,            // names of kinds 42 to 47
    Warehouses,            // short names of the units whose programs hold "M"
    WarehousesAndRentals,  // those, then the units whose programs hold "W"
    CostAccounts,          // accounts 4 and 7 of the chart of accounts (zkplan)
    CostKindNames,         // kind 149 names
    EarlierValues,         // the distinct values of the same column of the kind, texts only
    TripPurposes,          // kind 343 names
    MailRegisters,         // registers of the kinds with printing options: id / name
};

// A column's check box: left as it is, switched on ("1;0") or off.
enum class CheckBoxSetting { Keep, On, Off };

// What one kind sets for one column of the grid. Fields not set keep what
// the reset layout gives. Built with the chainable setters.
struct ColumnSetting
{
    QString field;
    LayoutCondition when = LayoutCondition::Always;
    bool hide = false;            // hides the column (otherwise it is shown)
    QString title;                // empty: keep (unless untitled)
    bool clearTitle = false;      // the title becomes empty
    QString header;               // second title line; empty: keep
    int length = 0;               // field length; 0: keep
    int width = 0;                // pixels; 0: keep
    std::optional<QString> mask;  // edit mask (Delphi notation); an empty text clears it
    CheckBoxSetting checkBox = CheckBoxSetting::Keep;
    QString hint;                 // editor hint
    PickList pickList;            // fixed pick list
    PickSource source = PickSource::None;

    ColumnSetting onlyWhen(LayoutCondition c) const { auto s = *this; s.when = c; return s; }
    ColumnSetting hidden() const { auto s = *this; s.hide = true; return s; }
    ColumnSetting titled(const QString &t) const { auto s = *this; s.title = t; return s; }
    ColumnSetting untitled() const { auto s = *this; s.clearTitle = true; return s; }
    ColumnSetting under(const QString &h) const { auto s = *this; s.header = h; return s; }
    ColumnSetting len(int n) const { auto s = *this; s.length = n; return s; }
    ColumnSetting w(int n) const { auto s = *this; s.width = n; return s; }
    ColumnSetting masked(const QString &m) const { auto s = *this; s.mask = m; return s; }
    ColumnSetting noMask() const { auto s = *this; s.mask = QString(); return s; }
    ColumnSetting check() const { auto s = *this; s.checkBox = CheckBoxSetting::On; return s; }
    ColumnSetting noCheck() const { auto s = *this; s.checkBox = CheckBoxSetting::Off; return s; }
    ColumnSetting hinted(const QString &h) const { auto s = *this; s.hint = h; return s; }
    ColumnSetting pick(const QStringList &values, const QStringList &texts = {}) const
    {
        auto s = *this;
        s.pickList = PickList{values, texts};
        return s;
    }
    ColumnSetting from(PickSource p) const { auto s = *this; s.source = p; return s; }
};

// Where the window's caption comes from.
enum class CaptionSource {
    Fixed,       // the kind's own caption
    CallerName,  // the caller's NAZWA (kinds 200, 330, 1000-1500)
    GroupCode,   // "Podgrupy dla " + the caller's KOD (kind 117)
};

// The extra condition of the list's query, and the code of new rows.
enum class RowFilter {
    None,
    CallerCode,  // SLO_KOD = the caller's KOD (kinds 117, 330)
    CallerId,    // SLO_KOD = the caller's ID (kinds 200, 334)
};

// The layout of one kind (or a range of kinds sharing it).
struct KindLayout
{
    int width = 0;                       // window width; 0: keep the reset 350
    CaptionSource caption = CaptionSource::Fixed;
    QList<ColumnSetting> columns;        // applied in order; later settings win
    bool selectionColumn = false;        // the "Ozn." column is shown by the kind itself
    RowFilter filter = RowFilter::None;
    bool memo = false;                   // a double click edits SLO_TEXT
    bool keepOpen = false;               // the list stays open after hiding
    bool editorHints = false;
    bool indexColumns = false;           // SLO_PN1..4 and SLO_KOL1..4 are added
    // The production kinds 131, 133, 158 and 162: the composed name
    // SLO_PAR11, SLO_PAR12, the index columns, the card groups and account,
    // SLO_POZZAK and the twelve standards are added, shown.
    bool productionColumns = false;
    // Fixed grid positions (the selection column is 0, SLO_ID 1): the
    // columns not placed fill the free positions in their order, and
    // SLO_KOLOR goes last.
    QList<std::pair<int, QString>> positions = {};
    bool defaultRowFromCaller = false;   // NAZWA is a default row (kinds 90, 110)
    bool seedRows = false;               // an empty kind gets its seed rows (kind 379)
};

// The things a layout depends on besides the kind.
struct LayoutContext
{
    QString moduleCode;        // wSYSTEM slot 8
    QString siteVariant;       // wSYSTEM slot 17
    bool parameter299 = false; // program parameter 299 is "1"
    int callerMode = 0;        // the caller's TRYB
    QString callerName;        // the caller's NAZWA
    QString callerCode;        // the caller's KOD
    QString previousCaption;   // the caption the window has now

    // Module code, site variant and parameter 299 of the running program.
    static LayoutContext current();
    bool holds(LayoutCondition condition) const;
};

// One grid column as a showing lays it out.
struct DictionaryColumn
{
    QString field;
    bool visible = false;
    QString title;
    QString header;
    int width = 80;
    int length = 0;      // the longest value that may be typed or stored; 0: no limit
    QString mask;        // edit mask in Delphi notation ("99;1;_"); empty: none
    bool checkBox = false;
    QString hint;        // editor hint
    bool added = false;  // not one of the grid's own columns (the index columns)
    PickList pickList;
    PickSource source = PickSource::None;
};

// The window laid out for one kind at one showing.
struct DictionaryLayout
{
    int kind = 0;
    bool known = false;            // the kind has a layout (or at least a caption)
    QString caption;
    int width = 350;
    QList<DictionaryColumn> columns; // the grid's columns (selection column excluded), in order
    bool selectionColumn = false;  // the kind shows "Ozn." by itself
    RowFilter filter = RowFilter::None;
    bool memo = false;
    bool keepOpen = false;
    bool editorHints = false;
    bool defaultRowFromCaller = false;
    bool seedRows = false;

    const DictionaryColumn *column(const QString &field) const;
    DictionaryColumn *column(const QString &field);
    bool isVisible(const QString &field) const;
    // The edit mask of SLO_KOD.
    QString codeMask() const;
    // The field length a showing allows for the field (0: no limit).
    int lengthOf(const QString &field) const;
    // Whether the single-default rule applies: SLO_PAR9 shown as a check box
    // titled "Domyślny".
    bool hasSingleDefault() const;
    // The fields of the grid's columns, in order.
    QStringList fields() const;
};

// The grid's own columns in their initial order (after the selection column).
QStringList baseGridFields();
// The fixed caption of a kind; empty for kinds captioned by the caller and
// for unknown kinds.
QString kindCaption(int kind);
// The layout entry of a kind, nothing for a kind without one.
const KindLayout *kindLayout(int kind);

// The layout of one showing: the reset layout (code "Kod" 60 and name
// "Nazwa" 200 shown, every other column hidden, 80 wide, titled by its
// field, SLO_PAR9 a "Domyślny" check box 20 wide, SLO_ID 30 wide, field
// lengths of the table), then the kind's settings whose condition holds.
// A kind without layout keeps the reset layout and the previous caption; a
// kind captioned by the caller without a caller's text gets "Słowniki".
DictionaryLayout layoutFor(int kind, const LayoutContext &context);

// The caption of the window before any kind is shown.
QString dictionaryWindowCaption();

} // namespace tmr::dictionaries
