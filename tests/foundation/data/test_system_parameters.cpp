/*
 * Checks the parameter functions by comparing two views of one value: what SystemParameter
 * returns, which comes from the process-wide cache, and what the row in sparametry holds, read by
 * direct SQL. A test that needs existing rows puts them in before its first SystemParameter call,
 * because that call loads the cache and later changes to the table stay unseen without a reload.
 * The cache and wSYSTEM outlive a single test, so both are emptied before a new database is
 * connected. Failure cases close the connection or drop the table and collect the messages shown
 * to the user. The last tests parse the semicolon-separated mail settings and load them through
 * the same parameter store.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/mail/mail_settings.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Collects every message instead of checking it against a script.
class CollectedMessages : public MessageService
{
public:
    // setMessageService hands back the service installed before, and the destructor reinstates it,
    // so collecting lasts exactly as long as the enclosing scope.
    CollectedMessages() : m_previous(setMessageService(this)) {}
    ~CollectedMessages() override { setMessageService(m_previous); }
    bool show(const Message &message) override
    {
        shown.append(message);
        return false;
    }
    QList<Message> shown;

private:
    MessageService *m_previous;
};

} // namespace

// The program parameter store: built-in table, one cache per process,
// writes only on change; and the mail settings of parameter 131.
class SystemParametersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    int rowCount() { return db::selectValue(db(), u"SELECT COUNT(*) FROM sparametry"_s).toInt(); }
    // Reads the row past the cache; a missing row compares equal to QVariant(). The column name is
    // pasted into the SQL, so pass only a literal column name, while the id is bound.
    QVariant stored(int id, const QString &column = u"PAR_WARTOSC"_s)
    {
        return db::selectValue(db(), u"SELECT "_s + column + u" FROM sparametry WHERE PAR_ID = :ID"_s,
                               {{u":ID"_s, id}});
    }
    // Deleting first lets the insert work whether or not the row exists. The cache is not touched:
    // after the first load, a value put here shows up only through a reload of that id.
    void putRow(int id, const QString &value)
    {
        db::execute(db(), u"DELETE FROM sparametry WHERE PAR_ID = :ID"_s, {{u":ID"_s, id}});
        db::execute(db(), u"INSERT INTO sparametry (PAR_ID, PAR_NAZWA, PAR_WARTOSC) VALUES (:ID, 'x', :V)"_s,
                    {{u":ID"_s, id}, {u":V"_s, value}});
    }

private slots:
    void init()
    {
        // Qt Test runs this before each test function and before each data row, so values cached
        // from the previous database cannot leak into the next case.
        wSYSTEM.clear();
        ResetSystemParameterCache();
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    void builtInTable()
    {
        QCOMPARE(SystemParameterCaption(0), u"Czy Tablica jest załadowana"_s);
        QCOMPARE(SystemParameterCaption(48), u"TMR - Początek godzin nocnych"_s);
        QCOMPARE(SystemParameterCaption(344), u"Tablica bilansowa : podświetlenie nie zatwierdzoncy"_s);
        // 99 is a gap inside the table and 345 lies just past its last id; both give an empty
        // caption.
        QCOMPARE(SystemParameterCaption(99), QString());
        QCOMPARE(SystemParameterCaption(345), QString());
        // The empty default of 131 matters elsewhere: without a row, it is what leaves mail
        // unconfigured.
        const QList<std::pair<int, QString>> defaults{
            {2, u"MPTIR"_s}, {21, u"D"_s}, {28, u"2000-01-01"_s}, {49, u"7"_s}, {55, u"59"_s},
            {71, u"2"_s}, {108, u"99999"_s}, {245, u";;;;;;"_s}, {291, u"120"_s}, {280, u"Cechy jakościowe"_s},
            {296, u"7;1;90;"_s}, {131, QString()}, {17, QString()}};
        for (const auto &[id, value] : defaults)
            QCOMPARE(SystemParameterDefault(id), value);
        // The original's "C:\KO" is the screen folder here.
        QCOMPARE(SystemParameterDefault(222), defaultScreenDirectory());
        // A slash is added only when the folder lacks one, and an empty folder yields the bare
        // file name rather than a path from the root.
        QCOMPARE(pathInFolder(defaultScreenDirectory(), u"log.ini"_s), defaultScreenDirectory() + u"/log.ini"_s);
        QCOMPARE(pathInFolder(u"/tmp/"_s, u"a.pdf"_s), u"/tmp/a.pdf"_s);
        QCOMPARE(pathInFolder(QString(), u"a.pdf"_s), u"a.pdf"_s);
    }

    void defaultWithoutARowWritesNothing()
    {
        QCOMPARE(SystemParameter(48), u"21"_s);
        QCOMPARE(SystemParameter(0), u"JEST"_s);
        // Reading must not create rows, unlike UserSetting, which inserts a missing one.
        QCOMPARE(rowCount(), 0);
    }

    void firstWriteCreatesTheRowWithTheCaptionCut()
    {
        const QString caption = SystemParameterCaption(249);
        // Guards the test itself: with a caption of 50 characters or fewer, left(50) would be the
        // whole text and the cut would go unproved.
        QVERIFY(caption.size() > 50);
        QCOMPARE(SystemParameter(249, u"1"_s), u"1"_s);
        QCOMPARE(stored(249).toString(), u"1"_s);
        QCOMPARE(stored(249, u"PAR_NAZWA"_s).toString(), caption.left(50));
        // An update keeps the caption as it was written.
        db::execute(db(), u"UPDATE sparametry SET PAR_NAZWA = 'własna' WHERE PAR_ID = 249"_s);
        // The row now exists, so this write has to update it; the unchanged name and the count of
        // 1 rule out a rewritten caption and a second insert.
        SystemParameter(249, u"0"_s);
        QCOMPARE(stored(249).toString(), u"0"_s);
        QCOMPARE(stored(249, u"PAR_NAZWA"_s).toString(), u"własna"_s);
        QCOMPARE(rowCount(), 1);
    }

    void unchangedValueWritesNothing()
    {
        SystemParameter(48, u"22"_s);
        // Another workstation changes the row; this one keeps its cache.
        db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = '23' WHERE PAR_ID = 48"_s);
        // The new value is compared with the cached 22, not with the row's 23, so nothing is
        // written and the other workstation's value survives. Only the reload below brings 23 into
        // the cache.
        QCOMPARE(SystemParameter(48, u"22"_s), u"22"_s);
        QCOMPARE(stored(48).toString(), u"23"_s);
        QCOMPARE(SystemParameter(48), u"22"_s);
        QCOMPARE(SystemParameter(48, std::nullopt, true), u"23"_s);
        // Writing the default to a parameter without a row writes nothing either.
        SystemParameter(49, u"7"_s);
        // The single row is that of 48; 49 already yields 7 by default, so it gets none.
        QCOMPARE(rowCount(), 1);
    }

    void blankEmptyAndLongValues()
    {
        // A single space is the way to clear a value: it is stored as an empty string. The isNull
        // check is needed because a NULL would also turn into an empty QString.
        QCOMPARE(SystemParameter(48, u" "_s), QString());
        QCOMPARE(stored(48).toString(), QString());
        QVERIFY(!stored(48).isNull());
        // An empty new value is no new value.
        SystemParameter(49, QString());
        QCOMPARE(SystemParameter(49), u"7"_s);
        QCOMPARE(stored(49), QVariant());

        // The limit counts characters, not bytes: this letter takes two bytes in UTF-8, yet 500 of
        // them are kept. The returned value is cut just like the stored one.
        const QString longText = QString(600, u'ż');
        QCOMPARE(SystemParameter(67, longText), longText.left(500));
        QCOMPARE(stored(67).toString(), longText.left(500));
    }

    void cacheIsLoadedOnce()
    {
        // These rows must exist before the first read, which loads them. Row 500 is outside the
        // table and is ignored, and the text in row 0 does not replace the load marker.
        putRow(48, u"23"_s);
        putRow(500, u"poza"_s);
        putRow(0, u"znacznik"_s);
        QCOMPARE(SystemParameter(48), u"23"_s);
        QCOMPARE(SystemParameter(0), u"JEST"_s);
        db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = '24' WHERE PAR_ID = 48"_s);
        db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = 'x' WHERE PAR_ID = 49"_s);
        putRow(50, u"nowy"_s);
        QCOMPARE(SystemParameter(48), u"23"_s);
        QCOMPARE(SystemParameter(50), QString());
        // A reload of one id reads that row only.
        QCOMPARE(SystemParameter(50, std::nullopt, true), u"nowy"_s);
        // The row of 48 holds 24 by now; still getting 23 proves that reloading 50 left the other
        // cached values alone.
        QCOMPARE(SystemParameter(48), u"23"_s);
        QCOMPARE(SystemParameter(500), QString());
    }

    void idsOutsideTheTableAreNeverWritten()
    {
        // Expected warnings must be registered before the calls that raise them; Qt Test fails the
        // test if one never arrives.
        QTest::ignoreMessage(QtWarningMsg, "Program parameter 345 does not exist: not written");
        QTest::ignoreMessage(QtWarningMsg, "Program parameter -1 does not exist: not written");
        QTest::ignoreMessage(QtWarningMsg, "Program parameter 0 is the cache's load marker: not written");
        QCOMPARE(SystemParameter(345, u"x"_s), QString());
        QCOMPARE(SystemParameter(-1, u"x"_s), QString());
        QCOMPARE(SystemParameter(0, u"x"_s), u"JEST"_s);
        QCOMPARE(rowCount(), 0);
    }

    void copyLockExemption_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no bits") << u"0"_s << u"1"_s;
        // 262144 is 2^18, and 262147 adds the two lowest bits, so the exemption must be found by
        // masking, not by equality. 131072 is 2^17, the neighbouring bit, and does not exempt.
        QTest::newRow("exempt") << u"262144"_s << u"0"_s;
        QTest::newRow("exempt and more") << u"262147"_s << u"0"_s;
        QTest::newRow("other bits") << u"131072"_s << u"1"_s;
    }

    void copyLockExemption()
    {
        QFETCH(QString, bits);
        QFETCH(QString, expected);
        putRow(205, u"1"_s);
        wSYSTEM.set(25, bits);
        QCOMPARE(SystemParameter(205), expected);
        // The user's exemption never reaches the database.
        QCOMPARE(SystemParameter(205, u"0"_s), u"0"_s);
        // Exempt: the read gives 0 and the row keeps its 1. Not exempt: the read gives 1, so
        // writing 0 is a real change and reaches the row.
        QCOMPARE(stored(205).toString(), expected == u"0"_s ? u"1"_s : u"0"_s);
    }

    void failedLoadIsRetried()
    {
        m_fixture->dane().Close();
        // With the connection closed the load fails, and the built-in default is returned instead.
        QCOMPARE(SystemParameter(48), u"21"_s);
        {
            // A write while the parameters cannot be read is lost: the user is told.
            CollectedMessages messages;
            QCOMPARE(SystemParameter(48, u"20"_s), u"21"_s);
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].kind, MessageKind::Error);
            QVERIFY(messages.shown[0].text.startsWith(u"Nie zapisano parametru programu nr 48"_s));
        }
        // The empty marker shows that the failed load was not recorded as done. Otherwise the read
        // after reconnecting would stay at 21 and never see the row's 23.
        QCOMPARE(SystemParameter(0), QString());
        QVERIFY(m_fixture->dane().connectWith(m_fixture->settings()));
        putRow(48, u"23"_s);
        QCOMPARE(SystemParameter(48), u"23"_s);
    }

    void failedWriteIsReported()
    {
        // Loads the cache while the table still exists, so that dropping it makes the write fail
        // and not the load.
        QCOMPARE(SystemParameter(48), u"21"_s);
        db::executeDirect(db(), u"DROP TABLE sparametry"_s);
        CollectedMessages messages;
        // The new value is returned although it was not saved, whereas after a failed load the old
        // value comes back.
        QCOMPARE(SystemParameter(48, u"22"_s), u"22"_s);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MessageKind::Error);
        QCOMPARE(messages.shown[0].caption, u"Parametry programu"_s);
        QVERIFY(messages.shown[0].text.startsWith(
            u"Nie zapisano parametru programu nr 48 (TMR - Początek godzin nocnych).\n"_s));
    }

    void parsingMailSettings_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("copyTo");
        // A field counts only once its semicolon is present. In "F;a;smtp" the host therefore
        // stays empty, and in the row with the unended switch the final 0 is not read, so mail
        // stays on. A switched-off or blank-host value still fills the fields but returns false.
        QTest::newRow("empty") << QString() << false << QString() << QString();
        QTest::newRow("on") << u"Firma;biuro@firma.pl;smtp.firma.pl;587;biuro;tajne;szef@firma.pl;1;"_s << true
                            << u"smtp.firma.pl"_s << u"szef@firma.pl"_s;
        QTest::newRow("off") << u"Firma;biuro@firma.pl;smtp.firma.pl;587;biuro;tajne;;0;"_s << false
                             << u"smtp.firma.pl"_s << QString();
        QTest::newRow("no switch") << u"Firma;biuro@firma.pl;smtp.firma.pl;25;;;;"_s << true
                                   << u"smtp.firma.pl"_s << QString();
        QTest::newRow("switch not ended") << u"F;a;smtp;25;u;p;c;0"_s << true << u"smtp"_s << u"c"_s;
        QTest::newRow("blank host") << u"F;a;  ;25;;;;1;"_s << false << u"  "_s << QString();
        QTest::newRow("host not ended") << u"F;a;smtp"_s << false << QString() << QString();
    }

    void parsingMailSettings()
    {
        QFETCH(QString, value);
        QFETCH(bool, configured);
        MailServerSettings settings;
        // A leftover value, to prove that parsing an empty text clears the structure instead of
        // keeping old data.
        settings.user = u"stare"_s;
        QCOMPARE(ParseMailServerSettings(value, settings), configured);
        QTEST(settings.host, "host");
        QTEST(settings.copyTo, "copyTo");
        if (configured)
            QCOMPARE(settings.senderName.isEmpty(), false);
        if (value.isEmpty())
            QCOMPARE(settings.user, QString());
    }

    void mailSettingsComeFromParameter131()
    {
        QVERIFY(!LoadMailServerSettings());
        // The write also updates the cache, so the next load sees the new text without a reset.
        // Port and password are its fourth and sixth fields.
        SystemParameter(131, u"Firma;biuro@firma.pl;smtp.firma.pl;587;biuro;tajne;;1;"_s);
        QVERIFY(LoadMailServerSettings());
        QCOMPARE(tmr::mailServerSettings().port, u"587"_s);
        QCOMPARE(tmr::mailServerSettings().password, u"tajne"_s);
    }
};

TMR_TEST_MAIN(SystemParametersTest)
#include "test_system_parameters.moc"
