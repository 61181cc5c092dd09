/*
 * Opens each kind of window that waits for a person, with scripted answers so that none really
 * waits, and collects what the waiting check reports. The same round of windows is run with no
 * transaction, inside nested ones, after a rollback and during another thread's transaction, and
 * the collected list is compared after each round.
 */
#include "other_session.h"
#include "scripted_file_dialogs.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "test_database.h"
#include "test_main.h"

#include "db/open_transactions.h"
#include "db/transaction.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"
#include "platform/messages.h"
#include "platform/waiting_check.h"

#include <QDialog>
#include <QMenu>
#include <QScopeGuard>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr::db;

// The seams that wait for a person and the transactions open meanwhile.
class WaitingInTransactionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<tmr::test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

private slots:
    // Each test gets a fresh database, and cleanup drops it even after a failure.
    void init() { m_database = std::make_unique<tmr::test::TestDatabase>(); }
    void cleanup() { m_database.reset(); }

    // No window waits for a person while a transaction is open: each seam
    // that waits (a message, a question, a modal window, a popup menu, a
    // file dialog) reports a transaction open on the showing thread's
    // connections, a savepoint as its transaction; nothing once the
    // transaction has ended, and nothing for another thread's transaction.
    void personAwaitedInsideATransactionIsReported()
    {
        QStringList reported;
        // Setting an empty check returns the one in force, which the guard puts back. The guard
        // also runs when a QCOMPARE leaves the test early, and before reported is destroyed, to
        // which the callback below holds a reference.
        const tmr::WaitingCheck strict = tmr::setWaitingCheck({});
        const auto restore = qScopeGuard([&] {
            tmr::setWaitingCheck(strict);
            tmr::setModalRunner({});
            tmr::setMenuRunner({});
        });
        checkTransactionsBeforeWaiting([&](const QString &problem) { reported.append(problem); });
        tmr::test::answerModal<QDialog>([](QDialog &) { return QDialog::Rejected; });
        tmr::test::answerMenu([](QMenu &) { return nullptr; });
        // The order of the calls fixes the indexes checked later: 0 to 2 are the messages, 3 the
        // window, 4 the menu, 5 the file dialog. The message and file scripts are local, so each
        // round sets up its answers anew.
        const auto waitForEach = [] {
            tmr::test::ScriptedMessages messages;
            messages.expectWarning(u"Uwaga"_s)
                .expectAsk(u"Czy dalej ?"_s, true)
                .expectAskWithAbort(u"Czy zapisać ?"_s, tmr::Answer::No);
            tmr::warning(u"Uwaga"_s);
            tmr::ask(u"Czy dalej ?"_s);
            tmr::askYesNoAbort(u"Czy zapisać ?"_s);
            QDialog window;
            window.setObjectName(u"TPROBEF1"_s);
            tmr::showModal(window);
            QMenu menu;
            menu.setObjectName(u"MPROBE"_s);
            tmr::showMenu(menu, QPoint(1, 1));
            tmr::test::ScriptedFileDialogs files;
            files.answer(std::nullopt);
            tmr::askOpenFileName(nullptr, {u"Otwórz"_s, {}, {}, {}});
        };
        const QString name = db().connectionName();

        waitForEach();
        QCOMPARE(reported, QStringList());
        {
            Transaction transaction(db());
            // A second Transaction on the same connection is a savepoint, so the connection is
            // listed once. It must be committed before the outer one.
            Transaction savepoint(db());
            QCOMPARE(openTransactions(), QStringList{name});
            waitForEach();
            savepoint.commit();
            transaction.commit();
        }
        // One report for each seam, not two, although two Transaction objects were open.
        QCOMPARE(reported.size(), 6);
        const QString open = u"A transaction is open on "_s + name + u" while a person is awaited: "_s;
        QCOMPARE(reported.at(0), open + u"warning \"Uwaga\""_s);
        QCOMPARE(reported.at(1), open + u"question \"Czy dalej ?\""_s);
        QCOMPARE(reported.at(3), open + u"window QDialog TPROBEF1"_s);
        QCOMPARE(reported.at(4), open + u"menu MPROBE"_s);
        QCOMPARE(reported.at(5), open + u"file dialog Otwórz"_s);
        reported.clear();
        {
            Transaction transaction(db());
            // The object lives on to the end of the block, but the rollback has already ended its
            // transaction, so the round reports nothing.
            transaction.rollback();
            waitForEach();
        }
        QCOMPARE(reported, QStringList());
        QCOMPARE(openTransactions(), QStringList());

        // Another workstation's transaction, on its own thread, holds no window here.
        std::promise<void> begun;
        // The two promises keep the threads in step: begun holds this thread until the other
        // transaction is open, and checked keeps that transaction open until the round is over.
        // Without them the round could miss it.
        std::promise<void> checked;
        tmr::test::OtherSession other(m_database->connectionName(), [&](const QSqlDatabase &own) {
            Transaction transaction(own);
            begun.set_value();
            checked.get_future().wait();
            transaction.commit();
        });
        begun.get_future().wait();
        waitForEach();
        // Has to come before finish, since the other thread blocks on it before committing.
        checked.set_value();
        QCOMPARE(other.finish(), QString());
        QCOMPARE(reported, QStringList());
    }

};

TMR_TEST_MAIN(WaitingInTransactionTest)
#include "test_waiting_in_transaction.moc"
