/*
 * Opens, finds, changes and closes presence events, where a NULL ZCZ_CZASDO marks a shift that is
 * still open. Opening takes a lock, looks for an open event and inserts, in that order and within
 * one transaction; the opening for several employees repeats this for each of them inside an outer
 * transaction. The updates name the event type beside the id, so the id of a break changes
 * nothing. The parsers at the end turn typed text into a real date-time or into nothing.
 */
#include "timerecords/presence/presence_events.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/polish_formats.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

int InsertPresenceEvent(const QSqlDatabase &db, int employeeId, const QDateTime &entry,
                        const QVariantMap &extraValues)
{
    // The fixed columns are inserted after the extra ones are copied, so an extra value under the
    // same key cannot replace the employee, the type or the entry.
    QVariantMap values = extraValues;
    values.insert(u"ZCZ_KON_ID"_s, employeeId);
    values.insert(u"ZCZ_TYP"_s, PresenceEventType);
    values.insert(u"ZCZ_CZASOD"_s, entry);
    return insertRow(db, u"zczytnik"_s, values).toInt();
}

std::optional<ReaderEvent> FindOpenPresenceEvent(const QSqlDatabase &db, int employeeId)
{
    db::Query query(db, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                        " FROM zczytnik WHERE ZCZ_KON_ID = :KON_ID AND ZCZ_TYP = 1 AND ZCZ_CZASDO IS NULL"
                        " ORDER BY ZCZ_ID"_s);
    query.bind(u":KON_ID"_s, employeeId).exec();
    if (!query.next())
        return std::nullopt;
    return ReaderEventFromRow(query);
}

QString ShiftOpeningLockKey(int employeeId)
{
    return u"emergency-opening:"_s + QString::number(employeeId);
}

std::optional<int> InsertPresenceEventUnlessOpen(const QSqlDatabase &db, int employeeId, const QDateTime &entry,
                                                 const QVariantMap &extraValues)
{
    db::Transaction transaction(db);
    // Without the lock both workstations would find no open shift, and the
    // import would count the two shifts twice.
    transaction.lock(ShiftOpeningLockKey(employeeId));
    // Leaving here without a commit loses nothing, as no row has been written yet.
    if (FindOpenPresenceEvent(db, employeeId))
        return std::nullopt;
    const int id = InsertPresenceEvent(db, employeeId, entry, extraValues);
    transaction.commit();
    return id;
}

QStringList OpenPresenceEvents(const QSqlDatabase &db, const QList<int> &employeeIds, const QDateTime &entry)
{
    QStringList skipped;
    // The outer transaction makes the opening all or nothing: if a statement throws for the third
    // employee, the shifts of the first two are not committed. An id listed twice is opened once,
    // and its second turn finds that new shift and reports the employee as skipped.
    db::Transaction transaction(db);
    for (const int employee : employeeIds) {
        if (InsertPresenceEventUnlessOpen(db, employee, entry))
            continue;
        db::Query name(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
        name.bind(u":ID"_s, employee).exec();
        skipped.append(name.next()
                           ? QString(name.value(0).toString() + u' ' + name.value(1).toString()).trimmed()
                           : u"nr "_s + QString::number(employee));
    }
    transaction.commit();
    return skipped;
}

QString OpenShiftsSkippedText(const QStringList &names)
{
    return u"Pominięto pracowników z otwartą zmianą (brak możliwości otwarcia powtórnie):\n"_s
           + names.join(u'\n');
}

// The move suits an exit that was recorded as an entry: a row entered at 15:00, given 07:00,
// becomes 07:00 to 15:00. Give each id once, because a second pass would copy the new entry into
// the exit and count the row again.
int ChangePresenceTimes(const QSqlDatabase &db, const QList<int> &eventIds, const QDateTime &time,
                        PresenceTimeChange change)
{
    // Both assignments of the swap read the row as it was before the statement.
    const QString assignments = change == PresenceTimeChange::SetExit
        ? u"ZCZ_CZASDO = :CZAS"_s
        : u"ZCZ_CZASDO = ZCZ_CZASOD, ZCZ_CZASOD = :CZAS"_s;
    db::Transaction transaction(db);
    int changed = 0;
    for (const int id : eventIds)
        changed += db::execute(db, u"UPDATE zczytnik SET "_s + assignments + u" WHERE ZCZ_TYP = 1 AND ZCZ_ID = :ID"_s,
                               {{u":CZAS"_s, time}, {u":ID"_s, id}});
    transaction.commit();
    return changed;
}

bool ClosePresenceEvent(const QSqlDatabase &db, int eventId, const QDateTime &exit, const QVariantMap &extraValues)
{
    QString assignments = u"ZCZ_CZASDO = :CZAS"_s;
    db::Bindings bindings{{u":CZAS"_s, exit}, {u":ID"_s, eventId}};
    int n = 0;
    for (auto it = extraValues.cbegin(); it != extraValues.cend(); ++it) {
        // Only the free-text columns of the event may be given.
        static const QRegularExpression textColumn(u"^ZCZ_NAZ(1|2|3|4|10)$"_s,
                                                   QRegularExpression::CaseInsensitiveOption);
        // A column name is joined into the statement and cannot be bound as its value is, so an
        // unknown one has to stop here, before any SQL runs.
        if (!textColumn.match(it.key()).hasMatch())
            throw db::DbError(u"zamknięcie zdarzenia"_s, u"Nieznana kolumna "_s + it.key() + u'.');
        // The map hands out its keys in sorted order, so ZCZ_NAZ10 comes before ZCZ_NAZ4: they get
        // :V0 and :V1. The numbering keeps these names apart from :CZAS and :ID.
        const QString parameter = u":V"_s + QString::number(n++);
        assignments += u", "_s + it.key().toUpper() + u" = "_s + parameter;
        bindings.append({parameter, it.value()});
    }
    return db::execute(db, u"UPDATE zczytnik SET "_s + assignments + u" WHERE ZCZ_TYP = 1 AND ZCZ_ID = :ID"_s,
                       bindings)
        > 0;
}

std::optional<QDateTime> ParseDateAndHour(const QString &dateText, const QString &hourText)
{
    const std::optional<QDate> date = parseDate(dateText.trimmed());
    if (!date)
        return std::nullopt;
    static const QRegularExpression hourPattern(u"^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"_s);
    const QRegularExpressionMatch match = hourPattern.match(hourText.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const QTime time(hour, minute, second);
    // The pattern checks just the number of digits and lets 24:00 or 12:60 through; QTime refuses
    // them. A short "7:5" is taken as 07:05.
    if (!time.isValid())
        return std::nullopt;
    return QDateTime(*date, time);
}

std::optional<QDateTime> ParseDateTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The first blank ends the date. Further blanks before the hour do no harm, since
    // ParseDateAndHour trims both parts.
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    return ParseDateAndHour(trimmed.left(blank), trimmed.mid(blank + 1));
}

} // namespace tmr::timerecords
