/*
 * Drives the messenger grid in a real main window and checks the result both in the grid and in
 * table skom. A test usually inserts its messages first, then creates the window and sets the
 * messenger up, because setting up is what reads the list; rows added later show only after a
 * refresh. The user is always jan, and two time sources are kept apart: the fixed workstation
 * clock and a replaceable server time. The rules for blank texts, editability and colours are also
 * checked as plain functions, without a grid.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/user_settings.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "foundation/ui/shell/status_bar.h"
#include "platform/clock.h"
#include "registers/messenger/messenger.h"
#include "registers/ui/messenger/messenger.h"

#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// MessageEditability is a column type in editability_data, so the test table has to be able to
// carry it in a QVariant.
Q_DECLARE_METATYPE(tmr::registers::MessageEditability)

// The messenger of the main window offscreen: the panel by user setting 1,
// the list of one user, the refresh and its skipped ticks, blank texts,
// which columns a row lets the user edit, the colours, the title
// "Wykonane" and sorting, closing, a failing list, and the main window's
// own calls.
class MessengerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // The workstation clock is set to 10:00 while the server time below is 9:15 on the same day,
    // so a stored time shows which of the two it came from.
    std::unique_ptr<FixedClock> m_clock;
    const QDate m_today{2024, 3, 5};
    const QDateTime m_serverTime{QDate(2024, 3, 5), QTime(9, 15, 0)};

    QSqlDatabase db() const { return m_database->db(); }

    QVariant message(const QString &author, const QString &recipient, const QString &text, int done = 0,
                     const QDateTime &deadline = {}, const QString &answer = {})
    {
        // The counter runs on through all tests and is not reset, so each message is one minute
        // later than the one before, starting at 8:01 on 1 March. Insertion order is therefore
        // also time order, which the expected lists rely on, and these rows are days older than
        // the server time.
        static int minute = 0;
        return insertRow(db(), u"skom"_s,
                         {{u"KOM_DATA"_s, QDateTime(QDate(2024, 3, 1), QTime(8, 0)).addSecs(60 * ++minute)},
                          {u"KOM_NICK1"_s, author},
                          {u"KOM_NICK2"_s, recipient},
                          {u"KOM_TRESC"_s, text},
                          {u"KOM_ODPOW"_s, answer},
                          {u"KOM_TERMIN"_s, deadline},
                          {u"KOM_WYK"_s, done}});
    }

    QString storedText(const QVariant &id) const
    {
        return db::selectValue(db(), u"SELECT KOM_TRESC FROM skom WHERE KOM_ID = :ID"_s, {{u":ID"_s, id}}).toString();
    }

    int messageCount() const { return db::selectValue(db(), u"SELECT COUNT(*) FROM skom"_s).toInt(); }

    // A main window laid out offscreen, with the messenger set up by the
    // setting (without its own showing calls).
    static std::unique_ptr<TOKNOF> mainWindow()
    {
        auto window = std::make_unique<TOKNOF>();
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    static Messenger &setUp(TOKNOF &window)
    {
        // Setting up reads the user setting, so a test that wants another height must store it
        // before this call. The result is a reference to the window's own messenger, so callers
        // keep the window alive while they use it.
        KOMUNIKATOR(window, MessengerSetUp);
        QCoreApplication::processEvents();
        return *Messenger::find(window);
    }

    static QList<QVariant> listedIds(const Messenger &m)
    {
        QList<QVariant> ids;
        for (int row = 0; row < m.DKOM->model()->totalRowCount(); ++row)
            ids.append(m.DKOM->model()->keyAt(row));
        return ids;
    }

    // These helpers return void because QVERIFY leaves the function with a plain return. It leaves
    // the helper only: the failure is recorded, but the calling test goes on with its next line.
    static void goTo(Messenger &m, const QVariant &id)
    {
        const std::optional<int> row = m.DKOM->model()->rowOfKey(id);
        QVERIFY(row);
        m.DKOM->setCurrentRow(*row);
    }

    static QModelIndex cell(const Messenger &m, const QString &field)
    {
        // The index is built anew from the current row on each call, so it stays right after the
        // list has been read again or sorted, where a kept index would not.
        return m.DKOM->model()->index(m.DKOM->currentRow(), m.DKOM->columnOf(field));
    }

    // Opens the cell's editor and types the text into it, without ending it.
    static void typeInto(Messenger &m, const QString &field, const QString &text)
    {
        // The grid must already be editable, through setReadOnly(false) or by having the focus, or
        // no editor opens and the check below fails. The text goes into the line edit alone:
        // nothing is committed, so the messenger still counts as editing and the database keeps
        // the old text.
        const QModelIndex index = cell(m, field);
        m.DKOM->view()->setCurrentIndex(index);
        m.DKOM->view()->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(m.DKOM->view()->indexWidget(index));
        QVERIFY(editor);
        editor->setText(text);
    }

    static MessageEditability editability(const Messenger &m)
    {
        // Turns the read-only flags of five columns round into "may edit" flags, so that the state
        // of the grid can be compared directly with the result of MessageEditabilityFor.
        MessageEditability e;
        e.text = !m.DKOM->isColumnReadOnly(u"KOM_TRESC"_s);
        e.answer = !m.DKOM->isColumnReadOnly(u"KOM_ODPOW"_s);
        e.deadline = !m.DKOM->isColumnReadOnly(u"KOM_TERMIN"_s);
        e.recipient = !m.DKOM->isColumnReadOnly(u"KOM_NICK2"_s);
        e.done = !m.DKOM->isColumnReadOnly(u"KOM_WYK"_s);
        return e;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_clock = std::make_unique<FixedClock>(QDateTime(m_today, QTime(10, 0)));
        setServerNowSource([this] { return m_serverTime; });
        wSYSTEM.clear();
        // The user's nick is in lower case here while snick below holds JAN. Messages are written
        // with either spelling, so the tests also cover that nicks are matched without regard to
        // case.
        wSYSTEM.set(2, u"jan"_s);
        wSYSTEM.set(8, u"TMR"_s);
        for (const auto &[nick, name] : {std::pair{u"ADAM"_s, u"Adam Nowak"_s}, {u"EWA"_s, u"Ewa Lis"_s},
                                         {u"JAN"_s, u"Jan Kos"_s}})
            insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, nick}, {u"UZY_NAZWISKO"_s, name}});
        UserSetting(UserMessenger, u"120"_s);
    }

    void cleanup()
    {
        // The source must go before the test's objects do: the one from init captures this test
        // class, and secondSessionKeepsWhatIsTyped installs one that refers to a local variable of
        // its own.
        setServerNowSource({});
        m_clock.reset();
        m_database.reset();
    }

    // ---- the panel

    void panelFollowsSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("gridHeight");
        QTest::newRow("120") << u"120"_s << 120;
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("not a number") << u"abc"_s << 0;
    }
    void panelFollowsSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, gridHeight);
        UserSetting(UserMessenger, setting);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        // A height of 0 means no messenger: the grid is hidden and the timer stands still, and a
        // setting that is not a number, such as abc, ends the same way. The panel keeps the height
        // of the status bar in each case, so 120 gives 120 plus that bar and 0 gives the bar
        // alone.
        QCOMPARE(!m.DKOM->isHidden(), gridHeight > 0);
        QCOMPARE(m.TKOM->isActive(), gridHeight > 0);
        QCOMPARE(m.TKOM->interval(), 60000);
        QCOMPARE(window->PKOM->height(), gridHeight + window->StatusBar1->height());
        if (gridHeight > 0) {
            QCOMPARE(m.DKOM->captionOf(m.DKOM->columnOf(u"KOM_NICK2"_s)), u"Do kogo"_s);
            const PickList recipients = m.DKOM->model()->columnSpec(m.DKOM->columnOf(u"KOM_NICK2"_s)).pickList;
            // Wszyscy, the recipient meaning everybody, heads the list and is its own text. The
            // other entries store the nick and show the name, so choosing Ewa Lis writes EWA.
            QCOMPARE(recipients.values, (QStringList{u"Wszyscy"_s, u"ADAM"_s, u"EWA"_s, u"JAN"_s}));
            QCOMPARE(recipients.texts, (QStringList{u"Wszyscy"_s, u"Adam Nowak"_s, u"Ewa Lis"_s, u"Jan Kos"_s}));
            QCOMPARE(m.DKOM->fieldsInDisplayOrder(true),
                     (QStringList{u"KOM_DATA"_s, u"KOM_NICK1"_s, u"KOM_TRESC"_s, u"KOM_ODPOW"_s, u"KOM_TERMIN"_s,
                                  u"KOM_NICK2"_s, u"KOM_WYK"_s}));
        }
    }

    // ---- the list

    void listConcernsTheUser()
    {
        const QVariant own = message(u"JAN"_s, u"EWA"_s, u"ode mnie"_s);
        const QVariant toMe = message(u"EWA"_s, u"JAN"_s, u"do mnie"_s);
        const QVariant toAll = message(u"ADAM"_s, u"Wszyscy"_s, u"do wszystkich"_s);
        message(u"EWA"_s, u"ADAM"_s, u"nie do mnie"_s);
        message(u"EWA"_s, u"jan"_s, u"wykonane"_s, 1);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        // The list holds what the user wrote, what is addressed to the user and what goes to
        // everybody, oldest first. The message from EWA to ADAM concerns neither side of jan, and
        // the last one is left out because it is done.
        QCOMPARE(listedIds(m), (QList<QVariant>{own, toMe, toAll}));
    }

    // Ticks skip an edit in progress up to 11 times; the 12th posts it and
    // reads the list again; a double click posts at once.
    void refreshPostsPendingEdit()
    {
        const QVariant own = message(u"jan"_s, u"EWA"_s, u"stary"_s);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        m.DKOM->setReadOnly(false);
        goTo(m, own);
        typeInto(m, u"KOM_TRESC"_s, u"nowy"_s);
        QVERIFY(m.isEditing());
        message(u"EWA"_s, u"Wszyscy"_s, u"w międzyczasie"_s);
        // Eleven ticks change nothing but the counter: the typed text is not stored, and the
        // message added meanwhile stays out of the list, which still has one row. At the timer's
        // interval of 60000 ms the twelfth tick comes after about twelve minutes, so that is the
        // longest an open edit can hold back the refresh.
        for (int tick = 1; tick <= 11; ++tick) {
            m.timerTick();
            QCOMPARE(m.skippedTicks(), tick);
        }
        QVERIFY(m.isEditing());
        QCOMPARE(storedText(own), u"stary"_s);
        QCOMPARE(m.DKOM->model()->totalRowCount(), 1);
        m.timerTick();
        QVERIFY(!m.isEditing());
        QCOMPARE(m.skippedTicks(), 0);
        QCOMPARE(storedText(own), u"nowy"_s);
        QCOMPARE(m.DKOM->model()->totalRowCount(), 2);

        goTo(m, own);
        typeInto(m, u"KOM_TRESC"_s, u"po dwukliku"_s);
        m.timerTick();
        QCOMPARE(m.skippedTicks(), 1);
        // The double click does not wait for the counter to fill up: after a single skipped tick
        // it posts the text and sets the count back to 0, so the next edit gets its full eleven
        // ticks again.
        m.DKOMDblClick();
        QVERIFY(!m.isEditing());
        QCOMPARE(m.skippedTicks(), 0);
        QCOMPARE(storedText(own), u"po dwukliku"_s);

        // Nothing pending: a tick reads the list at once.
        message(u"ADAM"_s, u"jan"_s, u"jeszcze"_s);
        m.timerTick();
        QCOMPARE(m.DKOM->model()->totalRowCount(), 3);
    }

    // Entering the grid makes it editable; leaving it posts the edit.
    void enterAndExit()
    {
        const QVariant own = message(u"jan"_s, u"EWA"_s, u"stary"_s);
        auto window = mainWindow();
        Messenger &m = setUp(*window);
        // A second widget that can take the focus inside the same window, so that the focus can
        // leave the grid without the window being closed or deactivated.
        auto *outside = new QLineEdit(window->XFPanel1);
        outside->show();
        window->activateWindow();
        // Keyboard focus moves only within an active window. Without this wait the setFocus calls
        // below might not reach the grid, and its enter and exit handling would not run.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(m.DKOM->isReadOnly());
        m.DKOM->view()->setFocus();
        QVERIFY(!m.DKOM->isReadOnly());
        goTo(m, own);
        // The time and the author of a message stay closed to editing even in an editable grid and
        // on the user's own row, while the text can be edited.
        QVERIFY(!(cell(m, u"KOM_DATA"_s).flags() & Qt::ItemIsEditable));
        QVERIFY(!(cell(m, u"KOM_NICK1"_s).flags() & Qt::ItemIsEditable));
        QVERIFY(cell(m, u"KOM_TRESC"_s).flags() & Qt::ItemIsEditable);
        typeInto(m, u"KOM_TRESC"_s, u"nowy"_s);
        QVERIFY(m.isEditing());
        outside->setFocus();
        QVERIFY(!m.isEditing());
        QCOMPARE(storedText(own), u"nowy"_s);

        // A window that goes while a cell is edited keeps the edit too.
        typeInto(m, u"KOM_TRESC"_s, u"ostatni"_s);
        // The editor is still open when the window is destroyed, so the text has to be posted
        // during destruction. From here on m must not be used; the check reads the database alone.
        window.reset();
        QCOMPARE(storedText(own), u"ostatni"_s);
    }

    // A text of blanks is never stored, and no message says so.
    void blankTextsAreNotStored()
    {
        test::ScriptedMessages messages;
        const QVariant own = message(u"jan"_s, u"EWA"_s, u"treść"_s);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        m.DKOM->setReadOnly(false);

        // A stored text changed to blanks: undone.
        goTo(m, own);
        // setData reports success although the blanks are not kept: the value is accepted first
        // and then taken back, in the table as well as in the grid.
        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_TRESC"_s), u"   "_s));
        QCOMPARE(storedText(own), u"treść"_s);
        QCOMPARE(m.DKOM->model()->data(cell(m, u"KOM_TRESC"_s)).toString(), u"treść"_s);

        // A new message: the server's time, the nick, not done.
        QVERIFY(m.DKOM->insertRow());
        // The new message is in the table as soon as it is inserted, still without a text. That is
        // why giving it up has to delete a row, and why a run that ends at this point leaves a
        // blank one behind.
        QCOMPARE(messageCount(), 2);
        QVERIFY(m.isEditing());
        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_NICK2"_s), u"EWA"_s));
        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_TRESC"_s), u"   "_s));
        // Choosing a recipient and typing blanks do not finish a new message; it stays pending.
        // The double click then ends the edit, and since there is still no text the row is
        // deleted, which brings the count from 2 back to 1.
        QVERIFY(m.isEditing());
        m.DKOMDblClick();
        QCOMPARE(messageCount(), 1);
        QCOMPARE(listedIds(m), QList<QVariant>{own});

        QVERIFY(m.DKOM->insertRow());
        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_TRESC"_s), u"Zadzwoń"_s));
        // A real text ends the edit at once, without a double click or a tick. The query below
        // leaves out the first message, so exactly one other row must be found.
        QVERIFY(!m.isEditing());
        m.postPending();
        db::Query stored(db(), u"SELECT KOM_DATA, KOM_NICK1, KOM_WYK, KOM_TRESC FROM skom WHERE KOM_ID <> :ID"_s);
        stored.bind(u":ID"_s, own).exec();
        QVERIFY(stored.next());
        QCOMPARE(stored.dateTimeValue(u"KOM_DATA"_s), m_serverTime);
        QCOMPARE(stored.value(1).toString(), u"jan"_s);
        QCOMPARE(stored.value(2).toInt(), 0);
        QCOMPARE(stored.value(3).toString(), u"Zadzwoń"_s);
        QVERIFY(!stored.next());
        QCOMPARE(messages.shown().size(), 0);
    }

    // A run killed right after Insert left its new message blank: the next
    // start removes the user's blank messages older than any running session
    // keeps one blank (12 minutes), before reading the list, and leaves
    // everybody else's rows, the user's written ones and a blank message
    // another session of the user has just added alone.
    void blankMessageOfAKilledRunRemovedAtStart()
    {
        const QVariant own = message(u"jan"_s, u"EWA"_s, u"treść"_s);
        // Leaves out the text, the recipient and the deadline altogether, like a message that was
        // inserted and then abandoned, and lets the caller choose the time, which decides whether
        // the row is removed.
        const auto blank = [this](const QString &nick, const QDateTime &written) {
            return insertRow(db(), u"skom"_s,
                             {{u"KOM_DATA"_s, written}, {u"KOM_NICK1"_s, nick}, {u"KOM_WYK"_s, 0}});
        };
        // With the server at 9:15 this row dates from 9:02 and is past the 12 minutes, and its
        // nick JAN still counts as the user's. The row of two blanks from 1 March goes too, while
        // the one from 9:14 stays. Five rows thus become three, of which the list shows two,
        // because EWA's blank message does not concern the user.
        blank(u"JAN"_s, m_serverTime.addSecs(-13 * 60));
        message(u"jan"_s, u"EWA"_s, u"  "_s);
        const QVariant justAdded = blank(u"jan"_s, m_serverTime.addSecs(-60));
        const QVariant others = InsertMessage(db(), u"EWA"_s);
        QCOMPARE(messageCount(), 5);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        QCOMPARE(messageCount(), 3);
        QCOMPARE(listedIds(m), (QList<QVariant>{own, justAdded}));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM skom WHERE KOM_ID = :ID"_s, {{u":ID"_s, others}}).toInt(),
                 1);
    }

    // Two sessions of one user: the first adds a message and picks its
    // recipient; the second starts while it is still blank. Started within
    // 12 minutes it leaves the message alone; later it removes it as
    // abandoned, and the text then typed is stored as a new message with the
    // recipient. Either way the text typed is stored once and listed.
    void secondSessionKeepsWhatIsTyped_data()
    {
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<bool>("sameRow");
        QTest::newRow("5 minutes later") << 5 << true;
        QTest::newRow("13 minutes later") << 13 << false;
    }
    void secondSessionKeepsWhatIsTyped()
    {
        QFETCH(int, minutesLater);
        QFETCH(bool, sameRow);
        QDateTime serverTime = m_serverTime;
        // The source reads the local variable by reference, so the test can move the server time
        // between the two sessions by a plain assignment.
        setServerNowSource([&serverTime] { return serverTime; });
        const auto first = mainWindow();
        Messenger &m = setUp(*first);
        m.DKOM->setReadOnly(false);
        QVERIFY(m.DKOM->insertRow());
        const QVariant added = m.DKOM->currentKey();
        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_NICK2"_s), u"EWA"_s));

        serverTime = m_serverTime.addSecs(60 * minutesLater);
        const auto second = mainWindow();
        // Setting up the second session is what removes old blank messages. The first session's
        // message dates from 9:15: at 9:20 it is still there, at 9:28 it is gone although the
        // first window still shows it.
        setUp(*second);
        QCOMPARE(messageCount(), sameRow ? 1 : 0);

        QVERIFY(m.DKOM->model()->setData(cell(m, u"KOM_TRESC"_s), u"Zadzwoń"_s));
        QCoreApplication::processEvents();
        m.postPending();
        db::Query stored(db(), u"SELECT KOM_ID, KOM_NICK1, KOM_NICK2, KOM_TRESC, KOM_WYK FROM skom"_s);
        stored.exec();
        QVERIFY(stored.next());
        // The key tells the two cases apart: the same key means the original row was filled in,
        // another key means a new row took its place. The recipient was chosen before the removal,
        // so finding EWA in the new row shows that it was carried over from the grid.
        QCOMPARE(stored.value(0) == added, sameRow);
        QCOMPARE(stored.value(1).toString(), u"jan"_s);
        QCOMPARE(stored.value(2).toString(), u"EWA"_s);
        QCOMPARE(stored.value(3).toString(), u"Zadzwoń"_s);
        QCOMPARE(stored.value(4).toInt(), 0);
        const QVariant id = stored.value(0);
        QVERIFY(!stored.next());
        // The first session must also follow a changed key, with the stored row as the only one
        // listed and as the current one, or later edits would go to a row that no longer exists.
        QCOMPARE(listedIds(m), QList<QVariant>{id});
        QCOMPARE(m.DKOM->currentKey(), id);
        QVERIFY(!m.isEditing());
    }

    void blankMessageRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        // An empty text counts as blank just like one of spaces, tabs or line breaks. Blanks
        // around a letter do not matter.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks") << u"   "_s << true;
        QTest::newRow("tab and line break") << u"\t\n "_s << true;
        QTest::newRow("text") << u" a "_s << false;
    }
    void blankMessageRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QCOMPARE(IsBlankMessageText(text), blank);
    }

    // ---- editability

    void editability_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<MessageEditability>("expected");
        // The two sets of flags are opposites except for the last, which is true on both sides:
        // what the author may edit is closed to the recipient, and the other way round.
        const MessageEditability author{true, false, true, true, true};
        const MessageEditability recipient{false, true, false, false, true};
        QTest::newRow("own message") << u"JAN"_s << u"EWA"_s << author;
        QTest::newRow("own message to everybody") << u"jan"_s << u"Wszyscy"_s << author;
        QTest::newRow("from EWA to the user") << u"EWA"_s << u"jan"_s << recipient;
        // The user is both author and recipient here, and the recipient's flags win, so the
        // author's rule may be applied only after this case has been ruled out.
        QTest::newRow("to oneself: the recipient's") << u"jan"_s << u"JAN"_s << recipient;
        QTest::newRow("EWA's to everybody: read-only") << u"EWA"_s << u"Wszyscy"_s << MessageEditability{};
    }
    void editability()
    {
        QFETCH(QString, author);
        QFETCH(QString, recipient);
        QFETCH(MessageEditability, expected);
        QCOMPARE(MessageEditabilityFor(MessageParties{author, recipient}, u"jan"_s), expected);

        // The grid sets it on every row it lands on.
        const QVariant other = message(u"jan"_s, u"ADAM"_s, u"inny"_s);
        const QVariant id = message(author, recipient, u"ten"_s);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        // The grid first stands on a message of the user's own to somebody else, which sets the
        // author's flags. Moving on to the tested row must then replace them; flags left over from
        // the first row would fail the recipient and read-only cases.
        goTo(m, other);
        goTo(m, id);
        QCOMPARE(editability(m), expected);
    }

    void emptyListIsTheAuthors()
    {
        const MessageEditability author{true, false, true, true, true};
        // No current message is passed as nullopt and gives the author's flags, so that a first
        // message can be written into an empty list.
        QCOMPARE(MessageEditabilityFor(std::nullopt, u"jan"_s), author);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        QCOMPARE(m.DKOM->model()->totalRowCount(), 0);
        QCOMPARE(editability(m), author);
    }

    // ---- colours

    void colours_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QDateTime>("deadline");
        QTest::addColumn<int>("colour"); // -1: the grid's own
        const QDate today(2024, 3, 5);
        const QDateTime none;
        // Windows colours keep red in the lowest byte and green in the next one, so 255 is pure
        // red and 65280, which is 255 times 256, is pure green.
        QTest::newRow("deadline today: red") << u"KOM_TERMIN"_s << u"EWA"_s << u"jan"_s << QString()
                                             << today.startOfDay() << 255;
        QTest::newRow("deadline passed: red") << u"KOM_TERMIN"_s << u"EWA"_s << u"jan"_s << QString()
                                              << today.addDays(-3).startOfDay() << 255;
        QTest::newRow("deadline tomorrow") << u"KOM_TERMIN"_s << u"EWA"_s << u"jan"_s << QString()
                                           << today.addDays(1).startOfDay() << -1;
        // A missing deadline is coloured like one that has been reached, not like one still to
        // come, so an invalid date needs its own case.
        QTest::newRow("no deadline: red") << u"KOM_TERMIN"_s << u"EWA"_s << u"jan"_s << QString() << none << 255;
        QTest::newRow("to everybody: green") << u"KOM_NICK2"_s << u"EWA"_s << u"Wszyscy"_s << QString() << none
                                             << 65280;
        QTest::newRow("to the user: green") << u"KOM_NICK2"_s << u"EWA"_s << u"JAN"_s << QString() << none << 65280;
        QTest::newRow("to another") << u"KOM_NICK2"_s << u"jan"_s << u"EWA"_s << QString() << none << -1;
        QTest::newRow("own, answered: green") << u"KOM_NICK1"_s << u"jan"_s << u"EWA"_s << u"tak"_s << none << 65280;
        QTest::newRow("own, no answer") << u"KOM_NICK1"_s << u"jan"_s << u"EWA"_s << QString() << none << -1;
        QTest::newRow("another's, answered") << u"KOM_NICK1"_s << u"EWA"_s << u"jan"_s << u"tak"_s << none << -1;
        QTest::newRow("text") << u"KOM_TRESC"_s << u"EWA"_s << u"Wszyscy"_s << QString() << none << -1;
    }
    void colours()
    {
        QFETCH(QString, field);
        QFETCH(QString, author);
        QFETCH(QString, recipient);
        QFETCH(QString, answer);
        QFETCH(QDateTime, deadline);
        QFETCH(int, colour);
        const std::optional<WindowsColor> got =
            MessageCellColor(field, {author, recipient, answer, deadline}, u"jan"_s, m_today);
        // A cell without a colour of its own gives an empty optional, which is turned into the -1
        // of the table.
        QCOMPARE(got.value_or(-1), colour);
    }

    // In the grid, on the workstation's date, with the text in the
    // contrast colour.
    void gridColours()
    {
        message(u"jan"_s, u"EWA"_s, u"pierwsza"_s, 0, m_today.addDays(1).startOfDay());
        message(u"EWA"_s, u"Wszyscy"_s, u"druga"_s, 0, m_today.startOfDay());
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        // The colours are read on a row that is not the current one: row 1 while row 0 is current,
        // and the other way round further down.
        m.DKOM->setCurrentRow(0);
        const auto index = [&](int row, const QString &field) {
            return m.DKOM->model()->index(row, m.DKOM->columnOf(field));
        };
        QCOMPARE(m.DKOM->cellBackground(index(1, u"KOM_TERMIN"_s)), 255);
        QCOMPARE(m.DKOM->cellBackground(index(1, u"KOM_NICK2"_s)), 65280);
        QCOMPARE(m.DKOM->cellTextColor(index(1, u"KOM_NICK2"_s)), ContrastTextColor(65280, false));
        QCOMPARE(m.DKOM->cellTextColor(index(1, u"KOM_TERMIN"_s)), ContrastTextColor(255, false));
        // The day moves on to 6 March, the deadline of the first message, and its cell must now be
        // red. The test asks for no refresh in between, so the colour has to follow the clock and
        // not a date remembered when the list was read.
        m_clock->set(QDateTime(m_today.addDays(1), QTime(8, 0)));
        m.DKOM->setCurrentRow(1);
        QCOMPARE(m.DKOM->cellBackground(index(0, u"KOM_TERMIN"_s)), 255);
    }

    // ---- titles

    void doneTitleAndSorting()
    {
        const QVariant b = message(u"jan"_s, u"EWA"_s, u"b"_s);
        const QVariant done = message(u"jan"_s, u"EWA"_s, u"a"_s, 1);
        const QVariant c = message(u"EWA"_s, u"jan"_s, u"c"_s);
        const QVariant a = message(u"ADAM"_s, u"Wszyscy"_s, u"a"_s);
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        QCOMPARE(listedIds(m), (QList<QVariant>{b, c, a}));

        const int doneColumn = m.DKOM->columnOf(u"KOM_WYK"_s);
        // Emitting the header's signal stands in for a mouse click on the title. The first click
        // takes the done message in, at its place by time between b and c, and the second leaves
        // it out again.
        emit m.DKOM->header()->sectionClicked(doneColumn);
        QVERIFY(!m.openOnly());
        QCOMPARE(listedIds(m), (QList<QVariant>{b, done, c, a}));
        emit m.DKOM->header()->sectionClicked(doneColumn);
        QVERIFY(m.openOnly());
        QCOMPARE(listedIds(m), (QList<QVariant>{b, c, a}));

        goTo(m, c);
        m.DKOM->titleClicked(m.DKOM->columnOf(u"KOM_TRESC"_s));
        QCOMPARE(listedIds(m), (QList<QVariant>{a, b, c}));
        // Sorting by text moves c from the second row to the third, and the current row has to
        // follow the message and not the row number.
        QCOMPARE(m.DKOM->currentKey(), c);
    }

    // ---- closing and failures

    void closeStoresHeight()
    {
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        // The lower part gets 90 plus the height of the status bar, which leaves the grid a height
        // other than 120. The check below makes sure of that, since with an unchanged height the
        // stored setting would prove nothing.
        window->SKOM->setSizes({300, 90 + window->StatusBar1->height()});
        QCoreApplication::processEvents();
        const int height = m.DKOM->height();
        QVERIFY(height != 120);
        KOMUNIKATOR(*window, MessengerClose);
        QCOMPARE(UserSetting(UserMessenger), QString::number(height));
        QVERIFY(!m.DKOM->model()->isOpen());
        QVERIFY(!m.TKOM->isActive());
    }

    // A list that cannot be read switches the messenger off for this run;
    // the user's setting stays.
    void failingListSwitchesOff()
    {
        test::ScriptedMessages messages;
        const auto window = mainWindow();
        Messenger &m = setUp(*window);
        QVERIFY(m.TKOM->isActive());
        // A refresh that fails only empties the grid.
        m.DKOM->model()->close();
        db::executeDirect(db(), u"DROP TABLE skom"_s);
        m.timerTick();
        QVERIFY(!m.DKOM->isHidden());
        QCOMPARE(m.DKOM->model()->totalRowCount(), 0);

        KOMUNIKATOR(*window, MessengerOpen);
        QCoreApplication::processEvents();
        QVERIFY(m.isSwitchedOff());
        QVERIFY(m.DKOM->isHidden());
        QVERIFY(!m.TKOM->isActive());
        QCOMPARE(window->PKOM->height(), window->StatusBar1->height());
        QCOMPARE(UserSetting(UserMessenger), u"120"_s);

        // Once switched off, the messenger is not brought back by setting it up again, although
        // the setting still says 120. Closing it must not store a height either, or the hidden
        // grid would overwrite the user's choice.
        KOMUNIKATOR(*window, MessengerSetUp);
        QVERIFY(m.DKOM->isHidden());
        QVERIFY(!m.TKOM->isActive());
        KOMUNIKATOR(*window, MessengerClose);
        QCOMPARE(UserSetting(UserMessenger), u"120"_s);
        QCOMPARE(messages.shown().size(), 0);
    }

    // ---- the main window's calls

    void mainWindowShowsAndHidesPanel()
    {
        // With the hook in place the window sets the messenger up by itself, so this test does
        // without setUp. The hook is declared before the window and is therefore released after
        // it, which keeps it there while the window is destroyed.
        ScopedOpener<void(TOKNOF &, int)> hook(MessengerHook, KOMUNIKATOR);
        UserSetting(UserMessenger, u"150"_s);
        const auto window = mainWindow();
        Messenger *m = Messenger::find(*window);
        QVERIFY(m);
        QVERIFY(!m->DKOM->isHidden());
        QCOMPARE(m->DKOM->parentWidget(), window->PKOM);
        QVERIFY(m->DKOM->geometry().bottom() < window->StatusBar1->geometry().top());
        QCOMPARE(window->PKOM->height(), 150 + window->StatusBar1->height());

        UserSetting(UserMessenger, u"0"_s);
        // The changed setting takes effect in the running window. The same messenger object is
        // hidden and its timer stopped, so the pointer fetched above stays usable, and the panel
        // shrinks to the status bar.
        window->FollowUserParameters();
        QCoreApplication::processEvents();
        QVERIFY(m->DKOM->isHidden());
        QVERIFY(!m->TKOM->isActive());
        QCOMPARE(window->PKOM->height(), window->StatusBar1->height());
    }
};

TMR_TEST_MAIN(MessengerTest)
#include "test_messenger.moc"
