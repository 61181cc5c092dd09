/*
 * Serves the card's further tabs with small text and date helpers, query texts for the lists, and
 * functions that read and write the rows themselves. The list queries are returned as text for the
 * caller to bind and run, while the writers run on the connection they are given. Links sit in
 * strans: TRS_TYP 21 joins an employee to a position, with TRS_ILOSC 1 for the basic one, and
 * TRS_TYP 22 joins a position to a skill it requires. In zkart, KAD_TYP 1 is an employee's entry
 * and 2 a template's; the caller supplies the nick and time of the stamps.
 */
#include "employees/card/employee_card_extras.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"
#include "employees/hr_records/hr_card_schema.h"
#include "employees/skills/skills_matrix.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/number_mask.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr::employees {

// ---- Extra data

bool HasExtraDates11To20(const QSqlDatabase &db)
{
    // Whether the statement succeeds is the whole answer, so no row has to match id 0. A failure
    // for another reason than a missing column also reads as false.
    QString error;
    return db::execIgnoringError(db, u"SELECT KON_DATA20 FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, 0}},
                                 &error);
}

bool IsExtraDateDue(int index, bool monitored, const QDate &date, const QDate &today)
{
    // Index 5 (KON_DATA6) is the last that can be due; index 6 gives false even when monitored. A
    // date equal to today is already due.
    return index >= 0 && index < 6 && monitored && date.isValid() && date <= today;
}

QString RegisteredCardText(const QString &cardNumber, const QString &site)
{
    // mid counts from 0, so position 14 is the 15th character: a number of 20 characters shows its
    // last 6, and one of 14 or fewer shows nothing after the colon.
    if (site.trimmed() == u"HALDRIN"_s)
        return u"Istnieje zarejestrowana karta : "_s + cardNumber.mid(14, 16);
    return u"Istnieje zarejestrowana karta"_s;
}

bool OldPasswordMatches(const QString &stored, const QString &typed)
{
    return stored == typed;
}

QStringList PpkSectionTexts(const TPPK &state)
{
    const auto date = [](const QDate &d) { return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString(); };
    // A rate of zero or below becomes an empty text rather than being left out, as the caller
    // reads the seven texts by position.
    const auto rate = [](const Money &m) { return m > Money() ? FormatByMask(u"9,99"_s, m.toDouble()) : QString(); };
    return {date(state.DATA_OD), date(state.DATA_DO), rate(state.SPP), rate(state.SPD),
            rate(state.SZD),     state.NUMER,         state.RACHUNEK};
}

// ---- Positions and skills

QString EmployeePositionsSql()
{
    // The inner join drops a link whose dictionary entry no longer exists.
    return u"SELECT SLO_ID, SLO_KOD, TRS_ILOSC, TRS_WARTOSC, TRS_ID\n"
           u"FROM slownik INNER JOIN strans ON TRS_TYP=21 AND TRS_RID = SLO_ID\n"
           u"WHERE TRS_PID = :ID"_s;
}

// The inner queries go from the employee to its basic positions (kind 21, TRS_ILOSC 1) and from
// those to the skills they require (kind 22). With basic position 3 and a kind 22 link from 3 to
// 12, skill 12 gets 'Podstawowe'; if position 3 were additional (TRS_ILOSC 2), RODZAJ would be
// NULL.
QString EmployeeSkillsSql()
{
    // The basic positions are the employee's own links (kind 21): ids of
    // other kinds of links must not count.
    return u"SELECT mu_prac.*, PMU_NAZWA,\n"
           u"  CASE WHEN EXISTS ( SELECT TRS_ID FROM strans WHERE TRS_TYP=22 AND TRS_RID = PMP_PMU_ID AND TRS_PID IN\n"
           u"                     ( SELECT TRS_RID FROM strans WHERE TRS_TYP=21 AND TRS_ILOSC=1 AND TRS_PID = PMP_KON_ID ))\n"
           u"       THEN 'Podstawowe' END AS RODZAJ\n"
           u"FROM mu_prac INNER JOIN mu_umiej ON PMP_PMU_ID = PMU_ID\n"
           u"WHERE PMP_KON_ID = :ID"_s;
}

int AddEmployeePositions(const QSqlDatabase &db, int employeeId, const QList<int> &positionIds)
{
    return AddLinks(db, EmployeePositionLink, employeeId, positionIds);
}

int AddEmployeeSkills(const QSqlDatabase &db, int employeeId, const QList<int> &skillIds)
{
    int added = 0;
    db::Transaction transaction(db);
    for (int skill : skillIds) {
        // The lookup also sees rows inserted earlier in this loop, so a repeated id is added once:
        // for skills 5, 5 and 8 with 8 already held, the result is 1.
        const QVariant found = db::selectValue(
            db, u"SELECT PMP_ID FROM mu_prac WHERE PMP_KON_ID = :KON_ID AND PMP_PMU_ID = :ID "_s,
            {{u":KON_ID"_s, employeeId}, {u":ID"_s, skill}});
        if (found.isValid())
            continue;
        insertRow(db, u"mu_prac"_s, {{u"PMP_KON_ID"_s, employeeId}, {u"PMP_PMU_ID"_s, skill}});
        ++added;
    }
    transaction.commit();
    return added;
}

void RemoveEmployeePosition(const QSqlDatabase &db, int employeeId, int positionId)
{
    // Deletes by the pair and not by TRS_ID, so the link goes whether it is basic or additional.
    db::execIgnoringError(db, u"DELETE FROM strans WHERE TRS_TYP=21 AND TRS_PID = :PID AND TRS_RID = :RID "_s,
                          {{u":PID"_s, employeeId}, {u":RID"_s, positionId}});
}

void RemoveEmployeeSkill(const QSqlDatabase &db, int skillRowId)
{
    db::execIgnoringError(db, u"DELETE FROM mu_prac WHERE PMP_ID = :ID "_s, {{u":ID"_s, skillRowId}});
}

QList<int> SkillsRequiredBy(const QSqlDatabase &db, int positionId)
{
    QList<int> skills;
    // In kind 22 TRS_PID holds the position, whereas in kind 21 it holds the employee.
    db::Query q(db, u"SELECT TRS_RID FROM strans WHERE TRS_TYP=22 AND TRS_PID = :ID "_s);
    q.bind(u":ID"_s, positionId).exec();
    while (q.next())
        skills.append(q.value(0).toInt());
    return skills;
}

bool LinkGroupPosition(const QSqlDatabase &db, int employeeId, const QString &groupCode)
{
    // An employee without a group keeps its positions as they are.
    if (employeeId <= 0 || groupCode.trimmed().isEmpty())
        return false;
    db::Transaction transaction(db);
    // Compares codes, not ids, and accepts an additional position as well as a basic one. The
    // early return comes before the first write, so there is nothing to commit.
    const QVariant held = db::selectValue(
        db, u"SELECT TRS_ID FROM strans INNER JOIN slownik ON SLO_ID = TRS_RID "
            u"WHERE TRS_TYP=21 AND TRS_PID = :PID AND SLO_KOD = :KOD"_s,
        {{u":PID"_s, employeeId}, {u":KOD"_s, groupCode}});
    if (held.isValid())
        return false;
    // Must run before the new link is made basic, otherwise that link would be demoted too. With A
    // basic and group code B, A goes to 2 and B is linked with 1. If the dictionary has no B, A is
    // still demoted and the employee is left without a basic position.
    db::execute(db, u"UPDATE strans SET TRS_ILOSC = 2 WHERE TRS_TYP=21 AND TRS_PID = :PID AND TRS_ILOSC = 1"_s,
                {{u":PID"_s, employeeId}});
    const std::optional<QVariantList> entry =
        DictionaryEntry(db, PositionDictionary, u"SLO_KOD"_s, groupCode, {u"SLO_ID"_s});
    const int position = entry ? entry->constFirst().toInt() : 0;
    if (position > 0) {
        const QVariant link = db::selectValue(
            db, u"SELECT TRS_ID FROM strans WHERE TRS_TYP=21 AND TRS_PID = :PID AND TRS_RID = :RID "_s,
            {{u":PID"_s, employeeId}, {u":RID"_s, position}});
        if (link.isValid())
            db::execute(db, u"UPDATE strans SET TRS_ILOSC = 1 WHERE TRS_ID = :ID"_s, {{u":ID"_s, link}});
        else
            insertRow(db, u"strans"_s,
                      {{u"TRS_TYP"_s, EmployeePositionLink},
                       {u"TRS_PID"_s, employeeId},
                       {u"TRS_RID"_s, position},
                       {u"TRS_DATA"_s, workstationNow()},
                       {u"TRS_ILOSC"_s, 1}});
    }
    transaction.commit();
    return true;
}

// ---- HR-card entries

QString EmployeeHrCardEntriesSql()
{
    // The KAD_TYP condition is needed because KAD_KON_ID holds an employee id in type 1 but a
    // template id in type 2, and the two may be the same number.
    return u"SELECT "_s + HrCardEntryFields().join(u", "_s)
           + u"\n  FROM zkart\n WHERE KAD_KAS_ID = :KAS_ID AND KAD_KON_ID = :KON_ID AND KAD_TYP=1"_s;
}

int InsertHrCardEntry(const QSqlDatabase &db, int employeeId, int schemaId, const QDate &today, const QString &nick,
                      const QDateTime &now)
{
    return insertRow(db, u"zkart"_s,
                     {{u"KAD_TYP"_s, 1},
                      {u"KAD_KON_ID"_s, employeeId},
                      {u"KAD_KAS_ID"_s, schemaId},
                      {u"KAD_DATA"_s, today},
                      {u"KAD_NICK_ZMI"_s, nick},
                      {u"KAD_DATA_ZMI"_s, now}})
        .toInt();
}

void WriteHrCardEntryCell(const QSqlDatabase &db, int entryId, const QString &field, const QVariant &value,
                          const QString &nick, const QDateTime &now)
{
    // A column name cannot be bound as a parameter and goes into the SQL text, so it must first be
    // found in the catalogue. KAD_ID is refused because it identifies the entry.
    const db::SchemaCatalogue &catalogue = db::catalogue();
    const QString column = field.toUpper();
    if (!catalogue.hasColumn(u"zkart"_s, column) || column == u"KAD_ID"_s)
        throw Error(u"Tej kolumny nie można zmienić."_s, u"zkart."_s + field);
    // Only text is cut to the column's width; values of other types are passed on as they are.
    QVariant stored = value;
    if (stored.typeId() == QMetaType::QString)
        stored = catalogue.cutToWidth(u"zkart"_s, column, stored.toString());
    db::Transaction transaction(db);
    db::execute(db, u"UPDATE zkart SET "_s + column + u" = :VALUE WHERE KAD_ID = :ID"_s,
                {{u":VALUE"_s, stored}, {u":ID"_s, entryId}});
    // Written after the value, so the stamp wins even when the edited column is itself
    // KAD_NICK_ZMI or KAD_DATA_ZMI. The shared transaction keeps a value from being stored without
    // its stamp.
    db::execute(db, u"UPDATE zkart SET KAD_NICK_ZMI = :NICK, KAD_DATA_ZMI = :TERAZ WHERE KAD_ID = :ID"_s,
                {{u":NICK"_s, nick}, {u":TERAZ"_s, now}, {u":ID"_s, entryId}});
    transaction.commit();
}

void ToggleHrCardConfirmation(const QSqlDatabase &db, int entryId, const QString &nick, const QDateTime &now)
{
    // The nick alone decides whether the entry is confirmed; the date is not looked at. NULL reads
    // as an empty text and so counts as unconfirmed. The change stamp is left untouched.
    const QString confirmedBy =
        db::selectValue(db, u"SELECT KAD_NICK_ZATW FROM zkart WHERE KAD_ID = :ID"_s, {{u":ID"_s, entryId}}).toString();
    if (!confirmedBy.isEmpty())
        db::execute(db, u"UPDATE zkart SET KAD_NICK_ZATW = NULL, KAD_DATA_ZATW = NULL WHERE KAD_ID = :ID"_s,
                    {{u":ID"_s, entryId}});
    else
        db::execute(db, u"UPDATE zkart SET KAD_NICK_ZATW = :NICK, KAD_DATA_ZATW = :TERAZ WHERE KAD_ID = :ID"_s,
                    {{u":NICK"_s, nick}, {u":TERAZ"_s, now}, {u":ID"_s, entryId}});
}

int CopyHrCardTemplateToEmployee(const QSqlDatabase &db, int templateId, int employeeId, const QString &nick,
                                 const QDateTime &now)
{
    // The template is read completely, and its query closed by the inner block, before the first
    // insert into the same table.
    QList<QVariantMap> entries;
    {
        db::Query q(db, u"SELECT * FROM zkart WHERE KAD_TYP=2 AND KAD_KON_ID = :ID ORDER BY KAD_ID"_s);
        q.bind(u":ID"_s, templateId).exec();
        const QStringList columns = db::catalogue().columnNames(u"zkart"_s);
        while (q.next()) {
            QVariantMap values;
            for (const QString &column : columns) {
                // The key is left out so that each copy receives its own KAD_ID.
                if (column.compare(u"KAD_ID"_s, Qt::CaseInsensitive) != 0)
                    values.insert(column, q.value(column));
            }
            entries.append(values);
        }
    }
    db::Transaction transaction(db);
    // Works on a copy of each row and sets the type, owner and change stamp anew. KAD_KAS_ID is
    // carried over, which keeps each entry in its schema. A template without entries gives 0.
    for (QVariantMap values : std::as_const(entries)) {
        values.insert(u"KAD_TYP"_s, 1);
        values.insert(u"KAD_KON_ID"_s, employeeId);
        values.insert(u"KAD_NICK_ZMI"_s, nick);
        values.insert(u"KAD_DATA_ZMI"_s, now);
        insertRow(db, u"zkart"_s, values);
    }
    transaction.commit();
    return int(entries.size());
}

} // namespace tmr::employees
