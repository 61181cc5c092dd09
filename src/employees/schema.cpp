#include "employees/schema.h"

#include "db/schema_catalogue.h"
#include "employees/column_names.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

using db::TableDef;

constexpr int nickWidth = 50;

// The suite's party table: employees, organisational units, own companies
// and their footer rows, tax offices and the contractors of other modules.
// Flags are 0/1 numbers except KON_CRM5 and KON_CRM6, which the suite keeps
// as '1'/'0' texts. The extra dates 11 to 20 are always there, so the
// employee card's probe for them never fails on our databases.
TableDef partyTable()
{
    TableDef t(u"hkontrah"_s);
    t.identity(u"KON_ID"_s)
        .fixedChar(u"KON_TYP"_s, 1)
        // Employee number; the key of the FTP exchange of HR data.
        .varchar(u"KON_KONTO"_s, 30)
        .varchar(u"KON_NAZWA1"_s, 200)
        .varchar(u"KON_NAZWA2"_s, 200)
        .varchar(u"KON_IMIE2"_s, 50)
        .varchar(u"KON_SKROT"_s, 100)
        // The unit's KON_SKROT, kept as text.
        .varchar(u"KON_STAN"_s, 100)
        .integer(u"KON_FIRMA"_s)
        .varchar(u"KON_SD"_s, 200)
        .varchar(u"KON_PROG"_s, 50)
        .varchar(u"KON_DEALER"_s, 50)
        .flag(u"KON_WIDOK"_s)
        .varchar(u"KON_TEL"_s, 50)
        .varchar(u"KON_FAX"_s, 50)
        .varchar(u"KON_WWW"_s, 100)
        .varchar(u"KON_EMAIL"_s, 100)
        .varchar(u"KON_ULICA"_s, 100)
        .varchar(u"KON_NRDOM"_s, 20)
        .varchar(u"KON_NRLOKAL"_s, 20)
        .varchar(u"KON_KOD"_s, 20)
        .varchar(u"KON_POCZTA"_s, 100)
        .varchar(u"KON_MIEJSC"_s, 100)
        .varchar(u"KON_GMINA"_s, 100)
        .varchar(u"KON_POWIAT"_s, 100)
        .varchar(u"KON_WOJ"_s, 100)
        .varchar(u"KON_KRAJ"_s, 10)
        .varchar(u"KON_OBYW"_s, 100)
        .varchar(u"KON_PLEC"_s, 1)
        .varchar(u"KON_PESEL"_s, 20)
        .date(u"KON_DATAUR"_s)
        .varchar(u"KON_NIP"_s, 30)
        .varchar(u"KON_DOK"_s, 30)
        .varchar(u"KON_REGON"_s, 30)
        .varchar(u"KON_KRS"_s, 30)
        .varchar(u"KON_SPS"_s, 100)
        .varchar(u"KON_NUMER"_s, 50)
        .varchar(u"KON_BANK"_s, 100)
        .varchar(u"KON_BANK_ADRES"_s, 200)
        // Tax office: KON_ID of a 'U' row, 0 = none.
        .integer(u"KON_IDN"_s)
        .varchar(u"KON_SPZ"_s, 100)
        // Reader card number of an employee (registration number of a company).
        .varchar(u"KON_EAN"_s, 50)
        .varchar(u"KON_HASLO"_s, 50)
        .varchar(u"KON_CRM5"_s, 1)
        .money(u"KON_LIMIT"_s)
        .money(u"KON_UPUST"_s)
        .varchar(u"KON_CRM6"_s, 1)
        // Default vehicle: TOW_ID of a goods row, 0 = none.
        .money(u"KON_DEC1"_s);
    // Extra fields 1 to 6 of employees; 7 to 9 the correspondence address of a company.
    for (int i = 1; i <= 9; ++i)
        t.varchar(numberedColumn(u"KON_NAZ"_s, i), 200);
    for (int i = 1; i <= 20; ++i)
        t.date(numberedColumn(u"KON_DATA"_s, i));
    // Time-settlement type: 'K', 'H', 'R', 'N'; NULL until chosen ("A" on companies).
    t.varchar(u"KON_CENA"_s, 1)
        // Employees: daily norm in hours and the own night window (hour from, hour to).
        .hours(u"KON_CRM1"_s)
        .hours(u"KON_CRM2"_s)
        .hours(u"KON_CRM3"_s)
        .hours(u"KON_CRM4"_s)
        .memo(u"KON_UWAGI"_s)
        .blob(u"KON_ZDJECIE"_s)
        .varchar(u"KON_WALUTA"_s, 10)
        .varchar(u"KON_OSOBA"_s, 100)
        .varchar(u"KON_POLOZENIE"_s, 50)
        .flag(u"KON_RP"_s)
        .flag(u"KON_ZGODA"_s)
        .flag(u"KON_ZLY"_s)
        .dateTime(u"KON_DATA_ZMI"_s)
        .varchar(u"KON_NICK_ZMI"_s, nickWidth)
        .index({u"KON_TYP"_s, u"KON_SKROT"_s})
        .index({u"KON_TYP"_s, u"KON_KONTO"_s})
        .index({u"KON_EAN"_s})
        .index({u"KON_FIRMA"_s});
    return t;
}

// Contracts of employees: 'P' employment, 'Z' and 'D' civil-law, 'I' other.
// An open-ended contract has no UMO_DATA_DO.
TableDef contractsTable()
{
    TableDef t(u"zumowy"_s);
    t.identity(u"UMO_ID"_s)
        .integer(u"UMO_KON_ID"_s)
        .fixedChar(u"UMO_TYP"_s, 1)
        .varchar(u"UMO_SYMBOL"_s, 50)
        .date(u"UMO_DATA"_s)
        .date(u"UMO_DATA_OD"_s)
        .date(u"UMO_DATA_DO"_s)
        .date(u"UMO_DATA_RP"_s)
        .varchar(u"UMO_STAN"_s, 100)
        .varchar(u"UMO_NAZ6"_s, 200)
        .varchar(u"UMO_NAZ7"_s, 100)
        .varchar(u"UMO_NAZ8"_s, 100)
        // Working-time fraction, numerator and denominator.
        .integer(u"UMO_WYML"_s)
        .integer(u"UMO_WYMM"_s)
        .hours(u"UMO_KP"_s)
        .integer(u"UMO_LP"_s)
        .integer(u"UMO_KR"_s)
        .money(u"UMO_KOSZTY"_s)
        .money(u"UMO_PODATEK"_s)
        .varchar(u"UMO_ZUS"_s, 10);
    // Insurance flags: pension and disability (employee, employer), sickness,
    // accident, health, labour fund, guaranteed benefits fund.
    for (const char16_t *flag : {u"UMO_WEP", u"UMO_WEZ", u"UMO_WRP", u"UMO_WRZ", u"UMO_CH", u"UMO_WY",
                                 u"UMO_WZ", u"UMO_FP", u"UMO_FG"})
        t.flag(QString::fromUtf16(flag));
    t.integer(u"UMO_PIT"_s)
        .integer(u"UMO_RK"_s)
        .integer(u"UMO_RU"_s)
        .integer(u"UMO_WP"_s)
        .money(u"UMO_KWOTA"_s);
    for (int i = 1; i <= 5; ++i)
        t.money(numberedColumn(u"UMO_KWOTA"_s, i));
    t.money(u"UMO_LR"_s)
        .integer(u"UMO_KK"_s)
        .dateTime(u"UMO_DATA_ZMI"_s)
        .varchar(u"UMO_NICK_ZMI"_s, nickWidth)
        .index({u"UMO_KON_ID"_s, u"UMO_DATA_OD"_s});
    return t;
}

// Absences (0 vacation-type, 1 sickness-type) and task entries (2, 3) of
// employees. The first and last day are date-times: task entries keep the
// time of day. UPR_UMO_ID and UPR_KON_ID hold 0 for "none"; no foreign key
// ties them, as the payroll program shares the table. UPR_DNI is a
// fixed-point number of days, so the conversion of older integer columns
// has nothing to do here.
TableDef absencesTable()
{
    TableDef t(u"zprze"_s);
    t.identity(u"UPR_ID"_s)
        .integer(u"UPR_KON_ID"_s)
        .integer(u"UPR_UMO_ID"_s)
        .integer(u"UPR_TYP"_s)
        .dateTime(u"UPR_OD"_s)
        .dateTime(u"UPR_DO"_s)
        .money(u"UPR_DNI"_s)
        .hours(u"UPR_GODZ"_s)
        .integer(u"UPR_KOD_D"_s)
        .integer(u"UPR_KOD_W"_s)
        .varchar(u"UPR_ZUS"_s, 3)
        .percent(u"UPR_PROC"_s)
        .money(u"UPR_PODST"_s)
        .date(u"UPR_PODST_DATA"_s)
        .integer(u"UPR_UPO_ID"_s)
        .money(u"UPR_KWOTA"_s)
        .flag(u"UPR_CIAG"_s)
        .flag(u"UPR_CIAZA"_s)
        .varchar(u"UPR_CHOR"_s, 20)
        .varchar(u"UPR_DOK"_s, 50)
        .memo(u"UPR_UWAGI"_s)
        .integer(u"UPR_ULI_ID"_s)
        .date(u"UPR_DATA"_s)
        .dateTime(u"UPR_DATA_ZATW"_s)
        .varchar(u"UPR_NICK_ZATW"_s, nickWidth)
        .dateTime(u"UPR_DATA_ZMI"_s)
        .varchar(u"UPR_NICK_ZMI"_s, nickWidth)
        .varchar(u"UPR_NAZ9"_s, 200)
        .varchar(u"UPR_NAZ10"_s, 100)
        .index({u"UPR_KON_ID"_s, u"UPR_OD"_s})
        .index({u"UPR_UMO_ID"_s});
    return t;
}

// Payroll components, the absence kinds ('D') among them; a component is
// identified by its kind letter and number, which the database keeps unique.
TableDef componentsTable()
{
    TableDef t(u"zsklad"_s);
    t.identity(u"ULW_ID"_s)
        .fixedChar(u"ULW_OZN"_s, 1)
        .integer(u"ULW_KOD"_s)
        .varchar(u"ULW_NAZWA"_s, 100)
        .varchar(u"ULW_FUNKCJA"_s, 250)
        .varchar(u"ULW_TYP"_s, 1)
        .varchar(u"ULW_CZAS"_s, 1);
    for (const char16_t *flag : {u"ULW_ELP", u"ULW_WLP", u"ULW_PRZY", u"ULW_ER", u"ULW_CW", u"ULW_ZD",
                                 u"ULW_SU", u"ULW_SC", u"ULW_S1", u"ULW_S2"})
        t.flag(QString::fromUtf16(flag));
    t.varchar(u"ULW_RODZAJ"_s, 1)
        .varchar(u"ULW_URLOP"_s, 1)
        .varchar(u"ULW_KONTOWN"_s, 30)
        .varchar(u"ULW_KONTOMA"_s, 30)
        .flag(u"ULW_KONTOA"_s)
        .dateTime(u"ULW_DATA_ZMI"_s)
        .varchar(u"ULW_NICK_ZMI"_s, nickWidth)
        .uniqueIndex({u"ULW_OZN"_s, u"ULW_KOD"_s});
    return t;
}

// Payroll lines, one per contract and payroll list (written by the payroll program).
TableDef payrollLinesTable()
{
    TableDef t(u"zlista"_s);
    t.identity(u"ULI_ID"_s)
        .integer(u"ULI_ULG_ID"_s)
        .integer(u"ULI_UMO_ID"_s)
        .integer(u"ULI_KON_ID"_s)
        // The month the line settles (a date within it) and the payment date.
        .date(u"ULI_OKRES"_s)
        .date(u"ULI_DATA"_s)
        // The line's amount in the sickness-benefit base.
        .money(u"ULI_SC"_s)
        .index({u"ULI_UMO_ID"_s})
        .index({u"ULI_KON_ID"_s})
        .index({u"ULI_ULG_ID"_s});
    return t;
}

// Payroll lists (written by the payroll program).
TableDef payrollListsTable()
{
    TableDef t(u"zlistag"_s);
    t.identity(u"ULG_ID"_s)
        .varchar(u"ULG_SYMBOL"_s, 50)
        .date(u"ULG_DATAW"_s)
        .integer(u"ULG_REJESTR"_s)
        .varchar(u"ULG_NICK_ZATW"_s, nickWidth);
    return t;
}

// Amounts of the components on a payroll line (written by the payroll program).
TableDef payrollAmountsTable()
{
    TableDef t(u"zlistas"_s);
    t.identity(u"ULS_ID"_s)
        .integer(u"ULS_ULI_ID"_s)
        .fixedChar(u"ULS_ULW_OZN"_s, 1)
        .integer(u"ULS_ULW_KOD"_s)
        .money(u"ULS_KWOTA"_s)
        .index({u"ULS_ULI_ID"_s});
    return t;
}

// Dated payroll parameters of kind 'K' or 'Z' (and others the payroll
// program keeps), per own company; company 0 holds the defaults of every
// company. An open-ended row has no ULP_DATA_DO.
TableDef payrollParametersTable()
{
    TableDef t(u"zparam"_s);
    t.identity(u"ULP_ID"_s)
        .integer(u"ULP_FIRMA"_s)
        .fixedChar(u"ULP_OZN"_s, 1)
        .integer(u"ULP_KOD"_s)
        .varchar(u"ULP_NAZWA"_s, 100)
        .money(u"ULP_KWOTA"_s)
        .date(u"ULP_DATA_OD"_s)
        .date(u"ULP_DATA_DO"_s)
        .dateTime(u"ULP_DATA_ZMI"_s)
        .varchar(u"ULP_NICK_ZMI"_s, nickWidth)
        .index({u"ULP_OZN"_s, u"ULP_FIRMA"_s, u"ULP_KOD"_s});
    return t;
}

// Employment history of a contract: position, unit and pay over time.
TableDef employmentHistoryTable()
{
    TableDef t(u"zumowyh"_s);
    t.identity(u"ZUH_ID"_s)
        .date(u"ZUH_DATAOD"_s)
        .date(u"ZUH_DATADO"_s)
        .varchar(u"ZUH_STAN"_s, 100)
        .varchar(u"ZUH_JEDNOSTKA"_s, 100)
        .money(u"ZUH_STAWKA"_s)
        .money(u"ZUH_FUNKCYJNY"_s)
        .integer(u"ZUH_UMO_ID"_s)
        .index({u"ZUH_UMO_ID"_s});
    return t;
}

// Events of the employee capital plan (PPK) of an employee or of the own
// company: kinds 0 to 7, contribution rates in percent.
TableDef ppkEventsTable()
{
    TableDef t(u"ppk"_s);
    t.identity(u"PPK_ID"_s)
        .integer(u"PPK_KON_ID"_s)
        .date(u"PPK_DATA"_s)
        .integer(u"PPK_RODZAJ"_s)
        .money(u"PPK_SPP"_s)
        .money(u"PPK_SPD"_s)
        .money(u"PPK_SZP"_s)
        .money(u"PPK_SZD"_s)
        .varchar(u"PPK_NUMER"_s, 50)
        .varchar(u"PPK_RACH"_s, 100)
        .index({u"PPK_KON_ID"_s, u"PPK_DATA"_s});
    return t;
}

// The skills matrix. A generic category tree, one table for every tree,
// told apart by TRE_TREE (2: skill categories); TRE_IDN is the parent,
// 0 the top level.
TableDef categoryTreeTable()
{
    TableDef t(u"stree"_s);
    t.identity(u"TRE_ID"_s)
        .integer(u"TRE_TREE"_s)
        .integer(u"TRE_IDN"_s)
        .varchar(u"TRE_NAZWA"_s, 200)
        .index({u"TRE_TREE"_s, u"TRE_IDN"_s});
    return t;
}

// Skills: PMU_CYKL is the renewal cycle code, PMU_TREE the category (0 none).
TableDef skillsTable()
{
    TableDef t(u"mu_umiej"_s);
    t.identity(u"PMU_ID"_s)
        .varchar(u"PMU_NAZWA"_s, 200)
        .integer(u"PMU_CYKL"_s)
        .integer(u"PMU_TREE"_s)
        .memo(u"PMU_PROGRAM"_s)
        .index({u"PMU_NAZWA"_s});
    return t;
}

// Skills of employees, one row per employee and skill; PMP_STAN other
// than 0 means possessed.
TableDef employeeSkillsTable()
{
    TableDef t(u"mu_prac"_s);
    t.identity(u"PMP_ID"_s)
        .integer(u"PMP_KON_ID"_s)
        .integer(u"PMP_PMU_ID"_s)
        .integer(u"PMP_STAN"_s)
        .percent(u"PMP_POZIOM"_s)
        .date(u"PMP_DATA"_s)
        .date(u"PMP_TERMIN"_s)
        .varchar(u"PMP_OSOBA"_s, 200)
        .index({u"PMP_KON_ID"_s, u"PMP_PMU_ID"_s});
    return t;
}

// A generic relation: TRS_PID ("from") linked to TRS_RID ("to") under the
// kind TRS_TYP (21 employee to position, 22 position to required skill).
// Rows are found by kind and pair; TRS_ID only names a row.
TableDef relationsTable()
{
    TableDef t(u"strans"_s);
    t.identity(u"TRS_ID"_s)
        .integer(u"TRS_TYP"_s)
        .integer(u"TRS_PID"_s)
        .integer(u"TRS_RID"_s)
        .doublePrecision(u"TRS_ILOSC"_s)
        .doublePrecision(u"TRS_WARTOSC"_s)
        .dateTime(u"TRS_DATA"_s)
        .index({u"TRS_TYP"_s, u"TRS_PID"_s})
        .index({u"TRS_TYP"_s, u"TRS_RID"_s});
    return t;
}

// Schemas of the HR record cards: which entry columns a register uses and
// their captions. Written by the suite's configuration, only read here.
TableDef hrCardSchemasTable()
{
    TableDef t(u"zkarts"_s);
    t.identity(u"KAS_ID"_s)
        .integer(u"KAS_LP"_s)
        .integer(u"KAS_TYP"_s)
        .varchar(u"KAS_NAZWA"_s, 100);
    for (int i = 1; i <= 5; ++i)
        t.varchar(numberedColumn(u"KAS_TEKST"_s, i), 100);
    for (int i = 1; i <= 5; ++i)
        t.integer(numberedColumn(u"KAS_SLOWNIK"_s, i));
    for (int i = 1; i <= 8; ++i)
        t.varchar(numberedColumn(u"KAS_LICZBA"_s, i), 100);
    t.varchar(u"KAS_DATA1"_s, 100)
        .varchar(u"KAS_DATA2"_s, 100)
        .flag(u"KAS_UWAGI"_s)
        .flag(u"KAS_CYKL"_s)
        .flag(u"KAS_TERMIN"_s)
        .flag(u"KAS_ZATW"_s)
        .integer(u"KAS_PLAN"_s);
    return t;
}

// Entries of the HR record cards: KAD_TYP 1 an employee's (KAD_KON_ID the
// employee), 2 a template's (KAD_KON_ID the template's SLO_ID). The due
// date keeps its time of day.
TableDef hrCardEntriesTable()
{
    TableDef t(u"zkart"_s);
    t.identity(u"KAD_ID"_s)
        .integer(u"KAD_KAS_ID"_s)
        .integer(u"KAD_TYP"_s)
        .integer(u"KAD_KON_ID"_s)
        .date(u"KAD_DATA"_s);
    for (int i = 1; i <= 5; ++i)
        t.varchar(numberedColumn(u"KAD_TEKST"_s, i), 200);
    for (int i = 1; i <= 8; ++i)
        t.money(numberedColumn(u"KAD_LICZBA"_s, i));
    t.date(u"KAD_DATA1"_s)
        .date(u"KAD_DATA2"_s)
        .varchar(u"KAD_UWAGI"_s, 500)
        .varchar(u"KAD_CYKL"_s, 10)
        .dateTime(u"KAD_TERMIN"_s)
        .dateTime(u"KAD_DATA_ZATW"_s)
        .varchar(u"KAD_NICK_ZATW"_s, nickWidth)
        .dateTime(u"KAD_DATA_ZMI"_s)
        .varchar(u"KAD_NICK_ZMI"_s, nickWidth)
        .index({u"KAD_KAS_ID"_s, u"KAD_TYP"_s, u"KAD_KON_ID"_s});
    return t;
}

// Sickness-benefit base sheets: twelve months (1 the most recent) with
// their nominal and worked days, pay, the employee's contribution rate in
// percent and the base after contributions, and the daily base. A sheet
// carries no employee: absences point to it (UPR_UPO_ID).
TableDef sicknessBaseTable()
{
    TableDef t(u"zpod"_s);
    t.identity(u"UPO_ID"_s);
    for (int k = 1; k <= 12; ++k)
        t.date(numberedColumn(u"UPO_OKRES"_s, k));
    for (int k = 1; k <= 12; ++k)
        t.doublePrecision(numberedColumn(u"UPO_DNIN"_s, k));
    for (int k = 1; k <= 12; ++k)
        t.doublePrecision(numberedColumn(u"UPO_DNI"_s, k));
    for (int k = 1; k <= 12; ++k)
        t.money(numberedColumn(u"UPO_KWOTA"_s, k));
    for (int k = 1; k <= 12; ++k)
        t.doublePrecision(numberedColumn(u"UPO_SKL"_s, k));
    for (int k = 1; k <= 12; ++k)
        t.money(numberedColumn(u"UPO_POD"_s, k));
    t.money(u"UPO_SUMA"_s)
        .integer(u"UPO_ILM"_s)
        .money(u"UPO_PD"_s)
        .dateTime(u"UPO_DATA_ZMI"_s)
        .varchar(u"UPO_NICK_ZMI"_s, nickWidth);
    return t;
}

// The chart of accounts of the own companies (written by the finance
// program, only read here: the account lists of the payroll components).
TableDef accountsTable()
{
    TableDef t(u"zkplan"_s);
    t.identity(u"KSP_ID"_s)
        .varchar(u"KSP_KONTO"_s, 30)
        .varchar(u"KSP_KONTOA"_s, 30)
        .varchar(u"KSP_NAZWA"_s, 100)
        .integer(u"KSP_ROK"_s)
        .integer(u"KSP_FIRMA"_s)
        .index({u"KSP_ROK"_s, u"KSP_FIRMA"_s});
    return t;
}

} // namespace

void registerSchema()
{
    db::SchemaCatalogue &c = db::catalogue();
    c.declare(partyTable());
    c.declare(contractsTable());
    c.declare(absencesTable());
    c.declare(componentsTable());
    c.declare(payrollLinesTable());
    c.declare(payrollListsTable());
    c.declare(payrollAmountsTable());
    c.declare(payrollParametersTable());
    c.declare(employmentHistoryTable());
    c.declare(ppkEventsTable());
    c.declare(categoryTreeTable());
    c.declare(skillsTable());
    c.declare(employeeSkillsTable());
    c.declare(relationsTable());
    c.declare(hrCardSchemasTable());
    c.declare(hrCardEntriesTable());
    c.declare(sicknessBaseTable());
    c.declare(accountsTable());
}

} // namespace tmr::employees
