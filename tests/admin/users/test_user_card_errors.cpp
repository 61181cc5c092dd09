/*
 * Tries to save a new user that must be refused and compares the message shown with the one
 * expected for the logged-in account. saveNewUser() opens the users list, starts a new row from
 * it, types into the card, saves and hands back the recorded messages. The data table supplies the
 * account, the nick and the expected message, and wSYSTEM slot 2 decides who is logged in. In each
 * case the one user from init() must still be the only row.
 */
#include "keyboard_typing.h"
#include "recording_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/users/users.h"
#include "admin/ui/users/user_card_window.h"
#include "admin/ui/users/users_window.h"
#include "db/query.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "platform/messages.h"
#include "platform/settings.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::RecordingMessages;
using tmr::test::type;

// A save of the user card that the database or the card refuses: an
// ordinary user reads only the program's Polish message, the service
// account also the engine's text; nothing is written and the card stays
// open with what was typed.
class UserCardErrorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    int userCount() const { return db::selectValue(db(), u"SELECT COUNT(*) FROM snick"_s).toInt(); }

    // Types the nick into a new user's card, saves and hands back what was shown.
    QList<Message> saveNewUser(const QString &nick)
    {
        QList<Message> shown;
        TSYSF7 list;
        // The two modal windows are nested. The card's steps are registered inside the list's
        // steps, before Action1 opens the card, because opening it blocks until those steps
        // return.
        test::answerModal<TSYSF7>([&](TSYSF7 &w) {
            test::answerModal<TSYSF12>([&](TSYSF12 &card) {
                type(card.EUZY_NICK, nick);
                type(card.EUZY_NAZWISKO, u"Nowy Uzytkownik"_s);
                {
                    // The recorder lives only for the click, so it catches the messages of the
                    // save and not those of closing the card.
                    RecordingMessages messages;
                    card.BZapisz->click();
                    shown = messages.shown;
                }
                // The card stays open on the new row with the typed values.
                [&] {
                    // These checks sit in their own void lambda because a failed QVERIFY does a
                    // plain return. Here that leaves only the lambda, so the card is still aborted
                    // and its result returned.
                    QVERIFY(card.isVisible());
                    QCOMPARE(w.QS->state(), BufferState::Insert);
                    QCOMPARE(card.EUZY_NICK->text(), nick);
                    QCOMPARE(card.EUZY_NAZWISKO->text(), u"Nowy Uzytkownik"_s);
                }();
                card.BPrzerwij->click();
                return card.result();
            });
            w.Action1->trigger();
            return w.result();
        });
        list.ShowModal();
        return shown;
    }

private slots:
    void init()
    {
        // Settings saved by an earlier run or test could change how the windows open, so every
        // test starts without the file.
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        // Parameters cached from a previous test's database must not be used with the new one.
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
        // The one existing user; typing the same nick is what makes the database refuse the save.
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"ADMIN"_s}, {u"UZY_U0"_s, 1}});
    }

    void cleanup()
    {
        setModalRunner({});
        setDictionaryTextPicker({});
        m_db.reset();
    }

    void refusedSave_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("engineText");
        // A duplicate is reported as an error and an empty nick as a warning. Blanks count as
        // empty, so "   " expects the same text as no nick at all.
        const QString exists = u"Nie można zapisać użytkownika.\nTaka wartość już istnieje w bazie danych."_s;
        const QString empty = QString::fromUtf16(admin::EmptyNickMessage);
        QTest::newRow("existing nick") << u"ADMIN"_s << u"ADMIN"_s << int(MessageKind::Error) << exists << false;
        QTest::newRow("existing nick, service account")
            << QString::fromUtf16(ServiceNick) << u"ADMIN"_s << int(MessageKind::Error) << exists << true;
        QTest::newRow("empty nick") << u"ADMIN"_s << QString() << int(MessageKind::Warning) << empty << false;
        QTest::newRow("blank nick") << u"ADMIN"_s << u"   "_s << int(MessageKind::Warning) << empty << false;
    }

    void refusedSave()
    {
        QFETCH(QString, user);
        QFETCH(QString, nick);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, engineText);
        // Must be set before the save, since the nick in slot 2 decides whether the engine's text
        // is added.
        wSYSTEM.set(2, user);

        const QList<Message> shown = saveNewUser(nick);
        // Exactly one message: a refusal must not be followed by a second one for the same save.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown.first().kind), kind);
        if (engineText) {
            // The service account reads the same message, then the engine's answer and the SQL.
            QVERIFY2(shown.first().text.startsWith(text + u"\n\n"_s), qPrintable(shown.first().text));
            QVERIFY2(shown.first().text.contains(u"\nSQL: "_s), qPrintable(shown.first().text));
        } else {
            QCOMPARE(shown.first().text, text);
        }
        QCOMPARE(userCount(), 1);
    }
};

TMR_TEST_MAIN(UserCardErrorsTest)
#include "test_user_card_errors.moc"
