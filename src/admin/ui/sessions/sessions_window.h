#pragma once

// The active sessions window TSYSF9 ("Aktywne sesje"): the suite's sessions
// on the current database; a double click refreshes the list.

#include "admin/sessions/active_sessions.h"

#include <QDialog>

#include <functional>

class QStandardItemModel;
class QTableView;

namespace tmr {

class TSYSF9 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF9(QWidget *parent = nullptr);

    QTableView *Grid;
    QStandardItemModel *Sesje;
    // The list's statements and its fallback state, kept for the run.
    admin::SessionList sessions;

    int ShowModal();
    void FormShow();

public slots:
    // Reads the list again; an error of the fallback list is shown.
    void Odswiez();
};

// The sessions window of the process, created on first use.
TSYSF9 &sessionsWindow();

} // namespace tmr
