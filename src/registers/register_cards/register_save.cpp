/*
 * Posts a register and gives a cash register its dependent rows in the same save scope.
 * SaveRegister fills and posts the buffer first, then AddCashCompanions reads the parent back from
 * the table by its id, so it also serves callers that have no buffer. Companions already there are
 * skipped and left unchanged, even when the parent's name or mask has changed since.
 */
#include "registers/register_cards/register_save.h"

#include "db/query.h"
#include "foundation/data/register_settings.h"
#include "foundation/grid/register_defaults.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::registers {

bool SaveRegister(RecordBuffer &reg)
{
    SaveScope scope(reg.database(), {&reg});
    PrepareRegisterPost(reg);
    if (!reg.post())
        return false;
    // The companions store the parent's id, so they can only follow the post. REJ_OZN is three
    // characters wide, hence the trim.
    if (reg.text(u"REJ_OZN"_s).trimmed() == u"RK"_s)
        AddCashCompanions(reg.database(), reg.integer(u"REJ_REJESTR"_s));
    scope.commit();
    return true;
}

void AddCashCompanions(const QSqlDatabase &db, int parentId)
{
    db::Query parent(db, u"SELECT REJ_OZN, REJ_NAZWA, REJ_WZOR, REJ_NUMERATOR, REJ_FIR_ID FROM hrejestry "
                         "WHERE ( REJ_REJESTR = :REJ )"_s);
    parent.bind(u":REJ"_s, parentId).exec();
    if (!parent.next() || parent.value(0).toString().trimmed() != u"RK"_s)
        return;
    const QString name = parent.value(1).toString();
    const QString mask = parent.value(2).toString();
    const QVariant numbering = parent.value(3);
    const QVariant company = parent.value(4);

    QSet<QString> present;
    // Other kinds use REJ_PAR1 too, so the kind filter keeps unrelated rows out.
    db::Query existing(db, u"SELECT REJ_OZN FROM hrejestry WHERE ( REJ_PAR1 = :REJ ) "
                           "AND ( REJ_OZN IN ( :RKP, :RKW, :RKZ ) )"_s);
    existing.bind({{u":REJ"_s, parentId}, {u":RKP"_s, u"RKP"_s}, {u":RKW"_s, u"RKW"_s}, {u":RKZ"_s, u"RKZ"_s}})
        .exec();
    while (existing.next())
        present.insert(existing.value(0).toString().trimmed());

    for (const QString &kind : {u"RKP"_s, u"RKW"_s, u"RKZ"_s}) {
        if (present.contains(kind))
            continue;
        // A parent "Kasa" with mask "[ROK]" gets an "RKP" row named "KP - Kasa" with mask "KP
        // [ROK]".
        const QString prefix = kind.mid(1, 2); // "KP", "KW", "KZ"
        insertRow(db, u"hrejestry"_s,
                  {{u"REJ_OZN"_s, kind},
                   {u"REJ_NAZWA"_s, QString(prefix + u" - "_s + name)},
                   {u"REJ_WZOR"_s, QString(prefix + u' ' + mask)},
                   {u"REJ_PAR1"_s, parentId},
                   {u"REJ_NUMERATOR"_s, numbering},
                   {u"REJ_FIR_ID"_s, company}});
    }
}

} // namespace tmr::registers
