/*
 * Sends a mail request, a list of "name=value" texts, by the way the user's setting selects.
 * SendMail hands the request to the system's mail handler or Thunderbird as program arguments, or
 * passes it to ShowMailDialog. That function reads a MailAccount, fills a MailForm and either
 * shows the installed window or calls sendMailForm, which sends by SMTP, or saves an unsent
 * message file when the account has no host. The window function and the loaded mail settings are
 * shared state; until setMailWindow has been called, forms are processed without a window.
 */
#include "foundation/mail/send_mail.h"

#include "foundation/mail/mail_settings.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/user_settings.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// This is a count, while the two constants below are last numbers, so SendMail subtracts one from
// it.
constexpr int mapiAttachmentLimit = 21;     // attachment0 .. attachment20, consecutive
constexpr int outlookLastAttachment = 20;   // attachment0 .. attachment20, where present
constexpr int thunderbirdLastAttachment = 50;

const QString sendErrorPrefix = u"Błąd podczas próby wysłania maila.\r"_s;

// The site variant's own account in the settings file.
constexpr QStringView siteAccountKey = u"SOFTWARE\\KO\\ORB\\POCZTA_VIRTA";
const SettingDefinition siteSenderName{siteAccountKey, u"Nadawca", u"VIRTA"};
const SettingDefinition siteSenderAddress{siteAccountKey, u"Adres", u""};
const SettingDefinition siteHost{siteAccountKey, u"Serwer", u""};
const SettingDefinition sitePort{siteAccountKey, u"Port", u"587"};
const SettingDefinition siteUser{siteAccountKey, u"Uzytkownik", u""};
const SettingDefinition sitePassword{siteAccountKey, u"Haslo", u""};

// The public providers whose SMTP servers are reached only over TLS.
const QStringList tlsProviderHosts{u"smtp.gmail.com"_s, u"smtp.office365.com"_s};

MailWindowFunction &mailWindow()
{
    // Created on first use, so a window can be installed even while other static objects are still
    // being set up.
    static MailWindowFunction window;
    return window;
}

int portNumber(const QString &text, int fallback)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // " 587 " gives 587; an empty text, "25a", "0" and "70000" give the fallback.
    return ok && port > 0 && port <= 65535 ? port : fallback;
}

QString requestTo(const QStringList &request)
{
    return mailRequestValue(request, u"to"_s);
}

QString attachmentKey(int number)
{
    return u"attachment"_s + QString::number(number);
}

// Attachments numbered 0 to `last` that are present; with `consecutive` the
// list stops at the first missing one.
QStringList requestAttachments(const QStringList &request, int last, bool consecutive)
{
    QStringList files;
    for (int i = 0; i <= last; ++i) {
        const QString path = mailRequestValue(request, attachmentKey(i));
        // A missing item and one with an empty value look the same here. With attachment0 and
        // attachment2 present, the consecutive list holds one file, the other list two.
        if (path.isEmpty()) {
            if (consecutive)
                break;
            continue;
        }
        files << path;
    }
    return files;
}

void showSendError(const QString &reason)
{
    showMessage(Message{MessageKind::Error, sendErrorPrefix + reason, MailErrorCaption,
                        MessageIcon::Error, true});
}

// The SMTP window's error box of a failed send.
void showFormError(const QString &text, long code)
{
    error(u"Błąd wysyłania.\r\n"_s + text + u' ' + QString::number(code));
}

// A Thunderbird item value: in apostrophes, or percent-encoded when it holds
// an apostrophe itself (Thunderbird decodes an unquoted value).
QString composeValue(const QString &value)
{
    // Either form also protects commas, which separate the items: inside apostrophes they are
    // literal, and percent-encoding turns them into "%2C".
    if (value.contains(u'\''))
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    return u'\'' + value + u'\'';
}

// A file as Thunderbird's attachment list takes it: a file URL in which the
// list's separators are encoded.
QString composeAttachment(const QString &path)
{
    // The path is made absolute because Thunderbird is started in its own program folder, where a
    // relative path would point elsewhere.
    QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // Commas and apostrophes are legal in a URL, so full encoding leaves them alone. Unescaped, a
    // comma would split the list and an apostrophe would end the quoted value.
    url.replace(u","_s, u"%2C"_s);
    url.replace(u"'"_s, u"%27"_s);
    return url;
}

// Writes the message as "email.eml" into the screen folder and opens it with
// the desktop's mail program.
void saveAndOpenUnsent(const MailMessage &message)
{
    const QString path = screenFolderPath(u"email.eml"_s);
    // Made private first: QSaveFile keeps the mode of the file it replaces.
    createPrivateFile(path);
    QSaveFile file(path);
    // The order matters: QSaveFile writes to a temporary file, and only commit puts it under the
    // final name, so a failed write cannot leave a half-written message there.
    if (!file.open(QIODevice::WriteOnly) || file.write(buildMimeMessage(message)) < 0 || !file.commit()) {
        error(u"Nie można zapisać wiadomości do pliku : "_s + path);
        return;
    }
    // The saved file is kept when no program opens it, and the box gives its path.
    if (!openFile(path))
        error(u"Brak programu pocztowego do otwarcia wiadomości.\rWiadomość zapisano w pliku : "_s + path);
}

// The lines of a failure box saying where the files the message was to carry
// are kept (the preview's PDF), so the user can send them another way.
QString keptAttachmentsText(const QStringList &attachments)
{
    if (attachments.isEmpty())
        return {};
    if (attachments.size() == 1)
        return u"\rZałącznik zapisano w pliku : "_s + attachments.first();
    return u"\rZałączniki zapisano w plikach :\r"_s + attachments.join(u'\r');
}

// The system's mail handler with a request: the stand-in of the default mail
// program (MAPI) and of Outlook. The handler may wait for the mail program it
// opens, so nothing waits for it; when it ends with a failure (no mail
// program set up, exit codes 3 and 4) the box says so later.
bool sendWithMailHandler(const QStringList &request, const QStringList &attachments)
{
    const QString kept = keptAttachmentsText(attachments);
    const QString program = findExecutable(u"xdg-email"_s);
    // The text is captured by value because the callback can run long after this function has
    // returned.
    const auto failed = [kept](int exitCode) {
        showSendError(u"Nie udało się otworzyć programu pocztowego (xdg-email, kod błędu "_s
                      + QString::number(exitCode) + u")."_s + kept);
    };
    // False covers just a missing handler or a failed start. A handler that fails later reports
    // through the callback, after true has already been returned.
    if (program.isEmpty() || !startWatched(program, xdgEmailArguments(request, attachments), failed)) {
        showSendError(u"Brak programu pocztowego w systemie (xdg-email)."_s + kept);
        return false;
    }
    return true;
}

bool sendWithThunderbird(const QStringList &request)
{
    const QString program = findExecutable(u"thunderbird"_s);
    if (program.isEmpty()) {
        // Start failures borrow the shell's result numbers: 2 when the program is not found, 11
        // below when it is found but does not start.
        showSendError(shellErrorText(2));
        return false;
    }
    const QStringList arguments{u"-compose"_s, thunderbirdComposeArgument(request)};
    if (!startDetached(program, arguments, QFileInfo(program).absolutePath())) {
        showSendError(shellErrorText(11));
        return false;
    }
    return true;
}

} // namespace

QString mailRequestValue(const QStringList &request, const QString &name)
{
    for (const QString &item : request) {
        const qsizetype equals = item.indexOf(u'=');
        // Only the first "=" separates name and value, so "body=a=b" gives "a=b". Items without
        // "=" are passed over.
        if (equals >= 0 && QStringView(item).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return {};
}

MailWay mailWayFromSetting(const QString &value)
{
    const QString way = value.trimmed().toUpper();
    if (way == u"SMTP"_s)
        return MailWay::Smtp;
    if (way == u"OUTLOOK"_s)
        return MailWay::Outlook;
    if (way == u"THUNDERBIRD"_s)
        return MailWay::Thunderbird;
    return MailWay::Mapi;
}

QStringList mailRecipientParts(const QString &text, bool onlyAddresses)
{
    QStringList parts;
    // The whole text is cleaned before the split. "a@b; c ;;" gives "a@b" and "c", and with
    // onlyAddresses just "a@b".
    const QStringList split = cleanMailAddress(text).split(u';', Qt::SkipEmptyParts);
    for (const QString &part : split) {
        if (!onlyAddresses || part.contains(u'@'))
            parts << part;
    }
    return parts;
}

MailAccount mailWindowAccount()
{
    MailAccount account;
    // This branch returns before the parameter is loaded, so the shared settings keep their
    // earlier content and copyTo stays empty.
    if (wSYSTEM.get(SystemSlot::SiteVariant) == MailSiteVariant) {
        account.senderName = readSetting(siteSenderName);
        account.senderAddress = readSetting(siteSenderAddress);
        account.host = readSetting(siteHost).trimmed();
        account.port = portNumber(readSetting(sitePort), 587);
        account.user = readSetting(siteUser);
        account.password = readSetting(sitePassword);
        account.configured = !account.host.isEmpty();
        account.siteAccount = true;
        return account;
    }
    // The load must come first, since it refills the object read below. An eighth item other than
    // "1" makes configured false but still leaves the host filled in.
    account.configured = LoadMailServerSettings();
    const MailServerSettings &settings = mailServerSettings();
    account.senderName = settings.senderName;
    account.senderAddress = settings.senderAddress;
    account.host = settings.host.trimmed();
    account.port = portNumber(settings.port, 25);
    account.user = settings.user;
    account.password = settings.password;
    account.copyTo = settings.copyTo;
    return account;
}

SmtpSettings mailSmtpSettings(const MailAccount &account)
{
    SmtpSettings settings;
    settings.host = account.host.trimmed();
    settings.port = account.port;
    settings.user = account.user;
    settings.password = account.password;
    // Port 465 is tested first because TLS starts there with the connection itself, before
    // STARTTLS could be used. The same provider host gives Implicit on 465 and Required on 587.
    if (account.port == 465)
        settings.tls = SmtpTls::Implicit;
    else if (account.siteAccount || tlsProviderHosts.contains(settings.host, Qt::CaseInsensitive))
        settings.tls = SmtpTls::Required;
    else
        settings.tls = SmtpTls::WhenOffered;
    return settings;
}

QStringList mailFormRecipients(const MailForm &form)
{
    // The result serves both as the message's To header and as the recipients given to the server,
    // so the two agree. Copy addresses therefore appear as ordinary To recipients, and an address
    // entered in both fields is listed twice.
    return mailRecipientParts(form.to, false) + mailRecipientParts(form.copyTo, false);
}

std::optional<MailMessage> mailFormMessage(const MailForm &form, const MailAccount &account,
                                           bool unsent, QString *errorText)
{
    MailMessage message;
    message.senderName = account.senderName;
    message.senderAddress = account.senderAddress;
    message.to = mailFormRecipients(form);
    message.subject = form.subject;
    message.body = form.body;
    message.html = form.html;
    message.extraHeaders = standardMailHeaders(unsent);
    // A field of blanks means no attachment; any other path is used exactly as entered, without
    // trimming.
    if (!form.attachment.trimmed().isEmpty()) {
        std::optional<MailAttachment> attachment = attachmentFromFile(form.attachment);
        if (!attachment) {
            // Callers may pass no error text pointer; the empty result alone then reports the
            // failure.
            if (errorText)
                *errorText = u"Nie można odczytać pliku : "_s + form.attachment;
            return std::nullopt;
        }
        message.attachments << *attachment;
    }
    return message;
}

int sendMailForm(const MailForm &form, const MailAccount &account, bool buttonPressed,
                 const std::function<void(const QString &status)> &status)
{
    const bool hasHost = !account.host.trimmed().isEmpty();
    QString problem;
    // Built before the ways part, since both need it, so an unreadable attachment stops the saved
    // file as well as the SMTP send. Without a host the message is marked unsent.
    const std::optional<MailMessage> message = mailFormMessage(form, account, !hasHost, &problem);
    if (!message) {
        // Problems found before the server is contacted show 0 in place of a reply code.
        showFormError(problem, 0);
        return MailNotSent;
    }
    // This comes before the recipient check because a message opened in the mail program may still
    // be given its recipients there.
    if (!hasHost) {
        saveAndOpenUnsent(*message);
        return MailNotSent;
    }
    const QStringList recipients = mailFormRecipients(form);
    if (recipients.isEmpty()) {
        showFormError(u"Brak adresata."_s, 0);
        return MailNotSent;
    }
    if (status)
        status(u"Wysyłanie..."_s);
    // The recipients are passed apart from the message text because SMTP delivers by this list,
    // not by the To header.
    const SmtpResult result = sendSmtp(mailSmtpSettings(account), account.senderAddress, recipients,
                                       buildMimeMessage(*message));
    if (!result.ok) {
        showFormError(result.error, result.replyCode);
        return MailNotSent;
    }
    // The flag silences just the success box; error boxes appear either way.
    if (buttonPressed)
        info(u"Wysłano poprawnie."_s);
    return MailSent;
}

void setMailWindow(MailWindowFunction window)
{
    mailWindow() = std::move(window);
}

bool ShowMailDialog(const QString &to, const QString &subject, const QString &body, bool html,
                    bool sendAtOnce, const QString &attachment)
{
    const MailAccount account = mailWindowAccount();
    MailForm form;
    form.to = to;
    form.subject = subject;
    form.copyTo = account.copyTo;
    form.attachment = attachment;
    form.body = body;
    form.html = html;
    const bool hasHost = !account.host.trimmed().isEmpty();
    // Testing the window function also prevents a call to an empty std::function, which would
    // throw. Without a host the form ends as a saved file, so the result is false even when that
    // worked.
    if (sendAtOnce || !hasHost || !mailWindow())
        return sendMailForm(form, account, false) == MailSent;
    return mailWindow()(form, account) == MailSent;
}

QString shellErrorText(int result)
{
    switch (result) {
    case 0: return u"zabrakło pamięci i/lub zasobów systemowych"_s;
    case 2: return u"plik nie został znaleziony"_s;
    case 3: return u"ścieżka nie została odnaleziona"_s;
    case 5: return u"dostęp do pliku jest zabroniony"_s;
    case 8: return u"zabrakło pamięci"_s;
    case 11: return u"plik wykonywalny jest nieprawidłowy"_s;
    case 26: return u"nastąpiło naruszenie zasad współużytkowania"_s;
    case 27: return u"skojarzenie rozszerzenia jest niekompletne lub nieprawidłowe"_s;
    case 28: return u"czas oczekiwania minął przed przetworzeniem zgłoszenia DDE"_s;
    case 29: return u"wystąpił błąd DDE"_s;
    case 30: return u"zgłoszenie DDE nie mogło zostać przetworzone z powodu zajętości"_s;
    case 31: return u"rozszerzenie nie zostało skojarzone z aplikacją"_s;
    case 32: return u"nie odnaleziono biblioteki DLL"_s;
    // Numbers without an entry, such as 1 or 4, end here.
    default: return {};
    }
}

QString thunderbirdComposeArgument(const QStringList &request)
{
    QStringList items;
    const QString to = requestTo(request);
    const QString subject = mailRequestValue(request, u"subject"_s);
    const QString body = mailRequestValue(request, u"body"_s);
    if (!to.isEmpty())
        items << u"to="_s + composeValue(to);
    if (!subject.isEmpty())
        items << u"subject="_s + composeValue(subject);
    if (!body.isEmpty())
        items << u"body="_s + composeValue(body);
    // attachment0 decides about the whole list: without it attachments 1 to 50 are left out even
    // when present, while gaps after it are merely skipped.
    if (!mailRequestValue(request, attachmentKey(0)).isEmpty()) {
        QStringList files;
        for (const QString &path : requestAttachments(request, thunderbirdLastAttachment, false))
            files << composeAttachment(path);
        // One pair of apostrophes holds all the URLs together as a single value, so the commas
        // between them do not start new items.
        items << u"attachment='"_s + files.join(u',') + u'\'';
    }
    return items.join(u',');
}

QStringList xdgEmailArguments(const QStringList &request, const QStringList &attachments)
{
    QStringList arguments{u"--utf8"_s};
    const QString subject = mailRequestValue(request, u"subject"_s);
    const QString body = mailRequestValue(request, u"body"_s);
    if (!subject.isEmpty())
        arguments << u"--subject"_s << subject;
    if (!body.isEmpty())
        arguments << u"--body"_s << body;
    for (const QString &path : attachments)
        arguments << u"--attach"_s << path;
    // The addresses travel as one mailto: address list, so none can be taken
    // for an option of the handler.
    QStringList encoded;
    // Parts without "@" are dropped here, unlike in the SMTP form. The "@" stays literal while
    // other reserved characters are escaped, so "a+b@c" becomes "a%2Bb@c".
    for (const QString &address : mailRecipientParts(requestTo(request), true))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
    if (!encoded.isEmpty())
        arguments << u"mailto:"_s + encoded.join(u',');
    return arguments;
}

bool SendMail(const QStringList &request, bool forceSmtp)
{
    // A forced request does not consult the user's setting at all.
    const MailWay way = forceSmtp ? MailWay::Smtp : mailWayFromSetting(UserSetting(UserMailMethod));
    const QString to = requestTo(request);
    const QString subject = mailRequestValue(request, u"subject"_s);
    const QString body = mailRequestValue(request, u"body"_s);
    const QString firstAttachment = mailRequestValue(request, attachmentKey(0));

    switch (way) {
    case MailWay::Outlook:
        // Without a recipient the request goes to the mail dialog, which takes a single file, so
        // attachments after attachment0 are not carried over.
        if (to.isEmpty())
            return ShowMailDialog(QString(), subject, body, true, false, firstAttachment);
        return sendWithMailHandler(request, requestAttachments(request, outlookLastAttachment, false));
    case MailWay::Smtp:
        // Stopping here matters because mailWindowAccount merely records whether mail is
        // configured. With no host, ShowMailDialog would go on and save an unsent file instead of
        // showing this error.
        if (!LoadMailServerSettings()) {
            showSendError(u"Brak sdefiniowanych parametrów serewra w parametrach systemu"_s);
            return false;
        }
        // forceSmtp doubles as the send-at-once flag: a forced request goes out without the
        // window, while one that follows the user's setting shows it when a host and a window
        // exist. The body is passed as HTML in both cases.
        return ShowMailDialog(to, subject, body, true, forceSmtp, firstAttachment);
    case MailWay::Thunderbird:
        return sendWithThunderbird(request);
    case MailWay::Mapi:
        // The last number is 21 - 1 = 20, and the list ends at the first gap, whereas the Outlook
        // way skips gaps.
        return sendWithMailHandler(request, requestAttachments(request, mapiAttachmentLimit - 1, true));
    }
    return false;
}

} // namespace tmr
