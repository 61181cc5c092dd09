/*
 * Checks the database side of the skills matrix through its free functions, with no window
 * involved. The helpers insert raw rows for employees, positions, skills and the links between
 * them, a test calls the function it is about, and the outcome is mostly read back with plain SQL
 * instead of through the code being checked. Qt Test calls init() before each test function and
 * each data row, so rows of one test do not reach another. The helpers work only between init()
 * and cleanup(), while m_database is set.
 */
#include "test_main.h"
#include "test_database.h"

#include "db/query.h"
#include "employees/skills/skills_matrix.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/progress.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// Counts the steps of a run.
class CountingProgress : public NullProgress
{
public:
    QString title;
    // Starts at -1, so a run that never calls Start cannot pass for one that announced zero steps.
    int count = -1;
    int steps = 0;
    int stops = 0;

    void Start(const QString &t, int c, bool) override
    {
        title = t;
        count = c;
    }
    bool Postep() override
    {
        ++steps;
        return false;
    }
    void Stop() override { ++stops; }
};

// Takes one level only, in the order given; children are left out, so each level of a tree is
// compared by its own call.
QStringList names(const QList<CategoryNode> &nodes)
{
    QStringList result;
    for (const CategoryNode &node : nodes)
        result.append(node.name);
    return result;
}

} // namespace

// The rules of the skills matrix on SQLite and PostgreSQL: persons
// required, the category tree and its moves, the required-skill links, the
// positions' counts, the trained persons and the verification of an
// employee's skills and qualification levels.
class SkillsMatrixTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // NULL and text that is not a number convert to 0 here, so a 0 alone does not show that a row
    // exists.
    int scalar(const QString &sql, const db::Bindings &bindings = {}) const
    {
        return db::selectValue(db(), sql, bindings).toInt();
    }

    // The position is stored in KON_SD by its name, the same text as the position's SLO_KOD, not
    // by its id. A hidden value of 1 marks an employee left out of counts and lists.
    int employee(const QString &name, int hidden = 0, const QString &position = {})
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, name}, {u"KON_WIDOK"_s, hidden},
                          {u"KON_SD"_s, position}})
            .toInt();
    }
    // Positions are the rows of slownik with SLO_SLOWNIK 49. Workplaces and shifts stay unset,
    // which the recomputation test relies on.
    int position(const QString &name, double required = 0)
    {
        return insertRow(db(), u"slownik"_s,
                         {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, name}, {u"SLO_LICZBA3"_s, required}})
            .toInt();
    }
    int skill(const QString &name, int category = 0)
    {
        return insertRow(db(), u"mu_umiej"_s, {{u"PMU_NAZWA"_s, name}, {u"PMU_TREE"_s, category}}).toInt();
    }
    // Links of type 21 run from employee (TRS_PID) to position (TRS_RID) and carry the level in
    // TRS_WARTOSC, so one employee can have a different level for each position.
    void hold(int employeeId, int positionId, double level)
    {
        insertRow(db(), u"strans"_s,
                  {{u"TRS_TYP"_s, 21}, {u"TRS_PID"_s, employeeId}, {u"TRS_RID"_s, positionId}, {u"TRS_WARTOSC"_s, level}});
    }
    // Links of type 22 share the table but run from position to skill, so what TRS_PID holds
    // depends on TRS_TYP.
    void require(int positionId, int skillId)
    {
        insertRow(db(), u"strans"_s, {{u"TRS_TYP"_s, 22}, {u"TRS_PID"_s, positionId}, {u"TRS_RID"_s, skillId}});
    }
    // State 0 is not possessed; 1 and 2 both count as possessed.
    void skillRow(int employeeId, int skillId, int state)
    {
        insertRow(db(), u"mu_prac"_s, {{u"PMP_KON_ID"_s, employeeId}, {u"PMP_PMU_ID"_s, skillId}, {u"PMP_STAN"_s, state}});
    }
    double level(int employeeId, int positionId) const
    {
        return db::selectValue(db(), u"SELECT TRS_WARTOSC FROM strans WHERE TRS_TYP = 21 AND TRS_PID = :E AND TRS_RID = :P"_s,
                               {{u":E"_s, employeeId}, {u":P"_s, positionId}})
            .toDouble();
    }
    // The employee's skill rows as "skill:state", by skill.
    QStringList skillRows(int employeeId) const
    {
        // Ordering by skill id lets the result be compared with lists built in the order the
        // skills were inserted.
        db::Query query(db(), u"SELECT PMP_PMU_ID, PMP_STAN FROM mu_prac WHERE PMP_KON_ID = :E ORDER BY PMP_PMU_ID"_s);
        query.bind(u":E"_s, employeeId).exec();
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString() + u':' + query.value(1).toString());
        return rows;
    }

private slots:
    void init() { m_database = std::make_unique<test::TestDatabase>(); }
    void cleanup() { m_database.reset(); }

    void personsRequired_data()
    {
        QTest::addColumn<double>("workplaces");
        QTest::addColumn<double>("shifts");
        QTest::addColumn<int>("persons");
        // The expected numbers fit the product plus one for each full twelve in it: 7 x 3 is 21,
        // plus 1 gives 22; 12 x 2 is 24, plus 2 gives 26; 5 x 5 is 25, plus 2 gives 27. Below
        // twelve nothing is added, so 11 x 1 stays 11.
        QTest::newRow("7 x 3") << 7.0 << 3.0 << 22;
        QTest::newRow("12 x 2") << 12.0 << 2.0 << 26;
        QTest::newRow("11 x 1") << 11.0 << 1.0 << 11;
        QTest::newRow("0 x 9") << 0.0 << 9.0 << 0;
        QTest::newRow("2 x 3") << 2.0 << 3.0 << 6;
        QTest::newRow("5 x 5") << 5.0 << 5.0 << 27;
    }
    void personsRequired()
    {
        QFETCH(double, workplaces);
        QFETCH(double, shifts);
        QFETCH(int, persons);
        QCOMPARE(PersonsRequired(workplaces, shifts), persons);
    }

    void editingWorkplacesOrShiftsRecomputesPersonsRequired()
    {
        const int p = position(u"Spawacz"_s, 5);
        WritePositionCell(db(), p, u"SLO_LICZBA1"_s, 4);
        // Shifts are still unset and count as 0, so 4 x 0 replaces the initial 5 with 0. With 3
        // shifts the product is 12, which holds one full twelve, hence 13.
        QCOMPARE(scalar(u"SELECT SLO_LICZBA3 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, p}}), 0);
        WritePositionCell(db(), p, u"SLO_LICZBA2"_s, 3);
        QCOMPARE(scalar(u"SELECT SLO_LICZBA3 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, p}}), 13);
        // The persons required stay editable; other columns leave them alone.
        WritePositionCell(db(), p, u"SLO_LICZBA3"_s, 20);
        WritePositionCell(db(), p, u"SLO_PAR2"_s, u"05"_s);
        QCOMPARE(scalar(u"SELECT SLO_LICZBA3 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, p}}), 20);
        QVERIFY_THROWS_EXCEPTION(Error, WritePositionCell(db(), p, u"SLO_SLOWNIK"_s, 1));
    }

    void categoryTreeHangsOrphansUnderOthers()
    {
        // Names are inserted out of alphabetical order on both levels, so the order expected below
        // has to come from sorting.
        const int tools = InsertCategory(db(), 0, u"Narzędzia"_s);
        const int safety = InsertCategory(db(), 0, u"BHP"_s);
        InsertCategory(db(), tools, u"Wiertarki"_s);
        const int saws = InsertCategory(db(), tools, u"Piły"_s);
        InsertCategory(db(), saws, u"Tarczowe"_s);
        // A deleted parent: its child and grandchild hang flat under "Pozostałe".
        const int gone = InsertCategory(db(), 0, u"Usunięta"_s);
        const int orphan = InsertCategory(db(), gone, u"Sierota"_s);
        InsertCategory(db(), orphan, u"Wnuk"_s);
        InsertCategory(db(), 999, u"Bez rodzica"_s);
        // Removes only the category's own row. Its child keeps the id of the deleted parent, and
        // that is what makes it an orphan.
        DeleteCategory(db(), gone);
        // Another tree's rows are not skill categories.
        insertRow(db(), u"stree"_s, {{u"TRE_TREE"_s, 5}, {u"TRE_IDN"_s, 0}, {u"TRE_NAZWA"_s, u"Obca"_s}});

        const CategoryTree tree = ReadCategoryTree(db());
        QCOMPARE(names(tree.top), (QStringList{u"BHP"_s, u"Narzędzia"_s}));
        QCOMPARE(tree.top.at(0).id, safety);
        QCOMPARE(names(tree.top.at(1).children), (QStringList{u"Piły"_s, u"Wiertarki"_s}));
        QCOMPARE(names(tree.top.at(1).children.at(0).children), QStringList{u"Tarczowe"_s});
        QStringList others = names(tree.others);
        others.sort();
        QCOMPARE(others, (QStringList{u"Bez rodzica"_s, u"Sierota"_s, u"Wnuk"_s}));
        for (const CategoryNode &node : tree.others)
            QVERIFY(node.children.isEmpty());
        QVERIFY(ReadCategoryTree(db()).top.size() == 2);
    }

    void movingACategoryRefusesACycle()
    {
        // Builds the chain A > B > C. C is two levels below A, so the check for a cycle has to
        // follow the parents beyond the first.
        const int a = InsertCategory(db(), 0, u"A"_s);
        const int b = InsertCategory(db(), a, u"B"_s);
        const int c = InsertCategory(db(), b, u"C"_s);
        const auto parent = [this](int id) {
            return scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, id}});
        };
        QCOMPARE(MoveCategory(db(), a, a), CategoryMove::Cycle);
        QCOMPARE(MoveCategory(db(), a, c), CategoryMove::Cycle);
        QCOMPARE(parent(a), 0);
        QCOMPARE(MoveCategory(db(), c, 0), CategoryMove::Moved);
        QCOMPARE(parent(c), 0);
        // C is at the top now, so the move refused before is allowed and the tree becomes C > A >
        // B.
        QCOMPARE(MoveCategory(db(), a, c), CategoryMove::Moved);
        QCOMPARE(parent(a), c);
        // A row that is gone stores nothing, neither moved nor renamed.
        DeleteCategory(db(), b);
        // The target is the top level, which rules out a cycle, so the refusal can only come from
        // the deleted row.
        QCOMPARE(MoveCategory(db(), b, 0), CategoryMove::Missing);
        QVERIFY(!RenameCategory(db(), b, u"Nowa"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree"_s), 2);
        QVERIFY(RenameCategory(db(), a, u"Nowa"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT TRE_NAZWA FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, a}}).toString(),
                 u"Nowa"_s);
    }

    void requiredSkillsAreAddedOnce()
    {
        const int p = position(u"Magazynier"_s);
        const int s1 = skill(u"BHP"_s);
        const int s2 = skill(u"Wózek"_s);
        // The repeated s1 is dropped within the one call: three ids given, two links added.
        QCOMPARE(AddRequiredSkills(db(), p, {s1, s2, s1}), 2);
        QCOMPARE(AddRequiredSkills(db(), p, {s2}), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM strans WHERE TRS_TYP = 22 AND TRS_PID = :P"_s, {{u":P"_s, p}}), 2);
        QVERIFY(db::selectValue(db(), u"SELECT TRS_DATA FROM strans WHERE TRS_RID = :S"_s, {{u":S"_s, s1}}).isValid());
        RemoveRequiredSkill(db(), p, s1);
        db::Query query(db(), RequiredSkillsSql());
        query.bind(u":ID"_s, p).exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(u"PMU_ID"_s).toInt(), s2);
        QVERIFY(!query.next());
    }

    // Hidden employees are verified, but neither counted nor listed as trained.
    void hiddenEmployeesAreVerifiedButNotCountedOrListed()
    {
        const int p = position(u"Kierowca"_s, 3);
        const int s = skill(u"Prawo jazdy C"_s);
        require(p, s);
        const int visible = employee(u"Nowak Jan"_s, 0, u"Kierowca"_s);
        const int hidden = employee(u"Kowal Ewa"_s, 1, u"Kierowca"_s);
        hold(visible, p, 2);
        hold(hidden, p, 3);

        db::Query positions(db(), PositionsListSql());
        positions.exec();
        QVERIFY(positions.next());
        // Three required less one visible employee leaves a need of 2; counting the hidden one as
        // well would give 1.
        QCOMPARE(positions.value(u"ILOSC"_s).toInt(), 1);
        QCOMPARE(positions.value(u"POTRZEBA"_s).toDouble(), 2.0);

        for (const QString &site : {QString(), u"BREDMOR"_s}) {
            const TrainedPersonsQuery trained = TrainedPersonsListQuery(p, site);
            // PostgreSQL does not accept square brackets around a name, so [ID] in the text
            // becomes plain ID before the query runs.
            db::Query list(db(), QString(trained.sql).replace(u"[ID]"_s, u"ID"_s));
            list.bind(trained.bindings).exec();
            QStringList listed;
            while (list.next())
                listed.append(list.value(u"KON_SKROT"_s).toString());
            // BREDMOR lists only its own unit's people.
            QCOMPARE(listed, site.isEmpty() ? QStringList{u"Nowak Jan"_s} : QStringList());
        }

        CountingProgress progress;
        VerifySkills(db(), progress);
        QCOMPARE(progress.title, u"Weryfikacja umiejętności pracowników"_s);
        QCOMPARE(progress.count, 2);
        QCOMPARE(progress.steps, 2);
        QCOMPARE(progress.stops, 1);
        // Neither employee had a row for the required skill. Verification creates it in state 0,
        // and the missing skill then pulls the levels 3 and 2 down to 1.
        QCOMPARE(skillRows(hidden), QStringList{QString::number(s) + u":0"_s});
        QCOMPARE(level(hidden, p), 1.0);
        QCOMPARE(level(visible, p), 1.0);
    }

    // One position of one employee: the required skills' rows ("P"
    // possessed, "N" not possessed, "-" none yet) and the level before and after.
    void verificationAdjustsTheLevel_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("after");
        // Four starting levels meet five cases each. Possessing every required skill lifts a level
        // below 2 to 2 and keeps 3; missing one lowers 2 and 3 to 1 and keeps 0 and 1. With
        // nothing required the level stays as it was.
        for (double before : {0.0, 1.0, 2.0, 3.0}) {
            const QByteArray level = QByteArray::number(before);
            QTest::newRow(QByteArray("all possessed, " + level).constData()) << u"PP"_s << before << std::max(before, 2.0);
            QTest::newRow(QByteArray("one not possessed, " + level).constData()) << u"PN"_s << before << std::min(before, 1.0);
            // Differs from the case before only in the order of the rows: a possessed skill read
            // later must not cancel a missing one read earlier.
            QTest::newRow(QByteArray("not possessed read first, " + level).constData()) << u"NP"_s << before << std::min(before, 1.0);
            QTest::newRow(QByteArray("one without a row, " + level).constData()) << u"P-"_s << before << std::min(before, 1.0);
            QTest::newRow(QByteArray("no requirements, " + level).constData()) << QString() << before << before;
        }
    }
    void verificationAdjustsTheLevel()
    {
        QFETCH(QString, rows);
        QFETCH(double, before);
        QFETCH(double, after);
        const int e = employee(u"Nowak Jan"_s);
        const int p = position(u"Magazynier"_s);
        hold(e, p, before);
        QStringList expected;
        for (QChar state : rows) {
            const int s = skill(u"Umiejętność "_s + QString::number(expected.size()));
            require(p, s);
            if (state != u'-')
                skillRow(e, s, state == u'P' ? 1 : 0);
            // For "P-" this expects state 1 for the first skill and 0 for the second, whose row
            // only the verification can have created.
            expected.append(QString::number(s) + (state == u'P' ? u":1"_s : u":0"_s));
        }
        VerifyEmployeeSkills(db(), e);
        QCOMPARE(level(e, p), after);
        // Every required skill has its row, a created one not possessed.
        QCOMPARE(skillRows(e), expected);
    }

    void skillRequiredByTwoPositionsIsListedOnce()
    {
        const int e = employee(u"Nowak Jan"_s);
        const int p1 = position(u"Magazynier"_s);
        const int p2 = position(u"Operator"_s);
        const int shared = skill(u"BHP"_s);
        const int own = skill(u"Wózek"_s);
        require(p1, shared);
        require(p2, shared);
        require(p2, own);
        skillRow(e, own, 1);
        hold(e, p1, 3);
        hold(e, p2, 0);
        VerifyEmployeeSkills(db(), e);
        // The shared skill's row is created once and kept; both positions miss it.
        QCOMPARE(skillRows(e), (QStringList{QString::number(shared) + u":0"_s, QString::number(own) + u":1"_s}));
        // A missing skill caps the level at 1 but does not lift it: 3 becomes 1, while 0 stays 0.
        QCOMPARE(level(e, p1), 1.0);
        QCOMPARE(level(e, p2), 0.0);
        // Once possessed, both rise.
        db::execute(db(), u"UPDATE mu_prac SET PMP_STAN = 2 WHERE PMP_PMU_ID = :S"_s, {{u":S"_s, shared}});
        // State 2 counts as possessed just as 1 does, so p1 rises from 1 and p2 from 0, both to 2.
        VerifyEmployeeSkills(db(), e);
        QCOMPARE(level(e, p1), 2.0);
        QCOMPARE(level(e, p2), 2.0);
    }

    void cleanupKeepsPossessedAndRequiredRows()
    {
        const int e = employee(u"Nowak Jan"_s);
        const int other = employee(u"Kowal Ewa"_s);
        const int p = position(u"Magazynier"_s);
        const int required = skill(u"Wymagana"_s);
        const int possessed = skill(u"Posiadana"_s);
        const int stale = skill(u"Zbędna"_s);
        // One skill for each fate: required but not possessed stays, possessed but not required
        // stays, neither of the two goes. The other employee's row for the stale skill shows that
        // the cleanup keeps to the verified employee.
        require(p, required);
        hold(e, p, 1);
        skillRow(e, required, 0);
        skillRow(e, possessed, 1);
        skillRow(e, stale, 0);
        skillRow(other, stale, 0);
        VerifyEmployeeSkills(db(), e);
        QStringList kept{QString::number(required) + u":0"_s, QString::number(possessed) + u":1"_s};
        kept.sort();
        QStringList rows = skillRows(e);
        rows.sort();
        QCOMPARE(rows, kept);
        QCOMPARE(skillRows(other), QStringList{QString::number(stale) + u":0"_s});

        // Without any requirement every row not possessed goes.
        const int idle = employee(u"Wolny Adam"_s);
        skillRow(idle, stale, 0);
        skillRow(idle, possessed, 1);
        CountingProgress progress;
        // The employee id limits the run to that one person, hence a single step although three
        // employees exist.
        VerifySkills(db(), progress, idle);
        QCOMPARE(progress.steps, 1);
        QCOMPARE(skillRows(idle), QStringList{QString::number(possessed) + u":1"_s});
    }
};

TMR_TEST_MAIN(SkillsMatrixTest)
#include "test_skills_matrix.moc"
