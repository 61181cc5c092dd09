#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/pay/vacation_pay_base.h"
#include "foundation/data/row_insert.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The vacation-pay base: the fixed part (contract amounts by parameter 245,
// the month's hours from the employee's row or the calendar), and the walk
// over the payroll lines of recent months for the variable part (starting
// month, settled month within 31 days, skipped months, which lines and
// components count, hours modes of parameter 72), and parameter 251.
// Absences start on 2024-05-15 unless a case says otherwise; variable
// components are W10 and W11, W20 is fixed, W30 neither.
class VacationPayBaseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    int m_contract = 0;
    int m_register = 0;   // the company's payroll-list register
    int m_list = 0;       // a payroll list on it

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // The hour totals of a month row: TMR_HG, C1, C2, C3, C6, UG, ZG.
    void setMonth(int owner, int year, int month, QList<double> totals)
    {
        totals.resize(7);
        timerecords::TimeRow row = m_fixture->monthRow(owner, year, month);
        row.TMR_HG = totals[0];
        row.TMR_C1 = totals[1];
        row.TMR_C2 = totals[2];
        row.TMR_C3 = totals[3];
        row.TMR_C6 = totals[4];
        row.TMR_UG = totals[5];
        row.TMR_ZG = totals[6];
        m_fixture->save(row);
    }

    void setAmounts(int contract, const QStringList &amounts)
    {
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            const QString column = i == 0 ? u"UMO_KWOTA"_s : u"UMO_KWOTA"_s + QString::number(i);
            db::execute(db(), u"UPDATE zumowy SET "_s + column + u" = :V WHERE UMO_ID = :ID"_s,
                        {{u":V"_s, Money::fromText(amounts[i]).toVariant()}, {u":ID"_s, contract}});
        }
    }

    int addRegister(int company)
    {
        return insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"LWY"_s}, {u"REJ_FIR_ID"_s, company}}).toInt();
    }

    int addList(int registerId)
    {
        return insertRow(db(), u"zlistag"_s, {{u"ULG_SYMBOL"_s, u"L"_s}, {u"ULG_REJESTR"_s, registerId}}).toInt();
    }

    // A payroll line paid on `paid`, settling `settles`, with 'W' amounts by code.
    void payLine(int contract, int list, const QDate &paid, const QDate &settles,
                 const QList<std::pair<int, QString>> &amounts, const QString &kind = u"W"_s)
    {
        const int line = insertRow(db(), u"zlista"_s,
                                   {{u"ULI_ULG_ID"_s, list},
                                    {u"ULI_UMO_ID"_s, contract},
                                    {u"ULI_KON_ID"_s, m_employee},
                                    {u"ULI_OKRES"_s, settles},
                                    {u"ULI_DATA"_s, paid}})
                             .toInt();
        for (const auto &[code, amount] : amounts) {
            insertRow(db(), u"zlistas"_s,
                      {{u"ULS_ULI_ID"_s, line},
                       {u"ULS_ULW_OZN"_s, kind},
                       {u"ULS_ULW_KOD"_s, code},
                       {u"ULS_KWOTA"_s, Money::fromText(amount).toVariant()}});
        }
    }

    void addComponent(int code, const QString &vacationRule)
    {
        insertRow(db(), u"zsklad"_s,
                  {{u"ULW_OZN"_s, u"W"_s}, {u"ULW_KOD"_s, code}, {u"ULW_NAZWA"_s, u"S"_s}, {u"ULW_URLOP"_s, vacationRule}});
    }

    VacationPayBase compute(const QDate &date = {2024, 5, 15})
    {
        const std::optional<VacationPayBase> base = ComputeVacationPayBase(db(), m_employee, date.startOfDay());
        if (!base)
            QTest::qFail("no result", __FILE__, __LINE__);
        return base.value_or(VacationPayBase{});
    }

    // "name amount hours" of each month found.
    static QStringList monthsOf(const VacationPayBase &base)
    {
        QStringList months;
        for (const VacationPayMonth &m : base.months) {
            if (!m.name.isEmpty())
                months << m.name + u' ' + m.amount.toText() + u' ' + QString::number(m.hours);
        }
        return months;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        m_contract = m_fixture->contract(m_employee, QDate(2020, 1, 1));
        m_register = addRegister(m_fixture->companyId());
        m_list = addList(m_register);
        addComponent(10, u"Z"_s);
        addComponent(11, u"Z"_s);
        addComponent(20, u"S"_s);
        addComponent(30, QString());
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // Fixed hours: the employee's TMR_HG, else working days x fraction x
    // norm to hundredths, halves to even; a norm reading as 0 counts 8.
    void fixedHours_data()
    {
        QTest::addColumn<double>("workingDays");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<double>("norm");
        QTest::addColumn<double>("employeeHours");
        QTest::addColumn<double>("expected");
        QTest::newRow("half time") << 21.0 << 1 << 2 << 8.0 << 0.0 << 84.0;
        QTest::newRow("43.125 to even") << 23.0 << 1 << 4 << 7.5 << 0.0 << 43.12;
        QTest::newRow("employee's planned hours win") << 23.0 << 1 << 4 << 7.5 << 40.0 << 40.0;
        QTest::newRow("norm 0.4 reads as none") << 21.0 << 1 << 1 << 0.4 << 0.0 << 168.0;
        QTest::newRow("fraction 0/0 counts whole") << 20.0 << 0 << 0 << 8.0 << 0.0 << 160.0;
    }

    void fixedHours()
    {
        QFETCH(double, workingDays);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(double, norm);
        QFETCH(double, employeeHours);
        QFETCH(double, expected);
        db::execute(db(), u"UPDATE hkontrah SET KON_CRM1 = :N WHERE KON_ID = :ID"_s,
                    {{u":N"_s, norm}, {u":ID"_s, m_employee}});
        db::execute(db(), u"UPDATE zumowy SET UMO_WYML = :L, UMO_WYMM = :M WHERE UMO_ID = :ID"_s,
                    {{u":L"_s, numerator}, {u":M"_s, denominator}, {u":ID"_s, m_contract}});
        setMonth(m_fixture->companyId(), 2024, 5, {0, workingDays});
        if (employeeHours > 0)
            setMonth(m_employee, 2024, 5, {employeeHours});
        QCOMPARE(compute().fixedHours, expected);
    }

    // Parameter 245 counts the contract's fixed amounts by its ";"; seven
    // or more give an error and no result.
    void fixedAmount_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two") << u";;"_s << u"1100.0000"_s;
        QTest::newRow("default six") << QString() << u"1111.1100"_s;
        QTest::newRow("items do not matter") << u"a;b;c;"_s << u"1110.0000"_s;
        QTest::newRow("none") << u"x"_s << u"0.0000"_s;
        QTest::newRow("seven") << u";;;;;;;"_s << QString();
    }

    void fixedAmount()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, expected);
        setAmounts(m_contract, {u"1000"_s, u"100"_s, u"10"_s, u"1"_s, u"0.1"_s, u"0.01"_s});
        setMonth(m_fixture->companyId(), 2024, 5, {0, 20});
        if (!parameter.isEmpty())
            m_fixture->parameter(245, parameter);
        if (expected.isEmpty()) {
            test::ScriptedMessages messages;
            messages.expectError(FixedAmountListTooLongText());
            QVERIFY(!ComputeVacationPayBase(db(), m_employee, QDateTime(QDate(2024, 5, 15), QTime())));
            return;
        }
        QCOMPARE(compute().fixedAmount.toText(), expected);
    }

    // Of two employment contracts valid at the date the latest started
    // counts; a civil-law contract never does.
    void latestStartedContract()
    {
        setAmounts(m_contract, {u"1000"_s});
        const int later = m_fixture->contract(m_employee, QDate(2024, 1, 1));
        setAmounts(later, {u"2000"_s});
        const int civil = m_fixture->contract(m_employee, QDate(2024, 5, 1), {}, u"Z"_s);
        setAmounts(civil, {u"5000"_s});
        const int ended = m_fixture->contract(m_employee, QDate(2024, 3, 1), QDate(2024, 5, 14));
        setAmounts(ended, {u"7000"_s});
        QCOMPARE(compute().fixedAmount.toText(), u"2000.0000"_s);
        QCOMPARE(compute(QDate(2024, 5, 14)).fixedAmount.toText(), u"7000.0000"_s);
    }

    // The walk starts after the last month worked when that lies more than
    // a year before the date, else at the month before the date's month.
    void walkStart_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("months");
        QTest::newRow("last worked month a year before") << QDate(2024, 5, 15)
                                                         << QStringList{u"czerwiec 2023 600.0000 160"_s};
        QTest::newRow("last worked month within a year")
            << QDate(2024, 5, 1) << QStringList{u"kwiecień 2024 800.0000 168"_s, u"czerwiec 2023 600.0000 160"_s};
    }

    void walkStart()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, months);
        m_fixture->parameter(72, u"1"_s); // planned hours: the settled rows need no worked hours
        setMonth(m_employee, 2023, 5, {0, 100});
        setMonth(m_employee, 2023, 6, {160});
        setMonth(m_employee, 2024, 4, {168});
        payLine(m_contract, m_list, QDate(2023, 6, 28), QDate(2023, 6, 1), {{10, u"600"_s}});
        payLine(m_contract, m_list, QDate(2024, 4, 28), QDate(2024, 4, 1), {{10, u"800"_s}});
        QCOMPARE(monthsOf(compute(date)), months);
    }

    // Lines paid in March 2024 take the hours of the month they settle when
    // it lies within 31 days of 1 March, else March's own.
    void settledMonth_data()
    {
        QTest::addColumn<QDate>("settles");
        QTest::addColumn<double>("hours");
        QTest::newRow("31 days before") << QDate(2024, 1, 30) << 100.0;
        QTest::newRow("32 days before") << QDate(2024, 1, 29) << 150.0;
        QTest::newRow("31 days after") << QDate(2024, 4, 1) << 170.0;
        QTest::newRow("32 days after") << QDate(2024, 4, 2) << 150.0;
    }

    void settledMonth()
    {
        QFETCH(QDate, settles);
        QFETCH(double, hours);
        setMonth(m_employee, 2024, 1, {0, 100});
        setMonth(m_employee, 2024, 3, {0, 150});
        setMonth(m_employee, 2024, 4, {0, 170});
        payLine(m_contract, m_list, QDate(2024, 3, 10), settles, {{10, u"1000"_s}});
        const VacationPayBase base = compute();
        QCOMPARE(monthsOf(base), QStringList{u"marzec 2024 1000.0000 "_s + QString::number(hours)});
        QCOMPARE(base.variableHours, hours);
    }

    // A month whose settled month has no hours is skipped and the walk goes
    // on; it stops after three months found, the most recent first.
    void skippedMonthsAndThree()
    {
        setMonth(m_employee, 2024, 1, {0, 100});
        setMonth(m_employee, 2023, 12, {0, 90});
        setMonth(m_employee, 2023, 11, {0, 80});
        setMonth(m_employee, 2023, 10, {0, 70});
        payLine(m_contract, m_list, QDate(2024, 3, 10), QDate(2024, 2, 1), {{10, u"999"_s}}); // February: no row
        payLine(m_contract, m_list, QDate(2024, 2, 10), QDate(2024, 1, 1), {{10, u"400"_s}});
        payLine(m_contract, m_list, QDate(2024, 1, 10), QDate(2023, 12, 1), {{10, u"300"_s}, {11, u"50"_s}});
        payLine(m_contract, m_list, QDate(2023, 12, 10), QDate(2023, 11, 1), {{10, u"200"_s}});
        payLine(m_contract, m_list, QDate(2023, 11, 10), QDate(2023, 10, 1), {{10, u"100"_s}});
        const VacationPayBase base = compute();
        QCOMPARE(monthsOf(base), (QStringList{u"luty 2024 400.0000 100"_s, u"styczeń 2024 350.0000 90"_s,
                                              u"grudzień 2023 200.0000 80"_s}));
        QCOMPARE(base.variableAmount.toText(), u"950.0000"_s);
        QCOMPARE(base.variableHours, 270.0);
        QCOMPARE(base.variableHourlyBase.toText(), u"3.5185"_s);
    }

    // Only 'W' amounts of variable components on employment contracts of
    // the employee count, on the company's registers unless the company
    // stands for the whole firm or has no payroll-list register.
    void countedLines_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("ownRegister");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company's registers") << u"123"_s << true << u"1000.0000"_s;
        QTest::newRow("Cała firma") << u"Cała firma"_s << true << u"1200.0000"_s;
        QTest::newRow("no register of the company") << u"123"_s << false << u"1200.0000"_s;
    }

    void countedLines()
    {
        QFETCH(QString, nip);
        QFETCH(bool, ownRegister);
        QFETCH(QString, expected);
        db::execute(db(), u"UPDATE hkontrah SET KON_NIP = :NIP WHERE KON_ID = :ID"_s,
                    {{u":NIP"_s, nip}, {u":ID"_s, m_fixture->companyId()}});
        if (!ownRegister)
            db::execute(db(), u"UPDATE hrejestry SET REJ_OZN = 'FVS' WHERE REJ_REJESTR = :R"_s, {{u":R"_s, m_register}});
        setMonth(m_employee, 2024, 4, {0, 160});
        const QDate paid(2024, 4, 28);
        const QDate settles(2024, 4, 1);
        payLine(m_contract, m_list, paid, settles, {{10, u"1000"_s}, {20, u"500"_s}, {30, u"50"_s}});
        payLine(m_contract, m_list, paid, settles, {{10, u"70"_s}}, u"D"_s);
        const int civil = m_fixture->contract(m_employee, QDate(2024, 1, 1), {}, u"Z"_s);
        payLine(civil, m_list, paid, settles, {{10, u"300"_s}});
        const int otherCompany = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}}).toInt();
        payLine(m_contract, addList(addRegister(otherCompany)), paid, settles, {{11, u"200"_s}});
        const int colleague = m_fixture->employee(u"Kowal"_s);
        payLine(m_fixture->contract(colleague, QDate(2020, 1, 1)), m_list, paid, settles, {{10, u"400"_s}});
        QCOMPARE(compute().variableAmount.toText(), expected);
    }

    // Parameter 72: how the hours of the settled month are counted.
    void hoursModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("hours");
        QTest::newRow("0 worked") << u"0"_s << 150.0;
        QTest::newRow("1 planned less absences") << u"1"_s << 136.0;
        QTest::newRow("2 worked less overtime") << u"2"_s << 135.0;
        QTest::newRow("3 worked and night") << u"3"_s << 170.0;
        QTest::newRow("9 none: skipped") << u"9"_s << 0.0;
    }

    void hoursModes()
    {
        QFETCH(QString, mode);
        QFETCH(double, hours);
        m_fixture->parameter(72, mode);
        setMonth(m_employee, 2024, 4, {160, 150, 10, 5, 20, 16, 8});
        payLine(m_contract, m_list, QDate(2024, 4, 28), QDate(2024, 4, 1), {{10, u"1000"_s}});
        const VacationPayBase base = compute();
        QCOMPARE(base.variableHours, hours);
        QCOMPARE(base.variableAmount.toText(), hours > 0 ? u"1000.0000"_s : u"0.0000"_s);
        if (hours == 136.0)
            QCOMPARE(base.variableHourlyBase.toText(), u"7.3529"_s);
    }

    // Parameter 251 "1": no fixed part, so the total is the variable hourly base.
    void withoutFixedPart_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("fixedBase");
        QTest::addColumn<QString>("total");
        QTest::newRow("with the fixed part") << u"0"_s << u"17.8571"_s << u"24.1071"_s;
        QTest::newRow("without") << u"1"_s << u"0.0000"_s << u"6.2500"_s;
    }

    void withoutFixedPart()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, fixedBase);
        QFETCH(QString, total);
        m_fixture->parameter(251, parameter);
        setAmounts(m_contract, {u"3000"_s});
        setMonth(m_fixture->companyId(), 2024, 5, {0, 21});
        setMonth(m_employee, 2024, 4, {0, 160});
        payLine(m_contract, m_list, QDate(2024, 4, 28), QDate(2024, 4, 1), {{10, u"1000"_s}});
        const VacationPayBase base = compute();
        QCOMPARE(base.fixedHours, 168.0);
        QCOMPARE(base.fixedHourlyBase.toText(), fixedBase);
        QCOMPARE(base.variableHourlyBase.toText(), u"6.2500"_s);
        QCOMPARE(base.totalHourlyBase().toText(), total);
    }

    // Without a valid employment contract: no fixed amount and no variable part.
    void noContract()
    {
        db::execute(db(), u"DELETE FROM zumowy"_s);
        setMonth(m_employee, 2024, 4, {0, 160});
        payLine(m_contract, m_list, QDate(2024, 4, 28), QDate(2024, 4, 1), {{10, u"1000"_s}});
        const VacationPayBase base = compute();
        QCOMPARE(base.fixedAmount.toText(), u"0.0000"_s);
        QVERIFY(monthsOf(base).isEmpty());
        QCOMPARE(base.totalHourlyBase().toText(), u"0.0000"_s);
    }
};

TMR_TEST_MAIN(VacationPayBaseTest)
#include "test_vacation_pay_base.moc"
