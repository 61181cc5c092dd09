#include "dictionaries/sample_dictionaries.h"

#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

// One sample row: kind, code, name and the parameters SLO_PAR1.. in order.
struct SampleRow
{
    int kind;
    const char16_t *code;
    const char16_t *name;
    std::initializer_list<const char16_t *> parameters = {};
};

// Shift schemes: code, name, planned hours (a range, a rotation of other
// schemes or a weekly table) and the day pattern.
const SampleRow shiftSchemes[] = {
    {ShiftSchemeKind, u"U", u"Umysłowi", {u"7-15", u"r"}},
    {ShiftSchemeKind, u"w", u"Dzień wolny", {u"", u""}},
    {ShiftSchemeKind, u"M", u"Magazyn", {u"6-14", u"r"}},
    {ShiftSchemeKind, u"R1", u"Zmiana I", {u"6-14", u"r12345"}},
    {ShiftSchemeKind, u"R2", u"Zmiana II", {u"14-22", u"r12345"}},
    {ShiftSchemeKind, u"R3", u"Zmiana III", {u"22-6", u"r12345"}},
    {ShiftSchemeKind, u"Z2", u"Dwie zmiany", {u"R1/R2", u"r"}},
    {ShiftSchemeKind, u"Z3", u"Trzy zmiany", {u"R1/R2/R3", u"r"}},
    {ShiftSchemeKind, u"T4", u"Cztery dni po 10 godzin", {u"7-17/7-17/7-17/7-17/w/w/w", u"t"}},
    {ShiftSchemeKind, u"C12", u"Ruch ciągły 12 godzin", {u"7-19/19-7/w/w", u"d1234567"}},
};

// Social-insurance absence codes with the benefit percentage.
const SampleRow insuranceCodes[] = {
    {InsuranceCodeKind, u"311", u"Zasiłek chorobowy", {u"80"}},
    {InsuranceCodeKind, u"312", u"Zasiłek chorobowy - pobyt w szpitalu", {u"70"}},
    {InsuranceCodeKind, u"313", u"Zasiłek chorobowy - ciąża", {u"100"}},
    {InsuranceCodeKind, u"321", u"Zasiłek opiekuńczy", {u"80"}},
    {InsuranceCodeKind, u"331", u"Wynagrodzenie za czas niezdolności", {u"80"}},
    {InsuranceCodeKind, u"350", u"Wynagrodzenie chorobowe - ciąża", {u"100"}},
    {InsuranceCodeKind, u"151", u"Urlop bezpłatny", {u"0"}},
};

// Employee groups: position (code), group (name), the position it reports
// to, sort text, then SLO_PAR9 "1" for the managers' group.
const SampleRow employeeGroups[] = {
    {PositionDictionary, u"Kierownik", u"Kierownictwo", {u"", u"01"}},
    {PositionDictionary, u"Mistrz", u"Dozór", {u"Kierownik", u"02"}},
    {PositionDictionary, u"Operator", u"Produkcja", {u"Mistrz", u"03"}},
    {PositionDictionary, u"Magazynier", u"Magazyn", {u"Kierownik", u"04"}},
    {PositionDictionary, u"Referent", u"Administracja", {u"Kierownik", u"05"}},
};

// Countries with their currency.
const SampleRow countries[] = {
    {CountryKind, u"PL", u"Polska", {u"PLN"}},
    {CountryKind, u"DE", u"Niemcy", {u"EUR"}},
    {CountryKind, u"CZ", u"Czechy", {u"CZK"}},
    {CountryKind, u"SK", u"Słowacja", {u"EUR"}},
    {CountryKind, u"UA", u"Ukraina", {u"UAH"}},
    {CountryKind, u"GB", u"Wielka Brytania", {u"GBP"}},
};

// Currencies with the word forms of the amounts in words: the unit for 1,
// 2 to 4 and 5 or more, then the minor unit likewise.
const SampleRow currencies[] = {
    {CurrencyKind, u"PLN", u"Złoty polski", {u"złoty", u"złote", u"złotych", u"grosz", u"grosze", u"groszy"}},
    {CurrencyKind, u"EUR", u"Euro", {u"euro", u"euro", u"euro", u"cent", u"centy", u"centów"}},
    {CurrencyKind, u"USD", u"Dolar amerykański", {u"dolar", u"dolary", u"dolarów", u"cent", u"centy", u"centów"}},
    {CurrencyKind, u"GBP", u"Funt szterling", {u"funt", u"funty", u"funtów", u"pens", u"pensy", u"pensów"}},
    {CurrencyKind, u"CZK", u"Korona czeska", {u"korona", u"korony", u"koron", u"halerz", u"halerze", u"halerzy"}},
    {CurrencyKind, u"UAH", u"Hrywna", {u"hrywna", u"hrywny", u"hrywien", u"kopiejka", u"kopiejki", u"kopiejek"}},
};

// Name-only lists of the employee card and the attachments.
const SampleRow namedLists[] = {
    {41, u"", u"szt"}, {41, u"", u"kg"}, {41, u"", u"m"}, {41, u"", u"godz"},
    {56, u"", u"dolnośląskie"}, {56, u"", u"kujawsko-pomorskie"}, {56, u"", u"lubelskie"},
    {56, u"", u"lubuskie"}, {56, u"", u"łódzkie"}, {56, u"", u"małopolskie"}, {56, u"", u"mazowieckie"},
    {56, u"", u"opolskie"}, {56, u"", u"podkarpackie"}, {56, u"", u"podlaskie"}, {56, u"", u"pomorskie"},
    {56, u"", u"śląskie"}, {56, u"", u"świętokrzyskie"}, {56, u"", u"warmińsko-mazurskie"},
    {56, u"", u"wielkopolskie"}, {56, u"", u"zachodniopomorskie"},
    {57, u"01", u"Dolnośląski Oddział NFZ"}, {57, u"07", u"Mazowiecki Oddział NFZ"},
    {57, u"15", u"Wielkopolski Oddział NFZ"},
    {374, u"", u"Jan Nowak"}, {374, u"", u"Krzysztof Wójcik"},
    {157, u"", u"Umowa o pracę"}, {157, u"", u"Świadectwo pracy"}, {157, u"", u"Zaświadczenie lekarskie"},
    {236, u"", u"Pracownik"}, {236, u"", u"Urząd"},
    {237, u"", u"Kadry"}, {237, u"", u"BHP"},
    {238, u"", u"co rok"}, {238, u"", u"co 2 lata"},
};

// Citizenships: code and name.
const SampleRow citizenships[] = {
    {387, u"PL", u"polskie"}, {387, u"UA", u"ukraińskie"}, {387, u"DE", u"niemieckie"}, {387, u"BY", u"białoruskie"},
};

void insert(const QSqlDatabase &db, const SampleRow &row, const QVariantMap &more = {})
{
    QVariantMap values = more;
    values.insert(u"SLO_SLOWNIK"_s, row.kind);
    values.insert(u"SLO_KOD"_s, QString::fromUtf16(row.code));
    values.insert(u"SLO_NAZWA"_s, QString::fromUtf16(row.name));
    int n = 0;
    for (const char16_t *parameter : row.parameters)
        values.insert(u"SLO_PAR"_s + QString::number(++n), QString::fromUtf16(parameter));
    insertRow(db, u"slownik"_s, values);
}

template <typename Rows>
void insertAll(const QSqlDatabase &db, const Rows &rows)
{
    for (const SampleRow &row : rows)
        insert(db, row);
}

} // namespace

void WriteSampleDictionaries(const QSqlDatabase &db)
{
    insertAll(db, shiftSchemes);
    insertAll(db, insuranceCodes);
    for (const SampleRow &row : employeeGroups)
        insert(db, row, {{u"SLO_PAR9"_s, QString::fromUtf16(row.code) == u"Kierownik"_s ? u"1"_s : u"0"_s}});
    insertAll(db, countries);
    // Every currency settles accounts; the złoty is the default one.
    for (const SampleRow &row : currencies) {
        const bool zloty = QString::fromUtf16(row.code) == u"PLN"_s;
        insert(db, row, {{u"SLO_PAR9"_s, u"1"_s}, {u"SLO_PAR8"_s, zloty ? u"1"_s : u"0"_s}});
    }
    for (const SampleRow &row : namedLists)
        insert(db, row, {{u"SLO_PAR9"_s, QString::fromUtf16(row.name) == u"szt"_s ? u"1"_s : u"0"_s}});
    insertAll(db, citizenships);
}

} // namespace tmr::dictionaries
