/*
 * Decides which controls the register card shows for a kind of register, and turns the filled card
 * back into stored option values; it uses neither a database nor widgets. RegisterCardRules runs
 * the rows of kindTable() in order over one RegisterCardView, and later steps read or override
 * what earlier ones set. OptionValuesOfCard goes the other way, starting from the stored values
 * and replacing the fields that the kind or the shown controls cover. Both must agree on how
 * REJ_PAR5 and REJ_PAR6 are packed, which differs by kind. The remaining functions give the
 * offered kinds, dictionary numbers and display texts.
 */
#include "registers/register_cards/register_card_rules.h"

#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// A set of kinds: whole codes, compared without blanks with the kind's
// code, and two-letter beginnings; `except` turns the set around.
struct KindSet
{
    // Listed without blanks, because contains() strips them from the kind: "WZ" matches "WZ " but
    // not "WZA".
    QStringList codes;
    // Compared with the first two characters of the code, so "FS" covers "FSK" and "FSE" alike.
    QStringList prefixes;
    // An empty set with `except` holds every kind; an empty set without it holds none.
    bool except = false;

    bool contains(const QString &k3) const
    {
        const QString code = RemoveSpaces(k3);
        const QString k2 = k3.left(2);
        const bool listed = codes.contains(code) || prefixes.contains(k2);
        return except ? !listed : listed;
    }
};

// The steps of the kind table, in its order.
enum class Step {
    PrintText,
    Currency,
    Warehouse,
    Waste,
    DateOptions,
    AccountingMode1,
    AccountingMode2,
    CashAccount,
    GrossPrice,
    ParentOrder,
    Place,
    BankList,
    CashDocuments,
    Cks,
    KsiGroup,
    DefaultFor,
    RateControl,
    RateDay,
    PaymentMethod,
};

// Pairs a step with the kinds it is tested against. What being listed means is decided by the
// step's case in RegisterCardRules; the Cks case ignores it.
struct KindRule
{
    Step step;
    KindSet kinds;
};

// Whole codes that get the sales wording of the date lists in accountAndDateOptions; other kinds
// there, such as "KPZ", get the wording that starts with the date of receipt.
const QStringList salesInvoiceKinds{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"FSM"_s};

// The table of kinds; a later row may undo what an earlier one did.
const QList<KindRule> &kindTable()
{
    // The order matters. Waste follows Warehouse, which would otherwise clear the box again for
    // "KPO". DateOptions hides the account and the place, so it precedes the steps that show them.
    // The accounting steps read the warehouse flag, and Cks reads the posting box they set.
    // KsiGroup comes after Place because it may replace the place's caption.
    static const QList<KindRule> table{
        {Step::PrintText, {{}, {u"NK"_s, u"PP"_s}, true}},
        {Step::Currency,
         {{u"WZ"_s, u"KWZ"_s, u"KPZ"_s, u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KFZ"_s, u"FWW"_s,
           u"FWU"_s, u"KFW"_s, u"KSI"_s},
          {u"PZ"_s, u"FZ"_s, u"RK"_s, u"NO"_s, u"ZT"_s, u"ZZ"_s, u"RZ"_s, u"RS"_s}}},
        {Step::Warehouse,
         {{u"WZ"_s, u"KWZ"_s, u"KPZ"_s, u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KFZ"_s, u"FWW"_s,
           u"FWU"_s, u"ZLW"_s, u"KFW"_s, u"MRW"_s, u"MPW"_s, u"MKS"_s, u"FSM"_s, u"MZW"_s, u"MZP"_s},
          {u"PZ"_s, u"FZ"_s, u"MM"_s, u"RZ"_s, u"RS"_s}}},
        {Step::Waste, {{u"KPO"_s}, {}}},
        {Step::DateOptions,
         {{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KFZ"_s, u"FWW"_s, u"KPZ"_s, u"FWU"_s, u"KFW"_s,
           u"FSM"_s},
          {u"FZ"_s, u"PZ"_s, u"ZZ"_s, u"RZ"_s, u"RS"_s}}},
        // Also every kind that shows the warehouse box (checked in the step).
        {Step::AccountingMode1, {{}, {u"RK"_s, u"NO"_s}}},
        // Restricted to these among the kinds of mode 1.
        {Step::AccountingMode2,
         {{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KFZ"_s, u"FWW"_s, u"FWU"_s, u"KFW"_s, u"FSM"_s},
          {u"FZ"_s, u"RZ"_s, u"RS"_s}}},
        {Step::CashAccount, {{}, {u"RK"_s}}},
        {Step::GrossPrice, {{u"ZOS"_s, u"KWZ"_s}, {u"OS"_s, u"ZS"_s, u"WZ"_s, u"FS"_s}}},
        {Step::ParentOrder, {{}, {u"ZS"_s, u"ZZ"_s}}},
        {Step::Place,
         {{u"ZOS"_s, u"KWZ"_s, u"NWZ"_s, u"NOO"_s, u"KOM"_s, u"KOS"_s, u"KFS"_s, u"CMR"_s, u"KSI"_s},
          {u"OS"_s, u"ZS"_s, u"WZ"_s, u"FS"_s, u"ZT"_s, u"NO"_s}}},
        {Step::BankList, {{u"NWZ"_s}, {u"FS"_s}}},
        {Step::CashDocuments,
         {{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KFZ"_s, u"FSM"_s}, {u"FZ"_s}}},
        {Step::Cks, {{}, {}, true}},
        {Step::KsiGroup, {{u"KSI"_s}, {}}},
        {Step::DefaultFor, {{u"PP"_s}, {}}},
        {Step::RateControl, {{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"FSM"_s}, {u"FZ"_s}}},
        {Step::RateDay, {{u"ZT"_s}, {}}},
        {Step::PaymentMethod, {{u"NWZ"_s}, {}}},
    };
    return table;
}

const QString placeCaption = u"Miejsce wystawienia :"_s;

// Returns -1, no selection, for an index outside the list: a stored 3 with three entries selects
// nothing.
int indexIn(const QStringList &items, int index)
{
    return index >= 0 && index < items.size() ? index : -1;
}

// Sets up a list chosen by position. The index is checked against the new entries, so a stored
// number that they do not cover shows as no choice.
void showIndexList(CardOptionList &list, const QString &caption, const QStringList &items, int index)
{
    list.shown = true;
    list.caption = caption;
    list.items = items;
    list.editable = false;
    list.text.clear();
    list.index = indexIn(items, index);
}

// Sets up a list whose value is its text. The entries are left alone, so the caller has to fill
// them separately.
void showTextList(CardOptionList &list, const QString &caption, const QString &text)
{
    list.shown = true;
    list.caption = caption;
    list.editable = true;
    list.index = -1;
    list.text = text;
}

// Mode 0 has no accounts to offer and gives an empty list.
QStringList accountItems(const RegisterCardContext &context)
{
    if (context.accountingMode == 1)
        return context.chartAccounts;
    if (context.accountingMode == 2)
        return TaxBookColumns();
    return {};
}

// KontoK: the account list and the first three lists emptied; the chart's
// accounts in the account list and the first two lists (mode 1), or the
// tax-book columns in the account list (mode 2).
void fillAccounts(const RegisterCardContext &context, RegisterCardView &view)
{
    view.account.items = accountItems(context);
    for (int i = 0; i < 3; ++i)
        view.lists[i].items.clear();
    if (context.accountingMode == 1) {
        view.lists[0].items = context.chartAccounts;
        view.lists[1].items = context.chartAccounts;
    }
}

// CheckBox1Click: the account and date options.
void accountAndDateOptions(const RegisterCardContext &context, const QString &k3,
                           const RegisterOptionValues &values, RegisterCardView &view)
{
    // Clears what this function may have shown before. The fourth list is left alone, since the
    // rate and payment steps set it for other kinds.
    for (int i = 0; i < 3; ++i) {
        view.lists[i].shown = false;
        view.lists[i].caption.clear();
    }
    view.account.shown = false;
    view.postingScheme = false;
    const QString code = RemoveSpaces(k3);
    const QString k2 = k3.left(2);

    if (code != u"KSI"_s) {
        view.placeCaption = placeCaption;
        view.place = false;
        const bool sales = salesInvoiceKinds.contains(code);
        // "ZZ" kinds get neither the tax list nor the VAT list, only the payment term; "RZ" and
        // "RS" get the tax list and the payment term but no VAT list.
        if (k2 != u"ZZ"_s) {
            // The stored number is a position, so its meaning depends on the kind: dec4 = 1 is
            // "daty sprzedaży" for "FSK" but "daty dokumentu" for "FZ". Inserting an entry
            // anywhere but at the end would change the meaning of stored values.
            showIndexList(view.lists[0], u"Podatek wg:"_s,
                          sales ? QStringList{u"daty wystawienia"_s, u"daty sprzedaży"_s, u"terminu płatności"_s}
                                : QStringList{u"daty otrzymania"_s, u"daty dokumentu"_s, u"terminu płatności"_s,
                                              u"daty wykonania usługi"_s},
                          values.dec4);
        }
        if (k2 != u"RZ"_s && k2 != u"RS"_s && k2 != u"ZZ"_s) {
            showIndexList(view.lists[1], u"VAT wg:"_s,
                          sales ? QStringList{u"daty wystawienia"_s, u"daty sprzedaży"_s, u"terminu płatności"_s,
                                              u"30 dni od daty sprzedaży"_s}
                                : QStringList{u"daty otrzymania"_s, u"daty dokumentu"_s, u"terminu płatności"_s,
                                              u"dzień przed wyk. usługi"_s},
                          values.dec5);
        }
        // The module matters for "ZZ" kinds only: dec6 = 1 is "Jak Zlecenie spedycyjne" there in
        // "TRIMO", and "daty dokumentu" in other modules.
        QStringList terms;
        if (sales)
            terms = {u"daty wystawienia"_s, u"daty sprzedaży"_s, u"daty otrzymania"_s};
        else if (k2 == u"ZZ"_s && context.moduleCode == u"TRIMO"_s)
            terms = {u"Wg danych konrahenta"_s, u"Jak Zlecenie spedycyjne"_s};
        else
            terms = {u"daty otrzymania"_s, u"daty dokumentu"_s};
        showIndexList(view.lists[2], u"Termin płatności:"_s, terms, values.dec6);
        return;
    }

    // Only "KSI" gets here. The accounts are filled before the mode is tested, so mode 2 still
    // receives its tax-book columns although no list is shown.
    fillAccounts(context, view);
    if (context.accountingMode != 1)
        return;
    // For "KSI", REJ_PAR6 holds several accounts packed into one text. value(i) gives an empty
    // string for a slot that is not there, so a short list needs no check.
    const QStringList accounts = DecodeKsiAccounts(values.par6);
    // Reads view.ksiBits, so the caller must set the bits before calling.
    if (view.ksiBits & KsiBankCash) {
        view.account.shown = true;
        showTextList(view.lists[0], u"Konto wpłaty:"_s, accounts.value(0));
        showTextList(view.lists[1], u"Konto wypłaty:"_s, accounts.value(1));
        view.place = true;
        view.placeCaption = u"Numer rachunku:"_s;
    }
    // Slots 0 to 3 follow the order in which OptionValuesOfCard packs them. This is the one case
    // here that uses the fourth list, replacing its "Kurs waluty :" caption.
    if (view.ksiBits & KsiExchangeDifferences) {
        showTextList(view.lists[0], u"Dodatnie róż.kurs.:"_s, accounts.value(0));
        showTextList(view.lists[1], u"Ujemne róż.kurs.:"_s, accounts.value(1));
        showTextList(view.lists[2], u"Dodatnie róż.kurs.(bez podatku):"_s, accounts.value(2));
        showTextList(view.lists[3], u"Ujemne róż.kurs.(bez podatku):"_s, accounts.value(3));
    }
}

// CKSClick: the posting scheme and automatic posting follow the posting box.
void postingFollowsBox(const RegisterCardContext &context, RegisterCardView &view)
{
    // Both depend on mode 1: in mode 2 the posting box may be checked, yet neither the posting
    // scheme nor automatic posting is offered.
    const bool on = view.postingChecked && context.accountingMode == 1;
    view.postingScheme = on;
    view.autoPosting = on;
}

} // namespace

QString KindCodeOf(const QString &kindText)
{
    // The padding blank is kept, so a text beginning "ZS " gives "ZS "; the comparisons with "ZS
    // ", "ZZ " and "PP " below rely on it.
    return kindText.left(3);
}

RegisterCardView RegisterCardRules(const RegisterCardContext &context, const RegisterOptionValues &values)
{
    RegisterCardView view;
    const QString k3 = KindCodeOf(context.kindText);
    const QString code = RemoveSpaces(k3);
    const QString k2 = k3.left(2);

    // What every kind shows: captions, default name, numbering choices and
    // legend, the status and colours buttons.
    view.placeCaption = placeCaption;
    // The name starts at the seventh character and takes at most 30; a text of six characters or
    // fewer gives an empty name.
    view.defaultName = context.kindText.mid(6, 30);
    view.numberingChoices = TradeCardNumberingChoices(k3, context.moduleNumber);
    view.legend = NumberingMaskLegend(k3, context.moduleNumber);
    view.statusButton = context.category != u'W';
    // The two kinds for which ColoursDictionaryKind returns a number, compared here with their
    // trailing blank.
    view.coloursButton = k3 == u"ZS "_s || k3 == u"ZZ "_s;
    // Everything kind-dependent starts hidden and cleared; the table of
    // kinds then shows it.
    view.warehouseCaption = u"Wpływa na magazyn :"_s;
    // Default caption of the fourth list; the "KSI" accounts and the payment method replace it.
    view.lists[3].caption = u"Kurs waluty :"_s;

    // A kind goes through every row, listed or not, because steps such as Warehouse and BankList
    // assign false as well as true.
    for (const KindRule &rule : kindTable()) {
        const bool listed = rule.kinds.contains(k3);
        switch (rule.step) {
        case Step::PrintText: view.printText = listed; break;
        case Step::Currency: view.currency = listed; break;
        case Step::Warehouse: view.warehouse = listed; break;
        case Step::Waste:
            // Reuses the warehouse box under another caption. As the flag is now set, "KPO" also
            // gets the posting box in mode 1.
            if (listed) {
                view.warehouse = true;
                view.warehouseCaption = u"Odpady własne :"_s;
            }
            break;
        case Step::DateOptions:
            if (listed)
                accountAndDateOptions(context, k3, values, view);
            break;
        case Step::AccountingMode1:
            // In mode 1 a kind can be posted if it shows the warehouse box or is listed, so "MM"
            // qualifies through the box and "RK" through the list.
            if (context.accountingMode == 1 && (view.warehouse || listed)) {
                view.posting = true;
                view.postingCaption = u"Wpływa do księgowości :"_s;
                // REJ_PAR5 is read here as decimal digits: units for the accounting mode, tens for
                // cash documents, hundreds for automatic posting. In mode 1, 101 checks posting
                // and automatic posting, while 11 checks posting and leaves automatic posting off.
                view.postingChecked = values.par5 % 10 == 1;
                view.autoPostingChecked = values.par5 / 100 == 1;
                view.account.shown = true;
            }
            break;
        case Step::AccountingMode2:
            if (context.accountingMode == 2 && listed
                && (view.warehouse || k2 == u"RK"_s || k2 == u"NO"_s)) {
                view.posting = true;
                view.postingCaption = u"Wpływa do KPiR :"_s;
                // The units digit must equal the mode, so a register stored with 1 appears
                // unchecked in mode 2.
                view.postingChecked = values.par5 % 10 == 2;
                view.account.shown = true;
            }
            break;
        case Step::CashAccount:
            // Independent of the accounting mode: a cash register shows its account even in mode
            // 0, where the list stays empty.
            if (listed)
                view.account.shown = true;
            break;
        case Step::GrossPrice:
            if (listed) {
                view.grossPrice = true;
                // For these kinds REJ_PAR6 is a flag, "1" or anything else. "KSI", which keeps
                // accounts in the same field, is not among them.
                view.grossPriceChecked = values.par6 == u"1"_s;
            }
            break;
        case Step::ParentOrder:
            if (listed) {
                view.parentOrder = true;
                // For "ZS" and "ZZ" kinds REJ_PAR5 is a plain 0 or 1, not digits; they have
                // neither a posting nor a cash-document box that would share it.
                view.parentOrderChecked = values.par5 == 1;
            }
            break;
        case Step::Place:
            if (listed) {
                view.place = true;
                // With KsiBankCash set and mode 1, the KsiGroup step later replaces this caption
                // with "Numer rachunku:".
                if (code == u"KSI"_s)
                    view.placeCaption = (values.par5 & KsiBankCash) ? u"Numer rachunku do JPK :"_s
                                                                    : u"Nazwa rej. do JPK :"_s;
            }
            break;
        case Step::BankList: view.bankList = listed; break;
        case Step::CashDocuments:
            if (listed) {
                view.cashDocuments = true;
                // Takes the tens digit: 110 % 100 is 10, and 10 / 10 is 1, so the box is checked;
                // 101 gives 0.
                view.cashDocumentsChecked = (values.par5 % 100) / 10 == 1;
            }
            break;
        // Runs for every kind, once the accounting steps have settled postingChecked.
        case Step::Cks: postingFollowsBox(context, view); break;
        case Step::KsiGroup:
            if (listed) {
                view.ksiGroup = true;
                // For "KSI", REJ_PAR5 is a set of bits of which the low six are used: 70 gives 6.
                // They must be in the view before the next call, which chooses the account lists
                // by them.
                view.ksiBits = values.par5 & 63;
                accountAndDateOptions(context, k3, values, view);
            }
            break;
        case Step::DefaultFor:
            if (listed) {
                view.defaultFor = true;
                view.payrollChecked = values.par5 & 1;
            }
            break;
        case Step::RateControl:
            // RateControl, RateDay and PaymentMethod share the fourth list; no kind is listed in
            // more than one of them, so they do not overwrite each other.
            if (listed)
                showIndexList(view.lists[3], u"Kurs waluty :"_s, {u"Brak kontroli"_s, u"Kontrola"_s}, values.dec7);
            break;
        case Step::RateDay:
            if (listed)
                showIndexList(view.lists[3], u"Kurs waluty :"_s,
                              {u"Brak"_s, u"dzień przed załadunkiem"_s, u"dzień przed rozładunkiem"_s,
                               u"dzień załadunku"_s, u"dzień rozładunku"_s},
                              values.dec7);
            break;
        case Step::PaymentMethod:
            if (listed) {
                // Set here because showTextList leaves the entries unchanged.
                view.lists[3].items = context.paymentMethods;
                showTextList(view.lists[3], u"Sposób zapłaty :"_s, values.naz1);
            }
            break;
        }
    }
    // The account of every kind that shows it is offered from the chart
    // (mode 1) or the tax book's columns (mode 2), not only for "KSI".
    if (view.account.shown && view.account.items.isEmpty())
        view.account.items = accountItems(context);
    if (!view.posting) {
        view.postingChecked = false;
        view.autoPostingChecked = false;
    }
    return view;
}

RegisterOptionValues OptionValuesOfCard(const RegisterCardContext &context, const RegisterCardView &card,
                                        const RegisterOptionValues &stored)
{
    // Starting from the stored values lets every field that no branch below assigns keep its
    // value.
    RegisterOptionValues result = stored;
    const QString k3 = KindCodeOf(context.kindText);
    const QString code = RemoveSpaces(k3);
    const QString k2 = k3.left(2);

    // REJ_PAR5 from the checked posting, cash-document and auto-posting boxes.
    int p = EncodeAccountingOptions({card.posting && card.postingChecked ? context.accountingMode : 0,
                                     card.cashDocuments && card.cashDocumentsChecked,
                                     card.autoPosting && card.autoPostingChecked});
    // Stays empty unless a branch below fills it.
    QString t;
    // A "KSI" register: its accounts into REJ_PAR6, its bits into REJ_PAR5.
    if (code == u"KSI"_s) {
        // A list the card does not show (a box just checked) stands for its stored account.
        const QStringList storedSlots = DecodeKsiAccounts(stored.par6);
        const auto slot = [&](int i) { return card.lists[i].shown ? card.lists[i].text : storedSlots.value(i); };
        if (card.ksiBits & KsiBankCash)
            t = EncodeKsiAccounts({slot(0), slot(1)});
        else if (card.ksiBits & KsiExchangeDifferences)
            t = EncodeKsiAccounts({slot(0), slot(1), slot(2), slot(3)});
        // Replaces the digit-coded value above, since "KSI" stores bits in REJ_PAR5.
        p = card.ksiBits;
    }
    // The lists' indexes: a list's chosen entry; none keeps the stored index.
    const auto chosen = [&card](int list, int storedIndex) {
        // A stored position that the list does not cover was shown as -1, so it is kept instead of
        // being overwritten: dec6 = 5 with three terms stays 5 until the user picks one.
        return card.lists[list].index >= 0 ? card.lists[list].index : storedIndex;
    };
    // The same kinds as in the DateOptions row of kindTable(). A kind added only there would show
    // the lists, but its choices would not be saved.
    static const KindSet indexedKinds{{u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSR"_s, u"KFS"_s, u"KPZ"_s, u"KFZ"_s,
                                       u"FWW"_s, u"FWU"_s, u"KFW"_s, u"FSM"_s},
                                      {u"FZ"_s, u"PZ"_s, u"ZZ"_s, u"RZ"_s, u"RS"_s}};
    if (indexedKinds.contains(k3)) {
        result.dec4 = chosen(0, stored.dec4);
        result.dec5 = chosen(1, stored.dec5);
        result.dec6 = chosen(2, stored.dec6);
        result.dec7 = chosen(3, stored.dec7);
    }
    // "ZT" is outside the set above but has the rate-day list, so its index is saved separately.
    if (code == u"ZT"_s)
        result.dec7 = chosen(3, stored.dec7);
    if (code == u"NWZ"_s)
        result.naz1 = card.lists[3].text;
    // The payroll, parent-order and gross-price boxes.
    if (k3 == u"PP "_s)
        p = card.payrollChecked ? 1 : 0;
    // Overwrites the digit-coded value with the plain flag that the ParentOrder step reads back.
    if (card.parentOrder)
        p = card.parentOrderChecked ? 1 : 0;
    if (card.grossPrice)
        t = card.grossPriceChecked ? u"1"_s : QString();

    // Only what the card shows is written: a register whose REJ_PAR5 the
    // card has no box for (a contract register "SUM") keeps it.
    if (card.posting || card.cashDocuments || card.ksiGroup || card.defaultFor || card.parentOrder)
        result.par5 = p;
    // A "KSI" register with neither KsiBankCash nor KsiExchangeDifferences set reaches this with t
    // empty, so its stored accounts are cleared.
    if (k2 != u"RK"_s && (code == u"KSI"_s || card.grossPrice))
        result.par6 = t;
    return result;
}

QStringList OfferedKindTexts(QChar category, const QStringList &extraCodes)
{
    QStringList extra;
    for (const QString &code : extraCodes)
        extra.append(RemoveSpaces(code));
    QStringList texts;
    for (const RegisterKind &kind : RegisterKinds()) {
        // Kinds marked '?' are left out even when extraCodes names them, because this test comes
        // first.
        if (kind.categories.contains(u'?'))
            continue;
        if (kind.categories.contains(category) || extra.contains(RemoveSpaces(kind.code())))
            texts.append(kind.entry);
    }
    return texts;
}

std::optional<int> StatusDictionaryKind(const QString &kindCode)
{
    const QString code = RemoveSpaces(kindCode);
    // An empty code gives no dictionary, while a code that no row lists gets the general 32 at the
    // end.
    if (code.isEmpty())
        return std::nullopt;
    struct Row
    {
        // Codes must match whole and prefixes cover a family: "FWW" and "FWU" both reach 27
        // through "FW", whereas "ZZ" matches only itself.
        KindSet kinds;
        int dictionary;
    };
    static const QList<Row> table{
        {{{u"ZOS"_s}, {}}, 17},
        {{{u"OS"_s}, {}}, 18},
        {{{u"ZS"_s}, {}}, 19},
        {{{u"WZ"_s, u"KWZ"_s}, {}}, 20},
        {{{u"KFS"_s}, {u"FS"_s}}, 21},
        {{{u"ZOZ"_s}, {}}, 22},
        {{{u"OZ"_s}, {}}, 23},
        {{{u"ZZ"_s}, {}}, 24},
        {{{u"PZ"_s, u"KPZ"_s}, {}}, 25},
        {{{u"KFZ"_s}, {u"FZ"_s}}, 26},
        {{{u"KFW"_s}, {u"FW"_s}}, 27},
        {{{}, {u"NK"_s}}, 28},
        {{{}, {u"NO"_s}}, 29},
        {{{}, {u"RK"_s}}, 30},
        {{{u"ZWP"_s}, {}}, 31},
        {{{u"ZT"_s}, {}}, 33},
        {{{}, {u"WS"_s}}, 34},
        {{{u"ZKP"_s}, {}}, 36},
        {{{u"ZK"_s}, {}}, 37},
        {{{u"TRA"_s}, {}}, 38},
        {{{u"ZLW"_s}, {}}, 385},
    };
    const QString k3 = kindCode.left(3);
    for (const Row &row : table) {
        if (row.kinds.contains(k3))
            return row.dictionary;
    }
    return 32;
}

std::optional<int> ColoursDictionaryKind(const QString &kindCode)
{
    const QString code = RemoveSpaces(kindCode);
    if (code == u"ZS"_s)
        return 819;
    if (code == u"ZZ"_s)
        return 824;
    return std::nullopt;
}

QString ChartAccountText(const QString &account, const QString &analytic)
{
    // The analytic part counts only if it starts with a digit 0 to 9: "201" and "5" give "201-5",
    // while "201" with "A1" or an empty analytic gives "201".
    const bool digit = !analytic.isEmpty() && analytic.at(0) >= u'0' && analytic.at(0) <= u'9';
    return digit ? account + u'-' + analytic : account;
}

QStringList TaxBookColumns()
{
    // The column numbers have gaps, so a position in this list is not a column number: the third
    // entry is "Kol.10".
    return {u"Kol.7  Wartość sprzedanych towarów i usług."_s,
            u"Kol.8  Pozostałe przychody."_s,
            u"Kol.10 Zakup towarów handlowych."_s,
            u"Kol.11 Koszty uboczne zakupu."_s,
            u"Kol.12 Wynagrodzenie w gotówce i naturze."_s,
            u"Kol.13 Pozostałe wydatki."_s,
            u"Kol.15 Inne."_s};
}

QString FollowUpCaptionPrefix(const QString &kindText, const QString &name)
{
    // The three blanks are added even when the name is empty.
    return kindText + u"   "_s + name;
}

} // namespace tmr::registers
