/*
 * Calls the rights-list helpers directly, without a window, and checks the strings they return and
 * the rows they leave in the database. Each test gets a fresh database from init(), and cleanup()
 * drops it and clears wSYSTEM, so no test sees another's rows. The list checks are pure string
 * comparisons; the register and form-row checks count rows in hrejestry and slownik afterwards.
 */
#include "test_main.h"
#include "connected_database.h"

#include "admin/users/rights_lists.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::admin;

// The rules of the rights editors: the catalogue pseudo-registers, the ";"
// completing a typed list, and the user picker's lists.
class RightsEditorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    QStringList catalogues(int company) const
    {
        // Sorting by the key gives the rows a fixed order, so the result can be compared with a
        // literal list. The code is trimmed in case the column comes back padded.
        db::Query query(db(), u"SELECT REJ_OZN, REJ_NAZWA FROM hrejestry WHERE REJ_FIR_ID = :F ORDER BY REJ_REJESTR"_s);
        query.bind(u":F"_s, company).exec();
        QStringList rows;
        while (query.next())
            rows.append(query.value(0).toString().trimmed() + u' ' + query.value(1).toString());
        return rows;
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
        wSYSTEM.clear();
    }

    void catalogueRegisters()
    {
        const QStringList three{u"KKO Katalog Kontrahentów"_s, u"KTO Katalog Materiałów"_s,
                                u"KPR Katalog Pracowników"_s};
        QCOMPARE(EnsureCatalogueRegisters(db(), 1), 3);
        QCOMPARE(catalogues(1), three);
        // The return value is the number of rows added. A second call for company 1 finds its
        // three registers and adds none, so it can be repeated freely.
        QCOMPARE(EnsureCatalogueRegisters(db(), 1), 0);
        QCOMPARE(catalogues(1), three);
        // Registers belong to one company: company 2 gets three of its own, which makes the six
        // rows counted below.
        QCOMPARE(EnsureCatalogueRegisters(db(), 2), 3);
        QCOMPARE(catalogues(2), three);
        // Null fields have their defaults.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry WHERE REJ_NUMERATOR = 0 AND REJ_UPR1 = ''"_s)
                     .toInt(),
                 6);
    }

    void completedList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("two nicks") << u"MAREK;OLA"_s << u"MAREK;OLA;"_s;
        QTest::newRow("already ended") << u"MAREK;OLA;"_s << u"MAREK;OLA;"_s;
        QTest::newRow("blanks as typed") << u"   "_s << u"   "_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("own entries") << u"MAREK!"_s << u"MAREK!;"_s;
    }

    void completedList()
    {
        QFETCH(QString, typed);
        QTEST(CompleteRightsList(typed), "stored");
        // The column name is matched without regard to letter case: "rej_upr9" is treated as a
        // rights column just like the upper-case SLO_PAR4.
        QTEST(CompleteRightsValue(u"rej_upr9"_s, typed).toString(), "stored");
        QTEST(CompleteRightsValue(u"SLO_PAR4"_s, typed).toString(), "stored");
        // Other columns are written as typed.
        QCOMPARE(CompleteRightsValue(u"SLO_KOD"_s, typed).toString(), typed);
    }

    void pickerLists()
    {
        QCOMPARE(PickerStartList(u"OLA"_s), u";OLA;"_s);
        QCOMPARE(PickerStartList(u";OLA;ZOE;"_s), u";OLA;ZOE;"_s);
        QCOMPARE(PickerStartList(u"  "_s), QString());
        QVERIFY(PickerListNames(u";OLA;"_s, u"OLA"_s));
        // A name matches only as a whole entry in the same letter case, so "ola", "OLA!" and
        // "OLAF" all fail to name OLA.
        QVERIFY(!PickerListNames(u";ola;"_s, u"OLA"_s));
        QVERIFY(!PickerListNames(u";OLA!;"_s, u"OLA"_s));
        QVERIFY(!PickerListNames(u";OLAF;"_s, u"OLA"_s));
        QCOMPARE(PickerResult({u"OLA"_s, u"ZOE"_s}), u";OLA;ZOE;"_s);
    }

    void untypedFormRowsOnly()
    {
        const int untyped = InsertFormRightsRow(db()).toInt();
        const int typed = InsertFormRightsRow(db()).toInt();
        // Giving one row an SLO_KOD is what makes it typed. Both rows are then offered for
        // deletion and only the one without a code goes.
        db::execute(db(), u"UPDATE slownik SET SLO_KOD = 'TSYSF7' WHERE SLO_ID = :ID"_s, {{u":ID"_s, typed}});
        DeleteUntypedFormRightsRow(db(), untyped);
        DeleteUntypedFormRightsRow(db(), typed);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 10000"_s).toInt(), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_ID FROM slownik WHERE SLO_SLOWNIK = 10000"_s).toInt(), typed);
    }
};

TMR_TEST_MAIN(RightsEditorsTest)
#include "test_rights_editors.moc"
