#pragma once

// What the register cards (trade, accounting and rental; production and
// quality) and the register list share about a register row of hrejestry:
// the captions of the numbering kinds, the mask presets and the legend of
// the mask language, the codecs of the kind-dependent options in REJ_PAR5
// and REJ_PAR6, and the company and name a new register gets (the defaults
// a card's buffer takes: foundation/grid/register_defaults.h).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr {

// Width of REJ_NAZWA, the register's name.
inline constexpr int RegisterNameWidth = 25;
// Width of one account slot of a "KSI" register's REJ_PAR6.
inline constexpr int KsiAccountSlotWidth = 15;

// ---- numbering kinds (REJ_NUMERATOR 1..8)

// The choices of the trade card's numbering list, kinds 1 to 8 in order:
// the sixth reads "Nadrzędny" only for the kind "ZZ " when the module
// number (system-record slot 20) is "5", else "-".
QStringList TradeCardNumberingChoices(const QString &kindCode, const QString &moduleNumber);
// The choices of the production card, kinds 1 to 6.
QStringList ProductionCardNumberingChoices();
// The register list's text of a numbering kind ("Rczny globalny" for 7);
// kind 8 and unknown kinds show as the number.
QString RegisterListNumberingCaption(int numberingKind);

// The mask a card proposes when a numbering kind is picked while the mask is
// empty: 1 and 2 "[(999999)NUMER]", 3 "[(999999)NUMER]/[ROK]", 4
// "[(999999)NUMER]/[mc]/[ROK]", 5 "[NUMER]", others empty. The cash
// companions "RKP", "RKW", "RKZ" get "KP ", "KW ", "KZ " in front.
QString NumberingMaskPreset(int numberingKind, const QString &kindCode);

// One row of the read-only legend box of the mask language.
struct MaskLegendRow
{
    QString symbol;      // "Symbol kodujący"
    QString decoded;     // "Po dekodowaniu"
    QString description; // "Opis"
};
// The legend rows; the "[TYT1]" row is added for the kind "ZZ " when the
// module number is "5" (the production card passes an empty kind).
QList<MaskLegendRow> NumberingMaskLegend(const QString &kindCode, const QString &moduleNumber);

// ---- REJ_PAR5 and REJ_PAR6 by kind

// The accounting options of a card that shows them, in REJ_PAR5's three
// decimal digits: units the posting (0 none, 1 "Wpływa do księgowości :",
// 2 "Wpływa do KPiR :"), tens "Automatyczne KP / KW :", hundreds
// "Automatyczne wystaw. dekretu przy zatw.:".
struct AccountingOptions
{
    int posting = 0;
    bool automaticCashDocuments = false;
    bool automaticPosting = false;
};
AccountingOptions DecodeAccountingOptions(int par5);
int EncodeAccountingOptions(const AccountingOptions &options);

// The bits of a "KSI" register's REJ_PAR5.
enum KsiOption {
    KsiBankCash = 1,            // "bank / kasa"
    KsiOpeningBalance = 2,      // "bilans otwarcia"
    KsiCompensation = 4,        // "kompensata"
    KsiTrade = 8,               // "handlowy"
    KsiExchangeDifferences = 16, // "różnice kursowe"
    KsiPayrollPosting = 32,     // "dekret płace"
};
// The captions of the "KSI" bits, bit 0 first.
QStringList KsiOptionNames();

// REJ_PAR6 of a "KSI" register from up to four accounts: each padded with
// blanks to 15 characters, a longer one cut.
QString EncodeKsiAccounts(const QStringList &accounts);
// The four accounts of REJ_PAR6, blanks removed ("" for a missing slot).
QStringList DecodeKsiAccounts(const QString &par6);

// The blocks of an action document ("DZG"), bit 0 first: "reklamacja",
// "kontrahent", ... "lista kontrolna".
QStringList DzgBlockNames();
bool DzgBlockSet(int mask, int block);
int WithDzgBlock(int mask, int block, bool on);

// ---- new registers

enum class RegisterCard {
    Trade,      // trade, accounting and rental card
    Production, // production and quality card
};

// The company a new register belongs to, as ApplyNewRegisterDefaults sets
// it; also what a card fills into a row whose REJ_FIR_ID is 0.
int NewRegisterCompanyId(const QSqlDatabase &db, RegisterCard card);

// The name a register of the kind gets when none was typed: the kind's
// name cut to the width of REJ_NAZWA; empty for an unknown kind.
QString DefaultRegisterName(const QString &kindCode);

} // namespace tmr
