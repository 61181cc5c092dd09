/*
 * Checks when start-up asks whether to open the program once more, first with setting, arguments,
 * executable name and process list handed in, then with the stored setting and the running
 * processes. In the data rows each listed answer scripts one question, so the length of the list
 * is also the number of questions expected.
 */
#include "test_main.h"
#include "scripted_messages.h"
#include "foundation/data/registry_settings.h"
#include "foundation/shell/single_instance.h"
#include "platform/process_list.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedMessages;

namespace {
const QString kQuestion = u"Program jest już otwarty. Czy otworzyć go jeszcze raz ?"_s;
}

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QStringList>("processes");   // this process included
        QTest::addColumn<QList<bool>>("answers");      // one per question expected
        QTest::addColumn<bool>("goesOn");

        // The running program is one of the three TMR entries, so two other copies remain and two
        // questions are due. A No ends the asking at once, which is why {false} alone suffices for
        // this list.
        const QStringList threeCopies{u"bash"_s, u"TMR"_s, u"TMR"_s, u"TMR"_s};
        QTest::newRow("setting 0: no question") << u"0"_s << QStringList() << u"TMR"_s << threeCopies
                                                << QList<bool>() << true;
        QTest::newRow("setting empty: no question") << QString() << QStringList() << u"TMR"_s << threeCopies
                                                    << QList<bool>() << true;
        QTest::newRow("uz= argument: no question") << u"1"_s << QStringList{u"se=serwer"_s, u"uz=ADAM"_s}
                                                   << u"TMR"_s << threeCopies << QList<bool>() << true;
        QTest::newRow("UZ= in capitals: no question") << u"1"_s << QStringList{u"UZ=adam"_s} << u"TMR"_s
                                                      << threeCopies << QList<bool>() << true;
        // The prefix has to open the argument: "/xuz=1" merely contains it, so the question is
        // still asked.
        QTest::newRow("uz= inside an argument counts not") << u"1"_s << QStringList{u"/xuz=1"_s} << u"TMR"_s
                                                           << QStringList{u"TMR"_s, u"TMR"_s} << QList<bool>{true} << true;
        QTest::newRow("alone") << u"1"_s << QStringList() << u"TMR"_s << QStringList{u"bash"_s, u"TMR"_s}
                               << QList<bool>() << true;
        QTest::newRow("one other copy, Yes") << u"1"_s << QStringList() << u"TMR"_s
                                             << QStringList{u"TMR"_s, u"TMR"_s} << QList<bool>{true} << true;
        QTest::newRow("one other copy, No") << u"1"_s << QStringList() << u"TMR"_s
                                            << QStringList{u"TMR"_s, u"TMR"_s} << QList<bool>{false} << false;
        QTest::newRow("two other copies, Yes twice") << u"1"_s << QStringList() << u"TMR"_s << threeCopies
                                                     << QList<bool>{true, true} << true;
        QTest::newRow("two other copies, No to the first") << u"1"_s << QStringList() << u"TMR"_s << threeCopies
                                                           << QList<bool>{false} << false;
        QTest::newRow("two other copies, No to the second") << u"1"_s << QStringList() << u"TMR"_s << threeCopies
                                                            << QList<bool>{true, false} << false;
        QTest::newRow("names compared in lower case") << u"1"_s << QStringList() << u"TMR"_s
                                                      << QStringList{u"tmr"_s, u"Tmr"_s} << QList<bool>{true} << true;
        QTest::newRow("similar names are other programs") << u"1"_s << QStringList() << u"TMR"_s
            << QStringList{u"TMR"_s, u"TMR2"_s, u"xTMR"_s, u"TMR.sh"_s} << QList<bool>() << true;
        // The two names agree in their first 50 characters and differ only in "_1" and "_2" beyond
        // them, so they count as copies: one question, and the No stops the start.
        const QString longName = QString(50, u'a');
        QTest::newRow("long names compared on 50 characters") << u"1"_s << QStringList() << longName + u"_1"_s
            << QStringList{longName + u"_1"_s, longName + u"_2"_s} << QList<bool>{false} << false;
    }

    void check()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, arguments);
        QFETCH(QString, executable);
        QFETCH(QStringList, processes);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, goesOn);

        ScriptedMessages msgs;
        // Scripted before the check runs, in the order in which the questions will come.
        for (bool answer : std::as_const(answers))
            msgs.expectAsk(kQuestion, answer);
        const tmr::SingleInstanceInputs inputs{setting, arguments, executable, [processes] { return processes; }};
        QCOMPARE(tmr::SingleInstanceCheck(inputs), goesOn);
        // Where no question was due, nothing was shown and the loop has nothing to test.
        for (const tmr::Message &shown : msgs.shown())
            QCOMPARE(shown.icon, tmr::MessageIcon::Warning);
    }

    // The real check: registry setting 8 from the settings file and the
    // process list from /proc, with a copy of a program running under this
    // test's own executable name.
    void checksTheRealProcessList()
    {
        // The value passed in comes back, "1" here and "0" further down, and the check called
        // without inputs then goes by it.
        QCOMPARE(tmr::RegistrySetting(tmr::RegStartupCheck, u"1"_s), u"1"_s);
        QVERIFY(tmr::SingleInstanceCheck());   // no other copy: no question

        // Declared before the process object, so the folder is removed only after that object is
        // gone.
        QTemporaryDir dir;
        const QString copy = dir.filePath(tmr::ownExecutableName());
        // Processes are matched by executable name, so a harmless program is copied under this
        // test's own name. Its 30 seconds keep it running during the checks and end it by itself
        // should the test stop early.
        QVERIFY(QFile::copy(u"/bin/sleep"_s, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        QProcess other;
        other.start(copy, {u"30"_s});
        QVERIFY(other.waitForStarted());
        // Polled, because the list is read from the system independently of QProcess. The 2 are
        // this test and the copy.
        QTRY_COMPARE(tmr::runningExecutableNames().count(tmr::ownExecutableName()), 2);

        {
            // The scope ends the scripted messages before the last check, which must ask nothing.
            ScriptedMessages msgs;
            msgs.expectAsk(kQuestion, false);
            QVERIFY(!tmr::SingleInstanceCheck());
        }
        QCOMPARE(tmr::RegistrySetting(tmr::RegStartupCheck, u"0"_s), u"0"_s);
        QVERIFY(tmr::SingleInstanceCheck());   // setting off: no question

        other.kill();
        // Waits until the copy has really ended, before its folder is removed.
        other.waitForFinished();
    }
};

TMR_TEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
