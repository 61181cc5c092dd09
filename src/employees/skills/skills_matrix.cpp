#include "employees/skills/skills_matrix.h"

#include "db/in_list.h"
#include "db/transaction.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/progress.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QSet>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

PickList pickList(const QStringList &values, const QStringList &texts)
{
    PickList list;
    list.values = values;
    list.texts = texts;
    return list;
}

// The category rows of the tree kind under one parent, by name.
QList<std::pair<int, QString>> childrenOf(const QSqlDatabase &db, int parentId)
{
    db::Query query(db, u"SELECT * FROM stree WHERE TRE_TREE = :TREE AND TRE_IDN = :IDN ORDER BY TRE_NAZWA "_s);
    query.bind(u":TREE"_s, SkillCategoryTree).bind(u":IDN"_s, parentId).exec();
    QList<std::pair<int, QString>> rows;
    while (query.next())
        rows.append({query.value(u"TRE_ID"_s).toInt(), query.value(u"TRE_NAZWA"_s).toString()});
    return rows;
}

void addChildren(const QSqlDatabase &db, int parentId, QList<CategoryNode> &into, QSet<int> &seen)
{
    for (const auto &[id, name] : childrenOf(db, parentId)) {
        // A row met twice (a parent chain that loops back) is shown once.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        CategoryNode node{id, name, {}};
        addChildren(db, id, node.children, seen);
        into.append(node);
    }
}

std::optional<int> parentOf(const QSqlDatabase &db, int id)
{
    const QVariant parent = db::selectValue(db, u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID "_s, {{u":ID"_s, id}});
    if (!parent.isValid())
        return std::nullopt;
    return parent.toInt();
}

bool categoryExists(const QSqlDatabase &db, int id)
{
    return db::selectValue(db, u"SELECT TRE_ID FROM stree WHERE TRE_ID = :ID "_s, {{u":ID"_s, id}}).isValid();
}

// The employee's positions, with the TRS_WARTOSC of the link row.
struct HeldPosition
{
    int id = 0;
    double level = 0;
};

QList<HeldPosition> positionsOf(const QSqlDatabase &db, int employeeId)
{
    db::Query query(db, u"SELECT SLO_ID, SLO_KOD, TRS_ILOSC, TRS_WARTOSC \n"
                        u"FROM slownik INNER JOIN strans ON TRS_TYP=21 AND TRS_RID = SLO_ID \n"
                        u"WHERE TRS_PID = :ID \n"
                        u"ORDER BY SLO_KOD "_s);
    query.bind(u":ID"_s, employeeId).exec();
    QList<HeldPosition> positions;
    while (query.next())
        positions.append({query.value(0).toInt(), query.value(3).toDouble()});
    return positions;
}

QList<int> requiredSkillsOf(const QSqlDatabase &db, int positionId)
{
    db::Query query(db, u"SELECT TRS_RID FROM strans WHERE TRS_TYP=22 AND TRS_PID = :ID "_s);
    query.bind(u":ID"_s, positionId).exec();
    QList<int> skills;
    while (query.next())
        skills.append(query.value(0).toInt());
    return skills;
}

// Whether the employee possesses the skill; a missing row is added, not possessed.
bool possessesSkill(const QSqlDatabase &db, int employeeId, int skillId)
{
    const QVariant state = db::selectValue(db,
                                           u"SELECT PMP_STAN FROM mu_prac "
                                           u"WHERE PMP_KON_ID = :KON_ID AND PMP_PMU_ID = :ID "_s,
                                           {{u":KON_ID"_s, employeeId}, {u":ID"_s, skillId}});
    if (state.isValid())
        return state.toInt() != 0;
    insertRow(db, u"mu_prac"_s, {{u"PMP_KON_ID"_s, employeeId}, {u"PMP_PMU_ID"_s, skillId}});
    return false;
}

} // namespace

PickList SkillCyclePickList()
{
    return pickList({u"0"_s, u"101"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"10"_s},
                    {u"brak"_s, u"pół roku"_s, u"rok"_s, u"dwa lata"_s, u"trzy lata"_s, u"cztery lata"_s,
                     u"pięć lat"_s, u"dziesięć lat"_s});
}

PickList PositionKindPickList()
{
    return pickList({u"0"_s, u"1"_s, u"2"_s}, {u"brak"_s, u"podstawowe"_s, u"dodatkowe"_s});
}

PickList QualificationLevelPickList()
{
    return pickList({u"0"_s, u"1"_s, u"2"_s, u"3"_s},
                    {u"brak"_s, u"pod nadzorem"_s, u"samodzielnie"_s, u"może szkolić"_s});
}

int PersonsRequired(double workplaces, double shifts)
{
    const qint64 p = qint64(std::llround(workplaces)) * qint64(std::llround(shifts));
    return int(p + p / 12);
}

// ---- Skill categories

CategoryTree ReadCategoryTree(const QSqlDatabase &db)
{
    CategoryTree tree;
    QSet<int> seen;
    addChildren(db, 0, tree.top, seen);
    db::Query all(db, u"SELECT * FROM stree WHERE TRE_TREE = :TREE "_s);
    all.bind(u":TREE"_s, SkillCategoryTree).exec();
    while (all.next()) {
        const int id = all.value(u"TRE_ID"_s).toInt();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        tree.others.append({id, all.value(u"TRE_NAZWA"_s).toString(), {}});
    }
    return tree;
}

int InsertCategory(const QSqlDatabase &db, int parentId, const QString &name)
{
    return insertRow(db, u"stree"_s,
                     {{u"TRE_TREE"_s, SkillCategoryTree}, {u"TRE_IDN"_s, parentId}, {u"TRE_NAZWA"_s, name}})
        .toInt();
}

bool RenameCategory(const QSqlDatabase &db, int id, const QString &name)
{
    return db::execute(db, u"UPDATE stree SET TRE_NAZWA = :NAZWA WHERE TRE_ID = :ID "_s,
                       {{u":NAZWA"_s, name.left(200)}, {u":ID"_s, id}})
           > 0;
}

void DeleteCategory(const QSqlDatabase &db, int id)
{
    db::execute(db, u"DELETE FROM stree WHERE TRE_ID = :ID "_s, {{u":ID"_s, id}});
}

CategoryMove MoveCategory(const QSqlDatabase &db, int id, int parentId)
{
    db::Transaction transaction(db);
    if (!categoryExists(db, id))
        return CategoryMove::Missing;
    // Walk up from the new parent: meeting the category itself means the
    // move would hang it below its own subtree. A chain that loops without
    // meeting it ends when a row repeats.
    QSet<int> visited;
    for (std::optional<int> at = parentId; at && *at != 0 && !visited.contains(*at); at = parentOf(db, *at)) {
        if (*at == id)
            return CategoryMove::Cycle;
        visited.insert(*at);
    }
    db::execute(db, u"UPDATE stree SET TRE_IDN = :IDN WHERE TRE_ID = :ID "_s, {{u":IDN"_s, parentId}, {u":ID"_s, id}});
    transaction.commit();
    return CategoryMove::Moved;
}

void AssignSkillsToCategory(const QSqlDatabase &db, const QList<int> &skillIds, int category)
{
    db::Transaction transaction(db);
    for (int skill : skillIds)
        db::execute(db, u"UPDATE mu_umiej SET PMU_TREE = :TREE WHERE PMU_ID = :ID "_s,
                    {{u":TREE"_s, category}, {u":ID"_s, skill}});
    transaction.commit();
}

QString SkillsListSql(std::optional<int> category)
{
    QString sql = u"SELECT NULL AS DS_OZN, PMU_ID, PMU_NAZWA, PMU_CYKL, PMU_TREE\n"
                  u"  FROM mu_umiej"_s;
    if (category)
        sql += u"\n WHERE PMU_TREE = :IDN"_s;
    return sql;
}

db::Bindings SkillsListBindings(std::optional<int> category)
{
    if (!category)
        return {};
    return {{u":IDN"_s, *category}};
}

// ---- Positions

QString PositionsListSql()
{
    const QStringList columns{
        u"NULL AS DS_OZN"_s, u"SLO_ID"_s, u"SLO_PAR2"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s,
        u"SLO_PAR3"_s, u"SLO_PAR5"_s, u"SLO_LICZBA1"_s, u"SLO_LICZBA2"_s, u"SLO_LICZBA3"_s,
        u"(SELECT COUNT(KON_ID) FROM hkontrah WHERE KON_SD = SLO_KOD AND KON_WIDOK = 0) AS ILOSC"_s};
    return u"SELECT P.*, COALESCE(P.SLO_LICZBA3, 0) - P.ILOSC AS POTRZEBA\n  FROM ("_s
           + DictionaryEntriesSql(PositionDictionary, columns) + u") P"_s;
}

QString RequiredSkillsSql()
{
    return u"SELECT PMU_NAZWA, PMU_ID\n"
           u"  FROM mu_umiej INNER JOIN strans ON TRS_TYP = 22 AND TRS_RID = PMU_ID\n"
           u" WHERE TRS_PID = :ID"_s;
}

void WritePositionCell(const QSqlDatabase &db, int positionId, const QString &field, const QVariant &value)
{
    static const QStringList writable{u"SLO_PAR2"_s,    u"SLO_KOD"_s,     u"SLO_NAZWA"_s,   u"SLO_PAR1"_s,
                                      u"SLO_PAR3"_s,    u"SLO_PAR5"_s,    u"SLO_LICZBA1"_s, u"SLO_LICZBA2"_s,
                                      u"SLO_LICZBA3"_s};
    const QString column = field.toUpper();
    if (!writable.contains(column))
        throw Error(u"Tej kolumny nie można zmienić."_s, u"slownik."_s + field);
    db::Transaction transaction(db);
    db::execute(db, u"UPDATE slownik SET "_s + column + u" = :VALUE WHERE SLO_ID = :ID"_s,
                {{u":VALUE"_s, value}, {u":ID"_s, positionId}});
    if (column == u"SLO_LICZBA1"_s || column == u"SLO_LICZBA2"_s) {
        db::Query query(db, u"SELECT SLO_LICZBA1, SLO_LICZBA2 FROM slownik WHERE SLO_ID = :ID"_s);
        query.bind(u":ID"_s, positionId).exec();
        if (query.next())
            db::execute(db, u"UPDATE slownik SET SLO_LICZBA3 = :VALUE WHERE SLO_ID = :ID"_s,
                        {{u":VALUE"_s, PersonsRequired(query.value(0).toDouble(), query.value(1).toDouble())},
                         {u":ID"_s, positionId}});
    }
    transaction.commit();
}

int AddLinks(const QSqlDatabase &db, int linkKind, int parentId, const QList<int> &ids)
{
    int added = 0;
    db::Transaction transaction(db);
    for (int id : ids) {
        const QVariant found = db::selectValue(
            db, u"SELECT TRS_ID FROM strans WHERE TRS_TYP = :TYP AND TRS_PID = :PID AND TRS_RID = :RID "_s,
            {{u":TYP"_s, linkKind}, {u":PID"_s, parentId}, {u":RID"_s, id}});
        if (found.isValid())
            continue;
        insertRow(db, u"strans"_s,
                  {{u"TRS_TYP"_s, linkKind},
                   {u"TRS_PID"_s, parentId},
                   {u"TRS_RID"_s, id},
                   {u"TRS_DATA"_s, workstationNow()}});
        ++added;
    }
    transaction.commit();
    return added;
}

int AddRequiredSkills(const QSqlDatabase &db, int positionId, const QList<int> &skillIds)
{
    return AddLinks(db, RequiredSkillLink, positionId, skillIds);
}

void RemoveRequiredSkill(const QSqlDatabase &db, int positionId, int skillId)
{
    db::execIgnoringError(db, u"DELETE FROM strans WHERE TRS_TYP=22 AND TRS_PID = :PID AND TRS_RID = :RID "_s,
                          {{u":PID"_s, positionId}, {u":RID"_s, skillId}});
}

TrainedPersonsQuery TrainedPersonsListQuery(int positionId, const QString &site)
{
    TrainedPersonsQuery q;
    q.sql = u"SELECT NULL AS DS_OZN, KON_ID AS [ID], KON_SKROT, TRS_WARTOSC\n"
            u"  FROM hkontrah INNER JOIN strans ON TRS_TYP = 21 AND TRS_PID = KON_ID\n"
            u" WHERE TRS_RID = :ID AND KON_WIDOK = 0"_s;
    q.bindings = {{u":ID"_s, positionId}};
    if (site == u"BREDMOR"_s) {
        q.sql += u" AND KON_STAN = :BREDMOR"_s;
        q.bindings.append({u":BREDMOR"_s, u"BREDMOR"_s});
    }
    return q;
}

// ---- Verification

void VerifyEmployeeSkills(const QSqlDatabase &db, int employeeId)
{
    db::Transaction transaction(db);
    QList<int> required;
    for (const HeldPosition &position : positionsOf(db, employeeId)) {
        const QList<int> skills = requiredSkillsOf(db, position.id);
        bool allPossessed = true;
        for (int skill : skills) {
            if (!required.contains(skill))
                required.append(skill);
            // Every skill is examined, so each missing row is created.
            allPossessed = possessesSkill(db, employeeId, skill) && allPossessed;
        }
        if (skills.isEmpty())
            continue;
        double level = position.level;
        if (allPossessed && level < 2)
            level = 2;
        else if (!allPossessed && level > 1)
            level = 1;
        if (level != position.level)
            db::execute(db, u"UPDATE strans SET TRS_WARTOSC = :LEVEL WHERE TRS_TYP = 21 AND TRS_PID = :PID AND "
                            u"TRS_RID = :RID"_s,
                        {{u":LEVEL"_s, level}, {u":PID"_s, employeeId}, {u":RID"_s, position.id}});
    }
    // The rows neither possessed nor required go; a failure here is ignored.
    QString sql = u"DELETE FROM mu_prac  WHERE PMP_KON_ID = :KON_ID AND PMP_STAN=0 "_s;
    db::Bindings bindings{{u":KON_ID"_s, employeeId}};
    if (!required.isEmpty())
        sql += u" AND NOT "_s + db::inList(u"PMP_PMU_ID"_s, required, u"PMU"_s, bindings);
    db::execIgnoringError(db, sql, bindings);
    transaction.commit();
}

void VerifySkills(const QSqlDatabase &db, Progress &progress, std::optional<int> employeeId)
{
    QList<int> employees;
    if (employeeId) {
        employees.append(*employeeId);
    } else {
        db::Query query(db, u"SELECT KON_ID FROM hkontrah WHERE KON_TYP='P' "_s);
        query.exec();
        while (query.next())
            employees.append(query.value(0).toInt());
    }
    ProgressRun run(progress, QString::fromUtf16(VerificationTitle), int(employees.size()));
    for (int employee : std::as_const(employees)) {
        run.step();
        VerifyEmployeeSkills(db, employee);
    }
}

} // namespace tmr::employees
