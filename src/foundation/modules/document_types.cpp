/*
 * Maps a document kind code to the library and export that open it, and makes the call. The table
 * is constant and views string literals, so the span and row pointers handed out stay valid for
 * the whole run. OpenDocumentByType passes its arguments through the shared wPARAM slots, which
 * CallModule hands to the export, and does not restore them afterwards. Slot 5 carries the answer
 * that decides whether a second call is made.
 */
#include "foundation/modules/document_types.h"

#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Module libraries of the suite that own document kinds, and their open
// exports. None of them is part of this program; where one is not installed
// the loader answers -99.
#define SALES u"SPRZEDAZ", u"DOK_SPRZEDAZ"
// Each of these macros fills two neighbouring fields, library and export, so a row using one must
// not list either again.
#define PURCHASES u"ZAKUPY", u"DOK_ZAKUPY"
#define CASH u"KASA", u"DOK_KASA"
#define WAREHOUSE u"MAGAZYN", u"DOK_MAGAZYN"
// Fills the last four fields in the order of DocumentType: table, number, date and id column.
#define HEADER u"hglowka", u"GLO_SYMBOL", u"GLO_DATA_DOK", u"GLO_ID"

// Fields are positional. The FSK row expands to library "SPRZEDAZ", export "DOK_SPRZEDAZ" and the
// four header names. An empty {} in the export place, as in NK, keeps the row listed but makes
// OpenDocumentByType return 0.
constexpr DocumentType documentTypeTable[] = {
    {u"ZOS", u"Zapytanie Ofertowe Sprzedaż", SALES, HEADER},
    {u"OS", u"Oferta Sprzedaży", SALES, HEADER},
    {u"ZS", u"Zamówienie Sprzedaży", SALES, HEADER},
    {u"WZ", u"WZ", SALES, HEADER},
    {u"KWZ", u"Korekta WZ", SALES, HEADER},
    {u"FSP", u"Faktura pro-forma", SALES, HEADER},
    {u"FSK", u"Faktura Sprzedaży kraj", SALES, HEADER},
    {u"FSE", u"Faktura Sprzedaży export", SALES, HEADER},
    {u"FSU", u"Faktura Sprzedaży Unijna (WDT)", SALES, HEADER},
    {u"FSR", u"Paragon fiskalny", SALES, HEADER},
    {u"FSM", u"Faktura Sprzedaży marża", SALES, HEADER},
    {u"FSX", u"Faktura Sprzedaży usługa Unijna", SALES, HEADER},
    {u"KFS", u"Korekta Faktury Sprzedaży", SALES, HEADER},
    {u"KFM", u"Korekta Faktury Sprzedaży marża", SALES, HEADER},
    {u"KFX", u"Korekta Faktury usługa Unijna", SALES, HEADER},
    {u"ZOZ", u"Zapytanie Ofertowe Zakupy", PURCHASES, HEADER},
    {u"OZ", u"Oferta Zakupy", PURCHASES, HEADER},
    {u"ZZ", u"Zamówienie Zakupy", PURCHASES, HEADER},
    {u"PZ", u"PZ", PURCHASES, HEADER},
    {u"KPZ", u"Korekta PZ", PURCHASES, HEADER},
    {u"FZ", u"Faktura Zakupu", PURCHASES, HEADER},
    {u"KFZ", u"Korekta Faktury Zakupu", PURCHASES, HEADER},
    {u"FWW", u"Faktura wewnętrzna", PURCHASES, HEADER},
    {u"FWU", u"Faktura wewnętrzna (WNT)", PURCHASES, HEADER},
    {u"KFW", u"Korekta Faktury wewnętrznej", PURCHASES, HEADER},
    {u"NK", u"Nota Korygująca Zakupy", u"ZAKUPY", {}, HEADER},
    {u"NKS", u"Nota Korygująca Sprzedaż", u"SPRZEDAZ", {}, HEADER},
    {u"RKP", u"Kasa Przyjmie KP", CASH, HEADER},
    {u"RKW", u"Kasa Wypłaci KW", CASH, HEADER},
    {u"MM", u"Magazyn MM", WAREHOUSE, HEADER},
    {u"MKS", u"Magazyn Korekta Stanu", WAREHOUSE, HEADER},
    {u"MRW", u"Magazyn RW", WAREHOUSE, HEADER},
    {u"MPW", u"Magazyn PW", WAREHOUSE, HEADER},
    {u"NO", u"Nota obciążeniowa", SALES, HEADER},
    {u"NWZ", u"Wezwanie do zapłaty", SALES, HEADER},
    {u"NOO", u"Nota odsetkowa", u"SPRZEDAZ", {}, HEADER},
    {u"KKO", u"Katalog Kontrahentów", u"KONTRAH", u"DOK_KONTRAH",
     u"hkontrah", u"KON_SKROT", u"KON_DATA_ZMI", u"KON_ID"},
    {u"KTO", u"Katalog Materiałów", u"TOWARY", u"DOK_TOWARY",
     u"htowar", u"TOW_INDEKS", u"TOW_DATA_ZMI", u"TOW_ID"},
    {u"ROZ", u"Rozrachunki", u"ROZRACH", {}, {}, {}, {}, {}},
    {u"PF", u"Pismo firmowe", {}, {}, HEADER},
    {u"TRA", u"Trasa", {}, {}, {}, {}, {}, {}},
    {u"SZK", u"Szkolenia Przacowników", {}, {}, {}, {}, {}, {}},
    {u"DZG", u"Działanie", u"DZIALANIA", u"DOK_DZIALANIA",
     u"ddok", u"DZG_SYMBOL", u"DZG_DATA", u"DZG_ID"},
    {u"A01", u"Ocena wykonalności", u"OCENA", u"DOK_OCENA",
     u"a01", u"A01_SYMBOL", u"A01_DATA", u"A01_ID"},
    {u"MZW", u"Magazyn Zwrot RW", WAREHOUSE, HEADER},
    {u"CMR", u"List przewozowy CMR", u"CMR", u"DOK_CMR", HEADER},
    {u"MZP", u"Magazyn Zwrot PW", WAREHOUSE, HEADER},
};

#undef SALES
#undef PURCHASES
#undef CASH
#undef WAREHOUSE
#undef HEADER

// Adding or removing a row stops the build until this number is changed as well.
static_assert(std::size(documentTypeTable) == 47);

} // namespace

std::span<const DocumentType> documentTypes()
{
    return documentTypeTable;
}

// Searches from the end, so a later row would win over an earlier one with the same code; at
// present each code occurs once. The comparison is exact and case-sensitive: "fsk" finds nothing.
const DocumentType *findDocumentType(QStringView code)
{
    const auto row = std::find_if(std::rbegin(documentTypeTable), std::rend(documentTypeTable),
                                  [code](const DocumentType &type) { return type.code == code; });
    // Dereferencing the reverse iterator and taking the address gives a plain pointer into the
    // table.
    return row == std::rend(documentTypeTable) ? nullptr : &*row;
}

int OpenDocumentByType(int id, const QString &kind, int mode, int extra1, int extra2, bool keepParams)
{
    QString code = kind;
    // "F S K" becomes "FSK"; only the space character is removed, so a tab would make the kind
    // unknown.
    code.remove(u' ');
    // Leaves before wPARAM is touched. The id 0 is refused in mode 1 only; other modes pass it on
    // to the library.
    if (code.isEmpty() || (id == 0 && mode == 1))
        return 0;

    if (!keepParams)
        wPARAM.clear();
    // The slots are filled before the kind is looked up, so an unknown kind returns 0 with wPARAM
    // already changed. For id 120 in mode 1, slot 0 holds "120" and slot 1 holds "1".
    wPARAM.set(0, QString::number(id));
    wPARAM.set(1, QString::number(mode));
    wPARAM.set(11, code);
    wPARAM.set(12, QString::number(extra1));
    wPARAM.set(13, QString::number(extra2));

    const DocumentType *type = findDocumentType(code);
    if (!type || type->library.isEmpty() || type->exportName.isEmpty())
        return 0;

    // First only the override and conversion libraries: an answer with "1" in
    // slot 5 opened the document completely. Otherwise the call is made again
    // with the kind's library, which the override may still answer for.
    const QString exportName = type->exportName.toString();
    // The last three arguments suppress the error message, look the export up directly, and let
    // "0" in slot 5 pass the call on. After such a "0" this call returns -99 although the override
    // ran, because no library is named here.
    const int result = CallModule(QString(), exportName, false, true, true);
    if (result != -99 && wPARAM[5] == u"1"_s)
        return result;
    // For "SPRZEDAZ" the loader ends up at the file libORB_SPRZEDAZ.so. A failure shows no message
    // and comes back as -99.
    return CallModule(type->library.toString() + u".dll"_s, exportName, false, true, true);
}

} // namespace tmr
