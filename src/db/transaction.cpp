#include "db/transaction.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/native_statement.h"
#include "db/open_transactions.h"
#include "db/no_connection.h"
#include "db/pg_statement.h"
#include "db/sqlite_statement.h"
#include "db/transaction_lock.h"
#include "db/transaction_state.h"

#include "platform/waiting_check.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

// The depth is kept on the driver object: one per connection.
constexpr char depthProperty[] = "tmr_transaction_depth";

// A connection of this thread with a transaction open.
struct OpenTransaction
{
    QPointer<QSqlDriver> driver;
    QString connectionName;
};

// The calling thread's connections with a transaction open: a connection
// belongs to the thread that opened it, so no lock is needed.
QList<OpenTransaction> &openOnThisThread()
{
    thread_local QList<OpenTransaction> open;
    return open;
}

void setDepth(const QSqlDatabase &db, int depth)
{
    QSqlDriver *driver = db.driver();
    if (!driver)
        return;
    driver->setProperty(depthProperty, depth);
    QList<OpenTransaction> &open = openOnThisThread();
    open.removeIf([driver](const OpenTransaction &t) { return !t.driver || t.driver == driver; });
    if (depth > 0)
        open.append(OpenTransaction{driver, db.connectionName()});
}

QString savepointName(int level)
{
    return u"tmr_sp"_s + QString::number(level);
}

void run(const QSqlDatabase &db, const QString &sql, const QString &operation)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        detail::noteFailure(db);
        throw DbError(operation, withLostSession(db, query.lastError()), sql);
    }
}

// Runs a statement whose failure is not thrown; returns the error (invalid on success).
QSqlError runQuietly(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) ? QSqlError() : query.lastError();
}

// Rolls back the work of the transaction scope at `level` (1: the whole
// transaction, above: its savepoint); returns the engine's error of the
// rollback (none on success).
QSqlError rollbackTo(const QSqlDatabase &db, int level, bool failedBefore)
{
    if (!db.isOpen())
        return QSqlError(QString(), NoConnectionError(QString()).engineMessage(), QSqlError::ConnectionError,
                         u"08003"_s);
    if (level == 1) {
        const QSqlError error = runQuietly(db, u"ROLLBACK"_s);
        detail::clearFailure(db);
        return error;
    }
    // Only the failures raised inside the savepoint are undone with it.
    const QString name = savepointName(level);
    const QSqlError error = runQuietly(db, u"ROLLBACK TO SAVEPOINT "_s + name);
    if (error.type() == QSqlError::NoError && !failedBefore)
        detail::clearFailure(db);
    runQuietly(db, u"RELEASE SAVEPOINT "_s + name);
    return error;
}

} // namespace

namespace detail {

namespace {

constexpr char failedProperty[] = "tmr_transaction_failed";

} // namespace

void noteFailure(const QSqlDatabase &db)
{
    if (transactionDepth(db) > 0)
        db.driver()->setProperty(failedProperty, true);
}

bool hasFailed(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver && driver->property(failedProperty).toBool();
}

void clearFailure(const QSqlDatabase &db)
{
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(failedProperty, false);
}

void resetTransactionState(const QSqlDatabase &db)
{
    setDepth(db, 0);
    clearFailure(db);
}

void forgetConnection(const QString &connectionName)
{
    forgetSqliteStatements(connectionName);
    forgetPgStatements(connectionName);
}

} // namespace detail

int transactionDepth(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    return driver ? driver->property(depthProperty).toInt() : 0;
}

QStringList openTransactions()
{
    QStringList names;
    for (const OpenTransaction &t : std::as_const(openOnThisThread())) {
        // A connection closed with its transaction (a lost session) has none open.
        if (t.driver && t.driver->isOpen() && t.driver->property(depthProperty).toInt() > 0)
            names.append(t.connectionName);
    }
    return names;
}

void checkTransactionsBeforeWaiting(std::function<void(const QString &problem)> report)
{
    if (!report) {
        report = [](const QString &problem) { qWarning("%s", qUtf8Printable(problem)); };
    }
    setWaitingCheck([report = std::move(report)](const QString &shown) {
        const QStringList open = openTransactions();
        if (!open.isEmpty()) {
            report(u"A transaction is open on "_s + open.join(u", "_s) + u" while a person is awaited: "_s
                   + shown);
        }
    });
}

Transaction::Transaction(const QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen())
        throw NoConnectionError(u"rozpoczęcie transakcji"_s);
    const int depth = transactionDepth(m_db);
    m_level = depth + 1;
    if (depth == 0) {
        run(m_db, engineOf(m_db) == Engine::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s,
            u"rozpoczęcie transakcji"_s);
    } else {
        m_failedBefore = detail::hasFailed(m_db);
        run(m_db, u"SAVEPOINT "_s + savepointName(m_level), u"rozpoczęcie transakcji"_s);
    }
    setDepth(m_db, m_level);
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

void Transaction::commit()
{
    if (!m_active)
        throw DbError(u"zatwierdzenie transakcji"_s, u"Transakcja nie jest otwarta."_s);
    if (transactionDepth(m_db) != m_level)
        throw DbError(u"zatwierdzenie transakcji"_s, u"Wewnętrzna transakcja jest nadal otwarta."_s);
    if (detail::hasFailed(m_db)) {
        // The earlier failure may have been the end of the server session
        // (caught and passed over by its caller): the rollback then finds no
        // connection, and the user is told of the lost connection.
        m_active = false;
        setDepth(m_db, qMin(transactionDepth(m_db), m_level - 1));
        const QSqlError ended = rollbackTo(m_db, m_level, m_failedBefore);
        if (ended.type() != QSqlError::NoError) {
            DbError lost(u"zatwierdzenie transakcji"_s, withLostSession(m_db, ended));
            if (lost.message() == QStringView(ConnectionLostText))
                throw lost;
        }
        throw DbError(u"zatwierdzenie transakcji"_s,
                      u"Transakcja została przerwana przez wcześniejszy błąd i nic nie zapisano."_s);
    }
    if (m_level == 1)
        run(m_db, u"COMMIT"_s, u"zatwierdzenie transakcji"_s);
    else
        run(m_db, u"RELEASE SAVEPOINT "_s + savepointName(m_level), u"zatwierdzenie transakcji"_s);
    m_active = false;
    setDepth(m_db, m_level - 1);
}

void Transaction::rollback()
{
    // Errors are ignored here: a failed COMMIT on PostgreSQL has already ended
    // the transaction, and a rollback runs from destructors.
    if (!m_active)
        return;
    m_active = false;
    setDepth(m_db, qMin(transactionDepth(m_db), m_level - 1));
    rollbackTo(m_db, m_level, m_failedBefore);
}

void Transaction::lock(const QString &key)
{
    if (!m_active)
        throw DbError(u"blokada"_s, u"Transakcja nie jest otwarta."_s);
    lockUntilCommit(m_db, key);
}

void lockUntilCommit(const QSqlDatabase &db, const QString &key)
{
    if (engineOf(db) == Engine::Sqlite)
        return;
    if (transactionDepth(db) == 0)
        throw DbError(u"blokada"_s, u"Transakcja nie jest otwarta."_s);
    // A stable 64-bit number for the key (qHash is seeded per process).
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    const qint64 number = qFromBigEndian<qint64>(digest.constData());
    // Kept prepared on the connection: a batch takes one lock per employee.
    NativeStatement &lock = NativeStatement::prepared(db, u"SELECT pg_advisory_xact_lock(:KEY)"_s);
    lock.bind(1, number).exec().finish();
}

bool execIgnoringError(const QSqlDatabase &db, const QString &sql, const Bindings &values,
                       QString *error)
{
    try {
        // Without values the statement runs unprepared, so DDL works too.
        const auto run = [&] {
            if (values.isEmpty())
                executeDirect(db, sql);
            else
                execute(db, sql, values);
        };
        if (transactionDepth(db) == 0) {
            run();
            return true;
        }
        Transaction guard(db);
        run();
        guard.commit();
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.engineMessage();
        return false;
    }
}

} // namespace tmr::db
