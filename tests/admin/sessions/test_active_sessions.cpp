/*
 * Checks how the list of active sessions is built on either database engine. The init step fills
 * the wSYSTEM slots and connects a test database. The PostgreSQL test then opens extra named
 * connections and reads them back through SessionList::rows, while the SQLite test builds a fake
 * process tree for the same method to scan. Both skip themselves on the other engine, so a run
 * covers one of them. The process root and the modal runner outlive a single test, so cleanup
 * resets them.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/sessions/active_sessions.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/sessions/sessions_window.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/process_list.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// A process of a fake process tree: its executable, its stat line and the
// files it holds open.
void addProcess(const QString &root, qint64 pid, const QString &executable, const QStringList &openFiles,
                qint64 startTicks)
{
    const QString dir = root + u'/' + QString::number(pid);
    QDir().mkpath(dir + u"/fd"_s);
    // QFile::link makes a symbolic link, whose target need not exist, so a path such as /opt/x/
    // can stand in without a real program.
    QFile::link(executable, dir + u"/exe"_s);
    QFile stat(dir + u"/stat"_s);
    stat.open(QIODevice::WriteOnly);
    // The process name holds a blank on purpose: a reader that split the whole line at blanks
    // would be one field off. With the bracketed name counted as field 2, startTicks lands in
    // field 22, where Linux keeps the start time.
    QByteArray line = QByteArray::number(pid) + " (prog name) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 "
                      + QByteArray::number(startTicks) + " 0 0\n";
    stat.write(line);
    // Numbering starts at 3 because 0 to 2 are the standard streams; the second file in the list
    // becomes fd/4.
    for (int fd = 0; fd < openFiles.size(); ++fd)
        QFile::link(openFiles[fd], dir + u"/fd/"_s + QString::number(fd + 3));
}

QStringList column(const QList<admin::SessionRow> &rows, const std::function<QString(const admin::SessionRow &)> &f)
{
    QStringList values;
    for (const admin::SessionRow &row : rows)
        values.append(f(row));
    return values;
}

} // namespace

// The active sessions: the application name's reader, the PostgreSQL list
// and its fallback, and on SQLite the copies of the program holding the
// database file open.
class ActiveSessionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"JAN"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
        // Set after the connection exists, because the name comes from its settings.
        wSYSTEM.set(4, m_db->settings().database);
        admin::installWindows();
    }

    void cleanup()
    {
        // The fake tree is deleted when its QTemporaryDir goes out of scope, so the root must not
        // keep pointing there.
        setProcessRoot(QString());
        setModalRunner({});
        m_db.reset();
    }

    void applicationName()
    {
        const SessionApplication split = splitSessionApplicationName(u"3-TMR|JAN (pc01)"_s);
        QCOMPARE(split.program, u"3-TMR"_s);
        QCOMPARE(split.workstation, u"JAN (pc01)"_s);
        QCOMPARE(sessionApplicationName(split.program, split.workstation), u"3-TMR|JAN (pc01)"_s);
        // PostgreSQL keeps at most 63 bytes of an application name. The limit is applied to the
        // UTF-8 bytes, where Ł takes two, and the program must still be readable because it stands
        // before the bar.
        const QString cut = QString::fromUtf8(
            sessionApplicationName(u"3-TMR"_s, u"BARDZO_DŁUGI_NICK (komputer-o-bardzo-długiej-nazwie-x)"_s)
                .toUtf8()
                .left(63));
        QCOMPARE(splitSessionApplicationName(cut).program, u"3-TMR"_s);
        // Without a bar the whole text is the program.
        QCOMPARE(splitSessionApplicationName(u"psql"_s).program, u"psql"_s);
        QVERIFY(admin::IsSuiteProgram(u"3-TMR"_s));
        QVERIFY(!admin::IsSuiteProgram(u"psql"_s));
        QVERIFY(!admin::IsSuiteProgram(u"TMR-3"_s));
    }

    void postgresSessions()
    {
        if (m_db->engine() != db::Engine::Postgres)
            QSKIP("PostgreSQL only");
        const db::ConnectionSettings base = m_db->settings();
        QStringList names;
        // A separate connection name per session keeps them all open together; the names are
        // collected for closeAll.
        const auto connect = [&](const QString &name, const QString &application, const QString &database) {
            db::ConnectionSettings settings = base;
            settings.applicationName = application;
            settings.database = database;
            db::openConnection(name, settings);
            names.append(name);
        };
        connect(u"jan"_s, u"3-TMR|JAN (pc01)"_s, base.database);
        connect(u"adam"_s, u"3-TMR|ADAM (pc02)"_s, base.database);
        connect(u"psql"_s, u"psql"_s, base.database);
        // Same program but another database: this session tells the joined list, which leaves it
        // out, from the fallback, which shows it.
        connect(u"other"_s, u"3-TMR|EWA (pc03)"_s, u"postgres"_s);
        // A failed check returns from the test at once; the guard still closes the connections
        // then.
        const auto closeAll = qScopeGuard([&names] {
            for (const QString &name : std::as_const(names))
                db::closeConnection(name);
        });

        // One object serves the whole test, because the switch to the fallback is remembered in it
        // between calls of rows.
        admin::SessionList list;
        const QSqlDatabase db = m_db->db();
        QList<admin::SessionRow> rows = list.rows(db, base, base.database, u"3-TMR"_s, {}, {}, {});
        QStringList users = column(rows, [](const admin::SessionRow &r) { return r.user; });
        QVERIFY2(users.contains(u"JAN (pc01)"_s) && users.contains(u"ADAM (pc02)"_s), qPrintable(users.join(u',')));
        QVERIFY(!users.contains(u"EWA (pc03)"_s));
        for (const admin::SessionRow &row : std::as_const(rows)) {
            QVERIFY(admin::IsSuiteProgram(row.program));
            QCOMPARE(row.database, base.database);
        }
        QVERIFY(!list.fallback);
        QVERIFY(rows.first().start.isValid());
        QCOMPARE(rows.first().program, u"3-TMR"_s);

        // A failure of the joined list switches to the list of every database.
        list.sql = u"SELECT brak FROM brak_widoku"_s;
        rows = list.rows(db, base, base.database, u"3-TMR"_s, {}, {}, {});
        QVERIFY(list.fallback);
        users = column(rows, [](const admin::SessionRow &r) { return r.user; });
        QVERIFY(users.contains(u"EWA (pc03)"_s));
        // The fallback leaves the database column empty, for sessions in the base database too.
        for (const admin::SessionRow &row : std::as_const(rows))
            QCOMPARE(row.database, QString());
        // It stays on the fallback for the rest of the run.
        list.sql = admin::SessionList().sql;
        // The working query is back, yet the row count must not change: a return to the joined
        // list would drop EWA's row.
        QCOMPARE(list.rows(db, base, base.database, u"3-TMR"_s, {}, {}, {}).size(), rows.size());
    }

    // On SQLite the copies of this program with the file open: this process
    // and a second copy; not a copy on another database, not a database tool.
    void sqliteProcesses()
    {
        if (m_db->engine() != db::Engine::Sqlite)
            QSKIP("SQLite only");
        QTemporaryDir tree;
        const QString root = tree.path();
        {
            // The btime line gives the boot time in seconds since the epoch; the start ticks of
            // the processes are counted from it.
            QFile stat(root + u"/stat"_s);
            stat.open(QIODevice::WriteOnly);
            stat.write("cpu 1 2 3\nbtime 1726466400\n");
        }
        const QString file = db::databaseFile(m_db->settings());
        const QString program = QCoreApplication::applicationFilePath();
        const qint64 own = QCoreApplication::applicationPid();
        // The database is the second open file here, so the scan must look past the first
        // descriptor.
        addProcess(root, own, program, {u"/dev/null"_s, file}, 100);
        // Another folder but the same executable name: this copy must be listed.
        addProcess(root, 900001, u"/opt/x/"_s + ownExecutableName(), {file}, 1000);
        // The file name merely begins with the database's path, so a prefix match would list this
        // process wrongly.
        addProcess(root, 900002, program, {file + u"-inna"_s}, 100);
        addProcess(root, 900003, u"/usr/bin/sqlitebrowser"_s, {file}, 100);
        setProcessRoot(root);

        admin::SessionList list;
        const QDateTime now(QDate(2024, 9, 16), QTime(10, 0));
        const QList<admin::SessionRow> rows = list.rows(m_db->db(), m_db->settings(), u"KADRY"_s, u"3-TMR"_s,
                                                        u"JAN (pc01)"_s, u"pc01"_s, now);
        QCOMPARE(rows.size(), 2);
        // Rows are expected in ascending process number, so the place of this process depends on
        // whether its number is below 900001.
        const admin::SessionRow &mine = own < 900001 ? rows[0] : rows[1];
        const admin::SessionRow &other = own < 900001 ? rows[1] : rows[0];
        QCOMPARE(mine.session, own);
        QCOMPARE(mine.user, u"JAN (pc01)"_s);
        QCOMPARE(mine.activity, now);
        QCOMPARE(mine.program, u"3-TMR"_s);
        QCOMPARE(mine.database, u"KADRY"_s);
        QCOMPARE(other.session, qint64(900001));
        QVERIFY(other.user.endsWith(u" (pc01)"_s));
        // The time passed in as now is the activity of this process alone; the other copy has
        // none.
        QVERIFY(!other.activity.isValid());
        // With the usual 100 ticks a second, 1000 ticks are 10 seconds, giving 1726466410.
        QCOMPARE(other.start, QDateTime::fromSecsSinceEpoch(1726466400 + 1000 / sysconf(_SC_CLK_TCK)));
    }

    void window()
    {
        QVERIFY(hasOpener<MainWindowActionOpener>(u"Action12"_s));
        test::answerModal<TSYSF9>([](TSYSF9 &w) {
            // QCOMPARE leaves its function with a bare return, which a callback returning int
            // cannot compile, so the checks sit in an inner lambda.
            [&] {
                QCOMPARE(w.Sesje->columnCount(), 6);
                QCOMPARE(w.Sesje->headerData(2, Qt::Horizontal).toString(), u"Użytkownik"_s);
                QCOMPARE(w.windowTitle(), u"Aktywne sesje"_s);
            }();
            return 0;
        });
        sessionsWindow().ShowModal();
    }
};

TMR_TEST_MAIN(ActiveSessionsTest)
#include "test_active_sessions.moc"
