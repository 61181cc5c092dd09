#include "employees/skills/sample_skills_matrix.h"

#include "db/query.h"
#include "employees/skills/skills_matrix.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/row_insert.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

const QDateTime trainingDate(QDate(2025, 1, 2), QTime(8, 0));

struct SkillRow
{
    const char16_t *name;
    int cycle;
    const char16_t *category;
};

// Categories: name and parent name ("" top level).
const std::pair<const char16_t *, const char16_t *> categories[] = {
    {u"Bezpieczeństwo", u""},
    {u"Uprawnienia", u""},
    {u"Urządzenia transportowe", u"Uprawnienia"},
    {u"Magazyn", u""},
};

const SkillRow skills[] = {
    {u"Szkolenie BHP okresowe", 3, u"Bezpieczeństwo"},
    {u"Pierwsza pomoc", 2, u"Bezpieczeństwo"},
    {u"Obsługa wózka widłowego (UDT)", 5, u"Urządzenia transportowe"},
    {u"Prawo jazdy kat. C", 10, u"Uprawnienia"},
    {u"Obsługa skanera magazynowego", 0, u"Magazyn"},
    {u"Inwentaryzacja", 101, u"Magazyn"},
};

struct PositionRow
{
    const char16_t *name;
    const char16_t *sortKey;
    int workplaces;
    int shifts;
    QList<int> skills;        // indexes into `skills`
    QList<int> possessed;     // skills the holders have confirmed
    double level;             // TRS_WARTOSC of the holders
};

const PositionRow positions[] = {
    {u"Magazynier", u"04", 3, 2, {0, 4, 5}, {0, 4}, 1},
    {u"Operator wózka", u"06", 1, 2, {0, 2}, {0, 2}, 2},
    {u"Kierowca", u"07", 1, 1, {0, 1, 3}, {0, 1, 3}, 3},
};

} // namespace

void WriteSampleSkillsMatrix(const QSqlDatabase &db)
{
    QHash<QString, int> categoryIds;
    for (const auto &[name, parent] : categories) {
        const int parentId = categoryIds.value(QString::fromUtf16(parent), 0);
        categoryIds.insert(QString::fromUtf16(name), InsertCategory(db, parentId, QString::fromUtf16(name)));
    }
    QList<int> skillIds;
    for (const SkillRow &s : skills)
        skillIds.append(insertRow(db, u"mu_umiej"_s,
                                  {{u"PMU_NAZWA"_s, QString::fromUtf16(s.name)},
                                   {u"PMU_CYKL"_s, s.cycle},
                                   {u"PMU_TREE"_s, categoryIds.value(QString::fromUtf16(s.category))}})
                            .toInt());
    for (const PositionRow &p : positions) {
        const QString name = QString::fromUtf16(p.name);
        // A position the sample dictionaries already hold gets the counts
        // and keeps its place in their order.
        const std::optional<QVariantList> entry =
            DictionaryEntry(db, PositionDictionary, u"SLO_KOD"_s, name, {u"SLO_ID"_s});
        int position = entry ? entry->constFirst().toInt() : 0;
        if (position == 0)
            position = insertRow(db, u"slownik"_s,
                                 {{u"SLO_SLOWNIK"_s, PositionDictionary},
                                  {u"SLO_KOD"_s, name},
                                  {u"SLO_NAZWA"_s, u"Magazyn"_s},
                                  {u"SLO_PAR2"_s, QString::fromUtf16(p.sortKey)}})
                           .toInt();
        db::execute(db,
                    u"UPDATE slownik SET SLO_LICZBA1 = :L1, SLO_LICZBA2 = :L2, SLO_LICZBA3 = :L3 WHERE SLO_ID = :ID"_s,
                    {{u":L1"_s, p.workplaces},
                     {u":L2"_s, p.shifts},
                     {u":L3"_s, PersonsRequired(p.workplaces, p.shifts)},
                     {u":ID"_s, position}});
        for (int skill : p.skills)
            insertRow(db, u"strans"_s,
                      {{u"TRS_TYP"_s, RequiredSkillLink},
                       {u"TRS_PID"_s, position},
                       {u"TRS_RID"_s, skillIds.at(skill)},
                       {u"TRS_DATA"_s, trainingDate}});
        // The employees whose contract names the position hold it.
        db::Query holders(db, u"SELECT DISTINCT UMO_KON_ID FROM zumowy WHERE UMO_STAN = :STAN"_s);
        holders.bind(u":STAN"_s, name).exec();
        QList<int> employees;
        while (holders.next())
            employees.append(holders.value(0).toInt());
        for (int employee : std::as_const(employees)) {
            db::execute(db, u"UPDATE hkontrah SET KON_SD = :SD WHERE KON_ID = :ID"_s,
                        {{u":SD"_s, name}, {u":ID"_s, employee}});
            insertRow(db, u"strans"_s,
                      {{u"TRS_TYP"_s, EmployeePositionLink},
                       {u"TRS_PID"_s, employee},
                       {u"TRS_RID"_s, position},
                       {u"TRS_ILOSC"_s, 1},
                       {u"TRS_WARTOSC"_s, p.level},
                       {u"TRS_DATA"_s, trainingDate}});
            for (int skill : p.possessed) {
                const QVariant found = db::selectValue(
                    db, u"SELECT PMP_ID FROM mu_prac WHERE PMP_KON_ID = :KON AND PMP_PMU_ID = :PMU"_s,
                    {{u":KON"_s, employee}, {u":PMU"_s, skillIds.at(skill)}});
                if (!found.isValid())
                    insertRow(db, u"mu_prac"_s,
                              {{u"PMP_KON_ID"_s, employee},
                               {u"PMP_PMU_ID"_s, skillIds.at(skill)},
                               {u"PMP_STAN"_s, 1},
                               {u"PMP_POZIOM"_s, 100},
                               {u"PMP_DATA"_s, trainingDate.date()}});
            }
        }
    }
}

} // namespace tmr::employees
