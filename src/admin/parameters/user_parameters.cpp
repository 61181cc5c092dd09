/*
 * Translates the user's stored setting texts into control values and back, and keeps the user's
 * reminder rows in the table slownik. The converters touch no database and answer unreadable text
 * with a default or with nothing. The reminder functions look a row up by kind, code and nick and
 * create it with the same three values, so a row inserted by one call is found by the next. They
 * let database errors through, while the layout reset swallows them.
 */
#include "admin/parameters/user_parameters.h"

#include "db/query.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/user_settings.h"
#include "foundation/data/window_placement.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

constexpr int smallestMessenger = 50;
constexpr int defaultMessenger = 150;

// A position in this list is the item number in both directions, so reordering it changes what a
// chosen item stores.
const QStringList mailMethods = {u"MAPI"_s, u"OUTLOOK"_s, u"SMTP"_s, u"THUNDERBIRD"_s};

QString parameterField(int number)
{
    return u"SLO_PAR"_s + QString::number(number);
}

// The user's reminder row in a buffer (empty when there is none).
void openReminder(RecordBuffer &row, const QSqlDatabase &db, const QString &code, const QString &nick)
{
    // The order by SLO_ID gives load and store the same sequence when several rows match.
    row.setDatabase(db);
    row.setSql(u"SELECT * FROM slownik WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_KOD = :KOD )"
               " AND ( SLO_NAZWA = :NAZWA ) ORDER BY SLO_ID"_s);
    row.setParameter(u"KIND"_s, UserSettingKind);
    row.setParameter(u"KOD"_s, code);
    row.setParameter(u"NAZWA"_s, nick);
    row.open();
}

void appendReminder(RecordBuffer &row, const QString &code, const QString &nick)
{
    row.append();
    row.setValue(u"SLO_SLOWNIK"_s, UserSettingKind);
    row.setValue(u"SLO_KOD"_s, code);
    row.setValue(u"SLO_NAZWA"_s, nick);
}

} // namespace

bool MessengerTicked(const QString &stored)
{
    return ReadInteger(stored).value_or(0) > 0;
}

QString MessengerToStore(const QString &stored, bool ticked)
{
    if (!ticked)
        return u"0"_s;
    // A stored "30" counts as ticked in MessengerTicked(), yet a save turns it into "150"; "200"
    // stays "200".
    const int height = ReadInteger(stored).value_or(0);
    return QString::number(height >= smallestMessenger ? height : defaultMessenger);
}

LoadingReminder ParseLoadingReminder(const QString &stored)
{
    LoadingReminder reminder;
    const qsizetype separator = stored.indexOf(u';');
    if (separator < 0)
        return reminder;
    if (const std::optional<int> interval = ReadInteger(stored.left(separator)))
        reminder.interval = *interval;
    if (const std::optional<int> before = ReadInteger(stored.mid(separator + 1, 5)))
        reminder.before = *before;
    return reminder;
}

QString LoadingReminderText(const LoadingReminder &reminder)
{
    return QString::number(reminder.interval) + u';' + QString::number(reminder.before);
}

int MailMethodItem(const QString &stored)
{
    const qsizetype item = mailMethods.indexOf(stored);
    return item < 0 ? 0 : int(item);
}

QString MailMethodText(int item)
{
    return item > 0 && item < mailMethods.size() ? mailMethods[item] : mailMethods[0];
}

std::optional<int> ReadMask(const QString &stored)
{
    return ReadInteger(stored);
}

int MaskToStore(int loaded, int shown, int itemCount)
{
    // With 4 items itemBits is 15. Loaded 53 and shown 2 give (53 & ~15) | 2 = 48 | 2 = 50. The
    // shift needs itemCount below 31 to stay within int.
    const int itemBits = (1 << itemCount) - 1;
    return (loaded & ~itemBits) | (shown & itemBits);
}

int ReminderValueCount(const QString &code)
{
    return code == QStringView(CalendarReminderCode) ? 3 : 1;
}

ReminderRow LoadReminderRow(const QSqlDatabase &db, const QString &code, const QString &nick)
{
    RecordBuffer row(u"slownik"_s);
    openReminder(row, db, code, nick);
    // Loading can therefore write: the new row is posted first, and the fields below are then read
    // from the same buffer.
    if (row.isEmpty()) {
        appendReminder(row, code, nick);
        DefaultNullFields(row);
        row.post();
    }
    ReminderRow reminder;
    reminder.on = row.text(u"SLO_PAR1"_s) == u"1"_s;
    reminder.mask = row.text(u"SLO_PAR2"_s);
    for (int i = 0; i < ReminderValueCount(code); ++i)
        reminder.values.append(row.text(parameterField(3 + i)));
    return reminder;
}

void StoreReminderRow(const QSqlDatabase &db, const QString &code, const QString &nick, const ReminderRow &reminder)
{
    RecordBuffer row(u"slownik"_s);
    openReminder(row, db, code, nick);
    if (row.isEmpty())
        appendReminder(row, code, nick);
    else
        row.edit();
    const int valueCount = ReminderValueCount(code);
    row.setValue(u"SLO_PAR1"_s, reminder.on ? u"1"_s : u"0"_s);
    row.setValue(u"SLO_PAR2"_s, reminder.on ? reminder.mask : u"0"_s);
    // A values list that is too short stores empty text for the rest. Switching off overwrites the
    // old mask and values with "0", so switching on again cannot bring them back.
    for (int i = 0; i < valueCount; ++i)
        row.setValue(parameterField(3 + i), reminder.on ? reminder.values.value(i) : u"0"_s);
    DefaultNullFields(row);
    row.post();
}

void ResetWindowLayouts(const QSqlDatabase &db, const QString &nick)
{
    try {
        db::execute(db, u"DELETE FROM sgrid WHERE ( DBS_USER = :NICK )"_s, {{u":NICK"_s, nick}});
    } catch (const Error &) {
    }
    // A separate try block lets this delete run even when the one above failed.
    try {
        db::execute(db, u"DELETE FROM slownik WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_NAZWA = :NICK )"_s,
                    {{u":KIND"_s, WindowPlacementKind}, {u":NICK"_s, nick}});
    } catch (const Error &) {
    }
}

} // namespace tmr::admin
