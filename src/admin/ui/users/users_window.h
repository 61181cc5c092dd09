#pragma once

// The users list TSYSF7 ("Użytkownicy"): every user of snick but the system
// accounts, with the actions that add, edit and delete users and change a
// user's password.

#include "foundation/ui/shell/openers.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QAction;
class QLineEdit;
class QPushButton;

namespace tmr {

class DataGrid;
class RecordBuffer;
class TSYSF12;

// The rights editors of the list (registers and catalogues, forms), opened
// with the list as owner; their actions are hidden while none is registered.
inline constexpr OpenerKey<void(QWidget *owner)> RegisterRightsEditorOpener{u"TSYSF7.Action6"};
inline constexpr OpenerKey<void(QWidget *owner)> FormRightsEditorOpener{u"TSYSF7.Action7"};

// TSYSF7: the users list. Created once and shown modally; its query is open
// while it is shown. It cannot be closed while no listed user is an
// administrator.
class TSYSF7 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF7(QWidget *parent = nullptr);
    ~TSYSF7() override;

    // The list's query QS over snick (ordered by nick) and the grid DS that
    // shows it; the grid's current row is QS's current row.
    RecordBuffer *QS;
    DataGrid *DS;
    QLineEdit *EDZIAL;       // "Dział :", read-only
    QLineEdit *ETELEFON;     // "Telefon :", read-only

    QAction *Action1;        // "Nowy użytkownik"
    QAction *Action5;        // "Edytuj użytkownika"
    QAction *Action2;        // "Kasuj użytkownika"
    QAction *Action3;        // "Zmiana hasła"
    QAction *Action6;        // "Rejestry i Katalogi"
    QAction *Action7;        // "Formularze" (its button is never shown)

    // The user card, created on first use.
    TSYSF12 &card();

    // FormShow, the modal loop (showModal), then the query closes.
    int ShowModal();
    // Opens the query and the grid, enables the administrators' actions.
    void FormShow();
    // Closes the query and the grid.
    void FormHide();

    // Whether any listed user is an administrator (UZY_U0 other than 0).
    bool listHasAdministrator() const;

public slots:
    void Action1Execute();
    void Action5Execute();
    void Action2Execute();
    void Action3Execute();
    void Action6Execute();
    void Action7Execute();

    // Refused with "Uwaga! Brak zdefiniowanego użytkownika z uprawnieniami
    // administratora" while no listed user is an administrator.
    void done(int result) override;

private:
    void openCard(int mode);
    // Reads the list again and makes the row of the nick current.
    void refresh(const QString &nick);
    // QS follows the grid's current row.
    void followGrid();

    QPointer<TSYSF12> m_card;
    QPushButton *m_action7Button = nullptr;
};

// The users list of the process, created on first use as a child of `owner`.
TSYSF7 &usersWindow(QWidget *owner = nullptr);

} // namespace tmr
