#include "recording_messages.h"
#include "scripted_messages.h"
#include "test_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/pay/payroll_parameters.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The payroll parameter lookup: which zparam row a code takes (company or
// company 0, validity dates, percentages), the cache of each kind's load,
// the missing named figures with their placeholder rows, and placeholders
// of percent codes that keep counting as missing. Date: 2024-05-15;
// company 7 is the login's, 8 another.
class PayrollParametersTest : public QObject
{
    Q_OBJECT

    static constexpr int Company = 7;
    static constexpr int OtherCompany = 8;
    const QDate m_date{2024, 5, 15};

    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    void addRow(int company, PayrollKind kind, int code, const QString &value, const QDate &from,
                const QDate &to = {})
    {
        insertRow(db(), u"zparam"_s,
                  {{u"ULP_FIRMA"_s, company},
                   {u"ULP_OZN"_s, QString(QChar(char16_t(kind)))},
                   {u"ULP_KOD"_s, code},
                   {u"ULP_KWOTA"_s, Money::fromText(value).toVariant()},
                   {u"ULP_DATA_OD"_s, from},
                   {u"ULP_DATA_DO"_s, to.isValid() ? QVariant(to) : QVariant()}});
    }

    // Company-0 rows of every named code of the kind since 2000, but the one left out.
    void addDefaults(PayrollKind kind, int except = 0)
    {
        for (int code = 1; code <= PayrollCodeCount(kind); ++code) {
            if (code != except && PayrollCode(kind, code).name[0] != 0)
                addRow(0, kind, code, QString::number(code * 10), QDate(2000, 1, 1));
        }
    }

    // The zparam rows of a code: "value|from|to|company|name".
    QStringList rowsOf(PayrollKind kind, int code)
    {
        db::Query q(db(), u"SELECT ULP_KWOTA, ULP_DATA_OD, ULP_DATA_DO, ULP_FIRMA, ULP_NAZWA FROM zparam"
                          " WHERE ULP_OZN = :OZN AND ULP_KOD = :KOD ORDER BY ULP_ID"_s);
        q.bind(u":OZN"_s, QString(QChar(char16_t(kind)))).bind(u":KOD"_s, code).exec();
        QStringList rows;
        while (q.next()) {
            rows << QStringList{Money::fromVariant(q.value(0)).toText(), q.dateValue(u"ULP_DATA_OD"_s).toString(Qt::ISODate),
                                q.value(2).isNull() ? u"NULL"_s : q.value(2).toString(), q.value(3).toString(),
                                q.value(4).toString()}
                        .join(u'|');
        }
        return rows;
    }

    void setValue(PayrollKind kind, int code, const QString &value)
    {
        db::execute(db(), u"UPDATE zparam SET ULP_KWOTA = :V WHERE ULP_OZN = :OZN AND ULP_KOD = :KOD"_s,
                    {{u":V"_s, Money::fromText(value).toVariant()},
                     {u":OZN"_s, QString(QChar(char16_t(kind)))},
                     {u":KOD"_s, code}});
    }

    static QString z(int code) { return PayrollParameters(PayrollKind::Z).value(code).toText(); }

private slots:
    void init()
    {
        m_database = std::make_unique<test::TestDatabase>();
        ResetPayrollParameterCache();
        wSYSTEM.set(9, QString::number(Company));
    }

    void cleanup()
    {
        m_database.reset();
        wSYSTEM.set(9, {});
        ResetPayrollParameterCache();
    }

    // Rows "company|kind|code|value|from|to" ("C" the login's company, "O"
    // another); every other named code of the kind has a company-0 row.
    void values_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company row beats company 0")
            << QStringList{u"0|Z|21|4300|2024-01-01|"_s, u"C|Z|21|4500|2024-01-01|"_s} << u"Z"_s << 21
            << u"4500.0000"_s;
        QTest::newRow("another company's row does not count")
            << QStringList{u"O|Z|21|5000|2024-01-01|"_s, u"0|Z|21|4300|2024-01-01|"_s} << u"Z"_s << 21
            << u"4300.0000"_s;
        QTest::newRow("a later company row overwrites")
            << QStringList{u"C|Z|21|4500|2023-01-01|"_s, u"C|Z|21|4600|2024-01-01|"_s} << u"Z"_s << 21
            << u"4600.0000"_s;
        QTest::newRow("valid on its last day") << QStringList{u"0|Z|21|4300|2024-01-01|2024-05-15"_s} << u"Z"_s
                                               << 21 << u"4300.0000"_s;
        QTest::newRow("ended the day before, the next valid from the date")
            << QStringList{u"0|Z|21|4200|2024-01-01|2024-05-14"_s, u"0|Z|21|4300|2024-05-15|"_s} << u"Z"_s << 21
            << u"4300.0000"_s;
        QTest::newRow("starts the day after") << QStringList{u"0|Z|21|4300|2020-01-01|"_s, u"C|Z|21|4900|2024-05-16|"_s}
                                              << u"Z"_s << 21 << u"4300.0000"_s;
        QTest::newRow("percent code Z1") << QStringList{u"0|Z|1|9.76|2024-01-01|"_s} << u"Z"_s << 1
                                         << u"0.0976"_s;
        QTest::newRow("percent code K12") << QStringList{u"C|K|12|17|2024-01-01|"_s} << u"K"_s << 12
                                          << u"0.1700"_s;
        QTest::newRow("amount code K9") << QStringList{u"0|K|9|85528|2024-01-01|"_s} << u"K"_s << 9
                                        << u"85528.0000"_s;
    }

    void values()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, kind);
        QFETCH(int, code);
        QFETCH(QString, expected);
        const PayrollKind k = kind == u"K"_s ? PayrollKind::K : PayrollKind::Z;
        addDefaults(k, code);
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            const int company = f[0] == u"C"_s ? Company : f[0] == u"O"_s ? OtherCompany : 0;
            addRow(company, f[1] == u"K"_s ? PayrollKind::K : PayrollKind::Z, f[2].toInt(), f[3],
                   QDate::fromString(f[4], Qt::ISODate), QDate::fromString(f[5], Qt::ISODate));
        }
        QVERIFY(LookupPayrollParameter(db(), k, m_date));
        QCOMPARE(PayrollParameters(k).value(code).toText(), expected);
    }

    // A request of the date, company and kind last loaded reads nothing;
    // another date loads again; loading the other kind leaves this one alone.
    void cache()
    {
        addDefaults(PayrollKind::Z);
        addDefaults(PayrollKind::K);
        QVERIFY(LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QCOMPARE(z(21), u"210.0000"_s);

        setValue(PayrollKind::Z, 21, u"4300"_s);
        QVERIFY(LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QCOMPARE(z(21), u"210.0000"_s);

        QVERIFY(LookupPayrollParameter(db(), PayrollKind::K, m_date));
        QCOMPARE(PayrollParameters(PayrollKind::K).value(9).toText(), u"90.0000"_s);
        QCOMPARE(PayrollParameters(PayrollKind::Z).date, m_date);
        QCOMPARE(z(21), u"210.0000"_s);

        QVERIFY(LookupPayrollParameter(db(), PayrollKind::Z, m_date.addDays(1)));
        QCOMPARE(z(21), u"4300.0000"_s);
        QCOMPARE(PayrollParameters(PayrollKind::K).date, m_date);
    }

    // After the login's company changes, the same date loads that company's figures.
    void companySwitch()
    {
        addDefaults(PayrollKind::Z, 21);
        addRow(Company, PayrollKind::Z, 21, u"4500"_s, QDate(2024, 1, 1));
        addRow(OtherCompany, PayrollKind::Z, 21, u"4700"_s, QDate(2024, 1, 1));
        QVERIFY(LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QCOMPARE(z(21), u"4500.0000"_s);
        wSYSTEM.set(9, QString::number(OtherCompany));
        QVERIFY(LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QCOMPARE(z(21), u"4700.0000"_s);
    }

    // A missing named code: one message and one placeholder row; later
    // dates report it again without a second row. The same holds for a
    // percent code, whose placeholder stays missing (not -0.01).
    void missingCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("Z21") << 21 << u"Minimalne wynagrodzenie"_s;
        QTest::newRow("percent code Z19") << 19 << u"Podatek od dywidendy"_s;
    }

    void missingCode()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        addDefaults(PayrollKind::Z, code);
        const QString message = u"Brak parametru Z"_s + QString::number(code) + u' ' + name;
        const QStringList placeholder{u"-1.0000|2024-05-15|NULL|0|"_s + name};
        {
            test::ScriptedMessages messages;
            messages.expectError(message);
            QVERIFY(!LookupPayrollParameter(db(), PayrollKind::Z, m_date));
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(z(code), u"-1.0000"_s);
        QCOMPARE(rowsOf(PayrollKind::Z, code), placeholder);

        // The same request again: nothing read, nothing shown, still incomplete.
        QVERIFY(!LookupPayrollParameter(db(), PayrollKind::Z, m_date));

        {
            test::ScriptedMessages messages;
            messages.expectError(message);
            QVERIFY(!LookupPayrollParameter(db(), PayrollKind::Z, m_date.addMonths(2)));
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(z(code), u"-1.0000"_s);
        QCOMPARE(rowsOf(PayrollKind::Z, code), placeholder);
    }

    // K6 and K7 have no name: missing, they are never reported; rows of
    // codes outside the table are skipped.
    void unnamedAndOutsideCodes()
    {
        addDefaults(PayrollKind::K);
        addRow(0, PayrollKind::K, 0, u"5"_s, QDate(2000, 1, 1));
        addRow(0, PayrollKind::K, 17, u"5"_s, QDate(2000, 1, 1));
        QVERIFY(LookupPayrollParameter(db(), PayrollKind::K, m_date));
        QCOMPARE(PayrollParameters(PayrollKind::K).value(6), PayrollParameterMissing);
        QCOMPARE(PayrollParameters(PayrollKind::K).value(7), PayrollParameterMissing);
        QCOMPARE(PayrollParameters(PayrollKind::K).value(16).toText(), u"1.6000"_s); // 160 %
        QVERIFY(rowsOf(PayrollKind::K, 6).isEmpty());
    }

    // A database error is shown, the result is false, and the failed load
    // is not remembered: the next request reads again.
    void databaseError()
    {
        db::executeDirect(db(), u"DROP TABLE zparam"_s);
        test::RecordingMessages messages;
        QVERIFY(!LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QVERIFY(!LookupPayrollParameter(db(), PayrollKind::Z, m_date));
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[0].kind, MessageKind::Error);
    }
};

TMR_TEST_MAIN(PayrollParametersTest)
#include "test_payroll_parameters.moc"
