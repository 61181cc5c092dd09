#pragma once

// TTMRF6 "Przerwy w pracy": the break events of every employee for a year
// and a month, edited in place.

#include "timerecords/ui/presence/reader_event_lists.h"

class QCheckBox;
class QSpinBox;

namespace tmr::timerecords {

class TTMRF6 : public ReaderEventListWindow
{
    Q_OBJECT

public:
    explicit TTMRF6(QWidget *parent = nullptr);

    QCheckBox *CBRok = nullptr;     // "Rok : "
    QSpinBox *EROK = nullptr;
    QCheckBox *CBMc = nullptr;      // "Miesiąc :"
    QSpinBox *EMC = nullptr;

    // The filter the bar sets.
    BreaksFilter filter() const;

protected:
    void showEvent(QShowEvent *event) override;
    ReaderEventQuery listQuery() const override;
    QStringList unnarrowedColumns() const override { return EventTimeColumns(); }
};

// The one TTMRF6, created on first use.
TTMRF6 &TMRF6();

} // namespace tmr::timerecords
