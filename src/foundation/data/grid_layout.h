#pragma once

// Column layouts of data grids (table sgrid), per user, form and grid, with
// a shared default ("Default"), the form's own layout ("Formularz") and
// named templates ("Szablon"). A grid is described as plain data: the grid
// widget hands its columns in and takes the result back.

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tmr {

// One column of a grid as a layout keeps it.
struct GridColumn
{
    QString fieldName;   // the field shown; empty for a column without one
    QString caption;
    int width = 64;
    bool visible = true;
    // Further display settings of the grid widget (alignment, formats,
    // header group, read-only ...), kept as given.
    QVariantMap display;

    bool operator==(const GridColumn &) const = default;
};

// How a loaded grid is drawn, from the user's settings.
struct GridAppearance
{
    static constexpr qint64 defaultColor = 12639424;         // light green
    static constexpr qint64 defaultSelectedColor = 15448477;

    QString font;                             // user setting 9 (FontFromString form)
    qint64 color = defaultColor;              // background, Windows colour number (user setting 11)
    qint64 selectedColor = defaultSelectedColor; // selected row (user setting 13)
    bool classicStyle = true;                 // classic drawing, no gradient
    bool stripes = false;                     // no stripe colour

    bool operator==(const GridAppearance &) const = default;
};

// The grid LoadSaveGridLayout works on: its columns in display order.
struct GridLayout
{
    QList<GridColumn> columns;
    GridAppearance appearance;
};

// Modes of LoadSaveGridLayout.
enum GridLayoutMode : int {
    GridLoad = 1,            // the user's layout
    GridStore = 2,           // store the user's layout
    GridResetToForm = 3,     // back to the form's own layout
    GridStoreDefault = 4,    // store as "Default" and empty every other layout of the grid
    GridStoreForm = 5,       // store as the form's own layout
    GridLoadTemplate = 11,
    GridStoreTemplate = 12,
    GridDeleteTemplate = 13,
    GridLoadDefault = 14,
};

// The longest name of a template; a longer one is cut to it, so that the
// stored grid name fits its column on both engines.
inline constexpr int GridTemplateNameWidth = 100;

// The stored text of a grid's columns (DBS_GRID), and back; nothing when
// the text is empty or not a layout of this program.
QString serializeGridColumns(const QList<GridColumn> &columns);
std::optional<QList<GridColumn>> parseGridColumns(const QString &text);

// Loads, stores, resets or deletes the layout of grid `gridName` + suffix
// (for templates the suffix is the template's name, cut to
// GridTemplateNameWidth; the whole cut to its column) of the window whose
// component name is `formName` (stored under BaseFormName), for the user in
// wSYSTEM slot 2. Loading a layout that no longer fits the grid (another
// column count or a field the layout lacks) keeps the grid's own columns
// and, when the layout has more than 5 columns, takes over the width,
// visibility and order of the columns found in both; the result is then
// false. Returns true when the layout was read and applied in full, stored,
// reset or deleted; false on a database error.
bool LoadSaveGridLayout(const QString &formName, const QString &gridName, GridLayout &grid, int mode,
                        const QString &suffix = {});

} // namespace tmr
