/*
 * Turns the rights class kept in an object's dynamic property into its read-only or enabled state.
 * ApplyReadOnlyByRights combines the user's access level, the window's mode and the approval, then
 * walks the owner's descendants and passes each tagged one to setReadOnly or setEnabled. The
 * result depends on the state at the time of the call, so it has to be called again when the mode
 * or the approval changes.
 */
#include "foundation/ui/widgets/rights_by_tag.h"

#include "foundation/data/rights.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QMetaProperty>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The edit triggers an item view had before it was made read-only.
constexpr char savedTriggersProperty[] = "tmrEditTriggers";

// Tries the gentlest way first: a writable "readOnly" property, then an item view's edit triggers,
// and only then disabling the widget.
void setReadOnly(QObject *object, bool readOnly)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty("readOnly");
    if (index >= 0 && meta->property(index).isWritable()) {
        object->setProperty("readOnly", readOnly);
        return;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(object)) {
        const QVariant saved = view->property(savedTriggersProperty);
        if (readOnly) {
            // Saved only once. A second read-only pass would otherwise save NoEditTriggers, and
            // the view could not be made editable again.
            if (!saved.isValid())
                view->setProperty(savedTriggersProperty, int(view->editTriggers()));
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else if (saved.isValid()) {
            view->setEditTriggers(QAbstractItemView::EditTriggers(saved.toInt()));
        }
        return;
    }
    if (qobject_cast<QLabel *>(object))
        return;
    if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setEnabled(!readOnly);
}

void setEnabled(QObject *object, bool enabled)
{
    if (auto *action = qobject_cast<QAction *>(object))
        action->setEnabled(enabled);
    else if (auto *widget = qobject_cast<QWidget *>(object))
        widget->setEnabled(enabled);
}

} // namespace

void setRightsTag(QObject *object, int tag)
{
    if (object)
        object->setProperty(rightsTagProperty, tag);
}

int rightsTag(const QObject *object)
{
    return object ? object->property(rightsTagProperty).toInt() : 0;
}

void ApplyReadOnlyByRights(QObject *owner, int mode, bool approved)
{
    if (!owner)
        return;
    const bool readOnlyUser = CurrentAccessLevel() == AccessLevel::Read;
    // In mode 2 with approval, tag 1 gives false and tag 2 gives true; in any other mode both give
    // true.
    const auto readOnlyByTag = [&](int tag) {
        return readOnlyUser || mode != 2 || (tag == 2 && approved);
    };
    const QList<QObject *> objects = owner->findChildren<QObject *>();
    // The owner itself is not among its children, so a tag set on it has no effect here. A grid
    // goes through both steps: its columns first, then its own tag.
    for (QObject *object : objects) {
        // The tagged columns of a grid, as the grid's own tag.
        if (auto *grid = qobject_cast<DataGrid *>(object)) {
            for (auto it = grid->columnRightsTags().cbegin(); it != grid->columnRightsTags().cend(); ++it) {
                if (it.value() == 1 || it.value() == 2)
                    grid->setColumnReadOnly(it.key(), readOnlyByTag(it.value()));
            }
        }
        switch (rightsTag(object)) {
        case 1:
        case 2:
            setReadOnly(object, readOnlyByTag(rightsTag(object)));
            break;
        case 11:
            setEnabled(object, !readOnlyUser && mode == 2);
            break;
        case 12:
            setEnabled(object, !readOnlyUser && mode == 2 && !approved);
            break;
        default:
            break;
        }
    }
}

} // namespace tmr
