/*
 * Keeps one set of tool buttons per header and fits them into the caption line of its columns.
 * Each Row pairs a header with buttons keyed by upper-case field name, and every set follows the
 * one list m_fields. setFields creates and deletes the buttons, while place alone decides where
 * each stands and whether it shows. Changes reported by the headers and the model pass through a
 * zero-interval timer, so a burst of them ends in one refresh; horizontal scrolling refreshes at
 * once.
 */
#include "foundation/ui/grid/list_filter_buttons.h"

#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"

#include <QCursor>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int buttonSize = 16;
constexpr int buttonMargin = 2;

} // namespace

ColumnFilterButtons::ColumnFilterButtons(DataGrid *grid) : QObject(grid), m_grid(grid)
{
    // Starting a pending single-shot timer again only restarts it, so many sectionResized signals
    // in a row cost one refresh, made once control is back in the event loop.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ColumnFilterButtons::refresh);

    // The grid's own header has to stay first, because button() looks only into the first row.
    m_rows.append(Row{grid->header(), {}});
    // A frozen header of another class gives nullptr here and then simply has no buttons.
    if (auto *frozen = qobject_cast<GridHeaderView *>(grid->frozenView()->horizontalHeader()))
        m_rows.append(Row{frozen, {}});
    for (const Row &row : std::as_const(m_rows))
        watch(row.header);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &ColumnFilterButtons::schedule);
    connect(grid->model(), &QAbstractItemModel::headerDataChanged, this, &ColumnFilterButtons::schedule);
    connect(grid->view()->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFilterButtons::refresh);
}

void ColumnFilterButtons::watch(GridHeaderView *header)
{
    connect(header, &QHeaderView::sectionResized, this, &ColumnFilterButtons::schedule);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnFilterButtons::schedule);
    connect(header, &QHeaderView::sectionCountChanged, this, &ColumnFilterButtons::schedule);
    connect(header, &QHeaderView::geometriesChanged, this, &ColumnFilterButtons::schedule);
}

void ColumnFilterButtons::setFields(const QStringList &fields)
{
    // Upper case makes the hash keys independent of how the caller writes a field; button()
    // converts its argument the same way, and clicked reports the field in this form.
    QStringList upper;
    for (const QString &field : fields)
        upper.append(field.toUpper());
    // The same fields in the same order need no new buttons, but their columns may have moved, so
    // the places are still worked out again.
    if (upper == m_fields) {
        refresh();
        return;
    }
    m_fields = upper;
    for (Row &row : m_rows)
        rebuild(row);
    refresh();
}

QToolButton *ColumnFilterButtons::button(const QString &field) const
{
    return m_rows.isEmpty() ? nullptr : m_rows.first().buttons.value(field.toUpper());
}

void ColumnFilterButtons::rebuild(Row &row)
{
    // erase returns the next entry, so the iterator is advanced by hand only when the button
    // stays.
    for (auto it = row.buttons.begin(); it != row.buttons.end();) {
        if (!m_fields.contains(it.key())) {
            delete it.value();
            it = row.buttons.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &field : std::as_const(m_fields)) {
        if (row.buttons.contains(field))
            continue;
        // The viewport as parent gives the button the same coordinates as sectionViewportPosition
        // in place().
        auto *button = new QToolButton(row.header->viewport());
        button->setObjectName(u"filtr_"_s + field);
        button->setArrowType(Qt::DownArrow);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::ArrowCursor);
        button->hide();
        connect(button, &QToolButton::clicked, this, [this, field] { emit clicked(field, QCursor::pos()); });
        row.buttons.insert(field, button);
    }
}

void ColumnFilterButtons::refresh()
{
    for (Row &row : m_rows)
        place(row);
}

void ColumnFilterButtons::place(Row &row)
{
    GridHeaderView *header = row.header;
    // The caption lies between the group line, if there is one, and the totals band, if there is
    // one; the button is centred in what is left.
    const int top = header->hasGroups() ? header->lineHeight() : 0;
    const int bottom = header->height() - (header->totalsBand() ? header->lineHeight() : 0);
    // With a caption 20 high the size is min(16, 20 - 2) = 16. A column at 100 that is 80 wide
    // then gets its button at x = 100 + 80 - 16 - 2 = 162, y = 2.
    const int size = qMin(buttonSize, bottom - top - buttonMargin);
    for (auto it = row.buttons.cbegin(); it != row.buttons.cend(); ++it) {
        QToolButton *button = it.value();
        const int logical = m_grid->columnOf(it.key());
        // The check against count() covers a column the grid knows but the header has no section
        // for. A column narrower than the button with both margins (20 for a button of 16) shows
        // none.
        if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical) || size <= 4
            || header->sectionSize(logical) < size + 2 * buttonMargin) {
            button->hide();
            continue;
        }
        const int x = header->sectionViewportPosition(logical) + header->sectionSize(logical) - size - buttonMargin;
        button->setGeometry(x, top + (bottom - top - size) / 2, size, size);
        button->show();
        button->raise();
    }
}

void ColumnFilterButtons::schedule()
{
    m_timer->start();
}

} // namespace tmr
