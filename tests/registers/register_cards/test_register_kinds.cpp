/*
 * Checks the register-kind table and the functions that read it or pack register settings, by
 * comparing their results with literal values. The slots share no state and call the functions
 * directly, so they can run in any order. The texts, codes and positions are compared exactly,
 * padding blanks included, so a change of wording or order in the table shows up here. The
 * restriction test takes its cases from the matching data slot, which Qt Test runs first.
 */
#include "test_main.h"

#include "dictionaries/dictionary_call.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/register_settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Keeps the order of the kinds, so a whole selection can be compared with one list of codes.
QStringList codes(const QList<RegisterKind> &kinds)
{
    QStringList result;
    for (const RegisterKind &kind : kinds)
        result.append(kind.code());
    return result;
}

} // namespace

// The register-kind table and the register settings the cards share.
class RegisterKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void table()
    {
        const QList<RegisterKind> &kinds = RegisterKinds();
        // The number of rows is fixed together with positions 107 and 110, so inserting a kind in
        // the middle breaks the checks below as well.
        QCOMPARE(kinds.size(), 111);
        QCOMPARE(kinds.at(0).entry, u"ZOS - Zapytanie Ofertowe Sprzedaż"_s);
        QCOMPARE(kinds.at(107).entry, u"HDO - Dziennik odbiorczy "_s);
        // The blank at the end belongs to the entry, so trimming the table on load would fail
        // here.
        QVERIFY(kinds.at(107).entry.endsWith(u' '));
        QCOMPARE(kinds.at(110).code(), u"SLT"_s);
        // A two-letter code keeps a blank as its third character.
        QCOMPARE(kinds.at(1).code(), u"OS "_s);
        QCOMPARE(kinds.at(1).name(), u"Oferta Sprzedaży"_s);
        // The texts are kept as written.
        QCOMPARE(FindRegisterKind(u"ZWP"_s)->name(), u"Zelcenie Produkcyjne"_s);
        QCOMPARE(FindRegisterKind(u"WWY"_s)->name(), u"Dorvant Wypożyczenie"_s);
        // The lookup accepts the code without its blank, but the kind it finds still returns the
        // padded form.
        QCOMPARE(FindRegisterKind(u"PF"_s)->code(), u"PF "_s);
        // An unknown code gives a result that tests false, so callers must check it before using
        // the arrow.
        QVERIFY(!FindRegisterKind(u"KPR"_s));
        // Blanks alone match no kind, even though padding is ignored for real codes.
        QVERIFY(!FindRegisterKind(u"  "_s));
    }

    void offeredToCards()
    {
        const QStringList trade = codes(RegisterKindsOfferedTo(u'H'));
        QCOMPARE(trade.size(), 51);
        for (const QString &companion : {u"RKP"_s, u"RKW"_s, u"RKZ"_s})
            QVERIFY2(!trade.contains(companion), qPrintable(companion));
        QVERIFY(trade.contains(u"RK "_s));
        // The order counts too: the production card's kind box is expected to list the same nine
        // codes in this sequence.
        QCOMPARE(codes(RegisterKindsOfferedTo(u'P')),
                 (QStringList{u"ZWP"_s, u"PKP"_s, u"PKB"_s, u"PKZ"_s, u"PKK"_s, u"PRK"_s, u"PRS"_s, u"PKJ"_s,
                              u"DZG"_s}));
        // Follow-up documents: categories beginning with "H", companions included.
        QVERIFY(FindRegisterKind(u"RKP"_s)->isFollowUpDocument());
        QVERIFY(!FindRegisterKind(u"KFX"_s)->isFollowUpDocument());
    }

    void printingOptionKinds()
    {
        // The list the dictionary window offered before it read the table.
        const QStringList before{
            u"ZOS"_s, u"OS"_s,  u"ZS"_s,  u"WZ"_s,  u"KWZ"_s, u"FSP"_s, u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSM"_s,
            u"FSX"_s, u"KFS"_s, u"KFM"_s, u"KFX"_s, u"ZOZ"_s, u"OZ"_s,  u"ZZ"_s,  u"PZ"_s,  u"KPZ"_s, u"FZ"_s,
            u"KFZ"_s, u"FWW"_s, u"FWU"_s, u"KFW"_s, u"NK"_s,  u"NKS"_s, u"MM"_s,  u"MKS"_s, u"MRW"_s, u"MPW"_s,
            u"MZW"_s, u"ZT"_s,  u"NO"_s,  u"NWZ"_s, u"NOO"_s, u"PF"_s,  u"RZ"_s,  u"RS"_s,  u"KNO"_s, u"MZP"_s};
        // Both functions are held to one list, so the dictionary window and the table cannot drift
        // apart. Codes here carry no padding blank.
        QCOMPARE(PrintingOptionKindCodes(), before);
        QCOMPARE(dictionaries::mailRegisterKinds(), before);
    }

    void restrictionBits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("hidden");
        // WZ reacts to 4 and to 16 but not to 8, so one kind can be hidden by more than one bit.
        QTest::newRow("WZ by sales") << u"WZ"_s << 4 << true;
        QTest::newRow("WZ by warehouse") << u"WZ"_s << 16 << true;
        QTest::newRow("WZ not by purchases") << u"WZ"_s << 8 << false;
        // The value is 262160. WZ is still hidden, so bits are tested one by one and unrelated
        // ones are ignored.
        QTest::newRow("WZ among other bits") << u"WZ"_s << (262144 | 16) << true;
        QTest::newRow("ZT by every bit") << u"ZT"_s << (4 | 8 | 16 | 32) << false;
        QTest::newRow("RK by cash") << u"RK"_s << 32 << true;
        QTest::newRow("FZ by purchases") << u"FZ"_s << 8 << true;
        QTest::newRow("no bits") << u"FSK"_s << 0 << false;
    }

    void restrictionBits()
    {
        QFETCH(QString, kind);
        QFETCH(int, bits);
        // The result of the lookup is used unchecked, so a kind named in the data rows must exist
        // in the table.
        QTEST(FindRegisterKind(kind)->hiddenBy(bits), "hidden");
    }

    void numberingChoices()
    {
        // Place 5 depends on both arguments: only "ZZ " with "5" gives the caption here, while the
        // other two pairs leave a dash in that place.
        const QStringList trade = TradeCardNumberingChoices(u"ZZ "_s, u"5"_s);
        QCOMPARE(trade.size(), 8);
        QCOMPARE(trade.at(5), u"Nadrzędny"_s);
        QCOMPARE(TradeCardNumberingChoices(u"ZZ "_s, u"3"_s).at(5), u"-"_s);
        QCOMPARE(TradeCardNumberingChoices(u"ZS "_s, u"5"_s).at(5), u"-"_s);
        QCOMPARE(trade.at(6), u"Roczny globalny"_s);
        QCOMPARE(ProductionCardNumberingChoices().at(5), u"Wg indeksu"_s);
        QCOMPARE(ProductionCardNumberingChoices().size(), 6);
        // The list takes the stored number, which is one more than the index in the choices: 6
        // here is the entry at index 5 above. A number without a caption, such as 8, comes back as
        // digits.
        QCOMPARE(RegisterListNumberingCaption(7), u"Rczny globalny"_s);
        QCOMPARE(RegisterListNumberingCaption(6), u"Nadrzędny"_s);
        QCOMPARE(RegisterListNumberingCaption(8), u"8"_s);

        // The numbering decides which date parts follow the number, and the cash companions add
        // their own prefix, "KW " or "KZ ". Numbering 7 has no preset and gives an empty text.
        QCOMPARE(NumberingMaskPreset(4, u"FSK"_s), u"[(999999)NUMER]/[mc]/[ROK]"_s);
        QCOMPARE(NumberingMaskPreset(3, u"RKW"_s), u"KW [(999999)NUMER]/[ROK]"_s);
        QCOMPARE(NumberingMaskPreset(5, u"RKZ"_s), u"KZ [NUMER]"_s);
        QCOMPARE(NumberingMaskPreset(7, u"RKP"_s), QString());

        QCOMPARE(NumberingMaskLegend(u"FSK"_s, u"5"_s).size(), 5);
        // The sixth row, for [TYT1], appears for the same pair that offers the caption at place 5.
        const QList<MaskLegendRow> legend = NumberingMaskLegend(u"ZZ "_s, u"5"_s);
        QCOMPARE(legend.size(), 6);
        QCOMPARE(legend.last().symbol, u"[TYT1]"_s);
        QCOMPARE(legend.last().decoded, u"002/07/2009"_s);
        QCOMPARE(legend.at(1).description, u"miesiąc wystawienia dokumentu w postaci rzymskiej"_s);
    }

    void optionCodecs()
    {
        const QString par6 = EncodeKsiAccounts({u"201"_s, u"202-01"_s});
        // Each account is padded to 15 characters: 3 + 12 and 6 + 9, so 30 in all. Reading it back
        // still gives four entries, the last two empty.
        QCOMPARE(par6, u"201"_s + QString(12, u' ') + u"202-01"_s + QString(9, u' '));
        QCOMPARE(DecodeKsiAccounts(par6), (QStringList{u"201"_s, u"202-01"_s, u""_s, u""_s}));
        // A longer account is cut to its slot; blanks inside are removed on read.
        QCOMPARE(EncodeKsiAccounts({u"1234567890123456789"_s}), u"123456789012345"_s);
        QCOMPARE(DecodeKsiAccounts(u" 1 0 "_s).first(), u"10"_s);

        // 112 splits into digits: 2 units for the posting, 1 ten and 1 hundred for the two
        // switches. Encoding 1, false, true gives 1 + 0 + 100 = 101.
        const AccountingOptions options = DecodeAccountingOptions(112);
        QCOMPARE(options.posting, 2);
        QVERIFY(options.automaticCashDocuments);
        QVERIFY(options.automaticPosting);
        QCOMPARE(EncodeAccountingOptions({1, false, true}), 101);
        QCOMPARE(DecodeAccountingOptions(10).posting, 0);

        QCOMPARE(KsiOptionNames().at(4), u"różnice kursowe"_s);
        QCOMPARE(DzgBlockNames().size(), 8);
        // Blocks are counted from 0, so 7 and 0 are the two ends of the eight names.
        QVERIFY(DzgBlockSet(WithDzgBlock(0, 7, true), 7));
        QVERIFY(!DzgBlockSet(WithDzgBlock(255, 0, false), 0));
    }

    void defaultName()
    {
        // The blank at the end of the name is kept, and the lookup takes a code with or without
        // its padding.
        QCOMPARE(DefaultRegisterName(u"FSU"_s), u"Faktura Sprzedaży Unijna "_s);
        QCOMPARE(DefaultRegisterName(u"PF "_s), u"Pismo firmowe"_s);
        // QCOMPARE treats a null and an empty QString as equal, so this only requires that there
        // is no text.
        QCOMPARE(DefaultRegisterName(u"XYZ"_s), QString());
    }
};

// The moc include below is needed because a Q_OBJECT class is declared in a .cpp file; without it
// the meta-object code would be missing at link time.
TMR_TEST_MAIN(RegisterKindsTest)
#include "test_register_kinds.moc"
