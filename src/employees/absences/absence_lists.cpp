/*
 * Builds the SQL and bound values behind two absence lists, and deletes single absences. Both
 * query builders start from a fixed select with the shared outer joins, then append one kind
 * condition and one date condition, adding each date binding beside its placeholder so that text
 * and values stay in step. The delete reads the row first, because the re-posting needs its
 * employee and first day once the row is gone.
 */
#include "employees/absences/absence_lists.h"

#include "db/transaction.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The kind's name and the payroll list's register of every absence.
const QString joins = u"             LEFT OUTER JOIN zsklad ON zprze.UPR_KOD_D = zsklad.ULW_KOD AND zsklad.ULW_OZN = 'D' "
                      u"             LEFT OUTER JOIN zlista ON zprze.UPR_ULI_ID = zlista.ULI_ID "
                      u"             LEFT OUTER JOIN zlistag ON zlista.ULI_ULG_ID = zlistag.ULG_ID "_s;

} // namespace

AbsenceListQuery EmployeeAbsencesQuery(int employeeId, const AbsenceListFilter &filter)
{
    AbsenceListQuery query;
    // The outer joins keep an absence that has no payroll list or no matching kind name; its NAZWA
    // or ULG_REJESTR is then null.
    query.select = u"SELECT zprze.*, zsklad.ULW_NAZWA AS NAZWA, ULG_REJESTR "
                   u"  FROM zprze "_s
        + joins + u"WHERE (zprze.UPR_KON_ID = :KON_ID) "_s;
    query.bindings.append({u":KON_ID"_s, employeeId});
    // Any typ other than 1 selects kind 0, so rows of kinds 2 and 3 in zprze don't appear here.
    query.select += filter.typ == 1 ? u"AND (zprze.UPR_TYP = 1) "_s : u"AND (zprze.UPR_TYP = 0) "_s;
    switch (filter.range) {
    case AbsenceRange::Current:
        query.select += u"AND (zprze.UPR_DATA IS NULL) "_s;
        break;
    case AbsenceRange::Historic:
        // The bare dates: an absence starting later on the last day is out.
        // The first day is bound as a date so that a last day stored without
        // a time still meets it on SQLite.
        query.select += u"AND (zprze.UPR_OD <= :DO ) AND (zprze.UPR_DO >= :OD ) "_s;
        // With 10 to 20 March, an absence of 5 to 12 March is listed: it starts by the 20th and
        // ends after the 10th.
        query.bindings.append({u":DO"_s, QDateTime(filter.to, QTime(0, 0))});
        query.bindings.append({u":OD"_s, filter.from});
        break;
    case AbsenceRange::All:
        break;
    }
    return query;
}

AbsenceListQuery AbsenceRegisterQuery(const AbsenceListFilter &filter)
{
    AbsenceListQuery query;
    query.select =
        u"SELECT zprze.UPR_ID, zprze.UPR_TYP, hkontrah.KON_ID, hkontrah.KON_SKROT, hkontrah.KON_NAZWA1, "
        u"hkontrah.KON_NAZWA2, hkontrah.KON_STAN, zprze.UPR_OD, zprze.UPR_DO, zprze.UPR_KWOTA, zprze.UPR_DNI, "
        u"zprze.UPR_GODZ, zsklad.ULW_NAZWA AS NAZWA, "
        u"       zprze.UPR_PODST, zprze.UPR_PROC, zlistag.ULG_SYMBOL, zlistag.ULG_DATAW, zprze.UPR_ZUS, ULG_REJESTR "
        u"  FROM zprze INNER JOIN hkontrah ON zprze.UPR_KON_ID = hkontrah.KON_ID "_s
        + joins;
    query.select += filter.typ == 1 ? u"WHERE (UPR_TYP = 1) "_s : u"WHERE (UPR_TYP = 0) "_s;
    switch (filter.range) {
    case AbsenceRange::Current:
        query.select += u"AND (UPR_DATA IS NULL) "_s;
        break;
    case AbsenceRange::Historic:
        // Started from the first day up to the end of the second.
        query.select += u"AND (UPR_OD >= :DATAOD) AND (UPR_OD < :DATADO) "_s;
        query.bindings.append({u":DATAOD"_s, filter.from});
        // The next day with a strict "<" takes in the whole last day: for 31 March the bound is 1
        // April, so a start at 15:30 on the 31st still counts.
        query.bindings.append({u":DATADO"_s, filter.to.addDays(1)});
        break;
    case AbsenceRange::All:
        break;
    }
    return query;
}

bool BenefitCardOffered(const AbsenceListFilter &filter)
{
    return filter.typ == 1 && filter.range != AbsenceRange::Current;
}

QString AbsenceDeleteQuestion(const QDateTime &from, const QDateTime &to)
{
    const auto text = [](const QDateTime &value) { return value.date().toString(u"yyyy-MM-dd"_s); };
    return u"Czy skasować przerwę : "_s + text(from) + u" - "_s + text(to);
}

bool DeleteAbsence(const QSqlDatabase &db, int absenceId, const AbsenceEditor::MonthRepost &repost)
{
    // Checked before the transaction opens, so a refusal leaves the database untouched.
    RequireWriteRight();
    db::Transaction transaction(db);
    db::Query row(db, u"SELECT UPR_KON_ID, UPR_OD FROM zprze WHERE (UPR_ID = :ID) "_s);
    row.bind(u":ID"_s, absenceId).exec();
    if (!row.next())
        return false;
    const int employeeId = row.value(0).toInt();
    const QDateTime from = row.dateTimeValue(u"UPR_OD"_s);
    db::execute(db, u"DELETE FROM zprze WHERE (UPR_ID = :ID) "_s, {{u":ID"_s, absenceId}});
    // Runs after the delete, so the month is posted without this absence, and before the commit,
    // so both changes are kept together. An empty `repost` must be skipped, since calling an empty
    // std::function throws.
    if (repost && from.isValid() && SystemParameter(70) == u"1"_s)
        repost(db, employeeId, from.date().year(), from.date().month());
    transaction.commit();
    return true;
}

QString BenefitCardRegister(const QVariant &ulgRejestr)
{
    // Null is what the outer joins give for an absence without a payroll list.
    return ulgRejestr.isNull() ? u"0"_s : QString::number(ulgRejestr.toLongLong());
}

} // namespace tmr::employees
