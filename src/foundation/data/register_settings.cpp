/*
 * Translates between the stored columns of a register row and what the register cards and list
 * display: numbering captions, masks, option digits and bits, and fixed-width account slots. Apart
 * from the company lookup for a new register, the functions depend on nothing but their arguments.
 * Encoders and decoders form pairs that must agree on digit positions and slot width, because rows
 * already stored are read back through them. Kind codes may arrive blank-padded, so they are
 * trimmed before being compared.
 */
#include "foundation/data/register_settings.h"

#include "db/query.h"
#include "foundation/data/register_kinds.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {


bool isKind(const QString &kindCode, const QString &code)
{
    return kindCode.trimmed() == code;
}

// Decides both the sixth numbering choice and the "[TYT1]" legend row, so a card offers parent
// numbering exactly when it also explains the parent symbol.
bool parentSymbolInMask(const QString &kindCode, const QString &moduleNumber)
{
    return isKind(kindCode, u"ZZ"_s) && moduleNumber.trimmed() == u"5"_s;
}

// The company of a new register: slot 9, or with `smallestWhenNone` the
// smallest own company when the slot holds 0.
int newRegisterCompany(const QSqlDatabase &db, bool smallestWhenNone)
{
    const int company = CurrentCompanyId();
    if (company != 0 || !smallestWhenNone)
        return company;
    // MIN over no matching company yields NULL, which toInt() turns into 0, so the result can
    // still be 0.
    return db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah WHERE (KON_TYP = :KON_TYP)"_s,
                           {{u":KON_TYP"_s, u"F"_s}})
        .toInt();
}

} // namespace

QStringList TradeCardNumberingChoices(const QString &kindCode, const QString &moduleNumber)
{
    // The position carries the kind, so an unavailable sixth choice becomes "-" instead of being
    // dropped; otherwise kinds 7 and 8 would move up one place.
    return {u"Globalny"_s,
            u"Ciągły"_s,
            u"Roczny"_s,
            u"Miesięczny"_s,
            u"Dowolny"_s,
            parentSymbolInMask(kindCode, moduleNumber) ? u"Nadrzędny"_s : u"-"_s,
            u"Roczny globalny"_s,
            u"Miesięczny globalny"_s};
}

QStringList ProductionCardNumberingChoices()
{
    return {u"Globalny"_s, u"Ciągły"_s, u"Roczny"_s, u"Miesięczny"_s, u"Dowolny"_s, u"Wg indeksu"_s};
}

QString RegisterListNumberingCaption(int numberingKind)
{
    // The list's own spelling of kind 7 is kept as users know it.
    static const QStringList captions{u"Globalny"_s, u"Ciągły"_s,    u"Roczny"_s,    u"Miesięczny"_s,
                                      u"Dowolny"_s,  u"Nadrzędny"_s, u"Rczny globalny"_s};
    // Kinds count from 1 and the list from 0: kind 7 takes captions.at(6), while 0 and 8 fall
    // through to their number.
    if (numberingKind >= 1 && numberingKind <= captions.size())
        return captions.at(numberingKind - 1);
    return QString::number(numberingKind);
}

QString NumberingMaskPreset(int numberingKind, const QString &kindCode)
{
    QString preset;
    switch (numberingKind) {
    case 1:
    case 2: preset = u"[(999999)NUMER]"_s; break;
    case 3: preset = u"[(999999)NUMER]/[ROK]"_s; break;
    case 4: preset = u"[(999999)NUMER]/[mc]/[ROK]"_s; break;
    case 5: preset = u"[NUMER]"_s; break;
    // Leaves before the cash prefixes are added, so kind 6 of "RKP" proposes an empty mask, not a
    // lone "KP ".
    default: return {};
    }
    const QString code = kindCode.trimmed();
    if (code == u"RKP"_s)
        return u"KP "_s + preset;
    if (code == u"RKW"_s)
        return u"KW "_s + preset;
    if (code == u"RKZ"_s)
        return u"KZ "_s + preset;
    return preset;
}

QList<MaskLegendRow> NumberingMaskLegend(const QString &kindCode, const QString &moduleNumber)
{
    QList<MaskLegendRow> rows{
        {u"[NUMER]"_s, u"4"_s, u"numer dokumentu [(999)NUMER] numer dokumentu w postaci 004"_s},
        {u"[MC]"_s, u"IV"_s, u"miesiąc wystawienia dokumentu w postaci rzymskiej"_s},
        {u"[mc]"_s, u"04"_s, u"miesiąc wystawienia dokumentu cyframi arabskimi"_s},
        {u"[ROK]"_s, u"2007"_s, u"rok wystawienia dokumentu"_s},
        {u"[rok]"_s, u"07"_s, u"rok wystawienia dokumentu"_s},
    };
    if (parentSymbolInMask(kindCode, moduleNumber))
        rows.append({u"[TYT1]"_s, u"002/07/2009"_s, u"symbol dokumentu nadrzędnego"_s});
    return rows;
}

AccountingOptions DecodeAccountingOptions(int par5)
{
    // The sign is dropped before the digits are split: -112 gives posting 2 with both flags on. A
    // tens or hundreds digit other than 1 reads as off.
    const int value = std::abs(par5);
    return {value % 10, (value / 10) % 10 == 1, (value / 100) % 10 == 1};
}

int EncodeAccountingOptions(const AccountingOptions &options)
{
    // Posting must stay within 0 to 9, or it would spill into the tens digit. Posting 2 with both
    // flags gives 2 + 10 + 100 = 112.
    return options.posting + (options.automaticCashDocuments ? 10 : 0) + (options.automaticPosting ? 100 : 0);
}

QStringList KsiOptionNames()
{
    return {u"bank / kasa"_s,      u"bilans otwarcia"_s, u"kompensata"_s,
            u"handlowy"_s,         u"różnice kursowe"_s, u"dekret płace"_s};
}

QString EncodeKsiAccounts(const QStringList &accounts)
{
    QString text;
    for (qsizetype i = 0; i < accounts.size() && i < 4; ++i)
        text += PadRight(accounts.at(i), KsiAccountSlotWidth);
    return text;
}

QStringList DecodeKsiAccounts(const QString &par6)
{
    QStringList accounts;
    // Slot i starts at character i * 15, so the second covers characters 15 to 29. mid() past the
    // end gives an empty text, hence a short REJ_PAR6 still yields four items.
    for (int i = 0; i < 4; ++i)
        accounts.append(RemoveSpaces(par6.mid(i * KsiAccountSlotWidth, KsiAccountSlotWidth)));
    return accounts;
}

QStringList DzgBlockNames()
{
    return {u"reklamacja"_s,
            u"kontrahent"_s,
            u"detal/towar/materiał/narzędie"_s,
            u"dokument"_s,
            u"zadania natychmiastowe"_s,
            u"metoda 5 x dlaczego ?"_s,
            u"cykliczne"_s,
            u"lista kontrolna"_s};
}

bool DzgBlockSet(int mask, int block)
{
    // The range test comes before the shift, since shifting by a negative or too large count is
    // undefined. Mask 5 has block 2 set, as 5 & 4 is not 0.
    return block >= 0 && block < 31 && (mask & (1 << block)) != 0;
}

int WithDzgBlock(int mask, int block, bool on)
{
    if (block < 0 || block >= 31)
        return mask;
    return on ? (mask | (1 << block)) : (mask & ~(1 << block));
}

int NewRegisterCompanyId(const QSqlDatabase &db, RegisterCard card)
{
    return newRegisterCompany(db, card == RegisterCard::Trade);
}

QString DefaultRegisterName(const QString &kindCode)
{
    const std::optional<RegisterKind> kind = FindRegisterKind(kindCode);
    return kind ? kind->name().left(RegisterNameWidth) : QString();
}

} // namespace tmr
