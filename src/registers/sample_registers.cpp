/*
 * Fills a sample database with four main registers, the companions of the cash register, two
 * letters and a bank account. WriteSampleRegisters finds the own company first, because the
 * registers and the bank account carry its id. Each register is inserted before anything that
 * refers to it: the letters need the id of the "PF " register, and the companions are copied from
 * the stored "RK " row. Letters draw their numbers through the shared numbering code instead of
 * having them written in.
 */
#include "registers/sample_registers.h"

#include "db/query.h"
#include "db/transaction.h"
#include "platform/error.h"
#include "foundation/data/document_numbering.h"
#include "foundation/data/row_insert.h"
#include "registers/documents/documents.h"
#include "registers/register_cards/register_save.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Returns the new row's id, which insertRow hands back. Callers keep it when letters or companions
// must refer to the register; REJ_PAR1 to REJ_PAR4 are the same for each register written here.
int insertRegister(const QSqlDatabase &db, int company, const QString &kind, const QString &name, int numbering,
                   const QString &mask)
{
    return insertRow(db, u"hrejestry"_s,
                     {{u"REJ_OZN"_s, kind},
                      {u"REJ_NAZWA"_s, name},
                      {u"REJ_FIR_ID"_s, company},
                      {u"REJ_NUMERATOR"_s, numbering},
                      {u"REJ_WZOR"_s, mask},
                      {u"REJ_WALUTA"_s, u"PLN"_s},
                      {u"REJ_PAR1"_s, 2},
                      {u"REJ_PAR2"_s, 1},
                      {u"REJ_PAR3"_s, 1},
                      {u"REJ_PAR4"_s, 3}})
        .toInt();
}

// A letter of the register, numbered as the letter editor numbers it.
void insertLetter(const QSqlDatabase &db, int registerId, const QDateTime &issued, const QString &subject,
                  const QString &recipient, const QString &town)
{
    // The issuer's columns form the base of the row, and the letter's own values are laid over
    // them.
    QVariantMap row = IssuerBlock(db, registerId);
    // The recipient is given as text, with 0 as the contractor id. Year and month are texts taken
    // from the issue date, so 10 March 2025 gives "2025" and "03".
    const QVariantMap letter{{u"GLO_OZN"_s, u"PF "_s},
                {u"GLO_REJESTR"_s, registerId},
                {u"GLO_ODB_ID"_s, 0},
                {u"GLO_ODB_NAZWA1"_s, recipient},
                {u"GLO_ODB_MIEJSC"_s, town},
                {u"GLO_DATA_WYS"_s, issued},
                {u"GLO_DATA_DOK"_s, issued},
                {u"GLO_ROK"_s, issued.toString(u"yyyy"_s)},
                {u"GLO_MC"_s, issued.toString(u"MM"_s)},
                {u"GLO_TYT1"_s, subject},
                {u"GLO_UWAGI"_s, subject},
                {u"GLO_NICK_WYS"_s, u"DEMO"_s},
                {u"GLO_DATA_ZMI"_s, issued},
                {u"GLO_NICK_ZMI"_s, u"DEMO"_s}};
    // Inserting under an existing key replaces its value, so the letter wins over the issuer
    // block.
    for (auto it = letter.cbegin(); it != letter.cend(); ++it)
        row.insert(it.key(), it.value());

    NumberingColumns columns;
    columns.table = u"hglowka"_s;
    columns.number = u"GLO_NUMER"_s;
    columns.date = u"GLO_DATA_WYS"_s;
    columns.kind = u"GLO_OZN"_s;
    columns.registerColumn = u"GLO_REJESTR"_s;
    columns.symbol = u"GLO_SYMBOL"_s;
    // Lets the numbering code read the unsaved row by column name, in upper or lower case. The
    // number and symbol count as known columns although they are still unset, and yield an empty
    // value; a name outside the row yields nullopt.
    const DocumentFields fields = [&row](const QString &name) -> std::optional<QVariant> {
        const QString key = name.toUpper();
        if (key == u"GLO_NUMER"_s || key == u"GLO_SYMBOL"_s || row.contains(key))
            return row.value(key);
        return std::nullopt;
    };
    // Drawing the number and inserting the letter share this transaction, and the commit comes
    // last, so an exception in between leaves it uncommitted.
    db::Transaction transaction(db);
    const DrawnNumber drawn = DrawDocumentNumber(transaction, db, registerId, columns, fields);
    // The number is optional and is dereferenced below, so a missing one ends the work just as a
    // reported failure does.
    if (drawn.failed || !drawn.number)
        throw Error(QString::fromUtf16(NumberingErrorText), u"sample letter not numbered"_s);
    row.insert(u"GLO_NUMER"_s, *drawn.number);
    row.insert(u"GLO_SYMBOL"_s, drawn.symbol);
    insertRow(db, u"hglowka"_s, row);
    transaction.commit();
}

} // namespace

void WriteSampleRegisters(const QSqlDatabase &db)
{
    // The company row must already exist: MIN over no rows is null, which toInt turns into 0. With
    // several companies of type "F" the lowest id is taken.
    const int company =
        db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah WHERE (KON_TYP = :KON_TYP)"_s, {{u":KON_TYP"_s, u"F"_s}})
            .toInt();
    const int letters = insertRegister(db, company, u"PF "_s, u"Pisma firmowe"_s, 3, u"PF/[NUMER]/[ROK]"_s);
    insertRegister(db, company, u"HDO"_s, u"Dziennik odbiorczy"_s, 3, u"DO/[NUMER]/[ROK]"_s);
    insertRegister(db, company, u"ZZ "_s, u"Zamówienia wewnętrzne"_s, 3, u"ZW/[(9999)NUMER]/[ROK]"_s);
    const int cash = insertRegister(db, company, u"RK "_s, u"Kasa główna"_s, 3, u"[(9999)NUMER]/[ROK]"_s);
    // Reads the register just inserted and adds "RKP", "RKW" and "RKZ" rows, the first named "KP -
    // Kasa główna".
    AddCashCompanions(db, cash);

    // The letters are written in date order, so numbers are drawn in that order too; both dates
    // lie in 2025 and thus in one yearly series.
    insertLetter(db, letters, QDateTime(QDate(2025, 3, 10), QTime(9, 0)), u"Zaproszenie na spotkanie"_s,
                 u"Hurtownia Bałtyk Sp. z o.o."_s, u"Gdańsk"_s);
    insertLetter(db, letters, QDateTime(QDate(2025, 4, 2), QTime(12, 30)), u"Potwierdzenie zamówienia"_s,
                 u"Zakład Stolarski Jodła"_s, u"Kraków"_s);

    // A further bank account of the company, for its sales in euro.
    insertRow(db, u"hkontrahb"_s,
              {{u"KOB_KON_ID"_s, company},
               {u"KOB_BANK"_s, u"Bank Przykładowy S.A."_s},
               {u"KOB_BANK_ADRES"_s, u"ul. Bankowa 1, 00-950 Warszawa"_s},
               {u"KOB_BANK_NUMER"_s, u"PL61 1090 1014 0000 0712 1981 2874"_s},
               {u"KOB_BANK_SWIFT"_s, u"PRZYPLPW"_s},
               {u"KOB_BANK_WALUTA"_s, u"EUR"_s},
               {u"KOB_OZN"_s, 1},
               {u"KOB_RODZAJ"_s, u"0"_s}});
}

} // namespace tmr::registers
