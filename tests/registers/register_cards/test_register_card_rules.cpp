/*
 * Checks the rules behind the register card as plain functions, without a window or a database. A
 * context (kind, accounting mode, module, category, accounts and payment methods) and a set of
 * stored option values go into RegisterCardRules, which returns a view: what is shown, with which
 * caption, entries and state. OptionValuesOfCard goes the other way and turns a view back into
 * values to store, using the old values for whatever the view does not cover. The tests pick kinds
 * whose options differ and change one input at a time. The rest covers the list of offered kinds
 * and the dictionary numbers.
 */
#include "test_main.h"

#include "registers/register_cards/register_card_rules.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// Uses the full list entry of a known kind and the bare code of an unknown one. The category is H;
// a test that needs another changes it on the returned context.
RegisterCardContext context(const QString &code, int accountingMode, const QString &moduleNumber = u"3"_s,
                            const QString &moduleCode = u"TMR"_s)
{
    RegisterCardContext c;
    const std::optional<RegisterKind> kind = FindRegisterKind(code);
    c.kindText = kind ? kind->entry : code;
    c.accountingMode = accountingMode;
    c.moduleNumber = moduleNumber;
    c.moduleCode = moduleCode;
    c.category = u'H';
    c.chartAccounts = {u"131-01"_s, u"131-02"_s, u"201"_s};
    c.paymentMethods = {u"gotówka"_s, u"przelew"_s};
    return c;
}

// The arguments are passed on by position, so their order must stay that of the fields in
// RegisterOptionValues. Five are int and would be swapped without any compile error.
RegisterOptionValues values(int par5, const QString &par6 = {}, int dec4 = 0, int dec5 = 0, int dec6 = 0,
                            int dec7 = 0, const QString &naz1 = {})
{
    return {par5, par6, dec4, dec5, dec6, dec7, naz1};
}

const QStringList salesDates{u"daty wystawienia"_s, u"daty sprzedaży"_s, u"terminu płatności"_s};
// Differs from the VAT list below only in the fourth entry, so a test that uses index 3 can tell
// the two lists apart.
const QStringList purchaseDates{u"daty otrzymania"_s, u"daty dokumentu"_s, u"terminu płatności"_s,
                                u"daty wykonania usługi"_s};
const QStringList purchaseVat{u"daty otrzymania"_s, u"daty dokumentu"_s, u"terminu płatności"_s,
                              u"dzień przed wyk. usługi"_s};

} // namespace

// The register card's kind rules: which options show for a kind, their
// captions, entries and checks; the kind list; the status dictionaries.
class RegisterCardRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void purchaseInvoiceInTaxBookMode()
    {
        // In 12 the 2 is the posting of the tax book and the 10 the cash documents. The stored
        // indexes 3, 3 and 1 belong to the income tax, VAT and exchange rate lists.
        const RegisterCardView v = RegisterCardRules(context(u"FZ"_s, 2), values(12, {}, 3, 3, 1, 1));
        QVERIFY(v.posting);
        QCOMPARE(v.postingCaption, u"Wpływa do KPiR :"_s);
        QVERIFY(v.postingChecked);
        QVERIFY(v.account.shown);
        // In tax book mode the account list offers the book's columns instead of the chart of
        // accounts.
        QCOMPARE(v.account.items.size(), 7);
        QCOMPARE(v.account.items.first(), u"Kol.7  Wartość sprzedanych towarów i usług."_s);
        QCOMPARE(v.account.items.last(), u"Kol.15 Inne."_s);
        QCOMPARE(v.lists[0].caption, u"Podatek wg:"_s);
        QCOMPARE(v.lists[0].items, purchaseDates);
        QCOMPARE(v.lists[0].index, 3);
        QCOMPARE(v.lists[1].caption, u"VAT wg:"_s);
        QCOMPARE(v.lists[1].items, purchaseVat);
        // Index 3 is valid in both date lists but names a different day in each, so the text is
        // compared here.
        QCOMPARE(v.lists[1].items.at(v.lists[1].index), u"dzień przed wyk. usługi"_s);
        QCOMPARE(v.lists[2].caption, u"Termin płatności:"_s);
        QCOMPARE(v.lists[2].items, (QStringList{u"daty otrzymania"_s, u"daty dokumentu"_s}));
        QVERIFY(v.cashDocuments);
        QVERIFY(v.cashDocumentsChecked);
        QCOMPARE(v.lists[3].caption, u"Kurs waluty :"_s);
        QCOMPARE(v.lists[3].items, (QStringList{u"Brak kontroli"_s, u"Kontrola"_s}));
        QCOMPARE(v.lists[3].index, 1);
        // No automatic posting outside the books.
        QVERIFY(!v.autoPosting);
        QVERIFY(!v.postingScheme);
        QVERIFY(v.currency);
        QVERIFY(v.warehouse);
        QVERIFY(!v.place);
        QVERIFY(!v.bankList);
    }

    void salesCorrectionInBooksMode()
    {
        RegisterCardView v = RegisterCardRules(context(u"KFS"_s, 1), values(0, {}, 1, 3, 2, 0));
        QCOMPARE(v.lists[0].items, salesDates);
        // VAT has one entry more than the income tax list, so an index of 3 is possible only here.
        QCOMPARE(v.lists[1].items, salesDates + QStringList{u"30 dni od daty sprzedaży"_s});
        QCOMPARE(v.lists[2].items, (QStringList{u"daty wystawienia"_s, u"daty sprzedaży"_s, u"daty otrzymania"_s}));
        QCOMPARE(v.postingCaption, u"Wpływa do księgowości :"_s);
        QVERIFY(!v.postingChecked);
        QCOMPARE(v.account.items, context(u"KFS"_s, 1).chartAccounts);
        // The automatic posting shows only while the posting box is checked.
        QVERIFY(!v.autoPosting);
        QVERIFY(!v.postingScheme);
        // 111 sets three boxes at once: 1 for posting, 10 for the cash documents and 100 for the
        // automatic posting.
        v = RegisterCardRules(context(u"KFS"_s, 1), values(111));
        QVERIFY(v.postingChecked);
        QVERIFY(v.autoPosting);
        QVERIFY(v.autoPostingChecked);
        QVERIFY(v.postingScheme);
        QVERIFY(v.cashDocumentsChecked);
        // The date options hide the place of issue; its own row shows it again.
        QVERIFY(v.place);
        QCOMPARE(v.placeCaption, u"Miejsce wystawienia :"_s);
        QVERIFY(!v.bankList);
        QVERIFY(v.grossPrice == false);
    }

    // A payment demand uses the fourth list for the payment method. It is editable and keeps its
    // text, so the value comes from naz1 and not from an index.
    void paymentDemand()
    {
        const RegisterCardView v = RegisterCardRules(context(u"NWZ"_s, 1), values(0, {}, 0, 0, 0, 0, u"przelew"_s));
        QVERIFY(v.lists[3].shown);
        QCOMPARE(v.lists[3].caption, u"Sposób zapłaty :"_s);
        QCOMPARE(v.lists[3].items, (QStringList{u"gotówka"_s, u"przelew"_s}));
        QVERIFY(v.lists[3].editable);
        QCOMPARE(v.lists[3].text, u"przelew"_s);
        QVERIFY(v.place);
        QVERIFY(v.bankList);
        QVERIFY(!v.currency);
        QVERIFY(!v.posting);
        QVERIFY(!v.lists[0].shown);
    }

    void forwardingOrderRateDay()
    {
        const RegisterCardView v = RegisterCardRules(context(u"ZT"_s, 1), values(0, {}, 0, 0, 0, 4));
        QCOMPARE(v.lists[3].caption, u"Kurs waluty :"_s);
        QCOMPARE(v.lists[3].items, (QStringList{u"Brak"_s, u"dzień przed załadunkiem"_s, u"dzień przed rozładunkiem"_s,
                                                u"dzień załadunku"_s, u"dzień rozładunku"_s}));
        // The five entries are numbered 0 to 4, so 4 is the last valid index.
        QCOMPARE(v.lists[3].index, 4);
        QVERIFY(v.currency);
        QVERIFY(v.place);
        // An index outside the list shows no entry.
        QCOMPARE(RegisterCardRules(context(u"ZT"_s, 1), values(0, {}, 0, 0, 0, 7)).lists[3].index, -1);
    }

    // For PP the value 1 means the payroll box. PPZ begins with the same letters but must not get
    // that box, so the rules have to compare the whole code.
    void transfers()
    {
        const RegisterCardView v = RegisterCardRules(context(u"PP"_s, 1), values(1));
        QVERIFY(v.defaultFor);
        QVERIFY(v.payrollChecked);
        QVERIFY(!v.printText);
        QVERIFY(!v.ksiGroup);
        QVERIFY(!RegisterCardRules(context(u"PPZ"_s, 1), values(0)).printText);
        QVERIFY(!RegisterCardRules(context(u"PPZ"_s, 1), values(0)).defaultFor);
        QVERIFY(!RegisterCardRules(context(u"NK"_s, 1), values(0)).printText);
        QVERIFY(RegisterCardRules(context(u"PF"_s, 1), values(0)).printText);
    }

    void accountingOrders_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("par5");
        QTest::addColumn<QString>("placeCaption");
        // The value 1 is the bank box and 8 the trade box. The caption for the bank also depends
        // on the mode, which is why that box appears twice.
        QTest::newRow("bank, books") << 1 << 1 << u"Numer rachunku:"_s;
        QTest::newRow("bank, tax book") << 2 << 1 << u"Numer rachunku do JPK :"_s;
        QTest::newRow("trade") << 1 << 8 << u"Nazwa rej. do JPK :"_s;
    }

    void accountingOrders()
    {
        QFETCH(int, mode);
        QFETCH(int, par5);
        QFETCH(QString, placeCaption);
        const RegisterCardView v = RegisterCardRules(context(u"KSI"_s, mode), values(par5));
        QVERIFY(v.ksiGroup);
        QCOMPARE(v.ksiBits, par5);
        QVERIFY(v.place);
        QCOMPARE(v.placeCaption, placeCaption);
        // Only the first row, a bank register in the books, shows the account and the first list.
        // Either a tax book mode or another box hides both.
        QCOMPARE(v.account.shown, mode == 1 && par5 == 1);
        QCOMPARE(v.lists[0].shown, mode == 1 && par5 == 1);
    }

    void exchangeDifferenceAccounts()
    {
        // Four accounts in slots of 15 characters, starting at 0, 15, 30 and 45. Shorter accounts
        // get more blanks: 131-01 has 9 and 201 has 12.
        const QString par6 = u"131-01         131-02         201            202            "_s;
        const RegisterCardView v = RegisterCardRules(context(u"KSI"_s, 1), values(KsiExchangeDifferences, par6));
        const QStringList captions{u"Dodatnie róż.kurs.:"_s, u"Ujemne róż.kurs.:"_s,
                                   u"Dodatnie róż.kurs.(bez podatku):"_s, u"Ujemne róż.kurs.(bez podatku):"_s};
        const QStringList accounts{u"131-01"_s, u"131-02"_s, u"201"_s, u"202"_s};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(v.lists[i].shown);
            QVERIFY(v.lists[i].editable);
            QCOMPARE(v.lists[i].caption, captions.at(i));
            // 202 is not in the chart of the context, and the last two lists are not filled from
            // it. The stored text must show all the same, without its padding.
            QCOMPARE(v.lists[i].text, accounts.at(i));
        }
        // The chart fills the first two lists only.
        QCOMPARE(v.lists[0].items, context(u"KSI"_s, 1).chartAccounts);
        QVERIFY(v.lists[2].items.isEmpty());
        QVERIFY(!v.account.shown);
        QCOMPARE(v.placeCaption, u"Nazwa rej. do JPK :"_s);
    }

    void purchaseOrders()
    {
        RegisterCardView v = RegisterCardRules(context(u"ZZ"_s, 1, u"5"_s), values(1));
        // The parent numbering at position 5 needs both the module number 5 and the kind ZZ. With
        // module 3, or with ZS in module 5, the place holds a dash.
        QCOMPARE(v.numberingChoices.at(5), u"Nadrzędny"_s);
        QCOMPARE(v.legend.last().symbol, u"[TYT1]"_s);
        QVERIFY(v.parentOrder);
        QVERIFY(v.parentOrderChecked);
        QVERIFY(v.coloursButton);
        QVERIFY(!v.lists[0].shown);
        QVERIFY(!v.lists[1].shown);
        QCOMPARE(v.lists[2].items, (QStringList{u"daty otrzymania"_s, u"daty dokumentu"_s}));

        // Another module code gives the third list different entries, and the stored 1 selects the
        // second of them. The module number 3 also takes the [TYT1] symbol out of the legend.
        v = RegisterCardRules(context(u"ZZ"_s, 1, u"3"_s, u"TRIMO"_s), values(0, {}, 0, 0, 1));
        QCOMPARE(v.numberingChoices.at(5), u"-"_s);
        QCOMPARE(v.legend.size(), 5);
        QCOMPARE(v.lists[2].items, (QStringList{u"Wg danych konrahenta"_s, u"Jak Zlecenie spedycyjne"_s}));
        QCOMPARE(v.lists[2].index, 1);
        QCOMPARE(RegisterCardRules(context(u"ZS"_s, 1, u"5"_s), values(0)).numberingChoices.at(5), u"-"_s);
    }

    void warehouseAndCashKinds()
    {
        RegisterCardView v = RegisterCardRules(context(u"KPO"_s, 0), values(0));
        QVERIFY(v.warehouse);
        QCOMPARE(v.warehouseCaption, u"Odpady własne :"_s);
        v = RegisterCardRules(context(u"RK"_s, 2), values(0));
        QVERIFY(v.account.shown);
        QVERIFY(!v.posting); // the tax book posts no cash register
        QVERIFY(v.currency);
        // For a sales invoice the gross price box is checked by the text 1 in REJ_PAR6, not by a
        // digit of REJ_PAR5.
        v = RegisterCardRules(context(u"FSK"_s, 1), values(0, u"1"_s));
        QVERIFY(v.grossPrice);
        QVERIFY(v.grossPriceChecked);
        QVERIFY(v.bankList);
        QVERIFY(v.statusButton);
        RegisterCardContext rental = context(u"WWY"_s, 1);
        // The category alone is changed here: under W this kind must not offer the status button.
        rental.category = u'W';
        QVERIFY(!RegisterCardRules(rental, values(0)).statusButton);
    }

    void savedValues()
    {
        // The values stand for what the card shows: a kind without boxes of
        // REJ_PAR5 keeps it; a cash register keeps its REJ_PAR6.
        RegisterCardContext c = context(u"SUM"_s, 1);
        RegisterCardView v = RegisterCardRules(c, values(1, u"x"_s));
        // The view of this kind has no box for the value, so the stored set has to come back equal
        // in every field.
        QCOMPARE(OptionValuesOfCard(c, v, values(1, u"x"_s)), values(1, u"x"_s));
        c = context(u"RK"_s, 1);
        v = RegisterCardRules(c, values(11, u"RK opcje"_s));
        // Sets the view's state directly, as a checked box on the card would.
        v.postingChecked = true;
        QCOMPARE(OptionValuesOfCard(c, v, values(11, u"RK opcje"_s)).par6, u"RK opcje"_s);
        // For a cash register REJ_PAR5 is built anew from the posting box, so the stored 11
        // becomes 1, while the text beside it is kept.
        QCOMPARE(OptionValuesOfCard(c, v, values(11, u"RK opcje"_s)).par5, 1);
        // A purchase kind "RZ" stores its first and third lists; an unchosen
        // entry keeps the stored index.
        c = context(u"RZ"_s, 1);
        // The stored 9 lies outside the second list. As that list is not touched below, the save
        // must return 9 and not the -1 of an empty choice.
        v = RegisterCardRules(c, values(0, {}, 0, 9, 0));
        v.lists[0].index = 2;
        v.lists[2].index = 1;
        const RegisterOptionValues saved = OptionValuesOfCard(c, v, values(0, {}, 0, 9, 0));
        QCOMPARE(saved.dec4, 2);
        QCOMPARE(saved.dec5, 9);
        QCOMPARE(saved.dec6, 1);
    }

    void kindList()
    {
        const QStringList trade = OfferedKindTexts(u'H', {});
        QCOMPARE(trade.size(), 51);
        QCOMPARE(trade.first(), u"ZOS - Zapytanie Ofertowe Sprzedaż"_s);
        QVERIFY(!trade.contains(u"RKP - Kasa Przyjmie KP"_s));
        const QStringList trimo = OfferedKindTexts(u'H', {u"ZT"_s, u"ZKD"_s, u"ZID"_s, u"ZLW"_s, u"CMR"_s});
        // Five extra codes add only four entries, 51 + 4 = 55, because a kind already offered must
        // not appear twice.
        QCOMPARE(trimo.size(), 55); // "CMR" has the category already
        QVERIFY(trimo.contains(u"ZT  - Zlecenia spedycyjne"_s));
        // Passing the code as an extra does not bring this cash kind into the list.
        QVERIFY(!OfferedKindTexts(u'Z', {u"RKW "_s}).contains(u"RKW - Kasa Wypłaci KW"_s));
    }

    // The codes are written as they are stored, padded with a blank to three characters. Each row
    // streams code and kind in the order of the two columns above.
    void statusDictionaries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        const QList<std::pair<QString, int>> rows{
            {u"FSP"_s, 21}, {u"KWZ"_s, 20}, {u"FWU"_s, 27}, {u"NKS"_s, 28}, {u"NOO"_s, 29}, {u"RKW"_s, 30},
            {u"WSW"_s, 34}, {u"ZK "_s, 37}, {u"ZKA"_s, 32}, {u"ZLW"_s, 385}, {u"PF "_s, 32}, {u"ZOS"_s, 17},
            {u"OS "_s, 18}, {u"KFZ"_s, 26}, {u"ZT "_s, 33}, {u"TRA"_s, 38}};
        for (const auto &[code, kind] : rows)
            QTest::newRow(qPrintable(code)) << code << kind;
    }

    void statusDictionaries()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        // Compared as an optional, so a code without a dictionary fails instead of passing for
        // some number.
        QCOMPARE(StatusDictionaryKind(code), std::optional<int>(kind));
    }

    void otherDictionaries()
    {
        // A blank code has no status dictionary, which is the case in which the card's status
        // button opens nothing.
        QCOMPARE(StatusDictionaryKind(u"   "_s), std::nullopt);
        QCOMPARE(ColoursDictionaryKind(u"ZS "_s), std::optional<int>(819));
        QCOMPARE(ColoursDictionaryKind(u"ZZ "_s), std::optional<int>(824));
        QCOMPARE(ColoursDictionaryKind(u"ZOS"_s), std::nullopt);
        QCOMPARE(ChartAccountText(u"131"_s, u"01"_s), u"131-01"_s);
        // The second part is joined only in the first case: 131 with 01 gives 131-01, while 131
        // with A1 stays 131.
        QCOMPARE(ChartAccountText(u"131"_s, u"A1"_s), u"131"_s);
    }
};

TMR_TEST_MAIN(RegisterCardRulesTest)
#include "test_register_card_rules.moc"
