#pragma once

// The SMTP window TSYSF33 ("POCZTA"): one message to send through the
// outgoing-mail server of the program parameters, or, without a server, to
// hand to the desktop's mail program as an ".eml" file.

#include "foundation/mail/send_mail.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tmr {

// The SMTP window TSYSF33.
class TSYSF33 : public QDialog
{
    Q_OBJECT

public:
    // FormCreate: the window over a freshly read account; the status tells
    // when the program parameters hold no usable server, "DW :" starts with
    // the account's copy address.
    explicit TSYSF33(const MailAccount &account, QWidget *parent = nullptr);

    // 1 sent, 7 not sent (set to 7 whenever the window is shown).
    int Rezultat = MailNotSent;

    QLineEdit *EODBIORCA;   // "Do :"
    QLineEdit *ETEMAT;      // "Temat :"
    QLineEdit *EDW;         // "DW :"
    QLineEdit *EPLIK;       // "Plik :"
    QPushButton *Button1;   // "załącznik"
    QCheckBox *cbHTML;      // "HTML"
    QLabel *ESTATUS;
    QPlainTextEdit *EBODY;
    QPushButton *BitBtn1;   // "Wyślij"

    const MailAccount &account() const { return m_account; }

    // Fills the fields from a form; form() reads them back.
    void setForm(const MailForm &form);
    MailForm form() const;

public slots:
    // "Wyślij".
    void BitBtn1Click();
    // "załącznik": the chosen file goes to "Plik :".
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MailAccount m_account;
};

// Makes ShowMailDialog show TSYSF33 over the active window.
void installMailWindow();

} // namespace tmr
