/*
 * Decides, for each numbered kind of dictionary, how the grid over table slownik looks: its
 * caption, width, columns, masks, pick lists and window flags. Two static tables hold the
 * knowledge, one of fixed captions and one of layouts, and each is searched by kind number with
 * the first matching range winning. layoutFor() builds the result: it starts from a reset grid of
 * base columns, adds the extra columns a kind asks for, applies the kind's column settings in
 * order and then moves the columns to their positions. Conditional settings are tested against a
 * LayoutContext, whose system values come from current() and whose caller values must be filled in
 * before the call. The DictionaryLayout queries at the end read the finished layout and change
 * nothing.
 */
#include "dictionaries/dictionary_kinds.h"

#include "db/schema_catalogue.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

// ---------------------------------------------------------------- captions

// One caption of the catalogue: the kinds first..last share it.
struct KindCaption
{
    // Both ends are inclusive, so {222, 226} covers five kinds and a single kind is written with
    // the same number twice. The ranges need not be sorted, because kindCaption() walks the whole
    // table until one fits.
    int first;
    int last;
    // A plain UTF-16 literal rather than a QString, which lets the table be constexpr. The QString
    // is made when kindCaption() finds the entry.
    const char16_t *caption;
};

// Every kind the window lays out, with its caption (typos and blanks as the
// program shows them). Kinds 117, 200, 330 and 1000-1500 take their caption
// from the caller.
constexpr KindCaption kindCaptions[] = {
    {1, 1, u"Stawki VAT"},
    {2, 2, u"Sposób płatności"},
    {3, 3, u"Sposób dostawy"},
    {4, 4, u"Kraj"},
    {5, 5, u"Źródło kontaktu"},
    {6, 6, u"Branża"},
    {7, 7, u"Rodzaj"},
    {8, 8, u"Rola"},
    {9, 9, u"Status"},
    {10, 10, u"Region"},
    {11, 11, u"Komunikator"},
    {12, 12, u"Waluta"},
    {13, 13, u"Forma kontaktu"},
    {14, 14, u"Wynik zapytania"},
    {15, 15, u"Wynik oferty"},
    {16, 16, u"Rodzaj kontaktu"},
    {17, 17, u"Status Zapytania Ofertowego Sprzedaż"},
    {18, 18, u"Status Oferty Sprzedaż"},
    {19, 19, u"Status Zamówienia Sprzedaż"},
    {20, 20, u"Status WZ"},
    {21, 21, u"Status Faktury Sprzedaż"},
    {22, 22, u"Status Zapytania Ofertowego Zakupy"},
    {23, 23, u"Status Oferty Zakupy"},
    {24, 24, u"Status Zamówienia Zakupy"},
    {25, 25, u"Status PZ"},
    {26, 26, u"Status Faktury Zakupy"},
    {27, 27, u"Status Faktury Wewnętrznej"},
    {28, 28, u"Status Noty Korygującej"},
    {29, 29, u"Status Nota Obciążeniowa"},
    {30, 30, u"Status Raportu Kasowego"},
    {31, 31, u"Status Zlecenia produkcyjnego"},
    {32, 32, u"Status dokumentu"},
    {33, 33, u"Status Zlecenie transportowe"},
    {34, 34, u"Status dokumentów Dorvant"},
    {35, 35, u"Status Delegacji"},
    {36, 36, u"Status Przeładunek"},
    {37, 37, u"Status Zlecenie Przeładunkowe"},
    {38, 38, u"Status Trasa"},
    {39, 39, u"Koszt transportu pokrywa"},
    {40, 40, u"Ekrany"},
    {41, 41, u"Jednostka miary"},
    {42, 42, u"Grupy dla materiały"},
    {43, 43, u"Grupy dla produkty"},
    {44, 44, u"Grupy dla towary"},
    {45, 45, u"Grupy dla usługi"},
    {46, 46, u"Grupy dla robocizny"},
    {47, 47, u"Grupy dla narzędzi"},
    {48, 48, u"Grupy kontrahentów"},
    {49, 49, u"Grupy pracowników"},
    {50, 50, u"Szablony nazwy katalogu"},
    {51, 51, u"Konto sprzedaży"},
    {52, 52, u"Konto Zakupów"},
    {53, 53, u"Katalog PKWiU"},
    {54, 54, u"Stanowiska kosztów"},
    {55, 55, u"Konto kasa"},
    {56, 56, u"Województwa"},
    {57, 57, u"Oddziały NFZ"},
    {58, 58, u"Kody przerwy RSA"},
    {59, 59, u"Oceny wyników"},
    {60, 60, u"Opis zdarzenia gospodarczego"},
    {61, 61, u"Powiązanie Konta z kolumną Księgi"},
    {62, 62, u"Tytuł wpłaty"},
    {63, 63, u"Tytuł wypłaty"},
    {64, 64, u"Sfera"},
    {69, 69, u"Grupy dla samochody / przyczepy"},
    {70, 70, u"Grupy dla maszyn"},
    {71, 71, u"Status zamówienia"},
    {72, 72, u"Status kontroli"},
    {73, 73, u"Grupy dla Środków Trwałych"},
    {74, 74, u"Grupy dla Wyposażenia"},
    {75, 75, u"Grupy dla Wartości Materialnych i Prawnych"},
    {76, 76, u"Klasyfikacja Środków Trwałych"},
    {77, 77, u"Lokalizacja"},
    {78, 78, u"Klasyfikacja Wyposażenia"},
    {79, 79, u"Klasyfikacja GUS"},
    {80, 80, u"Symbol złomu"},
    {81, 81, u"Rodzaj niezgodności"},
    {82, 82, u"Przyczyna niezgodnosci"},
    {83, 83, u"Punkty kontrolne"},
    {84, 84, u"Rodzaj braku"},
    {90, 90, u"Wzorcowy harmonogram czasu pracy"},
    {91, 91, u"Szablony nazwy katalogu - materiały"},
    {92, 92, u"Szablony nazwy katalogu - produkty"},
    {93, 93, u"Szablony nazwy katalogu - towary"},
    {94, 94, u"Szablony nazwy katalogu - inne"},
    {95, 95, u"Szablony nazwy katalogu - robocizna"},
    {96, 96, u"Szablony nazwy katalogu - narzędzia"},
    {99, 99, u"Katalog Stanowisk"},
    {100, 100, u"Katalog gatunków materiałow"},
    {101, 101, u"Dodatkowe 1"},
    {102, 102, u"Dodatkowe 2"},
    {103, 103, u"Dodatkowe 3"},
    {104, 104, u"Dodatkowe 4"},
    {105, 105, u"Dodatkowe 5"},
    {106, 106, u"Dodatkowe 6"},
    {109, 109, u"Słownik opisu daty uniwersalny"},
    {110, 110, u"Słownik pól uniwersalnych"},
    {111, 111, u"Podkatalogi dla Materiały"},
    {112, 112, u"Podkatalogi dla Produkty"},
    {113, 113, u"Podkatalogi dla Towary"},
    {114, 114, u"Podkatalogi dla Inne"},
    {115, 115, u"Podkatalogi dla Robocizna"},
    {116, 116, u"Podkatalogi dla Narzędzia"},
    {120, 120, u"Katalog opakowań"},
    {121, 121, u"Kod dostawy"},
    {122, 122, u"Nazwisko kierowcy - Numer dowodu"},
    {123, 123, u"Wystawiajacy"},
    {124, 124, u"Kontroler"},
    {125, 125, u"Magazynier"},
    {126, 126, u"Pakowacz"},
    {127, 127, u"Tablica odlewów obcych"},
    {128, 128, u"Miejsce składowania - Magazyn"},
    {129, 129, u"Miejsce składowania - Fentra"},
    {130, 130, u"Rodzaj zatwierdzenia"},
    {131, 131, u"Klasa detalu"},
    {132, 132, u"Klasa funkcjonalności"},
    {133, 133, u"Rodzaj powłoki"},
    {134, 134, u"Charakterystyki specjalne"},
    {135, 135, u"Charakterystyki prawne"},
    {136, 136, u"Grupa wyrobów"},
    {137, 137, u"Rodzaj kontroli"},
    {138, 138, u"Ważność charakterystyki"},
    {139, 139, u"Częstotliwość"},
    {140, 140, u"Nazwa charakterystyki"},
    {141, 141, u"Narzędzie pomiarowe"},
    {142, 142, u"Drzewo Norm"},
    {143, 143, u"Rodzaj chłodziwa"},
    {144, 144, u"Plan reakcji"},
    {145, 145, u"Trasa"},
    {146, 146, u"Etap procesu"},
    {147, 147, u"Transport"},
    {148, 148, u"Nazwa Procesu"},
    {149, 149, u"Słownik rodzajów kosztów"},
    {150, 150, u"Potencjalne Skutki Usterki"},
    {151, 151, u"Potencjalne przyczyny / maechanizmy Usterki"},
    {152, 152, u"Zalecane działania"},
    {153, 153, u"Słownik kodów E100"},
    {154, 154, u"Słownik kodów DKV"},
    {155, 155, u"Status nowego uruchomienia"},
    {156, 156, u"Oznaczenie KJ"},
    {157, 157, u"Opis załącznika"},
    {158, 158, u"Usługa półfabrykat"},
    {159, 159, u"Ciężar właściwy materiału kg/m3"},
    {160, 160, u"Charakterystyki kontrolowane"},
    {161, 161, u"Skok gwintu"},
    {162, 162, u"Klej"},
    {163, 163, u"Potencjalny Typ Usterki"},
    {164, 164, u"Wskaźniki - dane"},
    {165, 165, u"Wskaźniki"},
    {167, 167, u"Miejsce powstawania wady"},
    {168, 168, u"Rodzaj pracy dniówkowej"},
    {169, 169, u"Status Reklamacji"},
    {170, 170, u"Rodzaj wady"},
    {171, 171, u"Treść zabiegu"},
    {172, 172, u"Instrukcje ustawienia"},
    {173, 173, u"Gatunek zwierzęcia"},
    {174, 174, u"Wiek"},
    {175, 175, u"Płeć"},
    {176, 176, u"Słownik wynagrodzenia"},
    {178, 178, u"Obróbka"},
    {179, 179, u"Rodzaj odpadu"},
    {180, 180, u"Częstotliwość"},
    {181, 181, u"Harmonogram"},
    {189, 189, u"Rodzaj działalności"},
    {190, 190, u"Kontrakt główny"},
    {191, 191, u"Miejsce odprawy / dostawy "},
    {192, 192, u"Kontrakt dodatkowy"},
    {193, 193, u"Odpowiedzialny"},
    {194, 194, u"Certyfikaty"},
    {195, 195, u"Wyposażenie"},
    {196, 196, u"Zdarzenia"},
    {197, 197, u"Opis"},
    {198, 198, u"Konserwacja"},
    {199, 199, u"Opis"},
    {201, 201, u"Zasady ustalenia prowizji"},
    {202, 202, u"Tekst umowy komisowej"},
    {203, 203, u"Tekst umowy szukam"},
    {204, 204, u"Protokół odbioru"},
    {205, 205, u"Aneks do umowy"},
    {206, 206, u"Umowa przedwstępna do faktury"},
    {207, 207, u"Rozwiązanie umowy"},
    {209, 209, u"Zmiana ceny w okresie obowiązywania"},
    {210, 210, u"Lunex umowa / aneks / rozwiązanie umowy"},
    {211, 211, u"Słownik APQP"},
    {212, 212, u"Status kontrahenta"},
    {213, 213, u"Przedstawiciel"},
    {214, 214, u"Sprawa"},
    {215, 215, u"Przewodnik"},
    {216, 216, u"Marka / Model / Typ"},
    {217, 217, u"Podpis"},
    {218, 218, u"Status Umowy Komisowej"},
    {219, 219, u"Przegląd"},
    {220, 220, u"Miejsce składowania półfabrykatu"},
    {221, 221, u"Grupy"},
    {222, 226, u"Technika wykonania"},
    {303, 320, u"Technika wykonania"},
    {227, 227, u"Cel delegacji"},
    {228, 228, u"Środek lokomocji"},
    {229, 229, u"Ilość dni zwłoki"},
    {230, 230, u"Towar"},
    {231, 231, u"Rodzaj przeładunku"},
    {232, 232, u"Rodzaj transportu"},
    {233, 233, u"Własności mechaniczne"},
    {234, 234, u"Opertorzy kolejowi"},
    {235, 235, u"Rodzaj montażu"},
    {236, 236, u"Pochodzenie załącznika"},
    {237, 237, u"Grupa załączników"},
    {238, 238, u"Czasookres rewizji"},
    {239, 239, u"Procedura postępowania z wyrobem niezgodnym"},
    {240, 240, u"Pomiary"},
    {241, 241, u"Charakterystyka"},
    {242, 242, u"Kontrola końcowa"},
    {243, 243, u"Kontrola końcowa"},
    {244, 244, u"Relacja przeładunkowa"},
    {245, 245, u"Słownik"},
    {246, 246, u"Nazwa Towaru"},
    {248, 248, u"Rodzaj wyrobu"},
    {249, 249, u"Obróbka cieplna"},
    {250, 250, u"Powłoka"},
    {251, 251, u"Uwagi planowanie"},
    {252, 252, u"Szablony danych kadrowych"},
    {253, 253, u"Stcje"},
    {254, 254, u"Firmy"},
    {255, 255, u"Spedytor"},
    {256, 256, u"Plany"},
    {257, 257, u"Zaświadczenie o zarobkach"},
    {258, 258, u"Numer wezwania do zapłaty"},
    {259, 259, u"Awaria / przerwa"},
    {260, 260, u"Podatek VAT rozlicza nabywca - Tekst na wydruk"},
    {261, 261, u"Działania natychmiastowe / korekcyjne :"},
    {262, 262, u"Plan działań naprawczych / korygujących :"},
    {263, 263, u"Słownik grup :"},
    {264, 264, u"Uogólnienie rozwiązania / Standaryzacja rozwiązania :"},
    {265, 265, u"Sposób oceny szkolenia"},
    {266, 266, u"Status zlecenia / pojazdu"},
    {267, 267, u"Nazwa parametru procesu"},
    {268, 268, u"Potencjalny rodzaj błędu"},
    {269, 269, u"Potencjalny skutek błędu"},
    {270, 270, u"Potencjalna przyczyna błędu"},
    {271, 271, u"Kontrola prewencyjna"},
    {272, 272, u"Waga"},
    {273, 273, u"Występowanie"},
    {274, 274, u"Wykrywalność"},
    {275, 275, u"Liczebność"},
    {276, 276, u"Miejsce zapisu"},
    {277, 277, u"Sprawdzający"},
    {279, 279, u"Typ zabudwy"},
    {281, 281, u"Dekret Płacowy"},
    {291, 291, u"Grupa dokumentów - Nabycie"},
    {292, 292, u"Grupa dokumentów - Ulepszenie"},
    {293, 293, u"Grupa dokumentów - Likwidacja"},
    {294, 294, u"Grupa dokumentów - Sprzedaż"},
    {296, 296, u"Zdarzenia na karcie XR"},
    {297, 297, u"Nazwa wyrobu"},
    {298, 298, u"Dodatkowe operacje"},
    {299, 299, u"Warunki płatności"},
    {300, 300, u"Grupy w katalogu kontrahentów"},
    {301, 301, u"Słownik Grup"},
    {302, 302, u"Sprawa"},
    {331, 331, u"Miejsce przeznaczenia odpadów"},
    {332, 332, u"Rodzaj procesu przetwarzania"},
    {333, 333, u"Rodzaj drzewa"},
    {334, 334, u"Nadleśnictwo"},
    {335, 335, u"Instrukcja pakowania"},
    {336, 336, u"Konserwacja maszyny"},
    {337, 337, u"Awaria maszyny"},
    {338, 338, u"Gmina"},
    {339, 339, u"Miejscowość"},
    {340, 340, u"Rodzaj odpadu"},
    {341, 341, u"1 maszyna"},
    {342, 342, u"Rodzaj dokumentów"},
    {343, 343, u"Cel wyjazdu"},
    {344, 344, u"Opis trasy"},
    {345, 345, u"Zlecenie / Lokalizacja"},
    {346, 346, u"Uwagi planiści"},
    {347, 347, u"Słownik braki"},
    {348, 348, u"Pozycje rozliczeniowe"},
    {349, 349, u"Szablony Plan Produkcji"},
    {360, 360, u"Koszty przejazdu:"},
    {361, 361, u"Mechanik"},
    {362, 362, u"Typ wady"},
    {363, 363, u"Tekst e-mail przy wysyłce dokumentu"},
    {364, 364, u"Grupa"},
    {365, 365, u"Słownik operacji"},
    {366, 366, u"Słownik kategorii"},
    {367, 367, u"Słownik ciężaru właściwego materiałów"},
    {368, 368, u"Słownik osób odpowiedzialnych"},
    {369, 369, u"Sprawność:"},
    {370, 370, u"Sprawność:"},
    {371, 371, u"Narzędzia:"},
    {372, 372, u"Import przelewów:"},
    {374, 374, u"Zatwierdził"},
    {375, 375, u"Słownik usług"},
    {376, 376, u"Słownik czynności"},
    {377, 377, u"Słownik postaci materiałów"},
    {378, 378, u"Słownik stawek kierowców"},
    {379, 379, u"Słownik statusów zlecenia w TrimoMobile"},
    {380, 380, u"Słownik dokumentóww TrimoMobile"},
    {381, 381, u"Cena zawiera"},
    {382, 382, u"Typ transportu"},
    {383, 383, u"Metoda wysyłki"},
    {384, 384, u"Cena Załadunek ATF"},
    {385, 385, u"Status Zlecenia Warsztatowego"},
    {386, 386, u"Gatunek"},
    {387, 387, u"Obywatelstwo"},
    {389, 389, u"Kategoria 1 w katalogu towarów"},
    {390, 390, u"Kategoria 2 w katalogu towarów"},
    {391, 391, u"Gatunek"},
    {485, 485, u"Status"},
    {497, 497, u"Rejestry sprzedaży"},
    {498, 498, u"Rejestry zakupu"},
    {500, 500, u"Zapytania SQL"},
    {501, 501, u"Parametry użytkownika"},
    {502, 502, u"Szablony na CORVEL"},
    {600, 600, u"Teksty dodawane do rejestrów"},
    {601, 601, u"Teksty uwag dodawane do rejestrów"},
    {700, 700, u"Teksty dodawany do faktury trimo"},
    {701, 701, u"Tekst e-mail z faktury zakupowej trimo"},
    {702, 702, u"Tekst e-mail przypomnienie o dokumentach"},
    {703, 703, u"Tekst e-mail przypomnienie o płatności"},
    {704, 704, u"Tekst sms przypomnienie o płatności"},
    {819, 819, u"Kolor wg Terminu"},
    {824, 824, u"Kolor wg Terminu"},
    {1501, 1501, u"Próba wytrzymałości"},
    {1502, 1502, u"Próba strzelności wew."},
    {1503, 1503, u"Próba strzelności zam."},
    {1504, 1504, u"Norma1"},
    {1505, 1505, u"Norma2"},
    {1506, 1506, u"Norma3"},
    {1507, 1507, u"Norma4"},
    {1508, 1508, u"Norma5"},
    {1509, 1509, u"Norma6"},
    {1510, 1510, u"Norma7"},
    {1511, 1511, u"Sprawdził"},
    {1512, 1512, u"Norma0"},
    {1521, 1523, u"Słownik"},
    {1524, 1527, u"Słownik"},
    {1531, 1540, u"Słownik"},
    {1528, 1530, u"Słownik"},
    {1541, 1541, u"Słownik"},
    {5000, 5000, u"Rodzaj usterki"},
    {5001, 5001, u"Status usterki"},
};

// ---------------------------------------------------------------- layouts

ColumnSetting col(const QString &field)
{
    // Naming just the field already has an effect: applySetting() assigns the visibility every
    // time, so a bare col() shows the column. The parts left unset here keep what resetColumn() or
    // addedColumn() gave the column.
    ColumnSetting s;
    s.field = field;
    return s;
}

// The shorthands below each start a fresh setting by value, so a chain such as code().len(1) in
// one kind cannot leak into another.
ColumnSetting code() { return col(u"SLO_KOD"_s); }
ColumnSetting name() { return col(u"SLO_NAZWA"_s); }
ColumnSetting colour() { return col(u"SLO_KOLOR"_s); }
// The number is not checked. SLO_PAR1 to SLO_PAR10 are in the base grid, while 11 and 12 exist
// only after addProductionColumns(). A setting for a column the grid lacks is skipped by
// layoutFor() without a message.
ColumnSetting par(int n) { return col(u"SLO_PAR"_s + QString::number(n)); }
// Only 1 to 3 match a column of the base grid; a setting for a higher number would find no column
// and be dropped.
ColumnSetting number(int n) { return col(u"SLO_LICZBA"_s + QString::number(n)); }

// Code and name lengths and masks as the kinds write them.
ColumnSetting codeHidden() { return code().hidden(); }
// Needed because resetColumn() makes SLO_NAZWA visible, as it does SLO_KOD. A kind that merely
// leaves the name out of its list still shows it: kind 365 lists the code and the colour, and its
// grid keeps the name column too.
ColumnSetting nameHidden() { return name().hidden(); }

// Shared by the indicator kinds and by kinds 5000 and 5001. It is built during static
// initialisation and copied into the layouts when layoutTable() first runs, so that first call has
// to come after static initialisation.
const QString usersHint = u"Symbole użytkowników wpisujemy rozdzielając średnikiem bez spacji"_s;

// The kinds first..last (or the listed ranges) share one layout.
struct LayoutEntry
{
    // Inclusive pairs, tested by inRanges(). Several pairs let scattered kinds share one layout,
    // as 17-18, 20, 22-23, 25 and 34-35 do with statusList().
    QList<std::pair<int, int>> ranges;
    // The layout is shared by every kind in the ranges, so changing it for one kind changes it for
    // all of them. A kind that has to differ needs its own entry and must leave these ranges.
    KindLayout layout;
};

// Status lists with an archive flag.
KindLayout statusList()
{
    // The length goes with the mask: one position in the mask and a length of 1. Kinds 21, 26 and
    // 27 have the same columns with a two-character code and are a separate entry for that reason,
    // so a change to the status columns may have to be made in both places.
    return {.width = 440,
            .columns = {code().len(1).masked(u"9;1;_"_s), name().len(30), colour(),
                        par(1).titled(u"Archiwum"_s).check()}};
}

// The catalogue-name templates of kinds 50 and 91-96.
QList<ColumnSetting> nameTemplateColumns()
{
    // Returned by value, so the entry for kinds 91-96 can append its SLO_PAR5 column to its own
    // copy while kind 50 keeps just the columns listed here.
    return {name().len(60),
            codeHidden(),
            par(1).titled(u"JM"_s).len(6).from(PickSource::UnitNames),
            par(2).titled(u"Grupa"_s).len(20).from(PickSource::GroupNames),
            par(3).titled(u"Magazyn"_s).len(10).from(PickSource::Warehouses),
            par(4).titled(u"Nazwa wewnętrzna"_s).len(30)};
}

// Serves two kinds: 164 with false and 165 with true. The ordered form turns the code into a
// "Kolejność" column and adds SLO_PAR1 and SLO_PAR2; the other form has a one-character masked
// code and shows neither of these settings.
KindLayout indicatorData(bool ordered)
{
    KindLayout k;
    // Set for both forms, and copied by layoutFor() into the finished layout. No other layout in
    // the table sets it.
    k.editorHints = true;
    if (ordered) {
        k.width = 1000;
        k.columns = {code().titled(u"Kolejność"_s), name().len(50), par(1).titled(u"Algorytm"_s).len(100),
                     par(2).titled(u"Cel"_s).len(20)};
    } else {
        k.width = 800;
        k.columns = {code().len(1).masked(u">L"_s), name().len(50)};
    }
    // These three columns are common to both forms and are appended after the branch, because each
    // branch assigns the whole list and would wipe out anything added earlier. The users' column
    // carries the hint about the semicolon-separated list.
    k.columns << par(6).titled(u"Opis"_s).w(250) << par(7).titled(u"Formatowanie"_s).w(70)
              << par(8).titled(u"Użytkownicy uprawnieni do oglądania"_s).w(100).hinted(usersHint);
    return k;
}

// ---------------------------------------------------------------- production kinds

// Positions from `first` onwards, one field each.
QList<std::pair<int, QString>> placedFrom(int first, const QStringList &fields)
{
    // `first` is a by-value parameter used as the running counter, so the caller's number is
    // untouched. The last position used is first + size - 1: seven fields placed from 2 take 2 to
    // 8, and the next group can start at 9. Callers must keep their groups from overlapping,
    // because placeColumns() keeps one field for each position.
    QList<std::pair<int, QString>> positions;
    for (const QString &field : fields)
        positions.append({first++, field});
    return positions;
}

// Counts from 1, as the columns are named: numbered("SLO_PN", 4) gives SLO_PN1, SLO_PN2, SLO_PN3
// and SLO_PN4. A count of 0 gives an empty list, which takes no positions.
QStringList numbered(const QString &prefix, int count)
{
    QStringList fields;
    for (int n = 1; n <= count; ++n)
        fields.append(prefix + QString::number(n));
    return fields;
}

// The order here is the order on the grid, since the list is fed to placedFrom(). All three are
// columns that addProductionColumns() adds, so the list suits only layouts with productionColumns
// set.
const QStringList cardGroups{u"SLO_GRUPA"_s, u"SLO_PODGRUPA"_s, u"SLO_KONTO"_s};

// Kind 131 "Klasa detalu". SLO_PAR12 is one of the production columns but
// not this kind's: it stays hidden, at a free position.
KindLayout partClass()
{
    // Kind 131 places 34 fields and leaves positions 13 to 19 free on purpose. The grid has
    // exactly seven unplaced columns for them, in this order: SLO_KOD, SLO_PAR5, SLO_PAR10,
    // SLO_LICZBA1 to SLO_LICZBA3 and SLO_PAR12. Placing one more field, or adding a column to the
    // base grid, shifts which column lands where.
    KindLayout k;
    k.width = 1050;
    k.productionColumns = true;
    // The order of this list does not set the order on the grid; the positions below do. SLO_PAR9
    // begins as the "Domyślny" check box from resetColumn(), so it needs a title and noCheck()
    // here to hold text. It takes the title that addProductionColumns() gives to SLO_PAR12, which
    // is hidden at the end of the list.
    k.columns = {code().hidden().untitled().w(30),
                 par(6).titled(u"Obróbka cieplna"_s).len(300).w(80),
                 par(8).titled(u"do nazwy"_s).len(300).w(150),
                 par(7).titled(u"Norma"_s).len(300).w(100),
                 par(3).titled(u"Twardość w HRC"_s).len(300).w(100),
                 par(1).titled(u"Gatunek mat. z rysunku"_s).len(20).w(80),
                 par(4).titled(u"Twardość w HV"_s).len(300).w(100),
                 name().titled(u"VOR Nazwa"_s).len(30),
                 par(2).titled(u"Nr procesu obróbki cieplnej"_s).len(20).w(100),
                 par(9).titled(u"Odwodorowywanie"_s).len(50).w(100).noCheck(),
                 par(12).hidden()};
    // The first group takes positions 2 to 12: SLO_PAR6 is at 2 and SLO_POZZAK at 12. The second
    // runs from 20 to 42. SLO_PAR11 is placed although it has no setting above, so it keeps the
    // title and width of an added column. SLO_ID and SLO_KOLOR are left out because placeColumns()
    // puts them first and last itself.
    k.positions = placedFrom(2, {u"SLO_PAR6"_s, u"SLO_PAR8"_s, u"SLO_PAR7"_s, u"SLO_PAR3"_s, u"SLO_PAR11"_s,
                                 u"SLO_PAR1"_s, u"SLO_PAR4"_s, u"SLO_NAZWA"_s, u"SLO_PAR2"_s, u"SLO_PAR9"_s,
                                 u"SLO_POZZAK"_s})
        + placedFrom(20, cardGroups + numbered(u"SLO_NORMA"_s, 12) + numbered(u"SLO_PN"_s, 4)
                             + numbered(u"SLO_KOL"_s, 4));
    // Returned by value and copied into the layout table, where it is kept for the rest of the
    // run.
    return k;
}

// Kind 133 "Rodzaj powłoki", with its own titles of the index columns.
KindLayout coating()
{
    KindLayout k;
    k.width = 1000;
    k.productionColumns = true;
    // The settings for SLO_PN1 to SLO_PN4 and SLO_POZZAK replace only the titles. Their widths
    // stay as the added columns have them, and the index columns also stay under their group
    // headers PN1 to PN4, since an empty header in a setting means no change.
    k.columns = {code().titled(u"Oznaczenie z rysunku"_s).len(100).w(150),
                 par(10).titled(u"Klasa wyrobu"_s).len(20).w(80),
                 par(8).titled(u"do nazwy"_s).len(7),
                 par(6).titled(u"Pokrycie ogólnie"_s).len(50).w(150),
                 par(1).titled(u"Grubość powłoki"_s).len(10),
                 par(7).titled(u"Norma ogólna/norma klienta"_s).len(200).w(100),
                 par(9).titled(u"Nazwa pasywacji"_s).len(50).w(100).noCheck(),
                 par(2).titled(u"Czas do korozji powłoki"_s).len(100).w(180),
                 par(3).titled(u"Czas do korozji podłoża"_s).len(100).w(180),
                 name().titled(u"Procesy; Powłoka  w VOR"_s).len(100),
                 par(4).titled(u"Nr procesu pokrycia"_s).len(20).w(100),
                 par(5).titled(u"VOR Wielkość wsadu"_s).len(10),
                 col(u"SLO_PN1"_s).titled(u"Indeks operacji VOR TECHNO"_s),
                 col(u"SLO_PN2"_s).titled(u"Norma z rysunku do pokrycia"_s),
                 col(u"SLO_PN3"_s).titled(u"Nr pozycji do specjal. pokryć i procesów"_s),
                 col(u"SLO_PN4"_s).titled(u"uszczelniacz"_s),
                 col(u"SLO_POZZAK"_s).titled(u"Nr.PN w VOR Operacje USŁUGA"_s)};
    // The 18 fields of the first group fill positions 2 to 19 and the second group goes on from 20
    // to 39, so there is no gap. The only columns not placed are SLO_LICZBA1 to SLO_LICZBA3, which
    // therefore follow at 40 to 42, with SLO_KOLOR behind them. A field added to the first group
    // would run into position 20 and push SLO_GRUPA out of the map.
    k.positions = placedFrom(2, {u"SLO_KOD"_s, u"SLO_PAR10"_s, u"SLO_PN3"_s, u"SLO_PAR8"_s, u"SLO_PAR6"_s,
                                 u"SLO_PAR1"_s, u"SLO_PAR7"_s, u"SLO_PAR9"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s,
                                 u"SLO_PN4"_s, u"SLO_PAR12"_s, u"SLO_PAR11"_s, u"SLO_PN2"_s, u"SLO_NAZWA"_s,
                                 u"SLO_PAR4"_s, u"SLO_PAR5"_s, u"SLO_PN1"_s})
        + placedFrom(20, cardGroups + QStringList{u"SLO_POZZAK"_s} + numbered(u"SLO_NORMA"_s, 12)
                             + numbered(u"SLO_KOL"_s, 4));
    return k;
}

// Kinds 158 "Usługa półfabrykat" and 162 "Klej".
KindLayout semiFinishedService()
{
    // Both kinds get one and the same layout; only their captions differ, and those come from the
    // caption table.
    KindLayout k;
    k.width = 1000;
    k.productionColumns = true;
    // SLO_KOD is not in this list, so it keeps its reset state, visible and titled "Kod", and
    // shows at position 16. To take it off the grid it would have to be listed with hidden().
    k.columns = {par(6).titled(u"Opis"_s).len(50).w(80),
                 par(7).titled(u"Norma"_s).len(100).w(100),
                 name().titled(u"Nazwa z rysunku"_s).len(50),
                 par(8).titled(u"do nazwy"_s).len(7),
                 par(1).titled(u"Kolor z rysunku"_s).len(50).w(150),
                 par(2).titled(u"Nazwa technolog"_s).len(50).w(100),
                 par(10).titled(u"Klasa wyrobu"_s).len(20).w(80),
                 par(3).titled(u"Czas do korozji podłoża"_s).len(50).w(180),
                 par(4).titled(u"Nr procesu kleju"_s).len(20).w(100),
                 par(5).titled(u"Wielkość Wsadu"_s).len(50).w(80)};
    // The groups follow one another without a gap: 2 to 8, 9 to 11, 12 to 22 and 23 to 38. Each
    // starting number depends on the size of the group before it, so adding a field to one group
    // means raising the starts of all later ones. The unplaced SLO_PAR9 and SLO_LICZBA1 to
    // SLO_LICZBA3 follow from 39.
    k.positions = placedFrom(2, {u"SLO_PAR6"_s, u"SLO_PAR7"_s, u"SLO_NAZWA"_s, u"SLO_PAR8"_s, u"SLO_PAR1"_s,
                                 u"SLO_PAR11"_s, u"SLO_PN1"_s})
        + placedFrom(9, cardGroups)
        + placedFrom(12, {u"SLO_PAR2"_s, u"SLO_POZZAK"_s, u"SLO_PN3"_s, u"SLO_PAR10"_s, u"SLO_KOD"_s,
                          u"SLO_PAR3"_s, u"SLO_PN4"_s, u"SLO_PAR12"_s, u"SLO_PN2"_s, u"SLO_PAR4"_s, u"SLO_PAR5"_s})
        + placedFrom(23, numbered(u"SLO_NORMA"_s, 12) + numbered(u"SLO_KOL"_s, 4));
    return k;
}

// The table is a function-local static: it is built once, on the first call, and later calls
// return the same object. Callers may therefore keep pointers into it, as kindLayout() does.
const QList<LayoutEntry> &layoutTable()
{
    // The first matching entry wins, so a new range that overlaps an earlier one would have no
    // effect for the shared kinds. Designated initialisers must follow the declaration order of
    // KindLayout: width, then caption, then columns, then the flags. Within one entry a field may
    // be listed twice, and the later setting is applied on top of the earlier one. Where pick()
    // gets two lists, they run in parallel, values first and texts second, so an item must be
    // added to both at the same place.
    static const QList<LayoutEntry> table = {
        {{{2, 2}},
         {.columns = {name().len(50), codeHidden(), par(9),
                      par(7).onlyWhen(LayoutCondition::ModuleTrimo).check().w(50).titled(u"spedycyjnego"_s)
                          .under(u"Domyślny dla zlecenia"_s),
                      par(8).onlyWhen(LayoutCondition::ModuleTrimo).check().w(50).titled(u"transportowego"_s)
                          .under(u"Domyślny dla zlecenia"_s)},
          .memo = true}},
        {{{3, 3}},
         {.columns = {name().len(50), codeHidden(),
                      par(1).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Typ transportu"_s)
                          .from(PickSource::TransportTypes),
                      par(2).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Metoda wysyłki"_s)
                          .from(PickSource::ShippingMethods),
                      par(3).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Numer rejestracyjny"_s)}}},
        {{{4, 4}},
         {.width = 600,
          .columns = {code().len(2).noMask(), name().len(45),
                      par(1).titled(u"Waluta"_s).len(3).from(PickSource::CurrencyCodes),
                      par(2).titled(u"Stawka diety"_s).len(10), par(3).titled(u"Stawka nocleg"_s).len(10)}}},
        {{{12, 12}},
         {.columns = {code().len(3).noMask(), name().len(45), par(9).titled(u"Do rozrachunków"_s),
                      par(8).titled(u"Domyślny"_s).check().w(20),
                      number(1).titled(u"Kurs rozliczeniowy"_s).hidden()}}},
        {{{17, 18}, {20, 20}, {22, 23}, {25, 25}, {34, 35}}, statusList()},
        {{{19, 19}, {24, 24}, {32, 32}, {385, 385}},
         {.width = 600,
          .columns = {code().len(1).masked(u"9;1;_"_s), name().len(30), colour(),
                      par(1).titled(u"Archiwum"_s).check(), par(2).titled(u"Częściowa realizacja"_s).check()}}},
        {{{21, 21}, {26, 27}},
         {.width = 440,
          .columns = {code().len(2).masked(u"09;1;_"_s), name().len(30), colour(),
                      par(1).titled(u"Archiwum"_s).check()}}},
        {{{33, 33}},
         {.width = 600,
          .columns = {code().len(1).masked(u"9;1;_"_s), name().len(30), colour(),
                      par(1).titled(u"Archiwum"_s).check(),
                      par(2).onlyWhen(LayoutCondition::Parameter299).titled(u"TrimoMobile"_s)
                          .from(PickSource::TrimoMobileStatuses)}}},
        {{{41, 41}}, {.columns = {name().len(6), codeHidden(), par(9)}}},
        {{{42, 46}, {48, 48}},
         {.width = 500,
          .columns = {name().len(50), codeHidden(), par(1).titled(u"Agragacja / Wskaźniki"_s).len(50)}}},
        {{{47, 47}},
         {.width = 800,
          .columns = {name().len(50), codeHidden(), par(1).titled(u"Agragacja / Wskaźniki"_s).len(50),
                      par(2).titled(u"Rodzaj kartoteki"_s)
                          .pick({u"0"_s, u"1"_s, u"2"_s, u"3"_s},
                                {u"bez unikalnego kodu"_s, u"z unikalnym kodem (sprawdzian)"_s, u"komplet"_s,
                                 u"jednorazowe"_s}),
                      par(3).titled(u"Rodzaj zwrotu"_s)
                          .pick({u"0"_s, u"1"_s, u"2"_s, u"3"_s},
                                {u"zwrot"_s, u"sprawdzenie KJ"_s, u"regeneracja"_s, u"likwidacja"_s})}}},
        {{{49, 49}},
         {.width = 650,
          .columns = {name().len(50), codeHidden(),
                      code().onlyWhen(LayoutCondition::SiteBredmor).titled(u"Stanowisko"_s),
                      name().onlyWhen(LayoutCondition::SiteBredmor).titled(u"Grupa"_s),
                      par(1).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Podlega pod"_s).len(50),
                      par(2).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Sortowanie"_s).len(50),
                      par(3).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Jednostka nadrzędna"_s).len(50),
                      par(5).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Maszyna"_s),
                      number(1).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Stanowisk"_s).hidden(),
                      number(2).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Zmian"_s).hidden(),
                      number(3).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Wymagane"_s).hidden(),
                      par(9).onlyWhen(LayoutCondition::SiteBredmor).titled(u"Kierownik"_s).check()}}},
        {{{50, 50}}, {.width = 650, .columns = nameTemplateColumns()}},
        {{{51, 51}},
         {.columns = {code().len(25).noMask(), name().len(45),
                      par(1).onlyWhen(LayoutCondition::CallerViewMode).titled(u"Konto 7"_s)}}},
        {{{52, 52}},
         {.columns = {code().len(25).noMask(), name().len(45),
                      par(1).onlyWhen(LayoutCondition::CallerViewMode).titled(u"Konto 4"_s),
                      par(2).onlyWhen(LayoutCondition::CallerViewMode).titled(u"Konto 5"_s)}}},
        {{{56, 56}}, {.columns = {name().len(20), codeHidden()}}},
        {{{57, 57}}, {.columns = {name().len(30), codeHidden()}}},
        {{{58, 58}},
         {.columns = {code().len(3).noMask(), name().len(45), par(1).titled(u"% zasiłku"_s).len(3)}}},
        {{{61, 61}},
         {.width = 350,
          .columns = {code().len(13).titled(u"Konto"_s), nameHidden().len(1),
                      par(1).titled(u"Strona"_s).len(1).pick({u"W"_s, u"M"_s}, {u"Winien"_s, u"Ma"_s}),
                      par(2).titled(u"Kolumna księgi"_s).len(3)}}},
        {{{71, 72}}, {.columns = {code().len(1).masked(u">A"_s), name().len(50)}}},
        {{{83, 83}}, {.columns = {code().len(2).masked(u"99;1;_"_s), name().len(20)}}},
        {{{90, 90}},
         {.width = 550,
          .columns = {code().len(5).noMask(), name().len(30), par(1).titled(u"Godziny"_s).len(30),
                      par(2).titled(u"Rodzaj"_s).len(8)},
          .defaultRowFromCaller = true}},
        {{{91, 96}},
         {.width = 650,
          .columns = nameTemplateColumns() << par(5).titled(u"Stan minimalny"_s).len(10)}},
        {{{99, 99}},
         {.width = 650,
          .columns = {code().len(5).noMask(), name().len(50), par(1).titled(u"Grupa"_s).len(5),
                      par(2).titled(u"Wydział"_s).len(5), par(3).titled(u"Operacja"_s).len(50)}}},
        {{{100, 100}},
         {.width = 750,
          .columns = {code().len(10).noMask(), name().len(20), par(1).titled(u"Gatunek"_s).len(32),
                      par(2).titled(u"Numer Normy"_s).len(20), par(3).titled(u"Świadectwo"_s).len(15),
                      par(4).titled(u"AD"_s).len(15)}}},
        {{{101, 106}},
         {.width = 550, .columns = {name().len(50), codeHidden(), par(1).titled(u"Opis"_s).w(200)}}},
        {{{110, 110}},
         {.width = 750,
          .columns = {code().len(4).noMask()
                          .pick({u"N"_s, u"M"_s, u"R"_s, u"P"_s, u"I"_s, u"T"_s, u"K"_s, u"J"_s, u"O"_s,
                                 u"S"_s, u"Z"_s, u"X"_s, u"C"_s, u"A"_s, u"B"_s, u"G"_s, u"D"_s, u"E"_s,
                                 u"F"_s, u"H"_s, u"Ś"_s, u"W"_s, u"PKP"_s, u"ZTO"_s, u"ZTT"_s, u"SAM"_s,
                                 u"UNI"_s},
                                {u"Narzędzia"_s, u"Materiał"_s, u"Operacje"_s, u"Produkty"_s, u"Pozostałe"_s,
                                 u"Towary"_s, u"Kontrahenci"_s, u"Jednostki"_s, u"Pracownicy"_s, u"Sprzedaż"_s,
                                 u"Zakupy"_s, u"Magazyn"_s, u"Maszyny"_s, u"Osoby kontaktowe"_s,
                                 u"Główka sprzedaży"_s, u"Główka zakupy"_s, u"Główka fentra"_s,
                                 u"Dokument typu S - Fentra"_s, u"Karta Drogowa"_s,
                                 u"Powiązanie Towarów z kontrahentami"_s, u"Środki Trwałe"_s, u"Wyposażenie"_s,
                                 u"Karta Pracy"_s, u"Zlecenie Transportowe osobowe"_s,
                                 u"Zlecenie Transportowe towarowe"_s, u"Samochody i Przyczepy"_s,
                                 u"Narzędzia - Unikody"_s}),
                      name().len(30), par(1).titled(u"Dodatkowe 1"_s).len(20),
                      par(2).titled(u"Dodatkowe 2"_s).len(20), par(3).titled(u"Dodatkowe 3"_s).len(20),
                      par(4).titled(u"Dodatkowe 4"_s).len(20), par(5).titled(u"Dodatkowe 5"_s).len(20),
                      par(6).titled(u"Dodatkowe 6"_s).len(20)},
          .defaultRowFromCaller = true}},
        {{{111, 116}},
         {.columns = {code().len(1).masked(u">A"_s), name().len(20),
                      par(4).titled(u"Magazyn"_s).from(PickSource::WarehousesAndRentals)}}},
        {{{117, 117}},
         {.width = 750,
          .caption = CaptionSource::GroupCode,
          .columns = {codeHidden(), name().len(20), par(1).titled(u"Maska numeratora"_s),
                      par(2).titled(u"Rodzaj Katalogu"_s).len(1)
                          .pick({u"M"_s, u"P"_s, u"T"_s, u"R"_s, u"I"_s, u"N"_s},
                                {u"Materiały"_s, u"Produkty"_s, u"Towary"_s, u"Operacje"_s, u"Usługi"_s,
                                 u"Narzędzia"_s}),
                      par(3).titled(u"Konto"_s).from(PickSource::CostAccounts),
                      par(4).titled(u"Magazyn"_s).from(PickSource::WarehousesAndRentals),
                      par(5).titled(u"Waluta"_s).from(PickSource::CurrencyTexts),
                      par(6).titled(u"JM"_s).from(PickSource::UnitTexts)},
          .filter = RowFilter::CallerCode}},
        {{{128, 128}},
         {.width = 650,
          .columns = {code().len(50).noMask(), name().len(50), par(1).titled(u"Numer kontrahneta"_s).len(50),
                      par(2).titled(u"Dopuszczalne obciążenie"_s).len(5).masked(u"#####"_s)}}},
        {{{137, 137}},
         {.width = 780,
          .columns = {codeHidden(), name().len(30).w(150), par(1).titled(u"Zapisy"_s).len(200).w(150),
                      par(2).titled(u"Instrukcje"_s).len(200).w(150), par(6).titled(u"Załącznik"_s).w(300)}}},
        {{{153, 154}},
         {.width = 500, .columns = {code().w(150), name().len(20).w(150).from(PickSource::CostKindNames)}}},
        {{{157, 157}}, {.width = 350, .columns = {name().len(50), codeHidden()}}},
        {{{161, 161}},
         {.width = 700,
          .columns = {name().len(50), codeHidden(), par(1).titled(u"Tolerancja"_s).w(60),
                      par(2).titled(u"Typ"_s).w(60)
                          .pick({u"zewnętrzny"_s, u"wewnetrzny"_s, u"wew. i zew."_s, u"brak"_s}),
                      par(3).titled(u"Rodzaj"_s).w(60)
                          .pick({u"metryczny"_s, u"calowy"_s, u"dwuwchodowy"_s, u"samogwintujący"_s}),
                      par(4).titled(u"Śred. zew."_s).w(60), par(5).titled(u"Śred. podział."_s).w(60)},
          .indexColumns = true}},
        {{{131, 131}}, partClass()},
        {{{133, 133}}, coating()},
        {{{158, 158}, {162, 162}}, semiFinishedService()},
        {{{164, 164}}, indicatorData(false)},
        {{{165, 165}}, indicatorData(true)},
        {{{195, 195}},
         {.width = 550,
          .columns = {code().titled(u"Lp"_s).masked(u"99;2;"_s), name().len(150),
                      par(1).titled(u"Wydruk"_s).check()},
          .selectionColumn = true,
          .keepOpen = true}},
        {{{200, 200}},
         {.width = 350,
          .caption = CaptionSource::CallerName,
          .columns = {name().len(50), codeHidden()},
          .filter = RowFilter::CallerId}},
        {{{209, 209}},
         {.width = 550,
          .columns = {code().len(50).titled(u"Indeks"_s).w(100),
                      name().len(8).titled(u"Rodzaj ceny"_s).w(80)
                          .pick({u"Brutto A"_s, u"Netto A"_s, u"Brutto B"_s, u"Netto B"_s, u"Brutto C"_s,
                                 u"Netto C"_s}),
                      par(1).titled(u"Poprzednia cena"_s).len(8).w(63),
                      par(2).titled(u"Data obowiązywania"_s).len(10).w(63).masked(u"!9999/99/00;1;_"_s)}}},
        {{{212, 212}},
         {.width = 500,
          .columns = {code().len(50).w(250), nameHidden(), colour(), par(1).titled(u"Przypomnienie"_s).check()}}},
        {{{213, 214}}, {.width = 350, .columns = {code().len(50).w(250), nameHidden()}}},
        {{{217, 217}},
         {.width = 350,
          .columns = {code().len(50).titled(u"Imię i Nazwisko"_s).w(150),
                      name().len(50).titled(u"Stanowisko"_s).w(150)}}},
        {{{219, 219}},
         {.width = 750,
          .columns = {name().len(150), codeHidden(),
                      par(1).titled(u"Cykl"_s).len(1).w(55)
                          .pick({u"1/d"_s, u"1/t"_s, u"1/m"_s, u"2/m"_s, u"6/r"_s, u"4/r"_s, u"2/r"_s, u"1/r"_s}),
                      par(6).titled(u"Opis"_s).len(300).w(300)}}},
        {{{229, 229}}, {.columns = {code().len(3), name()}}},
        {{{233, 233}},
         {.width = 800,
          .columns = {code().titled(u"Symbol"_s).w(60),
                      name().titled(u"SLO_NAZWA"_s).w(120).from(PickSource::EarlierValues),
                      par(1).titled(u"Ozn. EN"_s).w(80).from(PickSource::EarlierValues),
                      par(2).titled(u"Ozn. DIN"_s).w(80).from(PickSource::EarlierValues),
                      par(3).titled(u"Powłoka"_s).w(80).from(PickSource::EarlierValues),
                      par(4).titled(u"Uwagi"_s).w(80)}}},
        {{{236, 237}}, {.columns = {name().len(50), codeHidden()}}},
        {{{238, 238}}, {.columns = {name().len(20), codeHidden()}}},
        {{{248, 248}},
         {.width = 950,
          .columns = {code().len(50).w(80),
                      name().len(50).titled(u"Sposób wyceny"_s).w(80)
                          .pick({u"żakard"_s, u"aplikacja2"_s, u"drukowane"_s, u"smycz"_s, u"smyczS"_s, u"kalmo"_s,
                                 u"fentra"_s, u"sublimacja"_s}),
                      par(1).titled(u"Grupa wykończenie"_s).len(50).w(100),
                      par(2).titled(u"Grupa podkład"_s).len(50).w(100),
                      par(3).titled(u"Grupa kolor"_s).len(50).w(100),
                      par(4).titled(u"Grupa materiał"_s).len(50).w(100),
                      par(5).titled(u"Tekst kosztu dodatkowego"_s).len(50).w(100),
                      par(6).titled(u"Wartość kosztu dodatkowego"_s).len(10).w(60),
                      par(7).titled(u"Symbol"_s).len(25).w(40), par(8).titled(u"Numer słownika"_s).len(3).w(40),
                      par(9).titled(u"Koszt wykonania próby"_s).len(10).w(60).noCheck(),
                      par(10).titled(u"Wskaźnik"_s).len(10).w(100)}}},
        {{{252, 252}}, {.columns = {codeHidden()}}},
        {{{259, 259}},
         {.width = 1000,
          .columns = {code().titled(u"Opis"_s).w(100),
                      name().titled(u"Składnik"_s).w(100).pick({u"M"_s, u"N"_s}, {u"Materiał"_s, u"Narzędzie"_s}),
                      par(1).titled(u"jeżeli w pracy"_s).under(u"Powiadomienie e-mail"_s).w(200),
                      par(2).titled(u"zawsze"_s).under(u"Powiadomienie e-mail"_s).w(200),
                      par(3).titled(u"jeżeli w pracy"_s).under(u"Powiadomienie sms"_s).w(200),
                      par(4).titled(u"zawsze"_s).under(u"Powiadomienie sms"_s).w(200)}}},
        {{{260, 260}},
         {.width = 700,
          .columns = {code().titled(u"Rodzaj faktury"_s).w(200)
                          .pick({u"FSK"_s, u"FSU"_s}, {u"Faktura sprzedaży"_s, u"Faktura sprzedaży UNIA"_s}),
                      par(1).w(100).pick({u"S.11"_s, u"S.14"_s, u"S.24"_s, u"S.25"_s},
                                         {u"S.11 - Wewnątrzwspólnotowa dostawa towarów"_s,
                                          u"S.14 - Dostawa usług poza terytorium kraju art.100"_s,
                                          u"S.24 - Dostawa towarów art.17 pkt.7 - nabywca podatek"_s,
                                          u"S.25 - Dostawa usług art.17 pkt.8 - nabywca podatek"_s}),
                      nameHidden(), par(6).titled(u"Tekst na wydruk"_s).w(400)}}},
        {{{261, 262}, {264, 264}},
         {.columns = {codeHidden(), name().len(100)}, .selectionColumn = true, .keepOpen = true}},
        {{{266, 266}},
         {.width = 700,
          .columns = {code().titled(u"Kolejność"_s).w(50), name().titled(u"Polska"_s).w(100),
                      par(1).titled(u"Angielska"_s).under(u"SLO_NAZWA"_s).w(100),
                      par(2).titled(u"Niemiecka"_s).under(u"SLO_NAZWA"_s).w(100), colour(),
                      par(3).onlyWhen(LayoutCondition::Parameter299).titled(u"TrimoMobile"_s)
                          .from(PickSource::TrimoMobileStatuses)}}},
        {{{297, 297}},
         {.width = 650,
          .columns = {name().len(30), codeHidden(), par(1).titled(u"Nazwa Angielska"_s).len(30).w(200)},
          .indexColumns = true}},
        {{{298, 298}}, {.width = 650, .columns = {name().len(20), codeHidden()}, .indexColumns = true}},
        {{{341, 341}}, {.width = 800, .columns = {name().len(50), codeHidden()}, .indexColumns = true}},
        {{{299, 299}}, {.width = 450, .columns = {name().len(100), codeHidden(), par(9)}, .memo = true}},
        {{{330, 330}},
         {.width = 350,
          .caption = CaptionSource::CallerName,
          .columns = {name().len(50), codeHidden()},
          .filter = RowFilter::CallerCode}},
        {{{334, 334}},
         {.columns = {codeHidden(), name().len(50), par(2).titled(u"Stawka"_s).len(10)},
          .filter = RowFilter::CallerId}},
        {{{335, 335}}, {.columns = {codeHidden()}, .memo = true}},
        {{{344, 344}},
         {.width = 800,
          .columns = {name().len(100), codeHidden(),
                      par(1).titled(u"Cel wyjazdu"_s).len(100).from(PickSource::TripPurposes),
                      par(2).titled(u"Ilość [km]"_s).len(4)}}},
        {{{363, 363}},
         {.width = 400,
          .columns = {code().titled(u"Rodzaj dokumentu"_s).w(200).from(PickSource::MailRegisters),
                      name().titled(u"Tytuł e-mail"_s).w(200)},
          .memo = true}},
        {{{365, 365}}, {.columns = {code().len(1).masked(u"9;1;_"_s), colour()}}},
        {{{366, 366}}, {.width = 200, .columns = {name().len(30), codeHidden()}}},
        {{{369, 369}, {371, 371}},
         {.width = 500, .columns = {codeHidden(), name().len(100)}, .selectionColumn = true}},
        {{{370, 370}, {374, 374}}, {.width = 500, .columns = {codeHidden(), name().len(100)}}},
        {{{376, 376}},
         {.width = 400,
          .columns = {codeHidden(),
                      par(1).titled(u"Typ"_s).pick({u"U"_s, u"S"_s}, {u"Ustawienie"_s, u"Sprawdzenie"_s}),
                      number(1).titled(u"Czas"_s)}}},
        {{{379, 379}},
         {.width = 600,
          .columns = {code().len(2).masked(u"99;1;_"_s), name().len(30), par(1).titled(u"Ukraiński"_s).len(30)},
          .seedRows = true}},
        {{{380, 380}},
         {.width = 400, .columns = {code().len(1).w(20).check().titled(u"Obowiązkowy"_s), name().len(30)}}},
        {{{387, 387}}, {.columns = {code().len(2).noMask(), name().len(45)}}},
        {{{500, 500}}, {.columns = {name().len(50), codeHidden()}}},
        {{{819, 819}, {824, 824}},
         {.width = 500,
          .columns = {code().len(2).masked(u"90;1;_"_s).titled(u"Ilość dni"_s).w(80), nameHidden(), colour()}}},
        {{{1000, 1500}},
         {.caption = CaptionSource::CallerName, .columns = {name().len(100), codeHidden()}}},
        {{{1521, 1523}},
         {.width = 800,
          .columns = {code().len(200).titled(u"Opis polski"_s).w(300),
                      name().len(200).titled(u"Opis angielski"_s).w(300), par(9)}}},
        {{{5000, 5001}},
         {.columns = {name().len(50), codeHidden(), par(8).titled(u"Użytkownicy"_s).w(100).hinted(usersHint)}}},
    };
    // A reference to the static list, never a copy; the entries are const and stay in place until
    // the program ends.
    return table;
}

// Both ends count as inside. An empty list of ranges matches no kind.
bool inRanges(const QList<std::pair<int, int>> &ranges, int kind)
{
    // With the ranges 19, 24, 32 and 385, kind 24 stops at the second pair, while kind 25 fails
    // all four and the search goes on to the next entry of the table.
    return std::any_of(ranges.cbegin(), ranges.cend(),
                       [kind](const auto &r) { return kind >= r.first && kind <= r.second; });
}

// The result of a setting on a column.
void applySetting(DictionaryColumn &column, const ColumnSetting &s)
{
    // The one part assigned without a test. Listing a column shows it unless the setting hides it,
    // and a second setting for the same field can bring back a column that the first one hid.
    column.visible = !s.hide;
    // An empty title means "leave the title alone", which is why blanking a title needs the
    // separate flag below.
    if (!s.title.isEmpty())
        column.title = s.title;
    // Checked after the title, so when a setting has both, the title ends up empty. Kind 131
    // relies on this for its code column, which would otherwise keep "Kod".
    if (s.clearTitle)
        column.title.clear();
    if (!s.header.isEmpty())
        column.header = s.header;
    // Zero stands for "not set", so the catalogue width from resetColumn() remains. A setting has
    // no way to ask for a length of 0; the same holds for the width below.
    if (s.length > 0)
        column.length = s.length;
    if (s.width > 0)
        column.width = s.width;
    // Tests whether a mask was given, not whether it has text, so a setting can replace the mask
    // with an empty one. That differs from the string parts around it, where empty means no
    // change.
    if (s.mask)
        column.mask = *s.mask;
    // Three states are needed because SLO_PAR9 starts as a check box: Keep leaves that alone, On
    // makes any column a check box and the remaining state turns it off.
    if (s.checkBox != CheckBoxSetting::Keep)
        column.checkBox = s.checkBox == CheckBoxSetting::On;
    if (!s.hint.isEmpty())
        column.hint = s.hint;
    // An empty list means no change, so a later setting for the same field can replace an earlier
    // pick list but cannot remove it.
    if (!s.pickList.isEmpty())
        column.pickList = s.pickList;
    // None likewise leaves the column's present source in place.
    if (s.source != PickSource::None)
        column.source = s.source;
}

// The reset state of one of the grid's columns.
DictionaryColumn resetColumn(const QString &field)
{
    // Fields without a branch below keep the defaults of DictionaryColumn, with the field name as
    // the title until a kind's setting gives a better one.
    DictionaryColumn c;
    c.field = field;
    c.title = field;
    // The starting length is the width of the database column, so a kind that sets no length still
    // allows what the column can hold. For example, SLO_KOD starts at the catalogue width and
    // statusList() brings it down to 1.
    c.length = db::catalogue().width(u"slownik"_s, field);
    if (field == u"SLO_ID"_s) {
        c.width = 30;
    } else if (field == u"SLO_KOD"_s) {
        // Code and name are the columns this function makes visible by itself, which is why so
        // many kinds hide one of them explicitly.
        c.visible = true;
        c.width = 60;
        c.title = u"Kod"_s;
    } else if (field == u"SLO_NAZWA"_s) {
        c.visible = true;
        c.width = 200;
        c.title = u"Nazwa"_s;
    } else if (field == u"SLO_KOLOR"_s) {
        c.title = u"Kolor"_s;
    } else if (field == u"SLO_PAR9"_s) {
        // A bare par(9) in a kind's list is enough to get the finished "Domyślny" check box, as in
        // kinds 2, 41 and 299. A kind that uses SLO_PAR9 for something else must change the title,
        // and also the check box if the column is to hold text.
        c.width = 20;
        // hasSingleDefault() compares with this exact text. If the title is changed here, it must
        // be changed there too, or no kind will count as having a single default.
        c.title = u"Domyślny"_s;
        c.checkBox = true;
    }
    return c;
}

DictionaryColumn addedColumn(const QString &field, const QString &title, int width, const QString &header = {})
{
    // Starting from the reset state gives the column its catalogue length; visibility, title,
    // header and width are then overwritten.
    DictionaryColumn c = resetColumn(field);
    // Added columns are visible without any setting, the opposite way round from hiding what is
    // not listed: a kind has to hide the ones it does not want, as kind 131 does with SLO_PAR12.
    c.visible = true;
    // Tells the added columns apart from those of the base grid once they are all in one list.
    c.added = true;
    c.title = title;
    c.header = header;
    c.width = width;
    return c;
}

// SLO_PN1..4 "Indeks" and SLO_KOL1..4 "Kolumna", under the headers PN1..PN4.
void addIndexColumns(DictionaryLayout &layout)
{
    // The pairs are interleaved: SLO_PN1, SLO_KOL1, SLO_PN2, SLO_KOL2 and so on, so the two
    // columns of a group stand side by side under one header unless positions move them. Eight
    // columns are added. addProductionColumns() calls this too, so a layout should set either
    // indexColumns or productionColumns; with both, each of these columns would be in the grid
    // twice.
    for (int n = 1; n <= 4; ++n) {
        const QString group = u"PN"_s + QString::number(n);
        layout.columns << addedColumn(u"SLO_PN"_s + QString::number(n), u"Indeks"_s, 60, group)
                       << addedColumn(u"SLO_KOL"_s + QString::number(n), u"Kolumna"_s, 30, group);
    }
}

// The columns the production kinds add to the grid.
void addProductionColumns(DictionaryLayout &layout)
{
    // The order matters: entry 0 becomes the title of SLO_NORMA1 and entry 11 that of SLO_NORMA12.
    // Inserting a title in the middle would put the wrong heading over values already stored.
    static const char16_t *const standards[] = {
        u"Norma Fiat", u"Norma Trw",   u"Norma Volkswagen", u"Norma Mercedes", u"Norma Renault", u"Norma BMW",
        u"Norma PSA",  u"Norma Bosch", u"Norma Brembo",     u"Norma GM",       u"Norma Volvo",   u"Norma inne"};
    // The base grid ends at SLO_PAR10, so these two exist only for the production kinds.
    // Altogether 26 columns are added here to the 17 of the base grid, which makes 43, the number
    // the position lists of those kinds are worked out for.
    layout.columns << addedColumn(u"SLO_PAR11"_s, u"Opis usługi"_s, 150)
                   << addedColumn(u"SLO_PAR12"_s, u"Odwodorowywanie"_s, 150);
    addIndexColumns(layout);
    // The order of adding is also the order in which placeColumns() hands out unplaced columns, so
    // moving these lines can change the grid of a kind that leaves gaps.
    layout.columns << addedColumn(u"SLO_GRUPA"_s, u"Grupa kartoteki słowniki"_s, 100)
                   << addedColumn(u"SLO_PODGRUPA"_s, u"Podgrupa kartoteki słowniki"_s, 100)
                   << addedColumn(u"SLO_KONTO"_s, u"Konto kartoteki słowniki"_s, 100)
                   << addedColumn(u"SLO_POZZAK"_s, u"Poz.zakładowa INDEKS"_s, 60);
    // The bound must equal the number of titles above, because n - 1 indexes the array directly.
    for (int n = 1; n <= 12; ++n)
        layout.columns << addedColumn(u"SLO_NORMA"_s + QString::number(n), QString::fromUtf16(standards[n - 1]), 80);
}

// Puts the columns at their grid positions (the selection column, not in
// the list, is position 0; SLO_ID stays first, at 1). Positions no column
// is placed at take the other columns in their order; SLO_KOLOR goes last.
void placeColumns(DictionaryLayout &layout, const QList<std::pair<int, QString>> &positions)
{
    // A map sorted by position, so the lists may be given in any order and lastKey() is the
    // highest position. If two fields share a position, the later one replaces the earlier, and
    // the earlier one then vanishes from the grid because it still counts as placed.
    QMap<int, QString> placed;
    // Seeded with the two columns that have fixed places, so they are not handed out as fillers.
    // The positions must not name them either, or they would appear twice. This set compares names
    // exactly, while column() ignores case, so the field names in the positions must be spelled as
    // in the grid.
    QSet<QString> placedFields{u"SLO_ID"_s, u"SLO_KOLOR"_s};
    for (const auto &[position, field] : positions) {
        placed.insert(position, field);
        placedFields.insert(field);
    }
    // The columns without a position, in their present order; hidden ones are included and use up
    // a place like any other.
    QList<DictionaryColumn> others;
    for (const DictionaryColumn &c : std::as_const(layout.columns)) {
        if (!placedFields.contains(c.field))
            others.append(c);
    }
    QList<DictionaryColumn> ordered;
    // Copied first, which makes it position 1 and is the reason the loop below starts at 2.
    if (const DictionaryColumn *id = layout.column(u"SLO_ID"_s))
        ordered.append(*id);
    // Without any placed column the loop does not run, and the result is SLO_ID, the other columns
    // and then SLO_KOLOR.
    const int last = placed.isEmpty() ? 0 : placed.lastKey();
    // Walks the positions from 2 to the highest placed one. For kind 131, positions 2 to 12 come
    // from the map, 13 to 19 from the unplaced columns and 20 to 42 from the map again.
    for (int position = 2; position <= last; ++position) {
        if (placed.contains(position)) {
            // A placed field that the grid does not have is passed over, and the columns after it
            // move up by one instead of leaving a hole.
            if (const DictionaryColumn *c = layout.column(placed.value(position)))
                ordered.append(*c);
        } else if (!others.isEmpty()) {
            // Gaps are filled from the front of the list. Once it is empty a gap is simply
            // skipped, so the positions after it close up and are no longer the literal grid
            // positions.
            ordered.append(others.takeFirst());
        }
    }
    // Whatever did not fit into a gap goes behind the last placed column; for kind 133 these are
    // SLO_LICZBA1 to SLO_LICZBA3.
    ordered += others;
    if (const DictionaryColumn *colour = layout.column(u"SLO_KOLOR"_s))
        ordered.append(*colour);
    // Replaced only at the very end, because column() returns pointers into the old list and the
    // lookups above need that list unchanged.
    layout.columns = ordered;
}

} // namespace

// Fills in only what the system knows. The caller's name, code and mode and the previous caption
// stay at their defaults, so a window that depends on them must set them on the result before it
// calls layoutFor().
LayoutContext LayoutContext::current()
{
    LayoutContext c;
    c.moduleCode = wSYSTEM.get(SystemSlot::ModuleCode);
    c.siteVariant = wSYSTEM.get(SystemSlot::SiteVariant);
    // Only the exact text "1" switches the condition on; an empty value or any other text counts
    // as off.
    c.parameter299 = SystemParameter(299) == u"1"_s;
    return c;
}

// A pure test on the stored values: it reads no system setting itself, so one context gives the
// same answers for all columns of a layout.
bool LayoutContext::holds(LayoutCondition condition) const
{
    switch (condition) {
    case LayoutCondition::Always:
        return true;
    case LayoutCondition::ModuleTrimo:
        // Compares the whole module code with the constant, case included; a code that merely
        // begins with it does not count.
        return moduleCode == QString::fromUtf16(ModuleTrimo);
    case LayoutCondition::Parameter299:
        return parameter299;
    case LayoutCondition::SiteBredmor:
        return siteVariant == QString::fromUtf16(SiteBredmor);
    case LayoutCondition::CallerViewMode:
        // Exactly mode 1, not any nonzero mode. Kinds 51 and 52 use it for their additional
        // account columns.
        return callerMode == 1;
    }
    // Reached only by a value outside the listed conditions. A new condition needs its own case
    // above, otherwise its columns are never set.
    return false;
}

const DictionaryColumn *DictionaryLayout::column(const QString &field) const
{
    // A linear search that ignores case and returns the first match, so a field that is in the
    // list twice is found only at its first place. The pointer goes into `columns` and is valid
    // only until that list is changed or replaced.
    for (const DictionaryColumn &c : columns) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    }
    // Null is an ordinary answer, for instance for SLO_PN1 in a kind without index columns, so
    // callers have to test it.
    return nullptr;
}

DictionaryColumn *DictionaryLayout::column(const QString &field)
{
    // Shares the search with the const overload. as_const is essential, since without it the call
    // would pick this same method and recurse without end. The cast only gives back the write
    // access that a non-const layout already allows.
    return const_cast<DictionaryColumn *>(std::as_const(*this).column(field));
}

bool DictionaryLayout::isVisible(const QString &field) const
{
    const DictionaryColumn *c = column(field);
    // A field that is not in the grid counts as not visible, so callers need no separate check
    // that the column exists.
    return c && c->visible;
}

QString DictionaryLayout::codeMask() const
{
    const DictionaryColumn *c = column(u"SLO_KOD"_s);
    // The empty string covers two cases alike: the grid has no code column, or the column has no
    // mask.
    return c ? c->mask : QString();
}

// Gives the length the kind allows, which may be shorter than the database column: for kind 41
// SLO_NAZWA has length 6.
int DictionaryLayout::lengthOf(const QString &field) const
{
    const DictionaryColumn *c = column(field);
    // Falls back to the catalogue for a field outside the grid, such as SLO_GRUPA in a kind
    // without production columns, so the answer does not depend on the field being shown.
    return c ? c->length : db::catalogue().width(u"slownik"_s, field);
}

// True when SLO_PAR9 still has its original meaning: shown, a check box and titled as
// resetColumn() titles it. Kind 2 qualifies. Kind 12 does not, because it retitles the column "Do
// rozrachunków", and its SLO_PAR8 titled "Domyślny" is not looked at.
bool DictionaryLayout::hasSingleDefault() const
{
    const DictionaryColumn *c = column(u"SLO_PAR9"_s);
    return c && c->visible && c->checkBox && c->title == u"Domyślny"_s;
}

// Lists the fields in grid order and includes the hidden ones, so it says what the grid holds and
// not what the user sees. Visibility has to be asked for with isVisible().
QStringList DictionaryLayout::fields() const
{
    QStringList names;
    for (const DictionaryColumn &c : columns)
        names.append(c.field);
    return names;
}

// The columns each kind starts with, in their order before any placing: 4 named here, then
// SLO_PAR1 to SLO_PAR10 and SLO_LICZBA1 to SLO_LICZBA3, 17 in all. Since the order decides how
// gaps are filled in placeColumns(), adding or moving a field here also shifts columns of kind
// 131.
QStringList baseGridFields()
{
    QStringList fields{u"SLO_ID"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_KOLOR"_s};
    for (int i = 1; i <= 10; ++i)
        fields.append(u"SLO_PAR"_s + QString::number(i));
    for (int i = 1; i <= 3; ++i)
        fields.append(u"SLO_LICZBA"_s + QString::number(i));
    return fields;
}

// Returns an empty string for a kind without a fixed caption. layoutFor() uses that emptiness as
// the sign that the caption table does not know the kind, so an entry with an empty caption would
// count as missing.
QString kindCaption(int kind)
{
    for (const KindCaption &c : kindCaptions) {
        // Kind 305 falls into 303-320 and gets that entry's caption, while kind 65 fits no range
        // and comes back empty.
        if (kind >= c.first && kind <= c.last)
            return QString::fromUtf16(c.caption);
    }
    return {};
}

// Null means the kind has no layout of its own, which is normal: kind 1 has only a caption and
// uses the plain base grid. A non-null pointer goes into the static table, so it stays valid and
// the caller must not delete it.
const KindLayout *kindLayout(int kind)
{
    for (const LayoutEntry &e : layoutTable()) {
        if (inRanges(e.ranges, kind))
            return &e.layout;
    }
    return nullptr;
}

// Also the fallback in layoutFor() when a kind takes its caption from the caller's name and that
// name is empty.
QString dictionaryWindowCaption()
{
    return u"Słowniki"_s;
}

// The order of the steps matters: base columns, extra columns, settings, then positions. The
// layout is built anew on every call and returned by value, so the caller may change it without
// touching the tables.
DictionaryLayout layoutFor(int kind, const LayoutContext &context)
{
    DictionaryLayout layout;
    layout.kind = kind;
    // The starting value, so a kind found in neither table leaves the caption that the context
    // carried in.
    layout.caption = context.previousCaption;
    // Every kind begins with the full base grid; columns a kind does not mention stay in the list
    // in their reset state and can still be found by column().
    for (const QString &field : baseGridFields())
        layout.columns.append(resetColumn(field));

    const QString fixed = kindCaption(kind);
    const KindLayout *k = kindLayout(kind);
    // Either table is enough. Kind 1 is known by its caption alone, kind 1200 by its layout alone,
    // and kind 65 is in neither, so it is unknown.
    layout.known = k || !fixed.isEmpty();
    if (!fixed.isEmpty())
        layout.caption = fixed;
    // Without a layout the rest would have nothing to apply. The result is the base grid with code
    // and name made visible by resetColumn(), and the window values stay at the defaults of
    // DictionaryLayout.
    if (!k)
        return layout;

    // Runs after the fixed caption was set, so a layout that takes its caption from the caller
    // overrides an entry in the caption table. Fixed changes nothing here.
    switch (k->caption) {
    case CaptionSource::Fixed:
        break;
    case CaptionSource::CallerName:
        layout.caption = context.callerName.isEmpty() ? dictionaryWindowCaption() : context.callerName;
        break;
    case CaptionSource::GroupCode:
        // With the caller code "M" the caption becomes "Podgrupy dla M". An empty code is not
        // replaced by a fallback, so just the prefix would be shown.
        layout.caption = u"Podgrupy dla "_s + context.callerCode;
        break;
    }
    // Zero means the entry gave no width, and the default of DictionaryLayout stays.
    if (k->width > 0)
        layout.width = k->width;
    layout.selectionColumn = k->selectionColumn;
    layout.filter = k->filter;
    layout.memo = k->memo;
    layout.keepOpen = k->keepOpen;
    layout.editorHints = k->editorHints;
    layout.defaultRowFromCaller = k->defaultRowFromCaller;
    layout.seedRows = k->seedRows;

    // Extra columns must exist before the settings are applied, because a setting for a missing
    // column is skipped. Kind 133 retitles SLO_PN1 to SLO_PN4 and would lose those titles if this
    // came after the loop.
    if (k->indexColumns)
        addIndexColumns(layout);
    if (k->productionColumns)
        addProductionColumns(layout);
    // Applied in list order, so a later setting builds on an earlier one for the same field. Kind
    // 49 hides the code first and then, at the site its condition names, shows it again as
    // "Stanowisko"; the name column keeps its length of 50 there and only changes its title.
    for (const ColumnSetting &s : k->columns) {
        // A setting whose condition fails is skipped whole. It does not hide the column, which
        // stays as the reset and the earlier settings left it.
        if (!context.holds(s.when))
            continue;
        // The non-const overload is used, so the setting is written straight into the column
        // inside `layout`.
        if (DictionaryColumn *column = layout.column(s.field))
            applySetting(*column, s);
    }
    // Last, because the columns are copied to their places together with everything set on them.
    // Kinds without positions keep the order of the base grid, followed by any added columns.
    if (!k->positions.isEmpty())
        placeColumns(layout, k->positions);
    return layout;
}

} // namespace tmr::dictionaries
