#include "test_main.h"
#include "test_database.h"

#include "db/query.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The entries of one dictionary kind read for lists and look-ups: the same
// order on both engines whatever order the rows were written in (texts in
// Polish order, ties by SLO_ID), only the kind asked for, and look-ups that
// bind the compared value.
class DictionaryEntriesTest : public QObject
{
    Q_OBJECT

    static constexpr int Kind = 56;
    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int add(int kind, const QString &code, const QString &name)
    {
        return insertRow(db(), u"slownik"_s,
                         {{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, name}})
            .toInt();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::TestDatabase>();
        // Written out of every order; code "b" twice so the tie shows.
        add(Kind, u"Z"_s, u"Łódzkie"_s);
        add(Kind, u"b"_s, u"lubelskie"_s);
        add(Kind + 1, u"A"_s, u"innego rodzaju"_s);
        add(Kind, u"Ś"_s, u"Śląskie"_s);
        add(Kind, u"A"_s, u"Zachodniopomorskie"_s);
        add(Kind, u"c"_s, u"śląskie bis"_s);
        add(Kind, u"b"_s, u"Lubuskie"_s);
    }

    void cleanup() { m_database.reset(); }

    void ordered_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("as added") << int(DictionaryOrder::ById) << u"SLO_NAZWA"_s
                                  << QStringList{u"Łódzkie"_s, u"lubelskie"_s, u"Śląskie"_s, u"Zachodniopomorskie"_s,
                                                 u"śląskie bis"_s, u"Lubuskie"_s};
        // Polish letters sort after their base letter, small and capital
        // letters together; equal codes keep the order they were added in.
        QTest::newRow("by code") << int(DictionaryOrder::ByCode) << u"SLO_NAZWA"_s
                                 << QStringList{u"Zachodniopomorskie"_s, u"lubelskie"_s, u"Lubuskie"_s,
                                                u"śląskie bis"_s, u"Śląskie"_s, u"Łódzkie"_s};
        QTest::newRow("by name") << int(DictionaryOrder::ByName) << u"SLO_NAZWA"_s
                                 << QStringList{u"lubelskie"_s, u"Lubuskie"_s, u"Łódzkie"_s, u"Śląskie"_s,
                                                u"śląskie bis"_s, u"Zachodniopomorskie"_s};
    }

    void ordered()
    {
        QFETCH(int, order);
        QFETCH(QString, column);
        QTEST(DictionaryTexts(db(), Kind, column, DictionaryOrder(order)), "expected");
    }

    void entriesCarryTheColumnsAsked()
    {
        const QList<QVariantList> rows = DictionaryEntries(db(), Kind, {u"SLO_KOD"_s, u"SLO_NAZWA"_s});
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.first(), (QVariantList{u"Z"_s, u"Łódzkie"_s}));
        QVERIFY(DictionaryEntries(db(), 999, {u"SLO_KOD"_s}).isEmpty());
    }

    // A look-up gives the first entry by SLO_ID; the compared text is bound,
    // so a quote in it is only a character.
    void lookUp()
    {
        const std::optional<QVariantList> first = DictionaryEntry(db(), Kind, u"SLO_KOD"_s, u"b"_s, {u"SLO_NAZWA"_s});
        QVERIFY(first);
        QCOMPARE(first->constFirst().toString(), u"lubelskie"_s);
        QVERIFY(!DictionaryEntry(db(), Kind + 1, u"SLO_KOD"_s, u"Z"_s, {u"SLO_NAZWA"_s}));
        QVERIFY(!DictionaryEntry(db(), Kind, u"SLO_KOD"_s, u"b' OR '1'='1"_s, {u"SLO_NAZWA"_s}));
        add(Kind, u"O'Hara"_s, u"z apostrofem"_s);
        const std::optional<QVariantList> quoted =
            DictionaryEntry(db(), Kind, u"SLO_KOD"_s, u"O'Hara"_s, {u"SLO_NAZWA"_s});
        QVERIFY(quoted);
        QCOMPARE(quoted->constFirst().toString(), u"z apostrofem"_s);
    }
};

TMR_TEST_MAIN(DictionaryEntriesTest)
#include "test_dictionary_entries.moc"
