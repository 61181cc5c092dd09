/*
 * Leads from ticked kind boxes to the list of a contractor's documents. TickedDocumentKinds turns
 * the boxes into kind codes, SelectDocumentRegisters turns the codes into registers, and their ids
 * can go into the filter from which BuildContractorDocumentsQuery writes the SELECT. The header
 * view and the analytic view return the same column names in the same order, so one grid layout
 * fits both. ContractorDocumentFields sets that order and also decides which columns may narrow
 * the list. Filter values are bound, and each piece of SQL must stay together with its bindings.
 */
#include "registers/documents/contractor_documents.h"

#include "db/in_list.h"
#include "db/sql_dialect.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The header columns both views select, in the grid's order.
const char16_t *const headerColumns[] = {
    u"GLO_OZN",      u"GLO_SYMBOL",      u"GLO_TYT1", u"GLO_DATA_WYS", u"GLO_DATA_DOK",
    u"GLO_PLN_WARTOSC",
};
// These come after POZOSTALO, which is computed and therefore stands in neither array.
const char16_t *const headerColumnsAfterRest[] = {
    u"GLO_NETTO", u"GLO_DATA_TER", u"GLO_DATA_ZAK", u"GLO_TECZKA",
};
// The line columns of the analytic view, with the type of the NULL the
// header view selects in their place (so sums and filters work on both
// engines).
struct LineColumn
{
    const char16_t *name;
    const char16_t *nullType;
};
// The POZ_ prefix is how the code below tells line columns from header columns, so a column added
// here needs it, along with a NULL type that suits it.
const LineColumn lineColumns[] = {
    {u"POZ_MAG", u"VARCHAR(30)"},   {u"POZ_OZN", u"VARCHAR(10)"},  {u"POZ_INDEKS", u"VARCHAR(50)"},
    {u"POZ_NAZWA", u"VARCHAR(200)"}, {u"POZ_JM", u"VARCHAR(10)"},   {u"POZ_ILOSC", u"NUMERIC(19,4)"},
    {u"POZ_ID", u"INTEGER"},
};

// NULL counts as 0 on both sides: a value of 100 with GLO_ZAPLATA NULL leaves 100.
constexpr char16_t remaining[] =
    u"COALESCE(hglowka.GLO_PLN_WARTOSC, 0) - COALESCE(hglowka.GLO_ZAPLATA, 0)";

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The expression a field of the list is computed by.
QString fieldExpression(const QString &field, bool analytic)
{
    // The balance belongs to the whole document, so the analytic view shows 0; repeating it on
    // each line would inflate a sum.
    if (field == u"POZOSTALO"_s)
        return analytic ? u"0"_s : str(remaining);
    // Empty text tells narrowing() that the header view has no such column to compare.
    if (field.startsWith(u"POZ_"_s))
        return analytic ? u"hpozycje."_s + field : QString();
    return u"hglowka."_s + field;
}

// The narrowing: the column's text like the phrase, as typed.
QString narrowing(const db::SqlDialect &dialect, const ContractorDocumentsFilter &filter)
{
    // The expression is written out again because a WHERE clause cannot portably refer to the
    // alias POZOSTALO from the SELECT list.
    const QString expression = fieldExpression(filter.narrowColumn, filter.analytic);
    if (expression.isEmpty())
        return u"( 1 = 0 )"_s; // a column the header view does not have: no row has it
    switch (filter.narrowKind) {
    case GridFieldKind::Text:
    case GridFieldKind::Memo:
        // Letter case aside, as the suite's server compares texts.
        return u"( "_s + dialect.upper(expression) + u" LIKE "_s + dialect.upper(u":zakres"_s) + u" )"_s;
    // LIKE compares text, so numbers and dates are first turned into text by the dialect, and a
    // phrase such as "12%" then matches by leading characters.
    case GridFieldKind::Integer:
    case GridFieldKind::Float:
        return u"( "_s + dialect.numberText(expression) + u" LIKE :zakres )"_s;
    case GridFieldKind::Date:
        return u"( "_s + dialect.dateText(expression) + u" LIKE :zakres )"_s;
    case GridFieldKind::DateTime:
        return u"( "_s + dialect.dateTimeText(expression) + u" LIKE :zakres )"_s;
    default:
        return u"( "_s + dialect.valueText(expression) + u" LIKE :zakres )"_s;
    }
}

} // namespace

// A box is known by its position, not its caption: "Oferta" and "Faktura" each appear twice with
// different codes. Inserting or moving a box shifts the meaning of every later entry in the ticked
// list.
const QList<DocumentKindBox> &DocumentKindBoxes()
{
    static const QList<DocumentKindBox> boxes{
        {u"Zapytanie ofertowe"_s, {u"ZOS"_s}},
        {u"Oferta"_s, {u"OS "_s}},
        {u"Zamówienie"_s, {u"ZS "_s}},
        {u"WZ"_s, {u"WZ "_s}},
        {u"Faktura"_s, {u"FSK"_s, u"FSE"_s, u"FSU"_s, u"FSM"_s, u"FSX"_s, u"FSR"_s}},
        {u"Korekta WZ"_s, {u"KWZ"_s}},
        {u"Korekta  Faktura"_s, {u"KFS"_s, u"KFM"_s, u"KFX"_s}},
        {u"Proforma"_s, {u"FSP"_s}},
        {u"Zapytanie ofertowe"_s, {u"ZOZ"_s}},
        {u"Oferta"_s, {u"OZ "_s}},
        {u"Zamówienie"_s, {u"ZZ "_s}},
        {u"PZ"_s, {u"PZ "_s}},
        {u"Faktura"_s, {u"FZ "_s}},
        {u"Korekta PZ"_s, {u"KPZ"_s}},
        {u"Korekta  Faktura"_s, {u"KFZ"_s}},
        {u"Faktura wewnętrzna"_s, {u"FWW"_s, u"FWU"_s}},
        {u"Korekta Faktury wewn."_s, {u"KFW"_s}},
        {u"Nota korygująca zakupy"_s, {u"NK "_s}},
        {u"Nota korygująca sprzedaż"_s, {u"NKS"_s}},
        {u"Nota obciążeniowa"_s, {u"NO "_s}},
        {u"Nota odsetkowa"_s, {u"NOO"_s}},
        {u"Wezwanie do zapłaty"_s, {u"NWZ"_s}},
        {u"KP"_s, {u"RKP"_s}},
        {u"KW"_s, {u"RKW"_s}},
        {u"Przelew"_s, {u"PP "_s}},
        {u"PW"_s, {u"MPW"_s}},
        {u"RW"_s, {u"MRW"_s}},
        {u"Zlecenie transportowe"_s, {u"ZT "_s}},
        {u"Zlecenie warsztatowe"_s, {u"ZLW"_s}},
        {u"Zlecenie spedycji kolejowej"_s, {u"ZK "_s}},
    };
    return boxes;
}

// Box 4 alone yields FSK, FSE, FSU, FSM, FSX and FSR in that order, less those hidden by the
// permission bits.
QStringList TickedDocumentKinds(const QList<bool> &ticked, int permissionBits)
{
    QStringList kinds;
    const QList<DocumentKindBox> &boxes = DocumentKindBoxes();
    // Bounded by both lists, so a short ticked list is accepted and surplus entries are ignored.
    for (int i = 0; i < boxes.size() && i < ticked.size(); ++i) {
        if (!ticked.at(i))
            continue;
        for (const QString &code : boxes.at(i).codes) {
            // A kind of no area (transport and rail orders) is never hidden.
            const std::optional<RegisterKind> kind = FindRegisterKind(code);
            if (kind && kind->hiddenBy(permissionBits))
                continue;
            // Keeps the result free of duplicates even if two boxes come to share a code.
            if (!kinds.contains(code))
                kinds.append(code);
        }
    }
    return kinds;
}

QList<DocumentRegister> SelectDocumentRegisters(const QSqlDatabase &db, const QStringList &kinds)
{
    QList<DocumentRegister> registers;
    if (kinds.isEmpty())
        return registers;
    db::Bindings bindings;
    // inList returns the condition and adds its values to bindings. The rights condition uses
    // placeholders of another name, so both sets can be joined in one statement.
    const QString ofKinds = db::inList(u"REJ_OZN"_s, kinds, u"OZN"_s, bindings);
    const SqlCondition viewable = ViewableRegistersCondition(db);
    bindings.append(viewable.bindings);
    db::Query query(db, u"SELECT REJ_OZN, REJ_REJESTR, REJ_NAZWA FROM hrejestry WHERE "_s + ofKinds + u" AND "_s
                            + viewable.sql + u" ORDER BY REJ_OZN, REJ_REJESTR"_s);
    query.bind(bindings).exec();
    // The kind is selected first but the structure starts with the id, hence the order 1, 0, 2.
    while (query.next())
        registers.append({query.value(1).toInt(), query.value(0).toString(), query.value(2).toString()});
    return registers;
}

// Gives 19 names: GLO_ID, six header columns, POZOSTALO, four more header columns and seven line
// columns.
QStringList ContractorDocumentFields()
{
    QStringList fields{u"GLO_ID"_s};
    for (const char16_t *column : headerColumns)
        fields.append(str(column));
    fields.append(u"POZOSTALO"_s);
    for (const char16_t *column : headerColumnsAfterRest)
        fields.append(str(column));
    for (const LineColumn &column : lineColumns)
        fields.append(str(column.name));
    return fields;
}

// Text and bindings grow side by side: every condition added to the SQL brings its own values in
// the same branch.
ContractorDocumentsQuery BuildContractorDocumentsQuery(const QSqlDatabase &db,
                                                       const ContractorDocumentsFilter &filter)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    ContractorDocumentsQuery query;
    // In the analytic view GLO_ID repeats for each line of a document, so only POZ_ID can identify
    // a row.
    query.keyField = filter.analytic ? u"POZ_ID"_s : u"GLO_ID"_s;

    QStringList items;
    for (const QString &field : ContractorDocumentFields()) {
        if (field == u"POZOSTALO"_s) {
            // The alias is what gives the computed column the name the list knows it by.
            items.append((filter.analytic ? u"0"_s : str(remaining)) + u" AS POZOSTALO"_s);
            continue;
        }
        if (!field.startsWith(u"POZ_"_s)) {
            items.append(u"hglowka."_s + field);
            continue;
        }
        // Looks up the NULL type for the header view, where POZ_ID for example becomes CAST(NULL
        // AS INTEGER) AS POZ_ID.
        for (const LineColumn &column : lineColumns) {
            if (field != str(column.name))
                continue;
            items.append(filter.analytic ? QString(u"hpozycje."_s + field)
                                         : QString(u"CAST(NULL AS "_s + str(column.nullType) + u") AS "_s + field));
        }
    }
    QString sql = u"SELECT "_s + items.join(u", "_s);
    // The inner join also means that a document without lines does not appear in this view.
    if (filter.analytic) {
        // Lines whose POZ_STER is "T" or empty are left out.
        sql += u"\n  FROM hglowka INNER JOIN hpozycje ON ( hglowka.GLO_ID = hpozycje.POZ_GLO_ID )"
               " AND ( NOT ( hpozycje.POZ_STER = :T ) )"_s;
        query.bindings.append({u":T"_s, u"T"_s});
    } else {
        sql += u"\n  FROM hglowka"_s;
    }

    // A non-blank account takes precedence over the contractor id. Both branches use the
    // placeholder :ID, and only one of them runs.
    if (!RemoveSpaces(filter.account).isEmpty()) {
        sql += u"\n WHERE ( hglowka.GLO_ODB_SKROT = :ID )"_s;
        query.bindings.append({u":ID"_s, filter.account});
    } else {
        sql += u"\n WHERE ( hglowka.GLO_ODB_ID = :ID )"_s;
        query.bindings.append({u":ID"_s, filter.contractorId});
    }

    // Empty SQL means no narrowing by rights, not an absence of rights; a user who may see nothing
    // must arrive with a condition that is false. It is applied before the register choice, so it
    // holds for allDocuments too.
    if (!filter.viewable.sql.isEmpty()) {
        sql += u"\n   AND "_s + filter.viewable.sql;
        query.bindings.append(filter.viewable.bindings);
    }
    // allDocuments wins over currentRegisterOnly, and the list of registers counts only when both
    // are off.
    if (filter.allDocuments) {
        // Every register, within the view rights above.
    } else if (filter.currentRegisterOnly) {
        sql += u"\n   AND ( hglowka.GLO_REJESTR = :GLO_REJESTR )"_s;
        query.bindings.append({u":GLO_REJESTR"_s, filter.currentRegister});
    } else {
        sql += u"\n   AND "_s + db::inList(u"hglowka.GLO_REJESTR"_s, filter.registers, u"REJESTR"_s, query.bindings);
    }

    // Year and month are independent and compared as text, so 2024 and 3 are bound as "2024" and
    // "03".
    if (filter.year) {
        sql += u"\n   AND ( hglowka.GLO_ROK = :GLO_ROK )"_s;
        query.bindings.append({u":GLO_ROK"_s, QString::number(*filter.year)});
    }
    if (filter.month) {
        sql += u"\n   AND ( hglowka.GLO_MC = :GLO_MC )"_s;
        query.bindings.append({u":GLO_MC"_s, TwoDigitMonth(*filter.month)});
    }
    // Only a column of the list narrows it: nothing else reaches the SQL.
    if (ContractorDocumentFields().contains(filter.narrowColumn)) {
        // The column name becomes part of the SQL text while the phrase is bound. An empty
        // narrowColumn fails the test above, which leaves the list unnarrowed.
        sql += u"\n   AND "_s + narrowing(dialect, filter);
        query.bindings.append({u":zakres"_s, filter.phrase});
    }
    query.select = sql;
    return query;
}

// The width is a minimum: 3 gives "03" and 12 stays "12".
QString TwoDigitMonth(int month)
{
    return u"%1"_s.arg(month, 2, 10, QChar(u'0'));
}

} // namespace tmr::registers
