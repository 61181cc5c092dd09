/*
 * Supplies what is needed to edit a register's posting scheme: the layout its kind calls for, the
 * coded line kinds, the accounts to pick from and the SQL of the header row. The functions keep no
 * state; those that read take the caller's connection. AccountPickEntries and AccountOfEntry
 * belong together: one joins account and name with four blanks, the other cuts there, so the
 * separator must change in both.
 */
#include "registers/register_cards/posting_scheme.h"

#include "db/db_error.h"
#include "db/query.h"
#include "foundation/text/text_helpers.h"
#include "registers/register_cards/register_card_rules.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

SchemeLayout SchemeLayoutOf(const QString &kindCode)
{
    // Blanks are dropped before the comparison, so "RK " and "RK" both give Cash.
    const QString code = RemoveSpaces(kindCode);
    if (code == u"RK"_s)
        return SchemeLayout::Cash;
    if (code == u"KSI"_s)
        return SchemeLayout::Statement;
    return SchemeLayout::Posting;
}

QList<SchemeKind> AmountKinds()
{
    return {{1, u"VAT"_s},
            {3, u"VAT należny (odwrotne obciążenie)"_s},
            {11, u"Należność rozrachunki PLN"_s},
            {12, u"Należność gotówka PLN"_s},
            {13, u"NETTO sprzedaż"_s},
            {16, u"Należność rozrachunki WALUTA"_s},
            {17, u"Należność gotówka WALUTA"_s},
            {21, u"Zobowiązanie rozrachunki PLN"_s},
            {22, u"Zobowiązanie gotówka PLN"_s},
            {23, u"Rozliczenie kosztów"_s},
            {24, u"NETTO magazyn rozchód"_s},
            {25, u"NETTO magazyn przychód"_s},
            {26, u"Zobowiązanie rozrachunki WALUTA"_s},
            {27, u"Zobowiązanie gotówka WALUTA"_s},
            {28, u"Rozliczenie NKUP"_s},
            {29, u" 1/2 NETTO"_s},
            {30, u"Rozliczenie 5 <-> 490"_s}};
}

QList<SchemeKind> StatementFieldKinds()
{
    // These codes do not overlap those of AmountKinds (1 to 30), so a code alone tells which list
    // it is from.
    return {{101, u"Nr rachunku własny"_s},
            {102, u"Data obrotu / zapłaty"_s},
            {103, u"Treść operacji"_s},
            {104, u"Nazwa kontrahenta"_s},
            {105, u"Saldo po operacji"_s}};
}

QStringList AccountMarkers()
{
    return {u"Dok."_s, u"Sfera"_s, u"Mag."_s};
}

QStringList AccountPickEntries(const QSqlDatabase &db, int year, int companyId)
{
    // Filled before the try block, so the markers survive a failing query.
    QStringList entries = AccountMarkers();
    try {
        db::Query q(db, u"SELECT KSP_KONTO,KSP_KONTOA,KSP_NAZWA FROM zkplan WHERE (KSP_ROK = :ROK) "
                        "AND (KSP_FIRMA = :FIRMA) ORDER BY KSP_KONTO, KSP_KONTOA "_s);
        q.bind(u":ROK"_s, year).bind(u":FIRMA"_s, companyId).exec();
        while (q.next())
            entries.append(ChartAccountText(q.value(0).toString(), q.value(1).toString()) + u"    "_s
                           + q.value(2).toString());
    } catch (const db::DbError &) {
        // no chart of accounts in this database: the markers only
    }
    return entries;
}

QString AccountOfEntry(const QString &entry)
{
    // "201-5    Kasa" gives "201-5"; a marker such as "Dok." has no separator and comes back
    // whole.
    const qsizetype cut = entry.indexOf(u"    "_s);
    return cut < 0 ? entry : entry.left(cut);
}

QList<AccountingRegister> AccountingRegisters(const QSqlDatabase &db, int companyId)
{
    QList<AccountingRegister> registers;
    db::Query q(db, u"SELECT REJ_REJESTR, REJ_NAZWA FROM hrejestry WHERE (REJ_OZN = :OZN) AND (REJ_FIR_ID = :FIRMA) "
                    "ORDER BY REJ_NAZWA"_s);
    // Errors are not caught here, unlike in AccountPickEntries, so the caller has to handle them.
    q.bind(u":OZN"_s, u"KSI"_s).bind(u":FIRMA"_s, companyId).exec();
    while (q.next())
        registers.append({q.value(0).toInt(), q.value(1).toString()});
    return registers;
}

QString RegisterKindCode(const QSqlDatabase &db, int registerId)
{
    return db::selectValue(db, u"SELECT REJ_OZN FROM hrejestry WHERE REJ_REJESTR = :ID"_s, {{u":ID"_s, registerId}})
        .toString();
}

QString SchemeHeaderSql()
{
    // Both :G, the row type, and :REJ, the register, must be bound before this runs.
    return u"SELECT * FROM zkdekrets WHERE (KSA_OZN = :G) AND (KSA_REJ = :REJ)"_s;
}

} // namespace tmr::registers
