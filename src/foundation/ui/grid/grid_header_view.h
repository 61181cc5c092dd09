#pragma once

// The title row and the footer of a data grid: captions under group
// headers, sort markers, the band of the marked rows' totals under the
// captions, and the footer row of the totals of all rows.

#include <QHash>
#include <QHeaderView>
#include <QWidget>

#include <functional>

class QTableView;

namespace tmr {

// A cell text of a totals band, by logical column (empty for none).
using GridBandText = std::function<QString(int logical)>;

// The column titles of a data grid: a group band above the captions when
// any column has a group header (equal neighbours share one box), markers
// of the columns the list is sorted by, and, when switched on, a band of
// totals under the captions.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    // The sort markers: logical column to its direction.
    void setSortMarkers(const QHash<int, Qt::SortOrder> &markers);
    const QHash<int, Qt::SortOrder> &sortMarkers() const { return m_markers; }
    // The totals band under the captions.
    void setTotalsBand(bool on, GridBandText text = {});
    bool totalsBand() const { return m_band; }
    // The height of one band (the group band, a caption line, the totals band).
    int lineHeight() const;
    bool hasGroups() const;
    // A header laid over the first columns of another (frozen columns) has
    // the other's bands, so both are equally high.
    void setLeader(const GridHeaderView *leader) { m_leader = leader; }
    // Takes the height its bands need now (groups or captions changed).
    void refreshBands();
    // The group header of a column.
    QString groupOf(int logical) const;
    // The text of a group's box: the header, marked when a click has folded
    // the group to its first column, so the hidden columns can be found again.
    QString groupCaption(const QString &group) const;
    // The filter value of a column (empty: none): a filtered title is drawn
    // aqua and shows the value as its tip.
    void setTitleFilter(GridBandText filter);
    QString titleFilterOf(int logical) const { return m_filter ? m_filter(logical) : QString(); }

    QSize sizeHint() const override;

signals:
    // A click on a column's group header (not on a caption).
    void groupClicked(const QString &group, int logical);
    // A click right of the last column.
    void emptyAreaClicked(const QPoint &globalPos);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool nearSectionEdge(int x) const;
    void drawBox(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment alignment,
                 int logical, bool sortable) const;

    QHash<int, Qt::SortOrder> m_markers;
    bool m_band = false;
    GridBandText m_bandText;
    GridBandText m_filter;
    const GridHeaderView *m_leader = nullptr;
    bool m_swallowRelease = false;
};

// The footer row of a data grid: one cell per visible column, aligned with
// the view's columns (frozen ones included), with the totals of all rows.
class GridFooterBar : public QWidget
{
    Q_OBJECT

public:
    GridFooterBar(QTableView *view, QWidget *parent = nullptr);

    void setText(GridBandText text) { m_text = std::move(text); update(); }
    // The number of leading visual columns that stay when the view scrolls.
    void setFrozenCount(int count);
    // The text shown in a column's footer cell (tests read it).
    QString cellText(int logical) const { return m_text ? m_text(logical) : QString(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    GridBandText m_text;
    int m_frozen = 0;
};

} // namespace tmr
