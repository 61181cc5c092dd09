// The queries of the reader-event lists on a fixture of events around month
// and day boundaries of June 2025: the breaks list by year and month, one
// employee's month, the attendance report's three views, the hour count
// CZAS (also sorted on the server, a page of one row at a time), the phrase
// narrowing, the edited cells, and the presence-event routines.

#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/grid/grid_query_model.h"
#include "platform/error.h"
#include "timerecords/presence/presence_events.h"
#include "timerecords/presence/reader_event_queries.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// The year comes last because nearly every event is in 2025; at(6, 15, 10, 0, 0, 2024) is one of
// the few outside it.
QDateTime at(int month, int day, int hour, int minute = 0, int second = 0, int year = 2025)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

// The tests insert events through the fixture, read a list back through column() and compare ids.
// Where a list's order matters the ids are compared as they come, elsewhere through sortedIds().
// Further tests cover the routines that write events and the functions that only make or parse
// text.
class ReaderEventQueriesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Uses the connection of m_database, so it is made after it and released first.
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->db(); }

    // The rows of a list's query in the order given, as the grids read them.
    QVariantList column(const ReaderEventQuery &query, const QString &field, const QString &order = {},
                        const QList<GridRowFilter> &filters = {})
    {
        // Each call builds its own model and runs the query again. Two columns read by two calls
        // match row by row only if both calls give the same complete order, such as ZCZ_ID.
        GridQueryModel model;
        model.setKeyField(QString::fromUtf16(ReaderEventKey));
        // With one row to a page the model cannot sort anything itself: a wrong ORDER BY shows up
        // at once as a wrong sequence.
        model.setPageSize(1);
        model.setQuery(db(), query.select, query.bindings);
        // An empty order means the query's own default, which is how the test of one employee's
        // month checks that default.
        model.setOrderBy(order.isEmpty() ? query.defaultOrder : order);
        model.setRowFilters(filters);
        model.open();
        QVariantList values;
        for (int row = 0; row < model.totalRowCount(); ++row)
            values.append(model.value(row, field));
        return values;
    }

    // For tests that ask which rows are listed and not in what order. Duplicates are kept, so a
    // row returned twice fails the comparison.
    static QList<int> sortedIds(const QVariantList &values)
    {
        QList<int> ids;
        for (const QVariant &v : values)
            ids.append(v.toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Type 1 is a presence event. Leaving out the exit stores an open event.
    int event(int employee, const QDateTime &from, const QDateTime &to = {}, int type = 1)
    {
        return m_fixture->readerEvent(employee, from, to, 0, type);
    }

    // A NULL column comes back as an invalid QDateTime, which the tests use to recognise a missing
    // exit.
    QDateTime stored(int eventId, const QString &field)
    {
        return db::toDateTime(db::selectValue(db(), u"SELECT "_s + field + u" FROM zczytnik WHERE ZCZ_ID = :ID"_s,
                                              {{u":ID"_s, eventId}}));
    }

private slots:
    // Runs before every data row too, so events of one row are never counted in the next.
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // In these rows 0 means that the year or the month is not given. Each of the two must narrow
    // the list on its own as well as together with the other.
    void breaksByYearAndMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("June 2025") << 2025 << 6 << QStringList{u"1 June"_s, u"30 June"_s};
        QTest::newRow("year only") << 2025 << 0
                                   << QStringList{u"1 June"_s, u"30 June"_s, u"1 July"_s, u"31 May"_s};
        QTest::newRow("month only: June of every year")
            << 0 << 6 << QStringList{u"1 June"_s, u"30 June"_s, u"June 2024"_s};
        QTest::newRow("none: every break")
            << 0 << 0 << QStringList{u"1 June"_s, u"30 June"_s, u"1 July"_s, u"31 May"_s, u"June 2024"_s};
    }

    // The expected events are named in the data rows because their ids are known only after the
    // insert.
    void breaksByYearAndMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QStringList, expected);
        const int employee = m_fixture->employee(u"Nowak"_s);
        // The events sit on the edges of June: 1 June 00:00 and 30 June 23:59:59 belong to it, 31
        // May 23:59 and 1 July 00:00 do not. June 2024 separates a month in one year from that
        // month in every year.
        const QHash<QString, int> events{
            {u"1 June"_s, event(employee, at(6, 1, 0), at(6, 1, 0, 20), BreakEventType)},
            {u"30 June"_s, event(employee, at(6, 30, 23, 59, 59), {}, BreakEventType)},
            {u"1 July"_s, event(employee, at(7, 1, 0), {}, BreakEventType)},
            {u"31 May"_s, event(employee, at(5, 31, 23, 59), {}, BreakEventType)},
            {u"June 2024"_s, event(employee, at(6, 15, 10, 0, 0, 2024), {}, BreakEventType)},
        };
        event(employee, at(6, 10, 7), at(6, 10, 15)); // a presence event is no break
        // The fields are set only for a number other than 0; left unset, they add no condition to
        // the query.
        BreaksFilter filter;
        if (year)
            filter.year = year;
        if (month)
            filter.month = month;
        // A name missing from the hash gives id 0, which no event has, so a misspelt data row
        // fails instead of passing unnoticed.
        QList<int> wanted;
        for (const QString &name : std::as_const(expected))
            wanted.append(events.value(name));
        std::sort(wanted.begin(), wanted.end());
        QCOMPARE(sortedIds(column(BreaksQuery(db(), filter), u"ZCZ_ID"_s)), wanted);
    }

    // A stored number is shown as its text from the pick list, and 0 is a kind like the others. A
    // number without a text, here 7, is shown as the number itself, so unknown data stays visible.
    void breakKindsShownByName()
    {
        GridColumnSpec spec;
        spec.pickList = BreakKindTexts();
        QCOMPARE(FormatGridValue(3, GridFieldKind::Integer, spec), u"Przerwa śniadaniowa"_s);
        QCOMPARE(FormatGridValue(0, GridFieldKind::Integer, spec), u"Wyjście służbowe"_s);
        QCOMPARE(FormatGridValue(7, GridFieldKind::Integer, spec), u"7"_s);
        spec.pickList = EventTypeTexts();
        QCOMPARE(FormatGridValue(2, GridFieldKind::Integer, spec), u"Przerwa"_s);
        // The same number means different things in different lists: 2 is "Przerwa" as an event
        // type and "Prywatne d/o" as a short break kind.
        spec.pickList = BreakKindShortTexts();
        QCOMPARE(FormatGridValue(2, GridFieldKind::Integer, spec), u"Prywatne d/o"_s);
    }

    // Covers what belongs to the month, in what order it is listed, and the texts made for the
    // caption and the printout.
    void oneEmployeesMonth()
    {
        test::TimeFixture::Employee anna;
        anna.surname = u"Nowak"_s;
        anna.name = u"Anna"_s;
        const int employee = m_fixture->employee(anna);
        const int other = m_fixture->employee(u"Kowal"_s);
        // The 10:00 break is inserted before the 07:00 presence event, so a list in the order of
        // ids would come out wrong.
        const int breakEvent = event(employee, at(6, 2, 10), at(6, 2, 10, 15), BreakEventType);
        const int presence = event(employee, at(6, 2, 7), at(6, 2, 15));
        // Entered on 30 June and left on 1 July, it counts for June: the entry decides. The night
        // from 31 May to 1 June is left out for the same reason.
        const int last = event(employee, at(6, 30, 22), at(7, 1, 6));
        event(employee, at(6, 3, 7), {}, 3);                 // another kind
        event(employee, at(5, 31, 22), at(6, 1, 6));         // entered in May
        event(employee, at(7, 1, 0));                        // entered in July
        event(other, at(6, 2, 7), at(6, 2, 15));             // another employee

        const QVariantList ids = column(EmployeeEventsQuery(db(), employee, 2025, 6), u"ZCZ_ID"_s);
        // Compared without sorting: the default order must put 07:00 before 10:00 on 2 June, and
        // 30 June last.
        QCOMPARE(ids, (QVariantList{presence, breakEvent, last}));

        // The surname comes first in the pair; swapped, the caption would read Anna Nowak.
        const auto [surname, firstName] = EmployeeNames(db(), employee);
        // The month is filled up to two digits, so 6 becomes 06.
        QCOMPARE(EmployeeEventsCaption(surname, firstName, 2025, 6), u"RCP - Nowak Anna okres : 2025 06"_s);
        QCOMPARE(EmployeeEventsPrintTitles(u"FIRMA"_s, u"ORB TMR"_s, u"Anna Kowal"_s, u"RCP - x"_s),
                 (QStringList{u"\nFIRMA                          Program : ORB TMR"_s, u"\nOperator : Anna Kowal"_s,
                              u"\nRCP - x"_s}));
        // Without an operator the second title is empty but still there, so the third keeps its
        // place.
        QCOMPARE(EmployeeEventsPrintTitles(u"FIRMA"_s, u"ORB TMR"_s, {}, u"RCP - x"_s).at(1), QString());
    }

    // An invalid QDate stands for a date that the view does not use.
    void attendanceViews_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // Being open is all that counts here: the event entered on 1 May is still listed in June,
        // while closed events of 10 June are not.
        QTest::newRow("present now: open events of every date")
            << int(AttendanceView::PresentNow) << QDate() << QDate() << QStringList{u"late"_s, u"May"_s};
        // The entry at 23:59:59 is the last one inside the day and the entry at 00:00 on 11 June
        // the first one outside. The shift entered at 23:50 the evening before is left out,
        // although it lasts until 06:00 on this day.
        QTest::newRow("day 2025-06-10: from midnight to the last second")
            << int(AttendanceView::OnDay) << QDate(2025, 6, 10) << QDate()
            << QStringList{u"midnight"_s, u"late"_s, u"23:59"_s};
        // Both end dates are included. Starting one day earlier adds just the shift entered on 9
        // June at 23:50.
        QTest::newRow("range 2025-06-09 to 2025-06-10")
            << int(AttendanceView::InRange) << QDate(2025, 6, 9) << QDate(2025, 6, 10)
            << QStringList{u"midnight"_s, u"late"_s, u"23:59"_s, u"night before"_s};
    }

    // One set of events serves all three views, so a row differs from another only by its filter.
    void attendanceViews()
    {
        QFETCH(int, view);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        const int employee = m_fixture->employee(u"Nowak"_s);
        const QHash<QString, int> events{
            {u"midnight"_s, event(employee, at(6, 10, 0), at(6, 10, 8))},
            {u"late"_s, event(employee, at(6, 10, 23, 59, 59))},
            {u"23:59"_s, event(employee, at(6, 10, 23, 59), at(6, 10, 23, 59, 30))},
            {u"night before"_s, event(employee, at(6, 9, 23, 50), at(6, 10, 6))},
            {u"next day"_s, event(employee, at(6, 11, 0), at(6, 11, 8))},
            {u"May"_s, event(employee, at(5, 1, 7))},
        };
        event(employee, at(6, 10, 10), {}, BreakEventType); // an open break is no presence
        const AttendanceFilter filter{AttendanceView(view), from, to};
        QList<int> wanted;
        for (const QString &name : std::as_const(expected))
            wanted.append(events.value(name));
        std::sort(wanted.begin(), wanted.end());
        // The open break must be missing in every view; its entry at 10:00 on 10 June would
        // otherwise fit all three.
        QCOMPARE(sortedIds(column(AttendanceQuery(db(), filter), u"ZCZ_ID"_s)), wanted);
    }

    // DATEDIFF(HH, ...): the hour boundaries crossed, sorted on the server.
    void hourCount()
    {
        // The count differs from elapsed time: two minutes from 07:59 to 08:01 cross one full hour
        // and give 1, while 08:00 to 15:59 gives 7. From 22:30 to 06:10 eight full hours are
        // crossed, though only 7 hours 40 minutes pass.
        const int employee = m_fixture->employee(u"Nowak"_s);
        const int crossing = event(employee, at(6, 10, 7, 59), at(6, 10, 8, 1));
        const int shift = event(employee, at(6, 10, 8), at(6, 10, 15, 59));
        const int night = event(employee, at(6, 10, 22, 30), at(6, 11, 6, 10));
        const int open = event(employee, at(6, 10, 9));
        const int none = event(employee, at(6, 10, 6), at(6, 10, 6, 59));
        const ReaderEventQuery query =
            AttendanceQuery(db(), {AttendanceView::InRange, QDate(2025, 6, 10), QDate(2025, 6, 10)});
        // Ids and hours are read by two separate queries; ordering both by ZCZ_ID makes
        // hours.at(n) belong to ids.at(n).
        const QVariantList ids = column(query, u"ZCZ_ID"_s, u"ZCZ_ID"_s);
        const QVariantList hours = column(query, u"CZAS"_s, u"ZCZ_ID"_s);
        QCOMPARE(ids, (QVariantList{crossing, shift, night, open, none}));
        QCOMPARE(hours.at(0).toInt(), 1);
        QCOMPARE(hours.at(1).toInt(), 7);
        QCOMPARE(hours.at(2).toInt(), 8);
        // An open event has no count at all. It must stay NULL, to be told from the 0 of a stay
        // that crosses no full hour, such as 06:00 to 06:59.
        QVERIFY(hours.at(3).isNull());
        QCOMPARE(hours.at(4).toInt(), 0);

        // One row a page: the order can only come from the server.
        QVariantList sorted;
        // The open event's NULL is passed over because PostgreSQL and SQLite put NULLs at opposite
        // ends of a descending order.
        for (const QVariant &v : column(query, u"CZAS"_s, u"CZAS DESC"_s))
            if (!v.isNull())
                sorted.append(v.toInt());
        // By id the counts run 1, 7, 8, 0, so this sequence proves that the computed column was
        // really sorted.
        QCOMPARE(sorted, (QVariantList{8, 7, 1, 0}));
    }

    // The sorted column decides what a typed phrase searches. NarrowingFor picks that column from
    // the order text, and rowFilters() turns the phrase into a condition for the grid.
    void narrowing()
    {
        // The names check one rule each: NOWAK that case is ignored, Anowski that the phrase must
        // stand at the start, Łukasik that Polish letters are matched too.
        for (const QString &surname : {u"NOWAK"_s, u"Nowicka"_s, u"Kowalski"_s, u"Łukasik"_s, u"Anowski"_s})
            event(m_fixture->employee(surname), at(6, 10, 7));
        const ReaderEventQuery query = AttendanceQuery(db(), {});
        const QStringList unnarrowed = AttendanceUnnarrowedColumns();

        // Only the first column of the order counts, without its DESC.
        const PhraseNarrowing bySurname = NarrowingFor(u"KON_NAZWA1 DESC,ZCZ_ID"_s, u"now"_s, unnarrowed);
        QCOMPARE(bySurname.column, u"KON_NAZWA1"_s);
        QCOMPARE(column(query, u"KON_NAZWA1"_s, u"KON_NAZWA1 DESC"_s, bySurname.rowFilters()),
                 (QVariantList{u"Nowicka"_s, u"NOWAK"_s}));

        // With no order given, the surname is searched. SQLite by itself ignores case for ASCII
        // letters only, so finding Ł by ł is not a matter of course.
        const PhraseNarrowing polish = NarrowingFor({}, u"łuk"_s, unnarrowed);
        QCOMPARE(polish.column, u"KON_NAZWA1"_s);
        QCOMPARE(column(query, u"KON_NAZWA1"_s, {}, polish.rowFilters()), (QVariantList{u"Łukasik"_s}));

        // A time column: no narrowing, every row.
        for (const QString &order : {u"ODG"_s, u"CZAS DESC"_s, u"ZCZ_CZASOD"_s}) {
            const PhraseNarrowing byTime = NarrowingFor(order, u"now"_s, unnarrowed);
            QVERIFY(!byTime.isActive());
            QVERIFY(byTime.rowFilters().isEmpty());
        }
        // All five rows remain: on a time column the phrase is ignored, and it does not empty the
        // list.
        QCOMPARE(column(query, u"ZCZ_ID"_s, {}, NarrowingFor(u"ODG"_s, u"now"_s, unnarrowed).rowFilters()).size(), 5);
        // The breaks list refuses only the event's own times.
        QVERIFY(NarrowingFor(u"ZCZ_CZASDO"_s, u"1"_s, EventTimeColumns()).column.isEmpty());
        // Which columns refuse a phrase is the caller's choice, passed as the last argument; with
        // the event's times alone refused, KON_STAN can be searched.
        QCOMPARE(NarrowingFor(u"KON_STAN"_s, u"Pro"_s, EventTimeColumns()).column, u"KON_STAN"_s);
    }

    // The grid names its cells by the query's column names, and WriteReaderEventCell leads them to
    // the stored fields: ODG to ZCZ_CZASOD, DOD and DOG both to ZCZ_CZASDO.
    void editedCells()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        const int id = event(employee, at(6, 10, 7), at(6, 10, 15));
        // The last argument goes to ZCZ_NAZ10 in the same call, so the row tells who changed it
        // and when.
        WriteReaderEventCell(db(), id, u"ODG"_s, u"2025-06-10 07:30:00"_s, u"2025-06-10 14:05:09 - ADMIN"_s);
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), at(6, 10, 7, 30));
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_NAZ10 FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, id}})
                     .toString(),
                 u"2025-06-10 14:05:09 - ADMIN"_s);
        // The value may be a date-time as well as a text, and the stamp may be left out.
        WriteReaderEventCell(db(), id, u"DOD"_s, QVariant(at(6, 10, 16)));
        QCOMPARE(stored(id, u"ZCZ_CZASDO"_s), at(6, 10, 16));
        WriteReaderEventCell(db(), id, u"DOG"_s, u""_s);
        QVERIFY(!stored(id, u"ZCZ_CZASDO"_s).isValid());

        // A text that is no date-time, and the employee's columns, are refused.
        QVERIFY_THROWS_EXCEPTION(Error, WriteReaderEventCell(db(), id, u"ODG"_s, u"jutro"_s));
        QVERIFY_THROWS_EXCEPTION(Error, WriteReaderEventCell(db(), id, u"KON_NAZWA1"_s, u"X"_s));
        // The entry is still the 07:30 written first, so the refused text changed nothing.
        QCOMPARE(stored(id, u"ZCZ_CZASOD"_s), at(6, 10, 7, 30));
    }

    // Takes the routines for presence events through finding, inserting, changing and closing.
    // Breaks share the table and must be passed over by each of them.
    void presenceRoutines()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        const int other = m_fixture->employee(u"Kowal"_s);
        event(employee, at(6, 9, 7), at(6, 9, 15));
        const int breakEvent = event(employee, at(6, 9, 10), {}, BreakEventType);
        // Neither a closed presence event nor an open break counts as being present.
        QVERIFY(!FindOpenPresenceEvent(db(), employee));

        // Further fields are given as pairs of column and value and are stored with the new row.
        const int first = InsertPresenceEvent(db(), employee, at(6, 10, 7), {{u"ZCZ_NAZ3"_s, u"Awaryjne otwarcie zmiany"_s}});
        const int second = InsertPresenceEvent(db(), other, at(6, 10, 8));
        // Both employees have an open event by now; the search must return the one that belongs to
        // the employee asked for.
        const std::optional<ReaderEvent> open = FindOpenPresenceEvent(db(), employee);
        QVERIFY(open);
        QCOMPARE(open->ZCZ_ID, first);
        QCOMPARE(open->ZCZ_TYP, 1);
        QCOMPARE(open->ZCZ_CZASOD, at(6, 10, 7));
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_NAZ3 FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, first}})
                     .toString(),
                 u"Awaryjne otwarcie zmiany"_s);
        // This event was inserted without further fields, so the 0 is the default.
        QCOMPARE(db::selectValue(db(), u"SELECT ZCZ_BLAD FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, second}})
                     .toInt(),
                 0);

        // The exit of both; a break given among them stays as it was.
        QCOMPARE(ChangePresenceTimes(db(), {first, second, breakEvent}, at(6, 10, 15), PresenceTimeChange::SetExit), 2);
        // The routine returned 2 for three ids: the result counts the events changed, not those
        // given.
        QCOMPARE(stored(first, u"ZCZ_CZASDO"_s), at(6, 10, 15));
        QCOMPARE(stored(second, u"ZCZ_CZASDO"_s), at(6, 10, 15));
        QVERIFY(!stored(breakEvent, u"ZCZ_CZASDO"_s).isValid());

        // The swap: the old entry becomes the exit.
        ChangePresenceTimes(db(), {second}, at(6, 10, 22), PresenceTimeChange::MoveEntryToExit);
        // The exit of 15:00 is overwritten by the old entry of 08:00, and the new time of 22:00
        // takes the place of the entry.
        QCOMPARE(stored(second, u"ZCZ_CZASDO"_s), at(6, 10, 8));
        QCOMPARE(stored(second, u"ZCZ_CZASOD"_s), at(6, 10, 22));

        // The event already has an exit at 15:00. Closing it again replaces that with 16:00 and
        // still returns true.
        QVERIFY(ClosePresenceEvent(db(), first, at(6, 10, 16), {{u"ZCZ_NAZ4"_s, u"Awaryjne zamknięcie zmiany"_s}}));
        QCOMPARE(stored(first, u"ZCZ_CZASDO"_s), at(6, 10, 16));
        // The break is open, yet closing it returns false because it is no presence event.
        QVERIFY(!ClosePresenceEvent(db(), breakEvent, at(6, 10, 16)));
    }

    // An invalid QDateTime as the expected value means that the texts must be refused. Seconds may
    // be left out and the hour may have one digit.
    void datesAndHours_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("hour and minute") << u"2025-06-10"_s << u"07:15"_s << at(6, 10, 7, 15);
        QTest::newRow("one-digit hour, seconds") << u"2025-06-10"_s << u"7:05:09"_s << at(6, 10, 7, 5, 9);
        QTest::newRow("last second") << u"2025-06-10"_s << u"23:59:59"_s << at(6, 10, 23, 59, 59);
        QTest::newRow("hour 25") << u"2025-06-10"_s << u"25:00"_s << QDateTime();
        // 24:00 is refused and not read as midnight of the next day.
        QTest::newRow("hour 24") << u"2025-06-10"_s << u"24:00"_s << QDateTime();
        QTest::newRow("minute 60") << u"2025-06-10"_s << u"10:60"_s << QDateTime();
        QTest::newRow("no hour") << u"2025-06-10"_s << u""_s << QDateTime();
        QTest::newRow("month 13, day 40") << u"2025-13-40"_s << u"10:00"_s << QDateTime();
        QTest::newRow("29 February of a common year") << u"2025-02-29"_s << u"07:00"_s << QDateTime();
        // The same day and month are refused for 2025 above, so the year must be taken into
        // account.
        QTest::newRow("29 February of a leap year") << u"2024-02-29"_s << u"07:00"_s << at(2, 29, 7, 0, 0, 2024);
        QTest::newRow("letters") << u"2025-06-10"_s << u"7:ab"_s << QDateTime();
    }

    void datesAndHours()
    {
        QFETCH(QString, date);
        QFETCH(QString, hour);
        QFETCH(QDateTime, expected);
        // A refusal comes back as an empty optional; value_or turns it into the invalid date-time
        // of the data row, so one comparison serves both outcomes.
        QCOMPARE(ParseDateAndHour(date, hour).value_or(QDateTime()), expected);
        // The same pair joined by a blank must give the same result, so the two parsers cannot
        // drift apart.
        QCOMPARE(ParseDateTimeText(date + u' ' + hour).value_or(QDateTime()), expected);
    }

    void printTitles()
    {
        const QDateTime now = at(6, 10, 14, 5, 9);
        // This view prints the current time to the minute, so 14:05:09 becomes 14:05, and leaves
        // the day's text unused.
        QCOMPARE(AttendanceViewText(AttendanceView::PresentNow, now, u"x"_s), u"Pracownicy obecni : 2025-06-10 14:05"_s);
        QCOMPARE(AttendanceViewText(AttendanceView::OnDay, now, u"2025-06-09"_s),
                 u"Pracownicy obecni w dniu : 2025-06-09"_s);
        // The range view has no line of its own here and yields a null string.
        QCOMPARE(AttendanceViewText(AttendanceView::InRange, now, u"2025-06-09"_s), QString());
        // Three titles come back, and line breaks inside them are wanted: the company's own is
        // kept, and the second and third titles each join several lines.
        QCOMPARE(AttendancePrintTitles(u"Firma\nSp. z o.o."_s, u"Anna Nowak"_s, u"2025-06-10 14:05:09"_s,
                                       u"ORB TMR"_s, u"Pracownicy obecni w dniu : 2025-06-09"_s),
                 (QStringList{u"Firma\nSp. z o.o."_s, u"Operator : Anna Nowak\nData wydruku : 2025-06-10 14:05:09"_s,
                              u" Program : ORB TMR\n\nPracownicy obecni w dniu : 2025-06-09"_s}));
        // Unlike the view's line, the stamp keeps the seconds. It has the form that the test of
        // edited cells stores in ZCZ_NAZ10.
        QCOMPARE(EventEditStamp(now, u"ADMIN"_s), u"2025-06-10 14:05:09 - ADMIN"_s);
    }
};

// The generated moc code is included below because the Q_OBJECT class stands in this source file
// and not in a header.
TMR_TEST_MAIN(ReaderEventQueriesTest)
#include "test_reader_event_queries.moc"
