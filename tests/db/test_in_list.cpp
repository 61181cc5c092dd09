#include "test_main.h"
#include "test_database.h"

#include "db/in_list.h"
#include "db/query.h"
#include "db/schema_catalogue.h"

using namespace Qt::StringLiterals;
using namespace tmr::db;

// The IN list of a statement: every value is bound under its own name, so
// texts with quotes or SQL in them are only compared, numbers and texts
// match as the engine compares them, an empty list matches nothing, and two
// lists of one statement keep their names apart.
class InListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<tmr::test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    QStringList names(const QString &where, const Bindings &bindings)
    {
        Query query(db(), u"SELECT TI_NAME FROM t_in WHERE "_s + where + u" ORDER BY TI_ID"_s);
        query.bind(bindings).exec();
        QStringList found;
        while (query.next())
            found.append(query.value(0).toString());
        return found;
    }

private slots:
    void initTestCase()
    {
        catalogue().declare(TableDef(u"t_in"_s).identity(u"TI_ID"_s).varchar(u"TI_NAME"_s, 40).integer(u"TI_NUMBER"_s));
    }

    void init()
    {
        m_database = std::make_unique<tmr::test::TestDatabase>();
        const QList<std::pair<QString, int>> rows{
            {u"Anna"_s, 1}, {u"O'Brien"_s, 2}, {u"x' OR '1'='1"_s, 3}, {u"Ewa"_s, 4}};
        for (const auto &[name, number] : rows)
            execute(db(), u"INSERT INTO t_in (TI_NAME, TI_NUMBER) VALUES (:N, :V)"_s, {{u":N"_s, name}, {u":V"_s, number}});
    }

    void cleanup() { m_database.reset(); }

    void valuesAreBound()
    {
        Bindings bindings;
        const QString sql = inList(u"TI_NAME"_s, QStringList{u"O'Brien"_s, u"Ewa"_s}, u"NAME"_s, bindings);
        QVERIFY(!sql.contains(u"Brien"_s));
        QCOMPARE(names(sql, bindings), (QStringList{u"O'Brien"_s, u"Ewa"_s}));

        // A text written as SQL matches only the row that holds that text.
        Bindings injected;
        QCOMPARE(names(inList(u"TI_NAME"_s, QStringList{u"x' OR '1'='1"_s}, u"NAME"_s, injected), injected),
                 QStringList{u"x' OR '1'='1"_s});
    }

    void numbersAndEmptyLists()
    {
        Bindings bindings;
        QCOMPARE(names(inList(u"TI_NUMBER"_s, QList<int>{4, 1, 9}, u"N"_s, bindings), bindings),
                 (QStringList{u"Anna"_s, u"Ewa"_s}));
        Bindings none;
        QCOMPARE(names(inList(u"TI_NUMBER"_s, QList<int>{}, u"N"_s, none), none), QStringList());
        QVERIFY(none.isEmpty());
    }

    void twoListsInOneStatement()
    {
        Bindings bindings;
        const QString sql = inList(u"TI_NUMBER"_s, QList<int>{1, 2, 3}, u"A"_s, bindings) + u" AND "_s
                            + inList(u"TI_NAME"_s, QStringList{u"Anna"_s, u"Ewa"_s}, u"B"_s, bindings);
        QCOMPARE(names(sql, bindings), QStringList{u"Anna"_s});
    }
};

TMR_TEST_MAIN(InListTest)
#include "test_in_list.moc"
