#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "db/transaction.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/work_cards/work_card_booking.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Answers every message and notes whether a transaction was open on the
// connection at that moment.
class LockWatchingMessages : public MessageService
{
public:
    explicit LockWatchingMessages(const QSqlDatabase &db)
        : m_db(db), m_previous(setMessageService(this))
    {
    }
    ~LockWatchingMessages() override { setMessageService(m_previous); }

    bool show(const Message &message) override
    {
        texts.append(message.text);
        if (db::transactionDepth(m_db) > 0)
            shownInsideTransaction = true;
        return false;
    }

    QStringList texts;
    bool shownInsideTransaction = false;

private:
    QSqlDatabase m_db;
    MessageService *m_previous;
};

} // namespace

// PostAbsencesToMonth and the posting of a whole employee month: labels,
// absence hours, worked hours kept or cleared, the month's absence totals,
// overlapping absences, posting again, and work-card marks that survive.
// March 2024: Friday the 1st, weekends 2-3, 9-10, 16-17, 23-24, 30-31.
class AbsencePostingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // The employee's March: 7-15 on working days, booked as worked.
    TimeRow bookedMarch()
    {
        TimeRow row = m_fixture->scheduledMonth(m_employee, 2024, 3);
        for (int d = 1; d <= 31; ++d) {
            row.day(d).CG = row.day(d).HG;
            row.day(d).C1 = row.day(d).H;
        }
        m_fixture->save(row);
        return row;
    }

    TimeRow post()
    {
        const std::optional<TimeRow> row = PostAbsencesAndSave(db(), m_employee, 2024, 3);
        if (!row)
            qFatal("posting refused");
        return *row;
    }

    TimeRow stored(int month = 3) const
    {
        return *TimeRowRepository(db()).find(m_employee, 2024, month);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_employee = m_fixture->employee(u"Kowalska"_s);
        m_fixture->contract(m_employee, QDate(2020, 1, 1));
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // A vacation over a weekend labels and fills only the planned days; the
    // month takes the registered days, not the count of labelled days.
    void vacationWeekOverWeekend()
    {
        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 7), QDate(2024, 3, 13), 5, 40,
                           Money::fromText(u"1000.50"));
        const TimeRow row = post();
        for (int d : {7, 8, 11, 12, 13}) {
            QCOMPARE(row.day(d).CG, u"UW"_s);
            QCOMPARE(row.day(d).U, 8.0);
            QCOMPARE(row.day(d).C1, 0.0);
        }
        for (int d : {9, 10}) {
            QCOMPARE(row.day(d).CG, u""_s);
            QCOMPARE(row.day(d).U, 0.0);
        }
        QCOMPARE(row.day(6).CG, u"7-15"_s);
        QCOMPARE(row.day(6).C1, 8.0);
        QCOMPARE(row.TMR_UD, 5.0);
        QCOMPARE(row.TMR_UG, 40.0);
        QCOMPARE(row.TMR_UW.toText(), u"1000.5000"_s);
        QVERIFY(row.TMR_UZ);
        QCOMPARE(row.TMR_ZD, 0.0);
        // The totals were recalculated and stored with the row.
        QCOMPARE(row.TMR_C, 16);
        QCOMPARE(row.TMR_C1, 128.0);
        QCOMPARE(row.TMR_WG, 168.0);
        QCOMPARE(row.TMR_WD, 21.0);
        QCOMPARE(static_cast<const TimeRowValues &>(stored()), static_cast<const TimeRowValues &>(row));
        // The yearly row was made and shows the days used.
        QCOMPARE(stored(0).vacationToUse(), -5.0);
    }

    // A kind that does not use up the entitlement labels the free days too;
    // a kind without a label shows "D" and its code; a kind that is neither
    // vacation nor sickness clears the worked hours without absence hours.
    void labelsOfOtherKinds()
    {
        bookedMarch();
        m_fixture->absenceKind(12, QString(), true, false, false);
        m_fixture->absence(m_employee, test::TimeFixture::OccasionalLeave, QDate(2024, 3, 8), QDate(2024, 3, 11), 2,
                           16);
        m_fixture->absence(m_employee, 12, QDate(2024, 3, 14), QDate(2024, 3, 14), 1, 8);
        m_fixture->absence(m_employee, test::TimeFixture::Unexcused, QDate(2024, 3, 18), QDate(2024, 3, 18), 1, 8);
        const TimeRow row = post();
        for (int d : {8, 9, 10, 11})
            QCOMPARE(row.day(d).CG, u"UO"_s);
        QCOMPARE(row.day(9).U, 0.0);
        QCOMPARE(row.day(11).U, 8.0);
        QCOMPARE(row.day(14).CG, u"D12"_s);
        QCOMPARE(row.day(18).CG, u"NN"_s);
        QCOMPARE(row.day(18).C1, 0.0);
        QCOMPARE(row.day(18).U + row.day(18).Z, 0.0);
        QCOMPARE(row.TMR_UD, 3.0);
        QCOMPARE(row.TMR_UG, 24.0);
    }

    // An absence running into the next month fills this month's days up to
    // its last one (the editor refuses such absences; other programs may not).
    void absenceIntoNextMonth()
    {
        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Sickness, QDate(2024, 3, 28), QDate(2024, 4, 2), 6, 0);
        const TimeRow row = post();
        for (int d : {28, 29, 30, 31})
            QCOMPARE(row.day(d).CG, u"L4"_s);
        QCOMPARE(row.day(27).CG, u"7-15"_s);
        QCOMPARE(row.TMR_ZD, 4.0);
        QCOMPARE(row.TMR_ZG, 16.0);
    }

    // A part of one day: the absence's hours, the rest of the plan stays worked.
    void partDayVacation()
    {
        TimeRow month = bookedMarch();
        month.day(5).C2 = 1;
        m_fixture->save(month);
        m_fixture->absenceAt(m_employee, test::TimeFixture::Vacation, QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
                             QDateTime(QDate(2024, 3, 5), QTime(12, 0)), 0.375, 3);
        const TimeRow row = post();
        QCOMPARE(row.day(5).CG, u"UW"_s);
        QCOMPARE(row.day(5).U, 3.0);
        QCOMPARE(row.day(5).C1, 5.0);
        QCOMPARE(row.day(5).C2, 0.0);
        QCOMPARE(row.TMR_UD, 0.375);
        QCOMPARE(row.TMR_WG, 168.0);
    }

    // Sickness counts every calendar day, with hours only on planned days.
    void sicknessOverWeekend()
    {
        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Sickness, QDate(2024, 3, 8), QDate(2024, 3, 11), 4, 0,
                           Money::fromText(u"400"));
        const TimeRow row = post();
        for (int d : {8, 9, 10, 11})
            QCOMPARE(row.day(d).CG, u"L4"_s);
        QCOMPARE(row.day(8).Z, 8.0);
        QCOMPARE(row.day(9).Z, 0.0);
        QCOMPARE(row.day(10).Z, 0.0);
        QCOMPARE(row.day(11).Z, 8.0);
        QCOMPARE(row.day(8).C1, 0.0);
        QCOMPARE(row.TMR_ZD, 4.0);
        QCOMPARE(row.TMR_ZG, 16.0);
        QCOMPARE(row.TMR_ZW.toText(), u"400.0000"_s);
        QCOMPARE(row.TMR_UD, 0.0);
    }

    // The second of two absences over the same days leaves them to the first
    // and names each day; the messages come after the commit.
    void overlappingAbsences()
    {
        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 11), QDate(2024, 3, 13), 3, 24);
        m_fixture->absence(m_employee, test::TimeFixture::Sickness, QDate(2024, 3, 12), QDate(2024, 3, 14), 3, 0);
        LockWatchingMessages messages(db());
        const TimeRow row = post();
        QCOMPARE(messages.texts,
                 (QStringList{u"Dla dnia : 2024-03-12 jest przerwa."_s, u"Dla dnia : 2024-03-13 jest przerwa."_s}));
        QVERIFY(!messages.shownInsideTransaction);
        for (int d : {11, 12, 13}) {
            QCOMPARE(row.day(d).CG, u"UW"_s);
            QCOMPARE(row.day(d).U, 8.0);
            QCOMPARE(row.day(d).Z, 0.0);
        }
        QCOMPARE(row.day(14).CG, u"L4"_s);
        QCOMPARE(row.day(14).Z, 8.0);
        QCOMPARE(row.TMR_ZD, 1.0);
        QCOMPARE(row.TMR_UD, 3.0);
    }

    // Posting rebuilds labels, hours and totals from the absences each time;
    // with no absence left everything is cleared and the ranges stay.
    void postingAgain()
    {
        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 4), QDate(2024, 3, 5), 2, 16,
                           Money::fromText(u"300"));
        m_fixture->absence(m_employee, test::TimeFixture::Sickness, QDate(2024, 3, 20), QDate(2024, 3, 20), 1, 0);
        const TimeRow first = post();
        const TimeRow second = post();
        QCOMPARE(static_cast<const TimeRowValues &>(second), static_cast<const TimeRowValues &>(first));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt(), 2);

        db::execute(db(), u"DELETE FROM zprze"_s);
        const TimeRow cleared = post();
        for (int d : {4, 5, 20}) {
            QCOMPARE(cleared.day(d).CG, u""_s);
            QCOMPARE(cleared.day(d).U + cleared.day(d).Z, 0.0);
        }
        QCOMPARE(cleared.day(6).CG, u"7-15"_s);
        QVERIFY(!cleared.TMR_UZ);
        QCOMPARE(cleared.TMR_UD + cleared.TMR_UG + cleared.TMR_ZD + cleared.TMR_ZG, 0.0);
        QVERIFY(cleared.TMR_UW.isZero() && cleared.TMR_ZW.isZero());
    }

    // An absence whose first or last date-time is a text that is no
    // date-time (the embedded engine keeps the text) counts for nothing,
    // neither days nor sums, and is named after the commit; the others post.
    void unreadableAbsenceSkipped_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << u"UPR_OD"_s << u"2024-03-11 8:00"_s;
        QTest::newRow("end") << u"UPR_DO"_s << u"2024-03-12 8:0"_s;
    }

    void unreadableAbsenceSkipped()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        if (m_database->engine() != db::Engine::Sqlite)
            QSKIP("a date-time column of PostgreSQL holds no such text");

        bookedMarch();
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 4), QDate(2024, 3, 5), 2, 16,
                           Money::fromText(u"300"));
        const int bad = m_fixture->absence(m_employee, test::TimeFixture::Sickness, QDate(2024, 3, 11),
                                           QDate(2024, 3, 12), 2, 16, Money::fromText(u"250"));
        // The column is one of the two named above, never user text.
        db::execute(db(), u"UPDATE zprze SET "_s + column + u" = :TEKST WHERE UPR_ID = :ID"_s,
                    {{u":TEKST"_s, text}, {u":ID"_s, bad}});

        LockWatchingMessages messages(db());
        const TimeRow row = post();
        QCOMPARE(messages.texts, (QStringList{u"Pominięto nieobecność nr %1 (%2): „%3” nie jest poprawną datą."_s.arg(
                                     QString::number(bad), column, text)}));
        QVERIFY(!messages.shownInsideTransaction);
        for (int d : {11, 12}) {
            QCOMPARE(row.day(d).CG, u"7-15"_s);
            QCOMPARE(row.day(d).C1, 8.0);
            QCOMPARE(row.day(d).Z, 0.0);
        }
        QCOMPARE(row.day(4).CG, u"UW"_s);
        QCOMPARE(row.TMR_UD, 2.0);
        QCOMPARE(row.TMR_UW.toText(), u"300.0000"_s);
        QCOMPARE(row.TMR_ZD + row.TMR_ZG, 0.0);
        QVERIFY(row.TMR_ZW.isZero());
    }

    // Cards of a date that cannot be read are not booked, neither on a day
    // nor in the month's figures, and are named; the other cards book.
    void unreadableWorkCardDateSkipped()
    {
        if (m_database->engine() != db::Engine::Sqlite)
            QSKIP("a date column of PostgreSQL holds no such text");
        m_fixture->parameter(66, u"0"_s);
        TimeRow row = m_fixture->scheduledMonth(m_employee, 2024, 3);
        m_fixture->workCard(m_employee, QDate(2024, 3, 5), u"D"_s, 8, Money::fromText(u"200"));
        const int bad = m_fixture->workCard(m_employee, QDate(2024, 3, 4), u"A"_s, 4, Money::fromText(u"120"));
        db::execute(db(), u"UPDATE pdok SET DOK_DATA_SKAD = :TEKST WHERE DOK_ID = :ID"_s,
                    {{u":TEKST"_s, u"2024-03-4"_s}, {u":ID"_s, bad}});

        const QString number = m_fixture->employeeNumber(m_employee);
        HeldMessages held;
        BookWorkCards(db(), row, number, ReaderModuleInUse(), held);
        QCOMPARE(held.messages().size(), 1);
        QCOMPARE(held.messages().first().text,
                 u"Pominięto karty pracy pracownika %1 (DOK_DATA_SKAD): „2024-03-4” nie jest poprawną datą."_s.arg(
                     number));
        QCOMPARE(row.day(5).CG, u"KP"_s);
        QCOMPARE(row.day(4).CG, QString());
        QCOMPARE(row.day(4).C1, 0.0);
        QCOMPARE(row.TMR_DG, 8.0);
        QCOMPARE(row.TMR_AG, 0.0);
        QVERIFY(row.TMR_AW.isZero());
    }

    // Work cards booked, an absence posted, the cards booked again: the
    // "KP" days keep their mark, so the second booking does not add twice.
    void workCardsSurvivePosting()
    {
        m_fixture->parameter(66, u"0"_s);
        QVERIFY(!ReaderModuleInUse());
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        m_fixture->workCard(m_employee, QDate(2024, 3, 4), u"A"_s, 4, Money::fromText(u"120"));
        m_fixture->workCard(m_employee, QDate(2024, 3, 4), u"D"_s, 4, Money::fromText(u"100"));
        m_fixture->workCard(m_employee, QDate(2024, 3, 5), u"D"_s, 8, Money::fromText(u"200"));
        m_fixture->workCard(m_employee, QDate(2024, 3, 6), u"D"_s, 8, Money::fromText(u"200"), false);

        const QString number = m_fixture->employeeNumber(m_employee);
        TimeRowRepository repository(db());
        const auto book = [&] {
            TimeRow row = stored();
            HeldMessages held;
            BookWorkCards(db(), row, number, ReaderModuleInUse(), held);
            if (!held.isEmpty())
                qFatal("unexpected message while booking the cards");
            RecalcMonthTotals(db(), row);
            repository.save(row);
            return row;
        };
        const TimeRow booked = book();
        QCOMPARE(booked.day(4).CG, u"KP"_s);
        QCOMPARE(booked.day(4).C1, 8.0);
        QCOMPARE(booked.day(6).C1, 0.0); // not approved
        QCOMPARE(booked.TMR_AG, 4.0);
        QCOMPARE(booked.TMR_DG, 12.0);
        QCOMPARE(booked.TMR_DW.toText(), u"300.0000"_s);
        QVERIFY(booked.TMR_AD);
        QCOMPARE(booked.TMR_C1, 16.0);
        QCOMPARE(booked.TMR_C, 2);

        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 7), QDate(2024, 3, 7), 1, 8);
        const TimeRow posted = post();
        QCOMPARE(posted.day(4).CG, u"KP"_s);
        QCOMPARE(posted.day(5).CG, u"KP"_s);
        QCOMPARE(posted.day(4).C1, 8.0);
        QCOMPARE(posted.day(7).CG, u"UW"_s);
        QCOMPARE(posted.TMR_C, 2);

        const TimeRow again = book();
        QCOMPARE(again.day(4).C1, 8.0);
        QCOMPARE(again.day(5).C1, 8.0);
        QCOMPARE(again.TMR_C1, 16.0);
        QCOMPARE(again.day(7).CG, u"UW"_s);
        QCOMPARE(again.TMR_AG, 4.0);
        QCOMPARE(again.TMR_DG, 12.0);
    }

    // With a reader module the cards give only the month's figures.
    void workCardsWithReader()
    {
        m_fixture->parameter(66, u"1"_s);
        m_fixture->workCard(m_employee, QDate(2024, 3, 4), u"A"_s, 4, Money::fromText(u"120"));
        TimeRow row = bookedMarch();
        HeldMessages held;
        BookWorkCards(db(), row, m_fixture->employeeNumber(m_employee), ReaderModuleInUse(), held);
        QVERIFY(held.isEmpty());
        QCOMPARE(row.day(4).CG, u"7-15"_s);
        QCOMPARE(row.day(4).C1, 8.0);
        QCOMPARE(row.TMR_AG, 4.0);
        QCOMPARE(row.TMR_AW.toText(), u"120.0000"_s);
    }

    void missingMonthRow()
    {
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Brak Kartoteki TMR dla pracownika."_s);
            QVERIFY(!PostAbsencesAndSave(db(), 0, 2024, 3));
        }
        HeldMessages held;
        TimeRow row;
        QVERIFY(!PostAbsencesToMonth(db(), row, held));
        QCOMPARE(held.messages().size(), 1);
        QCOMPARE(held.messages().first().text, u"Brak Kartoteki TMR dla pracownika."_s);
        QCOMPARE(held.messages().first().icon, MessageIcon::Error);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt(), 0);
    }
};

TMR_TEST_MAIN(AbsencePostingTest)
#include "test_absence_posting.moc"
