/*
 * Drives the help menu, the problem report, the about window and the agreement viewer without a
 * user. A menu hook picks the action, answerModal supplies the code that acts inside a modal
 * window, and ScriptedDesktop records the addresses that would be opened; these have to be in
 * place before the call that shows something. The working directory is a temporary folder for the
 * whole run, while the database, wSYSTEM and the maker service are renewed or cleared around each
 * test.
 */
#include "scripted_desktop.h"
#include "test_main.h"
#include "test_database.h"
#include "mail_test_support.h"
#include "scripted_modals.h"

#include "admin/about.h"
#include "admin/ui/about_window.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/help_menu.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/user_settings.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/settings.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The menu's items as "tag:text".
QStringList items(const QMenu &menu)
{
    QStringList texts;
    // An action whose data holds no number gets the tag 0.
    for (const QAction *action : menu.actions())
        texts.append(QString::number(action->data().toInt()) + u':' + action->text());
    return texts;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace

// The help menu of a window and its problem report, the about window and
// the agreement viewer with its printout.
class HelpAboutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    QTemporaryDir m_folder;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        // Kept so that cleanupTestCase can leave the temporary folder before m_folder removes it.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    void init()
    {
        // Starts without a settings file, so nothing an earlier test stored there carries over.
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        // These slots feed the six lines of the problem report: 5 the firm, 3 and 4 the database,
        // 6 and 2 the user, 1 and 0 the rights, 8 the program. Slot 23 appears in the heading of
        // the about window.
        const std::pair<int, QString> values[] = {{5, u"FIRMA"_s}, {3, u"(local)\\KO"_s}, {4, u"KADRY"_s},
                                                 {6, u"Jan Nowak"_s}, {2, u"JAN"_s}, {1, u"0"_s},
                                                 {0, u"2"_s}, {8, u"TMR"_s}, {23, u"ORB TMR"_s}};
        for (const auto &[slot, value] : values)
            wSYSTEM.set(slot, value);
        m_db = std::make_unique<test::ConnectedDatabase>();
        // Must follow the new database, or values cached from the previous one could still be
        // served.
        ResetSystemParameterCache();
        admin::installWindows();
    }

    void cleanup()
    {
        // The hook in helpMenu captures locals by reference, so it must not outlive that test.
        setHelpMenuHook({});
        setModalRunner({});
        setModalRunner({});
        setModalRunner({});
        setMakerService({});
        m_db.reset();
        ResetSystemParameterCache();
    }

    void helpMenu_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("menu");
        // The report item is offered in all three rows; the page item needs both a page and a base
        // address.
        const QString report = u"2:Zgłoś problem, uwagę, rozszerzenie."_s;
        QTest::newRow("no page") << QString() << u"pomoc.example.org/wiki/"_s << QStringList{report};
        QTest::newRow("page and base") << u"kontrah\\kontrahf1_konta.html"_s << u"pomoc.example.org/wiki/"_s
                                       << QStringList{u"1:Wyświetl pomocnik"_s, report};
        QTest::newRow("page without base") << u"kontrah\\kontrahf1_konta.html"_s << QString()
                                           << QStringList{report};
    }
    void helpMenu()
    {
        QFETCH(QString, page);
        QFETCH(QString, base);
        QFETCH(QStringList, menu);
        MakerService maker;
        maker.helpBase = base;
        setMakerService(maker);
        QDialog window;
        window.setObjectName(u"TKONTRAHF5"_s);
        window.setWindowTitle(u"Konto bankowe"_s);
        // The page travels as a dynamic property of the window, so a plain QDialog is enough here.
        window.setProperty(FormHelpFileProperty, page);
        test::ScriptedDesktop desktop;
        // Takes the page item when there are two; with the report alone it returns null, which
        // stands for a menu closed without a choice.
        setHelpMenuHook([&](QMenu &shown) {
            [&] { QCOMPARE(items(shown), menu); }();
            return shown.actions().size() > 1 ? shown.actions().first() : nullptr;
        });
        ShowFormHelpMenu(&window);
        // The description is the object name and the title joined by a blank, and it is set even
        // when no item was chosen.
        QCOMPARE(FormHelpDescription(), u"TKONTRAHF5 Konto bankowe"_s);
        if (menu.size() > 1) {
            QCOMPARE(FormHelpAddress(), u"pomoc.example.org/wiki/kontrah/kontrahf1_konta.html"_s);
            QCOMPARE(desktop.opened.size(), 1);
            // The page's folder separator reaches the browser as "/", never as "%5C".
            QCOMPARE(desktop.opened.first().toEncoded(),
                     QByteArray("http://pomoc.example.org/wiki/kontrah/kontrahf1_konta.html"));
        } else {
            QCOMPARE(FormHelpAddress(), QString());
            QVERIFY(desktop.opened.isEmpty());
        }
    }

    // The report names the window the menu was opened from and the login;
    // "Wyślij" shows only with a support address and mails the text and the
    // six lines.
    void problemReport()
    {
        QDialog window;
        window.setObjectName(u"TKONTRAHF5"_s);
        window.setWindowTitle(u"Konto bankowe"_s);
        const QStringList expected = {u"Formularz: TKONTRAHF5 Konto bankowe"_s, u"Firma: FIRMA"_s,
                                      u"Baza danych: (local)\\KO / KADRY"_s, u"Użytkownik: Jan Nowak (JAN)"_s,
                                      u"Uprawnienia: UPS 0 / UP 2"_s, u"Program: TMR"_s};
        // Counts the runs of the callbacks: checks inside a callback that was never called would
        // otherwise pass unnoticed.
        int reports = 0;
        // The report comes last whether or not a page item stands before it.
        setHelpMenuHook([](QMenu &shown) { return shown.actions().last(); });
        test::answerModal<THELPF>([&](THELPF &w) {
            ++reports;
            [&] {
                QCOMPARE(w.windowTitle(), u"Zgloszenie problemu"_s);
                QCOMPARE(w.contextLines(), expected);
                // isHidden tells whether the button itself was hidden, whereas isVisible would
                // also be false when the window is not on screen.
                QVERIFY(w.BWyslij->isHidden());
            }();
            return 0;
        });
        ShowFormHelpMenu(&window);
        QCOMPARE(reports, 1);

        // The server has to exist before the parameter is written, because its port is the fourth
        // field of that text.
        test::SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        SystemParameter(131, u"Dział Kadr;kadry@firma.pl;127.0.0.1;"_s + QString::number(server.port())
                                 + u";;;;1;"_s);
        UserSetting(UserMailMethod, u"SMTP"_s);
        MakerService maker;
        maker.supportMail = u"pomoc@example.org"_s;
        setMakerService(maker);
        test::answerModal<THELPF>([&](THELPF &w) {
            ++reports;
            [&] {
                QVERIFY(!w.BWyslij->isHidden());
                w.Memo->setPlainText(u"Nie zapisuje się konto <IBAN>."_s);
                // The click runs its handler before returning, so the window's result can be read
                // on the next line.
                w.BWyslij->click();
                QCOMPARE(w.result(), int(QDialog::Accepted));
            }();
            return w.result();
        });
        ShowFormHelpMenu(&window);
        QCOMPARE(reports, 2);
        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.first().recipients, QStringList{u"pomoc@example.org"_s});
        const QString body = QString::fromUtf8(mails.first().partData(0));
        // The body is HTML, so typed angle brackets must arrive as entities and not as a tag.
        QVERIFY2(body.contains(u"Nie zapisuje się konto &lt;IBAN&gt;."_s), qPrintable(body));
        for (const QString &line : expected)
            QVERIFY2(body.contains(line.toHtmlEscaped()), qPrintable(line));
    }

    void agreementText()
    {
        const QString path = m_folder.filePath(u"tekst.txt"_s);
        const QString letters = u"Zażółć gęślą jaźń"_s;
        // Neither the carriage returns nor the final line break may show up in the result: two
        // lines in, two lines out.
        writeFile(path, (letters + u"\r\nwiersz 2\r\n"_s).toUtf8());
        QCOMPARE(admin::LicenseLines(path), (QStringList{letters, u"wiersz 2"_s}));
        // The same letters in Windows-1250 are not valid UTF-8, so the reader must cope with both
        // encodings without being told which one it gets.
        writeFile(path, toWindows1250(QString(letters + u"\nwiersz 2"_s)));
        QCOMPARE(admin::LicenseLines(path), (QStringList{letters, u"wiersz 2"_s}));
        // An empty file yields no lines, while a missing one yields the built-in text; the two
        // cases must stay apart.
        writeFile(path, QByteArray());
        QCOMPARE(admin::LicenseLines(path), QStringList());
        QCOMPARE(admin::LicenseLines(m_folder.filePath(u"brak.txt"_s)), admin::BuiltInLicenseLines());
    }

    // The viewer reads the working directory's file once per run; "Drukuj"
    // prints what it shows; the about window's links go to the opener.
    void aboutAndAgreement()
    {
        MakerService maker;
        maker.sales.emails = {u"biuro@example.org"_s};
        maker.sales.webs = {u"www.example.org"_s};
        setMakerService(maker);
        // The agreement text is fixed by its first reading in the run, so the file must be gone
        // before the viewer opens. A test that opened the viewer earlier would decide the text for
        // this one.
        QFile::remove(QDir::current().filePath(u"LICENCJA.TXT"_s));
        test::ScriptedDesktop desktop;
        QVERIFY(hasOpener<MainWindowActionOpener>(u"Action3"_s));
        // Registered ahead of the about window, because the viewer opens from inside that window's
        // callback.
        test::answerModal<TPROGF1>([](TPROGF1 &w) {
            [&] { QCOMPARE(w.Memo->toPlainText(), admin::BuiltInLicenseLines().join(u'\n')); }();
            return 0;
        });
        test::answerModal<TPROGF>([](TPROGF &w) {
            [&] {
                QCOMPARE(w.Naglowek->text(), u"Program ORB TMR"_s);
                QTest::mouseClick(w.EmailLabels.first(), Qt::LeftButton);
                QTest::mouseClick(w.WebLabels.first(), Qt::LeftButton);
                // Only one address was given, so the last label is a spare one; three clicks leave
                // two opened addresses.
                QTest::mouseClick(w.EmailLabels.last(), Qt::LeftButton); // empty: nothing opens
            }();
            w.BLicencja->click();
            return 0;
        });
        aboutWindow().ShowModal();
        QCOMPARE(desktop.opened.size(), 2);
        QCOMPARE(desktop.opened[0].toString(), u"mailto:biuro@example.org"_s);
        QCOMPARE(desktop.opened[1].toString(), u"http://www.example.org"_s);

        // A file placed now is read only by the next run.
        writeFile(QDir::current().filePath(u"LICENCJA.TXT"_s), "nowy tekst");
        // Relies on the answers registered above: the viewer's check against the built-in text
        // shows that the new file is not read.
        aboutWindow().ShowModal();

        QStringList lines;
        // Enough lines to need more than one page, numbered so that a lost line can be named.
        for (int i = 1; i <= 200; ++i)
            lines.append(u"Wiersz umowy numer "_s + QString::number(i));
        ReportDocument printed;
        bool maximised = false;
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            // The document is copied out because the preview is closed before the checks below
            // run.
            printed = preview.document();
            maximised = preview.windowState().testFlag(Qt::WindowMaximized);
            return 0;
        });
        // Replaces the earlier answer for this window. The click opens the preview within this
        // callback, so the preview's answer is registered first.
        test::answerModal<TPROGF1>([&](TPROGF1 &w) {
            w.Memo->setPlainText(lines.join(u'\n'));
            w.BDrukuj->click();
            return 0;
        });
        licenseWindow().ShowModal();
        QVERIFY(maximised);
        QVERIFY(printed.pageCount() > 1);
        const QString pdf = m_folder.filePath(u"umowa.pdf"_s);
        QVERIFY(writeReportPdf(printed, pdf));
        QProcess text;
        // The dash makes pdftotext write to standard output. The tool has to be installed,
        // otherwise the wait below fails.
        text.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString read = QString::fromUtf8(text.readAllStandardOutput());
        // The line break in the search keeps "numer 1" from being found in "numer 10" or "numer
        // 100".
        for (const QString &line : std::as_const(lines))
            QVERIFY2(read.contains(line + u'\n'), qPrintable(line));
    }
};

TMR_TEST_MAIN(HelpAboutTest)
#include "test_help_about.moc"
