/*
 * Opens the F1 help menu of a plain QDialog and the problem report reached from it, with the menu,
 * the modal dialog and the desktop all answered by scripts instead of a user. The login comes from
 * slots of wSYSTEM and the help and support addresses from the MakerService, both shared by the
 * whole process, so init() fills the slots and cleanup() resets the service. helpMenu() checks
 * which items are offered and which address is opened. problemReport() opens the report twice,
 * first without a support address and then with one, and reads the mail that a local SMTP server
 * received.
 */
#include "mail_test_support.h"
#include "scripted_desktop.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"

#include "foundation/data/system_parameters.h"
#include "foundation/data/user_settings.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/help_menu.h"
#include "platform/settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The menu's items as "tag:text".
QStringList helpMenuItems(const QMenu &menu)
{
    QStringList texts;
    // The tag is the action's data read as an int, so an action without data would be listed as 0.
    for (const QAction *action : menu.actions())
        texts.append(QString::number(action->data().toInt()) + u':' + action->text());
    return texts;
}

} // namespace

// The help menu of a window (F1) and its problem report.
class HelpMenuTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    QTemporaryDir m_folder;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        // The working directory belongs to the process, so the old one is kept for
        // cleanupTestCase().
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
    }
    // Leaves the temporary folder before the destructor of m_folder deletes it.
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        // The six lines of the report come from these slots: 5 is the company, 3 and 4 the
        // database, 6 and 2 the user, 1 and 0 the two rights, 8 the program.
        const std::pair<int, QString> values[] = {{5, u"FIRMA"_s}, {3, u"(local)\\KO"_s}, {4, u"KADRY"_s},
                                                 {6, u"Jan Nowak"_s}, {2, u"JAN"_s}, {1, u"0"_s},
                                                 {0, u"2"_s}, {8, u"TMR"_s}, {23, u"ORB TMR"_s}};
        for (const auto &[slot, value] : values)
            wSYSTEM.set(slot, value);
        m_db = std::make_unique<test::ConnectedDatabase>();
        ResetSystemParameterCache();
    }

    void cleanup()
    {
        // Empty runners drop the scripted answers. Those capture locals of the finished test by
        // reference, so they must not outlive it.
        setMenuRunner({});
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
        const QString report = u"2:Zgłoś problem, uwagę, rozszerzenie."_s;
        // The report is offered in every row; the help page needs both a page and a base, and
        // either one alone gives no item.
        QTest::newRow("no page") << QString() << u"pomoc.example.org/wiki/"_s << QStringList{report};
        QTest::newRow("page and base") << u"kontrah\\kontrahf1_konta.html"_s << u"pomoc.example.org/wiki/"_s
                                       << QStringList{u"1:Wyświetl pomocnik"_s, report};
        QTest::newRow("page without base") << u"kontrah\\kontrahf1_konta.html"_s << QString()
                                           << QStringList{report};
    }
    // F1 pops the menu; "Wyświetl pomocnik" opens the page's address.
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
        window.setProperty(FormHelpFileProperty, page);
        InstallFormHelpKey(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        test::ScriptedDesktop desktop;
        int shown = 0;
        // Picks the first of two items, which is the help page; a null action stands for a menu
        // closed without a choice.
        test::answerMenu([&](QMenu &offered) -> QAction * {
            ++shown;
            // QCOMPARE leaves its function with a plain return, which a lambda returning QAction *
            // cannot have, so it gets a lambda of its own.
            [&] { QCOMPARE(helpMenuItems(offered), menu); }();
            return offered.actions().size() > 1 ? offered.actions().first() : nullptr;
        });
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(shown, 1);
        QCOMPARE(FormHelpDescription(), u"TKONTRAHF5 Konto bankowe"_s);
        if (menu.size() > 1) {
            QCOMPARE(FormHelpAddress(), u"pomoc.example.org/wiki/kontrah/kontrahf1_konta.html"_s);
            QCOMPARE(desktop.opened.size(), 1);
            // The page's folder separator reaches the browser as "/", never as "%5C".
            QCOMPARE(desktop.opened.first().toEncoded(),
                     QByteArray("http://pomoc.example.org/wiki/kontrah/kontrahf1_konta.html"));
        } else {
            // Without the page item the address stays empty, even in the row that has a page but
            // no base.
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
        int reports = 0;
        // This answer serves both calls of ShowFormHelpMenu below; only the answer for the report
        // dialog is replaced between them.
        test::answerMenu([](QMenu &offered) {
            return test::actionByText(offered, u"Zgłoś problem, uwagę, rozszerzenie."_s);
        });
        test::answerModal<THELPF>([&](THELPF &w) {
            ++reports;
            [&] {
                QCOMPARE(w.windowTitle(), u"Zgloszenie problemu"_s);
                QCOMPARE(w.contextLines(), expected);
                QVERIFY(w.BWyslij->isHidden());
            }();
            return 0;
        });
        ShowFormHelpMenu(&window);
        QCOMPARE(reports, 1);

        test::SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        // The third and fourth fields point the mail account at the test server, on whatever port
        // it was given.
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
                w.BWyslij->click();
                // The result is read right after the click, so "Wyślij" must have finished and
                // accepted the dialog by then.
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
        // The body is HTML: the typed <IBAN> has to arrive escaped, and the six lines are escaped
        // the same way before they are looked for.
        QVERIFY2(body.contains(u"Nie zapisuje się konto &lt;IBAN&gt;."_s), qPrintable(body));
        for (const QString &line : expected)
            QVERIFY2(body.contains(line.toHtmlEscaped()), qPrintable(line));
    }
};

TMR_TEST_MAIN(HelpMenuTest)
#include "test_help_menu.moc"
