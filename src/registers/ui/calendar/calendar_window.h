#pragma once

// The appointment calendar TTERMINARZF ("Terminarz"): on the left the month
// grid (six weeks, each day cell listing its entries in black and
// reminders in fuchsia), on the right the day plan of the selected day in
// sixteen hour slots, reminders on yellow. The user list filters both by
// the entries' owner. The day plan adds, opens and deletes entries through
// the contact entry (ContactEntryOpener), prints, and leads an
// administrator to the activity analysis. Rules: registers/calendar.h.

#include "foundation/print/report_document.h"
#include "registers/calendar/calendar.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

class TTERMINARZF : public QDialog
{
    Q_OBJECT

public:
    explicit TTERMINARZF(QWidget *parent = nullptr);
    ~TTERMINARZF() override;

    // The month of the grid (kept between showings) and the day of the plan.
    int shownYear = 0;
    int shownMonth = 0;
    QDate selectedDay;

    QLabel *EMIESIAC = nullptr;
    QPushButton *BPoprzedni = nullptr;   // "< - -"
    QPushButton *BNastepny = nullptr;    // "- - >"
    QComboBox *EUSERSList = nullptr;     // "Użytkownicy :" (object name EUSERS; errno.h takes the plain name)
    QPushButton *BAnalizator = nullptr;
    // The cells: panel P, day number D and text M of week q and day i (the
    // controls are also named "P11" to "M67"), and the week labels T1..T6.
    std::array<std::array<QFrame *, 7>, GridWeeks> P{};
    std::array<std::array<QLabel *, 7>, GridWeeks> D{};
    std::array<std::array<QTextEdit *, 7>, GridWeeks> M{};
    std::array<QLabel *, GridWeeks> T{};

    QLabel *XFPanel3 = nullptr;          // the selected day
    QPushButton *XFBitBtn1 = nullptr;    // "Wydruk"
    DataGrid *DS = nullptr;              // the day plan
    QMenu *MenuDS = nullptr;
    QAction *Dodaj1 = nullptr;
    QAction *Otwrz1 = nullptr;
    QAction *Kasuj1 = nullptr;

    // The filter nick of the user list (none: every user's entries).
    std::optional<QString> filterNick() const;
    // The date of a cell (its panel's and text's "day" property).
    static QDate cellDate(const QWidget *cell);

    // The day plan's printout as previewed.
    ReportDocument dayPlanPrint();

public slots:
    // Redraws the month grid, moves the selected day into the shown month,
    // then the day plan.
    void WYSKAL();
    // Rebuilds the day plan of the selected day.
    void DZIEN();
    // "< - -" (-1) and "- - >" (+1).
    void ZmienMies(int step);
    // A click on a cell.
    void WysDzien(const QDate &day);
    void EUSERSChange();
    void Dodaj1Click();
    void Otwrz1Click();
    void Kasuj1Click();
    void XFBitBtn1Click();
    void BAnalizatorClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // The chosen day's panel stands sunken and is the month's Tab stop.
    void markChosenDay();
    QFrame *dayPanel(const QDate &day) const;
    // Moves the chosen day, showing its month when it leaves the shown one.
    void moveChosenDay(int days);
    // A key on the chosen day: the arrows move it a day or a week, PgUp and
    // PgDn a month, Enter goes into its plan. True when taken.
    bool dayKey(QKeyEvent *event);
    void fillUsers();
    void fillCell(int week, int day, const QDate &date, const QList<CalendarItem> &items);
    // Reads the day plan again, staying on the same row.
    void reopenDayPlan();
    int currentEntry() const;

    bool m_filling = false;
    QString m_placement;
};

// The window, created once without owner and kept.
TTERMINARZF &TERMINARZF();
// Shows the calendar modally (the main window's "Terminarz").
void ShowCalendar();

} // namespace tmr::registers
