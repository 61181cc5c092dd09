#include "program_run.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr::test;

// The program installed with "cmake --install" into a prefix: everything it
// reads beside itself is in its private folder, bin/TMR leads there, and the
// installed program restores the sample database and logs in from there.
class InstalledProgramTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;

    QString installed(const QString &path) const { return m_prefix.filePath(path); }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"dpkg-deb"_s).isEmpty())
            QSKIP("dpkg-deb is not installed: the install rules are not tested on this machine");
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TMR_CMAKE_COMMAND),
                      {u"--install"_s, QStringLiteral(TMR_BINARY_DIR), u"--prefix"_s, m_prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void filesInThePrefix()
    {
        const QFileInfo link(installed(u"bin/TMR"_s));
        QVERIFY(link.isSymLink());
        QCOMPARE(link.canonicalFilePath(), QFileInfo(installed(u"lib/tmr/TMR"_s)).canonicalFilePath());
        for (const QString &file : {u"lib/tmr/libORB_TMR.so"_s, u"lib/tmr/demo.bak"_s,
                                    u"lib/tmr/KartaZasilkowa.xml"_s, u"lib/tmr/samples/Identyfikator.xml"_s,
                                    u"share/icons/hicolor/scalable/apps/tmr.svg"_s})
            QVERIFY2(QFileInfo::exists(installed(file)), qPrintable(file));

        QFile entry(installed(u"share/applications/tmr.desktop"_s));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        QVERIFY(lines.contains(u"Exec="_s + installed(u"bin/TMR"_s)));
        QVERIFY(lines.contains(u"Categories=Office;"_s));
        const QString validate = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        if (validate.isEmpty()) {
            qInfo("desktop-file-validate is not installed: the desktop entry is not validated");
            return;
        }
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, {installed(u"share/applications/tmr.desktop"_s)});
        QVERIFY(check.waitForFinished(30000));
        QVERIFY2(check.exitCode() == 0, check.readAll().constData());
    }

    // The module library loads from the installed folder with its exports,
    // as the suite's programs load it.
    void moduleLibraryLoads()
    {
        QLibrary library(installed(u"lib/tmr/libORB_TMR.so"_s));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        for (const char *name : {"TMR2", "TMR3", "TMR4", "PRZERWA"})
            QVERIFY2(library.resolve(name), name);
    }

    // Started through its link in bin/, the program finds the sample beside
    // its real file and logs in.
    void installedProgramLogsIn()
    {
        QTemporaryDir data;
        QTemporaryDir config;
        const ProgramRun run = runProgram(installed(u"bin/TMR"_s),
                                          {u"uz=DEMO"_s, u"pa="_s, u"se=(local)\\KO"_s, u"ba=FIRMA"_s},
                                          data.path(), config.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"Bazę odtworzono poprawnie."_s), qPrintable(run.errors));
        QVERIFY2(!run.errors.contains(u"window"_s), qPrintable(run.errors));
        QVERIFY(QFileInfo::exists(QDir(data.path()).filePath(u"FIRMA.db"_s)));
    }
};

TMR_TEST_MAIN(InstalledProgramTest)
#include "test_installed_program.moc"
