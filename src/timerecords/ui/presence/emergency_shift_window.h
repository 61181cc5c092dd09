#pragma once

// TTMRF16 "Awaryjne otwarcie / zamknięcie zmiany pracownika": a supervisor
// opens or closes an employee's shift by hand when the card reader fails.
// Created at start-up and kept for the run, so the chosen employee and
// their open event survive between showings.

#include "timerecords/presence/emergency_shift.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr::timerecords {

class TTMRF16 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF16(QWidget *parent = nullptr);

    const EmergencyShift &state() const { return m_shift; }

    QLabel *EPRAC = nullptr;           // the chosen employee, bold
    QLineEdit *EWEJ = nullptr;         // entry "Data i godzina :"
    QLineEdit *EWYJ = nullptr;         // exit "Data i godzina :"
    QPushButton *BKarta = nullptr;     // "Wczytanie karty"
    QPushButton *BKatalog = nullptr;   // "Wybór pracownika z katalogu"
    QPushButton *BWejscie = nullptr;   // "Wejście do pracy"
    QPushButton *BWyjscie = nullptr;   // "Wyjście z pracy"

public slots:
    void WczytanieKarty();
    void WyborZKatalogu();
    void WejscieDoPracy();
    void WyjscieZPracy();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshLabel();

    EmergencyShift m_shift;
};

// The one TTMRF16, created on first use.
TTMRF16 &TMRF16();

// Registers the start-up hook that creates the window and its opener.
void installEmergencyShiftWindow();

} // namespace tmr::timerecords
