/*
 * Moves program parameters between storage and the window's controls. LoadBinding() reads a row's
 * stored text and has the row's codec decode it into one string per field; SaveBinding() encodes
 * the shown strings and writes the result, or leaves storage alone when the codec returns nothing.
 * The rows come from one table, built on first use and shared by all callers. Around this sit the
 * rules for tabs and save blocks, some text and date helpers, and the queries on hrejestry, where
 * the contract register is picked by a flag column.
 */
#include "admin/program_parameters.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// A closed period is stored as ten characters of date followed directly by the change stamp, with
// no separator, so these lengths are the format.
constexpr int closedPeriodDateLength = 10;
// Limits only what is shown. The written stamp has 19 characters of time and 3 spaces, which
// leaves room for 28 characters of wSYSTEM[2].
constexpr int closedPeriodStampLength = 50;
constexpr char16_t contractRegisterKind[] = u"SUM";

// ---- row builders: one field of each kind

ParameterField check(const QString &caption)
{
    return {FieldKind::Check, caption};
}

ParameterField text(const QString &caption)
{
    return {FieldKind::Text, caption};
}

ParameterField number(const QString &caption)
{
    return {FieldKind::Number, caption};
}

// The items' positions are what gets saved, so inserting one in the middle gives stored values a
// new meaning.
ParameterField choice(const QString &caption, const QStringList &items)
{
    ParameterField field{FieldKind::Choice, caption};
    field.items = items;
    return field;
}

ParameterField list(const QString &caption, const QStringList &items)
{
    ParameterField field{FieldKind::List, caption};
    field.items = items;
    return field;
}

// Takes effect through fieldText(): a Text field falls back to it when empty, a Number field when
// its text does not read as a number.
ParameterField withDefault(ParameterField field, const QString &whenEmpty)
{
    field.whenEmpty = whenEmpty;
    return field;
}

ParameterField withHeading(ParameterField field, const QString &heading)
{
    field.heading = heading;
    return field;
}

// Hiding does not remove the field from the row, so it keeps its position in a separated value and
// its content survives a save.
ParameterField hiddenField(ParameterField field)
{
    field.hidden = true;
    return field;
}

ParameterBinding row(int id, int page, ParameterBlock block, const QList<ParameterField> &fields,
                     const ParameterCodec &codec, const QString &group = {})
{
    ParameterBinding binding;
    binding.id = id;
    binding.page = page;
    binding.block = block;
    binding.group = group;
    binding.fields = fields;
    binding.codec = codec;
    return binding;
}

// Needs exactly this order of fields: ClosedPeriodCodec decodes the date into string 0 and the
// stamp into string 1.
ParameterBinding closedPeriod(int id, const QString &group)
{
    ParameterField label{FieldKind::Label, u"Ostatnia zmiana :"_s};
    return row(id, PageGeneral, ParameterBlock::General,
               {{FieldKind::Date, u"Data okresu zamkniętego :"_s}, label}, ClosedPeriodCodec(), group);
}

// Ids must stay unique within a store, since FindParameterBinding() stops at the first match.
QList<ParameterBinding> buildTable()
{
    using B = ParameterBlock;
    QList<ParameterBinding> t;

    // "Ogólne"
    t << row(17, PageGeneral, B::General, {text(u"Typ zakładu :"_s)}, BlankWhenEmptyCodec());
    t << closedPeriod(28, u"Okres zamknięty KALMO"_s);
    t << closedPeriod(120, u"Okres zamknięty FENTRA"_s);
    t << closedPeriod(121, u"Okres zamknięty OBLIVA"_s);
    t << row(38, PageGeneral, B::General, {check(u"Podpowiedzi na ekranie :"_s)}, FlagCodec());
    t << row(95, PageGeneral, B::General, {text(u"Katalog składowania dla plików załącznika :"_s)},
             BlankWhenEmptyCodec());
    t << row(97, PageGeneral, B::General, {check(u"Możliwość wydruku faktur językowch :"_s)}, FlagCodec());
    t << row(153, PageGeneral, B::General, {check(u"Nadzorowane załączniki :"_s)}, FlagCodec());
    t << row(205, PageGeneral, B::General, {check(u"Blokada kopiowania danych z systemu :"_s)}, FlagCodec());
    t << row(248, PageGeneral, B::General, {check(u"Blokada domyślnego układu ekranu :"_s)}, FlagCodec());
    t << row(269, PageGeneral, B::General, {check(u"Załącznik zawsze z nazwą :"_s)}, FlagCodec());
    t << row(276, PageGeneral, B::General, {check(u"kodowanie załączników"_s)}, FlagCodec());
    t << row(278, PageGeneral, B::General, {check(u"cały link w widoku"_s)}, FlagCodec());
    t << row(291, PageGeneral, B::General, {number(u"Ilość dni do zmiany hasła:"_s)}, NumberCodec(120));

    // "Katalog Towarów"
    t << row(145, PageGoods, B::Goods, {number(u"Ilość miejsc po przecinku :"_s)}, NumberCodec(2, 2));

    // "Katalog Kontrahentów": the envelope settings
    {
        // Being first, this flag owns the part before the first ";" of parameter 64; the visible
        // margins start with the second part.
        ParameterField autoPrint = hiddenField(check(u"Automatyczny wydruk koperty po wydruku dokumentu :"_s));
        t << row(64, PageContractors, B::Contractors,
                 {autoPrint, withHeading(text(u"Margines górny :"_s), u"Koperta"_s), text(u"Margines lewy :"_s),
                  choice(u"Wydruk nabywcy na kopercie :"_s,
                         {u"Brak wydruku"_s, u"Wydruk logo"_s, u"Wydruk tekstowy"_s}),
                  withHeading(text(u"Margines górny :"_s), u"Nadawca"_s), text(u"Margines lewy :"_s),
                  check(u"wydruk numeru kontrahenta"_s)},
                 FieldsCodec());
    }

    // "Sprzedaż / Zakupy"
    t << row(119, PageSales, B::Sales, {check(u"Automatyczne pobieranie kursów walut :"_s)}, FlagCodec());

    // "Fentra Dokumentacja", "Fentra Zlecenia I"
    {
        // FirstLetterCodec matches letters to items by position, so "DRK" must have one letter for
        // each item, in the same order.
        ParameterBinding level = row(21, PageFentraDocs, B::Production,
                                     {list(u"Poziom kontroli :"_s, {u"Dokumetacja"_s, u"Rozliczenie ilościowe"_s,
                                                                    u"Rozliczenie kosztowe"_s})},
                                     FirstLetterCodec(u"DRK"_s));
        level.administratorsOnly = true;
        t << level;
    }
    // Only the binding above is limited to administrators; this one on the same page keeps the
    // default.
    t << row(142, PageFentraDocs, B::Production, {check(u"Dodanie T3 do identyfikatora :"_s)}, FlagCodec());
    t << row(129, PageFentraOrders1, B::Production, {text(u"Opis dodatkowej stawki :"_s)}, BlankWhenEmptyCodec());
    t << row(154, PageFentraOrders1, B::Production, {check(u"Praca programu bez rozdzielni :"_s)}, FlagCodec());

    // Payroll
    t << row(72, PagePayroll, B::Payroll,
             {choice(u"Sposób rozliczenia godzin do podstawy urlopu"_s,
                     {u"czas rzecz. (C1)"_s, u"harmon. (K1)"_s, u"czas (C1-C2-C3)"_s, u"czas (C1+C6)"_s})},
             IndexCodec());
    t << row(237, PagePayroll, B::Payroll,
             {choice(u"Sposób rozliczenia godzin urlopu"_s, {u"ze wszystkich umów"_s, u"z ostatniej umowy"_s})},
             IndexCodec());
    t << row(103, PagePayroll, B::Payroll, {check(u"Automatyczne nadanie konta dla pracownika :"_s)}, FlagCodec());
    t << row(104, PagePayroll, B::Payroll, {check(u"Edycja na skorowidzu Katalogu Pracowników :"_s)}, FlagCodec());
    t << row(108, PagePayroll, B::Payroll, {text(u"Maska numeratora :"_s)}, BlankWhenEmptyCodec(true));
    t << row(236, PagePayroll, B::Payroll, {number(u"Ilość dni dla kontroli daty w kat. pracowników:"_s)},
             NumberCodec(10));
    t << row(245, PagePayroll, B::Payroll,
             {text(u"S0 lub U0:"_s), text(u"U1:"_s), text(u"U2:"_s), text(u"U3:"_s), text(u"U4:"_s),
              text(u"U5:"_s)},
             FieldsCodec(), u"Nazwy stałych składników płacowych:"_s);
    t << row(250, PagePayroll, B::Payroll, {check(u"Naliczenie chorobowego wg średniej :"_s)}, FlagCodec());
    t << row(251, PagePayroll, B::Payroll, {check(u"Naliczenie urlopu bez składowej stałej :"_s)}, FlagCodec());
    t << row(329, PagePayroll, B::Payroll, {check(u"Pracownicze Plany Kapitałowe PPK :"_s)}, FlagCodec());

    // "TMR i RCP"
    t << row(16, PageTmr, B::Payroll, {text(u"Jednostka :"_s)}, TypedCodec(), u"Jednostka"_s);
    t << row(48, PageTmr, B::Payroll, {text(u"Od godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    t << row(49, PageTmr, B::Payroll, {text(u"do godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    t << row(51, PageTmr, B::Payroll,
             {choice(u"Sposób rozliczenia godzin nadliczbowych"_s,
                     {u"w dniu"_s, u"w miesiącu"_s, u"w kwartale"_s, u"co 4 mc"_s, u"ręcznie"_s})},
             IndexCodec());
    t << row(52, PageTmr, B::Payroll, {text(u"Ilość minut przed :"_s)}, TypedCodec(), u"Strefa przyjścia dla RCP"_s);
    t << row(53, PageTmr, B::Payroll, {text(u"Ilość minut po :"_s)}, TypedCodec(), u"Strefa przyjścia dla RCP"_s);
    t << row(54, PageTmr, B::Payroll, {text(u"Ilość minut przed :"_s)}, TypedCodec(), u"Strefa wyjścia dla RCP"_s);
    t << row(55, PageTmr, B::Payroll, {text(u"Ilość minut po :"_s)}, TypedCodec(), u"Strefa wyjścia dla RCP"_s);
    t << row(66, PageTmr, B::Payroll,
             {choice(u"RCP"_s, {u"Brak"_s, u"wg harmonogramu"_s, u"bez harmonogramu"_s})}, IndexCodec());
    t << row(70, PageTmr, B::Payroll, {check(u"Występuje moduł TMR :"_s)}, FlagCodec());
    t << row(71, PageTmr, B::Payroll,
             {choice(u"Kontrola wejścia RCP"_s,
                     {u"Bez kontroli"_s, u"Kontrola 11 godzin przerwy"_s, u"Kontrola pracy z harmonogramem"_s})},
             IndexCodec());
    t << row(74, PageTmr, B::Payroll,
             {choice(u"Automatyczne ustalenie harmonogramu wg"_s,
                     {u"dla wszystkich pracowników"_s, u"wg umów o pracę"_s})},
             IndexCodec());
    {
        ParameterField breaks = text({});
        breaks.hint = u"np.: 10:45-11:00;18:45-19:00"_s;
        t << row(113, PageTmr, B::Payroll, {breaks}, BlankWhenEmptyCodec(), u"Przerwa"_s);
    }

    // "Komunikacja"
    {
        ParameterField password{FieldKind::Password, u"Hasło :"_s};
        ParameterField restOfPassword = password;
        // Lets the ftp password hold ";" as data. It works only because the field closes the row
        // and FieldsCodec(false) writes nothing after it.
        restOfPassword.restOfText = true;
        t << row(131, PageCommunication, B::Communication,
                 {text(u"Nazwa :"_s), text(u"Adres e-mail :"_s), text(u"Adres / Nazwa serwera :"_s),
                  withDefault(text(u"Port :"_s), u"25"_s), text(u"Nazwa użytkownika serwera :"_s), password,
                  text(u"Do wiadomości:"_s),
                  [] {
                      // Values stored with fewer than eight parts show this box ticked; an
                      // explicit "0" or an empty part shows it unticked.
                      ParameterField flag = check(u"używaj przy wysyłaniu wydruków"_s);
                      flag.whenMissing = u"1"_s;
                      return flag;
                  }()},
                 FieldsCodec(), u"Serwer poczty wychodzącej"_s);
        // The transfer settings' layout: the mode first (kept as loaded),
        // no ";" after the password.
        t << row(67, PageCommunication, B::Communication,
                 {hiddenField(text(u"Sposób transmisji"_s)), text(u"Adres / Nazwa serwera :"_s),
                  withDefault(text(u"Port :"_s), u"21"_s), text(u"Nazwa użytkownika serwera :"_s),
                  text(u"Katalog :"_s), restOfPassword},
                 FieldsCodec(false), u"Serwer ftp"_s);
    }

    // "TrimoMobile": the switch is saved with "Komunikacja"
    t << row(299, PageTrimoMobile, B::Communication, {check(u"Dostępny Trimo Mobile:"_s)}, FlagCodec());
    return t;
}

// The raw fields of a separated value; nothing for a missing field.
QList<std::optional<QString>> splitFields(const QString &stored, const QList<ParameterField> &fields, bool terminated)
{
    // Gets exactly one entry per field, whatever the text holds, which lets FieldsCodec index it
    // by field number.
    QList<std::optional<QString>> raw;
    qsizetype pos = 0;
    bool ended = false;
    for (int i = 0; i < fields.size(); ++i) {
        const bool last = i == fields.size() - 1;
        // In an unterminated value the last field has no closing ";", so it is read like a
        // rest-of-text field.
        if (fields[i].restOfText || (last && !terminated)) {
            // Takes whatever follows, ";" included.
            raw.append(pos <= stored.size() ? std::optional<QString>(stored.mid(pos)) : std::nullopt);
            // One past the end marks the text as used up, so a later field counts as missing
            // rather than empty.
            pos = stored.size() + 1;
            continue;
        }
        // A field counts only when its ";" is found. With two terminated fields "a;b;" gives "a"
        // and "b", while "a;b" gives "a" and a missing second field.
        const qsizetype separator = ended ? -1 : stored.indexOf(u';', pos);
        if (separator < 0) {
            ended = true;
            raw.append(std::nullopt);
            continue;
        }
        // Two separators in a row give an empty but present field. fieldText() treats that
        // differently from a missing one when whenMissing is set.
        raw.append(stored.mid(pos, separator - pos));
        pos = separator + 1;
    }
    return raw;
}

// Turns one raw part into the string its control shows. The check for a missing part comes before
// the kind is looked at, so whenMissing overrides every rule below.
QString fieldText(const ParameterField &field, const std::optional<QString> &raw)
{
    if (!raw && !field.whenMissing.isEmpty())
        return field.whenMissing;
    const QString value = raw.value_or(QString());
    switch (field.kind) {
    case FieldKind::Check:
        return value == u"1"_s ? u"1"_s : u"0"_s;
    case FieldKind::Choice:
    case FieldKind::List: {
        // With three items "2" stays "2", while "3", a negative number or unreadable text falls
        // back to item 0.
        const std::optional<int> index = ReadInteger(value);
        return index && *index >= 0 && *index < field.items.size() ? QString::number(*index) : u"0"_s;
    }
    case FieldKind::Number:
        if (const std::optional<int> n = ReadInteger(value))
            return QString::number(*n);
        return field.whenEmpty.isEmpty() ? u"0"_s : field.whenEmpty;
    case FieldKind::Colour:
        // Empty stays empty here instead of becoming "0", so a colour that was not set can be told
        // from colour 0. Other unreadable text does become "0".
        if (!raw || value.isEmpty())
            return value;
        return QString::number(ReadInteger(value).value_or(0));
    // Text and password fields end here; an empty or missing port thus shows its default, "25" for
    // mail and "21" for ftp.
    default:
        return value.isEmpty() ? field.whenEmpty : value;
    }
}

} // namespace

// ---------------------------------------------------------------- tabs

QString ParameterPageCaption(int page)
{
    // Pages count from 1, so page 1 reads entry 0. The list must hold ParameterPageCount captions,
    // as the range check below relies on that constant and not on the list's size.
    static const QStringList captions = {
        u"Ogólne"_s,        u"Katalog Towarów"_s,    u"Katalog Kontrahentów"_s, u"Wydruku dokumentów Handlowych"_s,
        u"Sprzedaż / Zakupy"_s, u"TRIMO"_s,          u"Fentra Dokumentacja"_s,  u"Fentra Zlecenia I"_s,
        u"Fentra Zlecenia II"_s, u"Płace"_s,         u"TMR i RCP"_s,            u"Środki trwałe"_s,
        u"Wypożyczalnia"_s, u"Komunikacja"_s,        u"Lunex"_s,                u"Księgowość"_s,
        u"Bank / Rozrachunki"_s, u"TrimoMobile"_s,
    };
    return page >= 1 && page <= ParameterPageCount ? captions[page - 1] : QString();
}

// Four pages are open to everyone. The others need an administrator, and a number outside the
// range is invisible even then.
bool ParameterPageVisible(int page, bool administrator)
{
    switch (page) {
    case PageGeneral:
    case PagePrinting:
    case PageCommunication:
    case PageTrimoMobile:
        return true;
    default:
        return administrator && page >= 1 && page <= ParameterPageCount;
    }
}

const QList<ParameterBlock> &ParameterBlockOrder()
{
    using B = ParameterBlock;
    static const QList<ParameterBlock> order = {
        B::General, B::Sales,   B::Printing,    B::Contractors,   B::Trimo, B::TrimoMobileGrids, B::Goods, B::Production,
        B::Payroll, B::FixedAssets, B::Rental, B::Communication, B::Lunex, B::Accounting,       B::Bank,
    };
    return order;
}

// Returns 0, which is no valid page, for the four blocks named at the end. They are listed instead
// of using a default label, so a compiler can warn when a new block is not handled.
int ParameterBlockPage(ParameterBlock block)
{
    switch (block) {
    case ParameterBlock::Sales: return PageSales;
    case ParameterBlock::Printing: return PagePrinting;
    case ParameterBlock::Trimo: return PageTrimo;
    case ParameterBlock::TrimoMobileGrids: return PageTrimoMobile;
    case ParameterBlock::Production: return PageFentraDocs;
    case ParameterBlock::Payroll: return PagePayroll;
    case ParameterBlock::FixedAssets: return PageFixedAssets;
    case ParameterBlock::Rental: return PageRental;
    case ParameterBlock::Lunex: return PageLunex;
    case ParameterBlock::Accounting: return PageAccounting;
    case ParameterBlock::Bank: return PageBank;
    case ParameterBlock::General:
    case ParameterBlock::Contractors:
    case ParameterBlock::Goods:
    case ParameterBlock::Communication:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------- table

bool ParameterBinding::acceptsSemicolon(int index) const
{
    // In a separated value a typed ";" would push all later fields one place on, so only a
    // rest-of-text field may take it. Other codecs store the text whole and accept it anywhere.
    return !codec.separated || (index >= 0 && index < fields.size() && fields[index].restOfText);
}

const QList<ParameterBinding> &ParameterBindings()
{
    // Built on the first call and kept until the program ends, so the references given out here
    // and the pointers from FindParameterBinding() stay valid.
    static const QList<ParameterBinding> table = buildTable();
    return table;
}

const ParameterBinding *FindParameterBinding(int id)
{
    // Registry rows are skipped because ids are counted per store: the same number can name a
    // registry setting and a parameter.
    for (const ParameterBinding &binding : ParameterBindings())
        if (binding.id == id && binding.store == ParameterStore::Parameter)
            return &binding;
    return nullptr;
}

// ---------------------------------------------------------------- codecs

ParameterCodec FlagCodec()
{
    // Only an exact "1" is on. Encoding always yields a value, so saving replaces any other stored
    // text with "0" or "1".
    return {[](const QString &stored, const ParameterBinding &) {
                return QStringList{stored == u"1"_s ? u"1"_s : u"0"_s};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                return shown.value(0) == u"1"_s ? u"1"_s : u"0"_s;
            }};
}

// A stored index outside the items shows as the fallback or, without one, as an empty string.
// Encoding then returns nothing for that empty string, so opening and saving the window leaves the
// unknown value in place.
ParameterCodec IndexCodec(std::optional<int> fallback)
{
    // The fallback is captured by value because the lambdas live on in the table after this
    // function returns. It is not checked against the number of items.
    return {[fallback](const QString &stored, const ParameterBinding &row) {
                // The items are taken from the row's first field; a row without fields counts as
                // having none.
                const qsizetype items = row.fields.value(0).items.size();
                const std::optional<int> index = ReadInteger(stored);
                if (index && *index >= 0 && *index < items)
                    return QStringList{QString::number(*index)};
                return QStringList{fallback ? QString::number(*fallback) : QString()};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                if (!ReadInteger(shown.value(0)))
                    return std::nullopt; // no item chosen
                return shown.value(0);
            }};
}

// Stored text passes through unchanged both ways, except that an empty box means "do not save".
// The parameter therefore cannot be cleared through this codec.
ParameterCodec TypedCodec()
{
    return {[](const QString &stored, const ParameterBinding &) { return QStringList{stored}; },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                if (shown.value(0).isEmpty())
                    return std::nullopt;
                return shown.value(0);
            }};
}

// Lets the user clear a value, unlike TypedCodec: an empty box is saved as one space.
ParameterCodec BlankWhenEmptyCodec(bool trimmed)
{
    return {[](const QString &stored, const ParameterBinding &) { return QStringList{stored}; },
            [trimmed](const QStringList &shown, const QStringList &,
                      const ParameterBinding &) -> std::optional<QString> {
                const QString value = shown.value(0);
                // Trimming only decides whether the value is empty; a value that is not empty is
                // saved with its spaces as typed.
                const bool empty = trimmed ? RemoveSpaces(value).isEmpty() : value.isEmpty();
                return empty ? u" "_s : value;
            }};
}

// The fallback works both ways, while zeroAs works only on saving. With NumberCodec(2, 2), stored
// "0" shows "0", but saving that 0 writes "2".
ParameterCodec NumberCodec(int fallback, std::optional<int> zeroAs)
{
    return {[fallback](const QString &stored, const ParameterBinding &) {
                return QStringList{QString::number(ReadInteger(stored).value_or(fallback))};
            },
            [fallback, zeroAs](const QStringList &shown, const QStringList &,
                               const ParameterBinding &) -> std::optional<QString> {
                int value = ReadInteger(shown.value(0)).value_or(fallback);
                if (zeroAs && value == 0)
                    value = *zeroAs;
                return QString::number(value);
            }};
}

// Keeps several fields in one text. Two fields "a" and "b" are written as "a;b;" when terminated
// and as "a;b" when not, and reading must use the same setting or the last field is cut
// differently.
ParameterCodec FieldsCodec(bool terminated)
{
    ParameterCodec codec{[terminated](const QString &stored, const ParameterBinding &row) {
                             // The raw parts keep missing and empty apart until fieldText() has
                             // applied the defaults; the shown strings no longer tell them apart.
                             const QList<std::optional<QString>> raw = splitFields(stored, row.fields, terminated);
                             QStringList shown;
                             for (int i = 0; i < row.fields.size(); ++i)
                                 shown.append(fieldText(row.fields[i], raw[i]));
                             return shown;
                         },
                         [terminated](const QStringList &shown, const QStringList &,
                                      const ParameterBinding &row) -> std::optional<QString> {
                             QString value;
                             for (int i = 0; i < row.fields.size(); ++i) {
                                 // A list that is too short adds empty parts, so the separators
                                 // still stand at the right places.
                                 value += shown.value(i);
                                 if (terminated || i < row.fields.size() - 1)
                                     value += u';';
                             }
                             // A terminated value with at least one field always contains ";", so
                             // the single space is used only for an unterminated lone empty field
                             // or a row without fields.
                             return value.isEmpty() ? u" "_s : value;
                         }};
    // Tells acceptsSemicolon() that ";" is reserved in this format.
    codec.separated = true;
    return codec;
}

// Only the first stored character counts. With "DRK" a text starting with "R" shows item 1, and
// "K" shows item 2. Empty or unknown text shows item 0, and saving then writes the first letter,
// so the letters must not be empty.
ParameterCodec FirstLetterCodec(const QString &letters)
{
    return {[letters](const QString &stored, const ParameterBinding &) {
                const qsizetype index = stored.isEmpty() ? -1 : letters.indexOf(stored.at(0));
                return QStringList{QString::number(index < 0 ? 0 : index)};
            },
            [letters](const QStringList &shown, const QStringList &,
                      const ParameterBinding &) -> std::optional<QString> {
                const int index = ReadInteger(shown.value(0)).value_or(0);
                return QString(letters.at(index >= 0 && index < letters.size() ? index : 0));
            }};
}

ParameterCodec ClosedPeriodCodec()
{
    return {[](const QString &stored, const ParameterBinding &) {
                // The split is purely by position: characters 0 to 9 are the date, the next 50 at
                // most are the stamp.
                return QStringList{stored.left(closedPeriodDateLength),
                                   stored.mid(closedPeriodDateLength, closedPeriodStampLength)};
            },
            [](const QStringList &shown, const QStringList &loaded,
               const ParameterBinding &) -> std::optional<QString> {
                // An unchanged date saves nothing, so the stamp keeps naming the last real change
                // and not the last time the window was saved.
                if (shown.value(0) == loaded.value(0))
                    return std::nullopt;
                // The new stamp joins the workstation's current time and wSYSTEM[2], and it starts
                // right behind the date, where decoding expects it.
                return shown.value(0).left(closedPeriodDateLength)
                       + workstationNow().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"   "_s + wSYSTEM[2];
            }};
}

// ---------------------------------------------------------------- moving values

QStringList LoadBinding(const ParameterBinding &row)
{
    // The row's store decides which of two separate sets of ids is read.
    const QString stored =
        row.store == ParameterStore::Registry ? RegistrySetting(row.id) : SystemParameter(row.id);
    return row.codec.decode(stored, row);
}

// Returns the text that was written, or nothing when storage was left as it was. The loaded
// strings must be those LoadBinding() gave for this row, because ClosedPeriodCodec compares
// against them.
std::optional<QString> SaveBinding(const ParameterBinding &row, const QStringList &shown, const QStringList &loaded)
{
    const std::optional<QString> value = row.codec.encode(shown, loaded, row);
    if (!value)
        return std::nullopt;
    // The overloads with two arguments write; those with one, used by LoadBinding(), read.
    if (row.store == ParameterStore::Registry)
        RegistrySetting(row.id, *value);
    else
        SystemParameter(row.id, *value);
    return value;
}

// ---------------------------------------------------------------- slots

QString ClosedPeriodSlot(const QStringList &dates)
{
    // Joins three dates at fixed places, so they start at characters 0, 10 and 20. A missing date
    // is padded to ten characters as well, or those after it would move forward.
    QString slot;
    for (int i = 0; i < 3; ++i)
        slot += PadRight(dates.value(i).left(closedPeriodDateLength), closedPeriodDateLength);
    return slot;
}

QString PriceDecimalMask(int places)
{
    // 2 places give "0.00"; 0 places give "0." with the point kept.
    return u"0."_s + RepeatChar(u'0', places);
}

QDate ClosedPeriodPickerDate(const QString &boxText)
{
    const std::optional<QDate> date = parseDate(boxText.trimmed());
    // Unreadable text and the zero day of OLE dates both mean that no date is set, so the picker
    // opens on today.
    if (!date || *date == QDate(1899, 12, 30))
        return workstationToday();
    return *date;
}

QString ServiceMemoText(const QString &connectionString)
{
    QStringList lines{connectionString, u"SYSTEM:"_s};
    // Slots are listed by index from 0, one per line, and an empty slot still gets its line.
    for (int slot = 0; slot < TMR_RECORD_SLOTS; ++slot)
        lines.append(QString::number(slot) + u':' + wSYSTEM[slot]);
    return lines.join(u'\n');
}

// ---------------------------------------------------------------- data-aware controls

BoundQuery PrintingRegistersQuery(int company)
{
    BoundQuery query;
    query.sql = u"SELECT * FROM hrejestry WHERE (REJ_FIR_ID = :FIRMA) "_s;
    query.parameters.append({u"FIRMA"_s, company});
    const QList<RegisterKind> &kinds = RegisterKinds();
    QStringList conditions;
    for (int i = 0; i < kinds.size(); ++i) {
        if (!kinds[i].hasPrintingOptions())
            continue;
        // The name uses the kind's position in the full list. Skipped kinds leave gaps, as in OZN0
        // and OZN3, but each placeholder still matches its own parameter.
        const QString name = u"OZN"_s + QString::number(i);
        conditions.append(u"( REJ_OZN = :"_s + name + u" )"_s);
        query.parameters.append({name, RemoveSpaces(kinds[i].code())});
    }
    // When no kind has printing options the extra condition is left out, and the query returns
    // every register of the company.
    if (!conditions.isEmpty())
        query.sql += u" AND ( "_s + conditions.join(u" OR "_s) + u" ) "_s;
    query.sql += u"ORDER BY REJ_OZN, REJ_REJESTR"_s;
    return query;
}

int NormalisedProgramLink(int value)
{
    // Only values above 2 are reset: 3 becomes 0, while 2 and negative numbers pass unchanged.
    return value > 2 ? 0 : value;
}

ContractRegisters LoadContractRegisters(const QSqlDatabase &db)
{
    ContractRegisters registers;
    db::Query q(db, u"SELECT REJ_REJESTR, REJ_NAZWA, REJ_PAR5 FROM hrejestry WHERE (REJ_OZN = :OZN) "
                    " ORDER BY REJ_REJESTR "_s);
    q.bind(u":OZN"_s, QString::fromUtf16(contractRegisterKind)).exec();
    QString flagged;
    bool found = false;
    while (q.next()) {
        const QString name = q.value(1).toString();
        registers.names.append(name);
        // Only the first flagged register in REJ_REJESTR order counts, and a NULL flag reads as 0.
        // A separate bool is kept because a flagged register could have an empty name.
        if (!found && q.value(2).toInt() == 1) {
            flagged = name;
            found = true;
        }
    }
    // Without a flag the first register is chosen; without any registers the choice is an empty
    // string, which SaveContractRegister() ignores.
    registers.chosen = found ? flagged : registers.names.value(0);
    return registers;
}

void SaveContractRegister(const QSqlDatabase &db, const QString &chosen)
{
    // No choice leaves the flags as they are instead of clearing them all.
    if (chosen.isEmpty())
        return;
    const QString kind = QString::fromUtf16(contractRegisterKind);
    // Both updates belong together: between them no register may be flagged, so they are committed
    // as one step.
    db::Transaction transaction(db);
    // Clears the flag on the other registers of this kind and touches only rows where it is set.
    db::execute(db,
                u"UPDATE hrejestry SET REJ_PAR5 = 0 WHERE (REJ_OZN = :OZN) AND (REJ_PAR5 = 1) AND (REJ_NAZWA <> :NAZWA)"_s,
                {{u":OZN"_s, kind}, {u":NAZWA"_s, chosen}});
    // NULL needs its own test, because in SQL NULL <> 1 is not true and such a row would never get
    // the flag. Rows are matched by name, so registers of this kind that share the name are all
    // flagged.
    db::execute(db,
                u"UPDATE hrejestry SET REJ_PAR5 = 1 WHERE (REJ_OZN = :OZN) AND (REJ_NAZWA = :NAZWA)"
                " AND ((REJ_PAR5 IS NULL) OR (REJ_PAR5 <> 1))"_s,
                {{u":OZN"_s, kind}, {u":NAZWA"_s, chosen}});
    transaction.commit();
}

} // namespace tmr::admin
