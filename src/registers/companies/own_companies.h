#pragma once

// The own companies (hkontrah rows of kind 'F') and their further bank
// accounts (hkontrahb), without widgets: the catalogue's query and delete
// guards, the company card's defaults, stamps and save steps, the graphic
// footer row (kind 'Z'), and the account dialog's save rule.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// The catalogue's list: every company, ordered by its short name by the grid.
QString CompanyListSql();
inline constexpr char16_t CompanyListOrder[] = u"KON_SKROT";

// The first reason a company may not be deleted, in this order: documents,
// registers, a chart of accounts, party rows of the company (employees, its
// own graphic-footer row); nothing when it may be. Throws DbError.
std::optional<QString> CompanyDeleteRefusal(const QSqlDatabase &db, int companyId);
// Deletes the company and its bank accounts in one transaction. Throws DbError.
void DeleteCompany(const QSqlDatabase &db, int companyId);

// The starting values of a new company row and of a footer row: country
// "PL", currency "PLN", KON_ZGODA and KON_ZLY 0, price list "A".
void SetNewCompanyDefaults(RecordBuffer &row);
// Before every post of a company or footer row: the change stamp (the
// server's time, the user's nick of wSYSTEM slot 2), then the null fields.
void StampCompanyRow(RecordBuffer &row);

// A blank currency (blanks removed) counts as "PLN".
QString CompanyCurrency(const QString &currency);
// Save steps before the currency question: an empty short name takes the
// first name line, a blank currency becomes "PLN". Whether the currency now
// differs from the loaded one (a blank loaded one counts as "PLN"), so that
// the question "Została zmieniona WALUTA firmowa..." is asked.
bool PrepareCompanySave(RecordBuffer &company, const QString &loadedCurrency);
// The question's text and caption.
QString CurrencyChangeQuestion();
inline constexpr char16_t CompanyCardCaption[] = u"Dane o firmie";
// Posts the company row: a new row (or an edit while the card has no id)
// becomes a company (KON_TYP 'F', KON_PROG emptied). The company's id; a
// post refused by its checks returns cardId with the row still editing.
// Throws DbError (the row keeps its edits).
int PostCompany(RecordBuffer &company, int cardId);

// The columns a new graphic-footer row copies from its company.
QStringList FooterCopiedColumns();
// Puts the footer buffer (opened on the company's footer rows) in edit, or
// appends a footer row for the company (KON_TYP 'Z', KON_FIRMA the company,
// the copied columns, KON_RP 0) when it has none.
void EditOrAppendFooter(RecordBuffer &footer, const RecordBuffer &company, int companyId);

// The account dialog's usage rule before its save, in mode 2: when KOB_OZN
// is empty or differs from the choice (true: "Indywidualne konto
// Sprzedaży"), the row is put in edit (a row appended when there is none)
// and KOB_OZN takes the choice.
void ApplyAccountUsage(RecordBuffer &account, bool salesAccount);
// The account made ready for its post for the company: KOB_KON_ID and the
// null fields (the account dialog before every save).
void PrepareAccountForPost(RecordBuffer &account, int companyId);
// Deletes a bank account unless a register keeps it for its documents
// (REJ_DEC1): then nothing is deleted and the refusal names the first such
// register, "Konto bankowe jest przypisane do rejestru " + kind + " " + name
// + ".\rBrak możliwości skasowania.". The check and the delete are one
// transaction. Throws DbError.
std::optional<QString> DeleteBankAccount(const QSqlDatabase &db, int accountId);

// The export-file kinds of KOB_RODZAJ "0" to "9", as the dialog captions them.
QStringList BankExportKinds();

} // namespace tmr::registers
