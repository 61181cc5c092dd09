/*
 * Reads and writes the database side of the register card: the company, the pick lists, the option
 * values and the rows for follow-up documents and register columns. The functions work on the
 * connection or record buffer passed in and keep nothing between calls. ReadOptionValues and
 * WriteOptionValues move the same seven fields in opposite directions, and the writer uses the
 * reader to find what changed. NextRegisterColumnNumber serves both new columns and edited ones
 * whose number was cleared. Database errors go to the caller, except in ChartAccountTexts.
 */
#include "registers/register_cards/register_card.h"

#include "registers/text_column.h"
#include "db/db_error.h"
#include "db/query.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr::registers {

CardCompany ReadCardCompany(const QSqlDatabase &db, int companyId)
{
    // When no row matches, the caller gets this default: an empty name and mode 0.
    CardCompany company;
    db::Query q(db, u"SELECT KON_NAZWA1, KON_CRM1 FROM hkontrah WHERE KON_ID = :KON_ID"_s);
    q.bind(u":KON_ID"_s, companyId).exec();
    if (q.next()) {
        company.name = q.value(0).toString();
        const int mode = q.value(1).toInt();
        // Any value but 1 and 2 becomes 0, so a stored 3 counts as no accounting; the card rules
        // test for exactly 1 and 2.
        company.accountingMode = mode == 1 || mode == 2 ? mode : 0;
    }
    return company;
}

QStringList CurrencyCodes(const QSqlDatabase &db)
{
    return DictionaryTexts(db, CurrencyKind, u"SLO_KOD"_s, DictionaryOrder::ByCode);
}

QStringList PaymentMethods(const QSqlDatabase &db)
{
    return DictionaryTexts(db, PaymentMethodKind, u"SLO_NAZWA"_s);
}

bool RegistersHaveDefaultWarehouse(const QSqlDatabase &db)
{
    // SELECT * is needed: naming REJ_MAGD in the query would make it fail in a database without
    // that column. Only the result's column list is examined, so no row has to be fetched.
    db::Query q(db, u"SELECT * FROM hrejestry WHERE REJ_REJESTR = 0"_s);
    q.exec();
    return q.record().indexOf(u"REJ_MAGD"_s) >= 0; // names compare without regard to case
}

QStringList WarehouseUnits(const QSqlDatabase &db)
{
    return FirstColumnTexts(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP AND KON_PROG LIKE :PROG "
                           "ORDER BY KON_SKROT"_s,
                       {{u":TYP"_s, u"J"_s}, {u":PROG"_s, u"%M%"_s}});
}

QList<BankAccountItem> CompanyBankAccounts(const QSqlDatabase &db, int companyId)
{
    QList<BankAccountItem> accounts;
    db::Query q(db, u"SELECT KOB_ID AS ID, KOB_BANK AS BANK FROM hkontrahb WHERE (KOB_KON_ID = :ID) "
                    "ORDER BY KOB_ID"_s);
    q.bind(u":ID"_s, companyId).exec();
    while (q.next())
        accounts.append({q.value(0).toInt(), q.value(1).toString()});
    return accounts;
}

QStringList ChartAccountTexts(const QSqlDatabase &db, int year, int companyId)
{
    QStringList items;
    try {
        db::Query q(db, u"SELECT KSP_KONTO, KSP_KONTOA FROM zkplan WHERE (KSP_ROK = :ROK) AND (KSP_FIRMA = :FIRMA) "
                        "ORDER BY KSP_KONTO, KSP_KONTOA"_s);
        q.bind(u":ROK"_s, year).bind(u":FIRMA"_s, companyId).exec();
        while (q.next())
            items.append(ChartAccountText(q.value(0).toString(), q.value(1).toString()));
    } catch (const db::DbError &) {
        // Rows read before the error are dropped too, so the caller gets the whole chart or
        // nothing.
        items.clear(); // no chart of accounts in this database: empty lists
    }
    return items;
}

RegisterOptionValues ReadOptionValues(const RecordBuffer &reg)
{
    RegisterOptionValues values;
    values.par5 = reg.integer(u"REJ_PAR5"_s);
    values.par6 = reg.text(u"REJ_PAR6"_s);
    values.dec4 = reg.integer(u"REJ_DEC4"_s);
    values.dec5 = reg.integer(u"REJ_DEC5"_s);
    values.dec6 = reg.integer(u"REJ_DEC6"_s);
    values.dec7 = reg.integer(u"REJ_DEC7"_s);
    values.naz1 = reg.text(u"REJ_NAZ1"_s);
    return values;
}

void WriteOptionValues(RecordBuffer &reg, const RegisterOptionValues &values)
{
    const auto write = [&reg](const QString &field, const QVariant &value, bool differs) {
        if (differs)
            reg.setValue(field, value);
    };
    // Taken once, before the first write, so each comparison is against the row as it was.
    const RegisterOptionValues stored = ReadOptionValues(reg);
    // A null REJ_PAR5 is written even if the value equals what the buffer reports for it, so the
    // column holds a number after saving. The other fields are written only on a difference.
    write(u"REJ_PAR5"_s, values.par5, values.par5 != stored.par5 || reg.isNull(u"REJ_PAR5"_s));
    write(u"REJ_PAR6"_s, values.par6, values.par6 != stored.par6);
    write(u"REJ_DEC4"_s, values.dec4, values.dec4 != stored.dec4);
    write(u"REJ_DEC5"_s, values.dec5, values.dec5 != stored.dec5);
    write(u"REJ_DEC6"_s, values.dec6, values.dec6 != stored.dec6);
    write(u"REJ_DEC7"_s, values.dec7, values.dec7 != stored.dec7);
    write(u"REJ_NAZ1"_s, values.naz1, values.naz1 != stored.naz1);
}

// ---------------------------------------------------------------- follow-up documents

QString FollowUpListSql()
{
    return u"SELECT * FROM hrejestrypow WHERE REP_REJESTR = :REJESTR"_s;
}

PickList FollowUpChoices(const QSqlDatabase &db)
{
    PickList choices;
    const QList<RegisterKind> &kinds = RegisterKinds();
    // The value comes from the position in RegisterKinds(), not from a count of matches: a
    // follow-up kind at position 4 gets "-4" even if the kinds before it are skipped. Reordering
    // that list therefore changes which kind a value means.
    for (int i = 0; i < kinds.size(); ++i) {
        if (!kinds.at(i).isFollowUpDocument())
            continue;
        choices.values.append(QString::number(-i));
        choices.texts.append(u"Dokument - "_s + kinds.at(i).entry);
    }
    db::Query q(db, u"SELECT REJ_REJESTR, REJ_OZN, REJ_NAZWA FROM hrejestry ORDER BY REJ_OZN, REJ_REJESTR"_s);
    q.exec();
    while (q.next()) {
        choices.values.append(q.value(0).toString());
        choices.texts.append(u"Rejestr - "_s + q.value(1).toString() + u" - "_s + q.value(2).toString());
    }
    return choices;
}

QVariant InsertFollowUp(const QSqlDatabase &db, int registerId)
{
    return insertRow(db, u"hrejestrypow"_s, {{u"REP_REJESTR"_s, registerId}});
}

// ---------------------------------------------------------------- register columns

QString RegisterColumnListSql()
{
    return u"SELECT * FROM prejs WHERE PRS_IDN=:ID"_s;
}

QStringList RegisterColumnFields()
{
    QStringList fields{u"SYMBOL"_s, u"DATA"_s,   u"PRZEW"_s, u"PARTIA"_s, u"NAZWA"_s,
                       u"OZN"_s,    u"INDEKS"_s, u"KONTRAH"_s, u"ILOSC"_s};
    // Appends the stem with 1 to count, so "GODZ" and 5 give "GODZ1" to "GODZ5". The plain "DATA"
    // above is a field of its own beside "DATA1" to "DATA5".
    const auto numbered = [&fields](const QString &stem, int count) {
        for (int i = 1; i <= count; ++i)
            fields.append(stem + QString::number(i));
    };
    numbered(u"DATA"_s, 5);
    numbered(u"LICZBA"_s, 50);
    numbered(u"TEKST"_s, 80);
    numbered(u"PODPIS"_s, 3);
    numbered(u"GODZ"_s, 5);
    return fields;
}

int NextRegisterColumnNumber(const QSqlDatabase &db, int registerId)
{
    // MAX over no rows is null, which converts to 0, so the first column gets number 1. Gaps are
    // not refilled: after 1, 2 and 5 comes 6.
    return db::selectValue(db, u"SELECT MAX(PRS_KOL) AS KOL FROM prejs WHERE PRS_IDN=:ID "_s, {{u":ID"_s, registerId}})
               .toInt()
           + 1;
}

QVariant InsertRegisterColumn(const QSqlDatabase &db, int registerId)
{
    return insertRow(db, u"prejs"_s,
                     {{u"PRS_IDN"_s, registerId},
                      {u"PRS_SZER"_s, 60},
                      {u"PRS_KOL"_s, NextRegisterColumnNumber(db, registerId)}});
}

QVariant RegisterColumnValue(const QSqlDatabase &db, int registerId, const QString &field, const QVariant &value)
{
    // Null, blank text, 0 and text that is not a number all count as zero, because toInt gives 0
    // when it cannot convert.
    const bool zero = value.isNull() || value.toString().trimmed().isEmpty() || value.toInt() == 0;
    if (field.compare(u"PRS_SZER"_s, Qt::CaseInsensitive) == 0 && zero)
        return 60;
    // The maximum is taken over all stored columns of the register, including the one being
    // edited: if its stored number 3 is the largest, clearing it yields 4.
    if (field.compare(u"PRS_KOL"_s, Qt::CaseInsensitive) == 0 && zero)
        return NextRegisterColumnNumber(db, registerId);
    return value;
}

} // namespace tmr::registers
