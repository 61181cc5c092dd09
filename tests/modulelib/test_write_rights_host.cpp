#include "library_person.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QAction>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace tmr;

// A host of the suite whose user may only view (slot 0 "1") calling the
// library's exports that write: the windows offer no writing button, their
// writing slots refuse with the rights message, and nothing is stored;
// the same calls by a user who writes ("2") store.
class WriteRightsHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;
    std::unique_ptr<test::TestDatabase> m_library;
    int m_nowak = 0;

    QSqlDatabase library() const { return m_library->db(); }

    int count(const QString &table) const
    {
        return db::selectValue(library(), u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    // What the person saw calling the export; in each window the button
    // named is read and the slot named is run as a click would run it.
    struct Seen
    {
        test::Seen seen;
        bool buttonEnabled = false;
    };
    Seen call(const QString &exportName, const QString &button, const char *slot)
    {
        Seen shown;
        test::Person person;
        person.call(exportName, [&](QWidget *window) {
            if (button.isEmpty())
                return;
            if (auto *b = window->findChild<QPushButton *>(button))
                shown.buttonEnabled = b->isEnabled();
            for (QAction *action : window->findChildren<QAction *>())
                if (action->objectName() == button || action->text() == button)
                    shown.buttonEnabled = action->isEnabled();
            if (*slot)
                QMetaObject::invokeMethod(window, slot);
        });
        shown.seen = person.seen();
        return shown;
    }

    static bool refused(const test::Seen &seen)
    {
        return seen.messages.size() == 1 && seen.messages[0].startsWith(u"Brak uprawnień do zapisu."_s);
    }

private slots:
    void initTestCase()
    {
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        test::TimeFixture fixture(library());
        fixture.company(u"Alfa"_s);
        fixture.calendarYear(QDate::currentDate().year());
        m_nowak = fixture.employee(u"Nowak"_s);
        ConnectionString c;
        c.settings = m_library->settings();
        c.settings.applicationName = u"KADRY-LIB"_s;
        c.workstation = u"GOSC (host)"_s;
        wSYSTEM.set(1, u"0"_s);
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

    // TMR7: the viewer's showing creates no month row, "Generuj
    // harmonogram" is disabled and refused; the writer's showing creates
    // the listed employee's row.
    void groupSchedules()
    {
        wPARAM.clear();
        wPARAM.set(0, QString::number(m_nowak) + u';');
        wSYSTEM.set(0, u"1"_s);
        const int rows = count(u"ztmr"_s);
        Seen shown = call(u"TMR7"_s, u"BitBtn7"_s, "GenerujHarmonogram");
        QCOMPARE(shown.seen.windows, QStringList{u"TTMRF7"_s});
        QVERIFY(!shown.buttonEnabled);
        QVERIFY2(refused(shown.seen), qPrintable(shown.seen.messages.join(u'|')));
        QCOMPARE(count(u"ztmr"_s), rows);

        wSYSTEM.set(0, u"2"_s);
        shown = call(u"TMR7"_s, u"BitBtn7"_s, "");
        QVERIFY(shown.buttonEnabled);
        QCOMPARE(count(u"ztmr"_s), rows + 1);
    }

    // TMR14: "Otwórz zmianę" disabled and refused for the viewer.
    void emergencyOpening()
    {
        wSYSTEM.set(0, u"1"_s);
        const int events = count(u"zczytnik"_s);
        const Seen shown = call(u"TMR14"_s, u"BitBtn1"_s, "OtworzZmiane");
        QCOMPARE(shown.seen.windows, QStringList{u"TTMRF14"_s});
        QVERIFY(!shown.buttonEnabled);
        QVERIFY2(refused(shown.seen), qPrintable(shown.seen.messages.join(u'|')));
        QCOMPARE(count(u"zczytnik"_s), events);
    }

    // PRZERWA: "Nowy urlop" disabled and refused for the viewer.
    void employeeAbsences()
    {
        wSYSTEM.set(0, u"1"_s);
        wPARAM.clear();
        wPARAM.set(0, QString::number(m_nowak));
        const int absences = count(u"zprze"_s);
        const Seen shown = call(u"PRZERWA"_s, u"Nowy urlop"_s, "NowyUrlop");
        QVERIFY(!shown.buttonEnabled);
        QVERIFY2(refused(shown.seen), qPrintable(shown.seen.messages.join(u'|')));
        QCOMPARE(count(u"zprze"_s), absences);
    }

    // TMR8 and TMR9, the batches of the library: refused before their
    // dialogs, nothing stored.
    void batches()
    {
        wSYSTEM.set(0, u"1"_s);
        const int rows = count(u"ztmr"_s);
        for (const QString &name : {u"TMR8"_s, u"TMR9"_s, u"TMR12"_s, u"TMR17"_s}) {
            const Seen shown = call(name, {}, "");
            QCOMPARE(shown.seen.windows, QStringList());
            QVERIFY2(refused(shown.seen), qPrintable(name));
        }
        QCOMPARE(count(u"ztmr"_s), rows);
    }
};

TMR_TEST_MAIN(WriteRightsHostTest)
#include "test_write_rights_host.moc"
