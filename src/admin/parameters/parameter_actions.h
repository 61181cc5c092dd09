#pragma once

// The program parameters window's actions that change data in the tables
// of the suite's other programs at once: the default texts of the payment
// reminder e-mails, the confirmation of current work orders by the
// departments, the carrier and route texts of transport orders and the
// settlement positions of road cards. Every value is bound; document kind
// codes compare with trailing blanks ignored.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr {
class Progress;
}

namespace tmr::admin {

// The caption of the window's questions.
inline constexpr char16_t ParameterActionsCaption[] = u"Parametry";

// ---- reminder e-mail texts ("PPT" before the due date, "POT" after it)

inline constexpr char16_t ReminderBeforeDue[] = u"PPT";
inline constexpr char16_t ReminderAfterDue[] = u"POT";

// The label, subject and body a missing template gets.
struct ReminderTemplateText
{
    QString label;
    QString subject;
    QString body;
};
ReminderTemplateText DefaultReminderTemplate(const QString &code);

// The EMA_ID of the template of that code in language "polski"; a missing
// one is inserted first with the default texts. Throws DbError.
int EnsureReminderTemplate(const QSqlDatabase &db, const QString &code);

// ---- confirmation by the departments

inline constexpr char16_t ConfirmOrdersQuestion[] =
    u"Czy oznaczyć bierzące zlecenia jako potwierdzone przez działy ?";

// Stamps every current work order ('G', DOK_IDN above 0, no DOK_DATA_D)
// as confirmed by the four departments: nicks 'AUTO_BO', the four dates
// `now`. Answers the rows changed. Throws DbError.
int ConfirmCurrentOrders(const QSqlDatabase &db, const QDateTime &now);

// ---- carrier and route texts of transport orders

inline constexpr char16_t CarrierQuestion[] = u"Czy oznaczyć zlecenia zgodnie z wyborem ?";
inline constexpr char16_t CarrierProgressTitle[] = u"Aktualizacja danych";

// For every transport order ('ZT'): the carrier text (the acronym or the
// name of its first forwarding order 'ZZ') into GLO_NAZ8 and the route
// text (its first road card's first name, "," and its second name when
// there is one) into GLO_JEDNOSTKA; "first" is the lowest GLO_ID. An order
// is written only when a text differs, each in its own commit. One
// progress step per order, no cancel. Answers the orders written. Throws DbError.
int UpdateCarrierTexts(const QSqlDatabase &db, bool acronym, Progress &progress);

// ---- road-card positions

inline constexpr char16_t RoadCardQuestion[] =
    u"Oznaczono możliwość dodawania wielu samochodów do karty drogowej.\n"
    u"Czy wygenerować zapisy analityczne dla bieżących kart drogowych ?";

// Inserts, in one statement, the settlement position ('S') of every road
// card ('ZKD') with a GLO_NAZ7 that has none. Answers the rows inserted.
// Throws DbError.
int GenerateRoadCardPositions(const QSqlDatabase &db);

// What the close does with parameter 270 "Karta Drogowa - możliwość
// dodania wielu samochodów:": whether to ask, and the value to store.
struct RoadCardStep
{
    bool ask = false;              // ask RoadCardQuestion (and insert on Yes)
    std::optional<QString> value;  // written to 270
};
RoadCardStep RoadCardCloseStep(bool ticked, const QString &stored);

} // namespace tmr::admin
