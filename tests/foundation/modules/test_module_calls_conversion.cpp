// The loader with only the conversion library installed: it stands in for
// the missing override library ("lokor.dll") and gets a second chance for a
// named library that did not answer.

#include "test_main.h"
#include "module_folder.h"
#include "scripted_messages.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;
using tmr::CallModule;
using tmr::wPARAM;
using tmr::wSYSTEM;

class ModuleCallsConversionTest : public QObject
{
    Q_OBJECT

    tmr::test::ModuleFolder m_folder;

    static QString trace() { return wSYSTEM[44]; }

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

    void firstChanceWithoutName()
    {
        QCOMPARE(CallModule(QString(), u"Eksport_x"_s), -99);
        wSYSTEM.set(41, u"lokor.dll"_s);
        QCOMPARE(CallModule(QString(), u"Eksport_x"_s), 55);
        QCOMPARE(trace(), u"Pakor:lokor.dll/Eksport_x;Pakor:lokor.dll/Eksport_x;"_s);
    }

    // An answer at the first chance keeps the named library out; a refusal
    // lets it run.
    void firstChanceBeforeTheNamedLibrary()
    {
        wSYSTEM.set(41, u"lokor.dll"_s);
        QCOMPARE(CallModule(u"kadry"_s, u"TMR7"_s), 55);
        QCOMPARE(trace(), u"Pakor:lokor.dll/TMR7;"_s);

        wSYSTEM.set(41, QString());
        wSYSTEM.set(44, QString());
        QCOMPARE(CallModule(u"kadry"_s, u"tmr7"_s), 7);
        QCOMPARE(trace(), u"Pakor:lokor.dll/tmr7;KADRY:TMR7;"_s);
    }

    void secondChance()
    {
        wSYSTEM.set(41, u"KADRY.dll"_s);
        QCOMPARE(CallModule(u"Kadry"_s, u"brak"_s), 55);
        QCOMPARE(trace(), u"Pakor:lokor.dll/brak;Pakor:KADRY.dll/brak;"_s);
    }

    // Nobody answers: both chances asked, then the box with the exact text.
    void errorBox()
    {
        tmr::test::ScriptedMessages messages;
        // The folder has no libORB_TMR.so: the module is named as not installed.
        messages.expectWarning(u"Moduł ORB_TMR nie jest zainstalowany: brak biblioteki libORB_TMR.so w katalogu "
                               "programu.\nFunkcja TMR3 jest niedostępna."_s,
                               u"ORB - ładowanie DLL"_s);
        QCOMPARE(CallModule(u"TMR.DLL"_s, u"tmr3"_s, true), -99);
        QCOMPARE(trace(), u"Pakor:lokor.dll/tmr3;Pakor:TMR.dll/tmr3;"_s);
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(messages.shown().first().taskModal);
    }

    // A probe asks no library.
    void probeAsksNoLibrary()
    {
        QCOMPARE(CallModule(u"TMR.DLL"_s, QString()), -99);
        QCOMPARE(CallModule(u"kadry"_s, QString()), 0);
        QCOMPARE(trace(), QString());
    }
};

TMR_TEST_MAIN(ModuleCallsConversionTest)
#include "test_module_calls_conversion.moc"
