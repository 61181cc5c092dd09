/*
 * Runs the users list, the user card and the password window through whole user actions and checks
 * the snick rows they leave. Each modal window is given its steps beforehand, so a test registers
 * the inner window's steps, triggers the action that opens it and then checks the list. wSYSTEM
 * carries the session: slot 1 is the administrator flag, slot 2 the nick and slot 7 the password.
 * Most tests open their database with connect() before using the column helpers. The last test
 * uses the login fixture instead and passes through the real login code.
 */
#include "test_main.h"
#include "connected_database.h"
#include "login_fixture.h"
#include "keyboard_typing.h"
#include "recording_messages.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "admin/users/passwords.h"
#include "admin/users/users.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/users/password_window.h"
#include "admin/ui/users/user_card_window.h"
#include "admin/ui/users/users_window.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/login/login_gateway.h"
#include "foundation/data/password.h"
#include "foundation/records/polish_formats.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/login/login_window.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/settings.h"

#include <QAction>
#include <QTest>
#include <QSet>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::RecordingMessages;
using tmr::test::type;

namespace {

// The caption expected on the password window's own messages; the scripted messages compare it
// along with the text.
const QString passwordCaption = QString::fromUtf16(admin::PasswordChangeCaption);

} // namespace

// The users list TSYSF7, the user card TSYSF12 and the change-password
// window TSYSF8, driven offscreen with their modal loops replaced by the
// test's steps; and the whole road from a new user to his first login.
class UserWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    // Called by the tests and not by init(), because the login test works on databases from its
    // own fixture. The name hides QObject::connect inside this class.
    void connect()
    {
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    // The nick and the flag are put into the map last, so they win over entries of the same name
    // in columns.
    void addUser(const QString &nick, int administrator, QVariantMap columns = {})
    {
        columns.insert(u"UZY_NICK"_s, nick);
        columns.insert(u"UZY_U0"_s, administrator);
        insertRow(db(), u"snick"_s, columns);
    }

    // A column name cannot be bound as a parameter, so it is joined into the SQL and must be a
    // literal from the test. The nick is bound, which lets "O'Hara" through without quoting.
    QVariant column(const QString &nick, const QString &name) const
    {
        return db::selectValue(db(), u"SELECT "_s + name + u" FROM snick WHERE UZY_NICK = :N"_s,
                               {{u":N"_s, nick}});
    }

    int userCount() const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM snick"_s).toInt();
    }

    // Shows the list with its modal loop replaced by `steps`.
    void showList(TSYSF7 &list, const std::function<void(TSYSF7 &)> &steps)
    {
        // Holding steps by reference is enough here, because ShowModal() runs them before this
        // method returns.
        test::answerModal<TSYSF7>([&](TSYSF7 &w) {
            steps(w);
            return w.result();
        });
        list.ShowModal();
    }

    // The card's steps for its next showing.
    void onCard(const std::function<void(TSYSF12 &)> &steps)
    {
        // steps is copied, as the card opens only after this method has returned and the caller's
        // lambda may be gone by then.
        test::answerModal<TSYSF12>([steps](TSYSF12 &w) {
            steps(w);
            return w.result();
        });
    }

    // The change-password window's steps for its next showings.
    static void onPassword(const std::function<void(TSYSF8 &)> &steps)
    {
        // Copied for the same reason as the card's steps. What the lambda itself captures by
        // reference must still outlive the showing.
        test::answerModal<TSYSF8>([steps](TSYSF8 &w) {
            steps(w);
            return w.result();
        });
    }

    // The nick is the key of the grid's rows. The last check makes sure the record buffer followed
    // the grid, since the actions work on the buffer's row. A failure returns from here only, not
    // from the calling test.
    static void select(TSYSF7 &w, const QString &nick)
    {
        const std::optional<int> row = w.DS->model()->rowOfKey(nick);
        QVERIFY2(row, qPrintable(nick));
        w.DS->setCurrentRow(*row);
        QCOMPARE(w.QS->text(u"UZY_NICK"_s), nick);
    }

private slots:
    // Logs in ADMIN as an administrator without a database; the row for that nick is added by the
    // tests that need it.
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ADMIN"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        ResetSystemParameterCache();
    }

    void cleanup()
    {
        // The hooks are global and may hold references to a finished test's locals, so they are
        // emptied before the next test. The login windows are released while the database is still
        // there.
        setModalRunner({});
        setDictionaryTextPicker({});
        setPasswordChangeOpener({});
        setOpener<MainWindowActionOpener>(u"Action10"_s, {});
        ReleaseLoginWindows();
        m_db.reset();
    }

    void newUserFromTheCard()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        int picks = 0;
        // Answers only for the department dictionary. A request of another kind gets no value but
        // is still counted, so the final count of 1 shows that the button asked once and for
        // nothing else.
        setDictionaryTextPicker([&picks](int kind, const QString &) -> std::optional<QString> {
            ++picks;
            if (kind != TSYSF12::DepartmentKind)
                return std::nullopt;
            return u"Kadry"_s;
        });

        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            QCOMPARE(w.windowTitle(), u"Użytkownicy"_s);
            QVERIFY(w.Action1->isEnabled());
            onCard([&](TSYSF12 &card) {
                // The list has already started the new row when the card appears; the card edits
                // that row and does not create one itself.
                QCOMPARE(w.QS->state(), BufferState::Insert);
                QCOMPARE(card.EU0->currentText(), u"Brak"_s);
                QCOMPARE(card.moduleCombo(u"UZY_U3"_s)->currentText(), u"brak"_s);
                QVERIFY(card.restrictionBox(16384)->isHidden());
                QVERIFY(!card.policyBox(1)->isHidden());
                QVERIFY(card.BGrafika->isHidden()); // no image window registered
                type(card.EUZY_NICK, u"O'Hara"_s);
                type(card.EUZY_NAZWISKO, u"Ola O'Hara"_s);
                card.BDZIAL->click();
                // The item's position is the stored number: index 2 is saved as 2.
                card.moduleCombo(u"UZY_U3"_s)->setCurrentIndex(2);
                // A value that is not picked from the items can be typed as text and is stored as
                // the number 110.
                card.moduleCombo(u"UZY_U1"_s)->setEditText(u"110"_s);
                card.restrictionBox(1)->setChecked(true);
                card.restrictionBox(16384)->setChecked(true); // hidden, still counted
                card.restrictionBox(262144)->setChecked(true);
                // Policy boxes are bits of one number as well: 1 and 2 together are stored as 3 in
                // UZY_HASLO_TYP.
                card.policyBox(1)->setChecked(true);
                card.policyBox(2)->setChecked(true);
                card.EUZY_TERMINARZ->click();
                card.BZapisz->click();
                QVERIFY(!card.isVisible());
            });
            w.Action1->trigger();
            // After the save the list stands on the new user, so the department shown beside it is
            // already his.
            QCOMPARE(w.DS->currentKey().toString(), u"O'Hara"_s);
            QCOMPARE(w.EDZIAL->text(), u"Kadry"_s);
            QCOMPARE(w.DS->model()->totalRowCount(), 2);
        });
        QCOMPARE(picks, 1);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_NAZWISKO"_s).toString(), u"Ola O'Hara"_s);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_DZIAL"_s).toString(), u"Kadry"_s);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_U0"_s).toInt(), 0); // ADMIN is another administrator
        QCOMPARE(column(u"O'Hara"_s, u"UZY_U3"_s).toInt(), 2);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_U1"_s).toInt(), 110);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_U10"_s).toInt(), 0);
        // The three ticked boxes add up to 278529. The hidden box 16384 is part of the sum,
        // because hiding a box does not take its bit out.
        QCOMPARE(column(u"O'Hara"_s, u"UZY_U9"_s).toInt(), 1 + 16384 + 262144);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_HASLO_TYP"_s).toInt(), 3);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_TERMINARZ"_s).toInt(), 1);
        QCOMPARE(column(u"O'Hara"_s, u"UZY_HASLO"_s).toString(), QString());
    }

    // Stored values the combos cannot show as items come back unchanged;
    // every restriction bit is written, shown or not.
    void editKeepsStoredValues()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        // Level 7 has no item in the combo, and 16384 + 2 mixes a bit that may be hidden with one
        // that is shown.
        addUser(u"ANNA"_s, 0, {{u"UZY_U3"_s, 7}, {u"UZY_U9"_s, 16384 + 2}, {u"UZY_HASLO_TYP"_s, 4}});

        TSYSF7 list;
        // The first pass has no site, so box 16384 is hidden; the second has one and shows it. The
        // same user goes through both, so the second pass starts from what the first one stored.
        for (const QString &site : {QString(), u"TALMEN"_s}) {
            wSYSTEM.set(17, site);
            showList(list, [&](TSYSF7 &w) {
                select(w, u"ANNA"_s);
                onCard([&](TSYSF12 &card) {
                    // Index -1 with the text "7" means the value is kept as typed text. Saving has
                    // to read the text and not the index, or the level would be lost.
                    QCOMPARE(card.moduleCombo(u"UZY_U3"_s)->currentIndex(), -1);
                    QCOMPARE(card.moduleCombo(u"UZY_U3"_s)->currentText(), u"7"_s);
                    QVERIFY(card.restrictionBox(2)->isChecked());
                    QVERIFY(card.restrictionBox(16384)->isChecked());
                    QCOMPARE(card.restrictionBox(16384)->isHidden(), site.isEmpty());
                    QVERIFY(card.policyBox(4)->isChecked());
                    QVERIFY(!card.policyBox(1)->isChecked());
                    // The first pass sets bit 8, giving 16384 + 2 + 8 = 16394. The second clears
                    // it and returns to 16386, so bits are both added and removed by a save.
                    card.restrictionBox(8)->setChecked(site.isEmpty());
                    card.BZapisz->click();
                });
                w.Action5->trigger();
            });
            QCOMPARE(column(u"ANNA"_s, u"UZY_U3"_s).toInt(), 7);
            QCOMPARE(column(u"ANNA"_s, u"UZY_U9"_s).toInt(), 16384 + 2 + (site.isEmpty() ? 8 : 0));
            QCOMPARE(column(u"ANNA"_s, u"UZY_HASLO_TYP"_s).toInt(), 4);
            QCOMPARE(column(u"ANNA"_s, u"UZY_U0"_s).toInt(), 0);
        }
    }

    // A save makes the user an administrator when no other exists; a
    // hidden system account counts as another one.
    void saveKeepsAnAdministrator()
    {
        connect();
        addUser(u"ANNA"_s, 0);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            select(w, u"ANNA"_s);
            // The card still shows "Brak" when it is saved. The flag is raised by the save itself,
            // because ANNA is the only user.
            onCard([](TSYSF12 &card) {
                QCOMPARE(card.EU0->currentText(), u"Brak"_s);
                card.BZapisz->click();
            });
            w.Action5->trigger();
        });
        QCOMPARE(column(u"ANNA"_s, u"UZY_U0"_s).toInt(), 1);

        // Takes the flag from ANNA again, so the only administrator left is the system account
        // added on the next line. BOB must then stay at 0 although the list shows no
        // administrator.
        db::execute(db(), u"UPDATE snick SET UZY_U0 = 0"_s);
        addUser(u"$SERWIS"_s, 1);
        showList(list, [&](TSYSF7 &w) {
            onCard([](TSYSF12 &card) {
                type(card.EUZY_NICK, u"BOB"_s);
                card.BZapisz->click();
            });
            w.Action1->trigger();
        });
        QCOMPARE(column(u"BOB"_s, u"UZY_U0"_s).toInt(), 0);
    }

    void abortLeavesNothing()
    {
        connect();
        addUser(u"ADMIN"_s, 1, {{u"UZY_NAZWISKO"_s, u"Adam"_s}});
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            // Aborting with the button asks nothing, even though a nick was typed, and takes the
            // new row out of the buffer.
            onCard([](TSYSF12 &card) {
                type(card.EUZY_NICK, u"NOWY"_s);
                card.BPrzerwij->click();
            });
            w.Action1->trigger();
            QCOMPARE(w.QS->state(), BufferState::Browse);
            QCOMPARE(w.QS->rowCount(), 1);

            // Closing by reject() is different from the abort button: it asks when something was
            // changed.
            onCard([](TSYSF12 &card) {
                type(card.EUZY_NAZWISKO, u"Zmieniony"_s);
                card.moduleCombo(u"UZY_U3"_s)->setCurrentIndex(4);
                // The close box asks first; "Nie" drops the changes.
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
                card.reject();
                QVERIFY(!card.isVisible());
            });
            w.Action5->trigger();
            // The buffer must show the old name again, not only the database; otherwise the list
            // would display changes that were never saved.
            QCOMPARE(w.QS->text(u"UZY_NAZWISKO"_s), u"Adam"_s);
        });
        QCOMPARE(userCount(), 1);
        QCOMPARE(column(u"ADMIN"_s, u"UZY_NAZWISKO"_s).toString(), u"Adam"_s);
        QCOMPARE(column(u"ADMIN"_s, u"UZY_U3"_s).toInt(), 0);
    }

    // The card by keys: it opens on "Użytkownik :"; Escape on a new user
    // nobody typed into just closes; a typed one survives Escape only
    // through "Czy zapisać zmiany ?" ("Nie" drops him, "Tak" saves him, as
    // does a changed level alone); Alt+Z and Enter in a field save; Alt+P
    // ("Przerwij") drops; Tab reaches the buttons.
    void cardByKeys()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        // Keys go to the focused widget, so the card must be the active window before any are
        // sent. It also checks the starting field and waits for the card to close before its
        // result is read.
        const auto onActiveCard = [this](const std::function<void(TSYSF12 &)> &steps) {
            onCard([steps](TSYSF12 &card) {
                card.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&card));
                QVERIFY(card.EUZY_NICK->hasFocus());
                steps(card);
                QTRY_VERIFY(!card.isVisible()); // a button's letter clicks with a short delay
            });
        };
        // Leaves the nick by Tab and types the name into whatever has the focus then, so it also
        // relies on the name being the next field in the tab order. The names checked at the end
        // prove that.
        const auto typeNick = [](TSYSF12 &card, const QString &nick) {
            QTest::keyClicks(card.EUZY_NICK, nick);
            QTest::keyClick(card.EUZY_NICK, Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), u"Nowak Jan"_s);
        };
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            // Nothing was typed, so no question is expected and Escape alone closes the card.
            onActiveCard([](TSYSF12 &card) { QTest::keyClick(&card, Qt::Key_Escape); });
            w.Action1->trigger();

            onActiveCard([&](TSYSF12 &card) {
                typeNick(card, u"NOWAK"_s);
                test::ScriptedMessages messages;
                // The answer false stands for "Nie". NOWAK is dropped, which leaves the nick free
                // for the next card.
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            w.Action1->trigger();
            QCOMPARE(w.QS->state(), BufferState::Browse);

            onActiveCard([&](TSYSF12 &card) {
                typeNick(card, u"NOWAK"_s);
                test::ScriptedMessages messages;
                // The same steps answered with true: Escape now saves the user before the card
                // closes.
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            w.Action1->trigger();

            onActiveCard([&](TSYSF12 &card) {
                typeNick(card, u"KOWAL"_s);
                // Sent to the card and not to a field, as the shortcut belongs to the save button.
                QTest::keyClick(&card, Qt::Key_Z, Qt::AltModifier);
            });
            w.Action1->trigger();

            onActiveCard([&](TSYSF12 &card) {
                typeNick(card, u"WOLNY"_s);
                // Sent to the name field, which still has the focus after typeNick().
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            w.Action1->trigger();

            onActiveCard([&](TSYSF12 &card) {
                typeNick(card, u"ZBEDNY"_s);
                // ZBEDNY is dropped without a question, so he must be missing from the final
                // count.
                QTest::keyClick(&card, Qt::Key_P, Qt::AltModifier);
            });
            w.Action1->trigger();

            // An existing user: a level changed alone is asked about too.
            select(w, u"WOLNY"_s);
            onActiveCard([&](TSYSF12 &card) {
                QComboBox *level = card.moduleCombo(u"UZY_U3"_s);
                level->setFocus();
                // One step down moves the level from 0 to 1, the value expected in the database at
                // the end.
                QTest::keyClick(level, Qt::Key_Down);
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
                QTest::keyClick(level, Qt::Key_Escape);
            });
            w.Action5->trigger();

            // Tab goes round the card through its buttons.
            onActiveCard([&](TSYSF12 &card) {
                QSet<QWidget *> reached;
                // The limit of 200 keeps a broken tab order from looping for ever. The loop stops
                // at BPrzerwij, so BZapisz has to come before it on the way round.
                for (int i = 0; i < 200 && !reached.contains(card.BPrzerwij); ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    reached.insert(QApplication::focusWidget());
                }
                QVERIFY(reached.contains(card.BZapisz));
                QVERIFY(reached.contains(card.BPrzerwij));
                // Presses the button by key, which closes the card. onActiveCard() would otherwise
                // wait for it in vain.
                QTest::keyClick(card.BPrzerwij, Qt::Key_Space);
            });
            w.Action5->trigger();
        });
        // ADMIN and the three saved users. The untouched card, the "Nie" answer and ZBEDNY left no
        // rows.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM snick"_s).toInt(), 4);
        for (const QString &nick : {u"NOWAK"_s, u"KOWAL"_s, u"WOLNY"_s})
            QCOMPARE(column(nick, u"UZY_NAZWISKO"_s).toString(), u"Nowak Jan"_s);
        QCOMPARE(column(u"WOLNY"_s, u"UZY_U3"_s).toInt(), 1);
    }

    // A nick the database or the card refuses keeps the card open with the new row.
    void rejectedPostKeepsTheCard()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            onCard([&](TSYSF12 &card) {
                // The exact nick gets as far as the database, whose refusal is reported as an
                // error; the two later refusals come from the card and are warnings.
                type(card.EUZY_NICK, u"ADMIN"_s);
                {
                    RecordingMessages messages;
                    card.BZapisz->click();
                    QCOMPARE(messages.shown.size(), 1);
                    QCOMPARE(messages.shown.first().kind, MessageKind::Error);
                }
                QVERIFY(card.isVisible());
                QCOMPARE(w.QS->state(), BufferState::Insert);
                QCOMPARE(card.EUZY_NICK->text(), u"ADMIN"_s);

                // A nick differing only in letter case is refused by the card.
                type(card.EUZY_NICK, u"Admin"_s);
                {
                    // A new recorder for each try, so that a size of 1 counts only the message of
                    // that click.
                    RecordingMessages messages;
                    card.BZapisz->click();
                    QCOMPARE(messages.shown.size(), 1);
                    QCOMPARE(messages.shown.first().kind, MessageKind::Warning);
                    QCOMPARE(messages.shown.first().text, admin::NickDifferingInCaseMessage(u"ADMIN"_s));
                }
                QVERIFY(card.isVisible());
                QCOMPARE(w.QS->state(), BufferState::Insert);

                // A level typed as a text that is no number is refused and kept.
                type(card.EUZY_NICK, u"NOWY"_s);
                // The nick is now a valid one, so the level is the only thing left to refuse. The
                // combo is found by its object name and must be editable to take such a text.
                auto *level = card.findChild<QComboBox *>(u"EU3"_s);
                QVERIFY(level && level->isEditable());
                level->setEditText(u"abc"_s);
                {
                    RecordingMessages messages;
                    card.BZapisz->click();
                    QCOMPARE(messages.shown.size(), 1);
                    QCOMPARE(messages.shown.first().kind, MessageKind::Warning);
                    QCOMPARE(messages.shown.first().text, tmr::invalidIntegerText(u"abc"_s));
                }
                QVERIFY(card.isVisible());
                QCOMPARE(level->currentText(), u"abc"_s);
                QCOMPARE(w.QS->state(), BufferState::Insert);
                // Three refusals later the card is still on the same new row; the abort drops it,
                // so ADMIN stays the only user.
                card.BPrzerwij->click();
            });
            w.Action1->trigger();
        });
        QCOMPARE(userCount(), 1);
    }

    void deleteGuard()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        addUser(u"ANNA"_s, 0);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            test::ScriptedMessages messages;
            select(w, u"ADMIN"_s);
            // The message is expected before the action, because the action shows it before
            // trigger() returns. No question about deleting follows, as the last administrator is
            // refused first.
            messages.expectWarning(u"Brak możliwości skasowania jedynego użytkownika z uprawnieniami administratora."_s);
            w.Action2->trigger();
            select(w, u"ANNA"_s);
            // Answering "no" leaves both rows in place; the same action answered with "yes"
            // removes ANNA.
            messages.expectAskDefaultNo(u"Czy skasować użytkownika ?"_s, false);
            w.Action2->trigger();
            QCOMPARE(w.DS->model()->totalRowCount(), 2);
            messages.expectAskDefaultNo(u"Czy skasować użytkownika ?"_s, true);
            w.Action2->trigger();
            QCOMPARE(w.DS->model()->totalRowCount(), 1);
            // With ANNA gone the list moves to a row that still exists, so the next action has a
            // user to work on.
            QCOMPARE(w.DS->currentKey().toString(), u"ADMIN"_s);
        });
        QCOMPARE(userCount(), 1);
        QCOMPARE(column(u"ADMIN"_s, u"UZY_U0"_s).toInt(), 1);
    }

    // Only listed users count for the close; system accounts do not.
    void closeGuard()
    {
        connect();
        // The system account is an administrator but is not listed. This is the opposite of the
        // save rule, where such an account does count.
        addUser(u"$SERWIS"_s, 1);
        addUser(u"ANNA"_s, 0);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            {
                test::ScriptedMessages messages;
                messages.expectError(u"Uwaga! Brak zdefiniowanego użytkownika z uprawnieniami administratora"_s);
                // The close is refused and the window stays; the one row it lists is ANNA, without
                // the flag.
                w.reject();
            }
            QVERIFY(w.isVisible());
            QCOMPARE(w.DS->model()->totalRowCount(), 1);

            onCard([](TSYSF12 &card) {
                // The flag has to be chosen by hand here: $SERWIS counts as another administrator
                // on a save, so ANNA would not be raised by herself. Once she has it, the list
                // closes without a message.
                card.EU0->setCurrentIndex(1);
                card.BZapisz->click();
            });
            w.Action5->trigger();
            w.reject();
            QVERIFY(!w.isVisible());
        });
        QCOMPARE(column(u"ANNA"_s, u"UZY_U0"_s).toInt(), 1);
    }

    // Nicks another program stored differing only in case: either user can
    // still be edited as long as the nick itself stays.
    void editingOneOfTwoNicksDifferingInCase()
    {
        connect();
        addUser(u"ANNA"_s, 1);
        addUser(u"anna"_s, 0);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            // Rows are found by the exact nick, so "anna" does not land on "ANNA".
            select(w, u"anna"_s);
            onCard([](TSYSF12 &card) {
                type(card.EUZY_NAZWISKO, u"Anna Mala"_s);
                // The card refuses a nick differing only in case when it is typed for a new user.
                // An empty recorder shows that the check leaves an unchanged nick alone.
                RecordingMessages messages;
                card.BZapisz->click();
                QVERIFY(messages.shown.isEmpty());
                QVERIFY(!card.isVisible());
            });
            w.Action5->trigger();
        });
        QCOMPARE(column(u"anna"_s, u"UZY_NAZWISKO"_s).toString(), u"Anna Mala"_s);
    }

    void actionsFollowTheAdministratorFlag()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        TSYSF7 list;
        // No administrator: the flag "0", and also an empty one.
        for (const QString &flag : {u"0"_s, QString()}) {
            // The flag is set before the list is shown, because the actions take their state on
            // showing.
            wSYSTEM.set(1, flag);
            showList(list, [](TSYSF7 &w) {
                for (QAction *a : {w.Action1, w.Action5, w.Action2, w.Action3})
                    QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
                // The editors are hidden from an ordinary user, while the user actions above stay
                // visible but disabled.
                QVERIFY(!w.Action6->isVisible());
                QVERIFY(w.findChild<QPushButton *>(u"BAction7"_s)->isHidden());
            });
        }
        wSYSTEM.set(1, u"1"_s);
        int opened = 0;
        // Stands in for the real editor and counts the calls; the previous opener is back when the
        // test ends.
        ScopedOpener<void(QWidget *)> rights(RegisterRightsEditorOpener, [&opened](QWidget *) { ++opened; });
        showList(list, [](TSYSF7 &w) {
            for (QAction *a : {w.Action1, w.Action5, w.Action2, w.Action3})
                QVERIFY(a->isEnabled());
            QVERIFY(w.Action6->isVisible());
            w.Action6->trigger();
        });
        QCOMPARE(opened, 1);
    }

    // Action3 changes the row's user's password through slot 2 and puts
    // the slot back; the administrator's own password in slot 7 stays.
    void passwordFromTheList()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        addUser(u"ANNA"_s, 0, {{u"UZY_HASLO_TYP"_s, 2}});
        // A value that differs from every password typed below, so a wrong write to slot 7 is
        // noticed.
        wSYSTEM.set(7, u"admin1"_s);
        TSYSF7 list;
        showList(list, [&](TSYSF7 &w) {
            test::ScriptedMessages messages;
            select(w, u"ANNA"_s);
            onPassword([&](TSYSF8 &p) {
                // While the window is open slot 2 holds the user whose password is changed, not
                // the one logged in. Slot 2 must return to ADMIN afterwards or the session would
                // go on as ANNA.
                QCOMPARE(wSYSTEM[2], u"ANNA"_s);
                QCOMPARE(p.windowTitle(), u"Zmiana hasła"_s);
                type(p.EHaslo1, u"Anna!2024"_s);
                type(p.EHaslo2, u"Anna!2025"_s);
                // The two entries differ in the last digit. The window stays open with both texts,
                // so only the second field needs typing again.
                messages.expectWarning(u"Błąd powtórzonego hasła."_s, passwordCaption);
                p.BZmien->click();
                QVERIFY(p.isVisible());
                QCOMPARE(p.EHaslo2->text(), u"Anna!2025"_s);
                type(p.EHaslo2, u"Anna!2024"_s);
                messages.expectWarning(u"Hasło zostało pomyślnie zmienione."_s, passwordCaption);
                p.BZmien->click();
                QVERIFY(!p.isVisible());
            });
            w.Action3->trigger();
            QCOMPARE(wSYSTEM[2], u"ADMIN"_s);
            QCOMPARE(wSYSTEM[7], u"admin1"_s);

            select(w, u"ADMIN"_s);
            onPassword([&](TSYSF8 &p) {
                type(p.EHaslo1, u"nowe"_s);
                type(p.EHaslo2, u"nowe"_s);
                messages.expectWarning(u"Hasło zostało pomyślnie zmienione."_s, passwordCaption);
                p.BZmien->click();
            });
            w.Action3->trigger();
            // The administrator changed his own password this time, so slot 7 follows. After
            // ANNA's change it had to stay at "admin1".
            QCOMPARE(wSYSTEM[7], u"nowe"_s);
        });
        // The column holds an encoded form, so it is turned back into the password before
        // comparing.
        QCOMPARE(PasswordFromStoredForm(column(u"ANNA"_s, u"UZY_HASLO"_s).toString()), u"Anna!2024"_s);
        QCOMPARE(PasswordFromStoredForm(column(u"ADMIN"_s, u"UZY_HASLO"_s).toString()), u"nowe"_s);
    }

    void passwordWindow()
    {
        connect();
        addUser(u"ADMIN"_s, 1);
        // No such user is in the table, so the change finds no row to write to.
        wSYSTEM.set(2, u"NIKT"_s);
        TSYSF8 &w = tmr::passwordWindow();
        int shows = 0;
        onPassword([&](TSYSF8 &p) {
            ++shows;
            // Every showing starts empty; the fields take 10 characters.
            QCOMPARE(p.EHaslo1->text(), QString());
            QCOMPARE(p.EHaslo2->text(), QString());
            QCOMPARE(p.EHaslo1->echoMode(), QLineEdit::Password);
            // Twelve characters are typed and the field keeps ten. The second field gets those
            // ten, so the entries match and the missing user is the only reason for refusal.
            type(p.EHaslo1, u"123456789012"_s);
            QCOMPARE(p.EHaslo1->text(), u"1234567890"_s);
            type(p.EHaslo2, u"1234567890"_s);
            // Only the first showing tries to save; the second just proves that the fields are
            // empty again although the first left text in them.
            if (shows == 1) {
                test::ScriptedMessages messages;
                messages.expectWarning(u"Brak użytkownika w bazie."_s, passwordCaption);
                p.BZmien->click();
                QCOMPARE(p.EHaslo1->text(), u"1234567890"_s);
            }
            p.BAbort->click();
        });
        // The same window object is shown twice, and its registered steps serve both showings.
        QCOMPARE(w.ShowModal(), TSYSF8::ResultAbort);
        QCOMPARE(w.ShowModal(), TSYSF8::ResultAbort);
        QCOMPARE(shows, 2);
        QCOMPARE(userCount(), 1);
    }

    // The whole road: an administrator creates a user whose policy asks for
    // periodic, strong passwords; the user logs in through the login window
    // with an empty password, is sent to change it, and logs in with the new one.
    void newUserLogsInAndChangesPassword()
    {
        test::LoginFixture fixture;
        TDANE dane;
        // Registers the admin windows' openers, Action10 among them, so that the login can reach
        // the password window.
        admin::installWindows();
        QVERIFY(hasOpener<MainWindowActionOpener>(u"Action10"_s));
        const QString database = fixture.database(u"FIRMA"_s);
        db::execute(fixture.create(database),
                    u"INSERT INTO hkontrah (KON_TYP, KON_SKROT, KON_WALUTA) VALUES ('F', 'Firma', 'PLN')"_s);
        fixture.addUser(database, u"ADMIN"_s, QString(), {{u"UZY_U0"_s, 1}});
        // The setup is finished with before the program's own connection is opened.
        fixture.closeSetup();

        LoginFields admin = fixture.fields(u"ADMIN"_s, QString(), database);
        QVERIFY(ConnectLogin(admin, false, {}));
        // The flag is set by hand, since the list enables its actions only for an administrator.
        wSYSTEM.set(1, u"1"_s);
        {
            // The inner block destroys the list before the connection under it is closed.
            TSYSF7 list;
            showList(list, [&](TSYSF7 &w) {
                onCard([](TSYSF12 &card) {
                    type(card.EUZY_NICK, u"O'Hara"_s);
                    type(card.EUZY_NAZWISKO, u"Ola O'Hara"_s);
                    card.moduleCombo(u"UZY_U3"_s)->setCurrentIndex(2);
                    card.policyBox(admin::PolicyPeriodicChange)->setChecked(true);
                    card.policyBox(admin::PolicyStrongPassword)->setChecked(true);
                    // The new user is saved without a password, which is why the first login below
                    // uses an empty one.
                    card.BZapisz->click();
                });
                w.Action1->trigger();
                w.accept();
            });
        }
        dane.Close();

        test::ScriptedMessages messages;
        // Expected before the login starts, since the login shows it on its own before opening the
        // password window.
        messages.expectWarning(u"Wymagana zmiana hasła użytkownika"_s, u"Automatyczna zmiana hasła."_s);
        int changes = 0;
        onPassword([&](TSYSF8 &p) {
            ++changes;
            QCOMPARE(wSYSTEM[2], u"O'Hara"_s);
            // Refused as weak under the policy ticked in the card. The window stays open, and the
            // second password, with a capital, digits and a sign, is accepted.
            type(p.EHaslo1, u"olaola"_s);
            type(p.EHaslo2, u"olaola"_s);
            messages.expectWarning(admin::PasswordChangeMessage(admin::PasswordChangeResult::Weak), passwordCaption);
            p.BZmien->click();
            type(p.EHaslo1, u"Ola!2024"_s);
            type(p.EHaslo2, u"Ola!2024"_s);
            messages.expectWarning(u"Hasło zostało pomyślnie zmienione."_s, passwordCaption);
            p.BZmien->click();
        });
        test::answerModal<TSYSF1>([&](TSYSF1 &w) {
            // The first login uses the empty password; the button then starts the login, and the
            // password change runs inside it.
            w.setFields(fixture.fields(u"O'Hara"_s, QString(), database));
            w.BitBtn2->click();
            return w.result();
        });
        // One call covers the login window, the forced change and the login with the new password.
        // The counter shows that the change was asked for once.
        QVERIFY(RunLoginGateway({}));
        QCOMPARE(changes, 1);
        QCOMPARE(wSYSTEM[2], u"O'Hara"_s);
        QCOMPARE(wSYSTEM[6], u"Ola O'Hara"_s);
        // Slot 7 holds the new password, not the empty one typed in the login window.
        QCOMPARE(wSYSTEM[7], u"Ola!2024"_s);
        QVERIFY(loginWindow().Bramka());
        // The level is the one picked in the card: index 2 of UZY_U3.
        QCOMPARE(wSYSTEM[0], u"2"_s);
        dane.Close();

        // The new password lets the user in, the old one no longer does; no
        // change is asked for 120 days.
        LoginFields user = fixture.fields(u"O'Hara"_s, u"Ola!2024"_s, database);
        // A login straight after the change must not open the password window again, so the
        // counter stays at 1.
        QVERIFY(ConnectLogin(user, false, {}));
        QCOMPARE(changes, 1);
        dane.Close();
        // Clearing the field brings back the empty password the user was created with, which must
        // now be refused.
        user.password.clear();
        messages.expectWarning(u"Błędne hasło."_s, u"Logowanie"_s);
        QVERIFY(!ConnectLogin(user, false, {}));
    }
};

TMR_TEST_MAIN(UserWindowsTest)
#include "test_user_windows.moc"
