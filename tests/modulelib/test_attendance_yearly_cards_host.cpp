/*
 * Calls the export TMR18 through the module loader and checks the dialog from inside the call,
 * with test::Person working the window while the export runs. initTestCase() fills a separate
 * database and puts its connection string into wSYSTEM entry 45 before the call. The handler reads
 * the year, presses the button and collects the surnames into local variables, which are compared
 * once the call has returned.
 */
#include "library_person.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;

// Another program of the suite calling TMR18: the yearly card dialog
// proposes the current year and lists the company's employees of that year.
class AttendanceYearlyCardsHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;
    // Holds the employees the dialog must list. None of them are written to m_host, so the
    // expected names can only come from this database.
    std::unique_ptr<test::TestDatabase> m_library;

private slots:
    void initTestCase()
    {
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        test::TimeFixture fixture(m_library->db());
        fixture.company(u"Alfa"_s);
        const int year = QDate::currentDate().year();
        fixture.monthRow(fixture.employee(u"Nowak"_s), year, 1);
        fixture.monthRow(fixture.employee(u"Adamski"_s), year, 5);
        // Has a row for last year only, so this name must be missing from the list.
        fixture.monthRow(fixture.employee(u"Zieliński"_s), year - 1, 5);
        ConnectionString c;
        c.settings = m_library->settings();
        c.settings.applicationName = u"KADRY"_s;
        c.workstation = u"GOSC (host)"_s;
        wSYSTEM.set(2, u"GOSC"_s);
        wSYSTEM.set(8, u"KADRY"_s);
        wSYSTEM.set(45, c.toString());
        wPARAM.clear();
    }

    void cleanupTestCase()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void listsTheEmployeesOfTheYear()
    {
        int year = 0;
        QStringList surnames;
        test::Person person;
        const int result = person.call(u"TMR18"_s, [&](QWidget *window) {
            year = window->findChild<QSpinBox *>(u"SpinEdit1"_s)->value();
            // The list stays empty until this button is pressed, so the model is read after the
            // click.
            window->findChild<QPushButton *>(u"BitBtn1"_s)->click();
            QAbstractItemModel *model = window->findChild<QTableView *>()->model();
            // The column is looked up by its heading, which keeps the test independent of the
            // column order.
            int surname = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == u"Nazwisko"_s)
                    surname = c;
            for (int r = 0; r < model->rowCount(); ++r)
                surnames.append(model->index(r, surname).data().toString());
        });
        QCOMPARE(result, 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF15"_s});
        QCOMPARE(person.seen().messages, QStringList());
        QCOMPARE(year, QDate::currentDate().year());
        QCOMPARE(surnames, (QStringList{u"Adamski"_s, u"Nowak"_s}));
    }
};

TMR_TEST_MAIN(AttendanceYearlyCardsHostTest)
#include "test_attendance_yearly_cards_host.moc"
