#pragma once

// The date picker TDATAF ("Kalendarz"): a month calendar and the date edit
// EDATA, opened at the mouse position.

#include "foundation/records/polish_formats.h"

#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

namespace tmr {

// TDATAF: DATA in, the date shown; out, the date typed or picked. A click on
// a day writes it into EDATA, a double click closes the window, the edit
// after "+" gives EDATA the calendar's day plus that many days. Whenever the
// window closes DATA takes the date in EDATA; a text that is not a date is
// reported and DATA keeps its value. Callers read DATA whatever the result.
class TDATAF : public QDialog
{
    Q_OBJECT

public:
    explicit TDATAF(QWidget *parent = nullptr);

    // The date: in before showing, out after closing.
    QDate DATA;

    QCalendarWidget *kalendarz = nullptr;
    QLineEdit *EDATA = nullptr;
    QLineEdit *EDNI = nullptr;          // the number of days after "+"
    QPushButton *BOK = nullptr;

public slots:
    // A click on a calendar day.
    void dayClicked(const QDate &date);
    // The number after "+" changed.
    void daysChanged();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

// Where the picker goes: its top-left corner at the mouse; past the screen's
// right edge it moves to 5 pixels inside it, below the line 40 pixels above
// the screen's bottom it moves up to that line.
QPoint datePickerPosition(const QPoint &mouse, const QSize &size, const QRect &screen);

// The shared date picker, created on first use.
TDATAF &DATAF();

// The date typed into a filter's edit, read as every typed date is: an
// empty edit gives an invalid date (no limit); a text that is no date is
// reported ("„…” nie jest poprawną datą."), the edit takes the focus, and
// the answer is nothing, so the caller keeps what it shows.
std::optional<QDate> FilterDate(QLineEdit *edit);

} // namespace tmr
