/*
 * Holds the database and row rules for the user's own companies, their bank accounts and their
 * graphic-footer rows. Deleting is guarded by queries on the tables that refer to the row. Saving
 * is split into steps the caller runs in turn: PrepareCompanySave, the currency question if it
 * returns true, StampCompanyRow, then PostCompany. Companies and footers share the table hkontrah
 * and differ by KON_TYP, so they also share their defaults and stamping. Edits stay in the
 * RecordBuffer until it is posted.
 */
#include "registers/companies/own_companies.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

QString CompanyListSql()
{
    return u"SELECT KON_ID, KON_NIP, KON_SKROT, KON_NAZWA1, KON_KRAJ, KON_MIEJSC FROM hkontrah "
           "WHERE (KON_TYP = 'F')"_s;
}

// DeleteCompany does not call this check, so the caller has to do so first.
std::optional<QString> CompanyDeleteRefusal(const QSqlDatabase &db, int companyId)
{
    struct Guard
    {
        const char16_t *sql;
        const char16_t *message;
    };
    static constexpr Guard guards[] = {
        {u"SELECT COUNT(GLO_FIR_ID) FROM hglowka WHERE (GLO_FIR_ID = :ID)",
         u"Firma występuje w bazie dokumentów.\rBrak możliwości skasowania."},
        {u"SELECT COUNT(REJ_FIR_ID) FROM hrejestry WHERE (REJ_FIR_ID = :ID)",
         u"Firma występuje w bazie rejestrów.\rBrak możliwości skasowania."},
        {u"SELECT COUNT(KSP_FIRMA) FROM zkplan WHERE (KSP_FIRMA = :ID)",
         u"Firma posiada Plan Kont.\rBrak możliwości skasowania."},
        {u"SELECT COUNT(KON_FIRMA) FROM hkontrah WHERE (KON_FIRMA = :ID)",
         u"Firma posiada Pracowników.\rBrak możliwości skasowania."},
    };
    // The order of the table decides which message the user sees, since the first count above 0
    // ends the loop. Every statement must name its parameter :ID, as all are run with the same
    // binding.
    for (const Guard &guard : guards) {
        if (db::selectValue(db, QString::fromUtf16(guard.sql), {{u":ID"_s, companyId}}).toInt() > 0)
            return QString::fromUtf16(guard.message);
    }
    return std::nullopt;
}

std::optional<QString> DeleteBankAccount(const QSqlDatabase &db, int accountId)
{
    db::Transaction transaction(db);
    // The ordering makes the register named in the refusal predictable when several use the
    // account.
    db::Query user(db, u"SELECT REJ_OZN, REJ_NAZWA FROM hrejestry WHERE (REJ_DEC1 = :ID) ORDER BY REJ_OZN, REJ_NAZWA"_s);
    user.bind(u":ID"_s, accountId).exec();
    if (user.next())
        return u"Konto bankowe jest przypisane do rejestru "_s + user.value(0).toString().trimmed() + u' '
               + user.value(1).toString().trimmed() + u".\rBrak możliwości skasowania."_s;
    db::execute(db, u"DELETE FROM hkontrahb WHERE KOB_ID = :ID"_s, {{u":ID"_s, accountId}});
    transaction.commit();
    return std::nullopt;
}

void DeleteCompany(const QSqlDatabase &db, int companyId)
{
    db::Transaction transaction(db);
    // Accounts go before their company, so no step leaves accounts that point to a deleted row;
    // the commit makes both deletions final together.
    db::execute(db, u"DELETE FROM hkontrahb WHERE (KOB_KON_ID = :ID)"_s, {{u":ID"_s, companyId}});
    db::execute(db, u"DELETE FROM hkontrah WHERE (KON_ID = :KON_ID)"_s, {{u":KON_ID"_s, companyId}});
    transaction.commit();
}

void SetNewCompanyDefaults(RecordBuffer &row)
{
    row.setValue(u"KON_KRAJ"_s, u"PL"_s);
    row.setValue(u"KON_WALUTA"_s, u"PLN"_s);
    row.setValue(u"KON_ZGODA"_s, 0);
    row.setValue(u"KON_ZLY"_s, 0);
    row.setValue(u"KON_CENA"_s, u"A"_s);
}

void StampCompanyRow(RecordBuffer &row)
{
    row.setValue(u"KON_DATA_ZMI"_s, ServerNow());
    row.setValue(u"KON_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
    DefaultNullFields(row);
}

QString CompanyCurrency(const QString &currency)
{
    // Only the test ignores blanks; a currency that is not blank is returned exactly as given.
    return RemoveSpaces(currency).isEmpty() ? u"PLN"_s : currency;
}

bool PrepareCompanySave(RecordBuffer &company, const QString &loadedCurrency)
{
    if (company.text(u"KON_SKROT"_s).isEmpty())
        company.setValue(u"KON_SKROT"_s, company.text(u"KON_NAZWA1"_s));
    const QString currency = CompanyCurrency(company.text(u"KON_WALUTA"_s));
    // Written only when it differs, so a currency already filled in is not set again.
    if (currency != company.text(u"KON_WALUTA"_s))
        company.setValue(u"KON_WALUTA"_s, currency);
    // Both sides pass through the same rule: loaded empty and still blank compares "PLN" with
    // "PLN" and asks nothing, while loaded "EUR" and now blank counts as a change to "PLN".
    return currency != CompanyCurrency(loadedCurrency);
}

QString CurrencyChangeQuestion()
{
    return u"Została zmieniona WALUTA firmowa.\rCzy zapisać nową WALUTĘ ?"_s;
}

int PostCompany(RecordBuffer &company, int cardId)
{
    // The type must be set before the post, because CompanyListSql and the footer rows are told
    // apart by it. An ordinary edit of a card with an id leaves both columns alone.
    if (company.state() == BufferState::Insert || cardId == 0) {
        company.setValue(u"KON_TYP"_s, u"F"_s);
        company.setValue(u"KON_PROG"_s, QString());
    }
    if (!company.post())
        return cardId;
    return company.integer(u"KON_ID"_s);
}

QStringList FooterCopiedColumns()
{
    return {u"KON_NIP"_s,    u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"KON_ULICA"_s,  u"KON_KOD"_s, u"KON_POCZTA"_s,
            u"KON_WOJ"_s,    u"KON_POWIAT"_s, u"KON_GMINA"_s,  u"KON_MIEJSC"_s, u"KON_KRAJ"_s};
}

void EditOrAppendFooter(RecordBuffer &footer, const RecordBuffer &company, int companyId)
{
    // An existing footer is only opened for editing; its address is not refreshed from the
    // company.
    if (!footer.isEmpty()) {
        footer.edit();
        return;
    }
    footer.append();
    // The defaults must come before the copied columns, so that the company's country replaces
    // "PL". The currency is not among those columns: a company with "DE" and "EUR" gives a footer
    // with "DE" and "PLN".
    SetNewCompanyDefaults(footer);
    footer.setValue(u"KON_TYP"_s, u"Z"_s);
    footer.setValue(u"KON_FIRMA"_s, companyId);
    for (const QString &column : FooterCopiedColumns())
        footer.setValue(column, company.value(column));
    footer.setValue(u"KON_RP"_s, 0);
}

void ApplyAccountUsage(RecordBuffer &account, bool salesAccount)
{
    // An unset KOB_OZN is kept apart from 0, so choosing "not a sales account" still writes 0 into
    // it. A stored 1 with the choice true returns without touching the row.
    const bool empty = account.isEmpty() || account.isNull(u"KOB_OZN"_s);
    if (!empty && (account.integer(u"KOB_OZN"_s) != 0) == salesAccount)
        return;
    if (account.isEmpty())
        account.append();
    account.setValue(u"KOB_OZN"_s, salesAccount ? 1 : 0);
}

void PrepareAccountForPost(RecordBuffer &account, int companyId)
{
    // Set before the null fields are filled, so the account already has its owner when the
    // defaults are applied.
    account.setValue(u"KOB_KON_ID"_s, companyId);
    DefaultNullFields(account);
}

QStringList BankExportKinds()
{
    // The position in the list is the stored code: the first caption stands for "0" and the last
    // for "9". Add new kinds at the end, since inserting or reordering would change the meaning of
    // saved accounts.
    return {u"mBank"_s,       u"PKO / Millennium"_s, u"BZWBK (Biznes24)"_s, u"BZWBK (MojaFirmaPlus)"_s,
            u"Pekao"_s,       u"ING"_s,              u"Sparkasse (XML)"_s,  u"ALIOR BANK"_s,
            u"BGK"_s,         u"mBANK (XML)"_s};
}

} // namespace tmr::registers
