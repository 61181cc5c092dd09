/*
 * Draws a grid's title row with up to three bands (group boxes, captions, totals) and a footer row
 * that follows the same columns. The bands share one line height, and the size hint, the painting,
 * the mouse handling and the tips each work out the bands from it, so they must change together.
 * Totals and filter texts come from callbacks asked when they are needed, and a change in the
 * number of bands also has to announce a new geometry. QHeaderView paints the sections first and
 * the group boxes go over them, as one box can span several sections.
 */
#include "foundation/ui/grid/grid_header_view.h"

#include "foundation/grid/grid_query_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Pixels from a section border in which a press is left to QHeaderView, so columns can be resized
// from the group and totals bands too.
constexpr int edgeMargin = 4;
constexpr int textMargin = 3;
const auto GroupBandTip = u"Kliknięcie zwija grupę do pierwszej kolumny albo pokazuje wszystkie jej kolumny"_s;

} // namespace

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setTextElideMode(Qt::ElideRight);
}

void GridHeaderView::setSortMarkers(const QHash<int, Qt::SortOrder> &markers)
{
    m_markers = markers;
    viewport()->update();
}

void GridHeaderView::setTotalsBand(bool on, GridBandText text)
{
    // Only switching the band changes the height; new texts for a band already on need just the
    // repaint.
    const bool changed = on != m_band;
    m_band = on;
    m_bandText = std::move(text);
    if (changed) {
        updateGeometry();
        // The table view lays out its header itself and does so on this signal, reading the size
        // hint again.
        emit geometriesChanged();
    }
    viewport()->update();
}

void GridHeaderView::setTitleFilter(GridBandText filter)
{
    m_filter = std::move(filter);
    viewport()->update();
}

void GridHeaderView::refreshBands()
{
    updateGeometry();
    emit geometriesChanged();
    viewport()->update();
}

int GridHeaderView::lineHeight() const
{
    return fontMetrics().height() + 2 * textMargin;
}

QString GridHeaderView::groupOf(int logical) const
{
    if (!model())
        return {};
    return model()->headerData(logical, Qt::Horizontal, GridQueryModel::GroupHeaderRole).toString();
}

QString GridHeaderView::groupCaption(const QString &group) const
{
    // One hidden column of the group anywhere in the header is enough for the mark, whatever hid
    // it.
    for (int logical = 0; logical < count(); ++logical) {
        if (isSectionHidden(logical) && groupOf(logical) == group)
            return group + u" \u25B8"_s;
    }
    return group;
}

bool GridHeaderView::hasGroups() const
{
    // The leader's answer counts alone, whatever groups this header's own columns have. Leaders
    // must not form a circle, or this recurses without end.
    if (m_leader)
        return m_leader->hasGroups();
    for (int logical = 0; logical < count(); ++logical) {
        if (!isSectionHidden(logical) && !groupOf(logical).isEmpty())
            return true;
    }
    return false;
}

QSize GridHeaderView::sizeHint() const
{
    // The height is the bands'. A table view takes only the height of its
    // column header's hint, so the captions are not measured for a width
    // (Qt measures every caption again after each change of the columns).
    const int line = lineHeight();
    // With a font 16 pixels high a line is 16 + 2 * 3 = 22, so captions alone take 22 and captions
    // with groups and totals 66.
    return QSize(length(), line * (hasGroups() ? 2 : 1) + (m_band ? line : 0));
}

void GridHeaderView::drawBox(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment alignment,
                             int logical, bool sortable) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logical;
    option.text = text;
    option.textAlignment = alignment;
    option.state |= QStyle::State_Enabled;
    option.position = QStyleOptionHeader::Middle;
    option.sortIndicator = QStyleOptionHeader::None;
    // Group boxes pass logical -1 and sortable false, so neither the filter nor the sort markers
    // are asked about a column that does not exist.
    if (sortable && logical >= 0 && !titleFilterOf(logical).isEmpty()) {
        // A filtered column's title is aqua.
        const QColor aqua(0, 255, 255);
        option.palette.setColor(QPalette::Button, aqua);
        option.palette.setColor(QPalette::Window, aqua);
        painter->fillRect(rect, aqua);
    }
    if (sortable) {
        // Ascending takes SortDown, the same pairing QHeaderView uses for its own indicator.
        const auto it = m_markers.constFind(logical);
        if (it != m_markers.cend())
            option.sortIndicator = it.value() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                    : QStyleOptionHeader::SortUp;
    }
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    if (!rect.isValid())
        return;
    const int line = lineHeight();
    const int groupHeight = hasGroups() ? line : 0;
    const int bandHeight = m_band ? line : 0;
    QRect caption = rect;
    caption.setBottom(rect.bottom() - bandHeight);
    // A column without a group lets its caption take the group line too. In a section 66 high with
    // three lines of 22, a grouped caption covers y 22 to 43 and the totals band 44 to 65;
    // QRect::bottom() is the last row inside, hence the + 1 in the band's top.
    if (!groupOf(logical).isEmpty())
        caption.setTop(rect.top() + groupHeight);
    const QString text = model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    drawBox(painter, caption, text, Qt::AlignCenter, logical, true);
    if (bandHeight > 0) {
        const QRect band(rect.left(), rect.bottom() - bandHeight + 1, rect.width(), bandHeight);
        drawBox(painter, band, QString(), Qt::AlignCenter, logical, false);
        const QString value = m_bandText ? m_bandText(logical) : QString();
        if (!value.isEmpty()) {
            painter->save();
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(band.adjusted(textMargin, 0, -textMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                              fontMetrics().elidedText(value, Qt::ElideLeft, band.width() - 2 * textMargin));
            painter->restore();
        }
    }
}

void GridHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (!hasGroups())
        return;
    // One box over each run of neighbouring columns with the same group header.
    QPainter painter(viewport());
    const int height = lineHeight();
    QString runGroup;
    int runFirst = -1;
    int runLast = -1;
    // Draws the box of the run collected so far and forgets it. With no run open it does nothing,
    // so it may be called for each column without a group.
    const auto flush = [&] {
        if (runFirst < 0)
            return;
        const int left = sectionViewportPosition(runFirst);
        const int right = sectionViewportPosition(runLast) + sectionSize(runLast);
        drawBox(&painter, QRect(left, 0, right - left, height), groupCaption(runGroup), Qt::AlignCenter, -1, false);
        runFirst = runLast = -1;
        runGroup.clear();
    };
    // Hidden columns are skipped without ending a run. Visible groups A, A, none, B give one box
    // over the first two columns and one over the fourth; an A further right starts a box of its
    // own.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical))
            continue;
        const QString group = groupOf(logical);
        if (group.isEmpty() || group != runGroup)
            flush();
        if (group.isEmpty())
            continue;
        if (runFirst < 0) {
            runFirst = logical;
            runGroup = group;
        }
        runLast = logical;
    }
    // The last run has no following column to close it.
    flush();
}

bool GridHeaderView::nearSectionEdge(int x) const
{
    const int logical = logicalIndexAt(x);
    if (logical < 0)
        return false;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    // For a section from 100 to 200, x 100 to 103 and 197 to 199 count as its edge.
    return x - left < edgeMargin || right - x < edgeMargin;
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    const int line = lineHeight();
    if (logical < 0) {
        // Emitted for any mouse button, and the base class does not see the press.
        emit emptyAreaClicked(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && logical >= 0 && !nearSectionEdge(pos.x())) {
        // The group band: the group's own command, no sort.
        if (hasGroups() && pos.y() < line && !groupOf(logical).isEmpty()) {
            // The base class does not get this press, so its release has to be kept from it as
            // well.
            m_swallowRelease = true;
            emit groupClicked(groupOf(logical), logical);
            event->accept();
            return;
        }
        // The totals band does not sort either.
        if (m_band && pos.y() >= height() - line) {
            m_swallowRelease = true;
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag covers one release only; left set, it would eat the release of the next sort click
    // or resize.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_swallowRelease) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

bool GridHeaderView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int logical = logicalIndexAt(help->pos());
        // On the group line of a grouped column this tip wins; elsewhere in the section the
        // filter's value is shown.
        if (logical >= 0 && hasGroups() && help->pos().y() < lineHeight() && !groupOf(logical).isEmpty()) {
            QToolTip::showText(help->globalPos(), GroupBandTip, this);
            return true;
        }
        const QString filter = logical >= 0 ? titleFilterOf(logical) : QString();
        if (!filter.isEmpty()) {
            QToolTip::showText(help->globalPos(), filter, this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

GridFooterBar::GridFooterBar(QTableView *view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GridFooterBar::setFrozenCount(int count)
{
    m_frozen = count;
    update();
}

QSize GridFooterBar::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 2 * textMargin + 2);
}

void GridFooterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QHeaderView *header = m_view->horizontalHeader();
    // Header positions count from the viewport's left edge. The frame and a visible row header
    // shift them into the bar, which is taken to start at the view's left edge.
    const int origin = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    int frozenWidth = 0;
    // Hidden columns use up a place in the frozen count but add no width.
    for (int visual = 0; visual < m_frozen && visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            frozenWidth += header->sectionSize(logical);
    }
    const int viewportRight = origin + m_view->viewport()->width();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const bool frozen = visual < m_frozen;
        // Frozen cells ignore the scroll offset, the others follow it. With origin 21, one frozen
        // column 80 wide and the view scrolled by 50, the second column starts at 21 + 80 - 50 =
        // 51, and the clip from 101 on keeps it from painting over the frozen one.
        const int x = origin + (frozen ? header->sectionPosition(logical) : header->sectionViewportPosition(logical));
        const QRect cell(x, 0, header->sectionSize(logical), height());
        painter.save();
        painter.setClipRect(QRect(frozen ? origin : origin + frozenWidth, 0,
                                  viewportRight - (frozen ? origin : origin + frozenWidth), height()));
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = cell;
        option.state |= QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
        const QString text = cellText(logical);
        if (!text.isEmpty()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(textMargin, 0, -textMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                             fontMetrics().elidedText(text, Qt::ElideLeft, cell.width() - 2 * textMargin));
        }
        painter.restore();
    }
}

} // namespace tmr
