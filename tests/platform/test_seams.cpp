#include "test_main.h"
#include "platform/clock.h"
#include "platform/desktop_services.h"
#include "platform/process_list.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class SeamsTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedClockStandsInWhileItLives()
    {
        const QDateTime fixed(QDate(2024, 3, 5), QTime(23, 59, 30));
        {
            tmr::FixedClock clock(fixed);
            QCOMPARE(tmr::workstationNow(), fixed);
            clock.advanceSeconds(45);
            QCOMPARE(tmr::workstationToday(), QDate(2024, 3, 6));
            {
                tmr::FixedClock inner(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
                QCOMPARE(tmr::workstationToday(), QDate(2000, 1, 1));
            }
            QCOMPARE(tmr::workstationNow(), fixed.addSecs(45));
        }
        const qint64 drift = qAbs(tmr::workstationNow().secsTo(QDateTime::currentDateTime()));
        QVERIFY(drift < 5);
    }

    // A watched program's failed end is reported with its exit code; a
    // program that cannot be started is refused at once.
    void watchedStartReportsAFailedEnd()
    {
        QList<int> failures;
        const auto failed = [&failures](int exitCode) { failures << exitCode; };
        QVERIFY(tmr::startWatchedProcess(u"/bin/sh"_s, {u"-c"_s, u"exit 0"_s}, failed));
        QVERIFY(tmr::startWatchedProcess(u"/bin/sh"_s, {u"-c"_s, u"exit 3"_s}, failed));
        QTRY_COMPARE(failures, QList<int>{3});
        QVERIFY(!tmr::startWatchedProcess(u"/nonexistent/xdg-email"_s, {}, failed));
        QCOMPARE(failures, QList<int>{3});
    }

    // A copy of a program started under another name is listed by that name,
    // and leaves the list when it ends.
    void processListShowsRunningExecutables()
    {
        const QString own = tmr::ownExecutableName();
        QCOMPARE(own, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(tmr::runningExecutableNames().contains(own));

        QTemporaryDir dir;
        const QString copy = dir.filePath(u"ORB_Kopia_Programu"_s);
        QVERIFY(QFile::copy(u"/bin/sleep"_s, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
        const auto count = [] { return tmr::runningExecutableNames().count(u"ORB_Kopia_Programu"_s); };
        QCOMPARE(count(), 0);

        QProcess first, second;
        first.start(copy, {u"30"_s});
        second.start(copy, {u"30"_s});
        QVERIFY(first.waitForStarted() && second.waitForStarted());
        QTRY_COMPARE(count(), 2);
        first.kill();
        second.kill();
        first.waitForFinished();
        second.waitForFinished();
        QCOMPARE(count(), 0);
    }
};

TMR_TEST_MAIN(SeamsTest)
#include "test_seams.moc"
