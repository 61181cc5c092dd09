#include "employees_test_support.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/absences/absence_editor.h"
#include "employees/absences/absence_rules.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::at;
using namespace tmr::employees;

// The absence editor's rules on a fresh database: days and hours from the
// schedule or the calendar, the month check, the amounts of sickness and
// vacation rows, the "331" and continuation counters with their limits,
// the insurance-code percentage, the copy of a kind's earlier values, and
// the detection of continued sickness in another module. Employee Nowak
// with a contract from 2020; absence kinds of the time fixture (1 "UW"
// vacation, 5 "L4" sickness).
class AbsenceRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // An editor on a new absence of the employee.
    std::unique_ptr<AbsenceEditor> newAbsence(int typ)
    {
        auto editor = std::make_unique<AbsenceEditor>();
        editor->KON_ID = m_employee;
        editor->TYP = typ;
        editor->open(0);
        editor->newRecord();
        return editor;
    }

    std::unique_ptr<AbsenceEditor> openAbsence(int id, int typ)
    {
        auto editor = std::make_unique<AbsenceEditor>();
        editor->KON_ID = m_employee;
        editor->TYP = typ;
        editor->open(id);
        return editor;
    }

    void insuranceCode(const QString &code, const QString &percent)
    {
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 58}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, code}, {u"SLO_PAR1"_s, percent}});
    }

    // A stored sickness or vacation row with its insurance code and flags.
    int storedAbsence(int employee, int kind, const QDate &from, const QDate &to, const QString &zus = {},
                      bool continued = false, bool pregnancy = false)
    {
        const int days = int(from.daysTo(to)) + 1;
        const int id = m_fixture->absence(employee, kind, from, to, days, 0);
        db::execute(db(), u"UPDATE zprze SET UPR_ZUS = :ZUS, UPR_CIAG = :CIAG, UPR_CIAZA = :CIAZA WHERE UPR_ID = :ID"_s,
                    {{u":ZUS"_s, zus}, {u":CIAG"_s, continued ? 1 : 0}, {u":CIAZA"_s, pregnancy ? 1 : 0},
                     {u":ID"_s, id}});
        return id;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_employee = m_fixture->employee(u"Nowak"_s);
        wSYSTEM.set(8, u"TMR"_s);
    }

    void cleanup()
    {
        wSYSTEM.set(8, {});
        m_fixture.reset();
        m_database.reset();
    }

    void daysFromSchedule_data()
    {
        QTest::addColumn<double>("norm");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<double>>("planned"); // from 2024-05-06, one a day
        QTest::addColumn<bool>("monthRow");
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("hours");
        QTest::newRow("3/4 time, norm 7") << 7.0 << 3 << 4 << QString() << QList<double>{7, 7} << true << 2.7 << 14.0;
        QTest::newRow("half time, norm 8, code 151") << 8.0 << 1 << 2 << u"151"_s << QList<double>{8, 8} << true << 4.0
                                                     << 16.0;
        QTest::newRow("7 of 8 hours") << 8.0 << 1 << 1 << QString() << QList<double>{7} << true << 0.9 << 7.0;
        QTest::newRow("5 of 8 hours") << 8.0 << 1 << 1 << QString() << QList<double>{5} << true << 0.6 << 5.0;
        QTest::newRow("norm below 1 counts 8") << 0.0 << 1 << 1 << QString() << QList<double>{4} << true << 0.5 << 4.0;
        QTest::newRow("no month row") << 8.0 << 1 << 1 << QString() << QList<double>{8, 8} << false << 0.0 << 0.0;
        QTest::newRow("code 331: calendar days") << 8.0 << 1 << 1 << u"331"_s << QList<double>{8, 8, 8} << true
                                                 << 3.0 << 0.0;
    }

    // With parameter 70 "1" a vacation without code or with "151" takes its
    // days from the planned hours, in tenths; any other code counts days.
    void daysFromSchedule()
    {
        QFETCH(double, norm);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(QString, code);
        QFETCH(QList<double>, planned);
        QFETCH(bool, monthRow);
        QFETCH(double, days);
        QFETCH(double, hours);
        db::execute(db(), u"UPDATE hkontrah SET KON_CRM1 = :N WHERE KON_ID = :ID"_s,
                    {{u":N"_s, norm}, {u":ID"_s, m_employee}});
        m_fixture->contract(m_employee, QDate(2020, 1, 1), {}, u"P"_s, numerator, denominator);
        m_fixture->parameter(70, u"1"_s);
        if (monthRow) {
            timerecords::TimeRow row = m_fixture->monthRow(m_employee, 2024, 5);
            for (int i = 0; i < planned.size(); ++i)
                row.day(6 + i).H = planned[i];
            row.day(20).H = 8; // outside the absence
            m_fixture->save(row);
        }

        auto editor = newAbsence(0);
        RecordBuffer &qs = *editor->QS;
        qs.setValue(u"UPR_ZUS"_s, code);
        qs.setValue(u"UPR_OD"_s, at(2024, 5, 6));
        qs.setValue(u"UPR_DO"_s, at(2024, 5, 6 + int(planned.size()) - 1));
        QCOMPARE(qs.money(u"UPR_DNI"_s), Money::fromDouble(days));
        QCOMPARE(qs.number(u"UPR_GODZ"_s), hours);
    }

    // A last day in another month is refused and the days recounted for one day.
    void lastDayInAnotherMonth()
    {
        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(AbsenceMonthMismatchText));
        auto editor = newAbsence(1);
        RecordBuffer &qs = *editor->QS;
        qs.setValue(u"UPR_OD"_s, at(2024, 3, 28));
        qs.setValue(u"UPR_DO"_s, at(2024, 4, 2));
        QCOMPARE(qs.dateTime(u"UPR_DO"_s), at(2024, 3, 28));
        QCOMPARE(qs.money(u"UPR_DNI"_s), Money::fromWhole(1));
    }

    void amounts_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("base");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("typedDays");
        QTest::addColumn<QString>("days");
        QTest::addColumn<double>("percentAfter");
        QTest::addColumn<QString>("amount");
        QTest::newRow("sickness 80 %") << 1 << u"64.17"_s << 80.0 << 0.0 << u"3"_s << u"3"_s << 80.0 << u"154.02"_s;
        QTest::newRow("sickness 2.5 days to 2") << 1 << u"64.17"_s << 80.0 << 0.0 << u"2.5"_s << u"2"_s << 80.0
                                                << u"102.68"_s;
        QTest::newRow("sickness 3.5 days to 4") << 1 << u"64.17"_s << 80.0 << 0.0 << u"3.5"_s << u"4"_s << 80.0
                                                << u"205.36"_s;
        QTest::newRow("sickness 0 % is 100") << 1 << u"10"_s << 0.0 << 0.0 << u"3"_s << u"3"_s << 100.0 << u"30"_s;
        QTest::newRow("vacation 1.25 days to 1.3") << 0 << u"25.5"_s << 0.0 << 10.0 << u"1.25"_s << u"1.3"_s << 0.0
                                                   << u"255"_s;
        QTest::newRow("vacation tenths stay") << 0 << u"25.5"_s << 0.0 << 10.0 << u"1.2"_s << u"1.2"_s << 0.0
                                              << u"255"_s;
    }

    // Sickness: the base a day at the percentage, times whole days (a typed
    // part of a day to the even day). Vacation: the base an hour times the
    // hours, days in tenths.
    void amounts()
    {
        QFETCH(int, typ);
        QFETCH(QString, base);
        QFETCH(double, percent);
        QFETCH(double, hours);
        QFETCH(QString, typedDays);
        QFETCH(QString, days);
        QFETCH(double, percentAfter);
        QFETCH(QString, amount);
        auto editor = newAbsence(typ);
        RecordBuffer &qs = *editor->QS;
        if (percent != 0)
            qs.setValue(u"UPR_PROC"_s, percent);
        qs.setValue(u"UPR_GODZ"_s, hours);
        qs.setMoney(u"UPR_PODST"_s, Money::fromText(base));
        qs.setMoney(u"UPR_DNI"_s, Money::fromText(typedDays));
        QCOMPARE(qs.money(u"UPR_DNI"_s), Money::fromText(days));
        QCOMPARE(qs.money(u"UPR_KWOTA"_s), Money::fromText(amount));
        if (typ == 1)
            QCOMPARE(qs.number(u"UPR_PROC"_s), percentAfter);
    }

    void sicknessDaysInYear_data()
    {
        QTest::addColumn<int>("birthYear");
        QTest::addColumn<bool>("red");
        QTest::newRow("born 1970: limit 14") << 1970 << true;
        QTest::newRow("born 1971: limit 33") << 1971 << false;
    }

    // The "331" days of the year of the absence (a half-open year: the last
    // day of the year counts, the first of the next does not) against the
    // limit of the employee's age.
    void sicknessDaysInYear()
    {
        QFETCH(int, birthYear);
        QFETCH(bool, red);
        db::execute(db(), u"UPDATE hkontrah SET KON_DATAUR = :D WHERE KON_ID = :ID"_s,
                    {{u":D"_s, QDate(birthYear, 6, 1)}, {u":ID"_s, m_employee}});
        const int current = storedAbsence(m_employee, 5, QDate(2021, 3, 1), QDate(2021, 3, 10), u"331"_s);
        storedAbsence(m_employee, 5, QDate(2021, 12, 31), QDate(2021, 12, 31), u"331"_s);
        storedAbsence(m_employee, 5, QDate(2021, 11, 1), QDate(2021, 11, 5), u"331"_s);
        storedAbsence(m_employee, 5, QDate(2021, 10, 1), QDate(2021, 10, 20), u"313"_s);
        storedAbsence(m_employee, 5, QDate(2022, 1, 1), QDate(2022, 1, 9), u"331"_s);
        auto editor = openAbsence(current, 1);
        const AbsenceCounters c = editor->counters();
        QCOMPARE(c.first, 16.0);
        QCOMPARE(c.firstRed, red);
        QVERIFY(!c.continuationComputed);
    }

    // The continued sickness walks back from the employee's last sickness
    // row to the first that does not continue, which counts too.
    void continuationCounter()
    {
        storedAbsence(m_employee, 5, QDate(2023, 11, 1), QDate(2023, 11, 30), u"331"_s, true);
        storedAbsence(m_employee, 5, QDate(2024, 1, 1), QDate(2024, 1, 4), u"331"_s, false);
        storedAbsence(m_employee, 5, QDate(2024, 2, 1), QDate(2024, 2, 10), u"331"_s, true);
        const int last = storedAbsence(m_employee, 5, QDate(2024, 3, 1), QDate(2024, 3, 7), u"331"_s, true);
        storedAbsence(m_employee, 1, QDate(2024, 3, 20), QDate(2024, 3, 22)); // a vacation: not a sickness row
        auto editor = openAbsence(last, 1);
        const AbsenceCounters c = editor->counters();
        QVERIFY(c.continuationComputed);
        QCOMPARE(c.continuation, 21);
        QVERIFY(!c.continuationRed);

        // Without continuation on the row nothing is counted.
        editor->QS->setValue(u"UPR_CIAG"_s, 0);
        QVERIFY(!editor->counters().continuationComputed);
    }

    void continuationLimit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("pregnancy");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("red");
        QTest::newRow("311: 140 days") << u"311"_s << false << 140 << false;
        QTest::newRow("311: 141 days") << u"311"_s << false << 141 << true;
        QTest::newRow("331 in pregnancy: 270 days") << u"331"_s << true << 270 << false;
        QTest::newRow("331 in pregnancy: 271 days") << u"331"_s << true << 271 << true;
        QTest::newRow("331: 183 days") << u"331"_s << false << 183 << true;
    }

    void continuationLimit()
    {
        QFETCH(QString, code);
        QFETCH(bool, pregnancy);
        QFETCH(int, days);
        QFETCH(bool, red);
        const QDate start(2024, 1, 1);
        storedAbsence(m_employee, 5, start, start.addDays(days - 11), code, false, pregnancy);
        const int last = storedAbsence(m_employee, 5, start.addDays(days - 10), start.addDays(days - 1), code, true,
                                       pregnancy);
        auto editor = openAbsence(last, 1);
        const AbsenceCounters c = editor->counters();
        QCOMPARE(c.continuation, days);
        QCOMPARE(c.continuationRed, red);
    }

    void insurancePercent_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("pregnancy");
        QTest::addColumn<double>("percent");
        QTest::newRow("70") << u"313"_s << false << 70.0;
        QTest::newRow("not a number") << u"314"_s << false << 100.0;
        QTest::newRow("no entry") << u"399"_s << false << 100.0;
        QTest::newRow("pregnancy") << u"313"_s << true << 100.0;
    }

    // The percentage of the insurance code, through the code's field rule.
    void insurancePercent()
    {
        QFETCH(QString, code);
        QFETCH(bool, pregnancy);
        QFETCH(double, percent);
        insuranceCode(u"313"_s, u"70"_s);
        insuranceCode(u"314"_s, u"abc"_s);
        auto editor = newAbsence(1);
        RecordBuffer &qs = *editor->QS;
        qs.setValue(u"UPR_CIAZA"_s, pregnancy ? 1 : 0);
        qs.setValue(u"UPR_ZUS"_s, code);
        QCOMPARE(qs.number(u"UPR_PROC"_s), percent);
    }

    void kindCopy_data()
    {
        QTest::addColumn<bool>("ownRow");
        QTest::addColumn<int>("component");
        QTest::addColumn<QString>("zus");
        QTest::addColumn<double>("percent");
        QTest::newRow("the employee's own latest") << true << 11 << u"313"_s << 80.0;
        QTest::newRow("anyone's latest") << false << 22 << u"331"_s << 60.0;
    }

    // A new kind takes the pay component, percentage and code of the latest
    // absence of that kind (by its last day); the code's own percentage
    // (50 for both codes here) stays out of it.
    void kindCopy()
    {
        QFETCH(bool, ownRow);
        QFETCH(int, component);
        QFETCH(QString, zus);
        QFETCH(double, percent);
        insuranceCode(u"313"_s, u"50"_s);
        insuranceCode(u"331"_s, u"50"_s);
        const int other = m_fixture->employee(u"Kowalski"_s);
        const auto set = [this](int id, int w, const QString &code, double proc) {
            db::execute(db(), u"UPDATE zprze SET UPR_KOD_W = :W, UPR_ZUS = :ZUS, UPR_PROC = :P WHERE UPR_ID = :ID"_s,
                        {{u":W"_s, w}, {u":ZUS"_s, code}, {u":P"_s, proc}, {u":ID"_s, id}});
        };
        set(storedAbsence(other, 5, QDate(2024, 2, 1), QDate(2024, 2, 5)), 22, u"331"_s, 60);
        set(storedAbsence(other, 5, QDate(2024, 1, 1), QDate(2024, 1, 5)), 33, u"333"_s, 70);
        if (ownRow) {
            set(storedAbsence(m_employee, 5, QDate(2023, 12, 1), QDate(2023, 12, 5)), 11, u"313"_s, 80);
            set(storedAbsence(m_employee, 5, QDate(2023, 10, 1), QDate(2023, 10, 5)), 44, u"314"_s, 90);
        }
        auto editor = newAbsence(1);
        RecordBuffer &qs = *editor->QS;
        qs.setValue(u"UPR_KOD_D"_s, int(test::TimeFixture::Sickness));
        QCOMPARE(qs.integer(u"UPR_KOD_W"_s), component);
        QCOMPARE(qs.text(u"UPR_ZUS"_s), zus);
        QCOMPARE(qs.number(u"UPR_PROC"_s), percent);
    }

    void continuationDetection_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QDate>("vacationEnd");
        QTest::addColumn<bool>("continued");
        QTest::newRow("ends on the window's first day") << u"PLACE"_s << QDate(2024, 2, 1) << true;
        QTest::newRow("ends the day before") << u"PLACE"_s << QDate(2024, 1, 31) << false;
        QTest::newRow("working-time module") << u"TMR"_s << QDate(2024, 2, 1) << false;
    }

    // In another module a new sickness continues when the employee has any
    // absence ending on or after the first day of the month three months
    // before its own.
    void continuationDetection()
    {
        QFETCH(QString, module);
        QFETCH(QDate, vacationEnd);
        QFETCH(bool, continued);
        wSYSTEM.set(8, module);
        storedAbsence(m_employee, 1, vacationEnd.addDays(-2), vacationEnd);
        auto editor = newAbsence(1);
        editor->QS->setValue(u"UPR_OD"_s, at(2024, 5, 10));
        QCOMPARE(editor->QS->integer(u"UPR_CIAG"_s) != 0, continued);
    }

    // A sickness marked continued takes the base of the latest other
    // sickness in the window when it has a pay component.
    void earlierBase()
    {
        wSYSTEM.set(8, u"PLACE"_s);
        const int earlier = storedAbsence(m_employee, 5, QDate(2024, 3, 25), QDate(2024, 3, 31), u"331"_s);
        db::execute(db(), u"UPDATE zprze SET UPR_PODST = 55.55, UPR_UPO_ID = 7, UPR_PODST_DATA = :D WHERE UPR_ID = :ID"_s,
                    {{u":D"_s, QDate(2024, 2, 1)}, {u":ID"_s, earlier}});
        auto editor = newAbsence(1);
        RecordBuffer &qs = *editor->QS;
        qs.setValue(u"UPR_KOD_W"_s, 10);
        qs.setValue(u"UPR_OD"_s, at(2024, 5, 10));
        QCOMPARE(qs.integer(u"UPR_CIAG"_s), 1);
        QCOMPARE(qs.integer(u"UPR_UPO_ID"_s), 7);
        QCOMPARE(qs.money(u"UPR_PODST"_s), Money::fromText(u"55.55"));
        QCOMPARE(qs.date(u"UPR_PODST_DATA"_s), QDate(2024, 2, 1));
    }
};

TMR_TEST_MAIN(AbsenceRulesTest)
#include "test_absence_rules.moc"
