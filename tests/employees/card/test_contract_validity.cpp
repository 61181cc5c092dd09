/*
 * Checks which contracts the validity queries return for each form of question, such as valid over
 * a period, running at a date, or latest started. One database is filled once with a few employees
 * and labelled contracts, and the table of cases runs each question against it, both as a list and
 * as a single id. Expected results are written as labels, which m_labels translates from the ids
 * the database assigned. The fixture is shared by the tests, so one that adds rows has to remove
 * them again.
 */
#include "test_main.h"
#include "test_database.h"

#include "db/query.h"
#include "employees/card/contract_validity.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// Lets QTest keep the enum in a data column, where values are stored by meta type. The macro has
// to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tmr::employees::ContractForm)

// The forms of contract validity on one fixture of overlapping, open-ended,
// tied and non-employment contracts, read back by a label per contract.
class ContractValidityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;
    QMap<QString, int> m_employees; // "A", "B", "C" -> KON_ID
    QMap<int, QString> m_labels;    // UMO_ID -> label

    QSqlDatabase db() const { return m_database->db(); }

    // Inserts a party of type P and remembers its id under the name, by which the test cases refer
    // to it.
    int addEmployee(const QString &name, int company)
    {
        const int id = insertRow(db(), u"hkontrah"_s,
                                 {{u"KON_TYP"_s, u"P"_s}, {u"KON_NAZWA1"_s, name}, {u"KON_FIRMA"_s, company}})
                           .toInt();
        m_employees.insert(name, id);
        return id;
    }

    // Leaving out the end date makes the contract open-ended. The label is also stored as
    // UMO_SYMBOL, so that a statement can address a contract by it.
    void addContract(const QString &label, int employee, const QString &kind, const QDate &from,
                     const QDate &to = {})
    {
        const int id = insertRow(db(), u"zumowy"_s,
                                 {{u"UMO_KON_ID"_s, employee},
                                  {u"UMO_TYP"_s, kind},
                                  {u"UMO_SYMBOL"_s, label},
                                  {u"UMO_DATA_OD"_s, from},
                                  {u"UMO_DATA_DO"_s, to.isValid() ? QVariant(to) : QVariant()}})
                           .toInt();
        m_labels.insert(id, label);
    }

    // Keeps the order of the ids, so comparing the labels also checks the sorting. An id the
    // fixture did not create shows as a question mark.
    QStringList labelsOf(const QList<int> &ids) const
    {
        QStringList labels;
        for (int id : ids)
            labels << m_labels.value(id, u"?"_s);
        return labels;
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<test::TestDatabase>();
        // A, company 1: an ended contract, an open-ended one, a civil-law one
        // and one starting on the same day as the open-ended one (a tie).
        const int a = addEmployee(u"A"_s, 1);
        addContract(u"a1"_s, a, u"P"_s, QDate(2019, 1, 1), QDate(2019, 12, 31));
        // Inserted before a4, which starts on the same day, so a4 has the greater id and is the
        // expected winner of the tie.
        addContract(u"a2"_s, a, u"P"_s, QDate(2020, 1, 1));
        addContract(u"a3"_s, a, u"Z"_s, QDate(2020, 3, 1), QDate(2020, 3, 31));
        addContract(u"a4"_s, a, u"P"_s, QDate(2020, 1, 1), QDate(2020, 6, 30));
        // B, company 2: only a civil-law contract.
        const int b = addEmployee(u"B"_s, 2);
        // Covers the whole of February 2020, a leap year, so the last day is the 29th.
        addContract(u"b1"_s, b, u"Z"_s, QDate(2020, 2, 1), QDate(2020, 2, 29));
        // C, company 1: starting and ending mid-month.
        const int c = addEmployee(u"C"_s, 1);
        addContract(u"c1"_s, c, u"P"_s, QDate(2020, 3, 16), QDate(2020, 5, 15));
    }

    void cleanupTestCase() { m_database.reset(); }

    // A null date, an empty kind and company 0 stand for operands that the case leaves out. The
    // contracts column lists the labels in the order expected from ContractIds, and its first
    // entry is also the answer expected from ContractId.
    void forms_data()
    {
        QTest::addColumn<ContractForm>("form");
        QTest::addColumn<QString>("employee"); // empty: every employee
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("company");
        QTest::addColumn<QStringList>("contracts");

        const QString all;
        using F = ContractForm;

        // A question about one day is asked as a period whose two ends are the same.
        QTest::newRow("valid at a date: ended contract") << F::ValidOverPeriod << u"A"_s << QDate(2019, 6, 15)
                                               << QDate(2019, 6, 15) << QString() << 0 << QStringList{u"a1"_s};
        // Contract a1 ended the day before, so just the two starting that day remain.
        QTest::newRow("valid at a date: both starting that day")
            << F::ValidOverPeriod << u"A"_s << QDate(2020, 1, 1) << QDate(2020, 1, 1) << QString() << 0
            << QStringList{u"a2"_s, u"a4"_s};
        // By 2031 a4 has long ended, on 30 June 2020, while a2 has no end date.
        QTest::newRow("valid at a date: open-ended stays valid")
            << F::ValidOverPeriod << u"A"_s << QDate(2031, 12, 31) << QDate(2031, 12, 31) << QString() << 0
            << QStringList{u"a2"_s};
        QTest::newRow("valid on the last day") << F::ValidOverPeriod << u"A"_s << QDate(2019, 12, 31) << QDate(2019, 12, 31)
                                     << QString() << 0 << QStringList{u"a1"_s};
        // The two-day period touches the last day of a1 and the first day of a2 and a4, so both
        // ends of a period count as inside.
        QTest::newRow("valid over a period across two contracts")
            << F::ValidOverPeriod << u"A"_s << QDate(2019, 12, 31) << QDate(2020, 1, 1) << QString() << 0
            << QStringList{u"a1"_s, u"a2"_s, u"a4"_s};
        QTest::newRow("before any contract") << F::ValidOverPeriod << u"A"_s << QDate(2018, 12, 31) << QDate(2018, 12, 31)
                                   << QString() << 0 << QStringList();
        // b1 covers the day but is of kind Z, which this form leaves out; the next case asks the
        // same with any kind and finds it.
        QTest::newRow("civil-law only: no employment contract")
            << F::ValidOverPeriod << u"B"_s << QDate(2020, 2, 10) << QDate(2020, 2, 10) << QString() << 0
            << QStringList();
        QTest::newRow("civil-law only: any kind") << F::ValidOverPeriodAnyKind << u"B"_s << QDate(2020, 2, 10)
                                        << QDate(2020, 2, 10) << QString() << 0 << QStringList{u"b1"_s};
        QTest::newRow("any kind over a month") << F::ValidOverPeriodAnyKind << u"A"_s << QDate(2020, 3, 1)
                                     << QDate(2020, 3, 31) << QString() << 0
                                     << QStringList{u"a2"_s, u"a3"_s, u"a4"_s};
        // Contract a3 runs through the same month but is of kind Z, so it is missing from the
        // list, while c1 counts although it starts on the 16th.
        QTest::newRow("every employee over a month") << F::ValidOverPeriod << all << QDate(2020, 3, 1) << QDate(2020, 3, 31)
                                           << QString() << 0 << QStringList{u"a2"_s, u"a4"_s, u"c1"_s};
        QTest::newRow("mid-month start overlaps its month") << F::ValidOverPeriod << u"C"_s << QDate(2020, 3, 1)
                                                  << QDate(2020, 3, 31) << QString() << 0 << QStringList{u"c1"_s};
        QTest::newRow("mid-month start: not valid on the 1st") << F::ValidOverPeriod << u"C"_s << QDate(2020, 3, 1)
                                                     << QDate(2020, 3, 1) << QString() << 0 << QStringList();

        // Contract a3 is also of kind Z, but it starts on 1 March, one day after the period ends.
        QTest::newRow("kind Z overlapping February") << F::OverlappingPeriodOfKind << all << QDate(2020, 2, 1)
                                           << QDate(2020, 2, 29) << u"Z"_s << 0 << QStringList{u"b1"_s};
        // c1 ends on 15 May, so a part of the month is enough to overlap.
        QTest::newRow("kind P overlapping May: mid-month end") << F::OverlappingPeriodOfKind << u"C"_s << QDate(2020, 5, 1)
                                                     << QDate(2020, 5, 31) << u"P"_s << 0 << QStringList{u"c1"_s};
        QTest::newRow("kind P overlapping June: ended") << F::OverlappingPeriodOfKind << u"C"_s << QDate(2020, 6, 1)
                                              << QDate(2020, 6, 30) << u"P"_s << 0 << QStringList();

        // a4 ends on the very day asked about and still counts; c1, of the same company, ended on
        // 15 May.
        QTest::newRow("running at a date, company 1") << F::RunningAtDate << all << QDate(2020, 6, 30) << QDate() << QString()
                                            << 1 << QStringList{u"a2"_s, u"a4"_s};
        QTest::newRow("running the day after an end") << F::RunningAtDate << all << QDate(2020, 7, 1) << QDate() << QString()
                                            << 1 << QStringList{u"a2"_s};
        // The result is a contract of kind Z, so this form does not restrict the kind.
        QTest::newRow("running at a date, company 2") << F::RunningAtDate << all << QDate(2020, 2, 29) << QDate() << QString()
                                            << 2 << QStringList{u"b1"_s};
        // This form looks at the end date alone: a3 and c1 start in March, after the date asked
        // about, and are still listed. Only a1, ended in 2019, drops out.
        QTest::newRow("running at a date: not started yet counts")
            << F::RunningAtDate << all << QDate(2020, 2, 29) << QDate() << QString() << 0
            << QStringList{u"a2"_s, u"a3"_s, u"a4"_s, u"b1"_s, u"c1"_s};

        // Here the end must be later than the date, unlike RunningAtDate, where a4 still counts on
        // 30 June.
        QTest::newRow("running after a date: ending that day does not")
            << F::RunningAfterDate << u"A"_s << QDate(2020, 6, 30) << QDate() << QString() << 0
            << QStringList{u"a2"_s};
        QTest::newRow("running after a date: ending the next day")
            << F::RunningAfterDate << u"A"_s << QDate(2020, 6, 29) << QDate() << QString() << 0
            << QStringList{u"a2"_s, u"a4"_s};

        // a3 starts later than both, on 1 March, but is of kind Z and does not compete. That
        // leaves a2 and a4, tied on 1 January.
        QTest::newRow("latest: tie goes to the greater id") << F::Latest << u"A"_s << QDate() << QDate() << QString() << 0
                                                  << QStringList{u"a4"_s};
        QTest::newRow("latest: civil-law only has none") << F::Latest << u"B"_s << QDate() << QDate() << QString() << 0
                                               << QStringList();
        // With a2 and a4 starting on the date itself, the strict comparison falls back to a1 from
        // 2019.
        QTest::newRow("started strictly before: same-day start excluded")
            << F::LatestStartedBefore << u"A"_s << QDate(2020, 1, 1) << QDate() << QString() << 0
            << QStringList{u"a1"_s};
        QTest::newRow("started strictly before: the day after")
            << F::LatestStartedBefore << u"A"_s << QDate(2020, 1, 2) << QDate() << QString() << 0
            << QStringList{u"a4"_s};
        // c1 is the employee's single contract and starts on the date itself, so nothing is left.
        QTest::newRow("started strictly before: none") << F::LatestStartedBefore << u"C"_s << QDate(2020, 3, 16) << QDate()
                                             << QString() << 0 << QStringList();
        QTest::newRow("started on or before: same-day start included")
            << F::LatestStartedOnOrBefore << u"A"_s << QDate(2020, 1, 1) << QDate() << QString() << 0
            << QStringList{u"a4"_s};
        QTest::newRow("started on or before: earlier one") << F::LatestStartedOnOrBefore << u"A"_s << QDate(2019, 12, 31)
                                                 << QDate() << QString() << 0 << QStringList{u"a1"_s};
        QTest::newRow("started on or before: none") << F::LatestStartedOnOrBefore << u"A"_s << QDate(2018, 1, 1) << QDate()
                                          << QString() << 0 << QStringList();
    }

    void forms()
    {
        QFETCH(ContractForm, form);
        QFETCH(QString, employee);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, kind);
        QFETCH(int, company);
        QFETCH(QStringList, contracts);

        // An empty name becomes employee 0, which asks for all employees. Operands that the form
        // does not use are passed on as null or zero.
        ContractArgs args;
        args.employee = employee.isEmpty() ? 0 : m_employees.value(employee);
        args.from = from;
        args.to = to;
        args.kind = kind;
        args.company = company;
        // The same arguments go through both functions, so they cannot drift apart: the single id
        // has to be the first of the list.
        QCOMPARE(labelsOf(ContractIds(db(), form, args)), contracts);
        const int first = ContractId(db(), form, args);
        // An id of 0 means no contract and is compared as an empty label, which is also what
        // value(0) gives for an empty list.
        QCOMPARE(first == 0 ? QString() : m_labels.value(first), contracts.value(0));
    }

    // A start stored by another program with a time of day ties with the
    // same day stored as a date: the greater id wins on both engines.
    void tieWithStartStoredWithTime()
    {
        // A separate employee is used, because changing a stored date on A, B or C would disturb
        // the cases above.
        const int d = addEmployee(u"D"_s, 1);
        addContract(u"d1"_s, d, u"P"_s, QDate(2021, 5, 1));
        addContract(u"d2"_s, d, u"P"_s, QDate(2021, 5, 1));
        // As text, "2021-05-01 00:00:00" sorts after "2021-05-01", so a plain text comparison
        // would take d1 for the later start and let it beat the greater id.
        db::execute(db(), u"UPDATE zumowy SET UMO_DATA_OD = :OD WHERE UMO_SYMBOL = 'd1'"_s,
                    {{u":OD"_s, u"2021-05-01 00:00:00"_s}});
        for (const ContractForm form : {ContractForm::Latest, ContractForm::LatestStartedBefore}) {
            // The date lies after both starts, so the strict form has both contracts to choose
            // from, just as Latest has.
            const int id = ContractId(db(), form, ContractArgs::at(d, QDate(2021, 6, 1)));
            QCOMPARE(m_labels.value(id), u"d2"_s);
        }
        // The shared fixture stays as the other tests know it.
        db::execute(db(), u"DELETE FROM zumowy WHERE UMO_KON_ID = :ID"_s, {{u":ID"_s, d}});
        // The forms that ask about all employees, and the subquery test that lists every party,
        // would otherwise pick up this employee.
        db::execute(db(), u"DELETE FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, d}});
        m_employees.remove(u"D"_s);
    }

    // The one-contract forms as a subquery of another statement, with the
    // operands taken from its columns: the same contract as the direct query.
    void subqueryAgreesWithQuery()
    {
        // Operands are pieces of SQL, not values: the employee is a column of the outer statement,
        // evaluated for each of its rows, and the date is a placeholder bound later.
        ContractOperands operands;
        operands.employee = u"KON_ID"_s;
        operands.from = u":DATA"_s;
        const QString sql = u"SELECT KON_NAZWA1, "_s
            + ContractIdSubquery(db(), ContractForm::LatestStartedOnOrBefore, operands)
            + u" AS UMO FROM hkontrah ORDER BY KON_NAZWA1"_s;
        db::Query q(db(), sql);
        // On 20 March 2020 A has a2 and a4 tied, and the greater id wins; a3 is of kind Z. B has
        // no contract of employment, and c1 started four days earlier.
        q.bind(u":DATA"_s, QDate(2020, 3, 20)).exec();
        QStringList found;
        // A NULL from the subquery reads as 0, an id without a label, and so shows as a dash.
        while (q.next())
            found << q.value(0).toString() + u'=' + m_labels.value(q.value(1).toInt(), u"-"_s);
        QCOMPARE(found, (QStringList{u"A=a4"_s, u"B=-"_s, u"C=c1"_s}));
    }
};

TMR_TEST_MAIN(ContractValidityTest)
#include "test_contract_validity.moc"
