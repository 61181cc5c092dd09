/*
 * Runs the presence reports the way another program does, through module calls TMR16 and TMR15,
 * with the library working on a database of its own. initTestCase prepares that database once for
 * both tests and passes its connection through the global wSYSTEM. Each test then lets a Person
 * act on the dialogs that open, and checks what is left on the screen after the call has returned.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"
#include "library_person.h"

#include "foundation/data/data_module.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::Person;

namespace {

// The library's print window left showing, found by its name.
QWidget *shownPrintWindow()
{
    // topLevelWidgets also returns hidden windows, so visibility is checked along with the name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == u"TDRUK"_s)
            return w;
    return nullptr;
}

} // namespace

// Another program of the suite calling the presence reports of the module
// library on the database of slot 45: the monthly table for March 2024 left
// in the print window, and the moment dialog proposing today.
class PresenceReportsHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;   // the host's own connection
    std::unique_ptr<test::TestDatabase> m_library;      // the library's, slot 45

private slots:
    void initTestCase()
    {
        // The directory comes from the environment; without TMR_TEST_BIN the text is empty.
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        // The fixture is needed only to store the rows, which remain in the library's database
        // after it goes out of scope.
        test::TimeFixture fixture(m_library->db());
        fixture.company();
        test::TimeFixture::Employee kowalski;
        kowalski.surname = u"Kowalski"_s;
        kowalski.name = u"Jan"_s;
        const int id = fixture.employee(kowalski);
        timerecords::TimeRow row = fixture.monthRow(id, 2024, 3);
        row.TMR_HG = 168;
        row.TMR_C1 = 170;
        row.TMR_C2 = 2;
        fixture.save(row);
        // The kind of this break is not set afterwards, and the table is expected to show its 1.5
        // hours as a service break, so the actual time stays at 170.
        fixture.readerEvent(id, QDateTime(QDate(2024, 3, 4), QTime(10, 0)), QDateTime(QDate(2024, 3, 4), QTime(11, 30)),
                            0, 2);

        ConnectionString c;
        c.settings = m_library->settings();
        c.settings.applicationName = u"KADRY"_s;
        c.workstation = u"GOSC (host)"_s;
        wSYSTEM.set(2, u"GOSC"_s);
        wSYSTEM.set(8, u"KADRY"_s);
        // Slot 45 carries the whole connection as text, which is how the library is told to use a
        // database other than the host's.
        wSYSTEM.set(45, c.toString());
        wPARAM.clear();
    }

    void cleanupTestCase()
    {
        // Both objects are global, so nothing of this connection may remain after the tests.
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void monthlyTableStaysInThePrintWindow()
    {
        Person person;
        const int result = person.call(u"TMR16"_s, [](QWidget *window) {
            // The callback may be handed other windows too; only the period dialog is filled in
            // and accepted.
            if (window->objectName() != u"TSYSF6"_s)
                return;
            window->findChild<QLineEdit *>(u"EROK"_s)->setText(u"2024"_s);
            window->findChild<QComboBox *>(u"EMIES"_s)->setCurrentText(u"03"_s);
            // Called by name through the meta-object, because the window is known here only as a
            // QWidget.
            QMetaObject::invokeMethod(window, "accept");
        });
        QCOMPARE(result, 0);
        QCOMPARE(person.seen().windows, QStringList{u"TSYSF6"_s});
        QWidget *window = shownPrintWindow();
        QVERIFY(window);
        auto *preview = window->findChild<QPlainTextEdit *>(u"EDRUK"_s);
        QVERIFY(preview);
        const QString rule(140, u'=');
        const QStringList lines{
            rule,
            u"| Lp | Nazwisko i Imię                   | Harmonogram | Czas pracy  | Godz. 50    | Godz. 100   "
            "| Przerwy słu.| Przerwy pry.| Rzeczywisty |"_s,
            u"|----|-----------------------------------|-------------|-------------|-------------|"
            "-------------|-------------|-------------|-------------|"_s,
            u"|0001|Kowalski Jan                       |   168       |   170,00    |     2,00    |     0,00    "
            "|    1,50     |    0,00     |  170,00     |"_s,
            rule};
        const QString expected = lines.join(u'\n');
        // Only the end is compared, since the preview opens with the system header lines.
        QVERIFY2(preview->toPlainText().endsWith(expected), qPrintable(preview->toPlainText()));
        // The window outlives the call; hidden here, it cannot be found by the next test, which
        // expects no print window.
        window->hide();
    }

    void momentDialogProposesToday()
    {
        QString proposed;
        Person person;
        // The callback only reads the proposed date and starts no report.
        QCOMPARE(person.call(u"TMR15"_s, [&](QWidget *window) {
            if (auto *date = window->findChild<QLineEdit *>(u"EOD"_s))
                proposed = date->text();
        }), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TSYSF25"_s});
        QCOMPARE(proposed, formatShortDate(QDate::currentDate()));
        QVERIFY(!shownPrintWindow());
    }
};

TMR_TEST_MAIN(PresenceReportsHostTest)
#include "test_presence_reports_host.moc"
