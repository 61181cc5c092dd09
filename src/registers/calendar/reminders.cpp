/*
 * Turns a user's reminder setting into one UNION ALL query and tells where a listed row opens.
 * ReadReminderSettings and ReadEmployeeDateNames supply the input, which the caller completes with
 * the nick, the time and the all-users choice. BuildReminderListQuery then walks the mask's bits
 * and lets QueryBuilder collect SQL text and bound values side by side; it runs nothing itself.
 * The OZN code each part puts in its rows is what ReminderTargetOf later reads to choose the
 * window, so a new code has to be considered in both places.
 */
#include "registers/calendar/reminders.h"

#include "db/in_list.h"
#include "db/sql_dialect.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/data/user_settings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// SLO_SLOWNIK numbers of the dictionaries whose entries with SLO_PAR1 "1" are the archive statuses
// of the document kind.
constexpr int salesOrderArchiveKind = 19;
constexpr int offerInquiryArchiveKind = 17;

// A setting's text as an integer; a text that is no integer counts 0.
int integerOrZero(const QVariant &value)
{
    // The whole text has to be a number: "14" gives 14, while "14 dni", "3.5" and a NULL give 0.
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    return ok ? number : 0;
}

// The list query, part by part. Every part selects the same columns with
// one type each, so the union opens on PostgreSQL: texts as VARCHAR, the due
// date as the dialect's date-time text.
class QueryBuilder
{
public:
    explicit QueryBuilder(const db::SqlDialect &dialect) : d(dialect) {}

    // Held by reference, so the dialect must outlive the builder.
    const db::SqlDialect &d;
    // Text and bindings grow together; a placeholder written into the SQL needs its entry here.
    ReminderListQuery query;

    // A bound value under a name of its own part (":DATAOD2").
    QString bind(const QString &name, int part, const QVariant &value)
    {
        // The part number keeps the same name apart between parts: DATA gives :DATA1 in the
        // calendar part and :DATA6 in the vehicle part. Within one part a name may be bound only
        // once.
        const QString placeholder = u':' + name + QString::number(part);
        query.bindings.append({placeholder, value});
        return placeholder;
    }

    // What a part shows under TERMIN, and whether its row has no due date.
    struct Due
    {
        // An SQL expression, not a value, and already text when it gets here; append() puts it in
        // without a cast.
        QString termin;
        // An SQL expression giving 1 or 0. The list orders by it first, which keeps mileages from
        // being sorted among the dates.
        QString undated;
    };
    // A date column of the part's table (NULL: no due date).
    Due dateColumn(const QString &column) const
    {
        return {d.dateTimeText(column), u"CASE WHEN "_s + column + u" IS NULL THEN 1 ELSE 0 END"_s};
    }
    // A bound date.
    Due dateValue(const QString &placeholder) const { return {d.dateTimeText(placeholder), u"0"_s}; }
    // A due mileage: a number in place of the date.
    Due mileage(const QString &column) const { return {d.numberText(column), u"1"_s}; }

    // One part: the columns from their expressions, then the rest of it.
    void append(const QString &id, const QString &kind, const QString &text, const QString &party, const Due &due,
                const QString &document, const QString &rest)
    {
        // The separator depends on the text so far and not on the part number, because the first
        // parts may be switched off.
        if (!query.sql.isEmpty())
            query.sql += u" UNION ALL "_s;
        // The arguments are SQL expressions, so a fixed text must arrive with its own quotes, as
        // "'TER'" does. The cast also gives a bare NULL or a bound name a type. The column order
        // must be the same for each part, since the union matches by position.
        query.sql += u"SELECT "_s + id + u" AS ID, "_s + text_(kind) + u" AS OZN, "_s + text_(text) + u" AS RODZAJ, "_s
            + text_(party) + u" AS KONTRAHENT, "_s + due.termin + u" AS TERMIN, "_s + text_(document)
            + u" AS DOKUMENT, "_s + due.undated + u" AS BEZ_DATY "_s + rest;
    }

    // GLO_OZN is one of the kinds, letter case and trailing blanks aside,
    // as the original server compared codes.
    QString kindIn(int part, const QStringList &kinds)
    {
        // Both sides are put in upper case, the column by the database and the codes here; the
        // codes must come without trailing blanks, as only the column is trimmed.
        QStringList upper;
        for (const QString &kind : kinds)
            upper << kind.toUpper();
        return db::inList(d.upper(u"RTRIM(GLO_OZN)"_s), upper, u"OZN"_s + QString::number(part) + u'_',
                          query.bindings);
    }

    // A document of kinds due within [from, to].
    QString dueWithin(int part, const QDateTime &from, const QDateTime &to)
    {
        // BETWEEN includes both ends, and a document without GLO_DATA_TER drops out. C++ does not
        // fix which of the two bind() calls runs first, so the order of the bindings says nothing;
        // their names tie them to the SQL.
        return u"( GLO_DATA_TER BETWEEN "_s + bind(u"DATAOD"_s, part, from) + u" AND "_s
            + bind(u"DATADO"_s, part, to) + u" )"_s;
    }

private:
    static QString text_(const QString &expression) { return u"CAST("_s + expression + u" AS VARCHAR)"_s; }
};

// The open sales orders (bit 2) or offer inquiries (bit 4) due within the
// window: a status that is an archive status of the kind's dictionary
// leaves a document out; a document without a status is open.
void appendOpenDocuments(QueryBuilder &b, int part, const QString &kind, const QString &text, int archiveKind,
                         const QDateTime &from, const QDateTime &to)
{
    // The text goes between quotes in the SQL itself, so it must be a constant without an
    // apostrophe. The IS NULL test keeps documents without a status, for which the IN test gives
    // neither true nor false, and SLO_KOD IS NOT NULL stops one NULL code from hiding the open
    // ones.
    b.append(u"GLO_ID"_s, u"RTRIM(GLO_OZN)"_s, u"'"_s + text + u"'"_s, u"GLO_ODB_NAZWA1"_s,
             b.dateColumn(u"GLO_DATA_TER"_s), u"GLO_SYMBOL"_s,
             u"FROM hglowka WHERE "_s + b.dueWithin(part, from, to) + u" AND "_s + b.kindIn(part, {kind})
                 + u" AND ( GLO_STATUS IS NULL OR NOT ( CAST(GLO_STATUS AS VARCHAR) IN ( SELECT SLO_KOD FROM slownik "
                   u"WHERE ( SLO_SLOWNIK = "_s
                 + QString::number(archiveKind) + u" ) AND ( SLO_PAR1 = "_s + b.bind(u"ARCHIWUM"_s, part, u"1"_s)
                 + u" ) AND ( SLO_KOD IS NOT NULL ) ) ) )"_s);
}

// The documents of the kinds not fully paid, due within the window.
void appendUnpaid(QueryBuilder &b, int part, const QStringList &kinds, const QString &text, const QDateTime &from,
                  const QDateTime &to)
{
    // A difference in either pair of amounts is enough, and it counts in both directions, so an
    // overpaid document is listed too. A pair with a NULL in it does not match by itself.
    b.append(u"GLO_ID"_s, u"RTRIM(GLO_OZN)"_s, u"'"_s + text + u"'"_s, u"GLO_ODB_NAZWA1"_s,
             b.dateColumn(u"GLO_DATA_TER"_s), u"GLO_SYMBOL"_s,
             u"FROM hglowka WHERE "_s + b.dueWithin(part, from, to)
                 + u" AND ( ( GLO_WAL_WARTOSC <> GLO_WAL_ZAPLATA ) OR ( GLO_ZL_WARTOSC <> GLO_ZL_ZAPLATA ) ) AND "_s
                 + b.kindIn(part, kinds));
}

} // namespace

ReminderSettings ReadReminderSettings(const QSqlDatabase &db, const QString &nick)
{
    // ORDER BY SLO_ID makes the choice steady if the nick has several rows: the one with the
    // lowest id is used.
    db::Query q(db, u"SELECT SLO_PAR1, SLO_PAR2, SLO_PAR3, SLO_PAR4, SLO_PAR5 FROM slownik "
                    u"WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_KOD = :KOD ) AND ( SLO_NAZWA = :NAZWA ) "
                    u"ORDER BY SLO_ID"_s);
    q.bind(u":KIND"_s, UserSettingKind)
        .bind(u":KOD"_s, QString::fromUtf16(ReminderSettingCode))
        .bind(u":NAZWA"_s, nick)
        .exec();
    ReminderSettings settings;
    if (!q.next())
        return settings;
    // Any other text leaves the mask at 0, for which BuildReminderListQuery returns nothing.
    if (q.value(0).toString() == u"1"_s)
        settings.mask = integerOrZero(q.value(1));
    settings.daysBefore = integerOrZero(q.value(2));
    settings.daysAfter = integerOrZero(q.value(3));
    settings.kilometres = integerOrZero(q.value(4));
    return settings;
}

EmployeeDateNames ReadEmployeeDateNames(const QSqlDatabase &db)
{
    // SLO_KOLOR takes index 0, so that SLO_PAR<i> sits at index i of the result.
    QStringList columns{u"SLO_KOLOR"_s};
    for (int i = 1; i <= EmployeeDateCount; ++i)
        columns << u"SLO_PAR"_s + QString::number(i);
    db::Query q(db, u"SELECT "_s + columns.join(u", "_s)
                        + u" FROM slownik WHERE ( SLO_SLOWNIK = :KIND ) AND ( SLO_KOD = :KOD ) ORDER BY SLO_ID"_s);
    q.bind(u":KIND"_s, DateDescriptionKind).bind(u":KOD"_s, QString::fromUtf16(EmployeeDatesCode)).exec();
    EmployeeDateNames names;
    if (!q.next())
        return names;
    const int marked = q.value(0).toInt();
    for (int i = 0; i < EmployeeDateCount; ++i) {
        // With SLO_KOLOR 5, bits 0 and 2 are set: names[0] comes from SLO_PAR1 and names[2] from
        // SLO_PAR3, and the rest stay empty, which leaves those dates out of the list.
        if (marked & (1 << i))
            names[i] = q.value(i + 1).toString();
    }
    return names;
}

// The calendar part is the only one that looks at allUsers; the journal part stays with the user's
// nick.
bool OffersAllUsers(int mask)
{
    return (mask & ReminderCalendar) != 0;
}

// The week number is the ISO one, so early January may belong to the old year: a 1 January that is
// a Friday lies in week 53 and gives 52.
int SalesBudgetWeek(const QDate &today)
{
    return today.weekNumber() - 1;
}

std::optional<ReminderListQuery> BuildReminderListQuery(const db::SqlDialect &dialect, const ReminderListInput &input)
{
    const ReminderSettings &s = input.settings;
    // Nothing returned differs from a query with empty SQL. The latter comes from a positive mask
    // whose parts all fall away, for example employee dates alone when no date has a name.
    if (s.mask <= 0)
        return std::nullopt;
    const QDate today = input.now.date();
    const QDateTime midnight(today, QTime(0, 0));
    // With today the 10th, daysBefore 3 and daysAfter 7, the documents' window runs from midnight
    // opening the 7th to midnight opening the 17th.
    const QDateTime from = midnight.addDays(-s.daysBefore);
    const QDateTime to = midnight.addDays(s.daysAfter);
    // The same daysBefore looks forward here, for vehicles and employee dates: with 3 days on the
    // 10th the limit is the 13th, itself not included.
    const QDate ahead = today.addDays(s.daysBefore);

    QueryBuilder b(dialect);
    if (s.mask & ReminderCalendar) {
        // The outer join keeps appointments that have no contractor. The comparison is with the
        // full time, not the day, and a row without KOK_PRZYPOMINACZ does not pass it.
        QString rest = u"FROM hkontrahk LEFT OUTER JOIN hkontrah ON KOK_KON_ID = KON_ID WHERE ( KOK_PRZYPOMINACZ < "_s
            + b.bind(u"DATA"_s, 1, input.now) + u" )"_s;
        if (!input.allUsers)
            rest += u" AND ( "_s + dialect.equalsIgnoreCase(u"KOK_PRZEDSTAW"_s, b.bind(u"UZY"_s, 1, input.nick))
                + u" )"_s;
        b.append(u"KOK_ID"_s, u"'TER'"_s, u"KOK_SPRAWA"_s, u"KON_NAZWA1"_s, b.dateColumn(u"KOK_PRZYPOMINACZ"_s),
                 u"NULL"_s, rest);
    }
    // Part numbers are fixed for each source, so a source switched off leaves a gap but does not
    // rename the others' placeholders.
    if (s.mask & ReminderSalesOrders)
        appendOpenDocuments(b, 2, u"ZS"_s, u"Zamówienie"_s, salesOrderArchiveKind, from, to);
    if (s.mask & ReminderOfferInquiries)
        appendOpenDocuments(b, 3, u"ZOS"_s, u"Zapytanie"_s, offerInquiryArchiveKind, from, to);
    if (s.mask & ReminderPurchasePayments)
        appendUnpaid(b, 4, {u"FZ"_s, u"KFZ"_s, u"FWW"_s, u"FWU"_s, u"KFW"_s}, u"Płatność zakupy"_s, from, to);
    if (s.mask & ReminderSalesPayments)
        appendUnpaid(b, 5, {u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"FSM"_s, u"FSX"_s}, u"Płatność sprzedaż"_s,
                     from, to);
    if (s.mask & ReminderVehicles) {
        // The vehicle bit gives two parts, this one by date and the next by mileage, so an entry
        // with TOS_RODZAJ 4 can appear in both. They share part number 6, which works because
        // their bound names differ: :DATA6 and :KM6. ID is the vehicle's TOW_ID, as
        // OpenVehicleCard needs it, not a key of hsam.
        b.append(u"TOW_ID"_s, u"'SAM'"_s, u"'Samochód'"_s,
                 dialect.concat({u"( CASE WHEN TOS_RODZAJ = 1 AND TOS_TYP = 1 THEN 'AC' "
                                 u"WHEN TOS_RODZAJ = 1 AND TOS_TYP = 2 THEN 'OC' "
                                 u"WHEN TOS_RODZAJ = 1 AND TOS_TYP = 3 THEN 'NW' ELSE TOS_NAZWA END )"_s,
                                 u"' '"_s, u"TOW_INDEKS"_s, u"' '"_s, u"TOW_NAZWA"_s}),
                 b.dateColumn(u"TOS_DATAP"_s), u"TOW_INDEKS"_s,
                 u"FROM hsam INNER JOIN htowary ON TOS_TOW_ID = TOW_ID WHERE ( TOS_RODZAJ IN (1, 2, 4) ) "
                 u"AND ( TOS_PRZY = 1 ) AND ( TOS_DATAP < "_s
                     + b.bind(u"DATA"_s, 6, ahead) + u" )"_s);
        // Shows TOS_PRZEBIEG under TERMIN and sets BEZ_DATY to 1, so these rows come after the
        // dated ones.
        b.append(u"TOW_ID"_s, u"'SAM'"_s, u"'Samochód'"_s,
                 dialect.concat({u"TOS_NAZWA"_s, u"' '"_s, u"TOW_INDEKS"_s, u"' '"_s, u"TOW_NAZWA"_s}),
                 b.mileage(u"TOS_PRZEBIEG"_s), u"TOW_INDEKS"_s,
                 u"FROM hsam INNER JOIN htowary ON TOS_TOW_ID = TOW_ID WHERE ( TOS_RODZAJ = 4 ) AND ( TOS_PRZY = 1 ) "
                 u"AND ( TOS_PRZEBIEG > 0 ) AND ( TOS_PRZEBIEG + "_s
                     + b.bind(u"KM"_s, 6, s.kilometres) + u" < TOW_DEC1 )"_s);
    }
    // The budget has the weeks 1 to 53: in ISO week 1 there is no past week to read.
    if (const int week = SalesBudgetWeek(today); (s.mask & ReminderSalesBudget) && week > 0) {
        // The week is part of a column name, which cannot be bound, so it is written into the SQL;
        // week 12 reads BUS_ILOSC12 and BUS_REAL12.
        const QString w = QString::number(week);
        // The rows have no due date of their own and show today's, so they sort among the dated
        // ones.
        b.append(u"BUS_ID"_s, u"'BUS'"_s, u"'Budżet Sprzedaży'"_s, u"KON_NAZWA1"_s,
                 b.dateValue(b.bind(u"DATA"_s, 7, today)),
                 u"NULL"_s,
                 u"FROM zbuds INNER JOIN hkontrah ON BUS_KON_ID = KON_ID WHERE ( BUS_ILOSC"_s + w
                     + u" > 0 ) AND ( BUS_REAL"_s + w + u" = 0 )"_s);
    }
    if (s.mask & ReminderEmployeeDates) {
        for (int i = 1; i <= EmployeeDateCount; ++i) {
            // Names count from 0 and columns from 1: dateNames[0] belongs to KON_DATA1.
            const QString &name = input.dateNames[i - 1];
            if (name.isEmpty())
                continue;
            const QString column = u"KON_DATA"_s + QString::number(i);
            // Gives the parts 81 to 90, one for each date, so that the repeated names stay apart,
            // such as :NAZWA83 for KON_DATA3.
            const int part = 80 + i;
            // The user's name for the date is bound even though it stands in the SELECT list, so
            // an apostrophe in it does no harm. There is no lower limit: a date long past stays
            // listed, and an empty one does not.
            b.append(u"KON_ID"_s, u"'KPR'"_s, b.bind(u"NAZWA"_s, part, name), u"KON_SKROT"_s, b.dateColumn(column),
                     u"NULL"_s,
                     u"FROM hkontrah WHERE ( KON_WIDOK = 0 ) AND ( "_s
                         + dialect.equalsIgnoreCase(u"KON_TYP"_s, b.bind(u"TYP"_s, part, u"P"_s)) + u" ) AND ( "_s
                         + column + u" < "_s + b.bind(u"DATAA"_s, part, ahead) + u" )"_s);
        }
    }
    if (s.mask & ReminderJournal) {
        const QString assignee = dialect.equalsIgnoreCase(u"GLO_NICK_PRZEL"_s, b.bind(u"USER"_s, 9, input.nick));
        // The reminder margins play no part here: an entry assigned to the user stays listed until
        // GLO_DATA_ZATW is filled. TERMIN shows GLO_DATA_WYS, which may be empty, and then
        // BEZ_DATY is 1.
        b.append(u"GLO_ID"_s, u"RTRIM(GLO_OZN)"_s, u"'Dziennik odbiorczy'"_s, u"GLO_ODB_NAZWA1"_s,
                 b.dateColumn(u"GLO_DATA_WYS"_s), u"GLO_TYT1"_s,
                 u"FROM hglowka WHERE ( "_s + assignee + u" ) AND "_s + b.kindIn(9, {u"HDO"_s})
                     + u" AND ( GLO_DATA_ZATW IS NULL )"_s);
    }
    return b.query;
}

ReminderTarget ReminderTargetOf(const QString &kind)
{
    // Accepts the code in any letter case and with blanks around it.
    const QString code = kind.trimmed().toUpper();
    if (code == u"HDO"_s)
        return ReminderTarget::Journal;
    if (code == u"TER"_s)
        return ReminderTarget::Contact;
    if (code == u"SAM"_s)
        return ReminderTarget::Vehicle;
    if (code == u"KPR"_s)
        return ReminderTarget::Employee;
    // The order, inquiry and payment parts pass on GLO_OZN itself, such as "ZS" or "FZ", so they
    // end here, and so does the budget's "BUS".
    return ReminderTarget::Document;
}

namespace {

// Shared by both cards. The global wPARAM is cleared first, so only the id and the "1" reach the
// module.
int openCard(const char16_t *library, const char16_t *exportName, int id)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(id));
    wPARAM.set(1, u"1"_s);
    return CallModule(QString::fromUtf16(library), QString::fromUtf16(exportName), true);
}

} // namespace

int OpenVehicleCard(int vehicleId)
{
    return openCard(SuiteLibrary::Vehicles, SuiteExport::VehicleCard, vehicleId);
}

// The id is the KON_ID that the "KPR" rows carry.
int OpenEmployeeCard(int employeeId)
{
    return openCard(SuiteLibrary::Employees, SuiteExport::EmployeeCard, employeeId);
}

} // namespace tmr::registers
