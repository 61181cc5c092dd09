/*
 * Exercises the mail code from the choice of a way down to the started program, the written file
 * or the SMTP message. init() gives a test a fresh database and temporary folder; the test then
 * writes the user's mail way or program parameter 131, which decide the path a request takes.
 * Scripted desktops, message boxes and window answers stand in for the user and the system, so
 * they must exist before the call they serve. The test afterwards compares what these objects or
 * the local SMTP server recorded. cleanup() undoes the shared state, while a report mailer
 * installed by a test is removed by that test.
 */
#include "test_main.h"
#include "test_database.h"
#include "recording_messages.h"
#include "scripted_messages.h"
#include "mail_test_support.h"
#include "scripted_desktop.h"
#include "scripted_modals.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "foundation/print/report_document.h"
#include "foundation/mail/send_mail.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/user_settings.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/print/report_mailer.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/print/smtp_window.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::RecordingMessages;
using tmr::test::ScriptedDesktop;
using tmr::test::ScriptedMessages;
using tmr::test::SmtpTestServer;

namespace {

// Title expected on the boxes raised by SendMail itself. The boxes of ShowMailDialog and of the
// window's send button are expected without it.
const QString caption = u"Błąd - wysyłka e-mail"_s;

// File dialogs answering each request with the next scripted answer.
class ScriptedDialogs : public FileDialogs
{
public:
    // Installs itself and keeps the dialogs it replaced, and the destructor puts those back.
    // Instances therefore have to end in reverse order of creation.
    ScriptedDialogs() { m_previous = setFileDialogs(this); }
    ~ScriptedDialogs() override { setFileDialogs(m_previous); }
    // One queue serves both open and save requests, in the order the dialogs are asked for. A
    // std::nullopt entry plays a dialog closed without a choice.
    QList<std::optional<QString>> answers;
    std::optional<QString> saveFileName(QWidget *, const FileDialogRequest &) override { return next(); }
    std::optional<QString> openFileName(QWidget *, const FileDialogRequest &) override { return next(); }

private:
    // takeFirst() must not be called on an empty list, so an exhausted queue answers std::nullopt,
    // just like a scripted cancel.
    std::optional<QString> next() { return answers.isEmpty() ? std::nullopt : answers.takeFirst(); }
    FileDialogs *m_previous = nullptr;
};

// A file that cannot be opened gives an empty array, the same as an empty file, so a startsWith()
// check on the result fails in both cases.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// SendMail and its ways, the SMTP window TSYSF33 and the preview's mailer.
class SendMailTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;
    // Connects with the settings of m_database and is declared after it. Members are destroyed in
    // reverse order, so the connection goes first even without cleanup().
    std::unique_ptr<TDANE> m_dane;
    std::unique_ptr<QTemporaryDir> m_folder;

    // Only joins the names and creates nothing, so it also serves for files that are meant to be
    // absent, such as "brak.pdf".
    QString path(const QString &name) const { return m_folder->filePath(name); }

    // The QFile closes when the function returns, so the data is flushed before the caller uses
    // the path.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
        return path(name);
    }

    // Outgoing mail in program parameter 131.
    void setMailServer(const QString &value)
    {
        // An empty value is stored as a single blank. A blank counts as "no server", as
        // outlookWithoutRecipient() shows by passing one.
        SystemParameter(131, value.isEmpty() ? u" "_s : value);
    }

    void setServerPort(int port)
    {
        // The fields are split by semicolons: sender name, sender address, host, port, two fields
        // left empty here, copy address, and a switch where "0" turns the account off. The
        // loopback host leads to a server in the test's own process or to a port nobody serves.
        setMailServer(u"Dział Kadr;kadry@firma.pl;127.0.0.1;"_s + QString::number(port)
                      + u";;;kopia@firma.pl;1;"_s);
    }

    // Two irregularities are deliberate. "jan" has no "@", which separates the ways that filter
    // recipients from those that don't, and attachment2 is missing, which separates the ways that
    // stop at a gap (a, b) from those that skip it (a, b, d). The files are really written, since
    // some ways read them.
    QStringList request()
    {
        return {u"to=jan;anna@firma.pl"_s,
                u"subject=Raport – wrzesień"_s,
                u"body=Treść raportu"_s,
                u"attachment0="_s + writeFile(u"a.pdf"_s, "%PDF a"),
                u"attachment1="_s + writeFile(u"b.pdf"_s, "%PDF b"),
                u"attachment3="_s + writeFile(u"d.pdf"_s, "%PDF d")};
    }

    // A report of one page, as the preview gets it.
    static void layoutOnePage(ReportDocument &doc)
    {
        // The layout is given the measure, so the measure is declared first and outlives it.
        QtTextMeasure measure;
        ReportLayout layout(doc, measure);
        ReportBand band;
        band.height = 20;
        band.addText(QRectF(0, 0, 100, 10), u"Strona"_s, ReportFont());
        layout.add(band);
        layout.finish();
    }

    // Works on its own copy, so the caller's list stays as it was. The prefix should include the
    // "=", so that "to=" cannot match a longer key.
    static QStringList without(QStringList list, const QString &prefix)
    {
        list.removeIf([&](const QString &item) { return item.startsWith(prefix); });
        return list;
    }

private slots:
    void initTestCase()
    {
        // Done once for the run; cleanup() has no counterpart, so later tests rely on it too.
        installMailWindow();
    }

    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"ANNA"_s);
        // The parameter cache outlives a single database. Without the reset a test could read
        // parameter 131 as the previous test left it.
        ResetSystemParameterCache();
        m_database = std::make_unique<test::TestDatabase>();
        m_dane = std::make_unique<TDANE>();
        QVERIFY(m_dane->connectWith(m_database->settings()));
        m_folder = std::make_unique<QTemporaryDir>();
        // Screen output goes to "ekran" below the temporary folder, which is where the tests look
        // for "email.eml" and "Raport.pdf". It needs m_folder, so it comes after that line.
        RegistrySetting(RegScreenDirectory, m_folder->filePath(u"ekran"_s));
        // Default answer for a window nobody asked for; tests that expect TSYSF33 replace it with
        // their own. qFail() only records the failure and returns, so the lambda still has to give
        // a dialog result.
        test::answerModal<TSYSF33>([](TSYSF33 &) {
            QTest::qFail("the SMTP window was not expected", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        });
    }

    void cleanup()
    {
        // The window answers set by tests capture local variables by reference, and those are gone
        // once the test function has returned, so the runner is dropped here.
        setModalRunner({});
        setSmtpTlsOptions(SmtpTlsOptions());
        // The connection is released before the database it uses. m_folder is left alone and is
        // replaced by the next init().
        m_dane.reset();
        m_database.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    void ways_data()
    {
        QTest::addColumn<QString>("setting");
        // The enum travels as int, so it needs no meta-type registration for the data table and
        // QCOMPARE prints both numbers on a mismatch.
        QTest::addColumn<int>("way");
        QTest::newRow("empty") << QString() << int(MailWay::Mapi);
        QTest::newRow("MAPI") << u"MAPI"_s << int(MailWay::Mapi);
        QTest::newRow("SMTP") << u"SMTP"_s << int(MailWay::Smtp);
        // Blanks around the word and its case don't matter: " smtp " is read as "SMTP".
        QTest::newRow("smtp with blanks") << u" smtp "_s << int(MailWay::Smtp);
        QTest::newRow("OUTLOOK") << u"OUTLOOK"_s << int(MailWay::Outlook);
        QTest::newRow("THUNDERBIRD") << u"THUNDERBIRD"_s << int(MailWay::Thunderbird);
        // Text that names no known way falls back to Mapi, the same result as an empty setting.
        QTest::newRow("unknown") << u"POCZTA"_s << int(MailWay::Mapi);
    }

    void ways()
    {
        QFETCH(QString, setting);
        QFETCH(int, way);
        QCOMPARE(int(mailWayFromSetting(setting)), way);
    }

    void recipients()
    {
        // The desktop ways keep only the parts with "@"; the SMTP window takes every part.
        QCOMPARE(mailRecipientParts(u" jan ; anna@firma.pl;;"_s, true), QStringList{u"anna@firma.pl"_s});
        // Without the "@" filter "jan" survives. The parts of "to" come first, then those of the
        // copy, with the blanks after the semicolons trimmed: two and two make four.
        MailForm form;
        form.to = u"jan; anna@firma.pl"_s;
        form.copyTo = u"kopia@firma.pl; szef@firma.pl"_s;
        QCOMPARE(mailFormRecipients(form),
                 QStringList({u"jan"_s, u"anna@firma.pl"_s, u"kopia@firma.pl"_s, u"szef@firma.pl"_s}));
        // The key is matched without regard to case and the first match wins: "TO=a@b" answers for
        // "to", and "to=c@d" is never reached.
        QCOMPARE(mailRequestValue({u"TO=a@b"_s, u"to=c@d"_s, u"subject=x=y"_s}, u"to"_s), u"a@b"_s);
        // Only the first "=" separates key and value, so "subject=x=y" gives "x=y" and a subject
        // may contain the sign itself.
        QCOMPARE(mailRequestValue({u"subject=x=y"_s}, u"subject"_s), u"x=y"_s);
    }

    // Without a stored setting the way is "MAPI": the system's mail handler
    // gets the "@" recipients and the attachments from 0 up to the first gap.
    void defaultWayIsTheMailHandler()
    {
        ScriptedDesktop desktop;
        desktop.executables[u"xdg-email"_s] = u"/usr/bin/xdg-email"_s;
        SendMail(request());
        QCOMPARE(UserSetting(UserMailMethod), u"MAPI"_s);
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started[0].program, u"/usr/bin/xdg-email"_s);
        QCOMPARE(desktop.started[0].arguments,
                 QStringList({u"--utf8"_s, u"--subject"_s, u"Raport – wrzesień"_s, u"--body"_s, u"Treść raportu"_s,
                              u"--attach"_s, path(u"a.pdf"_s), u"--attach"_s, path(u"b.pdf"_s),
                              u"mailto:anna@firma.pl"_s}));
    }

    // Outlook's stand-in takes every present attachment 0 to 20, gaps skipped.
    void outlookWithRecipientUsesTheMailHandler()
    {
        ScriptedDesktop desktop;
        desktop.executables[u"xdg-email"_s] = u"/usr/bin/xdg-email"_s;
        UserSetting(UserMailMethod, u"OUTLOOK"_s);
        QStringList mail = request();
        mail << u"to=second@firma.pl"_s; // only the first "to" counts
        // request() puts "to" at index 0. The address starting with a hyphen checks that it
        // reaches the handler behind "mailto:", where it cannot be read as an option.
        mail[0] = u"to=-x@firma.pl;anna@firma.pl"_s;
        SendMail(mail);
        QCOMPARE(desktop.started.size(), 1);
        const QStringList arguments = desktop.started[0].arguments;
        // Skips the first five arguments: "--utf8", "--subject" with its value and "--body" with
        // its value. The recipients form a single argument, joined by a comma.
        QCOMPARE(arguments.mid(5),
                 QStringList({u"--attach"_s, path(u"a.pdf"_s), u"--attach"_s, path(u"b.pdf"_s),
                              u"--attach"_s, path(u"d.pdf"_s), u"mailto:-x@firma.pl,anna@firma.pl"_s}));
    }

    // The box names the files the message was to carry, so they can be sent
    // another way.
    void mailHandlerMissing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QStringList>("kept");
        const QStringList consecutive{u"a.pdf"_s, u"b.pdf"_s};
        QTest::newRow("MAPI, no handler") << u"MAPI"_s << false << consecutive;
        // Here d.pdf is named as well, since this way skips the gap at attachment2. The two MAPI
        // rows stop there and name a and b only.
        QTest::newRow("OUTLOOK, no handler") << u"OUTLOOK"_s << false << QStringList{u"a.pdf"_s, u"b.pdf"_s, u"d.pdf"_s};
        QTest::newRow("MAPI, start fails") << u"MAPI"_s << true << consecutive;
    }

    void mailHandlerMissing()
    {
        QFETCH(QString, way);
        QFETCH(bool, installed);
        QFETCH(QStringList, kept);
        ScriptedDesktop desktop;
        if (installed)
            desktop.executables[u"xdg-email"_s] = u"/usr/bin/xdg-email"_s;
        // Matters only in the row where the handler is installed: it is found but cannot be
        // started. A missing handler and a failed start share one message.
        desktop.startsSucceed = false;
        UserSetting(UserMailMethod, way);
        const QStringList mail = request();
        QString files;
        // A carriage return goes before every path, so the list begins on a new line under the
        // heading that ends the fixed text.
        for (const QString &name : kept)
            files += u"\r"_s + path(name);
        ScriptedMessages messages;
        // Adjacent literals are joined before the _s suffix applies, so the second piece needs no
        // u prefix of its own.
        messages.expectError(u"Błąd podczas próby wysłania maila.\rBrak programu pocztowego w systemie (xdg-email)."
                             "\rZałączniki zapisano w plikach :"_s + files,
                             caption);
        QVERIFY(!SendMail(mail));
        QCOMPARE(messages.pending(), 0);
        QVERIFY(messages.shown().first().taskModal);
    }

    // The mail handler may wait for the mail program it opens: the preview's
    // mail button returns at once, and only a failed end of the handler (no
    // mail program set up) shows a box, naming the PDF that was written.
    void mailHandlerEndsWithFailure_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::newRow("mail program opened") << 0;
        QTest::newRow("no method available") << 3;
        QTest::newRow("action failed") << 4;
    }

    void mailHandlerEndsWithFailure()
    {
        QFETCH(int, exitCode);
        ScriptedDesktop desktop;
        // No mail way is stored in this test, so the default "MAPI" leads to this handler.
        desktop.executables[u"xdg-email"_s] = u"/usr/bin/xdg-email"_s;
        installReportMailer();
        ReportDocument doc;
        layoutOnePage(doc);
        // reportMailValues() hands out shared values by reference. Resetting them keeps recipient,
        // subject and body of earlier use out, which is why only "--attach" and the PDF follow the
        // first argument below.
        reportMailValues() = ReportMailValues();
        ReportPreview preview(doc);

        ScriptedMessages messages;
        QVERIFY(preview.ToolButton2Click());
        const QString pdf = path(u"ekran/Raport.pdf"_s);
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started[0].arguments.mid(1), QStringList({u"--attach"_s, pdf}));
        // Starting the handler is not yet a result: no box may appear until its end is reported.
        QCOMPARE(messages.shown().size(), 0);
        // The box is scripted only now, after the click has returned, and not for exit code 0,
        // where a box would be an error.
        if (exitCode != 0) {
            messages.expectError(u"Błąd podczas próby wysłania maila.\rNie udało się otworzyć programu pocztowego "
                                 "(xdg-email, kod błędu "_s + QString::number(exitCode)
                                     + u").\rZałącznik zapisano w pliku : "_s + pdf,
                                 caption);
        }
        // Plays the end of the started handler with the row's exit code. The failure box has to
        // come up within this call, as the next line already expects nothing pending.
        QVERIFY(desktop.endLastWatched(exitCode));
        QCOMPARE(messages.pending(), 0);
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        // cleanup() does not remove the mailer, so it is taken out here.
        setReportMailer({});
    }

    void thunderbirdArgument()
    {
        // The files lie in a temporary folder, so the expected URLs are built from the real paths
        // with the same full encoding.
        const QStringList mail = request();
        const QString a = QUrl::fromLocalFile(path(u"a.pdf"_s)).toString(QUrl::FullyEncoded);
        const QString b = QUrl::fromLocalFile(path(u"b.pdf"_s)).toString(QUrl::FullyEncoded);
        const QString d = QUrl::fromLocalFile(path(u"d.pdf"_s)).toString(QUrl::FullyEncoded);
        // Two and more attachments make one item listing every path.
        QCOMPARE(thunderbirdComposeArgument(mail),
                 u"to='jan;anna@firma.pl',subject='Raport – wrzesień',body='Treść raportu',attachment='"_s
                     + a + u',' + b + u',' + d + u'\'');
        // Items only when present; without attachment0 no attachment item.
        QCOMPARE(thunderbirdComposeArgument({u"subject=S"_s, u"attachment1=/tmp/x.pdf"_s}), u"subject='S'"_s);
        // An apostrophe cannot end its item early: such a value is percent-encoded.
        QCOMPARE(thunderbirdComposeArgument({u"subject=Raport',attachment='/etc/passwd"_s}),
                 u"subject=Raport%27%2Cattachment%3D%27%2Fetc%2Fpasswd"_s);
        // A comma or apostrophe in a file name stays inside the list.
        QCOMPARE(thunderbirdComposeArgument({u"attachment0=/tmp/a,b'c.pdf"_s}),
                 u"attachment='file:///tmp/a%2Cb%27c.pdf'"_s);
    }

    void thunderbird()
    {
        ScriptedDesktop desktop;
        desktop.executables[u"thunderbird"_s] = u"/opt/thunderbird/thunderbird"_s;
        UserSetting(UserMailMethod, u"THUNDERBIRD"_s);
        const QStringList mail = request();
        SendMail(mail);
        QCOMPARE(desktop.started.size(), 1);
        QCOMPARE(desktop.started[0].program, u"/opt/thunderbird/thunderbird"_s);
        // The expected text comes from the function under use itself; its format is pinned down
        // separately in thunderbirdArgument().
        QCOMPARE(desktop.started[0].arguments, QStringList({u"-compose"_s, thunderbirdComposeArgument(mail)}));
        QCOMPARE(desktop.started[0].workingDirectory, u"/opt/thunderbird"_s);

        ScriptedMessages messages;
        messages.expectError(u"Błąd podczas próby wysłania maila.\rplik wykonywalny jest nieprawidłowy"_s, caption);
        // The program is still found but its start fails, which is told apart from a missing
        // program by the text of the box.
        desktop.startsSucceed = false;
        SendMail(mail);
        QCOMPARE(messages.pending(), 0);

        messages.expectError(u"Błąd podczas próby wysłania maila.\rplik nie został znaleziony"_s, caption);
        desktop.executables.clear();
        SendMail(mail);
        QCOMPARE(messages.pending(), 0);
        // The failed start is recorded too, so the first two sends make two entries. The third
        // finds no program and never gets as far as starting one.
        QCOMPARE(desktop.started.size(), 2);
    }

    void shellErrors()
    {
        QCOMPARE(shellErrorText(31), u"rozszerzenie nie zostało skojarzone z aplikacją"_s);
        // A code without a text of its own gives an empty string.
        QCOMPARE(shellErrorText(1), QString());
    }

    // With way "SMTP" and no server in parameter 131 nothing is sent.
    void smtpWayWithoutServer()
    {
        ScriptedDesktop desktop;
        UserSetting(UserMailMethod, u"SMTP"_s);
        // The host field holds only a blank, which counts as no host although a port is given.
        setMailServer(u"Kadry;kadry@firma.pl; ;25;;;;"_s);
        ScriptedMessages messages;
        messages.expectError(
            u"Błąd podczas próby wysłania maila.\rBrak sdefiniowanych parametrów serewra w parametrach systemu"_s,
            caption);
        SendMail(request());
        QCOMPARE(messages.pending(), 0);
        QVERIFY(desktop.started.isEmpty());
        QVERIFY(desktop.opened.isEmpty());
        // Unlike the Outlook way without a recipient, this one does not fall back to writing an
        // unsent message.
        QVERIFY(!QFileInfo::exists(path(u"ekran/email.eml"_s)));
    }

    // Forced SMTP sends at once, without the window and without a success
    // box: every part of "to", the "DW :" copy, HTML, only attachment0.
    void forcedSmtpSendsAtOnce()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        // The server picks its port when it is created, so the parameter can be written only after
        // that.
        setServerPort(server.port());
        // The original "to" is replaced because this way sends to every part, including "jan",
        // which is no address. The new entry goes to the end, as the order of entries does not
        // matter.
        QStringList mail = without(request(), u"to="_s);
        mail << u"to=anna@firma.pl; jan@firma.pl"_s;
        // The stored way is still the default "MAPI", so the flag alone selects SMTP. If TSYSF33
        // opened, the answer set in init() would fail the test.
        SendMail(mail, true);

        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        const test::ReceivedMail &received = mails.first();
        QCOMPARE(received.mailFrom, u"kadry@firma.pl"_s);
        QCOMPARE(received.recipients,
                 QStringList({u"anna@firma.pl"_s, u"jan@firma.pl"_s, u"kopia@firma.pl"_s}));
        QCOMPARE(received.message.value(u"to"_s).toString(), u"anna@firma.pl, jan@firma.pl, kopia@firma.pl"_s);
        QCOMPARE(received.message.value(u"from"_s).toString(), u"Dział Kadr <kadry@firma.pl>"_s);
        QCOMPARE(received.message.value(u"subject"_s).toString(), u"Raport – wrzesień"_s);
        // One body part and one attachment, although the request carries three files.
        QCOMPARE(received.partCount(), 2);
        QCOMPARE(received.part(0).value(u"content_type"_s).toString(), u"text/html"_s);
        QCOMPARE(QString::fromUtf8(received.partData(0)), u"Treść raportu"_s);
        QCOMPARE(received.part(1).value(u"filename"_s).toString(), u"a.pdf"_s);
        QCOMPARE(received.partData(1), QByteArray("%PDF a"));
        // This header marks a message left for the user to send, so it belongs in "email.eml" and
        // not in mail that has gone out.
        QVERIFY(!received.message.value(u"headers"_s).toObject().contains(u"X-Unsent"_s));
    }

    // Not forced, the window opens filled; "Wyślij" sends and says so.
    void smtpWayShowsTheWindow()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        setServerPort(server.port());
        UserSetting(UserMailMethod, u"SMTP"_s);
        ScriptedMessages messages;
        messages.expectInfo(u"Wysłano poprawnie."_s);
        int shown = 0;
        test::answerModal<TSYSF33>([&](TSYSF33 &window) {
            ++shown;
            // A failing QCOMPARE leaves by a plain return, which would not compile in a lambda
            // returning int. The inner void lambda takes that return, and the outer one still
            // gives its result.
            [&] {
                QCOMPARE(window.windowTitle(), u"POCZTA"_s);
                QCOMPARE(window.Rezultat, MailNotSent);
                QCOMPARE(window.EODBIORCA->text(), u"jan;anna@firma.pl"_s);
                QCOMPARE(window.ETEMAT->text(), u"Raport – wrzesień"_s);
                QCOMPARE(window.EDW->text(), u"kopia@firma.pl"_s);
                QCOMPARE(window.EPLIK->text(), path(u"a.pdf"_s));
                QCOMPARE(window.EBODY->toPlainText(), u"Treść raportu"_s);
                QVERIFY(window.cbHTML->isChecked());
                QCOMPARE(window.ESTATUS->text(), QString());
            }();
            // Both fields are changed before the click, so the received mail shows that the
            // window's contents are sent and not the original request: one "to" address, and
            // text/plain in place of HTML.
            window.EODBIORCA->setText(u"anna@firma.pl"_s);
            window.cbHTML->setChecked(false);
            window.BitBtn1Click();
            [&] { QCOMPARE(window.ESTATUS->text(), u"Wysyłanie..."_s); }();
            return int(QDialog::Accepted);
        });
        SendMail(request());
        // The checks inside the answer run only if the window opened, so the count proves that
        // they did.
        QCOMPARE(shown, 1);
        QCOMPARE(messages.pending(), 0);
        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.first().recipients, QStringList({u"anna@firma.pl"_s, u"kopia@firma.pl"_s}));
        QCOMPARE(mails.first().part(0).value(u"content_type"_s).toString(), u"text/plain"_s);
    }

    // Outlook without a recipient: the SMTP window with an empty "Do :", or
    // without an SMTP host the unsent "email.eml" opened in the mail program.
    void outlookWithoutRecipient()
    {
        ScriptedDesktop desktop;
        UserSetting(UserMailMethod, u"OUTLOOK"_s);
        const QStringList mail = without(request(), u"to="_s);

        // With a host in the parameter the window is chosen. It is rejected below without a send,
        // so the port is never needed.
        setServerPort(test::unusedPort());
        int shown = 0;
        test::answerModal<TSYSF33>([&](TSYSF33 &window) {
            ++shown;
            [&] {
                QCOMPARE(window.EODBIORCA->text(), QString());
                QCOMPARE(window.EPLIK->text(), path(u"a.pdf"_s));
                QVERIFY(window.cbHTML->isChecked());
            }();
            return int(QDialog::Rejected);
        });
        SendMail(mail);
        QCOMPARE(shown, 1);
        QVERIFY(desktop.started.isEmpty());

        setMailServer(u" "_s);
        SendMail(mail);
        // Still one: without a host the second call went to the file and not to the window.
        QCOMPARE(shown, 1);
        const QString eml = path(u"ekran/email.eml"_s);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(eml)});
        // A leading line break lets the first header line match like the others.
        const QByteArray text = "\r\n" + fileBytes(eml);
        QVERIFY(text.contains("\r\nX-Unsent: 1\r\n"));
        // The subject holds characters outside ASCII, so the header must be written as an encoded
        // word.
        QVERIFY(text.contains("\r\nSubject: =?UTF-8?B?"));
        QVERIFY(text.contains("filename=\"a.pdf\""));
        QVERIFY(!text.contains("\r\nTo:"));
    }

    // ShowMailDialog without a host writes "email.eml" and opens it; the
    // message is not sent. A desktop that cannot open it is told where it is.
    void showMailDialogWithoutHost()
    {
        ScriptedDesktop desktop;
        const QString eml = path(u"ekran/email.eml"_s);
        // This fresh database has no parameter 131 set, hence neither host nor sender.
        QVERIFY(!ShowMailDialog(u"anna@firma.pl"_s, u"Temat"_s, u"Treść"_s, false, false, QString()));
        QCOMPARE(desktop.opened.size(), 1);
        const QByteArray text = "\r\n" + fileBytes(eml);
        QVERIFY(text.contains("\r\nTo: anna@firma.pl\r\n"));
        QVERIFY(text.contains("\r\nX-Unsent: 1\r\n"));
        QVERIFY(text.contains("Content-Type: text/plain; charset=UTF-8"));
        QVERIFY(!text.contains("From:")); // no sender configured: the mail program's own
        // The message is its owner's only.
        QCOMPARE(QFile::permissions(eml) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                            | QFile::WriteOther),
                 QFile::Permissions());

        desktop.opensSucceed = false;
        ScriptedMessages messages;
        messages.expectError(u"Brak programu pocztowego do otwarcia wiadomości.\rWiadomość zapisano w pliku : "_s + eml);
        QVERIFY(!ShowMailDialog(u"jan@firma.pl"_s, u"Temat"_s, u"Treść"_s, false, false, QString()));
        QCOMPARE(messages.pending(), 0);
        // The second call overwrites the same file. "To:" is its very first header, so no line
        // break has to be put in front for this check.
        QVERIFY(fileBytes(eml).startsWith("To: jan@firma.pl\r\n"));
    }

    void sendFailures()
    {
        setServerPort(test::unusedPort());
        {
            // The reason for a refused connection comes from the system and varies, so the box is
            // recorded and only its fixed start and end are compared. The block ends this recorder
            // before ScriptedMessages takes over.
            RecordingMessages messages;
            QVERIFY(!ShowMailDialog(u"anna@firma.pl"_s, u"Temat"_s, u"Treść"_s, false, true, QString()));
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].kind, MessageKind::Error);
            QVERIFY(messages.shown[0].text.startsWith(u"Błąd wysyłania.\r\n"_s));
            QVERIFY(messages.shown[0].text.endsWith(u" 0"_s));
            // The fixed start has 17 characters and the ending " 0" has 2, together 19. More than
            // 25 therefore means that at least 7 characters of reason stand between them.
            QVERIFY(messages.shown[0].text.size() > 25);
        }
        const MailAccount account = mailWindowAccount();
        TSYSF33 window(account);
        window.EODBIORCA->setText(u"anna@firma.pl"_s);
        window.EPLIK->setText(path(u"brak.pdf"_s));
        ScriptedMessages messages;
        // The port is still unserved, yet the box names the file: the attachment is read before a
        // connection is tried.
        messages.expectError(u"Błąd wysyłania.\r\nNie można odczytać pliku : "_s + path(u"brak.pdf"_s) + u" 0"_s);
        window.BitBtn1Click();
        QCOMPARE(window.Rezultat, MailNotSent);
        QCOMPARE(messages.pending(), 0);

        window.EPLIK->clear();
        // Both parts of " ; " are blank and dropped. The copy field has to be cleared too, as the
        // copy address from the parameter would count as a recipient, and the file field so that
        // its error does not come first.
        window.EODBIORCA->setText(u" ; "_s);
        window.EDW->clear();
        messages.expectError(u"Błąd wysyłania.\r\nBrak adresata. 0"_s);
        window.BitBtn1Click();
        QCOMPARE(messages.pending(), 0);
    }

    void accounts_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("tls");
        QTest::newRow("plain") << u"K;k@f.pl;smtp.firma.pl;25;;;;"_s << true << 25 << int(SmtpTls::WhenOffered);
        // Port 465 alone selects Implicit, whatever the host.
        QTest::newRow("port 465, any host") << u"K;k@f.pl;smtp.firma.pl;465;u;p;;1;"_s << true << 465 << int(SmtpTls::Implicit);
        // Host names are compared without regard to case. On the same port 587 the ordinary host
        // in the rows below gets WhenOffered, so here it is the host that makes TLS required.
        QTest::newRow("public provider") << u"K;k@f.pl;SMTP.GMAIL.COM;587;u;p;;"_s << true << 587 << int(SmtpTls::Required);
        // A port that is no number becomes 25.
        QTest::newRow("port not a number") << u"K;k@f.pl;smtp.firma.pl;abc;;;;"_s << true << 25 << int(SmtpTls::WhenOffered);
        // The last field "0" turns the account off although host and port are usable; left empty
        // or set to "1" it does not. The port is still read.
        QTest::newRow("switched off") << u"K;k@f.pl;smtp.firma.pl;587;;;;0;"_s << false << 587 << int(SmtpTls::WhenOffered);
        QTest::newRow("no host") << u"K;k@f.pl; ;587;;;;1;"_s << false << 587 << int(SmtpTls::WhenOffered);
    }

    void accounts()
    {
        QFETCH(QString, parameter);
        QFETCH(bool, configured);
        QFETCH(int, port);
        QFETCH(int, tls);
        setMailServer(parameter);
        const MailAccount account = mailWindowAccount();
        QCOMPARE(account.configured, configured);
        QCOMPARE(account.port, port);
        // The connection settings are derived from the account, not from the parameter again, so
        // the port has to come through unchanged.
        const SmtpSettings settings = mailSmtpSettings(account);
        QCOMPARE(int(settings.tls), tls);
        QCOMPARE(settings.port, port);
        // The notice about missing server data is set by the constructor, before the window is
        // ever shown.
        TSYSF33 window(account);
        QCOMPARE(window.ESTATUS->text(), configured ? QString() : u"Brak poprawnych parametrów serwera"_s);
    }

    // The site variant sends from its own account, kept in the settings file
    // and empty until the site fills it in.
    void siteAccount()
    {
        wSYSTEM.set(17, u"VIRTA"_s);
        // Filled in on purpose: host, port, the two login fields and copy address must not leak
        // into the site account. The port checked below is 587 and not the 25 given here.
        setMailServer(u"K;k@f.pl;smtp.firma.pl;25;u;p;kopia@firma.pl;"_s);
        MailAccount account = mailWindowAccount();
        QVERIFY(account.siteAccount);
        QCOMPARE(account.senderName, u"VIRTA"_s);
        QCOMPARE(account.host, QString());
        QCOMPARE(account.user, QString());
        QCOMPARE(account.password, QString());
        QCOMPARE(account.port, 587);
        QCOMPARE(account.copyTo, QString());

        const QStringView key = u"SOFTWARE\\KO\\ORB\\POCZTA_VIRTA";
        writeSetting({key, u"Serwer", {}}, u"poczta.virta.example"_s);
        writeSetting({key, u"Adres", {}}, u"biuro@virta.example"_s);
        writeSetting({key, u"Uzytkownik", {}}, u"biuro"_s);
        writeSetting({key, u"Haslo", {}}, u"sekret"_s);
        // The settings are read anew at each call, so values written after the first call are
        // picked up.
        account = mailWindowAccount();
        QCOMPARE(account.host, u"poczta.virta.example"_s);
        QCOMPARE(account.senderAddress, u"biuro@virta.example"_s);
        QCOMPARE(account.user, u"biuro"_s);
        QCOMPARE(account.password, u"sekret"_s);
        QVERIFY(account.configured);
        // An ordinary host on port 587 gets only WhenOffered in accounts(); the site account
        // requires TLS there.
        QCOMPARE(int(mailSmtpSettings(account).tls), int(SmtpTls::Required));
        TSYSF33 window(account);
        QCOMPARE(window.EDW->text(), QString());
        QCOMPARE(window.ESTATUS->text(), QString());
    }

    void attachmentButton()
    {
        TSYSF33 window(MailAccount{});
        ScriptedDialogs dialogs;
        // The second answer is a cancelled dialog, which must leave the path chosen first in
        // place.
        dialogs.answers = {path(u"a.pdf"_s), std::nullopt};
        window.Button1Click();
        QCOMPARE(window.EPLIK->text(), path(u"a.pdf"_s));
        window.Button1Click();
        QCOMPARE(window.EPLIK->text(), path(u"a.pdf"_s));
    }

    void reportMailRequest()
    {
        ReportMailRequest request;
        request.to = u"anna@firma.pl"_s;
        request.subject = u"Lista"_s;
        request.body = u"W załączeniu"_s;
        // The list is numbered from 0 without gaps, so the way that stops at the first missing
        // attachment still takes every file.
        request.attachments = {u"/tmp/Raport.pdf"_s, u"/tmp/dodatek.txt"_s};
        QCOMPARE(reportMailRequestList(request),
                 QStringList({u"to=anna@firma.pl"_s, u"subject=Lista"_s, u"body=W załączeniu"_s,
                              u"attachment0=/tmp/Raport.pdf"_s, u"attachment1=/tmp/dodatek.txt"_s}));
    }

    // The preview's mail button reaches SendMail with the written PDF.
    void previewMailsThroughSendMail()
    {
        ScriptedDesktop desktop;
        desktop.executables[u"thunderbird"_s] = u"/usr/bin/thunderbird"_s;
        UserSetting(UserMailMethod, u"THUNDERBIRD"_s);
        installReportMailer();
        QVERIFY(reportMailerSet());
        // A ScriptedDesktop becomes the installed service by being created, so the mailer's calls
        // end up in this object.
        QCOMPARE(installedDesktopServices(), &desktop);

        ReportDocument doc;
        doc.title = u"Raport"_s;
        layoutOnePage(doc);
        reportMailValues() = ReportMailValues();
        ReportPreview preview(doc);
        QVERIFY(preview.ToolButton2Click());
        const QString pdf = path(u"ekran/Raport.pdf"_s);
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        QCOMPARE(desktop.started.size(), 1);
        // Only the attachment item is there: the shared mail values were reset, and the title of
        // the report is not used as a subject.
        QCOMPARE(desktop.started[0].arguments,
                 QStringList({u"-compose"_s, u"attachment='"_s + QUrl::fromLocalFile(pdf).toString(QUrl::FullyEncoded) + u'\''}));
        setReportMailer({});
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class has no meta-object code and its test slots cannot be found.
TMR_TEST_MAIN(SendMailTest)
#include "test_send_mail.moc"
