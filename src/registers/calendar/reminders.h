#pragma once

// The reminder list TTERMINARZF2 without widgets: the user's reminder
// setting (kind 501, code "2"), the employee date names (kind 109, "KPR"),
// the list query over up to nine sources, and where a listed item opens.

#include "db/query.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace tmr::db {
class SqlDialect;
}

namespace tmr::registers {

// The sources of the list, by their bit of the setting's mask.
enum ReminderKind : int {
    ReminderCalendar = 1,         // "Terminarz"
    ReminderSalesOrders = 2,      // "Zamówienia sprzedaży"
    ReminderOfferInquiries = 4,   // "Zapytania ofertowe sprzedaży"
    ReminderPurchasePayments = 8, // "Termin płatności zakupy"
    ReminderSalesPayments = 16,   // "Termin płatności sprzedaż"
    ReminderVehicles = 32,        // "Samochód"
    ReminderSalesBudget = 64,     // "Budżet Sprzedaży"
    ReminderEmployeeDates = 128,  // "Daty u pracowników"
    ReminderJournal = 256,        // "Dziennik odbiorczy"
};

// The setting's row: kind 501, this code, SLO_NAZWA the nick.
inline constexpr char16_t ReminderSettingCode[] = u"2";
// The kind-109 row naming the employee dates.
inline constexpr char16_t EmployeeDatesCode[] = u"KPR";
inline constexpr int EmployeeDateCount = 10;

// What the list is built from. The mask counts only when the reminders are
// on (SLO_PAR1 "1"); the margins are read whatever SLO_PAR1 holds. A value
// that is no integer, or a missing row, gives 0.
struct ReminderSettings
{
    int mask = 0;
    int daysBefore = 0;   // SLO_PAR3
    int daysAfter = 0;    // SLO_PAR4
    int kilometres = 0;   // SLO_PAR5
};
// Throws DbError.
ReminderSettings ReadReminderSettings(const QSqlDatabase &db, const QString &nick);

// The names of KON_DATA1..10: the kind-109 row's SLO_PAR<i> where bit i-1 of
// its SLO_KOLOR is set, empty otherwise (all empty without the row).
// Throws DbError.
using EmployeeDateNames = std::array<QString, EmployeeDateCount>;
EmployeeDateNames ReadEmployeeDateNames(const QSqlDatabase &db);

// "Wszystkie" is offered only when the calendar takes part.
bool OffersAllUsers(int mask);

// The list query: the parts of the mask's bits in bit order joined by
// UNION ALL, every value bound. Its columns: ID, OZN (the kind code without
// trailing blanks), RODZAJ, KONTRAHENT, TERMIN (the due date as text
// "yyyy-MM-dd hh:mm:ss"; a vehicle's due mileage as a number, since a
// mileage has no date) and BEZ_DATY (1 for a row without a due date, so
// that those come after the dated rows on both engines). Without ORDER BY:
// the list orders by ReminderListOrder.
struct ReminderListQuery
{
    QString sql;   // empty: no part applies, the list stays closed
    db::Bindings bindings;
};
struct ReminderListInput
{
    ReminderSettings settings;
    EmployeeDateNames dateNames;
    QString nick;                 // the user's own calendar entries and journal
    bool allUsers = false;        // "Wszystkie": every user's calendar reminders
    QDateTime now;                // the workstation's time
};
// Nothing when the mask is 0 or less: the list keeps what it shows.
std::optional<ReminderListQuery> BuildReminderListQuery(const db::SqlDialect &dialect,
                                                        const ReminderListInput &input);
inline constexpr char16_t ReminderListOrder[] = u"BEZ_DATY, TERMIN";

// The sales-budget week the list reads: the ISO week before today's, or 0
// in ISO week 1 (the budget has no week 0; the part is left out then).
int SalesBudgetWeek(const QDate &today);

// Where a listed item opens, by its kind code.
enum class ReminderTarget {
    Journal,   // "HDO": the incoming-correspondence journal entry
    Contact,   // "TER": the contact entry
    Vehicle,   // "SAM": the vehicle module's card
    Employee,  // "KPR": the employee module's card
    Document,  // any other kind: OpenDocumentByType
};
ReminderTarget ReminderTargetOf(const QString &kind);

// The suite's cards (wPARAM cleared, slot 0 the id, 1 "1"; CallModule with
// its error box). The export's result.
int OpenVehicleCard(int vehicleId);
int OpenEmployeeCard(int employeeId);

} // namespace tmr::registers
