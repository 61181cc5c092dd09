#pragma once

// The change-password window TSYSF8 ("Zmiana hasła"): a new password typed
// twice, checked against the user's password policy and stored for the
// user named in wSYSTEM slot 2.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace tmr {

// TSYSF8: changes the password of the user of wSYSTEM slot 2. Created once
// and kept; each showing starts with empty fields. Modal result 6 after a
// change, 3 for "Przerwij".
class TSYSF8 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF8(QWidget *parent = nullptr);

    // Modal results.
    static constexpr int ResultChanged = 6;
    static constexpr int ResultAbort = 3;

    // Whether the user of slot 2 is the logged-in user, so that the new
    // password also becomes the session's password (wSYSTEM slot 7). The
    // users list clears it while an administrator changes another user's
    // password; it is true again after every showing.
    bool ownPassword = true;

    QLineEdit *EHaslo1;     // "Nowe hasło :"
    QLineEdit *EHaslo2;     // "Powtórz hasło :"
    QPushButton *BZmien;    // "Zmień", the default button
    QPushButton *BAbort;    // "Przerwij"

    // FormShow, then the modal loop (showModal); the modal result.
    int ShowModal();
    // Empties both fields and puts the focus into the first.
    void FormShow();

public slots:
    // "Zmień": checks and stores the password; the window closes with 6 on success.
    void Zmien();
    void Abort();
};

// The change-password window of the process, created on first use.
TSYSF8 &passwordWindow();

} // namespace tmr
