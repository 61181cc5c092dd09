#include "employees/sample_employees.h"

#include "db/query.h"
#include "employees/absences/absence_rules.h"
#include "employees/skills/sample_skills_matrix.h"
#include "foundation/data/row_insert.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The moment the sample's rows were last changed (as the foundation's rows).
const QDateTime sampleStamp(QDate(2020, 11, 2), QTime(8, 0));

// Absence kinds: number, name, day label, vacation, uses the yearly
// allowance, sickness, excluded from the sickness base.
struct AbsenceKindRow
{
    int code;
    const char16_t *name;
    const char16_t *label;
    bool vacation;
    bool allowance;
    bool sickness;
    bool excluded;
};

constexpr AbsenceKindRow absenceKinds[] = {
    {1, u"Urlop wypoczynkowy", u"UW", true, true, false, false},
    {2, u"Urlop na żądanie", u"UŻ", true, true, false, false},
    {3, u"Urlop okolicznościowy", u"UO", true, false, false, false},
    {4, u"Urlop bezpłatny", u"UB", true, false, false, true},
    {5, u"Zwolnienie lekarskie", u"L4", false, false, true, false},
    {6, u"Zasiłek opiekuńczy", u"OP", false, false, true, false},
    {7, u"Urlop macierzyński", u"UM", false, false, true, false},
    {8, u"Nieobecność nieusprawiedliwiona", u"NN", false, false, false, false},
};

void insertAbsenceKinds(const QSqlDatabase &db)
{
    for (const AbsenceKindRow &k : absenceKinds) {
        insertRow(db, u"zsklad"_s,
                  {{u"ULW_OZN"_s, u"D"_s},
                   {u"ULW_KOD"_s, k.code},
                   {u"ULW_NAZWA"_s, QString::fromUtf16(k.name)},
                   {u"ULW_FUNKCJA"_s, QString::fromUtf16(k.label)},
                   {u"ULW_CZAS"_s, u"D"_s},
                   {u"ULW_ELP"_s, 1},
                   {u"ULW_WLP"_s, 1},
                   {u"ULW_SU"_s, k.vacation ? 1 : 0},
                   {u"ULW_S1"_s, k.allowance ? 1 : 0},
                   {u"ULW_SC"_s, k.sickness ? 1 : 0},
                   {u"ULW_S2"_s, k.excluded ? 1 : 0},
                   {u"ULW_DATA_ZMI"_s, sampleStamp},
                   {u"ULW_NICK_ZMI"_s, u"DEMO"_s}});
    }
}

// One employee with the one contract: its start, its end (none: open-ended),
// working-time fraction and kind, and the employee's settlement type.
struct EmployeeRow
{
    const char16_t *surname;
    const char16_t *name;
    char16_t sex;
    QDate birth;
    const char16_t *unit;
    const char16_t *position;
    int salary;
    QDate start;
    QDate end = {};
    int fractionNumerator = 1;
    int fractionDenominator = 1;
    char16_t settlement = u'H';
    char16_t contractKind = u'P';
};

const EmployeeRow employees[] = {
    {u"Nowak", u"Jan", u'M', QDate(1975, 3, 14), u"Produkcja", u"Kierownik produkcji", 7800, QDate(2012, 4, 1)},
    {u"Kowalska", u"Anna", u'K', QDate(1982, 7, 2), u"Produkcja", u"Technolog", 6200, QDate(2015, 9, 1)},
    {u"Wiśniewski", u"Piotr", u'M', QDate(1990, 11, 23), u"Produkcja", u"Operator maszyn", 4300, QDate(2016, 2, 1)},
    {u"Wójcik", u"Krzysztof", u'M', QDate(1968, 1, 30), u"Produkcja", u"Mistrz zmiany", 5600, QDate(2010, 1, 4)},
    {u"Kamińska", u"Maria", u'K', QDate(1987, 5, 19), u"Produkcja", u"Kontroler jakości", 4700, QDate(2017, 6, 1)},
    {u"Lewandowski", u"Tomasz", u'M', QDate(1993, 8, 8), u"Produkcja", u"Operator maszyn", 4200, QDate(2018, 3, 1),
     QDate(2020, 11, 15)},
    {u"Zielińska", u"Katarzyna", u'K', QDate(1995, 12, 1), u"Produkcja", u"Operator maszyn", 4100, QDate(2020, 11, 16)},
    {u"Szymański", u"Marek", u'M', QDate(1979, 4, 17), u"Produkcja", u"Ślusarz", 4900, QDate(2014, 10, 1)},
    {u"Woźniak", u"Paweł", u'M', QDate(1985, 9, 5), u"Produkcja", u"Spawacz", 5100, QDate(2019, 1, 2)},
    {u"Dąbrowska", u"Agnieszka", u'K', QDate(1991, 2, 26), u"Produkcja", u"Pakowacz", 3600, QDate(2019, 5, 6), {},
     1, 2},
    {u"Kozłowski", u"Michał", u'M', QDate(1988, 6, 12), u"Produkcja", u"Operator maszyn", 4300, QDate(2016, 8, 1), {},
     1, 1, u'R'},
    {u"Jankowska", u"Ewa", u'K', QDate(1976, 10, 9), u"Produkcja", u"Pakowacz", 3700, QDate(2013, 11, 4), {}, 1, 1,
     u'R'},
    {u"Mazur", u"Grzegorz", u'M', QDate(1972, 3, 3), u"Magazyn", u"Kierownik magazynu", 6400, QDate(2011, 5, 1)},
    {u"Krawczyk", u"Magdalena", u'K', QDate(1989, 1, 15), u"Magazyn", u"Magazynier", 4000, QDate(2017, 2, 1)},
    {u"Piotrowski", u"Łukasz", u'M', QDate(1994, 7, 21), u"Magazyn", u"Magazynier", 3900, QDate(2018, 9, 3)},
    {u"Grabowski", u"Adam", u'M', QDate(1984, 12, 30), u"Magazyn", u"Operator wózka", 4400, QDate(2015, 4, 1)},
    {u"Pawłowska", u"Joanna", u'K', QDate(1992, 4, 4), u"Magazyn", u"Referent", 4500, QDate(2019, 10, 1)},
    {u"Michalski", u"Robert", u'M', QDate(1981, 8, 27), u"Magazyn", u"Kierowca", 4800, QDate(2014, 6, 2)},
    {u"Król", u"Barbara", u'K', QDate(1970, 9, 18), u"Magazyn", u"Magazynier", 4000, QDate(2009, 3, 2)},
    {u"Wieczorek", u"Dariusz", u'M', QDate(1998, 5, 25), u"Magazyn", u"Pomocnik magazyniera", 2800, QDate(2020, 7, 1),
     {}, 1, 1, u'K', u'Z'},
};

int ownCompanyId(const QSqlDatabase &db)
{
    return db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah WHERE KON_TYP = 'F'"_s).toInt();
}

int insertEmployee(const QSqlDatabase &db, const EmployeeRow &e, int number, int company)
{
    const QString surname = QString::fromUtf16(e.surname);
    const QString name = QString::fromUtf16(e.name);
    return insertRow(db, u"hkontrah"_s,
                     {{u"KON_TYP"_s, u"P"_s},
                      {u"KON_KONTO"_s, QString::number(number).rightJustified(5, u'0')},
                      {u"KON_NAZWA1"_s, surname},
                      {u"KON_NAZWA2"_s, name},
                      {u"KON_SKROT"_s, QString(surname + u' ' + name)},
                      {u"KON_STAN"_s, QString::fromUtf16(e.unit)},
                      {u"KON_FIRMA"_s, company},
                      {u"KON_DEALER"_s, e.settlement == u'R' ? u"dniówka"_s : u"miesięczna"_s},
                      {u"KON_WIDOK"_s, 0},
                      {u"KON_PLEC"_s, QString(QChar(e.sex))},
                      {u"KON_DATAUR"_s, e.birth},
                      {u"KON_KRAJ"_s, u"PL"_s},
                      {u"KON_MIEJSC"_s, u"Poznań"_s},
                      {u"KON_POCZTA"_s, u"Poznań"_s},
                      {u"KON_CRM5"_s, u"0"_s},
                      {u"KON_CRM6"_s, u"0"_s},
                      {u"KON_CENA"_s, QString(QChar(e.settlement))},
                      {u"KON_CRM1"_s, 8.0},
                      {u"KON_DATA_ZMI"_s, sampleStamp},
                      {u"KON_NICK_ZMI"_s, u"DEMO"_s}})
        .toInt();
}

void insertContract(const QSqlDatabase &db, const EmployeeRow &e, int employeeId, int sequence)
{
    const bool employment = e.contractKind == u'P';
    const QVariant end = e.end.isValid() ? QVariant(e.end) : QVariant();
    insertRow(db, u"zumowy"_s,
              {{u"UMO_KON_ID"_s, employeeId},
               {u"UMO_TYP"_s, QString(QChar(e.contractKind))},
               {u"UMO_SYMBOL"_s, QString((employment ? u"UP/"_s : u"UZ/"_s) + QString::number(sequence) + u'/'
                                         + QString::number(e.start.year()))},
               {u"UMO_DATA"_s, e.start.addDays(-7)},
               {u"UMO_DATA_OD"_s, e.start},
               {u"UMO_DATA_DO"_s, end},
               {u"UMO_DATA_RP"_s, e.start},
               {u"UMO_STAN"_s, QString::fromUtf16(e.position)},
               {u"UMO_NAZ6"_s, u"Poznań"_s},
               {u"UMO_NAZ8"_s, e.end.isValid() ? u"na czas określony"_s : u"na czas nieokreślony"_s},
               {u"UMO_WYML"_s, e.fractionNumerator},
               {u"UMO_WYMM"_s, e.fractionDenominator},
               {u"UMO_NAZ7"_s, u"7-15"_s},
               {u"UMO_KP"_s, 8.0},
               {u"UMO_LP"_s, 1},
               {u"UMO_KR"_s, 0},
               {u"UMO_KOSZTY"_s, employment ? 0 : 20},
               {u"UMO_PODATEK"_s, 17},
               {u"UMO_ZUS"_s, employment ? u"011000"_s : u"041100"_s},
               {u"UMO_WEP"_s, 1},
               {u"UMO_WEZ"_s, 1},
               {u"UMO_WRP"_s, 1},
               {u"UMO_WRZ"_s, 1},
               {u"UMO_CH"_s, 1},
               {u"UMO_WY"_s, 1},
               {u"UMO_WZ"_s, 1},
               {u"UMO_FP"_s, employment ? 1 : 0},
               {u"UMO_FG"_s, employment ? 1 : 0},
               {u"UMO_PIT"_s, employment ? 1 : 9},
               {u"UMO_RK"_s, employment ? 1 : 0},
               {u"UMO_RU"_s, employment ? 1 : 0},
               {u"UMO_WP"_s, 1},
               {u"UMO_KWOTA"_s, e.salary},
               {u"UMO_KK"_s, 1},
               {u"UMO_DATA_ZMI"_s, sampleStamp},
               {u"UMO_NICK_ZMI"_s, u"DEMO"_s}});
}

// A few absences of autumn 2020: employee (index into employees), kind,
// first and last day, days, hours, insurance code.
struct AbsenceRow
{
    int employee;
    int kind;
    QDate from;
    QDate to;
    int days;
    const char16_t *code;
};

const AbsenceRow absences[] = {
    {1, 1, QDate(2020, 10, 12), QDate(2020, 10, 16), 5, u""},
    {2, 5, QDate(2020, 11, 2), QDate(2020, 11, 6), 5, u"331"},
    {4, 1, QDate(2020, 11, 9), QDate(2020, 11, 13), 5, u""},
    {7, 2, QDate(2020, 11, 3), QDate(2020, 11, 3), 1, u""},
    {9, 6, QDate(2020, 11, 23), QDate(2020, 11, 27), 5, u"321"},
    {13, 3, QDate(2020, 11, 20), QDate(2020, 11, 20), 1, u""},
    {15, 1, QDate(2020, 11, 16), QDate(2020, 11, 20), 5, u""},
};

void insertAbsence(const QSqlDatabase &db, const AbsenceRow &a, int employeeId)
{
    const bool sickness = absenceKinds[a.kind - 1].sickness;
    insertRow(db, u"zprze"_s,
              {{u"UPR_KON_ID"_s, employeeId},
               {u"UPR_TYP"_s, int(sickness ? AbsenceKind::Sickness : AbsenceKind::Vacation)},
               {u"UPR_OD"_s, QDateTime(a.from, QTime(0, 0))},
               {u"UPR_DO"_s, QDateTime(a.to, QTime(0, 0))},
               {u"UPR_DNI"_s, a.days},
               {u"UPR_GODZ"_s, sickness ? 0.0 : 8.0 * a.days},
               {u"UPR_KOD_D"_s, a.kind},
               {u"UPR_ZUS"_s, QString::fromUtf16(a.code)},
               {u"UPR_PROC"_s, sickness ? 80.0 : 100.0},
               {u"UPR_DATA_ZMI"_s, sampleStamp},
               {u"UPR_NICK_ZMI"_s, u"DEMO"_s}});
}


// Two HR-card schemas (no window creates them): medical examinations, one
// entry per employee, and safety trainings, a list of dated entries offered
// in the catalogue's plan, with a template and a few employees' entries.
void insertHrCards(const QSqlDatabase &db, const QList<int> &employeeIds)
{
    insertRow(db, u"zkarts"_s,
              {{u"KAS_LP"_s, 1},
               {u"KAS_TYP"_s, 0},
               {u"KAS_NAZWA"_s, u"Badania lekarskie"_s},
               {u"KAS_TEKST1"_s, u"Lekarz"_s},
               {u"KAS_DATA1"_s, u"Data badania"_s},
               {u"KAS_DATA2"_s, u"Ważne do"_s},
               {u"KAS_UWAGI"_s, 1}});
    constexpr int assessmentKind = 265;
    const int trainings = insertRow(db, u"zkarts"_s,
                                    {{u"KAS_LP"_s, 2},
                                     {u"KAS_TYP"_s, 1},
                                     {u"KAS_NAZWA"_s, u"Szkolenia BHP"_s},
                                     {u"KAS_TEKST1"_s, u"Nazwa szkolenia"_s},
                                     {u"KAS_TEKST2"_s, u"Sposób oceny"_s},
                                     {u"KAS_SLOWNIK2"_s, assessmentKind},
                                     {u"KAS_LICZBA1"_s, u"Godziny"_s},
                                     {u"KAS_DATA1"_s, u"Termin szkolenia"_s},
                                     {u"KAS_UWAGI"_s, 1},
                                     {u"KAS_CYKL"_s, 1},
                                     {u"KAS_TERMIN"_s, 1},
                                     {u"KAS_ZATW"_s, 1},
                                     {u"KAS_PLAN"_s, 1}})
                              .toInt();
    for (const QString &name : {u"Egzamin"_s, u"Test pisemny"_s, u"Rozmowa"_s})
        insertRow(db, u"slownik"_s, {{u"SLO_SLOWNIK"_s, assessmentKind}, {u"SLO_NAZWA"_s, name}});
    const int newcomer = insertRow(db, u"slownik"_s,
                                   {{u"SLO_SLOWNIK"_s, 252}, {u"SLO_NAZWA"_s, u"Nowy pracownik produkcji"_s}})
                             .toInt();
    const auto entry = [&](int type, int owner, const QString &name, const QDate &date, const QString &cycle) {
        insertRow(db, u"zkart"_s,
                  {{u"KAD_KAS_ID"_s, trainings},
                   {u"KAD_TYP"_s, type},
                   {u"KAD_KON_ID"_s, owner},
                   {u"KAD_DATA"_s, date},
                   {u"KAD_TEKST1"_s, name},
                   {u"KAD_TEKST2"_s, u"Test pisemny"_s},
                   {u"KAD_LICZBA1"_s, 8},
                   {u"KAD_DATA1"_s, date},
                   {u"KAD_CYKL"_s, cycle},
                   {u"KAD_TERMIN"_s, date.isValid() ? QVariant(QDateTime(date.addYears(1), QTime(0, 0))) : QVariant()},
                   {u"KAD_DATA_ZMI"_s, sampleStamp},
                   {u"KAD_NICK_ZMI"_s, u"DEMO"_s}});
    };
    entry(2, newcomer, u"Szkolenie wstępne BHP"_s, {}, u"1/r"_s);
    entry(2, newcomer, u"Szkolenie stanowiskowe"_s, {}, u"1/r"_s);
    for (int i = 0; i < 4; ++i)
        entry(1, employeeIds.at(i), u"Szkolenie okresowe BHP"_s, QDate(2020, 3, 2 + i), u"1/r"_s);
}

} // namespace

void WriteSampleEmployees(const QSqlDatabase &db)
{
    insertAbsenceKinds(db);
    const int company = ownCompanyId(db);
    QList<int> ids;
    int contract = 0;
    for (const EmployeeRow &e : employees) {
        const int id = insertEmployee(db, e, int(ids.size()) + 1, company);
        insertContract(db, e, id, ++contract);
        ids.append(id);
    }
    for (const AbsenceRow &a : absences)
        insertAbsence(db, a, ids.at(a.employee));
    for (const int id : ids)
        RelinkAbsencesToContracts(db, id, 2020);
    insertHrCards(db, ids);
    WriteSampleSkillsMatrix(db);
}

} // namespace tmr::employees
