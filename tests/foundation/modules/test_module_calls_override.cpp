// The loader with the site-override library (exports TMR7 and DOK_SPRZEDAZ)
// and the conversion library installed, and OpenDocumentByType.

#include "test_main.h"
#include "module_folder.h"
#include "scripted_messages.h"
#include "foundation/modules/document_types.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QSet>

using namespace Qt::StringLiterals;
using tmr::CallModule;
using tmr::OpenDocumentByType;
using tmr::wPARAM;
using tmr::wSYSTEM;
using tmr::test::isLoaded;

class ModuleCallsOverrideTest : public QObject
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

    // The override answers, so the named library is never loaded and the
    // conversion library never asked; a probe does not load it either.
    void overrideAnswersInsteadOfTheLibrary()
    {
        QCOMPARE(CallModule(u"kadry"_s, u"tmr7"_s), 70);
        QCOMPARE(CallModule(u"KADRY.DLL"_s, u"TMR7"_s, true, true, false), 70);
        QCOMPARE(CallModule(QString(), u"Tmr7"_s), 70);
        QCOMPARE(CallModule(u"kadry"_s, QString()), 0);
        QCOMPARE(trace(), u"lokor:TMR7;lokor:TMR7;lokor:TMR7;"_s);
        QVERIFY(isLoaded(m_folder.file(u"libORB_lokor.so"_s)));
        QVERIFY(isLoaded(m_folder.file(u"libORB_Pakor.so"_s)));
        QVERIFY(!isLoaded(m_folder.file(u"libORB_KADRY.so"_s)));
    }

    // "0" left in slot 5 lets the named library run after the override, but
    // only with directLookup and letModuleRun; "1" or an untouched slot keeps
    // the override's answer.
    void slot5Rule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("directLookup");
        QTest::addColumn<bool>("letModuleRun");
        QTest::addColumn<QString>("slot5");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("trace");
        const QString overrideOnly = u"lokor:TMR7;"_s;
        const QString both = u"lokor:TMR7;TMR:TMR7;"_s;
        QTest::newRow("0, both flags") << u"TMR"_s << true << true << u"0"_s << 7 << both;
        QTest::newRow("0, cached lookup") << u"TMR"_s << false << true << u"0"_s << 70 << overrideOnly;
        QTest::newRow("0, no letModuleRun") << u"TMR"_s << true << false << u"0"_s << 70 << overrideOnly;
        QTest::newRow("1, both flags") << u"TMR"_s << true << true << u"1"_s << 70 << overrideOnly;
        QTest::newRow("untouched, both flags") << u"TMR"_s << true << true << QString() << 70 << overrideOnly;
        QTest::newRow("0, no name") << QString() << true << true << u"0"_s << -99 << overrideOnly;
    }

    void slot5Rule()
    {
        QFETCH(QString, name);
        QFETCH(bool, directLookup);
        QFETCH(bool, letModuleRun);
        QFETCH(QString, slot5);
        QFETCH(int, result);
        QFETCH(QString, trace);
        wSYSTEM.set(40, slot5);
        QCOMPARE(CallModule(name, u"TMR7"_s, false, directLookup, letModuleRun), result);
        QCOMPARE(this->trace(), trace);
    }

    // An export the override lacks goes to the named library; with the
    // override present the conversion library gets no first chance.
    void namedLibraryWhenTheOverrideLacksTheExport()
    {
        QVERIFY(CallModule(u"tmr"_s, u"tmr3"_s) >= 1);
        QCOMPARE(trace(), u"TMR:TMR3;"_s);
    }

    // The conversion library's second chance gets the normalised name and the
    // export as passed; -99 from it is no answer.
    void conversionSecondChance()
    {
        QCOMPARE(CallModule(u"brak"_s, u"Eksport_x"_s), -99);
        QCOMPARE(CallModule(u"tmr"_s, u"brak"_s), -99);
        QCOMPARE(trace(), u"Pakor:BRAK.dll/Eksport_x;Pakor:TMR.dll/brak;"_s);

        wSYSTEM.set(44, QString());
        wSYSTEM.set(41, u"BRAK.dll"_s);
        tmr::test::ScriptedMessages messages;   // answered: no box although asked for
        QCOMPARE(CallModule(u"Brak.dll"_s, u"Eksport_x"_s, true), 55);
        QCOMPARE(trace(), u"Pakor:BRAK.dll/Eksport_x;"_s);
    }

    void documentTypeTable()
    {
        const auto types = tmr::documentTypes();
        QCOMPARE(types.size(), 47u);
        QSet<QString> codes;
        for (const tmr::DocumentType &type : types) {
            codes.insert(type.code.toString());
            QVERIFY(!type.description.isEmpty());
            // A library comes with its export, except for kinds it cannot open.
            QVERIFY(type.exportName.isEmpty() || !type.library.isEmpty());
        }
        QCOMPARE(codes.size(), 47);

        const tmr::DocumentType *szk = tmr::findDocumentType(u"SZK");
        QVERIFY(szk);
        QCOMPARE(szk->description, u"Szkolenia Przacowników");
        const tmr::DocumentType *kto = tmr::findDocumentType(u"KTO");
        QVERIFY(kto);
        QCOMPARE(kto->headerTable, u"htowar");
        QCOMPARE(kto->numberColumn, u"TOW_INDEKS");
        QCOMPARE(tmr::findDocumentType(u"FSK")->library, u"SPRZEDAZ");
        QCOMPARE(tmr::findDocumentType(u"FSK")->idColumn, u"GLO_ID");
        QVERIFY(tmr::findDocumentType(u"NK")->exportName.isEmpty());
        QVERIFY(tmr::findDocumentType(u"TRA")->library.isEmpty());
        QVERIFY(!tmr::findDocumentType(u"XYZ"));
        QVERIFY(!tmr::findDocumentType(u"FSK "));
    }

    // Nothing to open: 0 and nothing called. An empty kind and the id 0 in
    // mode 1 leave wPARAM as it was; a kind no library opens is still
    // written into it.
    void documentNotOpened_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("paramsWritten");
        QTest::newRow("id 0, mode 1") << 0 << u"FSK"_s << 1 << false;
        QTest::newRow("empty kind") << 5 << QString() << 1 << false;
        QTest::newRow("blanks only") << 5 << u"   "_s << 1 << false;
        QTest::newRow("NK: no export") << 5 << u"NK "_s << 1 << true;
        QTest::newRow("TRA: no library") << 5 << u"TRA"_s << 1 << true;
        QTest::newRow("unknown kind") << 5 << u"XYZ"_s << 1 << true;
    }

    void documentNotOpened()
    {
        QFETCH(int, id);
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(bool, paramsWritten);
        wPARAM.set(0, u"stare"_s);
        wPARAM.set(20, u"stare"_s);
        wSYSTEM.set(40, u"1"_s);
        QCOMPARE(OpenDocumentByType(id, kind, mode, 7, 8, false), 0);
        QCOMPARE(trace(), QString());
        if (paramsWritten) {
            QCOMPARE(wPARAM[0], u"5"_s);
            QCOMPARE(wPARAM[11], kind.trimmed());
            QCOMPARE(wPARAM[20], QString());
        } else {
            QCOMPARE(wPARAM[0], u"stare"_s);
            QCOMPARE(wPARAM[11], QString());
            QCOMPARE(wPARAM[20], u"stare"_s);
        }
    }

    // The first call asks the override alone: "1" in slot 5 ends it there.
    // Otherwise the second call names the kind's library: the override
    // answers again and keeps it when slot 5 stays empty; "0" lets the
    // kind's library open it too.
    void documentOpened_data()
    {
        QTest::addColumn<QString>("slot5");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("trace");
        QTest::newRow("handled") << u"1"_s << 71 << u"lokor:DOK_SPRZEDAZ;"_s;
        QTest::newRow("slot 5 untouched") << QString() << 71 << u"lokor:DOK_SPRZEDAZ;lokor:DOK_SPRZEDAZ;"_s;
        QTest::newRow("library too")
            << u"0"_s << 41 << u"lokor:DOK_SPRZEDAZ;lokor:DOK_SPRZEDAZ;SPRZEDAZ:DOK_SPRZEDAZ;"_s;
    }

    void documentOpened()
    {
        QFETCH(QString, slot5);
        QFETCH(int, result);
        QFETCH(QString, trace);
        wSYSTEM.set(40, slot5);
        wPARAM.set(20, u"stare"_s);
        QCOMPARE(OpenDocumentByType(15, u" F SK "_s, 3, 7, 8, false), result);
        QCOMPARE(this->trace(), trace);
        QCOMPARE(wPARAM[0], u"15"_s);
        QCOMPARE(wPARAM[1], u"3"_s);
        QCOMPARE(wPARAM[11], u"FSK"_s);
        QCOMPARE(wPARAM[12], u"7"_s);
        QCOMPARE(wPARAM[13], u"8"_s);
        QCOMPARE(wPARAM[20], QString());
    }

    // keepParams keeps the other slots; a kind whose library is not
    // installed is offered to the conversion library and answers -99.
    void documentKeepParamsAndMissingLibrary()
    {
        wPARAM.set(20, u"zostaje"_s);
        QCOMPARE(OpenDocumentByType(3, u"MM"_s, 1, 0, 0, true), -99);
        QCOMPARE(wPARAM[20], u"zostaje"_s);
        QCOMPARE(wPARAM[11], u"MM"_s);
        QCOMPARE(wPARAM[12], u"0"_s);
        QCOMPARE(trace(), u"Pakor:MAGAZYN.dll/DOK_MAGAZYN;"_s);
    }
};

TMR_TEST_MAIN(ModuleCallsOverrideTest)
#include "test_module_calls_override.moc"
