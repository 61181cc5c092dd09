#pragma once

// The login window TSYSF1 and the start gateway RunLoginGateway, the step of
// the start-up that turns an empty system record into a logged-in user.

#include "foundation/login/login_gateway.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace tmr {

// TSYSF1 ("Logowanie ..."): user, password and the server part (server,
// database, authentication). Created once and kept for the process.
class TSYSF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF1(QWidget *parent = nullptr);

    QLabel *Image1;
    QLineEdit *Euzy;
    QLineEdit *Ehaslo;
    QAction *EhasloButton;       // the password box's right button
    QCheckBox *chser;
    QWidget *ServerPanel;        // shown with "Ustawienia serwera i bazy danych"
    QLabel *LabelSerwer;
    QComboBox *Eserwer;
    QToolButton *XFSpeedButton1;
    QComboBox *Ebaza;
    QRadioButton *XFRadioButton1;
    QRadioButton *XFRadioButton2;
    QLineEdit *ESuzy;
    QLineEdit *EShaslo;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;

    // The fields' values; setFields sets the server before the database.
    LoginFields fields() const;
    void setFields(const LoginFields &fields);

    // The remembered connections: the server list is filled from them.
    void setRemembered(const QList<RememberedConnection> &remembered);
    const QList<RememberedConnection> &remembered() const { return m_remembered; }

    // FormShow, then the modal loop (showModal).
    int ShowModal();
    void FormShow();

public slots:
    // "Połącz".
    void BitBtn2Click();
    // The password box's right button: connects, then opens the change-password window.
    void EhasloButtonClick();
    // Lists the server's databases into the database box.
    void XFSpeedButton1Click();
    void EserwerChange();
    void chserClick();
    void BitBtn1Click();

    // The window's actions.
    void Zmianahasla();
    void UstawZapisz();
    void Podlaczenie();
    bool Bramka();

private:
    void connectLogin(bool passwordButton);

    QList<RememberedConnection> m_remembered;
};

// The login window of the process, created on first use.
TSYSF1 &loginWindow();
// Deletes the login window and the database-files dialog (before the
// application object goes).
void ReleaseLoginWindows();

// The start gateway: writes the before-login values, fills the login window
// from the settings, "log.ini" in the screen folder or the command-line
// arguments (program name excluded), logs in (automatically, without
// showing the window, or through the window) and, once the connection is
// open, runs the login set-up. Returns true when the data module's database
// connection is open.
bool RunLoginGateway(const QStringList &arguments);

} // namespace tmr
