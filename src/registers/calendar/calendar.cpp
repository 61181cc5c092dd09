#include "registers/calendar/calendar.h"

#include "db/sql_dialect.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

constexpr int slotCount = 16;
constexpr int filterNickWidth = 30;
constexpr int cellMaxLines = 6;
constexpr int cellShortLines = 4;

// The slot table of the connection. A temporary table belongs to its
// connection alone, so workstations never share slot rows.
constexpr char16_t slotTable[] = u"crmd";

QString ownerCondition(const db::SqlDialect &dialect, const QString &parameter)
{
    return dialect.equalsIgnoreCase(u"KOK_PRZEDSTAW"_s, parameter);
}

} // namespace

// ---- the month grid

QDate CalendarGridStart(int year, int month)
{
    const QDate first(year, month, 1);
    return first.addDays(1 - first.dayOfWeek());
}

QDate MoveIntoMonth(const QDate &day, int year, int month)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day.day(), first.daysInMonth()));
}

QString MonthCaption(int year, int month)
{
    return formatDateTime(u"MMMM yyyy"_s, QDate(year, month, 1));
}

QString DayCaption(const QDate &day)
{
    return formatDateTime(u"dddd dd MMMM yyyy"_s, day);
}

QList<CellLine> CellLines(const QList<CalendarItem> &items)
{
    QList<CellLine> lines;
    const bool cut = items.size() > cellMaxLines;
    for (const CalendarItem &item : items) {
        if (cut && lines.size() == cellShortLines) {
            lines.append({u"..."_s, false});
            break;
        }
        lines.append({formatDateTime(u"hh-"_s, item.at.date(), item.at.time()) + item.contractor, item.reminder});
    }
    return lines;
}

QMap<QDate, QList<CalendarItem>> CalendarItems(const QSqlDatabase &db, const QDate &first, const QDate &last,
                                              const std::optional<QString> &nick)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const auto part = [&](int type, const QString &column, const QString &suffix) -> QString {
        QString sql = u"SELECT "_s + QString::number(type) + u" AS TYP, "_s + column
            + u" AS DATA, KON_NAZWA1 FROM hkontrahk LEFT OUTER JOIN hkontrah ON KOK_KON_ID = KON_ID\n WHERE "_s
            + dialect.inRange(column, u":OD"_s + suffix, u":DO"_s + suffix);
        if (nick)
            sql += u" AND "_s + ownerCondition(dialect, u":NICK"_s + suffix);
        return sql;
    };
    const QString sql = part(1, u"KOK_DATA"_s, u"1"_s) + u"\nUNION ALL\n"_s + part(2, u"KOK_PRZYPOMINACZ"_s, u"2"_s)
        + u"\nORDER BY DATA, TYP"_s;
    db::Query query(db, sql);
    // Whole days: [first 00:00, the day after last 00:00).
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(last.addDays(1), QTime(0, 0));
    for (const QString &suffix : {u"1"_s, u"2"_s}) {
        query.bind(u":OD"_s + suffix, from).bind(u":DO"_s + suffix, to);
        if (nick)
            query.bind(u":NICK"_s + suffix, *nick);
    }
    query.exec();
    QMap<QDate, QList<CalendarItem>> days;
    while (query.next()) {
        CalendarItem item;
        item.at = query.dateTimeValue(u"DATA"_s);
        item.reminder = query.value(u"TYP"_s).toInt() == 2;
        item.contractor = query.value(u"KON_NAZWA1"_s).toString();
        days[item.at.date()].append(item);
    }
    return days;
}

// ---- the user list

std::optional<QString> FilterNick(const QString &listText)
{
    if (listText == QStringView(AllUsersItem))
        return std::nullopt;
    const qsizetype dash = listText.indexOf(u" - "_s);
    const QString nick = dash < 0 ? QString() : RemoveSpaces(listText.mid(dash + 3, filterNickWidth));
    return nick.isEmpty() ? QString::fromUtf16(NoUserNick) : nick;
}

CalendarUserList CalendarUsers(const QSqlDatabase &db, const QString &ownNick, const QString &ownFullName,
                               bool ownOnly)
{
    CalendarUserList list;
    if (ownOnly) {
        list.text = ownFullName + u" - "_s + ownNick;
        list.items.append(list.text);
        return list;
    }
    list.text = QString::fromUtf16(AllUsersItem);
    list.items.append(list.text);
    const auto read = [&](const QString &condition) {
        QStringList users;
        db::Query query(db, u"SELECT UZY_NICK, UZY_NAZWISKO FROM snick"_s + condition + u" ORDER BY UZY_NAZWISKO, UZY_NICK"_s);
        query.exec();
        while (query.next())
            users.append(query.value(1).toString() + u" - "_s + query.value(0).toString());
        return users;
    };
    QStringList users = read(u" WHERE UZY_TERMINARZ = 1"_s);
    if (users.isEmpty())
        users = read({});
    list.items.append(users);
    return list;
}

// ---- the day plan

QList<DaySlot> DaySlots(const QDate &day)
{
    QList<DaySlot> daySlots;
    for (int n = 1; n <= slotCount; ++n) {
        DaySlot slot;
        slot.number = n;
        slot.label = QString::number(n + 5) + u'-' + QString::number(n + 6);
        slot.from = QDateTime(day, n == 1 ? QTime(0, 0) : QTime(n + 5, 0));
        slot.to = QDateTime(day, n == slotCount ? QTime(23, 59, 59) : QTime(n + 6, 0));
        daySlots.append(slot);
    }
    return daySlots;
}

void PrepareDaySlots(const QSqlDatabase &db, const QDate &day)
{
    const QString table = QString::fromUtf16(slotTable);
    db::executeDirect(db, u"CREATE TEMPORARY TABLE IF NOT EXISTS "_s + table
                              + u" (NR INTEGER, GOD TIMESTAMP, GDO TIMESTAMP, NAZWA VARCHAR(10))"_s);
    db::execute(db, u"DELETE FROM "_s + table);
    db::Query insert(db, u"INSERT INTO "_s + table + u" (NR, GOD, GDO, NAZWA) VALUES (:NR, :GOD, :GDO, :NAZWA)"_s);
    for (const DaySlot &slot : DaySlots(day)) {
        insert.bind(u":NR"_s, slot.number)
            .bind(u":GOD"_s, slot.from)
            .bind(u":GDO"_s, slot.to)
            .bind(u":NAZWA"_s, slot.label)
            .exec();
    }
}

DayPlanQuery DayPlanSelect(const QSqlDatabase &db, const std::optional<QString> &nick)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const QString table = QString::fromUtf16(slotTable);
    const QString address = dialect.concat({u"KON_ULICA"_s, u"', '"_s, u"KON_KOD"_s, u"' '"_s, u"KON_POCZTA"_s});
    // The row's key: the entry (0 for an empty slot), the slot and the half
    // of the union, so an entry listed in two daySlots, or with its reminder,
    // is still one row each time.
    const auto key = [](int type) -> QString {
        return u"(CAST(COALESCE(KOK_ID, 0) AS BIGINT) * 64 + NR * 2 + "_s + QString::number(type - 1) + u')';
    };
    const auto part = [&](int type, const QString &time, const QString &join, const QString &parameter) -> QString {
        QString sql = u"SELECT "_s + key(type) + u" AS [ID], KOK_ID, NAZWA, "_s + time
            + u" AS KOK_DATA, KOK_SPRAWA, KON_NAZWA1, "_s + address
            + u" AS KON_ADRES, KOK_OSOBA, KOK_TEL, KOK_PRZEDSTAW, KOK_PRZYPOMINACZ, GOD, "_s + QString::number(type)
            + u" AS TYP\n  FROM "_s + table + u'\n' + join + u" JOIN hkontrahk ON ( "_s + time
            + u" BETWEEN GOD AND GDO )"_s;
        if (nick)
            sql += u" AND ( "_s + ownerCondition(dialect, parameter) + u" )"_s;
        return sql + u"\n  LEFT OUTER JOIN hkontrah ON KOK_KON_ID = KON_ID"_s;
    };
    DayPlanQuery query;
    query.sql = part(1, u"KOK_DATA"_s, u"  LEFT OUTER"_s, u":NICK1"_s) + u"\nUNION ALL\n"_s
        + part(2, u"KOK_PRZYPOMINACZ"_s, u"  INNER"_s, u":NICK2"_s);
    if (nick)
        query.bindings = {{u":NICK1"_s, *nick}, {u":NICK2"_s, *nick}};
    return query;
}

bool IsReminderRow(const QDateTime &time, const QDateTime &reminder)
{
    return time.isValid() && reminder.isValid() && time == reminder;
}

// ---- the printout

QStringList DayPlanHeaderTexts(const QSqlDatabase &db, int companyId, const QString &operatorName,
                               const QDateTime &printedAt, const QString &programTitle,
                               const QString &dayCaption)
{
    db::Query company(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
    company.bind(u":ID"_s, companyId).exec();
    QString names;
    if (company.next())
        names = company.value(0).toString() + u'\n' + company.value(1).toString();
    return {names,
            u"Operator : "_s + operatorName + u"\nData wydruku : "_s
                + formatDateTime(u"yyyy-MM-dd hh:mm:ss"_s, printedAt.date(), printedAt.time()),
            u" Program : "_s + programTitle + u"\n\nTerminarz : "_s + dayCaption};
}

QString DayPlanTitle(const QString &dayCaption)
{
    return u"ORB - Terminarz : "_s + dayCaption;
}

} // namespace tmr::registers
