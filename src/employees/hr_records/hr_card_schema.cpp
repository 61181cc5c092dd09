/*
 * Turns rows of zkarts into grid columns and builds the statements that read, copy, confirm and
 * delete the entries in zkart. fromRecord fills an HrCardSchema, from which HrCardColumnPlan lays
 * out the entry grid and HrCardPlanColumns the plan list. Template functions work on entries of
 * KAD_TYP 2, whose KAD_KON_ID is the SLO_ID of a row in slownik; the confirmation list and the
 * plan read KAD_TYP 1, where the same column joins hkontrah. The functions that write make their
 * changes inside a db::Transaction and commit after the last statement.
 */
#include "employees/hr_records/hr_card_schema.h"

#include "db/schema_catalogue.h"
#include "employees/column_names.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/row_insert.h"
#include "platform/error.h"

#include <QSqlField>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

const QString entriesTable = u"zkart"_s;

// A caption of blanks counts as no caption here, so "  " hides its column in the entry grid.
bool hasCharacter(const QString &caption)
{
    return !caption.trimmed().isEmpty();
}

// A flag read from either engine: a number, or a text "1"/"0".
bool flagValue(const QVariant &value)
{
    // A null, or a text that is not a number, converts to 0 and so reads as false.
    return value.toInt() != 0;
}

// The column stays hidden because visible keeps its default of false. It is still part of the
// plan, which needs one element for each selected field.
HrCardColumn hiddenKey(const QString &field)
{
    HrCardColumn c;
    c.field = field;
    c.width = 30;
    c.readOnly = true;
    return c;
}

HrCardColumn captioned(const QString &field, const QString &caption, int width, bool visible)
{
    HrCardColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.visible = visible;
    return c;
}

// Two stamps may share a caption such as "Data"; the group tells them apart.
HrCardColumn stamp(const QString &field, const QString &caption, const QString &group, int width, bool visible)
{
    HrCardColumn c = captioned(field, caption, width, visible);
    c.group = group;
    c.readOnly = true;
    return c;
}

TKolumna planColumn(const QString &field, const QString &caption, int width, bool visible,
                    const QString &group = {})
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Naglowek = group;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = true;
    return k;
}

// Checks that a name the caller gives is a column of zkart, so it may be
// written into a statement.
QString entryColumn(const QString &field)
{
    // A column name cannot be bound as a parameter and has to be joined into the SQL text, so a
    // name the catalogue does not know stops here with an Error.
    if (!IsHrCardEntryColumn(field))
        throw Error(u"Nieznana kolumna karty kadrowej: "_s + field);
    // Upper case lets ConfirmationSql compare the name with its own list, which is case-sensitive:
    // "kad_data1" becomes "KAD_DATA1" and is found there.
    return field.toUpper();
}

} // namespace

HrCardSchema HrCardSchema::fromRecord(const QSqlRecord &r)
{
    // Column numbers start at 1 and list indexes at 0, so KAS_TEKST3 lands in KAS_TEKST[2]. The
    // loops assign by index and rely on the lists having been created with 5, 8 and 2 elements.
    HrCardSchema s;
    s.KAS_ID = r.value(u"KAS_ID"_s).toInt();
    s.KAS_LP = r.value(u"KAS_LP"_s).toInt();
    s.KAS_TYP = r.value(u"KAS_TYP"_s).toInt();
    s.KAS_NAZWA = r.value(u"KAS_NAZWA"_s).toString();
    for (int i = 1; i <= 5; ++i) {
        s.KAS_TEKST[i - 1] = r.value(numberedColumn(u"KAS_TEKST"_s, i)).toString();
        s.KAS_SLOWNIK[i - 1] = r.value(numberedColumn(u"KAS_SLOWNIK"_s, i)).toInt();
    }
    for (int i = 1; i <= 8; ++i)
        s.KAS_LICZBA[i - 1] = r.value(numberedColumn(u"KAS_LICZBA"_s, i)).toString();
    for (int i = 1; i <= 2; ++i)
        s.KAS_DATA[i - 1] = r.value(numberedColumn(u"KAS_DATA"_s, i)).toString();
    s.KAS_UWAGI = flagValue(r.value(u"KAS_UWAGI"_s));
    s.KAS_CYKL = flagValue(r.value(u"KAS_CYKL"_s));
    s.KAS_TERMIN = flagValue(r.value(u"KAS_TERMIN"_s));
    s.KAS_ZATW = flagValue(r.value(u"KAS_ZATW"_s));
    s.KAS_PLAN = r.value(u"KAS_PLAN"_s).toInt();
    return s;
}

QList<HrCardSchema> ReadHrCardSchemas(const QSqlDatabase &db)
{
    db::Query q(db, u"SELECT * FROM zkarts ORDER BY KAS_LP, KAS_ID"_s);
    q.exec();
    QList<HrCardSchema> schemas;
    while (q.next())
        schemas.append(HrCardSchema::fromRecord(q.record()));
    return schemas;
}

std::optional<HrCardSchema> ReadHrCardSchema(const QSqlDatabase &db, int schemaId)
{
    db::Query q(db, u"SELECT * FROM zkarts WHERE KAS_ID = :ID"_s);
    q.bind(u":ID"_s, schemaId).exec();
    if (!q.next())
        return std::nullopt;
    return HrCardSchema::fromRecord(q.record());
}

QStringList ReadDictionaryNames(const QSqlDatabase &db, int kind)
{
    return DictionaryTexts(db, kind, u"SLO_NAZWA"_s);
}

QStringList HrCardCycles()
{
    return {u"1/d"_s, u"1/t"_s, u"1/m"_s, u"2/m"_s, u"6/r"_s, u"4/r"_s, u"2/r"_s, u"1/r"_s};
}

QStringList HrCardEntryFields()
{
    // These 27 fields stand in the same order as the columns HrCardColumnPlan appends. A field
    // added here needs its column at the same place there.
    QStringList fields{u"KAD_DATA"_s};
    for (int i = 1; i <= 5; ++i)
        fields.append(numberedColumn(u"KAD_TEKST"_s, i));
    for (int i = 1; i <= 8; ++i)
        fields.append(numberedColumn(u"KAD_LICZBA"_s, i));
    fields << u"KAD_DATA1"_s << u"KAD_DATA2"_s << u"KAD_UWAGI"_s << u"KAD_CYKL"_s << u"KAD_TERMIN"_s
           << u"KAD_DATA_ZATW"_s << u"KAD_NICK_ZATW"_s << u"KAD_DATA_ZMI"_s << u"KAD_NICK_ZMI"_s << u"KAD_KAS_ID"_s
           << u"KAD_KON_ID"_s << u"KAD_TYP"_s << u"KAD_ID"_s;
    return fields;
}

QList<HrCardColumn> HrCardColumnPlan(const HrCardSchema &schema, const DictionaryNames &names)
{
    QList<HrCardColumn> plan;
    plan.append(captioned(u"KAD_DATA"_s, u"Data"_s, 63, true));
    for (int i = 0; i < 5; ++i) {
        // value(i) gives an empty text, or 0 for the dictionary kind, when the list is shorter
        // than expected; the column is then hidden and has no dictionary.
        const QString caption = schema.KAS_TEKST.value(i);
        HrCardColumn c = captioned(numberedColumn(u"KAD_TEKST"_s, i + 1), caption, 200, hasCharacter(caption));
        const int kind = schema.KAS_SLOWNIK.value(i);
        if (kind > 0) {
            c.dictionaryKind = kind;
            c.headerHint = QString::number(kind);
            // Name and caption are joined without a separator: "Kursy" and "Rodzaj" give
            // "KursyRodzaj".
            c.hint = schema.KAS_NAZWA + caption;
            // An empty std::function throws when called, so a caller that needs no pick lists may
            // pass one. Otherwise names runs once for each text column with a kind, at most five
            // times a plan.
            if (names)
                c.pickList = names(kind);
        }
        plan.append(c);
    }
    for (int i = 0; i < 8; ++i) {
        const QString caption = schema.KAS_LICZBA.value(i);
        plan.append(captioned(numberedColumn(u"KAD_LICZBA"_s, i + 1), caption, 60, hasCharacter(caption)));
    }
    for (int i = 0; i < 2; ++i) {
        const QString caption = schema.KAS_DATA.value(i);
        plan.append(captioned(numberedColumn(u"KAD_DATA"_s, i + 1), caption, 63, hasCharacter(caption)));
    }
    plan.append(captioned(u"KAD_UWAGI"_s, u"Uwagi"_s, 200, schema.KAS_UWAGI));
    HrCardColumn cycle = captioned(u"KAD_CYKL"_s, u"Cykl"_s, 40, schema.KAS_CYKL);
    cycle.pickList = HrCardCycles();
    plan.append(cycle);
    plan.append(captioned(u"KAD_TERMIN"_s, u"Termin"_s, 63, schema.KAS_TERMIN));
    const QString confirmation = u"Potwierdzenie"_s;
    const QString change = u"Ostatnia zmiana"_s;
    plan.append(stamp(u"KAD_DATA_ZATW"_s, u"Data"_s, confirmation, 120, schema.KAS_ZATW));
    plan.append(stamp(u"KAD_NICK_ZATW"_s, u"Osoba"_s, confirmation, 80, schema.KAS_ZATW));
    plan.append(stamp(u"KAD_DATA_ZMI"_s, u"Data"_s, change, 120, true));
    plan.append(stamp(u"KAD_NICK_ZMI"_s, u"Osoba"_s, change, 80, true));
    for (const QString &key : {u"KAD_KAS_ID"_s, u"KAD_KON_ID"_s, u"KAD_TYP"_s, u"KAD_ID"_s})
        plan.append(hiddenKey(key));
    return plan;
}

QString TemplateEntriesSql()
{
    // The select list comes from HrCardEntryFields, so a result column has the same position as
    // its element in HrCardColumnPlan.
    return u"SELECT "_s + HrCardEntryFields().join(u", "_s)
           + u"\n  FROM zkart\n WHERE KAD_KAS_ID = :KAS_ID AND KAD_KON_ID = :KON_ID AND KAD_TYP = 2"_s;
}

int CopyHrCardTemplate(const QSqlDatabase &db, int templateId, const QString &nick, const QDateTime &now)
{
    // The column list comes from the catalogue, so a column listed there is copied without being
    // named here. The lookup relies on zkart being in the catalogue.
    const db::TableDef table = *db::catalogue().table(entriesTable);
    db::Transaction transaction(db);
    // The dictionary row has to exist first, because the id it gets becomes the KAD_KON_ID of the
    // copied entries.
    const int copy = insertRow(db, u"slownik"_s,
                               {{u"SLO_SLOWNIK"_s, HrCardTemplateKind}, {u"SLO_NAZWA"_s, u"Nowy szablon"_s}})
                         .toInt();
    db::Query source(db, u"SELECT * FROM zkart WHERE KAD_TYP = 2 AND KAD_KON_ID = :ID ORDER BY KAD_ID"_s);
    source.bind(u":ID"_s, templateId).exec();
    // The rows are gathered before the first insert, so that no insert into zkart runs while the
    // SELECT on the same table is still being read.
    QList<QVariantMap> rows;
    while (source.next()) {
        QVariantMap row;
        for (const db::Column &column : table.columns()) {
            // The identity column is left out so that the database numbers the copy itself.
            if (column.type == db::ColumnType::Identity)
                continue;
            const QVariant value = source.value(column.name);
            // The null test comes before the conversion, so an unset date is copied as null; other
            // dates are bound as real date values, in whatever form the driver returned them.
            if (column.type == db::ColumnType::Date)
                row.insert(column.name, value.isNull() ? QVariant() : QVariant(db::toDate(value)));
            else if (column.type == db::ColumnType::DateTime)
                row.insert(column.name, value.isNull() ? QVariant() : QVariant(db::toDateTime(value)));
            else
                row.insert(column.name, value);
        }
        // These three replace values copied by the loop above, so they must follow it. QVariantMap
        // keys are case-sensitive: a different spelling from the catalogue's would add a second
        // entry for the column. The confirmation stamps are not replaced.
        row.insert(u"KAD_KON_ID"_s, copy);
        row.insert(u"KAD_NICK_ZMI"_s, nick);
        row.insert(u"KAD_DATA_ZMI"_s, now);
        rows.append(row);
    }
    for (const QVariantMap &row : std::as_const(rows))
        insertRow(db, entriesTable, row);
    transaction.commit();
    return copy;
}

void DeleteHrCardTemplate(const QSqlDatabase &db, int templateId)
{
    db::Transaction transaction(db);
    // KAD_TYP = 2 is essential: KAD_KON_ID also holds the ids of employees, so without it deleting
    // template 7 would remove the entries of employee 7 too.
    db::execute(db, u"DELETE FROM zkart WHERE KAD_TYP = 2 AND KAD_KON_ID = :ID"_s, {{u":ID"_s, templateId}});
    // The kind is tested along with the id, so an id belonging to another dictionary deletes
    // nothing from slownik.
    db::execute(db, u"DELETE FROM slownik WHERE SLO_ID = :ID AND SLO_SLOWNIK = :KIND"_s,
                {{u":ID"_s, templateId}, {u":KIND"_s, HrCardTemplateKind}});
    transaction.commit();
}

bool IsHrCardEntryColumn(const QString &field)
{
    return !field.trimmed().isEmpty() && db::catalogue().hasColumn(entriesTable, field);
}

QString ConfirmationSql(const QString &nameField, const QString &dateField)
{
    // Both names are checked before a statement is built, and come back in upper case for the
    // comparison below.
    const QString name = entryColumn(nameField);
    const QString date = entryColumn(dateField);
    QStringList fields{u"NULL AS DS_OZN"_s, u"KON_SKROT"_s, u"KAD_TEKST1"_s, u"KAD_DATA1"_s, u"KAD_ID"_s};
    // A column already listed is not selected twice. With KAD_TEKST1 as the name and KAD_DATA2 as
    // the date, KAD_DATA2 alone is added; the same name given for both is added once at most.
    for (const QString &field : {name, date}) {
        if (!fields.contains(field))
            fields.append(field);
    }
    // KAD_TYP = 1 keeps template entries out of the join; their KAD_KON_ID is a dictionary id and
    // could match an unrelated row of hkontrah.
    return u"SELECT "_s + fields.join(u", "_s)
           + u"\n  FROM zkart INNER JOIN hkontrah ON KAD_KON_ID = KON_ID\n WHERE "_s + name
           + u" = :NAZWA\n   AND KAD_TYP = 1 AND KAD_KAS_ID = :KAS_ID"_s;
}

QDate ProposedConfirmationDate(const QDate &today)
{
    // When the target month lacks the day, QDate takes its last day: 29 February 2024 gives 28
    // February 2025.
    return today.addMonths(12);
}

void ConfirmEntries(const QSqlDatabase &db, const QList<int> &entryIds, const QString &dateField, const QDate &date)
{
    const QString field = entryColumn(dateField);
    // entryColumn proves that the column exists, not that it holds a date, so the type is tested
    // separately. Both checks run before the transaction starts, so a refused field writes
    // nothing.
    const std::optional<db::Column> column = db::catalogue().column(entriesTable, field);
    if (!column || !column->isDate())
        throw Error(u"Nieznana kolumna karty kadrowej: "_s + dateField);
    db::Transaction transaction(db);
    // The text is the same for each entry, with the date and the id bound per run. An empty list
    // of ids commits without an update.
    const QString sql = u"UPDATE zkart SET "_s + db::dialectOf(db).quoteIdentifier(field)
                        + u" = :DATA WHERE KAD_ID = :ID"_s;
    for (const int id : entryIds)
        db::execute(db, sql, {{u":DATA"_s, date}, {u":ID"_s, id}});
    transaction.commit();
}

QList<TKolumna> HrCardPlanColumns(const HrCardSchema &schema)
{
    // The columns follow the select list of HrCardPlanQuery, name for name, except that the
    // entry's KAD_ID arrives as ID. A change to one needs the same change in the other.
    QList<TKolumna> columns;
    columns.append(planColumn(u"ID"_s, u"ID"_s, 30, false));
    columns.append(planColumn(u"KON_ID"_s, u"KON_ID"_s, 30, false));
    columns.append(planColumn(u"KON_NAZWA1"_s, u"Nazwisko"_s, 100, true));
    columns.append(planColumn(u"KON_NAZWA2"_s, u"Imię"_s, 100, true));
    // Four texts and four numbers are offered, as many as the plan's query selects; captions for
    // KAD_TEKST5 and KAD_LICZBA5..8 have no column in this list.
    for (int i = 0; i < 4; ++i) {
        const QString caption = schema.KAS_TEKST.value(i);
        columns.append(planColumn(numberedColumn(u"KAD_TEKST"_s, i + 1), caption, 150, !caption.isEmpty()));
    }
    for (int i = 0; i < 4; ++i) {
        const QString caption = schema.KAS_LICZBA.value(i);
        columns.append(planColumn(numberedColumn(u"KAD_LICZBA"_s, i + 1), caption, 60, !caption.isEmpty()));
    }
    for (int i = 0; i < 2; ++i) {
        const QString caption = schema.KAS_DATA.value(i);
        columns.append(planColumn(numberedColumn(u"KAD_DATA"_s, i + 1), caption, 63, !caption.isEmpty()));
    }
    columns.append(planColumn(u"KAD_UWAGI"_s, u"Uwagi"_s, 200, schema.KAS_UWAGI));
    columns.append(planColumn(u"KAD_CYKL"_s, u"Cykl"_s, 30, schema.KAS_CYKL));
    columns.append(planColumn(u"KAD_TERMIN"_s, u"Termin"_s, 63, schema.KAS_TERMIN));
    columns.append(planColumn(u"KAD_NICK_ZATW"_s, u"Osoba"_s, 60, schema.KAS_ZATW, u"Potwierdzenie"_s));
    columns.append(planColumn(u"KAD_DATA_ZATW"_s, u"Data"_s, 120, schema.KAS_ZATW, u"Potwierdzenie"_s));
    return columns;
}

PlanQuery HrCardPlanQuery(const QSqlDatabase &db, int schemaId, bool plan, const QDate &first, const QDate &last)
{
    // The plan filters by due date and the statement by entry date; the selected columns are the
    // same for both.
    const QString dateColumn = plan ? u"KAD_TERMIN"_s : u"KAD_DATA"_s;
    PlanQuery q;
    // The period is [first day, day after the last): the last day counts
    // whatever its time, and a date column compares the same way on both engines.
    // The key is the entry: an employee with several entries in the period
    // has one row for each, and marks and paging need a key of their own.
    q.sql = u"SELECT KAD_ID AS [ID], KON_ID, KON_NAZWA1, KON_NAZWA2, "
            u"KAD_TEKST1, KAD_TEKST2, KAD_TEKST3, KAD_TEKST4, KAD_LICZBA1, KAD_LICZBA2, KAD_LICZBA3, KAD_LICZBA4, "
            u"KAD_DATA1, KAD_DATA2, KAD_UWAGI, KAD_CYKL, KAD_TERMIN, KAD_NICK_ZATW, KAD_DATA_ZATW\n"
            u"  FROM zkart INNER JOIN hkontrah ON KON_ID = KAD_KON_ID\n"
            u" WHERE KAD_KAS_ID = :ID AND KAD_TYP = 1\n"
            u"   AND "_s
            + db::dialectOf(db).inRange(dateColumn, u":DATAOD"_s, u":DATADO"_s);
    // The parameter :ID is the schema, unlike the result column ID, which is the entry. For 1 to
    // 31 March the upper bound is 1 April, so an entry of 31 March at 15:00 is still inside.
    q.bindings = {{u":ID"_s, schemaId}, {u":DATAOD"_s, first}, {u":DATADO"_s, last.addDays(1)}};
    return q;
}

} // namespace tmr::employees
