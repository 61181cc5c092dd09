/*
 * Checks the password rules against a real snick table. addUser writes a row in stored form,
 * change calls ChangePassword with the password repeated, and column and storedPassword read the
 * row back. Every test gets a new database and a fixed clock, so users do not clash and expiry
 * dates are exact. Slot 7 of wSYSTEM, the session's password, is watched alongside the row. In the
 * policy number 1 switches on the reuse rule, 2 the strength rule and 3 both.
 */
#include "test_main.h"
#include "connected_database.h"

#include "admin/users/passwords.h"
#include "db/query.h"
#include "foundation/data/password.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using admin::PasswordChangeResult;

// Needed for using the enum as a test data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tmr::admin::PasswordChangeResult)

// The password rules: the strong-password classes, the change of a password
// in snick with its policy, history and expiry.
class PasswordsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    std::unique_ptr<FixedClock> m_clock;
    const QDate m_today{2024, 3, 10};

    QSqlDatabase db() const { return m_db->db(); }

    // History entry n goes to column n + 1, so the first becomes UZY_HASLO1; the tests use up to
    // UZY_HASLO5. Columns without an entry are left out of the insert, which the test of an empty
    // password relies on.
    void addUser(const QString &nick, int policy, const QString &password = {},
                 const QStringList &history = {})
    {
        QVariantMap row{{u"UZY_NICK"_s, nick},
                        {u"UZY_HASLO_TYP"_s, policy},
                        {u"UZY_HASLO"_s, StoredFormOfPassword(password)}};
        for (int n = 0; n < history.size(); ++n)
            row.insert(u"UZY_HASLO"_s + QString::number(n + 1), StoredFormOfPassword(history[n]));
        insertRow(db(), u"snick"_s, row);
    }

    // A column name cannot be bound, so it is joined into the SQL and must be a constant of the
    // test; the nick is bound. The comparison here needs the exact spelling of the nick.
    QVariant column(const QString &nick, const QString &name) const
    {
        return db::selectValue(db(), u"SELECT "_s + name + u" FROM snick WHERE UZY_NICK = :N"_s,
                               {{u":N"_s, nick}});
    }

    // The stored form holds fillers besides the password, so tests compare the decoded text.
    QString storedPassword(const QString &nick) const
    {
        return PasswordFromStoredForm(column(nick, u"UZY_HASLO"_s).toString());
    }

    // Passing the password twice rules out a mismatch, which has its own test. With session left
    // at true, a successful change also writes slot 7.
    PasswordChangeResult change(const QString &nick, const QString &password, bool session = true)
    {
        return admin::ChangePassword(db(), nick, password, password, session);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        ResetSystemParameterCache();
        // The afternoon hour matters for expiry: the date stored there must fall on midnight, not
        // on 15:30.
        m_clock = std::make_unique<FixedClock>(QDateTime(m_today, QTime(15, 30)));
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_db.reset();
        m_clock.reset();
        // Drops a parameter cached by one test, such as the expiry days, before the next one runs.
        ResetSystemParameterCache();
    }

    void strongPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("strong");
        // Exactly the minimum: six characters with an upper-case letter, a lower-case letter, a
        // digit and a special character.
        QTest::newRow("six, one of each class") << u"Ab1!xy"_s << true;
        QTest::newRow("ten characters") << u"Ab1!xyzuvw"_s << true;
        // All four classes are present, so length alone causes the refusal.
        QTest::newRow("five characters") << u"Ab1!x"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no special character") << u"Ab1xyz"_s << false;
        QTest::newRow("no digit") << u"Abc!xy"_s << false;
        QTest::newRow("no upper-case letter") << u"ab1!xy"_s << false;
        QTest::newRow("no lower-case letter") << u"AB1!XY"_s << false;
        QTest::newRow("Polish upper case with ogonek") << u"Ąb1!xy"_s << true;
        // Six characters with a digit and a special one, but the four letters are all upper case,
        // so the lower-case class is missing.
        QTest::newRow("Polish letters only as letters") << u"ŻÓŁĆ1!"_s << false;
        QTest::newRow("Polish lower case") << u"Żółw1!"_s << true;
        QTest::newRow("blank is special") << u"Ab1 xy"_s << true;
        QTest::newRow("i with acute is special") << u"Ab1íxy"_s << true;
        QTest::newRow("a with acute is special") << u"Ab1áxy"_s << true;
        // Long enough, yet without a special character, since the dollar does not count as one.
        QTest::newRow("dollar belongs to no class") << u"Ab1$xy"_s << false;
        QTest::newRow("e with acute belongs to no class") << u"Ab1éxy"_s << false;
        // Four characters cover the four classes and the two dollars bring the length to six:
        // classless characters add to the length and do not spoil the password.
        QTest::newRow("classless characters count for nothing") << u"A1!b$$"_s << true;
        QTest::newRow("quote and brackets are special") << u"Ab1'[]"_s << true;
    }

    void strongPassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, strong);
        QCOMPARE(admin::IsStrongPassword(password), strong);
    }

    void specialCharacters()
    {
        const QString special = admin::PasswordSpecialCharacters();
        // The size and the loop belong together: the loop goes through 31 different characters, so
        // finding them all in a text of 31 proves that it holds nothing else.
        QCOMPARE(special.size(), 31);
        for (const QChar c : u";:'\"<>.,/+-?()*![]{}&@#%_= ~^íá"_s)
            QVERIFY2(special.contains(c), qPrintable(QString(c)));
    }

    // What each policy refuses; a refusal writes nothing.
    void policyRules_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("password");
        QTest::addColumn<PasswordChangeResult>("result");
        // Fills all five history columns, so no empty one is left to match an empty password.
        const QStringList fullHistory{u"Stare1!"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s};
        QTest::newRow("no policy: any password") << 0 << fullHistory << u"Stare1!"_s << PasswordChangeResult::Changed;
        QTest::newRow("no policy: empty password") << 0 << fullHistory << QString() << PasswordChangeResult::Changed;
        QTest::newRow("strong: weak refused") << 2 << QStringList() << u"abcdef"_s << PasswordChangeResult::Weak;
        QTest::newRow("strong: strong accepted") << 2 << QStringList() << u"Ab1!xy"_s << PasswordChangeResult::Changed;
        QTest::newRow("periodic: first history entry") << 1 << fullHistory << u"Stare1!"_s << PasswordChangeResult::UsedBefore;
        QTest::newRow("periodic: fifth history entry") << 1 << fullHistory << u"h5"_s << PasswordChangeResult::UsedBefore;
        QTest::newRow("periodic: history is case sensitive") << 1 << fullHistory << u"H5"_s << PasswordChangeResult::Changed;
        // One entry leaves four columns empty, and the empty password counts as equal to them.
        QTest::newRow("periodic: empty while a history column is empty")
            << 1 << QStringList{u"a"_s} << QString() << PasswordChangeResult::UsedBefore;
        QTest::newRow("periodic: empty with a full history") << 1 << fullHistory << QString() << PasswordChangeResult::Changed;
        // The password h2 is both weak and used; the result shows that strength is tested first.
        QTest::newRow("both: weak before reuse") << 3 << fullHistory << u"h2"_s << PasswordChangeResult::Weak;
        QTest::newRow("both: strong but used") << 3 << fullHistory << u"Stare1!"_s << PasswordChangeResult::UsedBefore;
    }

    void policyRules()
    {
        QFETCH(int, policy);
        QFETCH(QStringList, history);
        QFETCH(QString, password);
        QFETCH(PasswordChangeResult, result);
        addUser(u"ANNA"_s, policy, u"obecne"_s, history);
        // The raw stored form is kept, so a refusal is shown to leave the column exactly as it
        // was, fillers included.
        const QVariant storedBefore = column(u"ANNA"_s, u"UZY_HASLO"_s);

        QCOMPARE(change(u"ANNA"_s, password), result);
        if (result == PasswordChangeResult::Changed) {
            QCOMPARE(storedPassword(u"ANNA"_s), password);
            QCOMPARE(wSYSTEM[7], password);
        } else {
            QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO"_s), storedBefore);
            // addUser never sets an expiry date, so null here means that the refused change did
            // not write one.
            QVERIFY(column(u"ANNA"_s, u"UZY_HASLO_TERMIN"_s).isNull());
            QCOMPARE(wSYSTEM[7], QString());
        }
    }

    void mismatchWritesNothing()
    {
        addUser(u"ANNA"_s, 0, u"obecne"_s);
        // The two entries differ only in the case of the first letter, so their comparison must be
        // case sensitive.
        QCOMPARE(admin::ChangePassword(db(), u"ANNA"_s, u"nowe1"_s, u"Nowe1"_s, true), PasswordChangeResult::Mismatch);
        QCOMPARE(storedPassword(u"ANNA"_s), u"obecne"_s);
        QCOMPARE(admin::PasswordChangeMessage(PasswordChangeResult::Mismatch), u"Błąd powtórzonego hasła."_s);
    }

    void unknownUserGetsNoRow()
    {
        addUser(u"ANNA"_s, 0);
        // Neither an unknown nor an empty nick may create a row, which the count below confirms,
        // or touch the session's password.
        QCOMPARE(change(u"NIKT"_s, u"haslo"_s), PasswordChangeResult::NoUser);
        QCOMPARE(change(QString(), u"haslo"_s), PasswordChangeResult::NoUser);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM snick"_s).toInt(), 1);
        QCOMPARE(wSYSTEM[7], QString());
    }

    // The current password is not compared, and a change to the same
    // password does not push it into the history.
    void currentPasswordMayStay()
    {
        addUser(u"ANNA"_s, 1, u"obecne"_s, {u"h1"_s});
        // The reuse rule looks at the history columns alone, and the current password is not among
        // them.
        QCOMPARE(change(u"ANNA"_s, u"obecne"_s), PasswordChangeResult::Changed);
        QCOMPARE(PasswordFromStoredForm(column(u"ANNA"_s, u"UZY_HASLO1"_s).toString()), u"h1"_s);
    }

    void historyShiftsOnChange()
    {
        addUser(u"ANNA"_s, 1, u"pierwsze"_s, {u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s});
        // Raw values are taken, not decoded ones, because the shift must copy the text as it is.
        const QString first = column(u"ANNA"_s, u"UZY_HASLO"_s).toString();
        const QString h1 = column(u"ANNA"_s, u"UZY_HASLO1"_s).toString();
        const QString h4 = column(u"ANNA"_s, u"UZY_HASLO4"_s).toString();

        QCOMPARE(change(u"ANNA"_s, u"drugie"_s), PasswordChangeResult::Changed);
        // The stored forms move down unchanged, fillers included; the fifth goes.
        QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO1"_s).toString(), first);
        QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO2"_s).toString(), h1);
        QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO5"_s).toString(), h4);

        // So the reuse rule now knows the first password.
        QCOMPARE(change(u"ANNA"_s, u"pierwsze"_s), PasswordChangeResult::UsedBefore);
        // The fifth entry fell out at the first change, so h5 is free again. This change moves
        // drugie into the history, which is why the next line is refused.
        QCOMPARE(change(u"ANNA"_s, u"h5"_s), PasswordChangeResult::Changed);
        QCOMPARE(change(u"ANNA"_s, u"drugie"_s), PasswordChangeResult::UsedBefore);
    }

    // The history is kept whatever the policy, so the rule works once it is switched on.
    void historyKeptWithoutPolicy()
    {
        addUser(u"ANNA"_s, 0, u"pierwsze"_s);
        QCOMPARE(change(u"ANNA"_s, u"drugie"_s), PasswordChangeResult::Changed);
        // The reuse rule is switched on only after the change, so the refusal below depends on
        // history written under policy 0.
        db::execute(db(), u"UPDATE snick SET UZY_HASLO_TYP = 1"_s);
        QCOMPARE(change(u"ANNA"_s, u"pierwsze"_s), PasswordChangeResult::UsedBefore);
    }

    void storedForm()
    {
        addUser(u"ANNA"_s, 0);
        const QString typed = u"Zażółć 1!"_s;
        QCOMPARE(change(u"ANNA"_s, typed), PasswordChangeResult::Changed);
        const QString stored = column(u"ANNA"_s, u"UZY_HASLO"_s).toString();
        // Each typed character takes two stored ones: 9 characters give 18.
        QCOMPARE(stored.size(), typed.size() * 2);
        // Looks at every second character, starting with the second; their codes must lie between
        // 33 and 121, which is printable ASCII without the blank.
        for (qsizetype i = 1; i < stored.size(); i += 2) {
            const char16_t code = stored.at(i).unicode();
            QVERIFY2(code >= 33 && code <= 121, qPrintable(QString::number(code)));
        }
        QCOMPARE(PasswordFromStoredForm(stored), typed);

        // An empty password is stored as empty text, with no fillers.
        QCOMPARE(change(u"ANNA"_s, QString()), PasswordChangeResult::Changed);
        QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO"_s).toString(), QString());
    }

    void expiry_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("days");
        // An expiry date is written even without a policy. Counted from 10 March 2024, 120 days
        // end on 8 July and 30 days on 9 April.
        QTest::newRow("no policy, default") << 0 << QString() << 120;
        QTest::newRow("periodic, default") << 1 << QString() << 120;
        QTest::newRow("strong, 30 days") << 2 << u"30"_s << 30;
        // A text that is not a number falls back to the default of 120 days.
        QTest::newRow("periodic, not a number") << 1 << u"trzydzieści"_s << 120;
    }

    void expiry()
    {
        QFETCH(int, policy);
        QFETCH(QString, parameter);
        QFETCH(int, days);
        // For the default rows the parameter is not written at all, which differs from storing an
        // empty text.
        if (!parameter.isEmpty())
            SystemParameter(291, parameter);
        addUser(u"ANNA"_s, policy);
        // This password meets the strength rule, so the row with policy 2 is not refused before
        // the expiry is written.
        QCOMPARE(change(u"ANNA"_s, u"Ab1!xy"_s), PasswordChangeResult::Changed);
        QCOMPARE(db::toDateTime(column(u"ANNA"_s, u"UZY_HASLO_TERMIN"_s)), QDateTime(m_today.addDays(days), QTime(0, 0)));
    }

    // Another user's password (an administrator in the users list) never
    // becomes the session's password.
    void sessionPassword()
    {
        addUser(u"ANNA"_s, 0);
        wSYSTEM.set(7, u"moje"_s);
        QCOMPARE(change(u"ANNA"_s, u"jej"_s, false), PasswordChangeResult::Changed);
        QCOMPARE(wSYSTEM[7], u"moje"_s);
        QCOMPARE(storedPassword(u"ANNA"_s), u"jej"_s);
    }

    // Nicks are bound, never written into the SQL; letter case is ignored
    // as at login, an exact spelling first.
    void nickLookup()
    {
        // The apostrophe would end a text literal if the nick were joined into the SQL.
        addUser(u"O'Brien"_s, 0);
        addUser(u"ewa"_s, 0);
        addUser(u"EWA"_s, 0);
        QCOMPARE(change(u"O'Brien"_s, u"a'b"_s), PasswordChangeResult::Changed);
        QCOMPARE(storedPassword(u"O'Brien"_s), u"a'b"_s);
        // Typed in another case, the nick still finds the row; reading back uses the stored
        // spelling, since column matches exactly.
        QCOMPARE(change(u"o'brien"_s, u"c"_s), PasswordChangeResult::Changed);
        QCOMPARE(storedPassword(u"O'Brien"_s), u"c"_s);
        // Both spellings exist and ewa was added first, so the check on ewa below shows that the
        // exact match wins over the order of the rows.
        QCOMPARE(change(u"EWA"_s, u"duza"_s), PasswordChangeResult::Changed);
        QCOMPARE(storedPassword(u"EWA"_s), u"duza"_s);
        QCOMPARE(storedPassword(u"ewa"_s), QString());
    }
};

TMR_TEST_MAIN(PasswordsTest)
#include "test_passwords.moc"
