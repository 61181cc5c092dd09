/*
 * Reads, counts, adds and deletes the slownik rows that hold a register's texts. The list query
 * and the count share one condition and one set of bindings, so both see the same rows, and the
 * take-over relies on that count to decide whether the old text still has to be copied. Choosing
 * and deleting go by SLO_ID alone, whatever the kind or register.
 */
#include "registers/texts/standard_texts.h"

#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Kind codes are stored blank-padded ("PF "); callers may pass them either way.
QString bareCode(const QString &code)
{
    QString bare = code;
    while (bare.endsWith(u' '))
        bare.chop(1);
    return bare;
}

// RTRIM on the column and bareCode on the bound value strip the blanks from both sides, so "PF "
// and "PF" find the same rows.
const QString registerCondition =
    u"( SLO_SLOWNIK = :SLOWNIK ) AND ( RTRIM(SLO_KOD) = :KOD ) AND ( SLO_PAR1 = :REJESTR )"_s;

} // namespace

QString StandardTextsSelect()
{
    return u"SELECT SLO_ID AS [ID], SLO_NAZWA, SLO_KOD, SLO_SLOWNIK, SLO_PAR1, SLO_TEXT, SLO_PAR2, SLO_PAR3, "
           u"SLO_PAR9, SLO_PAR10, SLO_LICZBA1, SLO_KOLOR\n"
           u"  FROM slownik\n"
           u"  WHERE "_s
        + registerCondition;
}

db::Bindings StandardTextsBindings(int kind, const QString &code, int registerId)
{
    return {{u":SLOWNIK"_s, kind}, {u":KOD"_s, bareCode(code)}, {u":REJESTR"_s, QString::number(registerId)}};
}

int StandardTextCount(const QSqlDatabase &db, int kind, const QString &code, int registerId)
{
    return db::selectValue(db, u"SELECT COUNT(*) FROM slownik WHERE "_s + registerCondition,
                           StandardTextsBindings(kind, code, registerId))
        .toInt();
}

bool TakeOverRegisterText(const QSqlDatabase &db, const QString &code, int registerId)
{
    // An existing printout text ends the take-over here, so calling it again after a successful
    // insert adds no second row.
    if (StandardTextCount(db, PrintoutTextKind, code, registerId) > 0)
        return false;
    db::Query reg(db, u"SELECT REJ_NAZWA, REJ_TEKST FROM hrejestry WHERE REJ_REJESTR = :ID"_s);
    reg.bind(u":ID"_s, registerId).exec();
    if (!reg.next())
        return false;
    const QString text = reg.value(1).toString();
    if (text.isEmpty())
        return false;
    RecordBuffer row(u"slownik"_s);
    row.setDatabase(db);
    row.append();
    row.setValue(u"SLO_SLOWNIK"_s, PrintoutTextKind);
    row.setValue(u"SLO_PAR1"_s, QString::number(registerId));
    row.setValue(u"SLO_KOD"_s, code);
    row.setValue(u"SLO_TEXT"_s, text);
    row.setValue(u"SLO_NAZWA"_s, reg.value(0).toString());
    row.setValue(u"SLO_PAR2"_s, u"Polski"_s);
    DefaultNullFields(row);
    row.post();
    return true;
}

QString ChosenStandardText(const QSqlDatabase &db, int id, bool remarks)
{
    db::Query q(db, u"SELECT SLO_NAZWA, SLO_TEXT FROM slownik WHERE SLO_ID = :ID"_s);
    q.bind(u":ID"_s, id).exec();
    if (!q.next())
        return {};
    // The index follows the column order of the SELECT above: 0 is SLO_NAZWA, 1 is SLO_TEXT.
    return q.value(remarks ? 1 : 0).toString();
}

void DeleteStandardText(const QSqlDatabase &db, int id)
{
    db::execute(db, u"DELETE FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}});
}

} // namespace tmr::registers
