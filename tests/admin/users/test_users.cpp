/*
 * Runs the helpers of the user administration and compares their results with fixed expectations.
 * Tests that need rows add them through addUser() and hand the same connection to the function
 * under test, while the combo and restriction tests pass plain values and touch no table. The
 * combo tests come as pairs: the `_data` slot fills the rows and its partner fetches them by
 * column name, so names and types must agree in both.
 */
#include "test_main.h"
#include "test_database.h"

#include "admin/users/users.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The rules of the users table: the last-administrator count and guards,
// the level combos' stored values, the list query.
class UsersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_db;

    void addUser(const QString &nick, int administrator)
    {
        insertRow(m_db->db(), u"snick"_s, {{u"UZY_NICK"_s, nick}, {u"UZY_U0"_s, administrator}});
    }

private slots:
    // QtTest calls this before every test function and again for every data row, so no test builds
    // on rows added by another.
    void init() { m_db = std::make_unique<test::TestDatabase>(); }
    // Destroys the old database before init() makes the next; assigning over a live pointer would
    // construct the new one first, with both existing for a moment.
    void cleanup() { m_db.reset(); }

    // The count covers the whole table, system accounts included, binds the
    // nick and leaves out exactly the row of that nick.
    void administratorCount()
    {
        const QSqlDatabase db = m_db->db();
        addUser(u"O'Brien"_s, 1);
        addUser(u"ANNA"_s, 0);
        QCOMPARE(admin::OtherAdministratorCount(db, u"O'Brien"_s), 0);
        QCOMPARE(admin::OtherAdministratorCount(db, u"ANNA"_s), 1);
        // The nick is compared with its case: "o'brien" matches no row, so nobody is left out and
        // O'Brien himself is counted.
        QCOMPARE(admin::OtherAdministratorCount(db, u"o'brien"_s), 1);

        addUser(u"$SERWIS"_s, 1);
        addUser(u"EWA"_s, 7); // any value above 0 counts
        QCOMPARE(admin::OtherAdministratorCount(db, u"O'Brien"_s), 2);
        addUser(u"ZLY"_s, -1);
        // -1 is not above 0, so ZLY adds nothing: O'Brien, $SERWIS and EWA make 3.
        QCOMPARE(admin::OtherAdministratorCount(db, u"ANNA"_s), 3);
    }

    void mayDelete()
    {
        const QSqlDatabase db = m_db->db();
        addUser(u"ADMIN"_s, 1);
        addUser(u"ANNA"_s, 0);
        QVERIFY(!admin::MayDeleteUser(db, u"ADMIN"_s, 1));
        QVERIFY(admin::MayDeleteUser(db, u"ANNA"_s, 0));
        // A hidden system administrator lets the last listed one go.
        addUser(u"$SERWIS"_s, 1);
        QVERIFY(admin::MayDeleteUser(db, u"ADMIN"_s, 1));
    }

    // Only another user's nick differing in letter case alone is found; the
    // row being edited may change the case of its own nick.
    void nickDifferingInCase()
    {
        const QSqlDatabase db = m_db->db();
        addUser(u"ANNA"_s, 0);
        addUser(u"ŁUKASZ"_s, 0);
        QCOMPARE(admin::NickDifferingInCase(db, u"anna"_s, QString()), std::optional<QString>(u"ANNA"_s));
        // The match must fold letters beyond ASCII, which SQLite's built-in lower() leaves
        // unchanged.
        QCOMPARE(admin::NickDifferingInCase(db, u"łukasz"_s, u"EWA"_s), std::optional<QString>(u"ŁUKASZ"_s));
        QCOMPARE(admin::NickDifferingInCase(db, u"Anna"_s, u"ANNA"_s), std::nullopt);
        QCOMPARE(admin::NickDifferingInCase(db, u"ANNA"_s, u"ANNA"_s), std::nullopt);
        QCOMPARE(admin::NickDifferingInCase(db, u"ANNA"_s, QString()), std::nullopt); // the key refuses it
        QCOMPARE(admin::NickDifferingInCase(db, u"ANNAB"_s, QString()), std::nullopt);
        QCOMPARE(admin::NickDifferingInCaseMessage(u"ANNA"_s),
                 u"Użytkownik ANNA już istnieje. Nazwy użytkowników nie mogą różnić się tylko wielkością liter."_s);
    }

    void listQuery()
    {
        addUser(u"$SERWIS"_s, 1);
        addUser(u"ANNA"_s, 0);
        addUser(u"A$B"_s, 0);
        // The sort is appended to the list's SQL, so that text must end where an ORDER BY may
        // follow.
        db::Query query(m_db->db(), admin::UsersListSql() + u" ORDER BY UZY_NICK"_s);
        query.exec();
        QStringList nicks;
        while (query.next())
            nicks.append(query.value(u"UZY_NICK"_s).toString());
        // Only a leading $ hides an account; A$B stays listed.
        QCOMPARE(nicks, (QStringList{u"A$B"_s, u"ANNA"_s}));
    }

    void levelFromCombo_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1000: nothing stored
        QTest::newRow("chosen item") << 3 << u"zatwierdzenie"_s << 3;
        QTest::newRow("first item") << 0 << u"brak"_s << 0;
        QTest::newRow("typed number") << -1 << u"110"_s << 110;
        QTest::newRow("number shown as text") << -1 << u"7"_s << 7;
        // The text wins over an index that no longer fits it: item 2 is selected, yet 111 is
        // stored.
        QTest::newRow("typed over a chosen item") << 2 << u"111"_s << 111;
        QTest::newRow("typed item text") << -1 << u"kasowanie"_s << 4;
        QTest::newRow("text no number") << -1 << u"dużo"_s << -1000;
        QTest::newRow("empty text") << -1 << QString() << -1000;
    }

    void levelFromCombo()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(int, expected);
        const std::optional<int> level = admin::LevelFromCombo(index, text, admin::AccessLevelNames());
        // -1000 stands for "no value", because 0 is a real level and could not be told apart from
        // it.
        QCOMPARE(level.value_or(-1000), expected);
    }

    void comboForLevel_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("maxIndex");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty counts as 0") << QVariant() << 4 << 0 << QString();
        QTest::newRow("level") << QVariant(4) << 4 << 4 << QString();
        // 7 lies beyond the last index 4, so no item is selected and the number itself becomes the
        // text, which levelFromCombo() reads back as 7.
        QTest::newRow("above the items") << QVariant(7) << 4 << -1 << u"7"_s;
        QTest::newRow("administrator 1") << QVariant(1) << 1 << 1 << QString();
        QTest::newRow("administrator 2") << QVariant(2) << 1 << -1 << u"2"_s;
    }

    void comboForLevel()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, maxIndex);
        QFETCH(int, index);
        QFETCH(QString, text);
        const admin::ComboShowing showing = admin::ComboForLevel(stored, maxIndex);
        QCOMPARE(showing.index, index);
        QCOMPARE(showing.text, text);
    }

    void restrictionBoxes()
    {
        const QList<admin::RestrictionBit> bits = admin::RestrictionBits();
        QCOMPARE(bits.size(), 19);
        int sum = 0;
        for (const admin::RestrictionBit &bit : bits)
            sum |= bit.value;
        // The values are joined with OR, so 524287 means bits 0 to 18 all occur and no higher one
        // does.
        QCOMPARE(sum, (1 << 19) - 1);
        // 16384 is bit 14, whose box depends on the name passed as second argument.
        QVERIFY(!admin::RestrictionBitShown(16384, u"BREDMOR"_s));
        QVERIFY(admin::RestrictionBitShown(16384, u"TALMEN"_s));
        QVERIFY(admin::RestrictionBitShown(8192, QString()));
    }
};

TMR_TEST_MAIN(UsersTest)
#include "test_users.moc"
