/*
 * Checks UserSetting against the table slownik, where a row is found by kind, setting number and
 * the nick held in wSYSTEM field 2. A read inserts a missing row with the default, so the tests
 * count rows as well as compare values. The nick must be set before the first call, and changing
 * it in mid-test switches to another user's rows.
 */
#include "test_main.h"
#include "connected_database.h"

#include "db/db_error.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/data/user_settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// Settings of one user: dictionary rows of kind 501 per nick.
class UserSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }
    int rows() { return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik"_s).toInt(); }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
    }

    void missingRowIsCreatedWithTheDefault()
    {
        QCOMPARE(UserSetting(UserMailMethod), u"MAPI"_s);
        db::Query row(db(), u"SELECT * FROM slownik"_s);
        row.exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(u"SLO_SLOWNIK"_s).toInt(), 501);
        QCOMPARE(row.value(u"SLO_KOD"_s).toString(), u"10"_s);
        QCOMPARE(row.value(u"SLO_NAZWA"_s).toString(), u"ANNA"_s);
        QCOMPARE(row.value(u"SLO_PAR1"_s).toString(), u"MAPI"_s);
        // The other columns got their null-field defaults.
        QCOMPARE(row.value(u"SLO_KOLOR"_s).toInt(), 0);
        // Text columns differ here: SLO_PAR2 is filled with a non-null value, while SLO_TEXT stays
        // NULL.
        QVERIFY(!row.value(u"SLO_PAR2"_s).isNull());
        QVERIFY(row.value(u"SLO_TEXT"_s).isNull());
        QVERIFY(!row.next());
        // The next read finds the row.
        QCOMPARE(UserSetting(UserMailMethod), u"MAPI"_s);
        QCOMPARE(rows(), 1);
    }

    void valuesArePerUser()
    {
        QCOMPARE(UserSetting(UserAskOnClose, u"1"_s), u"1"_s); // a new row takes the new value
        wSYSTEM.set(2, u"BOGDAN"_s);
        QCOMPARE(UserSetting(UserAskOnClose), u"0"_s);
        QCOMPARE(UserSetting(UserContractorContacts, u"5"_s), u"5"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        QCOMPARE(UserSetting(UserAskOnClose), u"1"_s);
        QCOMPARE(UserSetting(UserContractorContacts), u"127"_s);
        // Two settings for two users: the reads that returned 0 for BOGDAN and 127 for ANNA
        // inserted rows too.
        QCOMPARE(rows(), 4);
    }

    void blankClearsAndEmptyChangesNothing()
    {
        UserSetting(UserLoadingReminder, u"1,30"_s);
        // An empty string leaves the value alone, while a single space clears it. The cleared
        // value then reads back empty rather than as the default, because the row exists.
        QCOMPARE(UserSetting(UserLoadingReminder, QString()), u"1,30"_s);
        QCOMPARE(UserSetting(UserLoadingReminder, u" "_s), QString());
        QCOMPARE(UserSetting(UserLoadingReminder), QString());
        QCOMPARE(rows(), 1);
    }

    void numbersOutsideTheTable()
    {
        // Even with a new value given, a number outside the table creates no row.
        QCOMPARE(UserSetting(0, u"x"_s), QString());
        QCOMPARE(UserSetting(14), QString());
        QCOMPARE(rows(), 0);
        QCOMPARE(UserSettingDefault(6), u"0,60"_s);
    }

    void databaseErrorsReachTheCaller()
    {
        m_fixture->dane().Close();
        // Unlike SystemParameter, which falls back to its default when the table cannot be read,
        // this call throws, so callers must handle DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, UserSetting(UserMessenger));
    }
};

TMR_TEST_MAIN(UserSettingsTest)
#include "test_user_settings.moc"
