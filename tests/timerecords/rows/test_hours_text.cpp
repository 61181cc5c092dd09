/*
 * Checks the reading of time text as decimal hours and the night windows that run past midnight.
 * Two tests are table driven: Qt Test calls the slot once per row of the slot with the same name
 * plus _data, so a new case needs just a new row. The last test needs a database, because its
 * windows come from stored parameters and employee rows, and it changes the parameters before it
 * looks at the employees.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "timerecords/rows/hours_text.h"
#include "timerecords/rows/night_window.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// Single times read as decimal hours, and the night windows of the program
// and of an employee.
class HoursTextTest : public QObject
{
    Q_OBJECT

private slots:
    void hoursTextToDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hours");
        QTest::newRow("empty") << u""_s << 0.0;
        QTest::newRow("not a number") << u"x"_s << 0.0;
        QTest::newRow("lone colon") << u":"_s << 0.0;
        QTest::newRow("hours and a colon") << u"8:"_s << 8.0;
        QTest::newRow("colon and minutes") << u":30"_s << 0.5;
        QTest::newRow("whole hours") << u"8"_s << 8.0;
        QTest::newRow("half past") << u"7:30"_s << 7.5;
        // 20 / 60 = 0.3333, so 7.3333 rounds to 7.33; 7:40 below gives 7.6667 and rounds up to
        // 7.67.
        QTest::newRow("a third: two decimals") << u"7:20"_s << 7.33;
        QTest::newRow("59 minutes") << u"0:59"_s << 0.98;
        QTest::newRow("two thirds: half away") << u"7:40"_s << 7.67;
        QTest::newRow("a decimal is not a whole number") << u"7.5"_s << 0.0;
        QTest::newRow("unreadable hours keep the minutes") << u"x:15"_s << 0.25;
        // What follows the first colon is "30:15", which is no whole number and so adds 0 minutes
        // to the hour.
        QTest::newRow("only the first colon") << u"1:30:15"_s << 1.0;
        QTest::newRow("blanks around the number") << u" 6 "_s << 6.0;
        // Minutes are not limited to 59: 1 + 90 / 60 = 2.5.
        QTest::newRow("minutes past 59") << u"1:90"_s << 2.5;
    }

    void hoursTextToDecimal()
    {
        QFETCH(QString, text);
        QFETCH(double, hours);
        QCOMPARE(HoursTextToDecimal(text), hours);
    }

    void windowPastMidnight_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("windowEnd");
        // An end before the start belongs to the next day, so 24 is added: 7 + 24 = 31. An end of
        // 0 is the exception and gets no 24, although it is below the start.
        QTest::newRow("21 to 7 runs to 31") << 21.0 << 7.0 << 31.0;
        QTest::newRow("22 to 6 runs to 30") << 22.0 << 6.0 << 30.0;
        QTest::newRow("an end of 0 stays") << 22.0 << 0.0 << 0.0;
        QTest::newRow("an end after the start stays") << 1.0 << 5.0 << 5.0;
        QTest::newRow("an end equal to the start stays") << 6.0 << 6.0 << 6.0;
    }

    void windowPastMidnight()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, windowEnd);
        const NightWindow window = NightWindow::fromHours(start, end);
        QCOMPARE(window.start, start);
        QCOMPARE(window.end, windowEnd);
    }

    // Parameters 48 and 49, read by either rule, and the employee's own pair.
    void programAndEmployeeWindows()
    {
        test::ConnectedDatabase database;
        test::TimeFixture fixture(database.dane().POLACZENIE());
        fixture.company();
        QCOMPARE(ProgramNightWindow(), (NightWindow{21, 31}));

        fixture.parameter(48, u"21:20"_s);
        fixture.parameter(49, u"6:40"_s);
        // TimeToHours keeps three decimals and HoursTextToDecimal two, so 6:40 ends at 6.667 + 24
        // = 30.667 here and at 6.67 + 24 = 30.67 below.
        const NightWindow asTimes = ProgramNightWindow(NightHoursReading::TimeToHours);
        QCOMPARE(asTimes.start, 21.333);
        QCOMPARE(asTimes.end, 30.667);
        const NightWindow asHoursText = ProgramNightWindow(NightHoursReading::HoursTextToDecimal);
        QCOMPARE(asHoursText.start, 21.33);
        QCOMPARE(asHoursText.end, 30.67);

        // Parameters 48 and 49 now give another window, so getting 21 to 31 back shows that the
        // fallback is the window passed in, not one read again.
        const NightWindow program{21, 31};
        test::TimeFixture::Employee night;
        night.nightStart = 22;
        night.nightEnd = 6;
        const int own = fixture.employee(night);
        // A start of 22 with an end of 0 is not a usable pair: the program's window then replaces
        // both hours, not just the end.
        night.nightEnd = 0;
        const int half = fixture.employee(night);
        const int none = fixture.employee(u"Zwykły"_s);
        const QSqlDatabase db = fixture.db();
        QCOMPARE(EmployeeNightWindow(db, own, program), (NightWindow{22, 30}));
        QCOMPARE(EmployeeNightWindow(db, half, program), program);
        QCOMPARE(EmployeeNightWindow(db, none, program), program);
        QCOMPARE(EmployeeNightWindow(db, 999999, program), program);
    }
};

TMR_TEST_MAIN(HoursTextTest)
#include "test_hours_text.moc"
