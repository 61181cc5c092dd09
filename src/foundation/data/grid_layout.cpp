/*
 * Keeps the column layouts of grids as JSON text in the table sgrid, under a user, a form and a
 * grid name. LoadSaveGridLayout turns the mode into the owner of the row and the action on it;
 * three reserved owners hold the layouts that belong to no single user. Loading falls back from
 * the owner's row to the default one and then reconciles the stored columns with those the grid
 * has now. Text that cannot be parsed counts as no layout at all, and the blanking of rows relies
 * on this.
 */
#include "foundation/data/grid_layout.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/data/user_settings.h"
#include "foundation/data/window_placement.h"
#include "platform/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Written into each layout and demanded again on reading. After a change of this number the
// layouts already stored no longer parse and are treated as missing.
constexpr int layoutFormat = 1;
// A stored layout needs more columns than this before its settings are
// taken over by a grid it no longer fits.
constexpr int rememberedColumnsThreshold = 5;

// Reserved values of DBS_USER, stored beside the users' nicks. They are part of the row key, so
// rows saved under an old value would no longer be found after a change.
const QString userDefault = u"Default"_s;
const QString userForm = u"Formularz"_s;
const QString userTemplate = u"Szablon"_s;

const QString selectLayout =
    u"SELECT * FROM sgrid WHERE ( DBS_USER = :USER ) AND ( DBS_FORM = :FORM ) AND ( DBS_NAME = :NAME ) "_s;

// The stored layouts of one user, form and grid name (normally one).
QStringList readLayouts(const QSqlDatabase &db, const QString &user, const QString &form, const QString &name)
{
    db::Query query(db, selectLayout);
    query.bind(u":USER"_s, user).bind(u":FORM"_s, form).bind(u":NAME"_s, name).exec();
    QStringList layouts;
    while (query.next())
        layouts.append(query.value(u"DBS_GRID"_s).toString());
    return layouts;
}

// Sets the layout of a row, inserting the row when it is missing.
void writeLayout(const QSqlDatabase &db, const QString &user, const QString &form, const QString &name,
                 const QString &layout)
{
    const db::Bindings key{{u":USER"_s, user}, {u":FORM"_s, form}, {u":NAME"_s, name}};
    db::Bindings values = key;
    // A null QString would be bound as NULL; resetToForm passes one when there is no form layout,
    // so it is turned into empty text here.
    values.append({u":GRID"_s, layout.isNull() ? u""_s : layout});
    const int updated = db::execute(
        db,
        u"UPDATE sgrid SET DBS_GRID = :GRID WHERE ( DBS_USER = :USER ) AND ( DBS_FORM = :FORM ) AND ( DBS_NAME = :NAME )"_s,
        values);
    // The count of updated rows tells whether the key exists. Only with 0 is a row inserted, so
    // repeated saves keep rewriting the same row.
    if (updated == 0)
        db::execute(db, u"INSERT INTO sgrid (DBS_USER, DBS_FORM, DBS_NAME, DBS_GRID) VALUES (:USER, :FORM, :NAME, :GRID)"_s,
                    values);
}

// The setting is read as a decimal number, with spaces around it allowed; empty or other text
// gives the fallback.
qint64 colorSetting(int number, qint64 fallback)
{
    bool ok = false;
    const qint64 color = UserSetting(number).trimmed().toLongLong(&ok);
    return ok ? color : fallback;
}

GridAppearance userAppearance()
{
    GridAppearance a;
    a.font = UserSetting(UserListFont);
    a.color = colorSetting(UserListColor, GridAppearance::defaultColor);
    a.selectedColor = colorSetting(UserActiveRowColor, GridAppearance::defaultSelectedColor);
    return a;
}

// The mark and row-number columns match a stored column without a field.
bool fieldMatches(const QString &gridField, const QString &storedField)
{
    if (gridField == storedField)
        return true;
    return storedField.isEmpty() && (gridField == u"DS_OZN"_s || gridField == u"DS_LP"_s);
}

// Compares the number of columns and then looks up each own column by field name. Order, width and
// caption play no part: A, B, C fits a stored C, A, B, but not a stored A, B.
bool layoutFits(const QList<GridColumn> &own, const QList<GridColumn> &stored)
{
    if (own.size() != stored.size())
        return false;
    for (const GridColumn &column : own) {
        const bool found = std::any_of(stored.cbegin(), stored.cend(), [&](const GridColumn &s) {
            return fieldMatches(column.fieldName, s.fieldName);
        });
        if (!found)
            return false;
    }
    return true;
}

// The grid keeps its own columns and takes width, visibility and position
// of every column the stored layout also has, in the stored order.
QList<GridColumn> mergeRemembered(QList<GridColumn> own, const QList<GridColumn> &stored)
{
    // With own columns A, B, C and stored C, X, B, column C moves to 0 (C, A, B), X is skipped,
    // and B moves to 2, where it already is. A, unknown to the stored layout, stays between them.
    for (qsizetype index = 0; index < stored.size(); ++index) {
        const GridColumn &s = stored[index];
        if (s.fieldName.isEmpty())
            continue;
        const auto it = std::find_if(own.begin(), own.end(),
                                     [&](const GridColumn &c) { return c.fieldName == s.fieldName; });
        if (it == own.end())
            continue;
        // Width and visibility must be set before the move, since afterwards the iterator's place
        // may hold another column.
        it->width = s.width;
        it->visible = s.visible;
        // The stored layout can be longer than the grid's own, so the target is limited to the
        // last own position.
        own.move(it - own.begin(), std::min(index, own.size() - 1));
    }
    return own;
}

// Returns true only when the stored columns were taken over as they are. On false the grid may
// still have changed: the appearance is always set, and the columns may have been merged.
bool loadLayout(const QSqlDatabase &db, const QString &user, const QString &form, const QString &name,
                GridLayout &grid, int mode)
{
    grid.appearance = userAppearance();

    QStringList rows = readLayouts(db, user, form, name);
    std::optional<QList<GridColumn>> stored =
        rows.isEmpty() ? std::nullopt : parseGridColumns(rows.first());
    // Reached for a missing row and also for a blank or unreadable one. That is how a user whose
    // row was blanked by GridStoreDefault picks up the new default on the next load.
    if (!stored && user != userDefault) {
        // A user without a layout starts from the grid's default.
        const QStringList defaults = readLayouts(db, userDefault, form, name);
        if (defaults.size() == 1) {
            stored = parseGridColumns(defaults.first());
            // The default is copied into the owner's row only after it has parsed, so an unusable
            // text is not spread.
            if (stored)
                writeLayout(db, user, form, name, defaults.first());
        }
    }
    if (!stored)
        return false;

    // Kept aside because the next line replaces the grid's columns, while the fit check and the
    // merge still need them.
    const QList<GridColumn> own = grid.columns;
    grid.columns = *stored;
    // The other loading mode, GridLoadDefault, takes the stored columns without comparing them to
    // the grid's.
    if (mode != GridLoad && mode != GridLoadTemplate)
        return true;
    if (layoutFits(own, *stored))
        return true;
    // Six stored columns are merged into the grid's own; with five or fewer the own columns come
    // back untouched.
    grid.columns = stored->size() > rememberedColumnsThreshold ? mergeRemembered(own, *stored) : own;
    return false;
}

// Puts the form's layout into the grid and into the user's existing row; a user without a row gets
// none. If the form has no single stored layout, the row is blanked, the grid keeps its columns,
// and the result is false.
bool resetToForm(const QSqlDatabase &db, const QString &user, const QString &form, const QString &name,
                 GridLayout &grid)
{
    const QStringList formLayouts = readLayouts(db, userForm, form, name);
    const QString formLayout = formLayouts.size() == 1 ? formLayouts.first() : QString();
    bool applied = false;
    if (const std::optional<QList<GridColumn>> columns = parseGridColumns(formLayout)) {
        grid.columns = *columns;
        applied = true;
    }
    if (!readLayouts(db, user, form, name).isEmpty())
        writeLayout(db, user, form, name, formLayout);
    return applied;
}

} // namespace

QString serializeGridColumns(const QList<GridColumn> &columns)
{
    QJsonArray array;
    for (const GridColumn &c : columns) {
        QJsonObject column{{u"field"_s, c.fieldName},
                           {u"caption"_s, c.caption},
                           {u"width"_s, c.width},
                           {u"visible"_s, c.visible}};
        if (!c.display.isEmpty())
            column.insert(u"display"_s, QJsonObject::fromVariantMap(c.display));
        array.append(column);
    }
    const QJsonObject layout{{u"format"_s, layoutFormat}, {u"columns"_s, array}};
    return QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact));
}

std::optional<QList<GridColumn>> parseGridColumns(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject layout = document.object();
    // A missing format reads as 0, which differs from 1, so such text is refused as well.
    if (layout.value(u"format"_s).toInt() != layoutFormat || !layout.value(u"columns"_s).isArray())
        return std::nullopt;
    QList<GridColumn> columns;
    for (const QJsonValue &value : layout.value(u"columns"_s).toArray()) {
        const QJsonObject o = value.toObject();
        GridColumn c;
        c.fieldName = o.value(u"field"_s).toString();
        c.caption = o.value(u"caption"_s).toString();
        // An absent width keeps the default of GridColumn, an absent visible flag means shown, and
        // an absent display gives an empty map.
        c.width = o.value(u"width"_s).toInt(c.width);
        c.visible = o.value(u"visible"_s).toBool(true);
        c.display = o.value(u"display"_s).toObject().toVariantMap();
        columns.append(c);
    }
    // A layout without columns is refused, so loading cannot leave a grid empty.
    if (columns.isEmpty())
        return std::nullopt;
    return columns;
}

bool LoadSaveGridLayout(const QString &formName, const QString &gridName, GridLayout &grid, int mode,
                        const QString &suffix)
{
    QString user;
    switch (mode) {
    case GridStoreDefault:
    case GridLoadDefault:
        user = userDefault;
        break;
    case GridStoreForm:
        user = userForm;
        break;
    case GridLoadTemplate:
    case GridStoreTemplate:
    case GridDeleteTemplate:
        user = userTemplate;
        break;
    // Loading, storing and resetting a user's own layout work on the row of the current nick.
    default:
        user = wSYSTEM[SystemSlot::Nick];
    }
    const QString form = BaseFormName(formName);
    const bool templateMode = mode == GridLoadTemplate || mode == GridStoreTemplate || mode == GridDeleteTemplate;
    // Every mode builds the name here in the same way, so a layout stored under a shortened name
    // is found again by the same shortened name.
    const QString name = db::catalogue().cutToWidth(
        u"sgrid"_s, u"DBS_NAME"_s, gridName + (templateMode ? suffix.left(GridTemplateNameWidth) : suffix));

    // A database Error ends as false, the same answer as for a layout that was not found;
    // exceptions of other types pass through to the caller.
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        switch (mode) {
        case GridLoad:
        case GridLoadTemplate:
        case GridLoadDefault:
            return loadLayout(db, user, form, name, grid, mode);
        case GridStore:
        case GridStoreTemplate:
        case GridStoreDefault:
        case GridStoreForm: {
            // Saving the default and blanking the other rows belong together: they are committed
            // as one, so users do not lose their layouts without the new default being stored.
            db::Transaction transaction(db);
            writeLayout(db, user, form, name, serializeGridColumns(grid.columns));
            // Every user, the form's own layout and every template start again from the new default.
            if (mode == GridStoreDefault)
                db::execute(db,
                            u"UPDATE sgrid SET DBS_GRID = '' WHERE (NOT ( DBS_USER = :USER )) AND ( DBS_FORM = :FORM ) AND ( DBS_NAME = :NAME ) "_s,
                            {{u":USER"_s, userDefault}, {u":FORM"_s, form}, {u":NAME"_s, name}});
            transaction.commit();
            return true;
        }
        case GridResetToForm:
            return resetToForm(db, user, form, name, grid);
        case GridDeleteTemplate:
            // True only when a row was really removed; deleting an unknown template gives false.
            return db::execute(db,
                               u"DELETE FROM sgrid WHERE ( DBS_USER = :USER ) AND ( DBS_FORM = :FORM ) AND ( DBS_NAME = :NAME )"_s,
                               {{u":USER"_s, user}, {u":FORM"_s, form}, {u":NAME"_s, name}})
                > 0;
        default:
            return false;
        }
    } catch (const Error &) {
        return false;
    }
}

} // namespace tmr
