#pragma once

// Rules of the program parameters window TSYSF31: its tabs and who sees
// them, the blocks in which it loads and saves, and the binding table that
// ties every control to its program parameter (or registry setting) with
// the codec of the stored text. The window builds its controls from the
// table and moves values through LoadBinding / SaveBinding, so a parameter
// is added by adding a row.
//
// A control's value travels as a list of field texts, one per field of
// the row: a check box "1" or "0"; a text, password or memo its text; a
// number its decimal text; a choice (radio group or list) the index of its
// item as decimal text, or "" for no item; a colour its number.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tmr::admin {

// ---- tabs, in page order (the window's pages 1 to 18)

enum ParameterPage : int {
    PageGeneral = 1,          // "Ogólne"
    PageGoods = 2,            // "Katalog Towarów"
    PageContractors = 3,      // "Katalog Kontrahentów"
    PagePrinting = 4,         // "Wydruku dokumentów Handlowych"
    PageSales = 5,            // "Sprzedaż / Zakupy"
    PageTrimo = 6,            // "TRIMO"
    PageFentraDocs = 7,       // "Fentra Dokumentacja"
    PageFentraOrders1 = 8,    // "Fentra Zlecenia I"
    PageFentraOrders2 = 9,    // "Fentra Zlecenia II"
    PagePayroll = 10,         // "Płace"
    PageTmr = 11,             // "TMR i RCP"
    PageFixedAssets = 12,     // "Środki trwałe"
    PageRental = 13,          // "Wypożyczalnia"
    PageCommunication = 14,   // "Komunikacja"
    PageLunex = 15,           // "Lunex"
    PageAccounting = 16,      // "Księgowość"
    PageBank = 17,            // "Bank / Rozrachunki"
    PageTrimoMobile = 18,     // "TrimoMobile"
};
inline constexpr int ParameterPageCount = 18;

// The tab's caption; empty outside 1..18.
QString ParameterPageCaption(int page);
// Whether the tab is shown: four tabs to everybody, the others to
// administrators only.
bool ParameterPageVisible(int page, bool administrator);

// ---- loading and saving blocks

// The blocks, in the order in which the window loads them and saves them.
// A block tied to a page is loaded and saved only while that page is
// visible; the others always.
enum class ParameterBlock {
    General,          // "Ogólne" (always)
    Sales,            // page 5, with the company row QS2
    Printing,         // page 4: the registers QS1
    Contractors,      // "Katalog Kontrahentów" and the company text QS3 (always)
    Trimo,            // page 6
    TrimoMobileGrids, // page 18
    Goods,            // "Katalog Towarów" (always)
    Production,       // page 7: pages 7, 8 and 9
    Payroll,          // page 10: pages 10 and 11
    FixedAssets,      // page 12
    Rental,           // page 13
    Communication,    // "Komunikacja" and the TrimoMobile switch (always)
    Lunex,            // page 15
    Accounting,       // page 16
    Bank,             // page 17
};

const QList<ParameterBlock> &ParameterBlockOrder();
// The page whose visibility the block depends on; 0 for an unconditional block.
int ParameterBlockPage(ParameterBlock block);

// ---- the binding table

enum class FieldKind {
    Check,    // check box
    Text,     // one-line box
    Password, // one-line box, hidden input
    Number,   // spin box of whole numbers
    Choice,   // radio group over the items
    List,     // drop-down list over the items
    Memo,     // several lines
    Colour,   // colour box (Windows colour number)
    Date,     // read-only date box of a closed period, set by "Ustaw termin"
    Label,    // a text shown, never typed ("Ostatnia zmiana :")
    TextList, // drop-down list that can be typed into; its value is its text
    Bits,     // group of check boxes, item n standing for the bit 2 to the power n
};

struct ParameterField
{
    FieldKind kind = FieldKind::Text;
    QString caption;        // the control's caption (a choice: the group's title)
    QString heading;        // a heading shown above the field ("Koperta"); empty for none
    QString hint;           // a hint shown beside the field; empty for none
    QStringList items;      // Choice, List
    QString whenEmpty;      // shown when the stored field is empty or missing ("21")
    QString whenMissing;    // shown when the stored field is missing (a flag ticked)
    QString initial;        // what the control holds before the first show
    bool hidden = false;    // kept and written back, never shown
    bool restOfText = false; // takes the rest of the stored text, ";" included
    bool keepWhenInvalid = false; // a stored field that is no number leaves the control as it was
    bool digitsOnly = false; // the box takes digits only
    bool readOnly = false;  // shown, never typed (set by the tab's buttons)
    QStringList buttons;    // captions of the buttons beside the field (the window's handlers)
};

// Where the row's value lives.
enum class ParameterStore {
    Parameter, // SystemParameter
    Registry,  // RegistrySetting
};

struct ParameterBinding;

// How a stored text becomes the field texts and back. decode gets the
// field texts shown before (a control some stored texts leave as it was);
// encode answers the text to write, or nothing to leave the stored value as
// it is, and gets the field texts shown at close and those loaded at show.
struct ParameterCodec
{
    std::function<QStringList(const QString &stored, const QStringList &previous, const ParameterBinding &row)>
        decode;
    std::function<std::optional<QString>(const QStringList &shown, const QStringList &loaded,
                                         const ParameterBinding &row)>
        encode;
    // A value of several fields separated by ";": its boxes refuse ";",
    // except a field that takes the rest of the text.
    bool separated = false;
};

struct ParameterBinding
{
    int id = 0;                  // parameter id (registry setting number for the registry)
    int page = PageGeneral;
    ParameterBlock block = ParameterBlock::General;
    QString group;               // title of the group the controls sit in; empty for none
    QList<ParameterField> fields;
    ParameterCodec codec;
    ParameterStore store = ParameterStore::Parameter;
    bool administratorsOnly = false; // its controls are hidden from other users
    // A grid: the fields are its cells row by row, this many to a row, under these headers.
    int gridColumns = 0;
    QStringList gridHeaders;

    // Whether field `index` accepts a typed ";".
    bool acceptsSemicolon(int index) const;
};

// The table, in the order of the window's controls.
const QList<ParameterBinding> &ParameterBindings();
// Builds the table (program_parameter_table.cpp); ParameterBindings keeps it.
QList<ParameterBinding> BuildParameterTable();

// ---- codecs

// Check box: ticked only for exactly "1"; writes "1" or "0".
ParameterCodec FlagCodec();
// Check box loaded as FlagCodec whose value the window writes apart (its
// close asks first), so its encode writes nothing.
ParameterCodec FlagWrittenApartCodec();
// Choice: the item of the stored index; a text that is no index of an item
// shows `fallback` (no item without one). No item chosen writes nothing.
ParameterCodec IndexCodec(std::optional<int> fallback = std::nullopt);
// Text as typed: an emptied box leaves the stored value.
ParameterCodec TypedCodec();
// Text that an emptied box clears (writes " "); with trimmed, a text of
// blanks only counts as empty.
ParameterCodec BlankWhenEmptyCodec(bool trimmed = false);
// Whole number: a stored text that is no number shows `fallback`, and a
// saved `zero` (when given) is written as that.
ParameterCodec NumberCodec(int fallback, std::optional<int> zeroAs = std::nullopt);
// Several fields, each followed by ";" (with `terminated` off, the fields
// are separated by ";" and the last has none). A field is the text before
// its ";": one without is missing, except a restOfText field, which takes
// the rest. A missing or empty field shows the field's whenEmpty; a missing
// one its whenMissing first; a missing check box is unticked, a missing
// choice selects its first item, a missing number is 0.
ParameterCodec FieldsCodec(bool terminated = true);
// One letter of `letters`, one per item: the first letter of the stored
// text selects its item, anything else the first; no item writes the first letter.
ParameterCodec FirstLetterCodec(const QString &letters);
// A closed-period date: field 0 the ten characters of the date, field 1
// the change stamp (characters 11 to 60). A date changed since the show
// writes the date, the workstation's date and time, three blanks and the
// nick of wSYSTEM slot 2; an unchanged one writes nothing.
ParameterCodec ClosedPeriodCodec();

// Codecs of the suite's tabs.
// Letter set: one check box per letter; the ticked boxes' letters in box
// order, " " when none is ticked.
ParameterCodec LetterSetCodec(const QString &letters);
// One radio over `letters`: the last letter, in item order, found in the
// stored text selects its item; with none found the choice stays as it
// was. No item chosen writes `none` (nothing when not given).
ParameterCodec LastLetterCodec(const QString &letters, const std::optional<QString> &none);
// A check list of codes: ";" and then, for every ticked item, its code and
// ";"; an item is ticked when its code with ";" on either side occurs.
ParameterCodec CodeListCodec(const QStringList &codes);
// Check boxes from single characters ("1" ticked), written joined by `separator`.
ParameterCodec CharacterFlagsCodec(const QString &separator = {});
// A check box ticked unless the text is "1": ticked writes "0", unticked "1".
ParameterCodec InvertedFlagCodec();
// Radios from single digits, one per character; a character that is no
// item's digit selects the first item.
ParameterCodec DigitChoicesCodec();
// The four rental confirmation radios: the first field sets all four (a
// field that is no number gives the first item), the second then the
// second and the fourth, the third the third, the fourth the fourth; a
// later field that is no number leaves its radios as they were.
ParameterCodec RentalConfirmationCodec();
// Two flags read from characters 1 and 3, each written with its ";", then
// the further fields read from character 5 on, each followed by ";".
ParameterCodec LeadingFlagsCodec();
// Fields each followed by ";", where a field without its ";" takes the
// rest of the text and the later ones stay empty.
ParameterCodec OpenEndedFieldsCodec();
// An extra depreciation: a switch, a name and an account. On: name + ";" +
// account (at most 13 characters read); off: " ", showing "Amortyzacja n".
ParameterCodec AmortisationCodec(int number);
// A list whose items stand for the letters: the stored letter shows its
// item; the letter of the item whose text equals the list's text is
// written, nothing when none does.
ParameterCodec ItemLetterCodec(const QString &letters);
// A group of check boxes stored as the decimal sum of its ticked items'
// bits; a text that is no number shows `fallback`.
ParameterCodec BitsCodec(int fallback);
// Digits only: what is left after dropping every other character, "0" when nothing is.
ParameterCodec DigitsCodec();
// Text written as typed, `whenEmpty` for an emptied box.
ParameterCodec TextOrDefaultCodec(const QString &whenEmpty);
// The decimal separator of exports: "przecinek" writes ",", "kropka" ".";
// a stored text that is neither is the program's separator ",".
ParameterCodec DecimalSeparatorCodec();
// A value shown by its text before the first ";" (field 0) and written
// back whole as held (field 1, which the tab's buttons replace).
ParameterCodec HeldValueCodec();
// A GTU code: the list shows the line of the stored code; the first two
// characters of the list's text are written, " " when it holds only blanks.
ParameterCodec GtuCodec();
// "Rozszerzony opis :": ticked when the text holds "R"; written apart
// (ExtendedDescriptionToStore), so its encode writes nothing.
ParameterCodec ExtendedDescriptionCodec();
// What parameter 40 becomes at close, from the text read again: "R"
// appended when ticked without the MINI form and absent; the first "R"
// removed when unticked with the MINI form and present; otherwise nothing.
std::optional<QString> ExtendedDescriptionToStore(const QString &stored, bool ticked, bool mini);

// The GTU lines of both GTU lists.
const QStringList &GtuLines();

// ---- moving values

// The field texts of a row from its store; `previous` are the texts its
// controls show before.
QStringList LoadBinding(const ParameterBinding &row, const QStringList &previous = {});
// Writes the row's value from the field texts through its store (nothing
// when its codec answers nothing); answers the text written.
std::optional<QString> SaveBinding(const ParameterBinding &row, const QStringList &shown,
                                   const QStringList &loaded);

// ---- slots of wSYSTEM refreshed at close

// Slot 19: the three closed-period dates, each cut or padded with blanks to ten characters.
QString ClosedPeriodSlot(const QStringList &dates);
// Slot 27: "0." and as many zeros as the places.
QString PriceDecimalMask(int places);
// The closed-period parameters (KALMO, FENTRA, OBLIVA) in slot 19's order.
inline constexpr int ClosedPeriodParameters[3] = {28, 120, 121};
// The date the picker opens on: the box's date, or today when the box holds
// no date or date zero (1899-12-30).
QDate ClosedPeriodPickerDate(const QString &boxText);

// The envelope printer kept for registry value 7: name, ";", the paper
// number, ";", "Landscape" or "Portrait".
QString EnvelopePrinterText(const QString &name, int paper, bool landscape);
// What "Kasuj drukarkę" keeps.
inline constexpr char16_t DefaultEnvelopePrinter[] = u"Domyślna;Default;Portrait";

// Told at the close of a parameters window whose loading failed: its controls
// never showed the stored values, so writing them back would overwrite the
// database with whatever the window happened to hold.
inline constexpr char16_t UnsavedAfterLoadErrorMessage[] =
    u"Zmiany nie zostały zapisane: przy otwarciu okna nie udało się wczytać parametrów z bazy danych. "
    u"Otwórz okno ponownie i wprowadź zmiany jeszcze raz.";

// The items of the fixed-assets account lists: every account of the chart
// of accounts (zkplan) of the year and company, KSP_KONTO + "-" +
// KSP_KONTOA when KSP_KONTOA begins with a digit, else KSP_KONTO. Empty
// when the table or its rows are missing (no error).
QStringList ChartOfAccountsItems(const QSqlDatabase &db, int year, int company);

// ---- the service memo

// The connection string, a line "SYSTEM:", then "n:value" for each slot 0 to 50.
QString ServiceMemoText(const QString &connectionString);

// ---- the data-aware controls

// QS1: the registers of the company whose kind has printing options, with
// its bound parameters (":FIRMA" and ":OZN0", ":OZN1", ...).
struct BoundQuery
{
    QString sql;
    QList<std::pair<QString, QVariant>> parameters;
};
BoundQuery PrintingRegistersQuery(int company);

// QS2: "Powiązanie z innymi programami :" above 2 is saved as 0.
int NormalisedProgramLink(int value);

// The company text of the envelope (stext, type 'FIR').
inline constexpr char16_t CompanyTextType[] = u"FIR";

// "Lunex": the names of the "SUM" registers and the one chosen: the name
// of the register whose REJ_PAR5 is 1, else the first. Throws DbError.
struct ContractRegisters
{
    QStringList names;
    QString chosen;
};
ContractRegisters LoadContractRegisters(const QSqlDatabase &db);
// Flags the chosen register (REJ_PAR5 1) and clears the flag of every other
// "SUM" register, in one transaction; an empty name changes nothing.
// Throws DbError.
void SaveContractRegister(const QSqlDatabase &db, const QString &chosen);

} // namespace tmr::admin
