#pragma once

// The drop-down buttons of a list's column titles that open the column's
// filter menu: one small button at the right end of the caption of every
// chosen column, in the grid's title row and in the title row of its
// frozen columns, kept in place while columns move, resize, hide and scroll.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QTimer;
class QToolButton;

namespace tmr {

class DataGrid;
class GridHeaderView;

// The filter drop-down buttons of one data grid.
class ColumnFilterButtons : public QObject
{
    Q_OBJECT

public:
    explicit ColumnFilterButtons(DataGrid *grid);

    // The fields whose titles get a button (the others lose theirs).
    void setFields(const QStringList &fields);
    const QStringList &fields() const { return m_fields; }
    // The button of a field in the grid's title row (nullptr without one).
    QToolButton *button(const QString &field) const;
    // Puts every button at its column's place now.
    void refresh();

signals:
    // A button was pressed; the position is the mouse's.
    void clicked(const QString &field, const QPoint &globalPos);

private:
    struct Row
    {
        GridHeaderView *header = nullptr;
        QHash<QString, QToolButton *> buttons;
    };

    void watch(GridHeaderView *header);
    void rebuild(Row &row);
    void place(Row &row);
    void schedule();

    DataGrid *m_grid;
    QStringList m_fields;
    QList<Row> m_rows;
    QTimer *m_timer;
};

} // namespace tmr
