#pragma once

// TTMRF5 "Raport obecności w pracy": presence events with their employees
// in three views (present now, on a day, within a range). With the right
// to edit, the supervisor corrects events in place and through the popup
// commands: entries for employees picked in the catalogue, exits of the
// chosen events, an entry moved to the exit with a new entry.

#include "foundation/print/report_document.h"
#include "timerecords/presence/presence_events.h"
#include "timerecords/ui/presence/reader_event_lists.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace tmr::timerecords {

class TTMRF5 : public ReaderEventListWindow
{
    Q_OBJECT

public:
    explicit TTMRF5(QWidget *parent = nullptr);

    // The window's rights level of this showing (FormObjectRights "TMRF5").
    int rightsLevel() const { return m_level; }
    AttendanceFilter filter() const;
    // The printout "Drukuj" previews.
    ReportDocument buildPrint();

    QRadioButton *RB1 = nullptr;    // "Pracownicy obecni"
    QRadioButton *RB2 = nullptr;    // "Pracownicy obecni w dniu :"
    QRadioButton *RB3 = nullptr;    // "Pracownicy obecni od:"
    QLineEdit *EOD = nullptr;       // the day
    QLineEdit *OOD = nullptr;       // the range's first day
    QLineEdit *ODO = nullptr;       // "do"
    QToolButton *SEOD = nullptr;    // calendar buttons beside the boxes
    QToolButton *SOOD = nullptr;
    QToolButton *SODO = nullptr;
    QPushButton *BDrukuj = nullptr; // "Drukuj"
    QMenu *PopupMenu1 = nullptr;
    QAction *AWejscie = nullptr;    // "Ustaw datę i godzinę wejścia"
    QAction *AWyjscie = nullptr;    // "Ustaw datę i godzinę wyjścia"
    QAction *APrzepisz = nullptr;   // "Przepisz Wejście na Wyjście + Ustaw godzinę Wejścia"

public slots:
    void UstawWejscie();
    void UstawWyjscie();
    void PrzepiszWejscie();
    void Drukuj();
    // A calendar button: the shared date picker on the box's date.
    void pickDate(QLineEdit *box);

protected:
    void showEvent(QShowEvent *event) override;
    ReaderEventQuery listQuery() const override;
    QStringList unnarrowedColumns() const override { return AttendanceUnnarrowedColumns(); }

private:
    // The date-and-hour prompt; nothing when not answered Yes or not a
    // date-time (then after the warning).
    std::optional<QDateTime> promptDateAndHour();
    void changeTimes(PresenceTimeChange change);
    void showPopup(const QPoint &globalPos);

    int m_level = 0;
};

// The one TTMRF5, created on first use.
TTMRF5 &TMRF5();

} // namespace tmr::timerecords
