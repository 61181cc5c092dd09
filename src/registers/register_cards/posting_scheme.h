#pragma once

// The posting scheme of a register (table zkdekrets) without widgets: one
// header row ('G') naming the accounting register ("KSI") that receives the
// postings, and lines ('P') mapping each amount of a document to a debit
// and a credit account. A cash register ("RK ") has the header only; an
// accounting register keeps the layout of an imported bank statement in
// the same rows instead.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr::registers {

// How the scheme of a register is laid out, by the register's kind.
enum class SchemeLayout {
    Cash,      // "RK ": the header only
    Statement, // "KSI": a bank statement's layout
    Posting,   // any other: amounts to accounts
};
SchemeLayout SchemeLayoutOf(const QString &kindCode);

// A code of a line's KSA_IDN with its text.
struct SchemeKind
{
    int code = 0;
    QString text;
};
// The 17 amount kinds of a posting line: 1 "VAT" ... 30 "Rozliczenie 5 <-> 490".
QList<SchemeKind> AmountKinds();
// The field kinds of a statement line: 101 "Nr rachunku własny" ... 105.
QList<SchemeKind> StatementFieldKinds();

// The markers an account column offers before the chart's accounts.
QStringList AccountMarkers();
// The entries of "Konto Winien" and "Konto Ma": the markers, then each
// account of the chart for the year and company as its account text, four
// blanks and its name. A database without a chart gives the markers only.
QStringList AccountPickEntries(const QSqlDatabase &db, int year, int companyId);
// The account an entry stands for: the text before its first four blanks.
QString AccountOfEntry(const QString &entry);

// The accounting registers of the company for "Rejestr księgowy :", by name.
struct AccountingRegister
{
    int id = 0;
    QString name;
};
QList<AccountingRegister> AccountingRegisters(const QSqlDatabase &db, int companyId);

// The kind of the register `registerId` ("" when there is none). Throws DbError.
QString RegisterKindCode(const QSqlDatabase &db, int registerId);

// The header row's SELECT, with the parameter :REJ.
QString SchemeHeaderSql();

inline constexpr char16_t NoAccountingRegisterText[] = u"Brak wybranego Rejestru Księgowego.";

} // namespace tmr::registers
