/*
 * Holds a fixed table of document kinds and answers which of them a category offers, which have
 * printing options and which permission bits hide one. The table is turned into RegisterKind
 * records once, on first use, and the lookup and the lists walk those records in table order. A
 * record keeps the raw texts, and its methods work out code, name and flags from them at every
 * call, so these depend on the exact layout of the texts.
 */
#include "foundation/data/register_kinds.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

struct KindRow
{
    // One letter per category that offers the kind. A "?" withdraws it from all of them; a leading
    // H and a B in any place are also read as flags.
    const char16_t *categories;
    // Here only the digits 1 to 4 are read, by restrictionMask; letters are passed over and the
    // text may be empty.
    const char16_t *options;
    // Fixed columns: the code padded with spaces to three characters, then " - ", then the name.
    // Without the padding, code() and name() would cut in the wrong place.
    const char16_t *entry;
};

// The table as the suite keeps it; texts exactly as written.
const KindRow kindRows[] = {
    {u"HEB", u"1", u"ZOS - Zapytanie Ofertowe Sprzedaż"},
    {u"HEB", u"1", u"OS  - Oferta Sprzedaży"},
    {u"HEB", u"1", u"ZS  - Zamówienie Sprzedaży"},
    {u"HEB", u"KA13", u"WZ  - WZ"},
    {u"HEB", u"KA13", u"KWZ - Korekta WZ"},
    {u"HEB", u"1", u"FSP - Faktura pro-forma"},
    {u"HEDB", u"NKPA1", u"FSK - Faktura Sprzedaży kraj"},
    {u"HEDB", u"NKPA1", u"FSE - Faktura Sprzedaży export"},
    {u"HEDB", u"NKPA1", u"FSU - Faktura Sprzedaży Unijna (WDT)"},
    {u"HED", u"KPA1", u"FSR - Paragon fiskalny"},
    {u"HEDB", u"NKPA1", u"FSM - Faktura Sprzedaży marża"},
    {u"HEDB", u"NKPA1", u"FSX - Faktura Sprzedaży usługa Unijna"},
    {u"HEDB", u"NKPA1", u"KFS - Korekta Faktury Sprzedaży"},
    {u"HEDB", u"NKPA1", u"KFM - Korekta Faktury Sprzedaży marża"},
    {u"EDB", u"NKPA1", u"KFX - Korekta Faktury usługa Unijna"},
    {u"HEB", u"2", u"ZOZ - Zapytanie Ofertowe Zakupy"},
    {u"HEB", u"2", u"OZ  - Oferta Zakupy"},
    {u"HEB", u"2", u"ZZ  - Zamówienie Zakupy"},
    {u"HEDB", u"KA23", u"PZ  - PZ"},
    {u"HEDB", u"KA23", u"KPZ - Korekta PZ"},
    {u"HEDB", u"ZKPA2", u"FZ  - Faktura Zakupu"},
    {u"HEDB", u"ZKPA2", u"KFZ - Korekta Faktury Zakupu"},
    {u"HEDB", u"ZKPA2", u"FWW - Faktura wewnętrzna"},
    {u"HEDB", u"ZKPA2", u"FWU - Faktura wewnętrzna (WNT)"},
    {u"HEDB", u"ZKPA2", u"KFW - Korekta Faktury wewnętrznej"},
    {u"HEB", u"2", u"NK  - Nota Korygująca Zakupy"},
    {u"HEB", u"1", u"NKS - Nota Korygująca Sprzedaż"},
    {u"HED", u"4", u"RK  - Kasa"},
    {u"H?", u"MK4", u"RKP - Kasa Przyjmie KP"},
    {u"H?", u"XK4", u"RKW - Kasa Wypłaci KW"},
    {u"H?", u"XK4", u"RKZ - Rozliczenie Zaliczki RZ"},
    {u"HED", u"K4", u"PP  - Przelewy"},
    {u"HED", u"K4", u"PPZ - Przelew ZUS"},
    {u"HED", u"K4", u"PPU - Przelew US"},
    {u"HED", u"K4", u"PPW - Wpłata"},
    {u"W", u"A", u"WWY - Dorvant Wypożyczenie"},
    {u"W", u"A", u"WZW - Dorvant Zwrot"},
    {u"W", u"A", u"WRE - Dorvant Regeneracja"},
    {u"W", u"A", u"WKJ - Dorvant Kontrola Jakości"},
    {u"W", u"A", u"WPZ - Dorvant Przychód Zewnętrzny"},
    {u"W", u"A", u"WWZ - Dorvant Wydanie Zewnętrzne"},
    {u"W", u"A", u"WBO - Dorvant Bilans Otwarcia"},
    {u"W", u"A", u"WLI - Dorvant Likwidacja"},
    {u"W", u"A", u"WMP - Dorvant MM+"},
    {u"W", u"A", u"WMR - Dorvant MM-"},
    {u"P", u"A", u"ZWP - Zelcenie Produkcyjne"},
    {u"P", u"A", u"PKP - Karta pracy"},
    {u"P", u"A", u"PKB - Karta braków"},
    {u"HEDB", u"KA3", u"MM  - Magazyn MM"},
    {u"HEDB", u"KA3", u"MKS - Magazyn Korekta Stanu"},
    {u"HEDB", u"KA3", u"MRW - Magazyn RW"},
    {u"HEDB", u"KA3", u"MPW - Magazyn PW"},
    {u"HEDB", u"KA3", u"MZW - Magazyn Zwrot RW"},
    {u"Z", u"", u"LWY - Lista wypłat"},
    {u"HZ", u"", u"KSI - Polecenia księgowe"},
    {u"I", u"", u"HDD - HDI Przychodzące"},
    {u"I", u"", u"HDW - HDI Wychodzące"},
    {u"I", u"", u"HDE - Eksport"},
    {u"I", u"", u"HDP - Paragon"},
    {u"I", u"", u"HDK - Kategoria III"},
    {u"I", u"", u"HPW - PW"},
    {u"P", u"A", u"PKZ - Karta Zmian"},
    {u"AEB", u"", u"ZT  - Zlecenia spedycyjne"},
    {u"HEDB", u"NK", u"NO  - Nota obciążeniowa"},
    {u"A", u"", u"ZKD - Karta drogowa"},
    {u"P", u"", u"PKK - Karta kooperacji"},
    {u"AE", u"", u"ZID - Dokumenty tankowań"},
    {u"P", u"", u"PRK - Produkcyjne Rejestry Kontrolne"},
    {u"P", u"", u"PRS - Produkcyjne Rejestry Świadectw"},
    {u"HDB", u"1", u"NWZ - Wezwanie do zapłaty"},
    {u"HDB", u"NK1", u"NOO - Nota odsetkowa"},
    {u"S", u"A", u"WSR - Dorvant Rezerwacja"},
    {u"S", u"A", u"WSW - Dorvant Wypożyczenie"},
    {u"S", u"A", u"WSN - Dorvant Naprawa"},
    {u"P", u"", u"PKJ - Rejestr Reklamacji"},
    {u"A", u"", u"ARP - Rejestr Ptaków"},
    {u"KE", u"", u"KKO - Katalog Kontrahentów"},
    {u"KE", u"", u"KTO - Katalog Materiałów"},
    {u"KE", u"", u"KHA - Lunex - harmonogramy"},
    {u"A", u"", u"AZN - Zapomogi niepotrącone"},
    {u"AE", u"", u"SUM - Umowy na wywóz śmieci"},
    {u"AE", u"", u"SZL - Zlecenia na wywóz śmieci"},
    {u"AE", u"", u"SPO - Przekazanie odpadu"},
    {u"A", u"", u"KOM - Umowy komisowe"},
    {u"A", u"", u"KOS - Umowy szukam"},
    {u"RE", u"", u"ROZ - Rozrachunki"},
    {u"KE", u"", u"PLK - Plan kont"},
    {u"HB", u"", u"PF  - Pismo firmowe"},
    {u"H", u"", u"DEL - Delegacje"},
    {u"A", u"", u"ZK  - Zlecenia spedycyjne kolejowe"},
    {u"A", u"", u"ZKA - Awizo wagonów"},
    {u"A", u"", u"ZKP - Karta przeładunkowa"},
    {u"A", u"", u"ZKB - Dokument R25"},
    {u"A", u"", u"ZKC - Dokument R27"},
    {u"A", u"", u"ZKF - Tor dzierżawny - wstawienie"},
    {u"A", u"", u"ZKE - Tor dzierżawny - wyciągnięcie"},
    {u"A", u"", u"ZKZ - Instrukcja zwrotu wagonów"},
    {u"HE", u"", u"TRA - Trasa"},
    {u"Z", u"", u"SZK - Szkolenia Przacowników"},
    {u"P", u"", u"DZG - Działanie"},
    {u"H", u"", u"BHP - Wydanie"},
    {u"H", u"", u"KPO - Karta Przekazania Odpadu"},
    {u"A", u"A3", u"ZLW - Zlecenie warsztatowe"},
    {u"HA", u"", u"CMR - List przewozowy"},
    {u"HEDB", u"ZKPA2", u"RZ  - Inne koszty"},
    {u"HEDB", u"ZKPA1", u"RS  - Inne przychody"},
    {u"HEDB", u"NK", u"KNO - Korekta Noty obciążeniowej"},
    {u"H", u"", u"HDO - Dziennik odbiorczy "},
    {u"HEDB", u"KA3", u"MZP - Magazyn Zwrot PW"},
    {u"Z", u"", u"SOT - Dokumenty DRAV OT"},
    {u"Z", u"", u"SLT - Dokumenty DRAV LT"},
};

QList<RegisterKind> buildKinds()
{
    QList<RegisterKind> kinds;
    kinds.reserve(std::size(kindRows));
    for (const KindRow &row : kindRows) {
        kinds.append({QString::fromUtf16(row.categories), QString::fromUtf16(row.options),
                      QString::fromUtf16(row.entry)});
    }
    return kinds;
}

} // namespace

// A two-letter code keeps its padding: "OS  - Oferta Sprzedaży" gives "OS " with a space at the
// end, so code that compares or lists codes trims it.
QString RegisterKind::code() const
{
    return entry.left(3);
}

// Skips three characters of code and three of separator. Spaces at the end of an entry stay in the
// name.
QString RegisterKind::name() const
{
    return entry.mid(6);
}

// The "?" test makes a row such as "H?" (RKP, RKW, RKZ) false for every category, H included.
bool RegisterKind::offeredTo(QChar category) const
{
    return categories.contains(category) && !categories.contains(u'?');
}

// Reads the first letter only, so the order within categories matters. An "H?" row still counts
// here, though offeredTo refuses it.
bool RegisterKind::isFollowUpDocument() const
{
    return categories.startsWith(u'H');
}

bool RegisterKind::hasPrintingOptions() const
{
    return categories.contains(u'B');
}

int RegisterKind::restrictionMask() const
{
    int mask = 0;
    for (const QChar c : options) {
        // Digit 1 gives 4, 2 gives 8, 3 gives 16 and 4 gives 32. "KA13" thus gives 4 | 16 = 20,
        // and options without such a digit give 0.
        if (c >= u'1' && c <= u'4')
            mask |= 4 << (c.unicode() - u'1');
    }
    return mask;
}

// One shared bit is enough: a kind with mask 20 is hidden by 4 as well as by 16. A kind with mask
// 0 is never hidden.
bool RegisterKind::hiddenBy(int permissionBits) const
{
    return (restrictionMask() & permissionBits) != 0;
}

// The list lives until the program ends, so callers may hold the reference.
const QList<RegisterKind> &RegisterKinds()
{
    static const QList<RegisterKind> kinds = buildKinds();
    return kinds;
}

std::optional<RegisterKind> FindRegisterKind(const QString &code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const RegisterKind &kind : RegisterKinds()) {
        // Both sides are trimmed, so "FZ" and "FZ " find the same row; letter case must match.
        if (kind.code().trimmed() == wanted)
            return kind;
    }
    return std::nullopt;
}

// Permission bits play no part here; a caller that has to respect them asks hiddenBy for each
// result. A category that no row names gives an empty list.
QList<RegisterKind> RegisterKindsOfferedTo(QChar category)
{
    QList<RegisterKind> offered;
    for (const RegisterKind &kind : RegisterKinds()) {
        if (kind.offeredTo(category))
            offered.append(kind);
    }
    return offered;
}

QStringList PrintingOptionKindCodes()
{
    QStringList codes;
    for (const RegisterKind &kind : RegisterKinds()) {
        // Rows with "HEDB" pass and those with "HED" do not; neither "?" nor the permission bits
        // are looked at.
        if (kind.hasPrintingOptions())
            codes.append(kind.code().trimmed());
    }
    return codes;
}

} // namespace tmr
