/*
 * Inserts the rows of a working-time test and hands back their keys, so that a test can chain
 * them: a company's key goes into its employees, an employee's key into contracts, absences,
 * reader events and month rows. The company comes first, because employees and calendar days take
 * m_company, which is 0 until then; only calendarYear makes a missing one itself. Calendar days
 * and month rows are read, changed and saved through TimeRowRepository instead of being inserted
 * as plain rows.
 */
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr::timerecords;

namespace tmr::test {

TimeFixture::TimeFixture(const QSqlDatabase &db)
    : m_db(db)
{
    ResetSystemParameterCache();
}

int TimeFixture::company(const QString &shortName)
{
    // Each call inserts another company and moves both m_company and slot 9 to it; employees made
    // earlier keep the KON_FIRMA they were given.
    m_company = insertRow(m_db, u"hkontrah"_s,
                          {{u"KON_TYP"_s, u"F"_s},
                           {u"KON_SKROT"_s, shortName},
                           {u"KON_NAZWA1"_s, shortName}})
                    .toInt();
    wSYSTEM.set(9, QString::number(m_company));
    return m_company;
}

void TimeFixture::calendarYear(int year)
{
    if (m_company == 0)
        company();
    // The moment comes from the year and not from the clock, so a run on any day passes the same
    // values: for 2024 it is 1 December 2023 at 08:00.
    CreateCalendarYear(m_db, m_company, year, false, {QDateTime(QDate(year - 1, 12, 1), QTime(8, 0)), u"TEST"_s});
}

void TimeFixture::markCalendarDay(const QDate &date, const QString &dayType)
{
    TimeRowRepository repository(m_db);
    // A calendar month is a month row like an employee's, with the company's key in the employee's
    // place.
    TimeRow row = repository.findOrCreate(m_company, date.year(), date.month());
    row.day(date.day()).HG = dayType;
    // The recount works on the row in memory, so it has to come between the change of the day and
    // the save; otherwise the month would be stored with the counts from before the change.
    RecountCalendarMonth(row);
    repository.save(row);
}

int TimeFixture::employee(const Employee &e)
{
    // Counts each employee, also one that brings its own number. If the first has a number and the
    // second has none, the second becomes P0002. Above 9999 the number just grows longer, as
    // rightJustified does not cut.
    ++m_employees;
    const QString number = e.number.isEmpty() ? u"P"_s + QString::number(m_employees).rightJustified(4, u'0')
                                              : e.number;
    return insertRow(m_db, u"hkontrah"_s,
                     {{u"KON_TYP"_s, u"P"_s},
                      {u"KON_KONTO"_s, number},
                      {u"KON_NAZWA1"_s, e.surname},
                      {u"KON_NAZWA2"_s, e.name},
                      {u"KON_SKROT"_s, QString(e.surname + u' ' + e.name)},
                      {u"KON_STAN"_s, e.unit},
                      {u"KON_FIRMA"_s, m_company},
                      {u"KON_CENA"_s, e.settlement},
                      {u"KON_CRM1"_s, e.dailyNorm},
                      {u"KON_CRM3"_s, e.nightStart},
                      {u"KON_CRM4"_s, e.nightEnd}})
        .toInt();
}

int TimeFixture::employee(const QString &surname)
{
    // Apart from the surname, the employee gets the defaults of the Employee struct.
    Employee e;
    e.surname = surname;
    return employee(e);
}

QString TimeFixture::employeeNumber(int employeeId) const
{
    return db::selectValue(m_db, u"SELECT KON_KONTO FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, employeeId}})
        .toString();
}

int TimeFixture::contract(int employeeId, const QDate &from, const QDate &to, const QString &kind,
                          int fractionNumerator, int fractionDenominator)
{
    // An invalid end date is bound as NULL, which is how an open-ended contract is stored.
    return insertRow(m_db, u"zumowy"_s,
                     {{u"UMO_KON_ID"_s, employeeId},
                      {u"UMO_TYP"_s, kind},
                      {u"UMO_DATA_OD"_s, from},
                      {u"UMO_DATA_DO"_s, to.isValid() ? QVariant(to) : QVariant()},
                      {u"UMO_WYML"_s, fractionNumerator},
                      {u"UMO_WYMM"_s, fractionDenominator}})
        .toInt();
}

int TimeFixture::shiftScheme(const QString &code, const QString &plannedText, const QString &pattern)
{
    // The code serves as the name too, so a test that looks at SLO_NAZWA finds the code there.
    return insertRow(m_db, u"slownik"_s,
                     {{u"SLO_SLOWNIK"_s, 90},
                      {u"SLO_KOD"_s, code},
                      {u"SLO_NAZWA"_s, code},
                      {u"SLO_PAR1"_s, plannedText},
                      {u"SLO_PAR2"_s, pattern}})
        .toInt();
}

int TimeFixture::absenceKind(int code, const QString &label, bool vacation, bool allowance, bool sickness)
{
    // The label fills both the name and ULW_FUNKCJA; the three flags are stored as 0 or 1 and are
    // independent of each other.
    return insertRow(m_db, u"zsklad"_s,
                     {{u"ULW_OZN"_s, u"D"_s},
                      {u"ULW_KOD"_s, code},
                      {u"ULW_NAZWA"_s, label},
                      {u"ULW_FUNKCJA"_s, label},
                      {u"ULW_SU"_s, vacation ? 1 : 0},
                      {u"ULW_S1"_s, allowance ? 1 : 0},
                      {u"ULW_SC"_s, sickness ? 1 : 0}})
        .toInt();
}

void TimeFixture::standardAbsenceKinds()
{
    absenceKind(Vacation, u"UW"_s, true, true, false);
    absenceKind(OccasionalLeave, u"UO"_s, true, false, false);
    absenceKind(Sickness, u"L4"_s, false, false, true);
    absenceKind(Unexcused, u"NN"_s, false, false, false);
}

int TimeFixture::absence(int employeeId, int kindCode, const QDate &from, const QDate &to, double days,
                         double hours, Money pay)
{
    // The end is the start of the last day, not its end: an absence on 4 March alone has the same
    // moment in UPR_OD and UPR_DO. Days and hours are not worked out from the dates but stored as
    // given.
    return absenceAt(employeeId, kindCode, from.startOfDay(), to.startOfDay(), days, hours, pay);
}

int TimeFixture::absenceAt(int employeeId, int kindCode, const QDateTime &from, const QDateTime &to, double days,
                           double hours, Money pay)
{
    // The type is read from the kind's row and not from the code, so the kind has to be inserted
    // before its absences, by standardAbsenceKinds() or absenceKind().
    const bool sickness =
        db::selectValue(m_db, u"SELECT ULW_SC FROM zsklad WHERE ULW_OZN = 'D' AND ULW_KOD = :KOD"_s,
                        {{u":KOD"_s, kindCode}})
            .toInt()
        != 0;
    return insertRow(m_db, u"zprze"_s,
                     {{u"UPR_KON_ID"_s, employeeId},
                      {u"UPR_TYP"_s, sickness ? 1 : 0},
                      {u"UPR_KOD_D"_s, kindCode},
                      {u"UPR_OD"_s, from},
                      {u"UPR_DO"_s, to},
                      {u"UPR_DNI"_s, Money::fromDouble(days).toVariant()},
                      {u"UPR_GODZ"_s, hours},
                      {u"UPR_KWOTA"_s, pay.toVariant()}})
        .toInt();
}

int TimeFixture::readerEvent(int employeeId, const QDateTime &from, const QDateTime &to, int errorCode, int type,
                             int presenceId)
{
    // As with a contract, an invalid end becomes NULL and leaves the event open.
    return insertRow(m_db, u"zczytnik"_s,
                     {{u"ZCZ_KON_ID"_s, employeeId},
                      {u"ZCZ_IDN"_s, presenceId},
                      {u"ZCZ_TYP"_s, type},
                      {u"ZCZ_CZASOD"_s, from},
                      {u"ZCZ_CZASDO"_s, to.isValid() ? QVariant(to) : QVariant()},
                      {u"ZCZ_BLAD"_s, errorCode}})
        .toInt();
}

int TimeFixture::workCard(int employeeId, const QDate &date, const QString &settlement, double hours, Money value,
                          bool approved)
{
    // Approval is stamped at 16:00 on the card's own day. The name and the stamp go together: a
    // card not approved gets an empty name and a NULL date.
    const QDateTime stamp(date, QTime(16, 0));
    // The card refers to its employee by number and not by key, so the employee must already be in
    // hkontrah for employeeNumber() to find it.
    return insertRow(m_db, u"pdok"_s,
                     {{u"DOK_OZN"_s, u"O"_s},
                      {u"DOK_INDEKS"_s, employeeNumber(employeeId)},
                      {u"DOK_DATA_SKAD"_s, date},
                      {u"DOK_STAN"_s, settlement},
                      {u"DOK_ILOSC"_s, hours},
                      {u"DOK_WARTOSC"_s, value.toVariant()},
                      {u"DOK_NICK_ZATW"_s, approved ? u"TEST"_s : QString()},
                      {u"DOK_DATA_ZATW"_s, approved ? QVariant(stamp) : QVariant()}})
        .toInt();
}

void TimeFixture::parameter(int id, const QString &value)
{
    SystemParameter(id, value);
}

TimeRow TimeFixture::monthRow(int employeeId, int year, int month)
{
    return TimeRowRepository(m_db).findOrCreate(employeeId, year, month);
}

TimeRow TimeFixture::scheduledMonth(int employeeId, int year, int month, const QString &planned, double hours)
{
    TimeRow row = monthRow(employeeId, year, month);
    const QDate first(year, month, 1);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so the test keeps Monday to Friday.
    // March 2024 begins on a Friday: day 1 is filled, days 2 and 3 are skipped, and 21 days of 8
    // hours make 168. Holidays in the company calendar are not looked at, so they get a schedule
    // too.
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        if (first.addDays(d - 1).dayOfWeek() <= Qt::Friday) {
            row.day(d).HG = planned;
            row.day(d).H = hours;
        }
    }
    // save() takes the row by reference, so the caller gets the very row that went through the
    // saving and can change and save it again.
    save(row);
    return row;
}

void TimeFixture::save(TimeRow &row)
{
    TimeRowRepository(m_db).save(row);
}

} // namespace tmr::test
