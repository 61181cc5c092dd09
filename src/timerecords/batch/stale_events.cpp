/*
 * Works out an exit time for reader events left without one and, once enough clock time has
 * passed, writes it to zczytnik. A row becomes a ReaderEvent, the planned text of its entry day is
 * looked up in ztmr, and the exit is derived from that text or from the entry hour. The decision
 * is kept apart from the write, so a caller can ask for the exit without changing data. Closing
 * updates the event and its open children under one transaction, and the caller's copy changes
 * after the commit.
 */
#include "timerecords/batch/stale_events.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "timerecords/schema.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// An event is left alone for 15 hours (0.625 day) after its entry, and
// closed only half a day after the exit derived for it (clock hours).
constexpr qint64 StaleAfterSeconds = 15 * 3600;
constexpr qint64 CloseAfterExitSeconds = 12 * 3600;
constexpr qint64 MinutesPerDay = 24 * 60;

// The entry's day picks the column and its year and month pick the row. A missing row or a NULL
// plan both give an empty string, which sends StaleEventExit to its entry-hour rules.
QString plannedTextOfEntryDay(const QSqlDatabase &db, const ReaderEvent &event)
{
    const QDate entry = event.ZCZ_CZASOD.date();
    // The column is built from the day number, never from user text.
    const QString column = DayColumn(entry.day(), DayField::HG);
    db::Query query(db, u"SELECT "_s + column
                            + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":ID"_s, event.ZCZ_KON_ID).bind(u":ROK"_s, entry.year()).bind(u":MC"_s, entry.month()).exec();
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace

QDateTime StaleEventExit(const ReaderEvent &event, const QString &plannedText)
{
    const QDate entryDay = event.ZCZ_CZASOD.date();
    const int entryHour = event.ZCZ_CZASOD.time().hour();
    // For "22:00-6:00" and an entry at 22:10, the end text is "6:00"; since 22 is not below 6, the
    // exit falls on the next day at 06:00.
    if (!plannedText.isEmpty() && event.ZCZ_BLAD != ReaderCode11) {
        const qsizetype dash = plannedText.indexOf(u'-');
        const QString endText = dash < 0 ? u"14"_s : plannedText.mid(dash + 1, 20);
        const qsizetype colon = endText.indexOf(u':');
        bool ok = false;
        int hours = (colon < 0 ? endText : endText.left(colon)).trimmed().toInt(&ok);
        // Text that is not a number falls back to hour 14, while minutes after a colon are still
        // read.
        if (!ok)
            hours = 14;
        int minutes = 0;
        if (colon >= 0) {
            minutes = endText.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok)
                minutes = 0;
        }
        // Hours and minutes as typed (24 or 90 minutes carry on into the
        // day), as a time on the clock: on the day the clocks change the
        // planned end is still that hour, not midnight plus elapsed hours.
        const QDate day = entryHour < hours ? entryDay : entryDay.addDays(1);
        // For "8-24" and an entry at 8, the total is 1440 minutes: one day carried and minute 0,
        // so midnight at the end of the entry day.
        const qint64 total = qint64(hours) * 60 + minutes;
        qint64 days = total / MinutesPerDay;
        qint64 minuteOfDay = total % MinutesPerDay;
        // The remainder of a negative total is negative in C++. An end hour of -1 gives -60, which
        // becomes minute 1380 (23:00) of the day before.
        if (minuteOfDay < 0) {
            minuteOfDay += MinutesPerDay;
            --days;
        }
        return QDateTime(day.addDays(days), QTime(0, 0).addSecs(int(minuteOfDay) * 60));
    }
    // The order matters, as an entry at 3 meets both tests. An entry at 13:00 exactly already gets
    // 05:00 of the next day.
    if (entryHour < 5)
        return QDateTime(entryDay, QTime(6, 0));
    if (entryHour < 13)
        return QDateTime(entryDay, QTime(14, 0));
    return QDateTime(entryDay.addDays(1), QTime(5, 0));
}

ReaderEvent ReaderEventFromRow(const db::Query &query)
{
    ReaderEvent event;
    event.ZCZ_ID = query.value(u"ZCZ_ID"_s).toInt();
    event.ZCZ_KON_ID = query.value(u"ZCZ_KON_ID"_s).toInt();
    event.ZCZ_IDN = query.value(u"ZCZ_IDN"_s).toInt();
    event.ZCZ_TYP = query.value(u"ZCZ_TYP"_s).toInt();
    event.ZCZ_BLAD = query.value(u"ZCZ_BLAD"_s).toInt();
    // A stored text that is no date-time must not pass for an empty field.
    const auto readTime = [&](const QString &column, QDateTime &field) {
        const QVariant value = query.value(column);
        // NULL leaves the field invalid, which isOpen() takes as open when it is the exit.
        if (value.isNull())
            return;
        field = db::toDateTime(value);
        if (!field.isValid() && event.isReadable()) {
            event.unreadableColumn = column;
            event.unreadableValue = value.toString();
        }
    };
    readTime(u"ZCZ_CZASOD"_s, event.ZCZ_CZASOD);
    readTime(u"ZCZ_CZASDO"_s, event.ZCZ_CZASDO);
    return event;
}

std::optional<QDateTime> StaleEventClosingExit(const QSqlDatabase &db, const ReaderEvent &event, const QDateTime &now)
{
    if (!event.isOpen() || !now.isValid() || !event.ZCZ_CZASOD.isValid())
        return std::nullopt;
    if (ClockSecondsBetween(event.ZCZ_CZASOD, now) < StaleAfterSeconds)
        return std::nullopt;
    const QDateTime exit = StaleEventExit(event, plannedTextOfEntryDay(db, event));
    // An entry at 06:00 planned "6-14" passes the 15-hour wait at 21:00, but stays open until
    // after 02:00, twelve hours past its 14:00 exit.
    if (!(ClockSecondsBetween(exit, now) > CloseAfterExitSeconds))
        return std::nullopt;
    return exit;
}

bool CloseStalePresenceEvent(const QSqlDatabase &db, ReaderEvent &event, const QDateTime &now)
{
    // This test must come first: isOpen() is also false for an unreadable event, which would then
    // be reported as closed.
    if (!event.isReadable())
        return false;
    if (!event.isOpen())
        return true;
    const std::optional<QDateTime> closingExit = StaleEventClosingExit(db, event, now);
    if (!closingExit)
        return false;
    const QDateTime exit = *closingExit;

    const int code = event.ZCZ_BLAD + ClosedByProgram;
    try {
        db::Transaction transaction(db);
        // Empty fields get their defaults, as before every post.
        db::execute(db,
                    u"UPDATE zczytnik SET ZCZ_CZASDO = :CZASDO, ZCZ_BLAD = :BLAD,"
                    " ZCZ_KON_ID = COALESCE(ZCZ_KON_ID, 0), ZCZ_IDN = COALESCE(ZCZ_IDN, 0),"
                    " ZCZ_TYP = COALESCE(ZCZ_TYP, 0), ZCZ_ZMIANA = COALESCE(ZCZ_ZMIANA, 0),"
                    " ZCZ_NAZ1 = COALESCE(ZCZ_NAZ1, ''), ZCZ_NAZ2 = COALESCE(ZCZ_NAZ2, ''),"
                    " ZCZ_NAZ3 = COALESCE(ZCZ_NAZ3, ''), ZCZ_NAZ4 = COALESCE(ZCZ_NAZ4, ''),"
                    " ZCZ_NAZ10 = COALESCE(ZCZ_NAZ10, '') WHERE ZCZ_ID = :ID"_s,
                    {{u":CZASDO"_s, exit}, {u":BLAD"_s, code}, {u":ID"_s, event.ZCZ_ID}});
        // Children hold the parent's ZCZ_ID in ZCZ_IDN. Those that already have an exit keep it.
        db::execIgnoringError(db,
                              u"UPDATE zczytnik SET ZCZ_CZASDO = :CZASDO, ZCZ_BLAD = ZCZ_BLAD+100"
                              " WHERE (ZCZ_IDN = :IDN) AND (ZCZ_TYP IN (2,3)) AND (ZCZ_CZASDO IS NULL)"_s,
                              {{u":CZASDO"_s, exit}, {u":IDN"_s, event.ZCZ_ID}});
        transaction.commit();
    } catch (const db::DbError &) {
        // The post failed: the event stays open and is skipped.
        return false;
    }
    // Set after the commit, so a failed write leaves the caller's copy open.
    event.ZCZ_CZASDO = exit;
    event.ZCZ_BLAD = code;
    return true;
}

// The query must select each column ReaderEventFromRow reads by name. The default event returned
// for an unknown key counts as open, so check ZCZ_ID; its invalid entry keeps it from being
// closed.
ReaderEvent ReadReaderEvent(const QSqlDatabase &db, int eventId)
{
    db::Query query(db, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                        " FROM zczytnik WHERE ZCZ_ID = :ID"_s);
    query.bind(u":ID"_s, eventId).exec();
    return query.next() ? ReaderEventFromRow(query) : ReaderEvent();
}

} // namespace tmr::timerecords
