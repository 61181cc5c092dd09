/*
 * Supplies the register list with its query, its column texts and the choice of card, and counts
 * or deletes rows by SQL. Lookups in the kind table compare codes with blanks removed, so "PP "
 * and "PP" are the same kind, while the count and the delete bind the code as given. Where a code
 * occurs twice in the table, the description comes from the last entry but the card category from
 * the first.
 */
#include "registers/register_cards/register_list.h"

#include "db/query.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/register_settings.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The last kind-table entry whose code equals the given one, blanks removed.
const RegisterKind *lastKindOf(const QString &kindCode)
{
    const QString code = RemoveSpaces(kindCode);
    // A blank code stops here, since it would otherwise match an entry whose own code is blank.
    if (code.isEmpty())
        return nullptr;
    const QList<RegisterKind> &kinds = RegisterKinds();
    // Searching from the end lets the last of several entries with the same code win.
    for (qsizetype i = kinds.size() - 1; i >= 0; --i) {
        if (RemoveSpaces(kinds.at(i).code()) == code)
            return &kinds.at(i);
    }
    return nullptr;
}

} // namespace

QString RegisterListSql(bool withKind)
{
    // The placeholder :OZN is in the text only when withKind is set, so the caller binds it only
    // then.
    QString sql = u"SELECT REJ_REJESTR, REJ_OZN, REJ_OZN AS OPIS, REJ_NAZWA, REJ_WZOR, REJ_KONTO, REJ_NUMERATOR "
                  "FROM hrejestry WHERE REJ_FIR_ID = :FIRMA "_s;
    if (withKind)
        sql += u" AND REJ_OZN = :OZN "_s;
    return sql;
}

QString RegisterKindDescription(const QString &kindCode)
{
    const RegisterKind *kind = lastKindOf(kindCode);
    // In an entry written like "FSK - Faktura", positions 0 to 2 are the code and 3 to 5 the " -
    // ", so the text starts at 6.
    return kind ? kind->entry.mid(6, 35).trimmed() : QString();
}

PickList RegisterKindDescriptions()
{
    PickList list;
    for (const RegisterKind &kind : RegisterKinds()) {
        const QString code = kind.code();
        const QString description = RegisterKindDescription(code);
        // "PP " is entered as "PP " and "PP"; a full three-letter code gives the same value twice
        // and is kept once. Both lists grow together, so a value and its text share an index.
        for (const QString &value : {code, code.trimmed()}) {
            if (!list.values.contains(value)) {
                list.values.append(value);
                list.texts.append(description);
            }
        }
    }
    return list;
}

PickList RegisterNumberingTexts()
{
    PickList list;
    for (int kind = 1; kind <= 7; ++kind) {
        list.values.append(QString::number(kind));
        list.texts.append(RegisterListNumberingCaption(kind));
    }
    return list;
}

std::optional<QChar> RegisterCardCategory(const QString &kindCode)
{
    const QString code = RemoveSpaces(kindCode);
    if (code.isEmpty())
        return std::nullopt;
    for (const RegisterKind &kind : RegisterKinds()) {
        if (RemoveSpaces(kind.code()) != code)
            continue;
        // Taking the first letter below needs a non-empty string; an entry without categories
        // opens no card.
        if (kind.categories.isEmpty())
            return std::nullopt;
        const QChar letter = kind.categories.at(0);
        if (letter == u'K')
            return std::nullopt;
        if (letter == u'A' || letter == u'I' || letter == u'S')
            return QChar(u'H');
        return letter;
    }
    return std::nullopt;
}

QStringList ExtraRegisterKindCodes(const QString &moduleCode)
{
    const QString module = moduleCode.trimmed();
    if (module == u"LUNEX")
        return {u"SUM"_s, u"SZL"_s, u"SPO"_s};
    if (module == u"TRIMO")
        return {u"ZT"_s, u"ZKD"_s, u"ZID"_s, u"ZLW"_s, u"CMR"_s};
    if (module == u"TRIMOKOL")
        return {u"ZK"_s, u"ZKA"_s, u"ZKP"_s, u"ZKB"_s, u"ZKC"_s, u"ZKF"_s, u"ZKE"_s, u"ZKZ"_s};
    return {};
}

int RegisterDocumentCount(const QSqlDatabase &db, int registerId, const QString &kindCode)
{
    return db::selectValue(db,
                           u"SELECT COUNT(GLO_REJESTR) FROM hglowka WHERE (GLO_REJESTR = :REJESTR) AND (GLO_OZN = :OZN)"_s,
                           {{u":REJESTR"_s, registerId}, {u":OZN"_s, kindCode}})
        .toInt();
}

void DeleteRegisterRow(const QSqlDatabase &db, int registerId, const QString &kindCode)
{
    // Both conditions must hold, so an id paired with a different kind deletes nothing.
    db::execute(db, u"DELETE FROM hrejestry WHERE (REJ_REJESTR = :REJESTR) AND (REJ_OZN = :OZN)"_s,
                {{u":REJESTR"_s, registerId}, {u":OZN"_s, kindCode}});
}

} // namespace tmr::registers
