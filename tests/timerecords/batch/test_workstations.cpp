#include "batch_company.h"
#include "test_main.h"
#include "workstations.h"

#include "db/query.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/time_card/time_card.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

// Sixteen workstations on one PostgreSQL database (four on one SQLite
// file, whose writers take turns) save time cards, absences and numbered
// documents while the month's reader import and schedule generation run:
// every save reported as done is stored once, numbers run without gaps,
// every month's totals equal a recalculation, no engine error reaches a
// clerk raw, and a clerk whose session the server ends while saving loses
// only that unsaved edit and is told of the lost connection.
class WorkstationsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BatchCompany> m_company;

private slots:
    void initTestCase() { m_company = BatchCompany::build(120); }
    void cleanupTestCase() { m_company.reset(); }

    void manyWorkstationsAtOnce()
    {
        const auto copy = m_company->copy(u"workstations"_s);
        WorkstationsPlan plan;
        if (testingOnPostgres()) {
            plan.clerks = 16;
            plan.rounds = 6;
            plan.cutConnection = true;
        } else {
            plan.clerks = 4;
            plan.rounds = 3;
        }
        const WorkstationsOutcome outcome = RunWorkstations(*copy, m_company->employees, plan);
        QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(u'\n')));
        QVERIFY(!outcome.saveMs.isEmpty());
        if (!outcome.busy.isEmpty())
            qInfo("%d operations gave way to another workstation (told in Polish)", int(outcome.busy.size()));
    }

    // A clerk saves a time card opened before another workstation generated
    // the month's schedules: the typed day and the new schedule are both
    // kept, and the totals follow from both.
    void cardSavedOverAnotherWorkstationsWrite()
    {
        const auto copy = m_company->copy(u"merged"_s);
        const QSqlDatabase db = copy->db();
        const int year = BatchCompany::Year;
        const int month = BatchCompany::ScheduleMonth;
        // An employee whose March row exists with a day typed free.
        const int employee = m_company->employees.at(3);
        timerecords::TimeCard card(db);
        card.TRYB = 2;
        card.ROK = year;
        card.MC = month;
        card.KON_ID = employee;
        card.open();
        QVERIFY(card.month().isStored());
        card.setActual(3, u"8-14"_s);

        {
            // The questions of contracts ending within the month are answered Yes.
            struct Yes : MessageService
            {
                bool show(const Message &message) override { return message.kind == MessageKind::Question; }
            } yes;
            MessageService *previous = setMessageService(&yes);
            const bool generated = timerecords::GenerateSchedules(db, year, month, BatchCompany::Unit);
            setMessageService(previous);
            QVERIFY(generated);
        }
        timerecords::TimeRowRepository rows(db);
        const timerecords::TimeRow generated = *rows.find(employee, year, month);
        QVERIFY(generated.TMR_H > 0);

        card.post();
        timerecords::TimeRow stored = *rows.find(employee, year, month);
        QCOMPARE(stored.day(3).CG, u"8-14"_s);
        QCOMPARE(stored.day(3).C1, 6.0);
        for (int d = 1; d <= 31; ++d)
            QCOMPARE(stored.day(d).HG, generated.day(d).HG);
        timerecords::RecalcMonthTotals(db, stored);
        QCOMPARE(stored.changedColumns(), QStringList());
        QCOMPARE(card.month().TMR_H, generated.TMR_H);
    }
};

TMR_TEST_MAIN(WorkstationsTest)
#include "test_workstations.moc"
