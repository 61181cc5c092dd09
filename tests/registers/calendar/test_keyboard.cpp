#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "registers/ui/calendar/calendar_window.h"
#include "registers/ui/contact_entry_opener.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// "Terminarz" by keys alone, on Wednesday 8 October 2025: the arrows move
// the chosen day (a day, a week, into the next month), Insert adds an entry
// to the chosen day, Enter goes into the day plan and opens the entry there.
class RegistersKeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<FixedClock> m_clock;

    QSqlDatabase db() const { return m_database->db(); }

    static QWidget *focused() { return QApplication::focusWidget(); }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        wSYSTEM.set(6, u"Anna Nowak"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 10, 8), QTime(10, 0)));
    }

    void cleanup()
    {
        m_clock.reset();
        m_database.reset();
        wSYSTEM.clear();
    }

    void calendarByKeys()
    {
        const int entry = insertRow(db(), u"hkontrahk"_s,
                                    {{u"KOK_DATA"_s, QDateTime(QDate(2025, 10, 16), QTime(9, 0))},
                                     {u"KOK_PRZEDSTAW"_s, u"EWA"_s},
                                     {u"KOK_SPRAWA"_s, u"Spotkanie"_s}})
                              .toInt();
        QList<ContactEntryCall> calls;
        const ScopedOpener<int(const ContactEntryCall &)> opener(ContactEntryOpener, [&](const ContactEntryCall &call) {
            calls.append(call);
            return 1;
        });
        TTERMINARZF w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Tab reaches the chosen day (today); the arrows move it.
        QFrame *today = nullptr;
        for (int i = 0; i < 60 && !today; ++i) {
            QTest::keyClick(focused() ? focused() : static_cast<QWidget *>(&w), Qt::Key_Tab);
            if (auto *frame = qobject_cast<QFrame *>(focused()); frame && TTERMINARZF::cellDate(frame).isValid())
                today = frame;
        }
        QVERIFY(today);
        QCOMPARE(TTERMINARZF::cellDate(today), QDate(2025, 10, 8));
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(w.selectedDay, QDate(2025, 10, 9));
        QTest::keyClick(focused(), Qt::Key_Down);
        QTest::keyClick(focused(), Qt::Key_Left);
        QCOMPARE(w.selectedDay, QDate(2025, 10, 15));
        QCOMPARE(TTERMINARZF::cellDate(focused()), QDate(2025, 10, 15));

        // Insert adds an entry to the chosen day.
        QTest::keyClick(focused(), Qt::Key_Insert);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().ID, 0);
        QCOMPARE(calls.last().TRYB, 2);
        QCOMPARE(calls.last().DATA.value_or(QDateTime()).date(), QDate(2025, 10, 15));

        // The next day has the entry: Enter goes to it in the plan, Enter
        // again opens it.
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(w.selectedDay, QDate(2025, 10, 16));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), w.DS->view());
        QCOMPARE(w.DS->model()->value(w.DS->currentRow(), u"KOK_ID"_s).toInt(), entry);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().ID, entry);

        // From the last week down into November, the month shown follows.
        QWidget *day = nullptr;
        for (const auto &week : w.P)
            for (QFrame *panel : week)
                if (TTERMINARZF::cellDate(panel) == w.selectedDay)
                    day = panel;
        QVERIFY(day);
        day->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(w.selectedDay, QDate(2025, 11, 6));
        QCOMPARE(w.shownMonth, 11);
        QCOMPARE(TTERMINARZF::cellDate(focused()), QDate(2025, 11, 6));
        w.hide();
    }
};

TMR_TEST_MAIN(RegistersKeyboardTest)
#include "test_keyboard.moc"
