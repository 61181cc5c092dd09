/*
 * Drives the window against a test database that is set up again for each test with one company
 * and four employees. The tests show the window, put text into its edits and call its methods
 * directly, then look at the rows of the grid's model or at the events in zczytnik. A question the
 * window will ask has to be announced to a ScriptedMessages object before the call that raises it.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/ui/grid/data_grid.h"
#include "modulelib/ui/emergency_opening_window.h"
#include "platform/clock.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

// The emergency opening window offscreen: its extra columns, the phrase
// narrowing, what a second showing resets, and opening the marked rows.
class EmergencyOpeningWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Built on the connection of m_database, so it is declared after it and goes away before it.
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->db(); }

    QStringList surnames(TTMRF14 &w) const
    {
        QStringList names;
        for (int row = 0; row < w.DS->model()->totalRowCount(); ++row)
            names.append(w.DS->model()->value(row, u"KON_NAZWA1"_s).toString());
        return names;
    }

    // Counts the whole table, which works because no other test's events are in this database.
    int eventCount() const { return db::selectValue(db(), u"SELECT COUNT(*) FROM zczytnik"_s).toInt(); }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        // Upper case, mixed case and a Polish first letter, so the narrowing test can tell whether
        // letter case matters.
        for (const QString &surname : {u"KOWALSKI"_s, u"Kowalczyk"_s, u"ŁUCZAK"_s, u"Adamski"_s})
            m_fixture->employee(surname);
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void extraColumnsFollowTheDictionary()
    {
        // Entry "O" of dictionary 110 has to exist before the window is shown; its SLO_PAR2 text
        // becomes the caption of KON_NAZ2, and the other five extra columns stay hidden.
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 110}, {u"SLO_KOD"_s, u"O"_s}, {u"SLO_PAR2"_s, u"Brygada"_s}});
        TTMRF14 w;
        w.show();
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(w.DS->isColumnVisible(u"KON_NAZ"_s + QString::number(i)), i == 2);
        QCOMPARE(w.DS->captionOf(w.DS->columnOf(u"KON_NAZ2"_s)), u"Brygada"_s);
    }

    // Sorted by surname descending, the phrase narrows the surname column,
    // letter case ignored, Polish letters included.
    void narrowsBySortColumn()
    {
        TTMRF14 w;
        w.show();
        QCOMPARE(surnames(w).size(), 4);
        // The narrowing takes its column from this order, without the DESC.
        w.DS->setOrderFields(u"KON_NAZWA1 DESC"_s);
        w.Edit1->setText(u"kow"_s);
        w.Zawezenie();
        QCOMPARE(w.filterColumn(), u"KON_NAZWA1"_s);
        QCOMPARE(w.filterPhrase(), u"kow"_s);
        QStringList found = surnames(w);
        // Sorting makes the check independent of the grid's order. It goes by character code, so
        // "KOWALSKI" comes before "Kowalczyk" ('O' is below 'o').
        found.sort();
        QCOMPARE(found, (QStringList{u"KOWALSKI"_s, u"Kowalczyk"_s}));
        w.Edit1->setText(u"łu"_s);
        w.Zawezenie();
        QCOMPARE(surnames(w), QStringList{u"ŁUCZAK"_s});
        w.Zerowanie();
        QCOMPARE(surnames(w).size(), 4);
    }

    // A second showing drops the filter and shows today, keeping the hour.
    void secondShowingResets()
    {
        TTMRF14 w;
        w.show();
        w.Edit1->setText(u"kow"_s);
        w.Zawezenie();
        // The hour and the date are both changed, so the second showing must tell them apart: only
        // the date goes back.
        w.GODZ->setText(u"22:15"_s);
        w.EOD->setText(u"2024-03-12"_s);
        w.hide();
        w.show();
        QCOMPARE(w.filterColumn(), QString());
        QCOMPARE(surnames(w).size(), 4);
        QCOMPARE(w.EOD->text(), workstationToday().toString(u"yyyy-MM-dd"_s));
        QCOMPARE(w.GODZ->text(), u"22:15"_s);
    }

    // Only marked rows are opened; a current row alone opens nothing.
    void opensTheMarkedRowsOnly()
    {
        TTMRF14 w;
        w.show();
        w.EOD->setText(u"2024-03-12"_s);
        w.DS->setCurrentRow(0);
        {
            // The question comes even with nothing marked, so the zero events checked below are
            // not due to a missing "yes".
            test::ScriptedMessages messages;
            messages.expectAsk(u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s, true);
            w.OtworzZmiane();
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(eventCount(), 0);
        // Marked in the order 2, 0, while the events are expected for row 0 and then row 2.
        w.DS->toggleMark(2);
        w.DS->toggleMark(0);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s, true);
            w.OtworzZmiane();
            QCOMPARE(messages.pending(), 0);
        }
        // In the grid's order, whatever the order of marking.
        db::Query q(db(), u"SELECT ZCZ_KON_ID, ZCZ_CZASOD FROM zczytnik ORDER BY ZCZ_ID"_s);
        q.exec();
        QList<int> opened;
        while (q.next()) {
            opened.append(q.value(0).toInt());
            // The date is the one typed into EOD; 6:00 is the window's own hour, as this test
            // leaves GODZ alone.
            QCOMPARE(q.dateTimeValue(u"ZCZ_CZASOD"_s), QDateTime(QDate(2024, 3, 12), QTime(6, 0)));
        }
        QCOMPARE(opened, (QList<int>{w.DS->model()->value(0, u"KON_ID"_s).toInt(),
                                     w.DS->model()->value(2, u"KON_ID"_s).toInt()}));
    }
};

TMR_TEST_MAIN(EmergencyOpeningWindowTest)
#include "test_emergency_opening_window.moc"
