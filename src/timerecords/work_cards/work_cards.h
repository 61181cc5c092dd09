#pragma once

// Work cards: pdok rows of kind "O", one piece of work of an employee on a
// day (product and operation, piecework or day wage, pieces, hours and the
// money value). The rules of the work-card window TTMRF11 without widgets:
// the value rule, the operation lookup in the production base (pbaza), the
// stamps and numbering of a post, approval of a month's cards, and the
// month's state (approved, default date of a new card).

#include "foundation/grid/record_buffer.h"
#include "platform/money.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::timerecords {

inline constexpr char16_t WorkCardKind[] = u"O";
// The register whose pattern numbers the cards (hrejestry REJ_OZN).
inline constexpr char16_t WorkCardRegisterCode[] = u"PKP";
// DOK_STAN of a piecework card ("Akord"); anything else is day wage.
inline constexpr char16_t PieceworkSettlement[] = u"A";

// --- The value rule ----------------------------------------------------------

struct WorkCardValue
{
    Money rate;
    Money value;
};

// Piecework ("A"): the operation's rate, value = pieces x rate. Any other
// settlement: the employee's rate (KON_LIMIT), value = hours x rate. The
// product becomes money at four decimals (ties to even) and is then rounded
// to two, halves away from zero.
WorkCardValue ComputeWorkCardValue(const QString &settlement, double pieces, double hours, Money operationRate,
                                   Money employeeRate);

// "PON", "WT", "ŚR", "CZW", "PIĄ", "SOB", "NIE"; empty without a date.
QString WeekdayName(const QDate &date);

// --- Approval ----------------------------------------------------------------

// Approve with a value above 0: DOK_NICK_ZATW and DOK_NICK_DOKAD := the
// user's nick, DOK_DATA_ZATW and DOK_DATA_DOKAD := the workstation time.
// Otherwise the four are emptied. Throws DbError.
void ApproveWorkCard(const QSqlDatabase &db, int cardId, bool approve);

// The register id of 'PKP' cards; 0 without one.
int WorkCardRegisterId(const QSqlDatabase &db);

// --- The employee and the month ----------------------------------------------

struct WorkCardEmployee
{
    int id = 0;
    QString number;    // KON_KONTO
    QString surname;   // KON_NAZWA1
    QString firstName; // KON_NAZWA2
    QString shortName; // KON_SKROT
    Money rate;        // KON_LIMIT
};

// The employee by KON_ID; nothing when there is none.
std::optional<WorkCardEmployee> ReadWorkCardEmployee(const QSqlDatabase &db, int employeeId);

// The titles of DOK_NAZ1 to DOK_NAZ6: SLO_PAR1 to SLO_PAR6 of the column-title
// dictionary (kind 110) entry "R"; empty texts without the entry.
QStringList WorkCardExtraTitles(const QSqlDatabase &db);

// "KP - " surname first name " okres : " year "9999" " " month "99".
QString WorkCardsCaption(const WorkCardEmployee &employee, int year, int month);

// The sums over the selected cards shown under the list.
struct WorkCardTotals
{
    double hours = 0;   // DOK_ILOSC
    double overtime50 = 0;  // DOK_DEC1
    double overtime100 = 0; // DOK_DEC2
    double night = 0;   // DOK_DEC3
    double harmful = 0; // DOK_DEC4
};

// One employee's cards of one month in a record buffer, ordered by date,
// with the field rules as its hooks:
//  - a change of DOK_NAZ1, DOK_NAZ2 or DOK_OPER looks the operation up,
//  - a change of DOK_STAN, DOK_ILOSC, DOK_ILOSCR or DOK_ILWYK recomputes
//    the rate and the value (so a rate typed by hand is replaced at once),
//  - before a post the stamps are set and a new card is numbered in the
//    numbering transaction of the 'PKP' register.
// The rules never set each other off while one of them writes.
class WorkCardMonth : public QObject
{
    Q_OBJECT

public:
    WorkCardMonth(const QSqlDatabase &db, const WorkCardEmployee &employee, int year, int month,
                  QObject *parent = nullptr);

    RecordBuffer &cards() { return m_cards; }
    const WorkCardEmployee &employee() const { return m_employee; }

    // Reads the month's cards: the month counts as approved when any card
    // has an approval nick; the default date becomes the latest card date
    // (none when there is no card). Throws DbError.
    void load();
    bool approved() const { return m_approved; }

    // The date a new card gets.
    QDate defaultDate() const { return m_defaultDate; }
    void setDefaultDate(const QDate &date) { m_defaultDate = date; }

    // The rate of the last lookup, or of the card last scrolled to.
    Money operationRate() const { return m_operationRate; }
    // Makes the card current (its DOK_ILOSCR becomes the operation rate);
    // false when there is no such card.
    bool scrollTo(const QVariant &cardId);

    // Whether a card may be edited: false for an approved card.
    bool mayEdit() const;
    // Starts editing the current card; an approved card is left alone
    // (false, nothing said).
    bool beginEdit();
    // A new card dated by default. Not posted.
    void appendCard();

    // Every card of the month through ApproveWorkCard in one transaction,
    // then the list is read again. A pending edit is posted first.
    void approveAll(bool approve);

    // Sums over the cards with these ids.
    WorkCardTotals totalsOf(const QList<QVariant> &cardIds) const;

private:
    void lookUpOperation(const QString &changedField);
    void recomputeValue();
    bool beforePost();

    QSqlDatabase m_db;
    WorkCardEmployee m_employee;
    int m_year;
    int m_month;
    RecordBuffer m_cards;
    bool m_approved = false;
    QDate m_defaultDate;
    Money m_operationRate;
    bool m_writing = false;   // a field rule is writing fields
    bool m_numbering = false; // the numbering transaction posts the card
};

} // namespace tmr::timerecords
