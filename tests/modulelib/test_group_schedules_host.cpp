/*
 * Calls the TMR7 module the way a host program does, through the global records wSYSTEM and
 * wPARAM, and looks at the window it opens. initTestCase fills a library database once and puts
 * its connection string into wSYSTEM; each test then sets the employee ids in wPARAM and runs
 * call(), which collects what the window shows. Both tests share the data and the records, so what
 * one leaves in a slot is there for the next.
 */
#include "library_person.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;

// A host of the suite calling TMR7 with its employee-id list in wPARAM:
// the kept group schedules window shows the listed employees, and a shop
// host (slot 8 "TMR_SKLEP") does not get the yearly printouts.
class GroupSchedulesHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;
    // The database the called module works on, separate from the host's own; it is reached through
    // the connection string in slot 45.
    std::unique_ptr<test::TestDatabase> m_library;
    int m_first = 0;
    int m_second = 0;

    // The surnames the window's grid shows, and which print items are visible.
    struct Shown
    {
        // Starts at -1 so that a call that never sets it cannot pass for the expected 0.
        int result = -1;
        test::Seen seen;
        QStringList surnames;
        QStringList printItems;
    };

    // The lambda receives the open window and copies out plain texts, so nothing in Shown refers
    // to the window after the call.
    Shown call()
    {
        Shown shown;
        test::Person person;
        shown.result = person.call(u"TMR7"_s, [&](QWidget *window) {
            auto *view = window->findChild<QTableView *>();
            QAbstractItemModel *model = view->model();
            // The column is found by its caption, so the test does not depend on the order of the
            // columns.
            int surname = -1;
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == u"Nazwisko"_s)
                    surname = c;
            for (int r = 0; r < model->rowCount(); ++r)
                shown.surnames.append(model->index(r, surname).data().toString());
            // Takes in the visible actions of the whole window, not just the printouts, so the
            // tests ask with contains() and do not compare the full list.
            for (QAction *item : window->findChildren<QAction *>())
                if (item->isVisible())
                    shown.printItems.append(item->text());
        });
        shown.seen = person.seen();
        return shown;
    }

private slots:
    void initTestCase()
    {
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        test::TimeFixture fixture(m_library->db());
        fixture.company(u"Alfa"_s);
        // No clock is fixed here, so the calendar has to be the current year's.
        fixture.calendarYear(QDate::currentDate().year());
        fixture.employee(u"Zieliński"_s);
        m_first = fixture.employee(u"Nowak"_s);
        m_second = fixture.employee(u"Adamski"_s);
        ConnectionString c;
        c.settings = m_library->settings();
        c.settings.applicationName = u"KADRY-LIB"_s;
        c.workstation = u"GOSC (host)"_s;
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"GOSC"_s);
        // The second test changes this slot and does not put it back; a test added after it must
        // set the slot itself.
        wSYSTEM.set(8, u"KADRY"_s);
        wSYSTEM.set(45, c.toString());
        wPARAM.clear();
    }

    void cleanupTestCase()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void showsTheListedEmployees()
    {
        wPARAM.set(0, QString::number(m_first) + u';');
        // Slots 1 to 3 stay empty, and Nowak before Adamski is not the order by name, so the
        // result shows the list's own order.
        wPARAM.set(4, QString::number(m_second) + u';');
        const Shown shown = call();
        QCOMPARE(shown.result, 0);
        QCOMPARE(shown.seen.windows, QStringList{u"TTMRF7"_s});
        QCOMPARE(shown.seen.messages, QStringList());
        QCOMPARE(shown.surnames, (QStringList{u"Nowak"_s, u"Adamski"_s}));
        QVERIFY(shown.printItems.contains(u"Wydruk ewidencji roczny"_s));
    }

    void shopHostHidesTheYearlyPrintouts()
    {
        wSYSTEM.set(8, u"TMR_SKLEP"_s);
        // Slot 4 still holds an id from the test before.
        wPARAM.clear();
        wPARAM.set(0, QString::number(m_second) + u';');
        const Shown shown = call();
        QCOMPARE(shown.seen.windows, QStringList{u"TTMRF7"_s});
        QCOMPARE(shown.surnames, QStringList{u"Adamski"_s});
        QVERIFY(!shown.printItems.contains(u"Wydruk ewidencji roczny"_s));
        // The monthly printout is still there, so the yearly one is missing because of the host
        // and not because no items were found.
        QVERIFY(shown.printItems.contains(u"Wydruk ewidencji"_s));
        QVERIFY(!shown.printItems.contains(u"Karta ewidencji Czasu Pracy"_s));
    }
};

TMR_TEST_MAIN(GroupSchedulesHostTest)
#include "test_group_schedules_host.moc"
