#include "test_main.h"
#include "foundation/records/records.h"
#include "foundation/records/polish_formats.h"
#include "platform/error.h"

#include <QLibrary>
#include <malloc.h>

using namespace Qt::StringLiterals;
using tmr::wPARAM;
using tmr::wSYSTEM;

namespace {

// Bytes currently allocated from the heap.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Every slot from `first` on is null.
bool allSlotsNull(const TmrRecord &record, int first = 0)
{
    for (int i = first; i < int(std::size(record.slot)); ++i)
        if (record.slot[i])
            return false;
    return true;
}

} // namespace

class RecordsTest : public QObject
{
    Q_OBJECT

private:
    QLibrary m_module{QStringLiteral(TMR_RECORD_MODULE)};

    Typ_DLL resolve(const char *name)
    {
        return reinterpret_cast<Typ_DLL>(m_module.resolve(name));
    }

private slots:
    void initTestCase()
    {
        // Nothing but the test runner (the access level of slot 0) has
        // written the records yet: every other slot of both is empty.
        QCOMPARE(wSYSTEM[0], u"4"_s);
        QVERIFY(allSlotsNull(tmr::ownSystemRecord, 1));
        QVERIFY(allSlotsNull(tmr::ownParamRecord));
        QCOMPARE(wSYSTEM.data(), &tmr::ownSystemRecord);
        QCOMPARE(wPARAM.data(), &tmr::ownParamRecord);
        QVERIFY2(m_module.load(), qPrintable(m_module.errorString()));
    }

    void cleanup()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void slotsReadAndWriteAsText()
    {
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(26, u"Przygotowanie harmonogramów i rozliczenie Czasu Pracy."_s);
        wSYSTEM.set(50, u"12345"_s);
        QCOMPARE(wSYSTEM[8], u"TMR"_s);
        QCOMPARE(wSYSTEM.get(26), u"Przygotowanie harmonogramów i rozliczenie Czasu Pracy."_s);
        QCOMPARE(wSYSTEM[50], u"12345"_s);

        // An empty text and a slot never written read the same; neither holds memory.
        wSYSTEM.set(8, QString());
        QCOMPARE(wSYSTEM[8], QString());
        QVERIFY(!tmr::ownSystemRecord.slot[8]);
        QCOMPARE(wSYSTEM[13], QString());

        // Indexes outside 0..50 read empty; the C helpers refuse them.
        QCOMPARE(wSYSTEM[51], QString());
        QCOMPARE(wSYSTEM[-1], QString());
        QCOMPARE(tmr_record_set(wSYSTEM.data(), 51, u"x"), -1);
        QCOMPARE(tmr_record_get(wSYSTEM.data(), -1)[0], u'\0');
        QCOMPARE(tmr_record_get(nullptr, 0)[0], u'\0');

        wSYSTEM.clear();
        QVERIFY(allSlotsNull(tmr::ownSystemRecord));
    }

    // A library keeps the pointers it received and binds its wrappers to them:
    // what it writes lands in the host's record.
    void wrapperBindsToAnotherRecord()
    {
        TmrRecord host = {};
        tmr::Record view(&host);
        view.set(2, u"DEMO"_s);
        QCOMPARE(QString::fromUtf16(host.slot[2]), u"DEMO"_s);
        view.bind(wSYSTEM.data());
        view.set(2, u"KOWALSKI"_s);
        QCOMPARE(wSYSTEM[2], u"KOWALSKI"_s);
        tmr_record_clear(&host);
        QVERIFY(allSlotsNull(host));
    }

    // The own company is slot 9 read as a number: an empty slot is no company
    // yet; text that is no number is refused with the Polish message instead
    // of silently meaning company 0.
    void currentCompanyId_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a company") << u"12"_s << 12 << false;
        QTest::newRow("blanks around it") << u" 7 "_s << 7 << false;
        QTest::newRow("empty slot") << u""_s << 0 << false;
        QTest::newRow("only blanks") << u"  "_s << 0 << false;
        QTest::newRow("letters") << u"abc"_s << 0 << true;
        QTest::newRow("a number with text after it") << u"12x"_s << 0 << true;
        QTest::newRow("a fraction") << u"1,5"_s << 0 << true;
    }

    void currentCompanyId()
    {
        QFETCH(QString, slot);
        QFETCH(bool, refused);
        wSYSTEM.set(tmr::SystemSlot::CompanyId, slot);
        try {
            const int id = tmr::CurrentCompanyId();
            QVERIFY2(!refused, "bad text read as a company");
            QTEST(id, "id");
        } catch (const tmr::Error &e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QCOMPARE(e.message(), tmr::invalidIntegerText(slot));
        }
    }

    // The C library writes longer texts into the caller's slots, freeing the
    // caller's texts; the caller reads them and frees them later.
    void libraryWritesTheCallersRecord()
    {
        const Typ_DLL answer = resolve("TMR_TEST_ANSWER");
        QVERIFY(answer);
        wPARAM.clear();
        wPARAM.set(0, u"12"_s);
        wPARAM.set(1, u"1"_s);
        wSYSTEM.set(49, u"x"_s);
        QCOMPARE(answer(wSYSTEM.data(), wPARAM.data(), nullptr), 0);
        QCOMPARE(wPARAM[0], u"Odpowiedź biblioteki: zażółć gęślą jaźń, tekst znacznie dłuższy niż argument wywołania."_s);
        QCOMPARE(wSYSTEM[49], u"gotowe"_s);
        QVERIFY(!tmr::ownParamRecord.slot[1]);

        // The caller replaces and frees what the library allocated.
        wPARAM.set(0, u"13"_s);
        QCOMPARE(wPARAM[0], u"13"_s);
        wPARAM.clear();
        wSYSTEM.clear();

        wPARAM.set(0, u"pomin"_s);
        QCOMPARE(answer(wSYSTEM.data(), wPARAM.data(), nullptr), TMR_NOT_HANDLED);
        QCOMPARE(wPARAM[0], u"pomin"_s);
        QCOMPARE(wSYSTEM[49], QString());
    }

    // Writes on both sides free what they replace: many rounds leave the heap
    // where it was (a leak of one slot per write would show tens of MB).
    void noLeakAcrossTheBoundary()
    {
        const Typ_DLL churn = resolve("TMR_TEST_CHURN");
        QVERIFY(churn);
        const QString longText(1000, u'ż');
        auto round = [&] {
            for (int i = 0; i < 20; ++i) {
                QCOMPARE(churn(wSYSTEM.data(), wPARAM.data(), nullptr), 0);
                for (int k = 0; k < 100; ++k)
                    wPARAM.set(7, longText);
            }
            QCOMPARE(wPARAM[7], longText);
            wPARAM.clear();
        };
        round();   // warms the heap up
        const size_t before = heapInUse();
        round();
        round();
        const size_t after = heapInUse();
        QVERIFY2(after < before + 256 * 1024,
                 qPrintable(u"heap grew from %1 to %2 bytes"_s.arg(before).arg(after)));
    }
};

TMR_TEST_MAIN(RecordsTest)
#include "test_records.moc"
