#pragma once

// What the reader-event lists share: the bottom bar of the breaks list and
// the attendance report (typed search in the sort column, the sort label,
// the phrase narrowing and its reset, the row count), and the grid print
// of all three lists.

#include "foundation/grid/grid_columns.h"
#include "foundation/print/report_document.h"
#include "timerecords/presence/reader_event_queries.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace tmr {
class DataGrid;
}

namespace tmr::timerecords {

// Registers the openers of the breaks list, the attendance report and one
// employee's events.
void installReaderEventWindows();

// A grid column of the reader-event lists: field, group header, caption
// and width.
GridColumnSpec ReaderEventColumn(const QString &field, const QString &group, const QString &caption, int width);
// The employee's columns the breaks list and the attendance report start
// with: number, card, surname, first name and unit.
QList<GridColumnSpec> ReaderEventEmployeeColumns();

// The printout of a reader-event grid: the marked rows when two or more
// are marked, else every row; the title lines in the page header, the
// report title "ORB - " + text and the suite's fixed line.
ReportDocument ReaderEventGridPrint(DataGrid &grid, const QStringList &titleLines, const QString &titleText);
// Shows the printout; the grid is white without stripes meanwhile and
// money-green (RGB C0 DC C0) with stripes afterwards.
void PreviewReaderEventGrid(DataGrid &grid, const ReportDocument &document, QWidget *parent);

// A list of reader events with the shared bottom bar. The narrowing is the
// window's own and survives hiding and showing.
class ReaderEventListWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReaderEventListWindow(QWidget *parent = nullptr);

    const PhraseNarrowing &narrowing() const { return m_narrowing; }

    DataGrid *DS = nullptr;
    QLineEdit *Edit1 = nullptr;          // "Szukaj :"
    QLabel *LKolumna = nullptr;          // the sort column
    QPushButton *BZawezenie = nullptr;   // "Zawężenie wg frazy"
    QPushButton *BZerowanie = nullptr;   // "Zerowanie zawężenia"
    QLabel *LIlosc = nullptr;            // "Ilość : " + rows
    QStatusBar *StatusBar1 = nullptr;

public slots:
    // Runs the list's query again, within the narrowing.
    void reload();
    void Zawezenie();
    void Zerowanie();
    // Moves to the first row whose sort column begins with the text.
    void search(const QString &text);

protected:
    // The list's query as the window's filters make it.
    virtual ReaderEventQuery listQuery() const = 0;
    // The columns a narrowing by the sort column is refused for.
    virtual QStringList unnarrowedColumns() const = 0;
    // Puts the grid and the bar into the window's layout (below the filters).
    void addListTo(QVBoxLayout *layout);
    // After reading the list (rows, formats).
    virtual void listReloaded() {}
    void hideEvent(QHideEvent *event) override;

private:
    PhraseNarrowing m_narrowing;
};

} // namespace tmr::timerecords
