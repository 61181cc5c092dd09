#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace Qt::StringLiterals;

// The exception boundary of tmr::Application needs its own application
// object, so it runs in a child process (platform_probe --boundary).
class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void exceptionsFromSlotsAreShownAndTheProgramGoesOn()
    {
        QProcess probe;
        probe.start(QStringLiteral(TMR_PLATFORM_PROBE), {u"--boundary"_s});
        QVERIFY2(probe.waitForFinished(60000), "probe did not finish");
        const QString output = QString::fromUtf8(probe.readAllStandardOutput());
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit, qPrintable(errors));
        QCOMPARE(probe.exitCode(), 0);

        const QStringList shown = output.split(u'\n', Qt::SkipEmptyParts);
        const QStringList expected = {
            u"shown: Błąd w zdarzeniu"_s,
            u"shown: runtime failure"_s,
            u"shown: Wystąpił nieoczekiwany błąd programu."_s,
            u"shown: Błąd przy zapisie nr 1"_s,
            u"shown: Błąd przy zapisie nr 2"_s,
            u"clicks: 2"_s,
            u"end: reached"_s,
        };
        QCOMPARE(shown, expected);
        // The technical detail of a tmr::Error goes to the log, not to the box.
        QVERIFY2(errors.contains(u"Błąd w zdarzeniu | detail"_s), qPrintable(errors));
    }

    // A program started watched (the mail handler, which may wait for the
    // mail program) runs on in a session of its own after the program quits.
    void watchedProgramOutlivesTheProgram()
    {
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(u"pid"_s);
        QProcess probe;
        probe.start(QStringLiteral(TMR_PLATFORM_PROBE), {u"--watched"_s, pidFile});
        QVERIFY2(probe.waitForFinished(60000), "probe did not finish");
        QCOMPARE(probe.exitCode(), 0);
        QTRY_VERIFY(QFile::exists(pidFile));
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 pid = file.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        const QString proc = u"/proc/"_s + QString::number(pid);
        const auto comm = [&] {
            QFile f(proc + u"/comm"_s);
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
        };
        QTRY_COMPARE(comm(), u"sleep"_s);
        QFile stat(proc + u"/stat"_s);
        QVERIFY(stat.open(QIODevice::ReadOnly));
        const QStringList fields = QString::fromLatin1(stat.readAll()).split(u' ');
        ::kill(pid_t(pid), SIGTERM);
        const QString state = fields.value(2);
        QVERIFY2(state != u"Z"_s && state != u"X"_s, qPrintable(state)); // still running
        QCOMPARE(fields.value(5).toLongLong(), pid);         // its own session
    }
};

TMR_TEST_MAIN(ApplicationTest)
#include "test_application.moc"
