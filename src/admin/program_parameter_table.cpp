/*
 * Builds the list that ties each parameter id to its page, its block, the controls that show it
 * and the codec that translates its stored text. Small builders make one field each, the "with"
 * helpers and hiddenField() take a field by value and return the changed copy so that calls can be
 * nested, and row() puts the parts together. Fields and the codec's strings are matched by
 * position, so the order of the fields within a row is part of the storage format wherever several
 * share one text.
 */
#include "admin/program_parameters.h"

// The binding table of the program parameters window: one row per
// parameter (or registry setting) in the order of the window's controls,
// tab by tab.

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// ---- row builders: one field of each kind

ParameterField check(const QString &caption)
{
    // Only the kind and the caption are set here; the other members keep the defaults of
    // ParameterField.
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

// The order of the items matters to storage: IndexCodec and FieldsCodec keep an item's position,
// not its text, so a new item belongs at the end.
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

// whenEmpty is read by fieldText(), which only FieldsCodec uses, so the default has no effect in a
// row with another codec.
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

// A hidden field still takes its place in the list, so its stored part is decoded and written back
// with its neighbours.
ParameterField hiddenField(ParameterField field)
{
    field.hidden = true;
    return field;
}

// Neither the store nor administratorsOnly is set here; a row that needs another value changes the
// returned binding before adding it.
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

// The two fields match the two strings ClosedPeriodCodec decodes: the date, then the stamp of the
// last change. The label is display only, because encoding takes just the date from the shown
// strings.
ParameterBinding closedPeriod(int id, const QString &group)
{
    ParameterField label{FieldKind::Label, u"Ostatnia zmiana :"_s};
    return row(id, PageGeneral, ParameterBlock::General,
               {{FieldKind::Date, u"Data okresu zamkniętego :"_s}, label}, ClosedPeriodCodec(), group);
}

} // namespace

// Page and block are chosen independently: the rows on PageTmr belong to the Payroll block, and
// the one on PageTrimoMobile to Communication.
QList<ParameterBinding> BuildParameterTable()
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
    // Empty or unreadable text shows 120 and is also saved as 120, while a typed 0 stays 0.
    t << row(291, PageGeneral, B::General, {number(u"Ilość dni do zmiany hasła:"_s)}, NumberCodec(120));

    // "Katalog Towarów"
    t << row(145, PageGoods, B::Goods, {number(u"Ilość miejsc po przecinku :"_s)}, NumberCodec(2, 2));

    // "Katalog Kontrahentów": the envelope settings
    {
        // This flag is the first of seven parts, so dropping it would shift the six others. For
        // example "0;10;20;2;5;5;1;" gives the flag 0, envelope margins 10 and 20, item 2 "Wydruk
        // tekstowy", sender margins 5 and 5, and a ticked last box.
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
        // The letters run parallel to the items: a stored "D" selects item 0, "R" item 1 and "K"
        // item 2. Change the two lists together.
        ParameterBinding level = row(21, PageFentraDocs, B::Production,
                                     {list(u"Poziom kontroli :"_s, {u"Dokumetacja"_s, u"Rozliczenie ilościowe"_s,
                                                                    u"Rozliczenie kosztowe"_s})},
                                     FirstLetterCodec(u"DRK"_s));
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
    // With true, a mask made only of spaces counts as empty and is saved as a single space.
    t << row(108, PagePayroll, B::Payroll, {text(u"Maska numeratora :"_s)}, BlankWhenEmptyCodec(true));
    t << row(236, PagePayroll, B::Payroll, {number(u"Ilość dni dla kontroli daty w kat. pracowników:"_s)},
             NumberCodec(10));
    // Six names share one parameter, each closed by ";", so a name cannot contain that character
    // itself.
    t << row(245, PagePayroll, B::Payroll,
             {text(u"S0 lub U0:"_s), text(u"U1:"_s), text(u"U2:"_s), text(u"U3:"_s), text(u"U4:"_s),
              text(u"U5:"_s)},
             FieldsCodec(), u"Nazwy stałych składników płacowych:"_s);
    t << row(250, PagePayroll, B::Payroll, {check(u"Naliczenie chorobowego wg średniej :"_s)}, FlagCodec());
    t << row(251, PagePayroll, B::Payroll, {check(u"Naliczenie urlopu bez składowej stałej :"_s)}, FlagCodec());
    t << row(329, PagePayroll, B::Payroll, {check(u"Pracownicze Plany Kapitałowe PPK :"_s)}, FlagCodec());

    // "TMR i RCP"
    t << row(16, PageTmr, B::Payroll, {text(u"Jednostka :"_s)}, TypedCodec(), u"Jednostka"_s);
    // Under TypedCodec an emptied box saves nothing, so the earlier hour stays stored. The same
    // holds for the other typed rows of this page.
    t << row(48, PageTmr, B::Payroll, {text(u"Od godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    t << row(49, PageTmr, B::Payroll, {text(u"do godziny :"_s)}, TypedCodec(), u"Zmiana nocna"_s);
    // The position is what gets stored: "w dniu" is "0" and "ręcznie" is "4".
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
        // The whole line of breaks is one value with ";" inside it, as the hint shows, so it needs
        // a codec that does not split the text.
        ParameterField breaks = text({});
        breaks.hint = u"np.: 10:45-11:00;18:45-19:00"_s;
        t << row(113, PageTmr, B::Payroll, {breaks}, BlankWhenEmptyCodec(), u"Przerwa"_s);
    }

    // "Komunikacja"
    {
        ParameterField password{FieldKind::Password, u"Hasło :"_s};
        ParameterField restOfPassword = password;
        // As the last field of the ftp row the password may contain ";", because it takes
        // everything that is left. The mail password has fields after it and ends at the first
        // ";".
        restOfPassword.restOfText = true;
        t << row(131, PageCommunication, B::Communication,
                 {text(u"Nazwa :"_s), text(u"Adres e-mail :"_s), text(u"Adres / Nazwa serwera :"_s),
                  withDefault(text(u"Port :"_s), u"25"_s), text(u"Nazwa użytkownika serwera :"_s), password,
                  text(u"Do wiadomości:"_s),
                  [] {
                      // whenMissing applies when the stored text ends before this eighth field, so
                      // shorter values show the box ticked. A field that is present but empty
                      // shows it unticked.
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


} // namespace tmr::admin
