/*
 * Checks how a suite program gets started: the question asked when copies already run, the
 * arguments handed over, and the result returned. Most tests call RunSuiteProgram with a fake
 * environment whose starter only records its calls in m_starts; realStart swaps that for the
 * production starter and a shell script. The login values come from the shared record wSYSTEM, so
 * a test must set them before the call, and init() and cleanup() empty the record around each run.
 */
#include "test_main.h"
#include "scripted_messages.h"
#include "foundation/records/records.h"
#include "foundation/modules/suite_programs.h"

using namespace Qt::StringLiterals;
using tmr::SuiteProgramStart;
using tmr::test::ScriptedMessages;

namespace {

const QString kQuestion = u"Program jest już otwarty. Czy otworzyć go jeszcze raz ?"_s;

// A start as the fake starter saw it.
struct StartCall
{
    QString executable;
    QStringList arguments;
    QString workingFolder;
};

} // namespace

// Lets the enum be stored in a test data column and fetched by QFETCH. It has to stand at global
// scope, ahead of the first use.
Q_DECLARE_METATYPE(SuiteProgramStart)

class SuiteProgramsTest : public QObject
{
    Q_OBJECT

private:
    QList<StartCall> m_starts;
    // What the fake starter returns. failedStartIsSilent() turns it off, and init() turns it on
    // again.
    bool m_startSucceeds = true;

    // Builds the fake environment. The process list is captured by value, so it outlives the
    // argument; the starter captures this, so the environment must not outlive the test object. A
    // call is recorded before its outcome is returned, so failed starts count too.
    tmr::SuiteProgramEnvironment environment(const QString &setting, const QStringList &processes)
    {
        tmr::SuiteProgramEnvironment env;
        env.startupCheckSetting = setting;
        env.runningExecutables = [processes] { return processes; };
        env.programFolder = u"/opt/orb/bin"_s;
        env.start = [this](const QString &executable, const QStringList &arguments, const QString &folder) {
            m_starts.append({executable, arguments, folder});
            return m_startSucceeds;
        };
        return env;
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so starts recorded by
    // one row never count in the next.
    void init()
    {
        m_starts.clear();
        m_startSucceeds = true;
        tmr::wSYSTEM.clear();
    }

    void cleanup() { tmr::wSYSTEM.clear(); }

    // Each row gives one answer per question expected. One question comes per running copy until a
    // No: with two copies, Yes then No gives two questions and Declined.
    void check_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("processes");
        QTest::addColumn<QList<bool>>("answers");     // one per question expected
        QTest::addColumn<SuiteProgramStart>("result");

        const QString monitor = tmr::ReminderMonitorProgram();
        QTest::newRow("not running") << u"ORB_FK.exe"_s << u"1"_s << QStringList{u"bash"_s, u"TMR"_s}
                                     << QList<bool>() << SuiteProgramStart::Started;
        QTest::newRow("running, Yes") << u"ORB_FK.exe"_s << u"1"_s << QStringList{u"ORB_FK"_s}
                                      << QList<bool>{true} << SuiteProgramStart::Started;
        QTest::newRow("running, No") << u"ORB_FK.exe"_s << u"1"_s << QStringList{u"ORB_FK"_s}
                                     << QList<bool>{false} << SuiteProgramStart::Declined;
        QTest::newRow("two running, Yes twice") << u"ORB_FK.exe"_s << u"1"_s << QStringList{u"ORB_FK"_s, u"ORB_FK"_s}
                                                << QList<bool>{true, true} << SuiteProgramStart::Started;
        QTest::newRow("two running, No to the second") << u"ORB_FK.exe"_s << u"1"_s
                                                       << QStringList{u"ORB_FK"_s, u"ORB_FK"_s}
                                                       << QList<bool>{true, false} << SuiteProgramStart::Declined;
        QTest::newRow("letter case ignored") << u"orb_fk.EXE"_s << u"1"_s << QStringList{u"ORB_FK"_s}
                                             << QList<bool>{false} << SuiteProgramStart::Declined;
        // Folder, extension and letter case are left out of the comparison: C:\KO\ORB_FK.exe
        // matches the process orb_fk.
        QTest::newRow("file name alone") << u"C:\\KO\\ORB_FK.exe"_s << u"1"_s << QStringList{u"orb_fk"_s}
                                         << QList<bool>{false} << SuiteProgramStart::Declined;
        QTest::newRow("similar names are other programs") << u"ORB_FK.exe"_s << u"1"_s
            << QStringList{u"ORB_FK2"_s, u"xORB_FK"_s} << QList<bool>() << SuiteProgramStart::Started;
        QTest::newRow("setting not 1: no check") << u"ORB_FK.exe"_s << u"0"_s << QStringList{u"ORB_FK"_s}
                                                 << QList<bool>() << SuiteProgramStart::Started;
        QTest::newRow("setting empty: no check") << u"ORB_FK.exe"_s << QString() << QStringList{u"ORB_FK"_s}
                                                 << QList<bool>() << SuiteProgramStart::Started;
        QTest::newRow("monitor not running") << monitor << u"1"_s << QStringList{u"TMR"_s}
                                             << QList<bool>() << SuiteProgramStart::Started;
        // The monitor has a rule of its own: a second copy is refused without a question, and the
        // next row shows that setting 0 does not lift this.
        QTest::newRow("monitor running: nothing, no question") << monitor + u".exe"_s << u"1"_s
            << QStringList{monitor.toLower()} << QList<bool>() << SuiteProgramStart::AlreadyRunning;
        QTest::newRow("monitor running, setting 0: still not twice") << monitor << u"0"_s << QStringList{monitor}
                                                                     << QList<bool>() << SuiteProgramStart::AlreadyRunning;
    }

    void check()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, setting);
        QFETCH(QStringList, processes);
        QFETCH(QList<bool>, answers);
        QFETCH(SuiteProgramStart, result);

        // The answers must be scripted before the call, because the questions are asked while it
        // runs.
        ScriptedMessages msgs;
        for (bool answer : std::as_const(answers))
            msgs.expectAsk(kQuestion, answer);
        QCOMPARE(tmr::RunSuiteProgram(fileName, environment(setting, processes)), result);
        for (const tmr::Message &shown : msgs.shown())
            QCOMPARE(shown.icon, tmr::MessageIcon::Warning);
        // However many questions were answered Yes, the program starts once: two copies and two
        // Yes answers still give one start.
        QCOMPARE(m_starts.size(), result == SuiteProgramStart::Started ? 1 : 0);
    }

    // Traces record entries to arguments: 2 becomes uz, 7 pa, 3 se and 4 ba. Entry 36 is split at
    // semicolons, its fourth and fifth fields giving su and sp.
    void commandLine()
    {
        tmr::wSYSTEM.set(2, u"ADAM"_s);
        tmr::wSYSTEM.set(7, u"tajne hasło"_s);
        tmr::wSYSTEM.set(3, u"db.firma.pl:5432"_s);
        tmr::wSYSTEM.set(4, u"FIRMA"_s);
        tmr::wSYSTEM.set(36, u"1;MSSQL;2;sqluser;sql pass;"_s);

        QCOMPARE(tmr::RunSuiteProgram(u"C:\\KO\\ORB_FK.exe"_s, environment(u"1"_s, {})), SuiteProgramStart::Started);
        QCOMPARE(m_starts.size(), 1);
        const StartCall &call = m_starts.first();
        QCOMPARE(call.executable, u"/opt/orb/bin/ORB_FK"_s);
        QCOMPARE(call.workingFolder, u"/opt/orb/bin"_s);
        // One argument each, so values with blanks arrive whole.
        QCOMPARE(call.arguments, (QStringList{u"uz=ADAM"_s, u"pa=tajne hasło"_s, u"se=db.firma.pl:5432"_s,
                                              u"ba=FIRMA"_s, u"su=sqluser"_s, u"sp=sql pass"_s}));
    }

    void commandLineWithoutLogin()
    {
        // Windows authentication or no descriptor: the keys are there, empty.
        tmr::wSYSTEM.set(2, u"EWA"_s);
        tmr::wSYSTEM.set(36, u"1;MSSQL;1;"_s);
        QCOMPARE(tmr::suiteProgramArguments(), (QStringList{u"uz=EWA"_s, u"pa="_s, u"se="_s, u"ba="_s, u"su="_s, u"sp="_s}));
    }

    void failedStartIsSilent()
    {
        // The strict message service fails the test on any message.
        m_startSucceeds = false;
        QCOMPARE(tmr::RunSuiteProgram(u"ORB_BRAK.exe"_s, environment(u"1"_s, {})), SuiteProgramStart::Failed);
        // The attempt reached the starter and was recorded, although it returned false.
        QCOMPARE(m_starts.size(), 1);
        QCOMPARE(tmr::RunSuiteProgram(QString(), environment(u"1"_s, {})), SuiteProgramStart::Failed);
    }

    void realStart()
    {
        // The production starter runs a real executable of the program's
        // folder, detached, in that folder.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString marker = folder.filePath(u"started.txt"_s);
        // A name of its own, so no copy left by an earlier run counts.
        const QString program = u"ORB_T"_s + QString::number(QCoreApplication::applicationPid());
        const QString script = folder.filePath(program);
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The script writes its folder and then one argument per line to a temporary name, and
            // renames it last. The marker therefore appears only when its content is complete.
            file.write("#!/bin/sh\npwd > started.tmp\nprintf '%s\\n' \"$@\" >> started.tmp\nmv started.tmp started.txt\n");
        }
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        tmr::wSYSTEM.set(2, u"ADAM"_s);

        // Only the folder is replaced; the starter stays the production one.
        tmr::SuiteProgramEnvironment env = tmr::productionSuiteProgramEnvironment();
        env.programFolder = folder.path();
        QCOMPARE(tmr::RunSuiteProgram(program + u".exe"_s, env), SuiteProgramStart::Started);
        // The start is detached, so the call returns before the script has finished; the marker is
        // polled for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QFile result(marker);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(result.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // canonicalPath() resolves symbolic links, so a temporary folder reached through a link
        // still equals what pwd prints.
        QCOMPARE(lines.value(0), QDir(folder.path()).canonicalPath());
        QCOMPARE(lines.mid(1, 2), (QStringList{u"uz=ADAM"_s, u"pa="_s}));

        // A missing executable is not started (and not reported).
        env.programFolder = folder.filePath(u"missing"_s);
        env.startupCheckSetting = u"0"_s;   // the script may not have ended yet
        QCOMPARE(tmr::RunSuiteProgram(program + u".exe"_s, env), SuiteProgramStart::Failed);
    }
};

TMR_TEST_MAIN(SuiteProgramsTest)
#include "test_suite_programs.moc"
