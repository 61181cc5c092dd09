#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/pay/payroll_parameters.h"
#include "employees/pay/sickness_base_sheet.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The sickness-benefit base sheet: the months of a new sheet and their
// rates; "Przelicz" on both paths (employment start and end, chained
// contracts, worked days and the absences that reduce them, approved
// lists, the payment month, the pay classes, the second pass and the
// fallback of codes 121 and 122, the site variant); the month
// recalculation; the minimum check. Unless a case says otherwise the
// reference month is July 2024 (month 1 June 2024, month 12 July 2023),
// the absence starts on 2024-07-10, the contract runs from 2015 with the
// amounts 3000 + 500 (+ 1000 in UMO_KWOTA5, never counted), the rates are
// 9.76 + 2.45 + 1.5 = 13.71 and the minimum wage 1000.
// Pay components: W10 fixed, W20 variable, W30 whole, W40 blank with the
// sickness flag (variable), W50 other. Absence kinds: 5 sickness, 6
// vacation left out of the base, 1 vacation.
class SicknessBaseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    int m_contract = 0;
    int m_register = 0;
    int m_approved = 0;   // an approved payroll list
    int m_unapproved = 0; // a list not approved
    QDate m_reference{2024, 7, 1};

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    QDate monthStart(int k) const { return m_reference.addMonths(-k); }

    void zRow(int code, const QString &value, const QDate &from = {2000, 1, 1}, const QDate &to = {})
    {
        insertRow(db(), u"zparam"_s,
                  {{u"ULP_FIRMA"_s, 0},
                   {u"ULP_OZN"_s, u"Z"_s},
                   {u"ULP_KOD"_s, code},
                   {u"ULP_KWOTA"_s, Money::fromText(value).toVariant()},
                   {u"ULP_DATA_OD"_s, from},
                   {u"ULP_DATA_DO"_s, to.isValid() ? QVariant(to) : QVariant()}});
    }

    void setMinimumWage(const QString &value)
    {
        db::execute(db(), u"UPDATE zparam SET ULP_KWOTA = :V WHERE ULP_OZN = 'Z' AND ULP_KOD = 21"_s,
                    {{u":V"_s, Money::fromText(value).toVariant()}});
    }

    void payComponent(int code, const QString &kind, bool sickness = false)
    {
        insertRow(db(), u"zsklad"_s,
                  {{u"ULW_OZN"_s, u"W"_s},
                   {u"ULW_KOD"_s, code},
                   {u"ULW_NAZWA"_s, QString(u"W"_s + QString::number(code))},
                   {u"ULW_RODZAJ"_s, kind},
                   {u"ULW_SC"_s, sickness ? 1 : 0}});
    }

    int payrollList(const QString &approvedBy, int registerId)
    {
        return insertRow(db(), u"zlistag"_s,
                         {{u"ULG_SYMBOL"_s, u"L"_s}, {u"ULG_REJESTR"_s, registerId}, {u"ULG_NICK_ZATW"_s, approvedBy}})
            .toInt();
    }

    // A payroll line settling month k, paid on `paid` (the 10th of month k
    // by default), with its sickness-base amount and 'W' amounts by code.
    void pay(int k, int list, const QList<std::pair<int, QString>> &amounts, const QString &lineBase = u"0"_s,
             QDate paid = {})
    {
        if (!paid.isValid())
            paid = monthStart(k).addDays(9);
        const int line = insertRow(db(), u"zlista"_s,
                                   {{u"ULI_ULG_ID"_s, list},
                                    {u"ULI_UMO_ID"_s, m_contract},
                                    {u"ULI_KON_ID"_s, m_employee},
                                    {u"ULI_OKRES"_s, monthStart(k).addDays(14)},
                                    {u"ULI_DATA"_s, paid},
                                    {u"ULI_SC"_s, Money::fromText(lineBase).toVariant()}})
                             .toInt();
        for (const auto &[code, amount] : amounts) {
            insertRow(db(), u"zlistas"_s,
                      {{u"ULS_ULI_ID"_s, line},
                       {u"ULS_ULW_OZN"_s, u"W"_s},
                       {u"ULS_ULW_KOD"_s, code},
                       {u"ULS_KWOTA"_s, Money::fromText(amount).toVariant()}});
        }
    }

    // Month k's working-time row: `planned` days with planned hours, the
    // days 1 to `planned`.
    void planned(int k, int days)
    {
        const QDate month = monthStart(k);
        timerecords::TimeRow row = m_fixture->monthRow(m_employee, month.year(), month.month());
        row.TMR_H = days;
        for (int d = 1; d <= days; ++d)
            row.day(d).H = 8;
        m_fixture->save(row);
    }

    void absence(int kind, int k, int fromDay, int toDay, double days)
    {
        const QDate month = monthStart(k);
        m_fixture->absence(m_employee, kind, month.addDays(fromDay - 1), month.addDays(toDay - 1), days, 8 * days);
    }

    void replaceContract(const QDate &from, const QDate &to = {})
    {
        db::execute(db(), u"DELETE FROM zumowy"_s);
        m_contract = m_fixture->contract(m_employee, from, to);
    }

    // A new sheet of the reference month, calculated.
    std::unique_ptr<SicknessBaseSheet> calculate(const QString &code = u"331"_s)
    {
        auto sheet = std::make_unique<SicknessBaseSheet>();
        sheet->KON_ID = m_employee;
        sheet->DATAOD = m_reference.addDays(9).startOfDay();
        sheet->OKRES = m_reference.addDays(14).startOfDay();
        sheet->KOD_ZUS = code;
        sheet->open();
        sheet->recalculate();
        return sheet;
    }

    static QString money(SicknessBaseSheet &sheet, const QString &field)
    {
        return sheet.row().money(field).toText();
    }
    static QString money(SicknessBaseSheet &sheet, const char16_t *stem, int k)
    {
        return money(sheet, SicknessBaseColumn(QStringView(stem), k));
    }
    static double number(SicknessBaseSheet &sheet, const char16_t *stem, int k)
    {
        return sheet.row().number(SicknessBaseColumn(QStringView(stem), k));
    }
    // "1" for each month (1 to 12) whose base counts, else "0".
    static QString counting(SicknessBaseSheet &sheet)
    {
        QString pattern;
        for (int k = 1; k <= SicknessBaseMonthCount; ++k)
            pattern += sheet.row().money(SicknessBaseColumn(u"UPO_POD", k)) > Money() ? u'1' : u'0';
        return pattern;
    }

private slots:
    void init()
    {
        ResetPayrollParameterCache();
        m_reference = QDate(2024, 7, 1);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        m_contract = m_fixture->contract(m_employee, QDate(2015, 1, 1));
        db::execute(db(), u"UPDATE zumowy SET UMO_KWOTA = 3000, UMO_KWOTA1 = 500, UMO_KWOTA5 = 1000"_s);
        for (int code = 1; code <= PayrollZCodeCount; ++code)
            zRow(code, u"1"_s);
        db::execute(db(), u"UPDATE zparam SET ULP_KWOTA = 9.76 WHERE ULP_KOD = 1"_s);
        db::execute(db(), u"UPDATE zparam SET ULP_KWOTA = 2.45 WHERE ULP_KOD = 3"_s);
        db::execute(db(), u"UPDATE zparam SET ULP_KWOTA = 1.5 WHERE ULP_KOD = 17"_s);
        setMinimumWage(u"1000"_s);
        payComponent(10, u"S"_s);
        payComponent(20, u"Z"_s);
        payComponent(30, u"C"_s);
        payComponent(40, QString(), true);
        payComponent(50, u"I"_s);
        m_fixture->absenceKind(5, u"L4"_s, false, false, true);
        m_fixture->absenceKind(6, u"UM"_s, true, false, false);
        db::execute(db(), u"UPDATE zsklad SET ULW_S2 = 1 WHERE ULW_OZN = 'D' AND ULW_KOD = 6"_s);
        m_fixture->absenceKind(1, u"UW"_s, true, true, false);
        m_register = insertRow(db(), u"hrejestry"_s,
                               {{u"REJ_OZN"_s, u"LWY"_s}, {u"REJ_FIR_ID"_s, m_fixture->companyId()}})
                         .toInt();
        m_approved = payrollList(u"ADMIN"_s, m_register);
        m_unapproved = payrollList(QString(), m_register);
    }

    void cleanup()
    {
        wSYSTEM.set(17, {});
        m_fixture.reset();
        m_database.reset();
        ResetPayrollParameterCache();
    }

    // A new sheet holds the twelve months before the reference month and
    // the rates valid on the first day of each.
    void newSheet()
    {
        db::execute(db(), u"UPDATE zparam SET ULP_DATA_DO = '2023-12-31' WHERE ULP_KOD = 1"_s);
        zRow(1, u"10.76"_s, QDate(2024, 1, 1));
        SicknessBaseSheet sheet;
        sheet.OKRES = QDateTime(QDate(2024, 7, 31), QTime(12, 0));
        sheet.open();
        QCOMPARE(sheet.row().state(), BufferState::Insert);
        QCOMPARE(sheet.row().date(u"UPO_OKRES1"_s), QDate(2024, 6, 1));
        QCOMPARE(sheet.row().date(u"UPO_OKRES12"_s), QDate(2023, 7, 1));
        QCOMPARE(number(sheet, u"UPO_SKL", 1), 14.71);
        QCOMPARE(number(sheet, u"UPO_SKL", 6), 14.71);
        QCOMPARE(number(sheet, u"UPO_SKL", 7), 13.71);
        QCOMPARE(money(sheet, u"UPO_PD"_s), u"0.0000"_s);
    }

    // Which months count: every month paid 3000 fixed over 20 of 20 days;
    // the employment's start and end cut months off.
    void excludedMonths_data()
    {
        QTest::addColumn<QList<QDate>>("contracts"); // from, to pairs; to may be invalid
        QTest::addColumn<QString>("counting");
        const QDate open;
        QTest::newRow("start on the 2nd") << QList<QDate>{{2023, 9, 2}, open} << u"111111111100"_s;
        QTest::newRow("start on the 3rd") << QList<QDate>{{2023, 9, 3}, open} << u"111111111000"_s;
        QTest::newRow("end on 2024-02-28") << QList<QDate>{{2015, 1, 1}, {2024, 2, 28}} << u"111101111111"_s;
        QTest::newRow("end on 2024-02-29") << QList<QDate>{{2015, 1, 1}, {2024, 2, 29}} << u"111111111111"_s;
        QTest::newRow("chained within 4 days")
            << QList<QDate>{{2015, 1, 1}, {2023, 8, 31}, {2023, 9, 3}, open} << u"111111111111"_s;
        QTest::newRow("gap of 4 days") << QList<QDate>{{2015, 1, 1}, {2023, 8, 31}, {2023, 9, 4}, open}
                                       << u"111111111000"_s;
    }

    void excludedMonths()
    {
        QFETCH(QList<QDate>, contracts);
        QFETCH(QString, counting);
        db::execute(db(), u"DELETE FROM zumowy"_s);
        for (qsizetype i = 0; i < contracts.size(); i += 2)
            m_contract = m_fixture->contract(m_employee, contracts[i], contracts[i + 1]);
        for (int k = 1; k <= 12; ++k) {
            planned(k, 20);
            pay(k, m_approved, {{10, u"3000"_s}});
        }
        auto sheet = calculate();
        QCOMPARE(this->counting(*sheet), counting);
        for (int k = 1; k <= 12; ++k) {
            const bool counts = counting[k - 1] == u'1';
            QCOMPARE(money(*sheet, u"UPO_KWOTA", k), counts ? u"3000.0000"_s : u"0.0000"_s);
            QCOMPARE(number(*sheet, u"UPO_DNIN", k), counts ? 20.0 : 0.0);
            if (counts)
                QCOMPARE(money(*sheet, u"UPO_POD", k), u"2588.7000"_s);
        }
        QVERIFY(!sheet->calculating());
    }

    // The days of month 1 (20 planned) after its absences, and whether it
    // counts: a fixed pay of 3000 becomes the contract's 3500 when the days
    // differ.
    void workedDays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("toDay");
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("nominal");
        QTest::addColumn<double>("worked");
        QTest::addColumn<QString>("base");
        QTest::newRow("sickness, half worked") << 5 << 1 << 10 << 10.0 << 20.0 << 10.0 << u"0.0000"_s;
        QTest::newRow("sickness, more than half") << 5 << 1 << 9 << 9.0 << 20.0 << 11.0 << u"3020.1500"_s;
        QTest::newRow("sickness over unplanned days") << 5 << 19 << 25 << 7.0 << 20.0 << 18.0 << u"3020.1500"_s;
        QTest::newRow("vacation left out of the base") << 6 << 3 << 5 << 3.0 << 17.0 << 17.0 << u"2588.7000"_s;
        QTest::newRow("vacation") << 1 << 3 << 5 << 3.0 << 20.0 << 20.0 << u"2588.7000"_s;
    }

    void workedDays()
    {
        QFETCH(int, kind);
        QFETCH(int, fromDay);
        QFETCH(int, toDay);
        QFETCH(double, days);
        QFETCH(double, nominal);
        QFETCH(double, worked);
        QFETCH(QString, base);
        planned(1, 20);
        pay(1, m_approved, {{10, u"3000"_s}});
        absence(kind, 1, fromDay, toDay, days);
        auto sheet = calculate();
        QCOMPARE(number(*sheet, u"UPO_DNIN", 1), nominal);
        QCOMPARE(number(*sheet, u"UPO_DNI", 1), worked);
        QCOMPARE(money(*sheet, u"UPO_POD", 1), base);
    }

    // The pay classes: month 1 variable 800 and fixed 2400 over 14 of 21
    // days; month 2 fixed 2000 over 15 of 20 days (the contract's 3500
    // instead); month 3 whole 1000 and variable 500 (blank class with the
    // sickness flag) over all its days. "Other" pay counts nowhere.
    void componentPath()
    {
        planned(1, 21);
        absence(5, 1, 15, 21, 7);
        pay(1, m_approved, {{10, u"2400"_s}, {20, u"800"_s}, {50, u"999"_s}});
        planned(2, 20);
        absence(5, 2, 1, 5, 5);
        pay(2, m_approved, {{10, u"2000"_s}});
        planned(3, 20);
        pay(3, m_approved, {{30, u"1000"_s}, {40, u"500"_s}});
        auto sheet = calculate();
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 1), u"4800.0000"_s);
        QCOMPARE(money(*sheet, u"UPO_POD", 1), u"4141.9200"_s);
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 2), u"3500.0000"_s);
        QCOMPARE(money(*sheet, u"UPO_POD", 2), u"3020.1500"_s);
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 3), u"1500.0000"_s);
        QCOMPARE(money(*sheet, u"UPO_POD", 3), u"1294.3500"_s);
        QCOMPARE(number(*sheet, u"UPO_SKL", 1), 13.71);
        QCOMPARE(counting(*sheet), u"111000000000"_s);
        QCOMPARE(money(*sheet, u"UPO_SUMA"_s), u"8456.4200"_s);
        QCOMPARE(sheet->row().integer(u"UPO_ILM"_s), 3);
        QCOMPARE(money(*sheet, u"UPO_PD"_s), u"93.9600"_s);
        QCOMPARE(sheet->row().state(), BufferState::Insert);
    }

    // An unapproved list: left out of the component path, counted by the
    // line-base path (its lines' ULI_SC).
    void unapprovedList_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("amount");
        QTest::newRow("components") << u"0"_s << u"0.0000"_s;
        QTest::newRow("line bases") << u"1"_s << u"1000.0000"_s;
    }

    void unapprovedList()
    {
        QFETCH(QString, path);
        QFETCH(QString, amount);
        m_fixture->parameter(250, path);
        planned(1, 20);
        pay(1, m_unapproved, {{10, u"1000"_s}}, u"1000"_s);
        auto sheet = calculate();
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 1), amount);
    }

    // Month 1 is settled by two payments, in June and in July; the rates
    // (13.71 in June, 14.71 from July) follow the payment month, that of
    // the row larger than the amount before it.
    void paymentMonth_data()
    {
        QTest::addColumn<QString>("july");
        QTest::addColumn<double>("rates");
        QTest::newRow("July's larger") << u"1500"_s << 14.71;
        QTest::newRow("July's smaller") << u"800"_s << 13.71;
    }

    void paymentMonth()
    {
        QFETCH(QString, july);
        QFETCH(double, rates);
        db::execute(db(), u"UPDATE zparam SET ULP_DATA_DO = '2024-06-30' WHERE ULP_KOD = 1"_s);
        zRow(1, u"10.76"_s, QDate(2024, 7, 1));
        planned(1, 20);
        pay(1, m_approved, {{10, u"1000"_s}}, u"0"_s, QDate(2024, 6, 28));
        pay(1, m_approved, {{10, july}}, u"0"_s, QDate(2024, 7, 5));
        auto sheet = calculate();
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 1), (Money::fromWhole(1000) + Money::fromText(july)).toText());
        QCOMPARE(number(*sheet, u"UPO_SKL", 1), rates);
    }

    // Codes 121 and 122 with no month counting: a second pass counts every
    // month with pay and worked days; without any, the contract's amounts
    // stand for one month and give the daily base. An edit of a month that
    // does not count keeps what the calculation gave.
    void handledApartCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("daily");
        QTest::newRow("121, second pass") << u"121"_s << true << u"3020.1500"_s << 1 << u"100.6700"_s;
        QTest::newRow("331, one pass") << u"331"_s << true << u"0.0000"_s << 0 << u"0.0000"_s;
        QTest::newRow("122, nothing paid") << u"122"_s << false << u"3500.0000"_s << 1 << u"116.6700"_s;
    }

    void handledApartCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, paid);
        QFETCH(QString, sum);
        QFETCH(int, months);
        QFETCH(QString, daily);
        planned(1, 20);
        absence(5, 1, 2, 20, 19);
        if (paid)
            pay(1, m_approved, {{10, u"150"_s}});
        auto sheet = calculate(code);
        for (int edit = 0; edit < 2; ++edit) {
            QCOMPARE(money(*sheet, u"UPO_SUMA"_s), sum);
            QCOMPARE(sheet->row().integer(u"UPO_ILM"_s), months);
            QCOMPARE(money(*sheet, u"UPO_PD"_s), daily);
            sheet->row().setValue(u"UPO_DNIN7"_s, 21);
        }
        QCOMPARE(sheet->row().number(u"UPO_DNIN7"_s), 21.0);
    }

    // The line-base path: month 1 with 1000 over 19 of 20 days (1052.6316
    // for the full month, kept to four decimals, rounded only once, so no
    // month recalculation ran during the calculation); a list in a register
    // of the company standing for the whole firm is left out. Codes 121
    // and 122 take no rates and divide by 31.
    void lineBasePath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("rates");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("daily");
        QTest::newRow("122") << u"122"_s << 0.0 << u"1052.6300"_s << u"33.9600"_s;
        QTest::newRow("331") << u"331"_s << 13.71 << u"908.3200"_s << u"30.2800"_s;
    }

    void lineBasePath()
    {
        QFETCH(QString, code);
        QFETCH(double, rates);
        QFETCH(QString, base);
        QFETCH(QString, daily);
        m_fixture->parameter(250, u"1"_s);
        const int whole = insertRow(db(), u"hkontrah"_s,
                                    {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Cała"_s}, {u"KON_NIP"_s, u"cała firma"_s}})
                              .toInt();
        const int wholeRegister =
            insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"LWY"_s}, {u"REJ_FIR_ID"_s, whole}}).toInt();
        planned(1, 20);
        absence(5, 1, 20, 20, 1);
        pay(1, m_approved, {}, u"1000"_s);
        planned(2, 20);
        pay(2, payrollList(u"ADMIN"_s, wholeRegister), {}, u"5000"_s);
        auto sheet = calculate(code);
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 2), u"0.0000"_s);
        QCOMPARE(number(*sheet, u"UPO_SKL", 1), rates);
        QCOMPARE(money(*sheet, u"UPO_POD", 1), base);
        QCOMPARE(money(*sheet, u"UPO_SUMA"_s), base);
        QCOMPARE(sheet->row().integer(u"UPO_ILM"_s), 1);
        QCOMPARE(money(*sheet, u"UPO_PD"_s), daily);
        QVERIFY(!sheet->calculating());
    }

    // Without a payroll register of the company the calculation ends with
    // the months set and the amounts empty. Clearing the amounts
    // recalculates no month: the bases and totals stay as they were.
    void noRegister()
    {
        db::execute(db(), u"DELETE FROM hrejestry"_s);
        planned(1, 20);
        pay(1, m_approved, {{10, u"3000"_s}});
        SicknessBaseSheet sheet;
        sheet.KON_ID = m_employee;
        sheet.DATAOD = m_reference.addDays(9).startOfDay();
        sheet.OKRES = m_reference.startOfDay();
        sheet.open();
        sheet.row().setValue(u"UPO_DNIN1"_s, 20);
        sheet.row().setValue(u"UPO_DNI1"_s, 20);
        sheet.row().setMoney(u"UPO_KWOTA1"_s, Money::fromWhole(2000));
        QCOMPARE(money(sheet, u"UPO_POD", 1), u"1725.8000"_s);
        sheet.recalculate();
        QCOMPARE(sheet.row().date(u"UPO_OKRES1"_s), QDate(2024, 6, 1));
        for (int k = 1; k <= SicknessBaseMonthCount; ++k)
            QVERIFY(sheet.row().isNull(SicknessBaseColumn(u"UPO_KWOTA", k)));
        QCOMPARE(money(sheet, u"UPO_POD", 1), u"1725.8000"_s);
        QCOMPARE(money(sheet, u"UPO_PD"_s), u"57.5300"_s);
        QVERIFY(!sheet.calculating());
    }

    // The site variant: before May 2020 (month 7) a supplement of 2250 or,
    // from December 2019, 2600 over the missing days replaces the scaling;
    // afterwards the vacation days are left out of the worked days. Month 1
    // has variable pay 1000 over 16 of 20 days and 2 days of vacation.
    void siteVariant_data()
    {
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QString>("amount");
        QTest::newRow("2250 supplement") << QDate(2020, 3, 1) << u"1450.0000"_s;
        QTest::newRow("2600 supplement") << QDate(2020, 8, 1) << u"1520.0000"_s;
        QTest::newRow("vacation days left out") << QDate(2021, 3, 1) << u"1428.5714"_s;
    }

    void siteVariant()
    {
        QFETCH(QDate, reference);
        QFETCH(QString, amount);
        wSYSTEM.set(17, u"BREDMOR"_s);
        m_reference = reference;
        planned(1, 20);
        absence(5, 1, 1, 4, 4);
        absence(1, 1, 5, 6, 2);
        pay(1, m_approved, {{20, u"1000"_s}});
        auto sheet = calculate();
        QCOMPARE(number(*sheet, u"UPO_DNI", 1), 16.0);
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 1), amount);
    }

    // Typing into a month: its base (to four decimals, contributions
    // rounded), then the sum of the positive bases, their number and the
    // daily base.
    void monthRecalculation()
    {
        SicknessBaseSheet sheet;
        sheet.OKRES = m_reference.startOfDay();
        sheet.DATAOD = m_reference.addDays(9).startOfDay();
        sheet.open();
        RecordBuffer &row = sheet.row();
        row.setValue(u"UPO_DNIN5"_s, 20);
        row.setValue(u"UPO_DNI5"_s, 16);
        row.setMoney(u"UPO_KWOTA5"_s, Money::fromWhole(2500));
        QCOMPARE(money(sheet, u"UPO_POD", 5), u"2696.5600"_s);
        QCOMPARE(money(sheet, u"UPO_SUMA"_s), u"2696.5600"_s);
        QCOMPARE(row.integer(u"UPO_ILM"_s), 1);
        QCOMPARE(money(sheet, u"UPO_PD"_s), u"89.8900"_s);
        row.setMoney(u"UPO_POD3"_s, Money::fromWhole(1000));
        row.setMoney(u"UPO_POD4"_s, Money::fromWhole(-5));
        QCOMPARE(money(sheet, u"UPO_SUMA"_s), u"3696.5600"_s);
        QCOMPARE(row.integer(u"UPO_ILM"_s), 2);
        QCOMPARE(money(sheet, u"UPO_PD"_s), u"61.6100"_s);
        // Half the days worked: the month no longer counts.
        row.setValue(u"UPO_DNI5"_s, 10);
        QCOMPARE(money(sheet, u"UPO_POD", 5), u"0.0000"_s);
        QCOMPARE(row.integer(u"UPO_ILM"_s), 1);
    }

    // The minimum check on a 2/3 contract with the minimum wage 4666: a
    // daily base below 89.48 is raised on Yes; a missing rate asks nothing
    // (and its placeholder row is no rate of a new sheet).
    void minimumCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // -1 no question, 0 No, 1 Yes
        QTest::addColumn<bool>("rateMissing");
        QTest::addColumn<QString>("daily");
        QTest::newRow("below, Yes") << u"50"_s << 1 << false << u"89.4800"_s;
        QTest::newRow("below, No") << u"50"_s << 0 << false << u"50.0000"_s;
        QTest::newRow("above") << u"89.49"_s << -1 << false << u"89.4900"_s;
        QTest::newRow("Z17 missing") << u"50"_s << -1 << true << u"50.0000"_s;
    }

    void minimumCheck()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, rateMissing);
        QFETCH(QString, daily);
        setMinimumWage(u"4666"_s);
        db::execute(db(), u"UPDATE zumowy SET UMO_WYML = 2, UMO_WYMM = 3"_s);
        if (rateMissing)
            db::execute(db(), u"DELETE FROM zparam WHERE ULP_KOD = 17"_s);
        SicknessBaseSheet sheet;
        sheet.KON_ID = m_employee;
        sheet.OKRES = m_reference.startOfDay();
        sheet.DATAOD = m_reference.addDays(9).startOfDay();
        sheet.open();
        test::ScriptedMessages messages;
        if (rateMissing)
            messages.expectError(u"Brak parametru Z17 Składka Rentowa PRACOWNIK"_s);
        if (answer >= 0)
            messages.expectAsk(SicknessBaseMinimumQuestion(), answer == 1, u"Podstawa chorobowego"_s);
        sheet.row().setMoney(u"UPO_PD"_s, Money::fromText(typed));
        QCOMPARE(money(sheet, u"UPO_PD"_s), daily);
        if (answer >= 0)
            QVERIFY(messages.shown().last().taskModal);
        if (rateMissing) {
            SicknessBaseSheet another;
            another.OKRES = m_reference.startOfDay();
            another.open();
            QCOMPARE(number(another, u"UPO_SKL", 1), 12.21);
        }
    }

    // Saving a calculated sheet: the stamp, ID, and a row read again; a
    // second calculation of the stored sheet edits it, and No to the
    // question drops the edit.
    void save()
    {
        wSYSTEM.set(2, u"KADRY"_s);
        planned(1, 20);
        pay(1, m_approved, {{10, u"3000"_s}});
        auto sheet = calculate();
        QVERIFY(sheet->save(false));
        QVERIFY(sheet->ID > 0);
        QCOMPARE(sheet->row().state(), BufferState::Browse);
        QCOMPARE(sheet->resultId(), sheet->ID);
        QCOMPARE(sheet->resultBase().toText(), u"86.2900"_s);
        QCOMPARE(sheet->resultMonth(), QDate(2024, 6, 1).startOfDay());
        QCOMPARE(db::selectValue(db(), u"SELECT UPO_NICK_ZMI FROM zpod WHERE UPO_ID = :ID"_s, {{u":ID"_s, sheet->ID}})
                     .toString(),
                 u"KADRY"_s);
        QVERIFY(!db::selectValue(db(), u"SELECT UPO_DATA_ZMI FROM zpod"_s).isNull());

        db::execute(db(), u"DELETE FROM zlistas"_s);
        sheet->recalculate();
        QCOMPARE(sheet->row().state(), BufferState::Edit);
        test::ScriptedMessages messages;
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
        QVERIFY(sheet->save(true));
        QCOMPARE(money(*sheet, u"UPO_KWOTA", 1), u"3000.0000"_s);
        wSYSTEM.set(2, {});
    }
};

TMR_TEST_MAIN(SicknessBaseTest)
#include "test_sickness_base.moc"
