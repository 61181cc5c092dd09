/*
 * Turns a window's state and rectangle into text and back, and keeps that text in slownik per user
 * and window key. On saving, placementText feeds writeWindowPlacement; on opening, the text from
 * readWindowPlacement goes to applyPlacementText, which overlays the items it finds on the
 * geometry passed in. An empty placement text, as made for a minimised window, tells the write to
 * keep the stored one, so the last normal or maximised placement survives.
 */
#include "foundation/data/window_placement.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int screenHeightReserve = 19;
constexpr int screenEdgeMargin = 30;

// The value of item `name` of a placement text: after "name=" up to the next ";".
std::optional<QString> placementItem(const QString &text, const QString &name)
{
    // The "=" belongs to the prefix, so a longer item name that merely begins with `name` does not
    // match. The first match wins.
    const QString prefix = name + u'=';
    qsizetype start = 0;
    while (start < text.size()) {
        // The last item needs no ";". In "Left=5;Top=7" the search for Top starts its second round
        // at 7, finds no further ";" and takes the rest up to 12, "Top=7".
        qsizetype end = text.indexOf(u';', start);
        if (end < 0)
            end = text.size();
        const QString item = text.mid(start, end - start).trimmed();
        if (item.startsWith(prefix, Qt::CaseInsensitive))
            return item.mid(prefix.size());
        start = end + 1;
    }
    return std::nullopt;
}

// A missing item and one that is not a whole number give the same empty result, so the caller
// simply keeps its current value.
std::optional<int> placementNumber(const QString &text, const QString &name)
{
    const std::optional<QString> value = placementItem(text, name);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int number = value->trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Shared by read and write, so with duplicate rows both work on the one with the lowest SLO_ID.
const QString placementQuery =
    u"SELECT * FROM slownik WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_KOD = :KOD ) AND ( SLO_NAZWA = :NAZWA )"
    " ORDER BY SLO_ID"_s;

} // namespace

QString BaseFormName(const QString &componentName)
{
    // Only the last underscore counts, and only the first character after it: "A_1_2" becomes
    // "A_1", and "A_2B" becomes "A".
    const qsizetype underscore = componentName.lastIndexOf(u'_');
    if (underscore < 0)
        return componentName;
    const QString tail = componentName.mid(underscore + 1);
    if (tail.isEmpty() || tail.at(0).isDigit())
        return componentName.left(underscore);
    return componentName;
}

QRect fitToScreen(QRect rect, const QRect &screen)
{
    // Sizes are cut before the edges are tested. setWidth keeps the left edge and moveLeft keeps
    // the width, so the steps do not undo each other.
    if (rect.width() > screen.width()) {
        rect.setWidth(screen.width());
        rect.moveLeft(screen.left());
    }
    if (rect.height() > screen.height() - screenHeightReserve) {
        rect.setHeight(screen.height() - screenHeightReserve);
        rect.moveTop(screen.top());
    }
    // On a screen 1920 wide starting at 0 the limit is 1890: a left edge of 1900 moves to 0, while
    // 1500 stays even if the window reaches past the right edge.
    if (rect.left() > screen.left() + screen.width() - screenEdgeMargin)
        rect.moveLeft(screen.left());
    if (rect.top() > screen.top() + screen.height() - screenEdgeMargin)
        rect.moveTop(screen.top());
    if (rect.left() < screen.left())
        rect.moveLeft(screen.left());
    if (rect.top() < screen.top())
        rect.moveTop(screen.top());
    return rect;
}

WindowGeometry applyPlacementText(const QString &text, WindowGeometry current, bool visible,
                                  const QRect &screen)
{
    // A missing or unknown state changes neither the state nor usePosition. For a visible window
    // usePosition also stays as passed in.
    if (const std::optional<QString> state = placementItem(text, u"WindowState"_s)) {
        if (*state == u"wsNormal"_s || *state == u"wsMinimized"_s) {
            current.state = WindowGeometry::State::Normal;
            if (!visible)
                current.usePosition = true;
        } else if (*state == u"wsMaximized"_s) {
            current.state = WindowGeometry::State::Maximized;
            if (!visible)
                current.usePosition = false;
        }
    }
    // moveLeft and moveTop shift the whole rectangle; setLeft and setTop would change its size
    // instead.
    if (const auto left = placementNumber(text, u"Left"_s))
        current.rect.moveLeft(*left);
    if (const auto top = placementNumber(text, u"Top"_s))
        current.rect.moveTop(*top);
    // A size below one pixel would hide the window: such values are skipped.
    if (const auto width = placementNumber(text, u"Width"_s); width && *width > 0)
        current.rect.setWidth(*width);
    if (const auto height = placementNumber(text, u"Height"_s); height && *height > 0)
        current.rect.setHeight(*height);
    // A maximised window's rectangle is not fitted, since it describes the normal window and not
    // what is on the screen now.
    if (current.state == WindowGeometry::State::Normal)
        current.rect = fitToScreen(current.rect, screen);
    return current;
}

QString placementText(const WindowGeometry &geometry)
{
    // The empty result is a signal to writeWindowPlacement, not a placement.
    if (geometry.state == WindowGeometry::State::Minimized)
        return {};
    const QRect &r = geometry.rect;
    return u"WindowState="_s
        + (geometry.state == WindowGeometry::State::Maximized ? u"wsMaximized"_s : u"wsNormal"_s)
        + u";Left="_s + QString::number(r.left()) + u";Top="_s + QString::number(r.top())
        + u";Width="_s + QString::number(r.width()) + u";Height="_s + QString::number(r.height())
        + u';';
}

std::optional<StoredPlacement> readWindowPlacement(const QString &key)
{
    db::Query row(dataModule().POLACZENIE(), placementQuery);
    row.bind(u":KIND"_s, WindowPlacementKind).bind(u":KOD"_s, key).bind(u":NAZWA"_s, wSYSTEM[SystemSlot::Nick]).exec();
    // No row is reported differently from a row whose texts are empty.
    if (!row.next())
        return std::nullopt;
    return StoredPlacement{row.value(u"SLO_PAR1"_s).toString(), row.value(u"SLO_PAR2"_s).toString()};
}

void writeWindowPlacement(const QString &key, const QString &placement, const QString &state)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    db::Query row(db, placementQuery);
    row.bind(u":KIND"_s, WindowPlacementKind).bind(u":KOD"_s, key).bind(u":NAZWA"_s, wSYSTEM[SystemSlot::Nick]).exec();
    const db::SchemaCatalogue &c = db::catalogue();
    // Qt binds a null QString as SQL NULL, so a null state is turned into an empty text first.
    const QString stateText = c.cutToWidth(u"slownik"_s, u"SLO_PAR2"_s, state.isNull() ? u""_s : state);
    if (!row.next()) {
        QVariantMap values{{u"SLO_SLOWNIK"_s, WindowPlacementKind},
                           {u"SLO_KOD"_s, key},
                           {u"SLO_NAZWA"_s, wSYSTEM[SystemSlot::Nick]},
                           {u"SLO_PAR2"_s, stateText}};
        // Without a placement the new row leaves SLO_PAR1 out altogether.
        if (!placement.isEmpty())
            values.insert(u"SLO_PAR1"_s, placement);
        insertRow(db, u"slownik"_s, values);
        return;
    }
    const QVariant id = row.value(u"SLO_ID"_s);
    // Only the state text is updated here, so the placement stored earlier stays.
    if (placement.isEmpty())
        db::execute(db, u"UPDATE slownik SET SLO_PAR2 = :STATE WHERE SLO_ID = :ID"_s,
                    {{u":STATE"_s, stateText}, {u":ID"_s, id}});
    else
        db::execute(db, u"UPDATE slownik SET SLO_PAR1 = :PLACEMENT, SLO_PAR2 = :STATE WHERE SLO_ID = :ID"_s,
                    {{u":PLACEMENT"_s, placement}, {u":STATE"_s, stateText}, {u":ID"_s, id}});
}

} // namespace tmr
