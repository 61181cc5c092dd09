/*
 * Answers what the logged-in user may do, from slots of wSYSTEM and from nick lists stored in
 * hrejestry and slownik. The general write checks rest on slot 0 alone, while register and form
 * rights start from that level and let the lists lower or raise it. A negative level limits the
 * right to the user's own entries, so its sign must survive until CheckRights has evaluated it.
 * Nothing is cached: slots are read at each call, and the register and form functions query the
 * database again unless an early answer applies.
 */
#include "foundation/data/rights.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {


// The level that stands for "the access level of slot 0".
constexpr int accessLevelOfUser = -10;

// The access level of slot 0; a slot that is not a number is an error of the
// login, reported to the caller.
int accessLevel()
{
    if (const std::optional<int> level = CurrentAccessLevel().number())
        return *level;
    throw Error(invalidIntegerText(wSYSTEM[SystemSlot::AccessLevel]),
                u"wSYSTEM slot 0 (access level) is not a number"_s);
}

QString userNick()
{
    return wSYSTEM[SystemSlot::Nick];
}

// The items of a rights list with every blank removed; a last item without
// ";" counts too, empty items are dropped.
QStringList listItems(const QString &list)
{
    return RemoveSpaces(list).split(u';', Qt::SkipEmptyParts);
}

bool operationAllowed(int operation, int level)
{
    // Tested before the switch, so level 6 also passes operation numbers the switch does not know.
    // Level 5 passes none.
    if (level == 6)
        return true;
    switch (operation) {
    case 1: return level >= 1 && level <= 4;
    case 2: return level >= 2 && level <= 4;
    case 3: return level >= 3 && level <= 4;
    case 4: return level == 4;
    default: return false;
    }
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

bool IsAdministrator()
{
    return QString::compare(wSYSTEM[SystemSlot::Administrator], u"0"_s, Qt::CaseSensitive) > 0;
}

bool IsViewOnlyAccessLevel()
{
    const std::optional<int> level = CurrentAccessLevel().number();
    // The magnitude counts, so -1 is view-only just like 1, whereas -2 may write.
    return !level || std::abs(*level) <= 1;
}

WriteRefused::WriteRefused()
    : Error(QString::fromUtf16(WriteRefusedText), u"the access level of wSYSTEM slot 0 allows viewing only"_s)
{
}

bool MayWriteData()
{
    return !IsViewOnlyAccessLevel();
}

bool CheckWriteRight()
{
    if (MayWriteData())
        return true;
    warning(QString::fromUtf16(WriteRefusedText));
    return false;
}

void RequireWriteRight()
{
    if (!MayWriteData())
        throw WriteRefused();
}

AccessLevel::AccessLevel(QStringView text)
    : m_number(ReadInteger(text))
{
}

AccessLevel CurrentAccessLevel()
{
    return AccessLevel(wSYSTEM[SystemSlot::AccessLevel]);
}

int PermissionBits()
{
    return ReadInteger(wSYSTEM[SystemSlot::RestrictionBits]).value_or(0);
}

bool HasPermissionBits(int mask)
{
    const std::optional<int> bits = ReadInteger(wSYSTEM[SystemSlot::RestrictionBits]);
    // All bits of the mask are required: bits 4 against mask 12 give false. A mask of 0 is met
    // whenever the slot holds a number.
    return bits && (*bits & mask) == mask;
}

bool CheckRights(int operation, int level, bool showMessage, const QString &ownerNick)
{
    // Must come before the sign test: -10 is itself negative and would otherwise be taken for an
    // own-entries level.
    if (level == accessLevelOfUser)
        level = accessLevel();
    const bool ownEntriesOnly = level < 0;
    level = std::abs(level);

    // Either condition also skips the owner check below, so level -110 is not limited to own
    // entries.
    bool allowed = IsAdministrator() || level >= 100;
    if (!allowed) {
        allowed = operationAllowed(operation, level);
        if (allowed && ownEntriesOnly && !ownerNick.isEmpty())
            allowed = QString::compare(userNick(), ownerNick, Qt::CaseInsensitive) == 0;
    }
    if (!allowed && showMessage)
        warning(u"Brak uprawnień."_s);
    return allowed;
}

int NickRightInList(const QString &list)
{
    const QString nick = userNick().toUpper();
    if (nick.isEmpty())
        return 0;
    const QString ownOnly = nick + u'!';
    int right = 0;
    for (const QString &item : listItems(list.toUpper())) {
        if (item == nick)
            return 1;
        // The search goes on after a "!" match because a plain entry outranks it wherever it
        // stands: "EWA!;EWA" gives 1.
        if (item == ownOnly)
            right = -1;
    }
    return right;
}

bool UserInSymbolList(const QString &list)
{
    const QString nick = userNick();
    // Compares the nick without changing its case, unlike NickRightInList, so "Ewa" is not found
    // in "EWA;".
    return !nick.isEmpty() && listItems(list).contains(nick);
}

int RegisterRights(const QString &kindCode, int registerId, bool extraRight, int levelNeeded)
{
    if (IsAdministrator())
        return extraRight ? 1 : 4;
    if (registerId <= 0 && isBlank(kindCode))
        return 0;

    const QSqlDatabase db = dataModule().POLACZENIE();
    const bool byKind = registerId <= 0;
    QString sql = u"SELECT REJ_UPR1, REJ_UPR2, REJ_UPR3, REJ_UPR4, REJ_UPR9 FROM hrejestry "_s;
    // By kind: the first register of that kind.
    if (byKind)
        sql += u"WHERE ( REJ_OZN = :OZN ) ORDER BY REJ_REJESTR"_s + db::dialectOf(db).limitClause(1);
    else
        sql += u"WHERE ( REJ_REJESTR = :REJESTR ) "_s;
    db::Query query(db, sql);
    if (byKind)
        query.bind(u":OZN"_s, kindCode);
    else
        query.bind(u":REJESTR"_s, registerId);
    query.exec();
    const bool found = query.next();

    // Answered before slot 0 is needed, so an unreadable access level does not disturb the extra
    // right.
    if (extraRight)
        return found ? NickRightInList(query.value(u"REJ_UPR9"_s).toString()) : 0;

    // Without a register row there are no lists to narrow by, so the user keeps the level of slot
    // 0.
    if (!found)
        return accessLevel();
    RegisterRightsLists lists;
    for (int i = 0; i < 4; ++i)
        lists[i] = query.value(u"REJ_UPR"_s + QString::number(i + 1)).toString();
    return RegisterRightsFromLists(lists, levelNeeded);
}

int RegisterRightsFromLists(const RegisterRightsLists &lists, int levelNeeded)
{
    int level = accessLevel();
    for (int i = 1; i <= 4; ++i) {
        const QString &list = lists[i - 1];
        if (isBlank(list))
            continue;
        // The cap comes first, so being named can raise the level again: from slot level 2, a user
        // named in list 3 gets 3. A negative level from an earlier list survives the cap, as
        // min(-1, 1) is -1.
        level = std::min(level, i - 1);
        switch (NickRightInList(list)) {
        case 1: level = i; break;
        case -1: level = -i; break;
        default: break;
        }
        // Checked only after a non-blank list, so a high slot level alone never ends the walk. The
        // result shows whether levelNeeded is reached, not the highest level: with 1 needed, a
        // user named in list 1 gets 1 even if list 4 names them too.
        if (std::abs(level) >= levelNeeded)
            return level;
    }
    return level;
}

int FormObjectRights(const QString &formKey, const QString &objectName)
{
    if (IsAdministrator())
        return 4;
    if (formKey.isEmpty())
        return 0;

    const QSqlDatabase db = dataModule().POLACZENIE();
    const db::SqlDialect &dialect = db::dialectOf(db);
    db::Query query(db, u"SELECT SLO_PAR1, SLO_PAR2, SLO_PAR3, SLO_PAR4, SLO_PAR9 FROM slownik "
                        "WHERE SLO_SLOWNIK = 10000 AND "_s
                            + dialect.equalsIgnoreCase(u"SLO_KOD"_s, u":FORM"_s) + u" AND "_s
                            + dialect.equalsIgnoreCase(u"SLO_NAZWA"_s, u":OBIEKT"_s)
                            + u" ORDER BY SLO_ID"_s + dialect.limitClause(1));
    query.bind(u":FORM"_s, formKey).bind(u":OBIEKT"_s, objectName).exec();

    int level = accessLevel();
    if (!query.next())
        return level;
    for (int i = 1; i <= 4; ++i) {
        const QString list = query.value(u"SLO_PAR"_s + QString::number(i)).toString();
        if (isBlank(list))
            continue;
        // No level is asked for here, so the walk covers all four lists and a later naming wins:
        // named in lists 1 and 3 but not in a filled list 2, the user goes 1, 1, 3.
        level = std::min(level, i - 1);
        if (UserInSymbolList(list))
            level = i;
    }
    return level;
}

} // namespace tmr
