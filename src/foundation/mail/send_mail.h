#pragma once

// Sending e-mail the way the user chose (user setting 10 "Sposób wysyłki
// e-mail"): the desktop's mail program, the program's SMTP window TSYSF33,
// or Thunderbird. The rules of the SMTP window live here too; its widgets
// are in foundation/ui/smtp_window.h, which installs itself as the window
// ShowMailDialog shows.

#include "foundation/mail/mail_message.h"
#include "foundation/mail/smtp_client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tmr {

inline const QString MailErrorCaption = QStringLiteral("Błąd - wysyłka e-mail");

// The value of `name` in a mail request of "name=value" texts ("to",
// "subject", "body", "attachment0", "attachment1", ...): the first item
// whose name matches without regard to letter case; empty when none does.
QString mailRequestValue(const QStringList &request, const QString &name);

// The ways of sending, by the value of user setting 10.
enum class MailWay { Mapi, Smtp, Outlook, Thunderbird };
// "SMTP", "OUTLOOK", "THUNDERBIRD" (blanks and letter case aside); anything
// else, the empty value included, is "MAPI".
MailWay mailWayFromSetting(const QString &value);

// The parts of a recipient text: blanks removed, split at ";", empty parts
// left out. With onlyAddresses only the parts holding "@" are kept.
QStringList mailRecipientParts(const QString &text, bool onlyAddresses);

// The fields of the SMTP window.
struct MailForm
{
    QString to;          // "Do :", addresses separated by ";"
    QString subject;     // "Temat :"
    QString copyTo;      // "DW :"
    QString attachment;  // "Plik :", a file path
    QString body;
    bool html = false;   // "HTML"
};

// The account the SMTP window sends with.
struct MailAccount
{
    QString senderName;
    QString senderAddress;
    QString host;
    int port = 25;
    QString user;
    QString password;
    QString copyTo;          // what "DW :" starts with
    bool configured = false; // outgoing mail is set up (LoadMailServerSettings)
    bool siteAccount = false;// the site variant's own account
};

// The site variant with its own outgoing-mail account.
inline const QString MailSiteVariant = QStringLiteral("VIRTA");

// The account of a new SMTP window (TSYSF33.FormCreate): the outgoing-mail
// settings of program parameter 131 (port 25 when item 4 is not a port
// number); for the site variant VIRTA (wSYSTEM slot 17) the site's own
// account from the settings file instead: key SOFTWARE\KO\ORB\POCZTA_VIRTA,
// values "Nadawca" (default "VIRTA"), "Adres", "Serwer", "Port" (default
// "587"), "Uzytkownik", "Haslo"; empty unless the site configured them.
// The site's account leaves "DW :" empty.
MailAccount mailWindowAccount();

// The SMTP connection of an account: implicit TLS on port 465; STARTTLS
// required by the public providers' servers (smtp.gmail.com,
// smtp.office365.com) and the site's server; elsewhere STARTTLS whenever
// the server offers it, and plain SMTP (authentication included, as
// configured) with a relay that offers none.
SmtpSettings mailSmtpSettings(const MailAccount &account);

// Every recipient of a form: the parts of "Do :" (with or without "@"),
// then those of "DW :".
QStringList mailFormRecipients(const MailForm &form);

// The message of a form: sender from the account, recipients, subject, the
// body as text or HTML, the file of "Plik :" attached. The error text (and
// nullopt) when the file cannot be read.
std::optional<MailMessage> mailFormMessage(const MailForm &form, const MailAccount &account,
                                           bool unsent, QString *errorText = nullptr);

// The results of the SMTP window (TSYSF33.Rezultat).
inline constexpr int MailSent = 1;
inline constexpr int MailNotSent = 7;

// Sending the form ("Wyślij", TSYSF33.BitBtn1Click). With an SMTP host the
// message goes to the server: the status reads "Wysyłanie..." meanwhile;
// success shows "Wysłano poprawnie." only when the button was pressed and
// gives MailSent; a failure shows "Błąd wysyłania.\r\n" + the error text +
// " " + the server's reply code and gives MailNotSent. Without a host the
// message is written as "email.eml" into the screen folder (registry
// setting 1) with "X-Unsent: 1" and opened with the desktop's mail program,
// which shows it as a new message to send; the result is MailNotSent.
int sendMailForm(const MailForm &form, const MailAccount &account, bool buttonPressed,
                 const std::function<void(const QString &status)> &status = {});

// Shows the SMTP window modally over the form and the account and returns
// its result (MailSent or MailNotSent).
using MailWindowFunction = std::function<int(const MailForm &form, const MailAccount &account)>;
// Installs the window (foundation/ui installs TSYSF33); empty: no window, a
// dialog request sends at once.
void setMailWindow(MailWindowFunction window);

// The SMTP window for one message (ShowMailDialog): a new account is read,
// "DW :" starts with its copy address; with sendAtOnce or without an SMTP
// host the form is sent without showing the window (no success box),
// otherwise the window is shown. True when the message was sent.
bool ShowMailDialog(const QString &to, const QString &subject, const QString &body, bool html,
                    bool sendAtOnce, const QString &attachment);

// The text a failed start of a program gives, by the Windows shell's
// result number (2 "plik nie został znaleziony", ...); empty for another.
QString shellErrorText(int result);

// Thunderbird's "-compose" argument of a request: the items to='…',
// subject='…', body='…' (each only when present) and, when "attachment0" is
// present, attachment='…' listing every present attachment 0 to 50 as file
// URLs separated by ","; items separated by ",". A value holding an
// apostrophe is percent-encoded instead of quoted, so no value can end its
// item early.
QString thunderbirdComposeArgument(const QStringList &request);

// The arguments of the system's mail handler xdg-email for a request: the
// subject, the body, the given attachments and a "mailto:" address list
// holding only the "@" parts of "to".
QStringList xdgEmailArguments(const QStringList &request, const QStringList &attachments);

// Sends a request the user's way (SMTP when forced). Failures are shown to
// the user in boxes captioned "Błąd - wysyłka e-mail"; those of the system's
// mail handler name the attachments' files, and one that fails after it
// started is shown when it ends. True when the message was sent, or handed
// to the mail program that sends it.
bool SendMail(const QStringList &request, bool forceSmtp = false);

} // namespace tmr
