/*
 * Opens and closes one employee's shift by hand, keeping the chosen employee and the id of their
 * open presence event between calls. A choice by card or by id comes first and fills that state;
 * opening and closing then work from it and take just the typed time. Both commands test the write
 * right before anything else, then check the time and the state, and leave the writing to the
 * presence event routines. A refusal shows a warning box and gives false, and a refused time
 * leaves the state as it was, so the user can correct it and try again.
 */
#include "timerecords/presence/emergency_shift.h"

#include "db/query.h"
#include "foundation/data/rights.h"
#include "foundation/data/server_now.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "platform/messages.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/presence/presence_events.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {


// Joined to the label both for an open event found by choose and for one just opened, so the two
// read alike: the name, this mark, then the entry time.
const QString openShiftMark = u" zmiana otwarta "_s;

QString entryTimeText(const QDateTime &time)
{
    return formatDateTime(u"yyyy-MM-dd hh:mm"_s, time.date(), time.time());
}

// A refusal: a task-modal warning box captioned "Kontrola zmian".
void shiftControlMessage(const QString &text)
{
    Message message;
    message.kind = MessageKind::Warning;
    message.icon = MessageIcon::Warning;
    message.text = text;
    message.caption = QString::fromUtf16(ShiftControlCaption);
    message.taskModal = true;
    showMessage(message);
}

} // namespace

// The text has to stay in the form ParseDateTimeText splits, a date, a blank and an hour, because
// openShift reads the entry text with it.
QString EmergencyShift::defaultEntryText(const QDate &today)
{
    return formatShortDate(today) + u" 07:00"_s;
}

QString EmergencyShift::defaultExitText(const QDate &today)
{
    return formatShortDate(today) + u" 15:00"_s;
}

bool EmergencyShift::chooseByCard(const QSqlDatabase &db, const QString &cardNumber)
{
    if (QString(cardNumber).remove(u' ').isEmpty())
        return false;
    // Two employees may carry the same card number; choose takes the first row, so the order by
    // KON_ID makes the lowest id win each time.
    choose(db,
           u"SELECT KON_ID, KON_NAZWA1, KON_NAZWA2, KON_KONTO, KON_SKROT FROM hkontrah"
           " WHERE KON_TYP = 'P' AND KON_EAN = :EAN ORDER BY KON_ID"_s,
           u":EAN"_s, cardNumber);
    return true;
}

bool EmergencyShift::chooseById(const QSqlDatabase &db, int employeeId)
{
    if (employeeId <= 0)
        return false;
    choose(db, u"SELECT KON_ID, KON_NAZWA1, KON_NAZWA2, KON_KONTO, KON_SKROT FROM hkontrah WHERE KON_ID = :ID"_s,
           u":ID"_s, employeeId);
    return true;
}

void EmergencyShift::choose(const QSqlDatabase &db, const QString &sql, const QString &parameter,
                            const QVariant &value)
{
    // The old state goes before the query runs. If nobody is found, or the statement throws,
    // openShift and closeShift then refuse instead of writing to the employee chosen before.
    m_employeeId = 0;
    m_openEventId = 0;
    m_surname.clear();
    m_firstName.clear();
    m_number.clear();
    m_shortName.clear();
    m_label = u" "_s;

    db::Query query(db, sql);
    query.bind(parameter, value).exec();
    if (!query.next())
        return;
    m_employeeId = query.value(0).toInt();
    m_surname = query.value(1).toString();
    m_firstName = query.value(2).toString();
    m_number = query.value(3).toString();
    m_shortName = query.value(4).toString();
    m_label = m_surname + u' ' + m_firstName;
    if (m_employeeId <= 0)
        return;
    // The id found here is what closeShift works on, so a shift that was not opened in this window
    // can be closed from it too.
    if (const std::optional<ReaderEvent> open = FindOpenPresenceEvent(db, m_employeeId)) {
        m_openEventId = open->ZCZ_ID;
        m_label += openShiftMark + entryTimeText(open->ZCZ_CZASOD);
    }
}

bool EmergencyShift::openShift(const QSqlDatabase &db, const QString &entryText)
{
    if (!CheckWriteRight())
        return false;
    const std::optional<QDateTime> entry = ParseDateTimeText(entryText);
    if (!entry) {
        shiftControlMessage(u"Błąd konwersji daty wejścia\nProszę sprawdzić poprawność zapisu."_s);
        return false;
    }
    // An event of employee 0 would belong to nobody.
    if (m_employeeId <= 0) {
        shiftControlMessage(u"Nie wybrano pracownika.\nProszę wczytać kartę lub wybrać pracownika z katalogu."_s);
        return false;
    }
    // A second open shift would be counted twice by the reader import; the
    // store is asked afresh, as another workstation may have opened one.
    const std::optional<int> opened =
        InsertPresenceEventUnlessOpen(db, m_employeeId, *entry,
                                      {{u"ZCZ_NAZ1"_s, m_number},
                                       {u"ZCZ_NAZ2"_s, m_shortName},
                                       {u"ZCZ_NAZ3"_s, QString::fromUtf16(EmergencyOpeningText)},
                                       {u"ZCZ_NAZ10"_s, changeStamp()}});
    if (!opened) {
        shiftControlMessage(u"Pracownik : "_s + m_surname + u' ' + m_firstName
                            + u" posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s);
        return false;
    }
    // Remembering the new id lets closeShift end this shift without the employee being chosen
    // again.
    m_openEventId = *opened;
    m_label += openShiftMark + entryTimeText(*entry);
    return true;
}

bool EmergencyShift::closeShift(const QSqlDatabase &db, const QString &exitText)
{
    if (!CheckWriteRight())
        return false;
    // Shared by two refusals: no event is remembered, or the remembered one was gone when the
    // update ran.
    const QString noOpenShift = u"Pracownik niema otwartej zmiany\nBrak możliwości jej zamknięcia"_s;
    if (m_openEventId <= 0) {
        shiftControlMessage(noOpenShift);
        return false;
    }
    const std::optional<QDateTime> exit = ParseDateTimeText(exitText);
    if (!exit) {
        shiftControlMessage(u"Błąd konwersji daty wyjścia\nProszę sprawdzić poprawność zapisu."_s);
        return false;
    }
    // An exit not after the entry would be booked as a shift of no hours;
    // the shift stays open for a corrected time.
    const QVariant entry =
        db::selectValue(db, u"SELECT ZCZ_CZASOD FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, m_openEventId}});
    // The entry is read from the table and not taken from the label, since the event's times can
    // be edited elsewhere after the employee was chosen. Without a valid entry both comparisons
    // below are skipped and the update alone decides.
    const QDateTime entryTime = db::toDateTime(entry);
    // Equal times are refused as well: with an entry at 07:00 an exit at 07:00 is turned down and
    // one at 07:01 passes.
    if (entryTime.isValid() && *exit <= entryTime) {
        shiftControlMessage(u"Data wyjścia musi być późniejsza niż data wejścia ("_s + entryTimeText(entryTime)
                            + u").\nProszę sprawdzić poprawność zapisu."_s);
        return false;
    }
    // The reader import skips a longer event, so its hours would never be
    // booked; the limit is counted on the clock, as the import counts it.
    if (entryTime.isValid() && ClockSecondsBetween(entryTime, *exit) > qint64(MaxReaderEventHours) * 3600) {
        // A shift of exactly MaxReaderEventHours is still accepted; one second more brings this
        // message.
        shiftControlMessage(u"Data wyjścia jest o ponad "_s + QString::number(MaxReaderEventHours)
                            + u" godzin późniejsza niż data wejścia ("_s + entryTimeText(entryTime)
                            + u"):\nimport zdarzeń czytnika nie księguje dłuższej zmiany."
                              "\nProszę sprawdzić poprawność zapisu."_s);
        return false;
    }
    const bool closed = ClosePresenceEvent(db, m_openEventId, *exit,
                                           {{u"ZCZ_NAZ4"_s, QString::fromUtf16(EmergencyClosingText)},
                                            {u"ZCZ_NAZ10"_s, changeStamp()}});
    // The choice is dropped even when the event had vanished, so a repeated command cannot reach
    // the same id. The name and number fields keep their values until the next choice, which is
    // why openShift tests the id and not the names.
    m_employeeId = 0;
    m_openEventId = 0;
    m_label.clear();
    // The event was deleted meanwhile (by the event lists' editing).
    if (!closed)
        shiftControlMessage(noOpenShift);
    return closed;
}

// The date is the server's, so stamps written from workstations with differing clocks agree.
QString EmergencyShift::changeStamp()
{
    return formatShortDate(ServerNow().date()) + u" - "_s + wSYSTEM[SystemSlot::Nick];
}

} // namespace tmr::timerecords
