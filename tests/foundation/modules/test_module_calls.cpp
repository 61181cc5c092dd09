// The loader with no override and no conversion library installed: name
// forms, caches, probes, failed loads, the error box and the records.

#include "test_main.h"
#include "module_folder.h"
#include "scripted_messages.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;
using tmr::CallModule;
using tmr::wPARAM;
using tmr::wSYSTEM;
using tmr::test::isLoaded;

namespace {

const QString caption = u"ORB - ładowanie DLL"_s;

} // namespace

class ModuleCallsTest : public QObject
{
    Q_OBJECT

    tmr::test::ModuleFolder m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_folder.isValid(), qPrintable(m_folder.error()));
    }

    void init()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void normalisedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("bare") << u"tmr"_s << u"TMR.dll"_s;
        QTest::newRow("capitals") << u"TMR.DLL"_s << u"TMR.dll"_s;
        QTest::newRow("mixed") << u"Tmr.dll"_s << u"TMR.dll"_s;
        QTest::newRow("plug-in") << u"EXPORT_x.dll"_s << u"EXPORT_X.dll"_s;
        QTest::newRow("other suffix") << u"tmr.so"_s << u"TMR.SO.dll"_s;
        QTest::newRow("polish") << u"kadry_łódź"_s << u"KADRY_ŁÓDŹ.dll"_s;
    }

    void normalisedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, normalised);
        QCOMPARE(tmr::NormaliseModuleName(name), normalised);
    }

    // The suite's file names become shared objects in the module folder;
    // the fixed names of the override and conversion libraries keep their case.
    void filesOnDisk_data()
    {
        QTest::addColumn<QString>("windowsName");
        QTest::addColumn<QString>("file");
        QTest::newRow("module") << u"ORB_TMR.dll"_s << u"libORB_TMR.so"_s;
        QTest::newRow("override") << u"ORB_lokor.dll"_s << u"libORB_lokor.so"_s;
        QTest::newRow("conversion") << u"ORB_Pakor.dll"_s << u"libORB_Pakor.so"_s;
        QTest::newRow("plug-in") << u"ORB_EXPORT_X.DLL"_s << u"libORB_EXPORT_X.so"_s;
    }

    void filesOnDisk()
    {
        QFETCH(QString, windowsName);
        QFETCH(QString, file);
        QCOMPARE(tmr::moduleFilePath(windowsName), m_folder.file(file));
    }

    // "tmr"/"TMR3", "TMR.DLL"/"tmr3" and "Tmr.dll"/"TMR3" reach one loaded
    // library: once loaded, its file is no longer needed.
    void nameFormsShareOneEntry()
    {
        const QString file = m_folder.file(u"libORB_TMR.so"_s);
        const int before = CallModule(u"tmr"_s, u"TMR3"_s);
        QVERIFY(before >= 1);
        QVERIFY(isLoaded(file));
        QVERIFY(QFile::remove(file));
        QCOMPARE(CallModule(u"TMR.DLL"_s, u"tmr3"_s), before + 1);
        QCOMPARE(CallModule(u"Tmr.dll"_s, u"TMR3"_s), before + 2);
        QCOMPARE(CallModule(u"tmr.dll"_s, QString()), 0);
        QCOMPARE(wSYSTEM[44], u"TMR:TMR3;TMR:TMR3;TMR:TMR3;"_s);
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_TMR.so"_s));
    }

    // The export writes the records the program reads, through the pointers
    // it received; slot 49 is cleared before the call; the application
    // object is passed.
    void exportWritesTheCallersRecords()
    {
        wSYSTEM.set(49, u"z poprzedniego wywołania"_s);
        wPARAM.set(0, u"12"_s);
        QVERIFY(CallModule(u"TMR"_s, u"TMR3"_s) >= 1);
        QCOMPARE(wPARAM[0], u"Odpowiedź modułu: zażółć gęślą jaźń, tekst dłuższy niż argument wywołania."_s);
        QCOMPARE(wPARAM[3], u"1"_s);
        QCOMPARE(wSYSTEM[49], QString());
        bool ok = false;
        QCOMPARE(wSYSTEM[48].toULongLong(&ok, 0), reinterpret_cast<quintptr>(QCoreApplication::instance()));
        QVERIFY(ok);

        // Whatever record wPARAM is bound to is the one passed.
        wPARAM.clear();
        TmrRecord other = {};
        wPARAM.bind(&other);
        QVERIFY(CallModule(u"TMR"_s, u"TMR3"_s) >= 1);
        wPARAM.bind(&tmr::ownParamRecord);
        QCOMPARE(QString::fromUtf16(tmr_record_get(&other, 0)).left(17), u"Odpowiedź modułu:"_s);
        QCOMPARE(wPARAM[0], QString());
        tmr_record_clear(&other);
    }

    // A probe answers without loading; a library whose file is missing stays
    // unavailable even when the file comes later; service mode skips the file test.
    void probes()
    {
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_PROBA.so"_s));
        const QString probe = m_folder.file(u"libORB_PROBA.so"_s);
        QCOMPARE(CallModule(u"proba"_s, QString()), 0);
        QCOMPARE(CallModule(u"PROBA.DLL"_s, QString()), 0);
        QVERIFY(!isLoaded(probe));
        QCOMPARE(CallModule(u"proba"_s, u"tmr7"_s), 7);
        QVERIFY(isLoaded(probe));

        QCOMPARE(CallModule(u"pozniej"_s, QString()), -99);
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_POZNIEJ.so"_s));
        QCOMPARE(CallModule(u"pozniej"_s, QString()), -99);
        QCOMPARE(CallModule(u"pozniej"_s, u"TMR7"_s), -99);
        QVERIFY(!isLoaded(m_folder.file(u"libORB_POZNIEJ.so"_s)));

        wSYSTEM.set(16, u"1"_s);
        QCOMPARE(CallModule(u"serwis"_s, QString()), 0);
        QCOMPARE(CallModule(u"serwis"_s, u"TMR7"_s), -99);   // the load fails
        QCOMPARE(CallModule(u"serwis"_s, QString()), -99);
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_SERWIS2.so"_s));
        QCOMPARE(CallModule(u"serwis2"_s, QString()), 0);
        QVERIFY(!isLoaded(m_folder.file(u"libORB_SERWIS2.so"_s)));
        QCOMPARE(wSYSTEM[44], u"TMR:TMR7;"_s);
    }

    // A file that does not load answers -99 for the rest of the process, even
    // after a good library takes its place.
    void failedLoadStaysFailed()
    {
        const QString file = m_folder.file(u"libORB_ZEPSUTA.so"_s);
        {
            QFile broken(file);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("to nie jest biblioteka");
        }
        {
            tmr::test::ScriptedMessages messages;
            messages.expectWarning(u"Błąd ładowania biblioteki ORB_ZEPSUTA.dll, funkcja TMR7"_s, caption);
            QCOMPARE(CallModule(u"zepsuta"_s, u"tmr7"_s, true), -99);
        }
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_ZEPSUTA.so"_s));
        QCOMPARE(CallModule(u"zepsuta"_s, u"TMR7"_s), -99);
        QCOMPARE(CallModule(u"ZEPSUTA.DLL"_s, QString()), -99);
        QVERIFY(!isLoaded(file));
        QCOMPARE(wSYSTEM[44], QString());
    }

    // A missing export: -99, and the box only when asked for (a second
    // failure gives a second box); the box is a task-modal warning.
    void missingExport()
    {
        tmr::test::ScriptedMessages messages;
        messages.expectWarning(u"Błąd ładowania biblioteki ORB_TMR.dll, funkcja BRAK_FUNKCJI"_s, caption);
        messages.expectWarning(u"Błąd ładowania biblioteki ORB_TMR.dll, funkcja BRAK_FUNKCJI"_s, caption);
        QCOMPARE(CallModule(u"TMR.DLL"_s, u"brak_funkcji"_s, true), -99);
        QCOMPARE(CallModule(u"TMR.DLL"_s, u"brak_funkcji"_s), -99);
        QCOMPARE(CallModule(u"tmr"_s, u"Brak_Funkcji"_s, true), -99);
        QCOMPARE(messages.shown().size(), 2);
        QVERIFY(messages.shown().first().taskModal);
        QCOMPARE(messages.shown().first().icon, tmr::MessageIcon::Warning);
    }

    // Without a name only the override and conversion libraries could answer;
    // here there are none.
    void nothingNamed()
    {
        tmr::test::ScriptedMessages messages;
        messages.expectWarning(u"Błąd ładowania biblioteki ORB_, funkcja TMR3"_s, caption);
        QCOMPARE(CallModule(QString(), u"TMR3"_s), -99);
        QCOMPARE(CallModule(QString(), QString()), -99);
        QCOMPARE(CallModule(QString(), u"tmr3"_s, true), -99);
        QCOMPARE(wSYSTEM[44], QString());
    }

    // The override and conversion libraries are tried on the first call only:
    // one installed later is never loaded.
    void frontLibrariesTriedOnce()
    {
        QCOMPARE(CallModule(QString(), QString()), -99);
        QVERIFY(m_folder.copy(u"libORB_TMR.so"_s, u"libORB_lokor.so"_s));
        QCOMPARE(CallModule(QString(), u"TMR7"_s), -99);
        QCOMPARE(CallModule(u"nieznana"_s, u"TMR7"_s), -99);
        QVERIFY(!isLoaded(m_folder.file(u"libORB_lokor.so"_s)));
        QVERIFY(QFile::remove(m_folder.file(u"libORB_lokor.so"_s)));
    }
};

TMR_TEST_MAIN(ModuleCallsTest)
#include "test_module_calls.moc"
