#pragma once

// The rules of the register card TKALMOF3 without widgets: which of its
// kind-dependent controls show for a register kind, with which captions,
// list entries and check states (UstawKontrolki with CheckBox1Click, KontoK
// and CKSClick), how the shown controls turn back into REJ_PAR5, REJ_PAR6,
// REJ_DEC4 to REJ_DEC7 and REJ_NAZ1 when the card saves, the kinds the kind
// list offers, and the status and colour dictionaries of a kind. The card
// only applies the answers.

#include "foundation/data/register_kinds.h"
#include "foundation/data/register_settings.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tmr::registers {

// The values of a register row behind the card's kind-dependent controls.
struct RegisterOptionValues
{
    int par5 = 0;
    QString par6;
    int dec4 = 0; // "Podatek wg:"
    int dec5 = 0; // "VAT wg:"
    int dec6 = 0; // "Termin płatności:"
    int dec7 = 0; // exchange-rate control or day
    QString naz1; // the payment method of "NWZ"

    bool operator==(const RegisterOptionValues &) const = default;
};

// What the rules need besides the row.
struct RegisterCardContext
{
    QString kindText;          // the kind list's text, "FSK - Faktura Sprzedaży kraj"; empty: none chosen
    int accountingMode = 0;    // the company's KON_CRM1: 1 books, 2 tax book, other 0
    QString moduleNumber;      // system-record slot 20
    QString moduleCode;        // system-record slot 8
    QChar category;            // PROG
    QStringList chartAccounts; // the company's accounts of the year (ChartAccountTexts)
    QStringList paymentMethods; // dictionary kind 2 names, for "NWZ"
};

// One option list of the card: shown or not, its label, its entries and
// the entry shown (-1: none, also for a stored index outside the list), or
// for a list of accounts or names the text shown.
struct CardOptionList
{
    bool shown = false;
    QString caption;
    QStringList items;
    int index = -1;
    bool editable = false; // accounts and names are typed; indexes are chosen
    QString text;

    bool operator==(const CardOptionList &) const = default;
};

// The kind-dependent state of the card. The same structure carries what the
// user set back into OptionValuesOfCard (the checks, the lists' indexes and
// texts).
struct RegisterCardView
{
    QString defaultName;            // what an empty REJ_NAZWA takes
    QStringList numberingChoices;   // " Rodzaj numeratora : ", kinds 1 to 8
    QList<MaskLegendRow> legend;

    bool printText = false;         // "Tekst dodawany na wydruk"
    bool statusButton = false;      // "Słownik stanu  :" with its label
    bool coloursButton = false;
    bool currency = false;          // "Waluta :", its list and picker
    bool warehouse = false;         // REJ_MAG (and "Domyślny magazyn:" when bound)
    QString warehouseCaption;       // "Wpływa na magazyn :" or "Odpady własne :"

    bool posting = false;           // "Wpływa do księgowości :" / "Wpływa do KPiR :"
    QString postingCaption;
    bool postingChecked = false;
    bool autoPosting = false;       // "Automatyczne wystaw. dekretu przy zatw.:"
    bool autoPostingChecked = false;
    bool postingScheme = false;     // "Automatyczny deket"
    bool cashDocuments = false;     // "Automatyczne KP / KW :"
    bool cashDocumentsChecked = false;
    bool grossPrice = false;        // "Dostępna cena BRUTTO : "
    bool grossPriceChecked = false;
    bool parentOrder = false;       // "Zamówienie nadrzędne :"
    bool parentOrderChecked = false;

    CardOptionList account;         // "Konto księgowe :" (its text is REJ_KONTO)
    std::array<CardOptionList, 4> lists;

    bool place = false;             // REJ_NAZ2
    QString placeCaption;
    bool bankList = false;          // "Numer rachunku :" (REJ_DEC1)

    bool ksiGroup = false;          // " Rodzaj rejestru : "
    int ksiBits = 0;                // its six boxes, KsiOption bits
    bool defaultFor = false;        // " Domyślny dla : "
    bool payrollChecked = false;    // "płace"

    bool operator==(const RegisterCardView &) const = default;
};

// The kind code of a kind list text: its first three characters ("PP ").
QString KindCodeOf(const QString &kindText);

// The card's kind-dependent state for the row's values (UstawKontrolki):
// what every kind shows, then the table of kinds applied in its order (later
// rows undo earlier ones). Also the click handlers of the check boxes: the
// card passes OptionValuesOfCard of what the user set.
RegisterCardView RegisterCardRules(const RegisterCardContext &context, const RegisterOptionValues &values);

// The values the shown controls stand for (as ZAPISZ writes them): REJ_PAR5
// from the shown and checked boxes, REJ_PAR6 from the "KSI" accounts or
// "Dostępna cena BRUTTO : ", the lists' chosen indexes and the payment
// method. A value the card does not show is kept as stored: REJ_PAR5 when
// none of its boxes shows, REJ_PAR6 of a cash register "RK" and of kinds
// that show neither "KSI" accounts nor the gross price, a list index when
// the list has no chosen entry.
RegisterOptionValues OptionValuesOfCard(const RegisterCardContext &context, const RegisterCardView &card,
                                        const RegisterOptionValues &stored);

// The entries of the kind list for a card of `category`: the kinds offered
// to the category, or whose code (blanks removed) is one of `extraCodes`
// (blanks removed), in the table's order; never a kind marked "?".
QStringList OfferedKindTexts(QChar category, const QStringList &extraCodes);

// The status dictionary of a kind: nothing for a blank code, else 17 ..
// 385 by the kind, 32 for any other.
std::optional<int> StatusDictionaryKind(const QString &kindCode);
// The colours-by-deadline dictionary: 819 for "ZS ", 824 for "ZZ ".
std::optional<int> ColoursDictionaryKind(const QString &kindCode);

// The text a chart-of-accounts row shows: KSP_KONTO + "-" + KSP_KONTOA
// when the latter begins with a digit, else KSP_KONTO.
QString ChartAccountText(const QString &account, const QString &analytic);
// The tax-book columns "Kol.7  Wartość sprzedanych towarów i usług." ...
// "Kol.15 Inne." of accounting mode 2.
QStringList TaxBookColumns();

// The caption of the follow-up window and the text it is given: the kind
// list's text, three blanks and the register's name.
QString FollowUpCaptionPrefix(const QString &kindText, const QString &name);

} // namespace tmr::registers
