/*
 * Describes each setting of the window as data: where it stands, which fields it shows and which
 * codec turns the stored text into field values. Small builders make the fields, wrappers adjust
 * copies of them, and row() joins them with an id, a tab, a block and a codec.
 * BuildParameterTable() collects the rows and ends by calling appendSuiteRows(), which adds to the
 * same list. Nothing is read or written here and no state is kept between calls. Many fields are
 * tied to codes or grid cells by position alone, so the order of items, fields and rows is part of
 * the data.
 */
#include "admin/parameters/program_parameters.h"

// The binding table of the program parameters window: one row per
// parameter (or registry setting) in the order of the window's controls,
// tab by tab.

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// ---- row builders: one field of each kind

ParameterField field(FieldKind kind, const QString &caption)
{
    // The starting point of the other field builders. Whatever is not set here keeps the default
    // of ParameterField, so a new property reaches the rows only through a wrapper or a direct
    // assignment.
    ParameterField f;
    f.kind = kind;
    f.caption = caption;
    return f;
}

// The caption may be empty: parameters 143 and 105 to 107 pass {} for a box that stands under the
// title of its group.
ParameterField check(const QString &caption)
{
    return field(FieldKind::Check, caption);
}

ParameterField text(const QString &caption)
{
    return field(FieldKind::Text, caption);
}

ParameterField number(const QString &caption)
{
    return field(FieldKind::Number, caption);
}

ParameterField choice(const QString &caption, const QStringList &items)
{
    // The value of a choice is the position of the chosen item, counted from 0 and held as text:
    // FtpServerCodec() sets "0" for the first item and "1" for the second. Moving an item
    // therefore changes what values already stored mean.
    ParameterField f = field(FieldKind::Choice, caption);
    f.items = items;
    return f;
}

ParameterField list(const QString &caption, const QStringList &items)
{
    // Takes the same data as choice() and differs only in the kind of control, so the order of the
    // items needs the same care.
    ParameterField f = field(FieldKind::List, caption);
    f.items = items;
    return f;
}

ParameterField memo(const QString &caption)
{
    return field(FieldKind::Memo, caption);
}

ParameterField password(const QString &caption)
{
    return field(FieldKind::Password, caption);
}

ParameterField colour(const QString &caption)
{
    return field(FieldKind::Colour, caption);
}

ParameterField textList(const QString &caption, const QStringList &items)
{
    // The items may be empty here. The account lists of parameters 105 to 107 start that way and
    // get their lines later from the chart of accounts.
    ParameterField f = field(FieldKind::TextList, caption);
    f.items = items;
    return f;
}

ParameterField bits(const QString &caption, const QStringList &items)
{
    // Makes one field that holds several boxes under one caption, where checks() makes a separate
    // field for each box. The difference matters to the codec, which sees one value here and a
    // list of values there.
    ParameterField f = field(FieldKind::Bits, caption);
    f.items = items;
    return f;
}

QList<ParameterField> checks(const QStringList &captions)
{
    // The fields come out in the order of the captions. Callers rely on this, because the codec
    // beside them often gets letters or codes that belong to the boxes by position, such as
    // "MPTIRN" for the six goods catalogues.
    QList<ParameterField> fields;
    for (const QString &caption : captions)
        fields.append(check(caption));
    return fields;
}

ParameterField digitsOnly(ParameterField field)
{
    // The wrappers from here to hiddenField() take the field by value and return the changed copy,
    // so they can be nested around any builder, as in withHeading(text(...), ...), without
    // touching another row's field. The parameter hides the function field() inside the body.
    field.digitsOnly = true;
    return field;
}

ParameterField withButtons(ParameterField field, const QStringList &buttons)
{
    // One button is made for each text, in this order. Parameter 7 passes two, one to set the
    // printer and one to clear it.
    field.buttons = buttons;
    return field;
}

ParameterField withDefault(ParameterField field, const QString &whenEmpty)
{
    // Sets whenEmpty only. A field has two more starting values, whenMissing and initial, which
    // the rows for parameters 131 and 3/4 assign directly because they have no wrapper.
    field.whenEmpty = whenEmpty;
    return field;
}

ParameterField withHeading(ParameterField field, const QString &heading)
{
    // Put on the first field of a run, it separates fields that would otherwise look alike:
    // parameter 64 has the same two margin captions once for the envelope and once for the sender.
    field.heading = heading;
    return field;
}

ParameterField hiddenField(ParameterField field)
{
    // The field stays in the list and keeps its position, so the fields after it do not shift
    // against the stored value. Removing the field instead of hiding it would move each later one
    // forward by one.
    field.hidden = true;
    return field;
}

ParameterBinding row(int id, int page, ParameterBlock block, const QList<ParameterField> &fields,
                     const ParameterCodec &codec, const QString &group = {})
{
    // Sets what all rows have in common. The store, the administrator restriction and the grid
    // layout keep their defaults; a row that needs them is held in a local variable, changed, and
    // only then appended.
    ParameterBinding binding;
    binding.id = id;
    binding.page = page;
    binding.block = block;
    binding.group = group;
    binding.fields = fields;
    binding.codec = codec;
    return binding;
}

ParameterBinding closedPeriod(int id, const QString &group)
{
    // The label is a field of its own, the second in the list, so a closed period has two fields
    // although the user can edit only the date. ClosedPeriodCodec() works on both. The captions
    // are the same for parameters 28, 120 and 121, and the group title tells them apart.
    const ParameterField label = field(FieldKind::Label, u"Ostatnia zmiana :"_s);
    return row(id, PageGeneral, ParameterBlock::General,
               {field(FieldKind::Date, u"Data okresu zamkniętego :"_s), label}, ClosedPeriodCodec(), group);
}

// A plain check box stored as "1" or "0".
ParameterBinding flag(int id, int page, ParameterBlock block, const QString &caption)
{
    return row(id, page, block, {check(caption)}, FlagCodec());
}

// Declared ahead because BuildParameterTable() calls it before its body appears. The second
// unnamed namespace further down is the same one as this within the source file, so both name one
// function.
void appendSuiteRows(QList<ParameterBinding> &t);

// Parameter 67: the fields of FieldsCodec(false), the mode a choice of
// "Active" ("0") and "Passive" (anything else, a value without ";" too).
ParameterCodec FtpServerCodec()
{
    // Only decode is replaced below; the rest of the codec stays as FieldsCodec(false) made it.
    ParameterCodec codec = FieldsCodec(false);
    // The capture copies the original decode before the assignment replaces it. The copy belongs
    // to the lambda, so it outlives this function's local codec, and the call inside reaches the
    // original and not the lambda itself.
    codec.decode = [decode = codec.decode](const QString &stored, const QStringList &previous,
                                           const ParameterBinding &binding) {
        // The original decode runs first and supplies all the fields; afterwards only the first
        // one, the mode, is overwritten. This relies on it answering at least one entry, as it has
        // six fields to fill for parameter 67.
        QStringList shown = decode(stored, previous, binding);
        // Both tests are needed. "0;host;21" has a ";" and its first part is "0", so it is active.
        // A bare "0" has no ";" and counts as passive, and so do an empty value and "1;host;21".
        const bool active = stored.contains(u';') && stored.section(u';', 0, 0) == u"0"_s;
        // These are the positions in the choice {"Active", "Passive"} of parameter 67, so swapping
        // its items would turn the meaning round.
        shown[0] = active ? u"0"_s : u"1"_s;
        return shown;
    };
    return codec;
}

} // namespace

// Builds the table anew on each call and returns it by value, so a caller may change its copy. The
// rows written here come first and those of appendSuiteRows() follow; one tab can draw from both,
// as the general tab does with 17 to 291 here and 56, 57, 280 and 5 there. No id occurs twice in
// the whole table, and a new row should keep it so.
QList<ParameterBinding> BuildParameterTable()
{
    using B = ParameterBlock;
    QList<ParameterBinding> t;

    // "Ogólne"
    t << row(17, PageGeneral, B::General, {text(u"Typ zakładu :"_s)}, BlankWhenEmptyCodec());
    // Three separate parameters, one closed period for each program, each with its own date and
    // its own note of the last change.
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
        // Never shown, yet it is the first of the seven fields of parameter 64. It holds that
        // place so that the top margin stays second and the others keep their positions too.
        ParameterField autoPrint = hiddenField(check(u"Automatyczny wydruk koperty po wydruku dokumentu :"_s));
        // The order of the seven fields is the order in the stored value: the hidden flag, two
        // envelope margins, the choice of what to print, two sender margins and the contractor
        // number box. The two pairs of margins share their captions, so the headings are what
        // tells the user which is which.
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
        // The three letters of "DRK" belong to the three items by position: D to the first, R to
        // the second, K to the third. An item added or moved needs the same change in the letters.
        ParameterBinding level = row(21, PageFentraDocs, B::Production,
                                     {list(u"Poziom kontroli :"_s, {u"Dokumetacja"_s, u"Rozliczenie ilościowe"_s,
                                                                    u"Rozliczenie kosztowe"_s})},
                                     FirstLetterCodec(u"DRK"_s));
        // Has to be set before the next line, since appending copies the binding and a later
        // change would not reach the table. No other row in the table sets this restriction.
        level.administratorsOnly = true;
        t << level;
    }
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
    // Six names share one parameter and are told apart only by their place, from S0/U0 up to U5. A
    // new name belongs at the end, or the names already stored would move to other captions.
    t << row(245, PagePayroll, B::Payroll,
             {text(u"S0 lub U0:"_s), text(u"U1:"_s), text(u"U2:"_s), text(u"U3:"_s), text(u"U4:"_s),
              text(u"U5:"_s)},
             FieldsCodec(), u"Nazwy stałych składników płacowych:"_s);
    t << row(250, PagePayroll, B::Payroll, {check(u"Naliczenie chorobowego wg średniej :"_s)}, FlagCodec());
    t << row(251, PagePayroll, B::Payroll, {check(u"Naliczenie urlopu bez składowej stałej :"_s)}, FlagCodec());
    t << row(329, PagePayroll, B::Payroll, {check(u"Pracownicze Plany Kapitałowe PPK :"_s)}, FlagCodec());

    // "TMR i RCP"
    t << row(16, PageTmr, B::Payroll, {text(u"Jednostka :"_s)}, TypedCodec(), u"Jednostka"_s);
    // The start and the end of the night shift are two parameters, 48 and 49. Only the common
    // group title brings them together on the window, so each is stored by itself.
    t << row(48, PageTmr, B::Payroll, {text(u"Od godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    t << row(49, PageTmr, B::Payroll, {text(u"do godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    // The five items are stored by position: 0 for the day, 1 for the month, 2 for the quarter, 3
    // for four months, 4 for manual. A new way of settling can be added only at the end without
    // changing the meaning of stored values.
    t << row(51, PageTmr, B::Payroll,
             {choice(u"Sposób rozliczenia godzin nadliczbowych"_s,
                     {u"w dniu"_s, u"w miesiącu"_s, u"w kwartale"_s, u"co 4 mc"_s, u"ręcznie"_s})},
             IndexCodec());
    // The captions of 52 and 53 return unchanged in 54 and 55. The group title, arrival or
    // departure, is the only difference the user sees, so it must not be dropped from any of the
    // four rows.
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
        // The caption is empty because the group title already names the field. As the hint shows,
        // several breaks go into this one text with ";" between them, so the row has a single
        // field and does not use FieldsCodec(), where ";" separates fields.
        ParameterField breaks = text({});
        breaks.hint = u"np.: 10:45-11:00;18:45-19:00"_s;
        t << row(113, PageTmr, B::Payroll, {breaks}, BlankWhenEmptyCodec(), u"Przerwa"_s);
    }

    // "Komunikacja"
    {
        // Built with field() because the local variable hides the builder password() from its own
        // declaration to the end of the block.
        ParameterField password = field(FieldKind::Password, u"Hasło :"_s);
        // A copy, so the mark set on the next line stays off the password of the mail server.
        // There two more fields follow the password and it must end at its separator.
        ParameterField restOfPassword = password;
        // Suits only the last field of a row, since it lets the password take all the text that is
        // left, even when it contains ";". Parameter 67 therefore keeps its password at the end,
        // and a new field must go before it.
        restOfPassword.restOfText = true;
        // Eight fields in stored order, with the password sixth. The port falls back to "25", the
        // usual SMTP port, when it is left empty.
        t << row(131, PageCommunication, B::Communication,
                 {text(u"Nazwa :"_s), text(u"Adres e-mail :"_s), text(u"Adres / Nazwa serwera :"_s),
                  withDefault(text(u"Port :"_s), u"25"_s), text(u"Nazwa użytkownika serwera :"_s), password,
                  text(u"Do wiadomości:"_s),
                  [] {
                      // The lambda is called on the spot, which allows a field with whenMissing to
                      // be built inside the list. Its local variable hides the function flag().
                      ParameterField flag = check(u"używaj przy wysyłaniu wydruków"_s);
                      // whenMissing covers a stored value that has no such field at all, while
                      // whenEmpty covers one that is there but blank. With "1" the box starts
                      // ticked for a value that ends before its eighth field.
                      flag.whenMissing = u"1"_s;
                      return flag;
                  }()},
                 FieldsCodec(), u"Serwer poczty wychodzącej"_s);
        // The transfer settings' layout: the mode first, no ";" after the
        // password.
        t << row(67, PageCommunication, B::Communication,
                 {choice(u"Sposób transmisji :"_s, {u"Active"_s, u"Passive"_s}), text(u"Adres / Nazwa serwera :"_s),
                  withDefault(text(u"Port :"_s), u"21"_s), text(u"Nazwa użytkownika serwera :"_s),
                  text(u"Katalog :"_s), restOfPassword},
                 FtpServerCodec(), u"Serwer ftp"_s);
        // The local folder of the exchanged files (empty: the screen folder)
        // and the site's transfer switch.
        t << row(69, PageCommunication, B::Communication, {text(u"Katalog tymczasowy programu"_s)},
                 BlankWhenEmptyCodec(true), u"Serwer ftp"_s);
        // The order of the items makes position 0 mean no and position 1 mean yes, the same digits
        // a check box stores.
        t << row(90, PageCommunication, B::Communication,
                 {list(u"TMR - Czy łączność przez ftp"_s, {u"NIE"_s, u"TAK"_s})}, IndexCodec(0), u"Serwer ftp"_s);
    }

    // "TrimoMobile": the switch is saved with "Komunikacja"
    t << row(299, PageTrimoMobile, B::Communication, {check(u"Dostępny Trimo Mobile:"_s)}, FlagCodec());
    // Called once and last. A second call would put each of the suite's parameters into the table
    // twice.
    appendSuiteRows(t);
    return t;
}


namespace {

// The parameters of the suite's other programs, tab by tab.
void appendSuiteRows(QList<ParameterBinding> &t)
{
    using B = ParameterBlock;
    // Three things depend on this order: the letters "MPTIRN" of parameters 2, 3 and 4, the
    // starting position "2" of the two default catalogues, and the ids 41 to 46 of the number
    // masks. A change here has to be carried through all of them.
    const QStringList goodsCatalogues = {u"Materiały"_s, u"Produkty"_s, u"Towary"_s,
                                         u"Inne"_s,      u"Robocizna"_s, u"Narzędzia"_s};
    const QStringList specificationParts = {u"Materiały"_s, u"Detale"_s, u"Operacje"_s, u"Narzędzia"_s, u"Usługi"_s};

    // "Ogólne"
    t << flag(56, PageGeneral, B::General, u"Współpraca z terminalem :"_s);
    // The button stands beside the text, so the path of the file can be typed as well as picked.
    // Parameter 27 of the rental tab is built the same way.
    t << row(57, PageGeneral, B::General,
             {withButtons(text(u"Plik wymiany z terminalem dok. handlowe :"_s), {u"..."_s})}, BlankWhenEmptyCodec());
    t << row(280, PageGeneral, B::General, {text(u"Nazwa pola KJ:"_s)}, TextOrDefaultCodec(u"Cechy jakosciowe"_s));
    {
        ParameterBinding separator =
            row(5, PageGeneral, B::General,
                {choice(u"Sposób rozdzielenia miejsc dziesiętnych przy eksporcie :"_s, {u"przecinek"_s, u"kropka"_s})},
                DecimalSeparatorCodec());
        // Sends this row to the registry instead of the parameter table. Only ids 5 and 7 do this,
        // and both set it on a local binding before appending it.
        separator.store = ParameterStore::Registry;
        t << separator;
    }

    // "Katalog Towarów"
    {
        // Six separate boxes, one for each letter of "MPTIRN"; any combination can be ticked,
        // unlike the two default catalogues below, which take exactly one.
        QList<ParameterField> boxes = checks(goodsCatalogues);
        t << row(2, PageGoods, B::Goods, boxes, LetterSetCodec(u"MPTIRN"_s), u"Dostępne katalogi :"_s);
        // Sales and purchases get the same row under different ids. The braced list needs both
        // pairs to have the same type, which holds because each is an int with a QString.
        for (const auto &[id, caption] : {std::pair{3, u"Domyślny katalog - sprzedaż :"_s},
                                          std::pair{4, u"Domyślny katalog - zakupy :"_s}}) {
            ParameterField radio = choice(caption, goodsCatalogues);
            // Positions count from 0: materials 0, products 1, goods 2. An entry put before goods
            // in the list would make this number point at the wrong catalogue.
            radio.initial = u"2"_s; // "Towary" until a stored letter says otherwise
            t << row(id, PageGoods, B::Goods, {radio}, LastLetterCodec(u"MPTIRN"_s, u" "_s));
        }
        // One title for the six masks that follow, so they appear as one group although each is a
        // parameter of its own.
        const QString masks = u"Automatyczne numerowanie kartotek [ Maska numeratora ] :"_s;
        // The id is computed: 41 for materials, 42 for products, up to 46 for tools. The link
        // between id and catalogue exists only in this sum, so reordering the catalogues would
        // show each mask under a different name.
        for (int i = 0; i < goodsCatalogues.size(); ++i)
            t << row(41 + i, PageGoods, B::Goods, {text(goodsCatalogues[i] + u" :"_s)}, BlankWhenEmptyCodec(), masks);
    }
    t << row(310, PageGoods, B::Goods, {memo(u"Pola kontrolowane: np [TOW_MAG(Magazyn)];"_s)}, BlankWhenEmptyCodec());
    {
        // Has no caption because the group title, automatic pricing when the purchase price
        // changes, says what the box turns on.
        ParameterField on = check({});
        ParameterField b = withDefault(number(u"Cena B"_s), u"20"_s);
        ParameterField c = withDefault(number(u"Cena C"_s), u"20"_s);
        // The box and the two numbers must come first, before the ranges are appended, since that
        // is their order in the stored value.
        QList<ParameterField> fields{on, b, c};
        // Adds five price ranges of three texts each, which makes 3 + 5 * 3 = 18 fields. Range i,
        // counted from 0, starts at field 3 + 3 * i, so the last one takes fields 15 to 17.
        for (int i = 0; i < 5; ++i)
            fields << text(u"Cena od"_s) << text(u"Cena do"_s) << text(u"zaokrąglenie"_s);
        t << row(143, PageGoods, B::Goods, fields, FieldsCodec(),
                 u"Automatyczne ustalenie ceny przy zmianie ceny zakupu :"_s);
    }
    t << row(37, PageGoods, B::Goods, {text(u"Procent narzutu do ceny zakupu :"_s)}, BlankWhenEmptyCodec());
    t << row(171, PageGoods, B::Goods, {number(u"Ustalenie ceny zakupu jako średniej z ilości dotaw :"_s)},
             NumberCodec(1, 1));
    t << flag(62, PageGoods, B::Goods, u"Edycja na skorowidzu Katalogu Towarów :"_s);
    // Two boxes in one parameter, the one for sales first. This row passes ";" to the codec, while
    // parameters 161 and 277 use it without an argument, so the three are not stored alike.
    t << row(73, PageGoods, B::Goods, checks({u"Stan > 0 dla sprzedaży"_s, u"Stan > 0 dla zakpów"_s}),
             CharacterFlagsCodec(u";"_s));
    t << flag(101, PageGoods, B::Goods, u"Ograniczenie Katalogu Towarów dla kontrahenta:"_s);
    t << flag(140, PageGoods, B::Goods, u"Dostępny podgląd na miejsca składowania w magazynie :"_s);
    t << flag(244, PageGoods, B::Goods, u"Katalog materiałów - wyliczenie wagi :"_s);
    t << flag(254, PageGoods, B::Goods, u"Automatyczna aktualizacja ceny zakupu:"_s);
    t << flag(268, PageGoods, B::Goods, u"Zapis zmiany ceny dla kontrahenta w czasie:"_s);
    t << flag(297, PageGoods, B::Goods, u"Auto. zakładanie kartoteki dla dokumentu przychodowego:"_s);

    // "Katalog Kontrahentów"
    t << flag(110, PageContractors, B::Contractors, u"Formatka MINI wprowadzania danych :"_s);
    t << flag(1, PageContractors, B::Contractors, u"Automatyczne nadanie konta dla kontrahenta :"_s);
    t << row(115, PageContractors, B::Contractors, {text(u"Maska numeratora :"_s)}, BlankWhenEmptyCodec(true));
    t << flag(63, PageContractors, B::Contractors, u"Edycja na skorowidzu Katalogu Kontrahentów :"_s);
    // A single box that still cannot become a flag() row: it has a codec of its own, and flag()
    // would replace that with FlagCodec().
    t << row(40, PageContractors, B::Contractors, {check(u"Rozszerzony opis :"_s)}, ExtendedDescriptionCodec());
    // A text field limited to digits, paired with DigitsCodec() and not with the number field and
    // NumberCodec() used for small counts. Parameter 336 follows the same pattern, and the two
    // halves belong together.
    t << row(332, PageContractors, B::Contractors, {digitsOnly(text(u"Domyślne maksymalne zadłużenie:"_s))},
             DigitsCodec());
    t << flag(160, PageContractors, B::Contractors, u"Jeden adres dostawy dla wielu kontrahentów :"_s);
    t << flag(223, PageContractors, B::Contractors, u"Możliwość powołania reprezentanta grupy :"_s);
    t << flag(256, PageContractors, B::Contractors, u"Blokada NIESOLIDNY dla nowego kontrahenta :"_s);
    // The six boxes are told apart by position only, so a seventh property must be added after the
    // last.
    t << row(161, PageContractors, B::Contractors,
             checks({u"Odbiorca"_s, u"Dostawca"_s, u"Faktury"_s, u"Magazyn"_s, u"Marketing"_s, u"Korespondencja"_s}),
             CharacterFlagsCodec(), u"Ustawienia domyślne dla nowego kontrahenta :"_s);
    t << row(138, PageContractors, B::Contractors,
             {choice(u"Sposób synchronizacji katalogu :"_s, {u"NIP"_s, u"KONTO"_s})}, IndexCodec(0));
    t << row(328, PageContractors, B::Contractors, {memo(u"Pola kontrolowane: np [KON_NIP(NIP)];"_s)},
             BlankWhenEmptyCodec());
    {
        // The first button sets the printer and the second clears it. The field is read-only, so
        // the buttons take the place of typing.
        ParameterField printer = withButtons(text(u"Drukarka do wydruku kopert :"_s),
                                             {u"Ustaw drukarkę"_s, u"Kasuj drukarkę"_s});
        printer.readOnly = true;
        // Two fields, of which only the printer's name is shown. The second is hidden and has no
        // caption; it is there for HeldValueCodec(), which works on both, and must stay behind the
        // first.
        ParameterBinding envelopePrinter = row(7, PageContractors, B::Contractors,
                                               {printer, hiddenField(text({}))}, HeldValueCodec());
        envelopePrinter.store = ParameterStore::Registry;
        t << envelopePrinter;
    }

    // "Sprzedaż / Zakupy"
    const QList<std::pair<int, QString>> salesFlags = {
        {36, u"Podgląd na płatność na dokumentach :"_s},
        {211, u"Podpowiedź nazwy na dokumentach"_s},
        {224, u"Przenoszenie uwag między dokumentami"_s},
        {58, u"Automatyczny dekret przy zatwierdzeniu dok. :"_s},
        {59, u"Automatyczne zatwierdzenie dekretu i rozrach.:"_s},
        {125, u"Pozycje na dokumencie KP / KW :"_s},
        {151, u"Rozliczenie VAT w tabelce pod fakturą :"_s},
        {91, u"Proste rozliczenie produkcji :"_s},
        {100, u"Automatyczne przeniesienie do archiwum zamówienia po wystawieniu dokumentu pochodnego :"_s},
        {130, u"Dostęp do rejestru zamówień ze wszystkich modułów :"_s},
        {152, u"Podział magazynu na towary UE i pozostałe :"_s},
        {165, u"Możliwość przypisania ceny do miejsca dostawy :"_s},
        {169, u"Kontrola Należności przy wystawieniu zamówienia :"_s},
        {326, u"faktury:"_s},
        {327, u"+ wezwanie :"_s},
        {294, u"+ blokada :"_s},
        {216, u"Dodanie przelicznika waluty na pozycji dokumentu :"_s},
        {286, u"Auto. łączenie Kontrahenta z kart. towru :"_s},
        {288, u"Magazyn Ilość > 0"_s},
    };
    // Each pair becomes one check box on the sales tab, in the order of the list. Another plain
    // flag needs only a new pair, while one with a different tab, block or codec needs a row of
    // its own.
    for (const auto &[id, caption] : salesFlags)
        t << flag(id, PageSales, B::Sales, caption);
    t << row(170, PageSales, B::Sales,
             {choice(u"Księgowanie dokumentów wg cech jakościowych :"_s,
                     {u"Brak"_s, u"Księgowanie zgodne"_s, u"Księgowanie rozłączne \";\""_s,
                      u"Księgowanie zgodne + dowolne"_s})},
             IndexCodec(0));
    // A second list and not a longer first one, because the choice of parameter 170 stands between
    // the two groups and the table keeps the order of the window.
    const QList<std::pair<int, QString>> moreSalesFlags = {
        {201, u"Ustalenie ceny i upustów na każdym dokumencie odnowa :"_s},
        {203, u"Blokada odtwierdzenia gdy rozrachunek :"_s},
        {206, u"Łączenie przesyłek dla jednego adresu w dzienniku nadawczym :"_s},
        {208, u"Wskaźniki - łączenie wszystkich firm"_s},
        {290, u"z Kartoteki  :"_s},
        {337, u"Podgląd załączników z Dokumentu :"_s},
        {301, u"Dodaj do Nadrzędny / Podrzędny dokumenty magazynowe:"_s},
        {307, u"kontrola daty wysawienia dokumentu:"_s},
        {308, u"Archiwum w dzienniku nadawczym:"_s},
        {322, u"Blokada sposobu platności na dokumencie"_s},
        {324, u"Czy dodawać wydruk faktury do wezwania ?"_s},
        {325, u"Auto podział płatnosci na VAT w PLN"_s},
        {338, u"Kontrola Wartości dokumentu przychodowego na magazyn:"_s},
        {343, u"Automatyzacja wystawiania dokumentów:"_s},
    };
    for (const auto &[id, caption] : moreSalesFlags)
        t << flag(id, PageSales, B::Sales, caption);
    // Shown on "Bank / Rozrachunki", loaded and saved with this tab.
    t << flag(249, PageBank, B::Sales, u"Termin z dokumentu przekazany do eksportu przelewów do banku :"_s);
    t << flag(331, PageBank, B::Sales, u"Eksport bez polskich znaków :"_s);
    t << flag(333, PageBank, B::Sales, u"Połącz przelewy do jednego odbiorcy :"_s);
    // One field with three boxes, so the codec handles a single value for all the tabs together.
    // The order of the names decides which bit each one has.
    t << row(339, PageSales, B::Sales,
             {bits(u"Sprzedaż - dostępne zakladki :"_s, {u"Magazyn"_s, u"Opakowania"_s, u"Terminarz"_s})},
             BitsCodec(0));
    // Both captions of the extra quantity field are kept in one parameter, the first description
    // before the second.
    t << row(134, PageSales, B::Sales,
             {text(u"Opis 1 dodatkowego pola ilość na dokumencie sprzedaży :"_s),
              text(u"Opis 2 dodatkowego pola ilość na dokumencie sprzedaży :"_s)},
             FieldsCodec());
    t << row(298, PageSales, B::Sales, {text(u"Nazwa towaru na zbiorczym CRM:"_s)}, BlankWhenEmptyCodec());

    // "TRIMO"
    t << row(77, PageTrimo, B::Trimo, {memo(u"Nazwa usługi na fakturze sprzedaży :"_s)}, BlankWhenEmptyCodec());
    t << row(78, PageTrimo, B::Trimo, {memo(u"Nazwa usługi na fakturze zbiorczej sprzedaży :"_s)},
             BlankWhenEmptyCodec());
    t << row(241, PageTrimo, B::Trimo, {text(u"Jm usługi transportowej :"_s)}, BlankWhenEmptyCodec());
    t << row(272, PageTrimo, B::Trimo, {text(u"Domyślny rodzaj ładunku:"_s)}, BlankWhenEmptyCodec());
    t << row(273, PageTrimo, B::Trimo,
             {textList(u"Domyślna data załadunku:"_s, {u"brak"_s, u"data wystawienia"_s})}, BlankWhenEmptyCodec());
    t << row(334, PageTrimo, B::Trimo, {memo(u"Zlecenie transportowe:"_s)}, TypedCodec(),
             u"Kontrola zlecenia przed zapisem:"_s);
    t << row(335, PageTrimo, B::Trimo, {memo(u"Zlecenie spedycyjne:"_s)}, TypedCodec(),
             u"Kontrola zlecenia przed zapisem:"_s);
    // Thirteen boxes and thirteen codes, paired by position: "ZM" is the place of loading and
    // "UWAGI" the remarks. The codec sees no captions that could correct a slip, so a box and its
    // code must be added or removed together at the same place.
    t << row(274, PageTrimo, B::Trimo,
             checks({u"Załadunek - miejsce"_s, u"Załadunek - czas"_s, u"Rozładunek - miejsce"_s, u"Rozładunek - czas"_s,
                     u"Rodzaj ładunku"_s, u"Wartość frachtu"_s, u"Zlecenie"_s, u"Trasa"_s, u"Kontrahent"_s,
                     u"Typ zabudowy"_s, u"Dodatkowe pola"_s, u"Uwagi do fakturowania"_s, u"Uwagi"_s}),
             CodeListCodec({u"ZM"_s, u"ZC"_s, u"RM"_s, u"RC"_s, u"RL"_s, u"WF"_s, u"ZLEC"_s, u"TRASA"_s, u"KONT"_s,
                            u"TZ"_s, u"DP"_s, u"UF"_s, u"UWAGI"_s}),
             u"Kopiowane elementy zlecenia:"_s);
    // Seven boxes with seven codes. Some codes also occur in parameter 274 but at another place:
    // "WF" is sixth there and first here. The two lists are independent and cannot share one
    // array.
    t << row(275, PageTrimo, B::Trimo,
             checks({u"Wartość frachtu"_s, u"Kurs dla waluty"_s, u"Sposób zapłaty"_s, u"Zamówienie"_s, u"Trasa"_s,
                     u"Numer kontrahenta"_s, u"Załączniki"_s}),
             CodeListCodec({u"WF"_s, u"KW"_s, u"SZ"_s, u"ZAM"_s, u"TRASA"_s, u"NK"_s, u"ZAL"_s}),
             u"Kontrola przed wystaw. faktury:"_s);
    // Two choices in one parameter: which number the order is printed with, then what is printed
    // for the customer's order. DigitChoicesCodec() needs them in this order.
    t << row(127, PageTrimo, B::Trimo,
             {choice(u"Zlecenie transportowe nr :"_s, {u"numer zlecenia transportowego"_s, u"numer zamówienia"_s}),
              choice(u"do zamówienia :"_s, {u"brak wydruku"_s, u"numer zamówienia"_s})},
             DigitChoicesCodec(), u"Wydruk zlecenia transportowego :"_s);
    // Position 0 is the contractor's name and 1 the acronym, the same two texts
    // UpdateCarrierTexts() chooses between by its argument acronym.
    t << row(213, PageTrimo, B::Trimo,
             {choice(u"Pole \"Przewoźnik\" na zleceniu spedycyjnym"_s,
                     {u"Nazwa kontrahenta"_s, u"Akronim kontrahenta"_s})},
             IndexCodec(0));
    const QList<std::pair<int, QString>> trimoFlags = {
        {167, u"Połącz pozycje na fakturze jeżeli zgodna trasa i cena"_s},
        {168, u"Automatyczna zmiana statusu zlecenia"_s},
        {190, u"Sumowanie wartości zleceń transportowych"_s},
        {191, u"Wstaw za i roz(ładunek)/samochód do główki faktury"_s},
        {217, u"Zlecenie transportowe - pozycje rozliczeniowe"_s},
        {221, u"Zlecenie Spedycyjne / Transportowe 1:1"_s},
        {214, u"Kopiuj wraz ze zleceniem transportowym :"_s},
        {246, u"Funnkcja automatycznego przenumerowania trasy :"_s},
        {271, u"Karta Drogowa - możliwość dodania Waluty i kursu rozliczeniowego dla zleceń:"_s},
        {228, u"Zakładka \"Koszty transportu\":"_s},
        {287, u"Blokada kasowania zlecenia gdy powiązane:"_s},
        {293, u"Kontrola okresu Karty Drogowej i Zlecenia:"_s},
        {309, u"Przepisywanie danych z główki do pozycji trasy:"_s},
        {321, u"Podstaw na fakturze walutę z katalogu kontrahentów:"_s},
    };
    // Parameter 270 looks like one more of these flags but is kept out of the list. Here it would
    // get FlagCodec() and be saved with the tab, before the road card question has been answered;
    // RoadCardCloseStep() decides its value instead.
    for (const auto &[id, caption] : trimoFlags)
        t << flag(id, PageTrimo, B::Trimo, caption);
    // Saved at close after its question about the road cards.
    t << row(270, PageTrimo, B::Trimo, {check(u"Karta Drogowa - możliwość dodania wielu samochodów:"_s)},
             FlagWrittenApartCodec());
    // Five texts: the currency first, then the two fixed costs, the fuel price and the driver's
    // rate. The codec is a different one from the FieldsCodec() of other rows with several texts,
    // so the two must not be exchanged.
    t << row(229, PageTrimo, B::Trimo,
             {text(u"Waluta rozliczenia na zakładce \"Koszty transportu\":"_s), text(u"Koszty stałe firmy [mc]:"_s),
              text(u"Koszty stałe firmy [km]:"_s), text(u"Cena paliwa:"_s), text(u"Stawka kierowcy [km]:"_s)},
             OpenEndedFieldsCodec());
    t << row(247, PageTrimo, B::Trimo,
             {choice(u"Karta drogowa - algorytm wynagrodzenia spedytora:"_s,
                     {u"wg zysku z trasy"_s, u"wg wartości zleceń"_s})},
             IndexCodec(0));
    t << row(336, PageTrimo, B::Trimo,
             {digitsOnly(text(u"Kontrola przeterminowanych faktur. Ilość dni po terminie:"_s))}, DigitsCodec());
    // The lines come from GtuLines(), which this row and the next both call, so transport and
    // forwarding offer the same codes. The items and GtuCodec() have to agree about the form of a
    // line.
    t << row(340, PageTrimo, B::Trimo, {textList(u"Kod GTU usługi transportowej:"_s, GtuLines())}, GtuCodec());
    t << row(341, PageTrimo, B::Trimo, {textList(u"Kod GTU usługi spedycyjnej:"_s, GtuLines())}, GtuCodec());

    // "Fentra Dokumentacja"
    t << row(20, PageFentraDocs, B::Production,
             {choice(u"Domyślny katalog :"_s,
                     {u"Wszystkie"_s, u"Materiały"_s, u"Detale"_s, u"Operacje"_s, u"Narzędzia"_s, u"Usługi"_s})},
             LastLetterCodec(u"WMPRNI"_s, std::nullopt));
    // Uses the same parts and letters as parameter 126 below. This one says which parts are
    // available, the other for which of them the description is carried over, and each is stored
    // separately.
    t << row(39, PageFentraDocs, B::Production, checks(specificationParts), LetterSetCodec(u"MPRNI"_s),
             u"Dostępne składowe specyfikacji :"_s);
    t << row(126, PageFentraDocs, B::Production, checks(specificationParts), LetterSetCodec(u"MPRNI"_s),
             u"Przenoszenie opisu z katalogu do dokumentacji :"_s);
    t << flag(79, PageFentraDocs, B::Production, u"Usługi są operacjami :"_s);
    t << flag(92, PageFentraDocs, B::Production, u"Pokazanie specyfikacji materiałowej w KALMO :"_s);
    t << flag(118, PageFentraDocs, B::Production, u"Archiwum dokumentacji :"_s);
    t << flag(141, PageFentraDocs, B::Production, u"Śledzenie zmian w dokumentacji :"_s);
    t << flag(174, PageFentraDocs, B::Production, u"Współpraca z ENOVA :"_s);
    t << flag(215, PageFentraDocs, B::Production, u"Uwagi technologa :"_s);

    // "Fentra Zlecenia I"
    t << row(18, PageFentraOrders1, B::Production, {text(u"Koszty zakupu [%] :"_s)}, TypedCodec());
    // The ids run 18, 22, 19 because the place in the list sets the order and the number does not.
    // Sorting the rows by id would rearrange the window.
    t << row(22, PageFentraOrders1, B::Production, {text(u"Stawka za 1 rbh [zł] :"_s)}, TypedCodec());
    t << row(19, PageFentraOrders1, B::Production, {text(u"Koszty wydziałowe [%] :"_s)}, TypedCodec());
    t << row(220, PageFentraOrders1, B::Production, {number(u"% realizacji dla zleceń do zamknięcia :"_s)},
             NumberCodec(0));
    // Nine items and nine letters, paired by position: pieces times price is A, time times price
    // G, and the last, norm times machine, N. The letters are mostly no initials of the items, so
    // a shifted letter is hard to notice.
    t << row(86, PageFentraOrders1, B::Production,
             {textList(u"Domyślny sposób rozliczenia operacji :"_s,
                       {u"Sztuki * Cena"_s, u"Czas * Cena"_s, u"Normatyw * Cena"_s, u"Czas * Osobista"_s,
                        u"Normatyw * Osobista"_s, u"Czas * Zakladowa"_s, u"Normatyw * Zakladowa"_s,
                        u"Czas * Maszyna"_s, u"Normatyw * Maszyna"_s})},
             ItemLetterCodec(u"AGHDEZXMN"_s));
    t << row(281, PageFentraOrders1, B::Production,
             {number(u"Ilość dni wyprzedzenia terminu dla zleceń krajowych:"_s),
              number(u"Ilość dni wyprzedzenia terminu dla zleceń zagranicznych:"_s)},
             FieldsCodec());
    // One box and three numbers. The numbers fall back to 6, 1 and 3 when left empty, so the
    // calculation of start dates has values to work with as soon as the box is ticked.
    t << row(243, PageFentraOrders1, B::Production,
             {check(u"Automatyczne wyliczenie daty rozpoczęcia operacji :"_s),
              withDefault(number(u"Czas  operacji:"_s), u"6"_s),
              withDefault(number(u"Ilość operacji na dzień:"_s), u"1"_s),
              withDefault(number(u"Ilość dni kooperacja:"_s), u"3"_s)},
             FieldsCodec());
    const QList<std::pair<int, QString>> orderFlags = {
        {26, u"Uproczczone podpisy :"_s},
        {94, u"Przeniesienie uwag z zamówienia KALMO do FENTRA :"_s},
        {93, u"Kontrola ilości przy zatwierdzeniu operacji :"_s},
    };
    // Ends before parameter 96, which stands between the two lists of flags and needs a different
    // codec.
    for (const auto &[id, caption] : orderFlags)
        t << flag(id, PageFentraOrders1, B::Production, caption);
    // The tick means the opposite of the stored flag. Moving this row into one of the lists of
    // plain flags would turn round the meaning of each value already saved.
    t << row(96, PageFentraOrders1, B::Production,
             {check(u"Blokada pola \"Dokument dostawy\" (oznaczenie KJ) :"_s)}, InvertedFlagCodec());
    const QList<std::pair<int, QString>> moreOrderFlags = {
        {111, u"Traktuj ilość na 1 operacji jako ilość Matriału :"_s},
        {117, u"Naliczanie TPZ do karty pracy :"_s},
        {87, u"Automatyczne zatwierdzenie operacji  na CZYTNIK-u :"_s},
        {88, u"Na CZYTNIK-u rozdzielone przewodniki :"_s},
        {164, u"Pomiń operacje i materiały \"kolorowe\":"_s},
        {178, u"Podział zlecenia na przewodniki :"_s},
        {227, u"System rezerwacji pod zlecenia handlowe :"_s},
        {230, u"Ręczne potwierdzenie pobrania materiału :"_s},
        {234, u"Ręczne potwierdzenie zakończenia operacji :"_s},
        {239, u"Oznaczenie płatości na zamówieniu :"_s},
        {252, u"Przenoszenie oznaczenia planem na zlecenia podrzędne :"_s},
        {284, u"Kontrola terminu zlecenia:"_s},
        {295, u"Oznacz operacje poprzednie jako zrealizowane przy Zatwierdzeniu"_s},
    };
    for (const auto &[id, caption] : moreOrderFlags)
        t << flag(id, PageFentraOrders1, B::Production, caption);
    t << row(179, PageFentraOrders1, B::Production,
             {choice(u"Sposób wyliczeni zaawansowania :"_s,
                     {u"czas operacji wykonanych/sumy czasu"_s, u"operacje wykonane/wszytkie"_s})},
             IndexCodec(0));
    t << row(123, PageFentraOrders1, B::Production,
             {choice(u"Sposób rozliczenia ilości na czytniku :"_s,
                     {u"Brak kontroli"_s, u"Ilość zlecenie - braki"_s, u"dobre z poprzedniej operacji"_s})},
             IndexCodec(0));

    // "Fentra Zlecenia II"
    t << row(114, PageFentraOrders2, B::Production,
             {colour(u"Zlecenie niezatwierdzone :"_s), colour(u"Brak podpisu do produkcji :"_s),
              colour(u"Zakończona ostatnia operacja :"_s), colour(u"Pobrano materiał :"_s),
              colour(u"Operacja zrealizowna :"_s), colour(u"Rozpoczta pierwsza operacja :"_s),
              colour(u"Dokumentacja niezatwierdzone :"_s)},
             FieldsCodec(), u"Kolory na skorowidzu zleceń :"_s);
    // Ten fields: two boxes, four department texts and four colours without captions. Counted from
    // 0, the texts take positions 2 to 5 and the colours 6 to 9. LeadingFlagsCodec() expects the
    // boxes in front, so nothing may be put before them.
    t << row(209, PageFentraOrders2, B::Production,
             {check(u"Potwierdzenie zlecenia przez działy :"_s), check(u"Dział 4 (nadrzędny):"_s), text(u"Dział 1:"_s),
              text(u"Dział 2:"_s), text(u"Dział 3:"_s), text(u"Dział 4:"_s), colour({}), colour({}), colour({}),
              colour({})},
             LeadingFlagsCodec());
    // Three groups of boxes with 10, 4 and 6 items. Each group is one field, so FieldsCodec()
    // deals with three values and not with twenty. A new item belongs at the end of its group,
    // which leaves the bits of the others as they are.
    t << row(283, PageFentraOrders2, B::Production,
             {bits(u"Kontrola zadań - dostępne grupowanie:"_s,
                   {u"analiza"_s, u"do uruchomienia"_s, u"uruchomione"_s, u"bieżące"_s, u"historyczne"_s,
                    u"wszystkie"_s, u"zawieszone"_s, u"do zamknięcia"_s, u"kontrola materiału"_s, u"wyrób"_s}),
              bits(u"Kontrola zadań - widok:"_s, {u"Handlowe"_s, u"Produkcyjne"_s, u"Wszystkie"_s, u"Zleceniami"_s}),
              bits(u"Kontrola zadań - katalogi:"_s,
                   {u"Produkt"_s, u"Materiał"_s, u"Usługa"_s, u"Narzędzie"_s, u"Towar"_s, u"Wszystkie"_s})},
             FieldsCodec());
    t << row(306, PageFentraOrders2, B::Production, {number(u"Próg % dla koloru na TKW:"_s)}, NumberCodec(0));
    {
        // The cells are listed row by row, a name and then its filter: five rows make ten fields,
        // with row i at positions 2 * i and 2 * i + 1.
        QList<ParameterField> cells;
        for (int i = 0; i < 5; ++i)
            cells << text(u"Nazwa"_s) << text(u"Filtr"_s);
        ParameterBinding grouping =
            row(302, PageFentraOrders2, B::Production, cells, FieldsCodec(), u"Grupowanie własne:"_s);
        // Two columns spread the ten cells over five rows. The number has to match the pairs added
        // in the loop, or names and filters would slip into each other's column.
        grouping.gridColumns = 2;
        // One header for each column, in the order of the cells in a row.
        grouping.gridHeaders = {u"Nazwa"_s, u"Filtr"_s};
        t << grouping;
    }

    // Payroll
    t << row(112, PagePayroll, B::Payroll, {text(u"Etykieta pliku eksportu do systemu elixir :"_s)},
             BlankWhenEmptyCodec(true));

    // Fixed assets: the account lists are filled from the chart of accounts.
    for (int i = 0; i < 3; ++i)
        t << row(105 + i, PageFixedAssets, B::FixedAssets, {check({}), text({}), textList({}, {})},
                 AmortisationCodec(i + 1), u"Dostępne dodatkowe amortyzacje :"_s);

    // Rental
    {
        // One list for the four choices of parameter 13, so a position means the same way of
        // confirming in each of them: 0 for the card, 1 for the password, 2 for none. Rearranging
        // it would change lending and return in both circuits at once.
        const QStringList modes = {u"Potwierdzenie kartą \"KARTA\""_s, u"Potwierdzenie hasłem"_s,
                                   u"Bez potwierdzenia"_s, u"Potwierdzenie kartą czytnik COM"_s,
                                   u"Potwierdzenie kartą \"KONTO\""_s};
        t << row(13, PageRental, B::Rental,
                 {choice(u"Tryb potwierdzenia wypożyczenia:"_s, modes), choice(u"Tryb potwierdzenia zwrotu:"_s, modes),
                  choice(u"Tryb potwierdzenia wydania II obieg:"_s, modes),
                  choice(u"Tryb potwierdzenia zwrotu II obieg:"_s, modes)},
                 RentalConfirmationCodec());
    }
    t << flag(14, PageRental, B::Rental, u"Wydruk dokumentów"_s);
    t << row(128, PageRental, B::Rental,
             {textList(u"Numer portu COM czytnika:"_s,
                       {u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"COM6"_s})},
             BlankWhenEmptyCodec());
    t << row(27, PageRental, B::Rental, {withButtons(text({}), {u"..."_s})}, BlankWhenEmptyCodec(),
             u"Plik wymiany z terminalem :"_s);
    t << row(173, PageRental, B::Rental, {number(u"Domyślna ilość dni wypożyczenia :"_s)}, NumberCodec(0));
    t << row(285, PageRental, B::Rental, {number(u"Min. cena zakupu narzędzia podświetlanego:"_s)}, NumberCodec(0));
    t << flag(181, PageRental, B::Rental, u"Wybór rzeczy do wypożyczenia przy pomocy czytnika"_s);
    // Three kinds of borrower in one field of bits: employees, contractors and machines, in this
    // order.
    t << row(204, PageRental, B::Rental,
             {bits(u"Obsługa :"_s, {u"Pracownicy"_s, u"Kontrahenci"_s, u"Maszyny"_s})}, BitsCodec(7));
    t << flag(235, PageRental, B::Rental, u"Wymagane podanie zlecenia przy wypożyczeniu"_s);
    // Three independent boxes in one parameter, recognised by position; they have no group title,
    // so the captions must explain themselves.
    t << row(277, PageRental, B::Rental,
             checks({u"Automatyczna likwidacja przy wypożyczeniu i zwrocie"_s,
                     u"Wprowadzenie na stan przy Zatwierdzeniu w Kalmo"_s, u"Wypożyczenie poniżej stanu wypożyczalni"_s}),
             CharacterFlagsCodec());
    // The first box has the same caption as parameter 181 but is a different setting, so look
    // these two up by id. FieldsCodec(false) is the variant parameter 67 also starts from, and it
    // leaves out the ";" after the last field.
    t << row(109, PageRental, B::Rental,
             {check(u"Wybór rzeczy do wypożyczenia przy pomocy czytnika"_s),
              check(u"Identyfikacja Kontrahenta czytnikiem"_s), number(u"Ilość dni analizy na ekranie wypożyczalni :"_s)},
             FieldsCodec(false));
    // The letters follow the items: B for gross (brutto), N for net (netto).
    t << row(177, PageRental, B::Rental, {choice(u"Rodzaj ceny na wypożyczalni :"_s, {u"brutto"_s, u"netto"_s})},
             FirstLetterCodec(u"BN"_s));

    // "Komunikacja"
    t << row(135, PageCommunication, B::Communication,
             {choice(u"Sposób przesłania danych :"_s, {u"plik"_s, u"serwer ftp"_s, u"e-mail"_s, u"serwer SQL"_s})},
             IndexCodec(0));
    t << row(136, PageCommunication, B::Communication, {text(u"Nazwa pliku wychodzącego :"_s)}, BlankWhenEmptyCodec());
    t << row(137, PageCommunication, B::Communication, {text(u"Nazwa pliku przychodzącego :"_s)},
             BlankWhenEmptyCodec());
    // The layout differs from that of the outgoing server in parameter 131: it starts with the
    // server's address and ends with the password, and the port falls back to "110", the usual
    // POP3 port. The builder password() can be used here because no local variable hides it.
    t << row(132, PageCommunication, B::Communication,
             {text(u"Adres / Nazwa serwera :"_s), withDefault(text(u"Port :"_s), u"110"_s),
              text(u"Nazwa użytkownika serwera :"_s), password(u"Hasło :"_s)},
             FieldsCodec(), u"Serwer poczty przychodzącej"_s);
    // The two flags are never shown: their fields are written back as stored.
    t << row(144, PageCommunication, B::Communication,
             {text(u"Symbol bazy użytkownika :"_s), text(u"Adres / Nazwa serwera :"_s), text(u"Baza :"_s),
              text(u"Nazwa użytkownika serwera :"_s), password(u"Hasło :"_s),
              hiddenField(text(u"pełan kopia danych z serwera"_s)), hiddenField(text(u"Użytkownik ma 2 komputery"_s)),
              text(u"Maksymalny odstęp między transmisjami :"_s)},
             FieldsCodec(), u"Serwer SQL"_s);
    // Shown on the mobile tab but loaded and saved with the communication block, like its switch,
    // parameter 299. The three grids of the same tab have a block of their own.
    t << row(300, PageTrimoMobile, B::Communication, {text(u"Nazwa zakładu:"_s)}, TypedCodec());

    // "Lunex"
    t << row(122, PageLunex, B::Lunex, {text(u"Kalendarzyk :"_s)}, BlankWhenEmptyCodec());

    // Accounting
    t << flag(139, PageAccounting, B::Accounting, u"Dostępny okres księgowania na pozycji dekretu :"_s);
    t << flag(150, PageAccounting, B::Accounting, u"Ksiegowanie na konta 5"_s);
    t << flag(225, PageAccounting, B::Accounting, u"Blokada dekretów tworzonych automatycznie :"_s);
    t << flag(257, PageAccounting, B::Accounting, u"Aktualizacja pola \"zapłata\" na podstawie rozrachunków"_s);
    t << flag(344, PageAccounting, B::Accounting, u"Tabliza bilansowa - podświetlenie dekretów niezatwierdzonych"_s);
    t << row(222, PageAccounting, B::Accounting, {text(u"Katalog eksportu księgi do pdf :"_s)}, BlankWhenEmptyCodec());
    t << row(323, PageAccounting, B::Accounting, {text(u"Numer konta przy weryfikacji 4/5 (490):"_s)},
             BlankWhenEmptyCodec());

    // "Bank / Rozrachunki"
    t << row(185, PageBank, B::Bank,
             {choice(u"Fomat eksportu danych do banku :"_s,
                     {u"mBank"_s, u"ING / PKO / Millennium / Alior Bank"_s, u"BZWBK (Biznes24)"_s,
                      u"BZWBK (MojaFirmaPlus)"_s, u"Pekao"_s})},
             IndexCodec(0));
    // Two lists of fixed texts and one free text, stored in this order. The title of the group
    // limits them to one of the export formats offered by parameter 185.
    t << row(255, PageBank, B::Bank,
             {textList(u"Tryb przekazu:"_s, {u"/EXP/"_s, u"/URG/"_s}),
              textList(u"Koszty banku zagranicznego:"_s, {u"OUR"_s, u"BN1"_s, u"BN2"_s}), text(u"Kod statystyczny:"_s)},
             FieldsCodec(), u"Eksport ING / PKO / Milenium / Alior bank"_s);
    {
        // The order is fixed by more than the stored value: the lines below reach the fields by
        // index, 0 for the reminder before the due date, 1 for the one after it and 2 for the
        // demand for payment.
        QList<ParameterField> days{number(u"Przypomnienie przed terminem płatności:"_s),
                                   number(u"Przypomnienie po terminie płatności:"_s),
                                   number(u"Wezwanie do zapłaty:"_s)};
        // Goes through the list by reference, so the mark lands on the fields themselves and not
        // on copies. All three numbers get it.
        for (ParameterField &field : days)
            field.keepWhenInvalid = true;
        // The two reminders have an e-mail text that can be edited, matching the codes
        // ReminderBeforeDue and ReminderAfterDue. The demand for payment has no such code and gets
        // no button.
        days[0].buttons = {u"Tekst e-mail"_s};
        days[1].buttons = {u"Tekst e-mail"_s};
        // Tells the user that 0 turns the demand off. It is only a hint beside the field and does
        // not restrict what can be entered.
        days[2].hint = u"0 - wyłączone"_s;
        t << row(296, PageBank, B::Bank, days, FieldsCodec(), u"Przypomnienie o płatności [ Ilość dni ]:"_s);
    }

    // "TrimoMobile": three grids of three columns by five rows
    for (const auto &[id, title] : {std::pair{303, u"Zaladunek:"_s}, std::pair{304, u"Rozładunek:"_s},
                                    std::pair{305, u"Opis:"_s}}) {
        // Declared inside the loop, so each of the three grids starts with an empty list. Outside
        // it, the second grid would already have thirty cells.
        QList<ParameterField> cells;
        for (int i = 0; i < 15; ++i)
            cells << text({});
        // Uses the block TrimoMobileGrids, while parameters 299 and 300 on the same tab belong to
        // Communication, so the grids are handled apart from them.
        ParameterBinding grid = row(id, PageTrimoMobile, B::TrimoMobileGrids, cells, FieldsCodec(), title);
        // Fifteen cells in three columns give the five rows. The cells have no captions and no
        // headers are set, so the group title is the only text that tells the grids apart.
        grid.gridColumns = 3;
        t << grid;
    }
}

} // namespace

} // namespace tmr::admin
