#pragma once

// What the register card TKALMOF3 and its small windows read and write
// besides the register row: the company's name and accounting mode, the
// lists the card offers (currencies, warehouses, bank accounts, accounts,
// payment methods), the register row's option values, and the rows of the
// follow-up documents (hrejestrypow) and register columns (prejs).

#include "foundation/grid/grid_columns.h"
#include "registers/register_cards/register_card_rules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// The company beside "Firma :" and its accounting mode (KON_CRM1: 1 books,
// 2 tax book, any other value 0). Throws DbError.
struct CardCompany
{
    QString name;
    int accountingMode = 0;
};
CardCompany ReadCardCompany(const QSqlDatabase &db, int companyId);

// The codes of dictionary kind 12. Throws DbError.
QStringList CurrencyCodes(const QSqlDatabase &db);
// The names of dictionary kind 2, the payment methods. Throws DbError.
QStringList PaymentMethods(const QSqlDatabase &db);
// Whether hrejestry has the column REJ_MAGD (probed on a query of no rows).
bool RegistersHaveDefaultWarehouse(const QSqlDatabase &db);
// The short names of the organisational units that hold a warehouse
// (KON_TYP 'J', "M" in KON_PROG). Throws DbError.
QStringList WarehouseUnits(const QSqlDatabase &db);

// One bank account of the company, as the "Numer rachunku :" list shows it.
struct BankAccountItem
{
    int id = 0;   // KOB_ID, stored in REJ_DEC1
    QString bank; // KOB_BANK, shown
};
QList<BankAccountItem> CompanyBankAccounts(const QSqlDatabase &db, int companyId);

// The accounts of the company's chart for the year, as the lists show them
// (ChartAccountText), ordered by account and analytic. A database without
// a chart gives none. Throws DbError.
QStringList ChartAccountTexts(const QSqlDatabase &db, int year, int companyId);

// The register row's values behind the kind-dependent controls.
RegisterOptionValues ReadOptionValues(const RecordBuffer &reg);
// Writes the values that differ from the row's (the row goes into edit
// only then).
void WriteOptionValues(RecordBuffer &reg, const RegisterOptionValues &values);

// ---- follow-up documents (hrejestrypow)

// The list of one register's follow-up suggestions, ordered by REP_LP.
QString FollowUpListSql();
inline constexpr char16_t FollowUpListOrder[] = u"REP_LP";
// The choices of "Dokument lub rejestr": value -i with "Dokument - " +
// entry for every kind i whose categories begin with "H", then every
// register of every company (ordered by kind) with "Rejestr - " + kind +
// " - " + name. Throws DbError.
PickList FollowUpChoices(const QSqlDatabase &db);
// A new suggestion of the register (REP_REJESTR set, other columns their
// null-field defaults); its key. Throws DbError.
QVariant InsertFollowUp(const QSqlDatabase &db, int registerId);

// ---- register columns (prejs)

// The columns of one register, ordered by their number.
QString RegisterColumnListSql();
inline constexpr char16_t RegisterColumnListOrder[] = u"PRS_KOL";
// The document fields a column may show: "SYMBOL", "DATA", ... "GODZ5".
QStringList RegisterColumnFields();
// The number of the register's next column: 1 + the largest so far. Throws DbError.
int NextRegisterColumnNumber(const QSqlDatabase &db, int registerId);
// A new column of the register: width 60, the next number. Its key.
// Throws DbError.
QVariant InsertRegisterColumn(const QSqlDatabase &db, int registerId);
// What a column's field is written with: a width of 0 becomes 60, a
// column number of 0 the register's next number.
QVariant RegisterColumnValue(const QSqlDatabase &db, int registerId, const QString &field, const QVariant &value);

} // namespace tmr::registers
