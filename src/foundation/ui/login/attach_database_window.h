#pragma once

// The database-files dialog TSYSF16 of the login's database attach: attach
// the login to an existing database of the server, or restore the database
// from a backup file (a local server only).

#include "foundation/login/database_attach.h"

#include <QDialog>


class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tmr {

// TSYSF16 ("Pliki bazy danych"). Created once and kept; Podlaczenie shows it
// once per pass through run().
class TSYSF16 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF16(QWidget *parent = nullptr);

    QLabel *Label3;
    QLabel *Label4;
    QRadioButton *XFRadioButton1;
    QListWidget *EBAZY;
    QRadioButton *XFRadioButton2;
    QLabel *Label1;
    QLineEdit *EB;
    QToolButton *SpeedButton1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;

    // One pass of Podlaczenie: the databases (the selection is kept while the
    // list stays the same), the restore controls shown for a local server,
    // "restore" cleared, "attach" selected unless the restore controls are
    // shown (then neither), the file emptied; then the modal dialog.
    AttachDialogAnswer run(const AttachDialogSetup &setup);

    void FormShow();

    // The task chosen now.
    AttachTask task() const;

public slots:
    // Picks the backup file in the open dialog (the database archives, or
    // every file) starting at the file typed; cancelling keeps it.
    void SpeedButton1Click();

private:
    void setRestoreVisible(bool visible);
};

// The dialog of the process, created on first use.
TSYSF16 &attachDatabaseWindow();
// Deletes it (before the application object goes).
void releaseAttachDatabaseWindow();

} // namespace tmr
