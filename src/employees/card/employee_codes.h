#pragma once

// The codes of employee and contract rows with the names the windows show:
// the time-settlement type of an employee (hkontrah.KON_CENA) and the coded
// columns of a contract (zumowy).

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr::employees {

// A one-letter code and its name.
struct LetterCode
{
    char16_t code;
    const char16_t *name;
};

// KON_CENA: how an employee's worked time is settled; NULL until chosen.
inline constexpr LetterCode SettlementTypes[] = {
    {u'K', u"Karty Pracy"}, // from work cards
    {u'H', u"Harmonogram"}, // from the schedule
    {u'R', u"RCP"},         // from reader events
    {u'N', u"Nominalny"},   // nominally
};

// UMO_TYP: the kind of a contract; only 'P' is an employment contract.
inline constexpr LetterCode ContractKinds[] = {
    {u'P', u"Umowa o pracę"},
    {u'Z', u"Umowa zlecenie"},
    {u'D', u"Umowa o dzieło"},
    {u'I', u"Inna umowa"},
};

// The name of a letter code (blanks around it ignored); empty when unknown.
QString CodeName(const LetterCode (&codes)[4], const QString &code);

// True when the booking of the schedule as executed takes the employee: a
// settlement type '' or 'H'. NULL (never chosen) is neither.
bool SettledBySchedule(const QVariant &settlementType);
// The same as an SQL condition on KON_CENA.
QString SettledByScheduleCondition();

// Names of the integer codes of a contract, index = stored value.
// UMO_PIT, the kind of remuneration.
QStringList RemunerationKindNames();
// UMO_RK, the kind of tax-deductible costs.
QStringList CostKindNames();
// UMO_RU, the tax-free amount.
QStringList TaxFreeAmountNames();
// UMO_WP, the kind of tax (5 and 6 have no name).
QStringList TaxKindNames();

} // namespace tmr::employees
