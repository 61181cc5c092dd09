/*
 * Translates stored codes into the names shown and decides which employees are settled by the
 * schedule. That decision exists twice, as a test on a value and as an SQL condition, and the two
 * must be changed together. The name lists are indexed by the stored number, so their order is
 * part of the data's meaning.
 */
#include "employees/card/employee_codes.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

QString CodeName(const LetterCode (&codes)[4], const QString &code)
{
    // Exactly one character must remain, and case counts: " K " gives "Karty Pracy" from
    // SettlementTypes, while "k" and "KH" give an empty name.
    const QString trimmed = code.trimmed();
    if (trimmed.size() != 1)
        return {};
    for (const LetterCode &c : codes) {
        if (trimmed.at(0) == QChar(c.code))
            return QString::fromUtf16(c.name);
    }
    return {};
}

bool SettledBySchedule(const QVariant &settlementType)
{
    // Must come before toString, which turns NULL into an empty text that would count as settled
    // by the schedule.
    if (settlementType.isNull())
        return false;
    const QString code = settlementType.toString().trimmed();
    return code.isEmpty() || code == u"H"_s;
}

// NULL needs no condition of its own: TRIM of NULL stays NULL, the IN test is then not true, and
// the row is left out.
QString SettledByScheduleCondition()
{
    // Trimmed as SettledBySchedule trims: another program may store " ".
    return u"(TRIM(KON_CENA) IN ('', 'H'))"_s;
}

QStringList RemunerationKindNames()
{
    return {u"Brak"_s,
            u"Wynagrodzenie ze stosunku pracy"_s,
            u"Wynagrodzenie z kosztami art.22 ust.9 pkt.3"_s,
            u"Dniówki obrachunkowe"_s,
            u"Emerytury renty krajowe"_s,
            u"Emerytury renty zagraniczne"_s,
            u"Zasiłki wypłacane przez organ rentowy"_s,
            u"Należność za pracę tymczasowo aresztowanych"_s,
            u"Świadczenia z FP i FGŚP"_s,
            u"Przychody z umowy o dzieło i umowy zlecenia"_s,
            u"Czynności związane z pełnieniem obowiązków społecznych"_s,
            u"Udział w organach stanowiących osób prawnych"_s,
            u"Kontrakt menadżerski"_s,
            u"Prawa autorskie"_s,
            u"Inne"_s};
}

QStringList CostKindNames()
{
    return {u"Brak"_s, u"Od 1 zakładu"_s, u"Od więcej niż 1 zakładu"_s, u"Od 1 zakładu podwyższone"_s,
            u"Od więcej niż 1 zakładu podwyższone"_s};
}

QStringList TaxFreeAmountNames()
{
    return {u"Brak"_s, u"Pojedyncza"_s, u"Podwójna"_s};
}

QStringList TaxKindNames()
{
    // The two empty names at the end keep the stored values 5 and 6 inside the list.
    return {u"Brak"_s,
            u"Zaliczka"_s,
            u"Podatek"_s,
            u"Zaliczka bez odliczenia skladki zdrowotnej"_s,
            u"Podatek bez odliczenia skladki zdrowotnej"_s,
            QString(),
            QString()};
}

} // namespace tmr::employees
