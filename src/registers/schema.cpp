#include "registers/schema.h"

#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "foundation/data/register_settings.h"
#include "registers/exchange_rates/exchange_rates.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

using db::Nullability;
using db::TableDef;

constexpr int nickWidth = 50;
constexpr int rightsListWidth = 500;

QString numbered(const QString &stem, int i)
{
    return stem + QString::number(i);
}

// Registers: one numbered series of one document kind of one own company,
// with its numbering, printing and posting options and its rights lists.
TableDef registersTable()
{
    TableDef t(u"hrejestry"_s);
    t.identity(u"REJ_REJESTR"_s)
        .fixedChar(u"REJ_OZN"_s, 3)
        .varchar(u"REJ_NAZWA"_s, RegisterNameWidth)
        .integer(u"REJ_FIR_ID"_s)
        .integer(u"REJ_NUMERATOR"_s)
        .varchar(u"REJ_WZOR"_s, 30)
        .varchar(u"REJ_KONTO"_s, 7)
        .flag(u"REJ_MAG"_s)
        .varchar(u"REJ_MAGD"_s, 30)
        .varchar(u"REJ_WALUTA"_s, 3);
    for (int i = 1; i <= 5; ++i)
        t.integer(numbered(u"REJ_PAR"_s, i));
    // "KSI" keeps four accounts in 15-character slots here.
    t.varchar(u"REJ_PAR6"_s, 100)
        .integer(u"REJ_DEC1"_s)
        .flag(u"REJ_DEC2"_s)
        .flag(u"REJ_DEC3"_s)
        .integer(u"REJ_DEC4"_s)
        .integer(u"REJ_DEC5"_s)
        .integer(u"REJ_DEC6"_s)
        .integer(u"REJ_DEC7"_s)
        .flag(u"REJ_DEC8"_s)
        .integer(u"REJ_DEC10"_s)
        .varchar(u"REJ_NAZ1"_s, 100)
        .varchar(u"REJ_NAZ2"_s, 100)
        .memo(u"REJ_TEKST"_s);
    for (int i = 1; i <= 4; ++i)
        t.varchar(numbered(u"REJ_UPR"_s, i), rightsListWidth);
    t.varchar(u"REJ_UPR9"_s, rightsListWidth);
    t.index({u"REJ_OZN"_s});
    t.index({u"REJ_FIR_ID"_s});
    return t;
}

// Document headers of every register of the suite.
TableDef headersTable()
{
    TableDef t(u"hglowka"_s);
    t.identity(u"GLO_ID"_s)
        .fixedChar(u"GLO_OZN"_s, 3)
        .integer(u"GLO_REJESTR"_s)
        .integer(u"GLO_FIR_ID"_s)
        .integer(u"GLO_ODB_ID"_s)
        .integer(u"GLO_NAD_ID"_s)
        // Numbering and period: GLO_ROK "2024", GLO_MC "03".
        .integer(u"GLO_NUMER"_s)
        .varchar(u"GLO_SYMBOL"_s, 50)
        .varchar(u"GLO_ROK"_s, 4)
        .varchar(u"GLO_MC"_s, 2)
        .dateTime(u"GLO_DATA_WYS"_s)
        .dateTime(u"GLO_DATA_DOK"_s)
        .dateTime(u"GLO_DATA_ZAK"_s)
        .dateTime(u"GLO_DATA_TER"_s)
        .dateTime(u"GLO_WYSYLKA_DATA"_s)
        .integer(u"GLO_WYSYLKA_LP"_s)
        // Audit stamps.
        .varchar(u"GLO_NICK_WYS"_s, nickWidth)
        .dateTime(u"GLO_DATA_ZMI"_s)
        .varchar(u"GLO_NICK_ZMI"_s, nickWidth)
        .dateTime(u"GLO_DATA_ZATW"_s)
        .varchar(u"GLO_NICK_ZATW"_s, nickWidth)
        .varchar(u"GLO_NICK_PRZEL"_s, nickWidth)
        .dateTime(u"GLO_DATA_PRZEL"_s)
        // Recipient (journal: sender) block, copied from hkontrah.
        .varchar(u"GLO_ODB_SKROT"_s, 30)
        .varchar(u"GLO_ODB_AKRONIM"_s, 30)
        .varchar(u"GLO_ODB_NIP"_s, 20)
        .varchar(u"GLO_ODB_NAZWA1"_s, 100)
        .varchar(u"GLO_ODB_NAZWA2"_s, 100)
        .varchar(u"GLO_ODB_ULICA"_s, 100)
        .varchar(u"GLO_ODB_MIEJSC"_s, 50)
        .varchar(u"GLO_ODB_KOD"_s, 10)
        .varchar(u"GLO_ODB_POCZTA"_s, 50)
        .varchar(u"GLO_ODB_KRAJ"_s, 2)
        .varchar(u"GLO_ODB_RACHUNEK"_s, 50)
        .varchar(u"GLO_ODB_BANK"_s, 100)
        .varchar(u"GLO_ODB_BANKN"_s, 100)
        // Issuer block, copied from the own company's hkontrah row.
        .varchar(u"GLO_FIR_NIP"_s, 20)
        .varchar(u"GLO_FIR_NAZWA1"_s, 100)
        .varchar(u"GLO_FIR_NAZWA2"_s, 100)
        .varchar(u"GLO_FIR_ULICA"_s, 100)
        .varchar(u"GLO_FIR_KOD"_s, 10)
        .varchar(u"GLO_FIR_POCZTA"_s, 50)
        .varchar(u"GLO_FIR_KRAJ"_s, 2)
        .varchar(u"GLO_FIR_RACHUNEK"_s, 50)
        .varchar(u"GLO_FIR_BANK"_s, 100)
        .varchar(u"GLO_FIR_BANKN"_s, 100)
        // Contact and trade terms.
        .varchar(u"GLO_OSOBA"_s, 100)
        .varchar(u"GLO_KONTAKT"_s, 100)
        .integer(u"GLO_KONTAKT_TYP"_s)
        .varchar(u"GLO_EMAIL"_s, 100)
        .integer(u"GLO_CENA"_s)
        .money(u"GLO_UPUST"_s)
        .varchar(u"GLO_WALUTA"_s, 3)
        .varchar(u"GLO_PLATNOSC"_s, 100)
        .varchar(u"GLO_DOSTAWA"_s, 100)
        // Content.
        .varchar(u"GLO_TYT1"_s, 200)
        .varchar(u"GLO_TYT2"_s, 200)
        .memo(u"GLO_UWAGI"_s)
        .varchar(u"GLO_TECZKA"_s, 100)
        .varchar(u"GLO_STATUS"_s, 20)
        .varchar(u"GLO_CRM1"_s, 100)
        .varchar(u"GLO_CRM2"_s, 100);
    for (int i = 1; i <= 10; ++i)
        t.varchar(numbered(u"GLO_NAZ"_s, i), 100);
    // The route of a transport order (its road card's places), written by
    // the program parameters window.
    t.varchar(u"GLO_JEDNOSTKA"_s, 250);
    for (int i = 1; i <= 8; ++i)
        t.money(numbered(u"GLO_DEC"_s, i));
    // Amounts written by the suite's other programs.
    t.money(u"GLO_PLN_WARTOSC"_s)
        .money(u"GLO_ZAPLATA"_s)
        .money(u"GLO_NETTO"_s)
        .money(u"GLO_BRUTTO"_s)
        .money(u"GLO_WAL_WARTOSC"_s)
        .money(u"GLO_WAL_ZAPLATA"_s)
        .money(u"GLO_ZL_WARTOSC"_s)
        .money(u"GLO_ZL_ZAPLATA"_s);
    t.index({u"GLO_REJESTR"_s});
    t.index({u"GLO_OZN"_s, u"GLO_NUMER"_s});
    t.index({u"GLO_ODB_ID"_s});
    t.index({u"GLO_NAD_ID"_s});
    // The lists filter documents by contractor code, due date and assignee.
    t.index({u"GLO_ODB_SKROT"_s});
    t.index({u"GLO_DATA_TER"_s});
    t.index({u"GLO_NICK_PRZEL"_s});
    return t;
}

// Document lines, in the column order the program's inserts name them.
TableDef positionsTable()
{
    TableDef t(u"hpozycje"_s);
    t.identity(u"POZ_ID"_s)
        .integer(u"POZ_GLO_ID"_s)
        .integer(u"POZ_POZ"_s)
        .varchar(u"POZ_STER"_s, 1)
        .varchar(u"POZ_MAG"_s, 30)
        .integer(u"POZ_MAG_ID"_s)
        .integer(u"POZ_DOKAD"_s)
        .varchar(u"POZ_TYP"_s, 10)
        .integer(u"POZ_TOW_ID"_s)
        .varchar(u"POZ_OZN"_s, 10)
        .varchar(u"POZ_INDEKS"_s, 50)
        .varchar(u"POZ_NAZWA"_s, 200)
        .memo(u"POZ_NAZWA_OPIS"_s)
        .varchar(u"POZ_PKWIU"_s, 20)
        .varchar(u"POZ_JM"_s, 10)
        .money(u"POZ_ILOSC"_s)
        .money(u"POZ_CENA"_s)
        .money(u"POZ_UPUST"_s)
        .money(u"POZ_UPUST_CENA"_s)
        .varchar(u"POZ_SVAT"_s, 5)
        .money(u"POZ_NETTO"_s)
        .money(u"POZ_VAT"_s)
        .money(u"POZ_BRUTTO"_s)
        .money(u"POZ_WARTOSC"_s)
        .dateTime(u"POZ_DATA_TERMIN"_s)
        .dateTime(u"POZ_DATA_ZATW"_s)
        .varchar(u"POZ_NICK_ZATW"_s, nickWidth)
        .varchar(u"POZ_KONTO"_s, 20)
        .varchar(u"POZ_VAT_KOD"_s, 10)
        .dateTime(u"POZ_ROZ_DATADOK"_s)
        .varchar(u"POZ_ROZ_KOD"_s, 20)
        .integer(u"POZ_ROZ_IDP"_s)
        .integer(u"POZ_ROZ_IDR"_s)
        .money(u"POZ_ROZ_KWT"_s)
        .money(u"POZ_ROZ_ILT"_s)
        .money(u"POZ_ROZ_KWR"_s)
        .money(u"POZ_ROZ_ILR"_s)
        .dateTime(u"POZ_ROZ_DATA"_s)
        .varchar(u"POZ_ROZ_NICK"_s, nickWidth);
    for (int i = 1; i <= 10; ++i)
        t.varchar(numbered(u"POZ_NAZ"_s, i), 100);
    for (int i = 1; i <= 10; ++i)
        t.money(numbered(u"POZ_DEC"_s, i));
    t.money(u"POZ_KZ"_s)
        .money(u"POZ_KM"_s)
        .money(u"POZ_KR"_s)
        .money(u"POZ_KW"_s)
        .money(u"POZ_G"_s)
        .money(u"POZ_RK"_s)
        .money(u"POZ_UE"_s)
        .money(u"POZ_WAL_PRZEL"_s)
        .dateTime(u"POZ_WAL_DATA"_s)
        .varchar(u"POZ_WAL_TABELA"_s, 50)
        .integer(u"POZ_ZLEC_ID"_s)
        .integer(u"POZ_NORMA_ID"_s)
        .money(u"POZ_ILWYK"_s)
        .integer(u"POZ_POZ_ID"_s);
    t.index({u"POZ_GLO_ID"_s});
    return t;
}

// Exchange rates: one row per base currency and date, the rates of the
// currencies the mapping row (dated 30 December 1899) assigns to the nine
// rate columns; the mapping row holds their dictionary ids.
TableDef exchangeRatesTable()
{
    TableDef t(u"hkursy"_s);
    t.fixedChar(u"KUR_WALUTA"_s, 3, Nullability::NotNull)
        .dateTime(u"KUR_DATA"_s, Nullability::NotNull)
        .varchar(u"KUR_TABELA"_s, 50);
    for (int i = 1; i <= 9; ++i)
        t.money(numbered(u"KUR_KOL"_s, i));
    t.primaryKey({u"KUR_DATA"_s, u"KUR_WALUTA"_s});
    return t;
}

// Further bank accounts of a party (an own company): the account's bank,
// number, SWIFT code and currency, its use (KOB_OZN: 1 a sales account of
// its own, 0 bank imports; empty until the account dialog saves it) and the
// kind of the bank's export file ("0" to "9").
TableDef bankAccountsTable()
{
    TableDef t(u"hkontrahb"_s);
    t.identity(u"KOB_ID"_s)
        .integer(u"KOB_KON_ID"_s)
        .varchar(u"KOB_BANK"_s, 100)
        .varchar(u"KOB_BANK_ADRES"_s, 200)
        .varchar(u"KOB_BANK_NUMER"_s, 50)
        .varchar(u"KOB_BANK_SWIFT"_s, 20)
        .varchar(u"KOB_BANK_WALUTA"_s, 3)
        .flag(u"KOB_OZN"_s)
        .varchar(u"KOB_RODZAJ"_s, 2)
        .index({u"KOB_KON_ID"_s});
    return t;
}

// A contractor's contact persons, kept by the suite's contractor module.
TableDef contactPersonsTable()
{
    TableDef t(u"hkontraho"_s);
    t.identity(u"KOO_ID"_s)
        .integer(u"KOO_KON_ID"_s)
        .varchar(u"KOO_OSOBA"_s, 100)
        .varchar(u"KOO_TEL"_s, 50)
        .varchar(u"KOO_EMAIL"_s, 100)
        .flag(u"KOO_AKTYWNY"_s);
    t.index({u"KOO_KON_ID"_s});
    return t;
}

// E-mail templates of the suite's sending programs.
TableDef emailTemplatesTable()
{
    TableDef t(u"smail"_s);
    t.identity(u"EMA_ID"_s)
        .varchar(u"EMA_OZN"_s, 10)
        .integer(u"EMA_REJESTR"_s)
        .varchar(u"EMA_JEZYK"_s, 20)
        .varchar(u"EMA_PROG"_s, 100)
        .integer(u"EMA_GDZIE"_s)
        .varchar(u"EMA_TYTUL"_s, 200)
        .memo(u"EMA_TRESC"_s)
        .varchar(u"EMA_EMAIL"_s, 500)
        .varchar(u"EMA_PUNKT"_s, 100);
    t.index({u"EMA_OZN"_s});
    return t;
}

// SMS templates, one per use of the sending programs.
TableDef smsTemplatesTable()
{
    TableDef t(u"ssms"_s);
    t.identity(u"SSM_ID"_s)
        .integer(u"SSM_GDZIE"_s)
        .varchar(u"SSM_TYTUL"_s, 200)
        .memo(u"SSM_TRESC"_s);
    return t;
}

// VAT rates: the rate text, its use for sales and for purchases, and its
// validity (an empty last day: open-ended). The identity key lets the
// grid write a row it edits.
TableDef vatRatesTable()
{
    TableDef t(u"svat"_s);
    t.identity(u"VAT_ID"_s)
        .varchar(u"VAT_SVAT"_s, 10)
        .flag(u"VAT_SPRZE"_s)
        .flag(u"VAT_ZAKUP"_s)
        .date(u"VAT_OD"_s)
        .date(u"VAT_DO"_s);
    return t;
}

// Texts kept for a record of another table, one per record and type; the
// program parameters window edits a company's envelope text (type 'FIR').
TableDef recordTextsTable()
{
    TableDef t(u"stext"_s);
    t.integer(u"TXT_IDN"_s, Nullability::NotNull)
        .varchar(u"TXT_TYP"_s, 3, Nullability::NotNull)
        .memo(u"TXT_UWAGI"_s);
    t.primaryKey({u"TXT_IDN"_s, u"TXT_TYP"_s});
    return t;
}

// The messenger's messages, one row a message (registers/messenger.h). The
// text and the answer take 500 characters: short notes, still more than a
// grid cell shows.
TableDef messagesTable()
{
    TableDef t(u"skom"_s);
    t.identity(u"KOM_ID"_s)
        .dateTime(u"KOM_DATA"_s)
        .varchar(u"KOM_NICK1"_s, nickWidth)
        .varchar(u"KOM_NICK2"_s, nickWidth)
        .varchar(u"KOM_TRESC"_s, 500)
        .varchar(u"KOM_ODPOW"_s, 500)
        .dateTime(u"KOM_TERMIN"_s)
        .integer(u"KOM_WYK"_s);
    return t;
}

// The follow-up documents suggested for a document of a register: a
// document kind (minus its index in the register-kind table) or a register
// id, in the order REP_LP, under a condition. The identity key lets the
// grid write the row it edits.
TableDef followUpDocumentsTable()
{
    TableDef t(u"hrejestrypow"_s);
    t.identity(u"REP_ID"_s)
        .integer(u"REP_REJESTR"_s)
        .integer(u"REP_LP"_s)
        .integer(u"REP_POW"_s)
        .varchar(u"REP_WARUNEK"_s, 500);
    t.index({u"REP_REJESTR"_s});
    return t;
}

// The columns of a production control register's list: the document field
// each shows, its header, width and control code.
TableDef registerColumnsTable()
{
    TableDef t(u"prejs"_s);
    t.identity(u"PRS_ID"_s)
        .integer(u"PRS_IDN"_s)
        .integer(u"PRS_KOL"_s)
        .varchar(u"PRS_NAG"_s, 100)
        .varchar(u"PRS_NAZWA"_s, 100)
        .varchar(u"PRS_POLE"_s, 20)
        .integer(u"PRS_SZER"_s)
        .varchar(u"PRS_NAZ1"_s, 100);
    t.index({u"PRS_IDN"_s});
    return t;
}

// The posting scheme of a register: one header row (KSA_OZN 'G') naming
// the accounting register that receives the postings (for an accounting
// register: a bank statement's header lines, separator and date format),
// and lines ('P') mapping an amount kind to a debit and a credit account
// (for an accounting register: a field kind to a field number).
TableDef postingSchemesTable()
{
    TableDef t(u"zkdekrets"_s);
    t.identity(u"KSA_ID"_s)
        .integer(u"KSA_REJ"_s)
        .fixedChar(u"KSA_OZN"_s, 1)
        .integer(u"KSA_IDN"_s)
        .varchar(u"KSA_TRESC"_s, 200)
        .varchar(u"KSA_WN"_s, 50)
        .varchar(u"KSA_MA"_s, 50);
    t.index({u"KSA_REJ"_s});
    return t;
}

// Contacts and appointments (registers/contacts.h): one row a contact with
// a contractor, or an appointment without one, owned by a user. KOK_CZAS
// keeps the text typed beside the date ("10:30", "1 h"), so it is a short
// text. Indexed for the calendar (date, owner), the reminders and the
// contractor's contacts.
TableDef contactsTable()
{
    TableDef t(u"hkontrahk"_s);
    t.identity(u"KOK_ID"_s)
        .integer(u"KOK_KON_ID"_s)
        .dateTime(u"KOK_DATA"_s)
        .varchar(u"KOK_CZAS"_s, 20)
        .varchar(u"KOK_SPRAWA"_s, 50)
        .varchar(u"KOK_STATUS"_s, 50)
        .varchar(u"KOK_PRZEDSTAW"_s, nickWidth)
        .varchar(u"KOK_OSOBA"_s, 100)
        .varchar(u"KOK_TEL"_s, 50)
        .memo(u"KOK_OPIS"_s)
        .dateTime(u"KOK_PRZYPOMINACZ"_s)
        .integer(u"KOK_PLAN"_s);
    for (int i = 1; i <= 6; ++i)
        t.varchar(numbered(u"KOK_NAZ"_s, i), 100);
    t.dateTime(u"KOK_DATA_WYS"_s)
        .varchar(u"KOK_NICK_WYS"_s, nickWidth)
        .dateTime(u"KOK_DATA_ZMI"_s)
        .varchar(u"KOK_NICK_ZMI"_s, nickWidth);
    t.index({u"KOK_DATA"_s});
    t.index({u"KOK_PRZYPOMINACZ"_s});
    t.index({u"KOK_KON_ID"_s});
    t.index({u"KOK_PRZEDSTAW"_s, u"KOK_DATA"_s});
    return t;
}

// Tables of the suite's other modules that this program only reads. The
// goods catalogue: the employee card reads a company's vehicles (kind 'S'),
// the reminder list a vehicle's index, name and mileage (TOW_DEC1).
TableDef goodsTable()
{
    TableDef t(u"htowary"_s);
    t.identity(u"TOW_ID"_s)
        .varchar(u"TOW_OZN"_s, 1)
        .varchar(u"TOW_INDEKS"_s, 100)
        .varchar(u"TOW_NAZWA"_s, 200)
        .integer(u"TOW_FIRMA"_s)
        .money(u"TOW_DEC1"_s)
        .index({u"TOW_OZN"_s, u"TOW_FIRMA"_s});
    return t;
}

// Vehicle deadlines: kind (1 insurance of type 1 AC, 2 OC, 3 NW; 4 service),
// due date, due mileage and whether it is reminded (TOS_PRZY 1).
TableDef vehicleDeadlinesTable()
{
    TableDef t(u"hsam"_s);
    t.identity(u"TOS_ID"_s)
        .integer(u"TOS_TOW_ID"_s)
        .integer(u"TOS_RODZAJ"_s)
        .integer(u"TOS_TYP"_s)
        .varchar(u"TOS_NAZWA"_s, 100)
        .date(u"TOS_DATAP"_s)
        .flag(u"TOS_PRZY"_s)
        .integer(u"TOS_PRZEBIEG"_s)
        .index({u"TOS_TOW_ID"_s});
    return t;
}

// The sales budget: per contractor and ISO week n the planned quantity
// BUS_ILOSC<n> and the realised one BUS_REAL<n>.
TableDef salesBudgetTable()
{
    TableDef t(u"zbuds"_s);
    t.identity(u"BUS_ID"_s).integer(u"BUS_KON_ID"_s);
    for (int week = 1; week <= 53; ++week)
        t.money(numbered(u"BUS_ILOSC"_s, week)).money(numbered(u"BUS_REAL"_s, week));
    t.index({u"BUS_KON_ID"_s});
    return t;
}

} // namespace

void registerSchema()
{
    db::SchemaCatalogue &c = db::catalogue();
    c.declare(registersTable());
    c.declare(headersTable());
    c.declare(positionsTable());
    c.declare(exchangeRatesTable());
    db::registerSchemaConversion(u"hkursy"_s, ConvertLegacyExchangeRates);
    c.declare(bankAccountsTable());
    c.declare(contactPersonsTable());
    c.declare(emailTemplatesTable());
    c.declare(smsTemplatesTable());
    c.declare(vatRatesTable());
    c.declare(recordTextsTable());
    c.declare(messagesTable());
    c.declare(followUpDocumentsTable());
    c.declare(registerColumnsTable());
    c.declare(postingSchemesTable());
    c.declare(contactsTable());
    c.declare(goodsTable());
    c.declare(vehicleDeadlinesTable());
    c.declare(salesBudgetTable());
}

} // namespace tmr::registers
