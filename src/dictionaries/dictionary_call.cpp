/*
 * Works on the rows of one kind in the table slownik for a caller: it prepares the list, seeds,
 * adds, edits and deletes rows, and hands a choice back. The caller fills fields such as SLOWNIK,
 * KOD and NAZWA, then prepareShowing() or Domyslny() derives m_layout and m_filterValue from them.
 * Later queries and writes depend on these two, so one of the two calls has to come first. New
 * rows are stored through insertValues() and single edits through writeField(); choose() and
 * hide() put the result into OZNACZONE_KOD, ID and NAZWA.
 */
#include "dictionaries/dictionary_call.h"

#include "db/db_error.h"
#include "db/in_list.h"
#include "platform/error.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/register_kinds.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

const QString table = u"slownik"_s;
const QString composedNameField = u"SLO_PAR11"_s;

// The rows of a pick-list source: each row's columns as text. A source that
// cannot be read (a table of another module missing here) gives no rows.
QList<QStringList> sourceRows(const QSqlDatabase &db, const QString &sql, const db::Bindings &bindings = {})
{
    QList<QStringList> rows;
    try {
        db::Query query(db, db::dialectOf(db).translateBrackets(sql));
        query.bind(bindings).exec();
        const int columns = query.record().count();
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i)
                row.append(query.value(i).toString());
            rows.append(row);
        }
    } catch (const db::DbError &) {
        // An error part way through also discards the rows already read, so a list is either
        // complete or empty.
        return {};
    }
    return rows;
}

// Values and texts are appended in step, so the same index in both lists belongs to one row. A
// column beyond the end of a row gives an empty string.
PickList valuesAndTexts(const QList<QStringList> &rows, int valueColumn, int textColumn)
{
    PickList list;
    for (const QStringList &row : rows) {
        list.values.append(row.value(valueColumn));
        list.texts.append(row.value(textColumn));
    }
    return list;
}

// Leaves the values empty, for columns where the shown text is itself what gets stored.
PickList texts(const QList<QStringList> &rows, int column)
{
    PickList list;
    for (const QStringList &row : rows)
        list.texts.append(row.value(column));
    return list;
}

// The same column list serves SELECT and ORDER BY, so rows are sorted by the first named column,
// then the next. It is joined into the SQL text and must be made of column names, not of data.
QList<QStringList> kindColumn(const QSqlDatabase &db, const QString &columns, int kind)
{
    return sourceRows(db, u"SELECT "_s + columns + u" FROM slownik WHERE SLO_SLOWNIK = :K ORDER BY "_s + columns,
                      {{u":K"_s, kind}});
}

// The short names of the organisational units whose program letters hold the letter.
QList<QStringList> units(const QSqlDatabase &db, QChar program)
{
    const db::SqlDialect &d = db::dialectOf(db);
    return sourceRows(db,
                      u"SELECT KON_ID, KON_SKROT FROM hkontrah WHERE (KON_TYP = :TYP) AND ("_s
                          + d.likeIgnoreCase(u"KON_PROG"_s, u":PROG"_s) + u") ORDER BY KON_SKROT, KON_ID"_s,
                      {{u":TYP"_s, u"J"_s}, {u":PROG"_s, db::SqlDialect::likeContains(QString(program))}});
}

QString fieldText(const QVariantMap &row, const QString &field)
{
    // A missing field and a null both come out as an empty string, so callers need no separate
    // test.
    return row.value(field).toString();
}

// Also the guard for field names that are later joined into SQL text or set on a record.
bool isSlownikColumn(const QString &field)
{
    return db::catalogue().hasColumn(table, field);
}

} // namespace

QStringList mailRegisterKinds()
{
    return PrintingOptionKindCodes();
}

QSqlDatabase DictionaryCall::database() const
{
    // Falls back to the data module's connection when none was given. It is asked afresh on each
    // use, so the choice follows m_db as it stands then.
    return m_db.isValid() ? m_db : dataModule().POLACZENIE();
}

// ---------------------------------------------------------------- the list

QString DictionaryCall::filterValue() const
{
    // The caller's ID is turned into text because it is compared with SLO_KOD: an ID of 17 selects
    // the rows whose code is "17".
    switch (m_layout.filter) {
    case RowFilter::CallerCode:
        return KOD;
    case RowFilter::CallerId:
        return QString::number(ID);
    case RowFilter::None:
        break;
    }
    return {};
}

QString DictionaryCall::filterSql() const
{
    // filterBindings() tests the same condition, so the :KOD marker and its value appear together
    // or not at all. Change both at once.
    return m_layout.filter == RowFilter::None ? QString() : u" AND ( SLO_KOD = :KOD ) "_s;
}

db::Bindings DictionaryCall::filterBindings() const
{
    db::Bindings bindings{{u":SLO_SLOWNIK"_s, SLOWNIK}};
    if (m_layout.filter != RowFilter::None)
        bindings.append({u":KOD"_s, m_filterValue});
    return bindings;
}

QString DictionaryCall::listSql() const
{
    // The mark is not read from the table: the column comes back null in each row.
    QStringList columns{u"NULL AS "_s + QString::fromUtf16(MarkField)};
    columns += m_layout.fields();
    return u"SELECT "_s + columns.join(u", "_s) + u" FROM slownik WHERE SLO_SLOWNIK = :SLO_SLOWNIK"_s + filterSql();
}

db::Bindings DictionaryCall::listBindings() const
{
    return filterBindings();
}

QString DictionaryCall::defaultOrder()
{
    // The square brackets have to pass through the dialect's translateBrackets() before the text
    // reaches an engine.
    return u"[SLO_KOD],[SLO_NAZWA]"_s;
}

QVariantMap DictionaryCall::readRow(int id) const
{
    QVariantMap row;
    // An empty map is how callers recognise a missing row; an id of 0 or less gets it without a
    // query.
    if (id <= 0)
        return row;
    db::Query query(database(), u"SELECT * FROM slownik WHERE SLO_ID = :ID "_s);
    query.bind(u":ID"_s, id).exec();
    if (query.next()) {
        const QSqlRecord record = query.record();
        // Keys are put in upper case because PostgreSQL reports column names in lower case, while
        // lookups here use names such as SLO_KOD.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toUpper(), query.value(i));
    }
    return row;
}

QStringList DictionaryCall::kindCodes() const
{
    // The row filter is left out on purpose of the query: codes of the whole kind are returned,
    // including rows that the current list does not show.
    QStringList codes;
    db::Query query(database(), u"SELECT SLO_KOD FROM slownik WHERE SLO_SLOWNIK = :SLO_SLOWNIK "_s);
    query.bind(u":SLO_SLOWNIK"_s, SLOWNIK).exec();
    while (query.next())
        codes.append(query.value(0).toString());
    return codes;
}

// ---------------------------------------------------------------- showing

void DictionaryCall::newCall(int kind)
{
    // Only the caller's fields are reset. m_layout and m_filterValue still describe the previous
    // call until prepareShowing() or Domyslny() replaces them.
    ID = 0;
    SLOWNIK = kind;
    TRYB = 0;
    NAZWA.clear();
    OZNACZONE_KOD.clear();
    KOD.clear();
}

Showing DictionaryCall::prepareShowing(const QString &previousCaption, const LayoutContext &context)
{
    m_context = context;
    // These fields overwrite whatever the given context held, and must be set before layoutFor()
    // reads them.
    m_context.callerMode = TRYB;
    m_context.callerName = NAZWA;
    m_context.callerCode = KOD;
    m_context.previousCaption = previousCaption;
    m_layout = layoutFor(SLOWNIK, m_context);
    // Kept as a copy because hide() later overwrites ID with the chosen row. A filter computed
    // again from ID would then select different rows.
    m_filterValue = filterValue();

    Showing showing;
    // Has to be read before SprawdzOznaczone(), which clears the value "TAK". That value therefore
    // shows the selection with no row marked.
    showing.selectionShown = !OZNACZONE_KOD.isEmpty() || m_layout.selectionColumn;
    // Seeding comes before the next two steps so that they see the new rows too.
    if (m_layout.seedRows)
        seed();
    SprawdzDomyslny(defaultOrder());
    showing.preselected = SprawdzOznaczone();
    // This may insert a row, whose id becomes the list's position. It also empties NAZWA, so the
    // layout context above had to take its copy earlier.
    if (m_layout.defaultRowFromCaller && !NAZWA.isEmpty())
        showing.positionId = applyDefaultRow();
    showing.layout = m_layout;
    return showing;
}

void DictionaryCall::seed()
{
    const QList<std::pair<QString, QString>> rows = SeedRows(SLOWNIK);
    if (rows.isEmpty())
        return;
    const QSqlDatabase db = database();
    // The count covers the whole kind without the filter, so one existing row is enough to stop
    // seeding.
    if (db::selectValue(db, u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = :K"_s, {{u":K"_s, SLOWNIK}}).toInt() > 0)
        return;
    // The rows go in together or not at all. A partly seeded kind would have a count above 0 and
    // would never be completed by a later call.
    db::Transaction transaction(db);
    for (const auto &[code, name] : rows)
        insertValues({{u"SLO_SLOWNIK"_s, SLOWNIK}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, name}});
    transaction.commit();
}

QList<int> DictionaryCall::SprawdzOznaczone()
{
    // "TAK" asks for the selection without naming a code. Left in place it would go to
    // PreselectedCodes() as if it were one.
    if (OZNACZONE_KOD == u"TAK"_s)
        OZNACZONE_KOD.clear();
    const QStringList codes = PreselectedCodes(OZNACZONE_KOD);
    QList<int> ids;
    if (codes.isEmpty())
        return ids;
    // The list's own filter applies, so no id is returned for a row that the list leaves out. When
    // several rows share a wanted code, each of them is marked.
    db::Query query(database(), u"SELECT SLO_ID, SLO_KOD FROM slownik WHERE SLO_SLOWNIK = :SLO_SLOWNIK"_s
                                    + filterSql() + u" ORDER BY SLO_KOD, SLO_NAZWA, SLO_ID"_s);
    query.bind(filterBindings()).exec();
    while (query.next()) {
        if (codes.contains(query.value(1).toString()))
            ids.append(query.value(0).toInt());
    }
    return ids;
}

int DictionaryCall::applyDefaultRow()
{
    const std::optional<DefaultRow> row = ParseDefaultRow(NAZWA);
    // Cleared before the parse result is tested, so the text of the request does not remain in
    // NAZWA as if it were a chosen name, even when it could not be parsed.
    NAZWA.clear();
    if (!row)
        return 0;
    const QSqlDatabase db = database();
    // Looked up as it is stored: cut to the kind's code length.
    QString code = row->code;
    // With a length of 3, "ABCD" is stored as "ABC". A search for the full text would miss that
    // row and add another on each call. A length of 0 means no limit.
    if (const int length = m_layout.lengthOf(u"SLO_KOD"_s); length > 0)
        code.truncate(length);
    // MIN gives one result row even when nothing matches, with a null in it, hence the isNull()
    // test below. Among duplicates the lowest id wins.
    const QVariant existing = db::selectValue(
        db, u"SELECT MIN(SLO_ID) FROM slownik WHERE SLO_SLOWNIK = :K AND SLO_KOD = :KOD"_s,
        {{u":K"_s, SLOWNIK}, {u":KOD"_s, code}});
    if (!existing.isNull() && existing.toInt() > 0)
        return existing.toInt();
    QVariantMap values = newRowValues();
    // The requested code replaces the proposed one and may be uncut, as insertValues() shortens
    // it. The row's further values come last and can replace any field set before them.
    values.insert(u"SLO_KOD"_s, row->code);
    for (const auto &[field, value] : row->values)
        values.insert(field, value);
    return insertValues(values);
}

// ---------------------------------------------------------------- rows

QVariantMap DictionaryCall::newRowValues() const
{
    QVariantMap values{{u"SLO_SLOWNIK"_s, SLOWNIK}};
    if (m_layout.isVisible(u"SLO_KOD"_s)) {
        // The proposal takes account of the codes of the whole kind, not just the filtered ones.
        // An empty proposal leaves the code unset.
        const QString proposal = ProposeCode(m_layout.codeMask(), kindCodes());
        if (!proposal.isEmpty())
            values.insert(u"SLO_KOD"_s, proposal);
    }
    // Replaces any proposal: under a filter the new row must carry the filter's code, or it would
    // not appear in the list it was added to.
    if (m_layout.filter != RowFilter::None)
        values.insert(u"SLO_KOD"_s, m_filterValue);
    return values;
}

int DictionaryCall::insertValues(const QVariantMap &values)
{
    RecordBuffer row(table);
    row.setDatabase(database());
    row.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QVariant value = it.value();
        const int length = m_layout.lengthOf(it.key());
        // Only strings are cut; other types pass unchanged, as does a field whose length is 0.
        // With a length of 3, "ABCD" becomes "ABC".
        if (length > 0 && value.typeId() == QMetaType::QString && value.toString().size() > length)
            value = value.toString().left(length);
        row.setValue(it.key(), value);
    }
    // Runs after the given values are set and before post(), so it works on the finished row.
    // writeField() keeps the same order.
    DefaultNullFields(row);
    row.post();
    return row.currentId().toInt();
}

int DictionaryCall::insertRow()
{
    return insertValues(newRowValues());
}

QVariantMap DictionaryCall::copyValues(int id) const
{
    const QVariantMap source = readRow(id);
    // A row that no longer exists gives an empty map, which copyRow() turns into 0 without
    // inserting anything.
    if (source.isEmpty())
        return {};
    QVariantMap values = newRowValues();
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        // The key is left out so that the copy does not carry the id of its source. Other columns
        // replace what newRowValues() set, as text, with a null becoming an empty string.
        if (it.key() == u"SLO_ID"_s || !isSlownikColumn(it.key()))
            continue;
        values.insert(it.key(), it.value().isNull() ? QString() : it.value().toString());
    }
    return values;
}

int DictionaryCall::copyRow(int id)
{
    const QVariantMap values = copyValues(id);
    return values.isEmpty() ? 0 : insertValues(values);
}

int DictionaryCall::insertEntry(const QVariantMap &typed)
{
    QVariantMap values{{u"SLO_SLOWNIK"_s, SLOWNIK}};
    if (m_layout.filter != RowFilter::None)
        values.insert(u"SLO_KOD"_s, m_filterValue);
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const QString field = it.key().toUpper();
        // The caller cannot choose the row's id or move it to another kind, and names unknown to
        // the catalogue are passed over silently.
        if (field == u"SLO_ID"_s || field == u"SLO_SLOWNIK"_s || !isSlownikColumn(field))
            continue;
        values.insert(field, fittedValue(field, it.value()));
    }
    // Tested before the code check, so an entry with neither code nor name is dropped with 0
    // instead of raising an error.
    if (isBlankEntry(values))
        return 0;
    const QString code = fieldText(values, u"SLO_KOD"_s);
    if (codeIsUnique() && RemoveSpaces(code).isEmpty())
        throw Error(u"Wiersz bez kodu nie może być zapisany w słowniku „"_s + m_layout.caption
                    + u"”. Wpisz kod."_s);
    // The code was already fitted above, so it is compared in the form it will be stored in. The
    // id 0 stands for a row not yet saved and excludes no existing one.
    checkUniqueCode(0, code);
    return insertValues(values);
}

// Only the code and the name count: an entry with other fields filled in is still blank. A null
// value counts as empty.
bool DictionaryCall::isBlankEntry(const QVariantMap &values)
{
    // Field names in any letter case (PostgreSQL gives them in lower case).
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString field = it.key().toUpper();
        if ((field == u"SLO_KOD"_s || field == u"SLO_NAZWA"_s) && !RemoveSpaces(it.value().toString()).isEmpty())
            return false;
    }
    return true;
}

bool DictionaryCall::codeIsUnique() const
{
    // Under a filter the listed rows all share one SLO_KOD, so uniqueness cannot be demanded
    // there. Nor is it where the user does not see the code.
    return m_layout.isVisible(u"SLO_KOD"_s) && m_layout.filter == RowFilter::None;
}

void DictionaryCall::checkUniqueCode(int id, const QString &code) const
{
    if (!codeIsUnique() || RemoveSpaces(code).isEmpty())
        return;
    // The row being edited is excluded, so saving it again with its own code passes. The
    // comparison stays within the kind: another kind may use the same code.
    const QVariant other = db::selectValue(
        database(), u"SELECT MIN(SLO_ID) FROM slownik WHERE SLO_SLOWNIK = :K AND SLO_KOD = :KOD AND SLO_ID <> :ID"_s,
        {{u":K"_s, SLOWNIK}, {u":KOD"_s, code}, {u":ID"_s, id}});
    if (!other.isNull() && other.toInt() > 0)
        throw Error(u"Kod „"_s + code + u"” jest już w słowniku „"_s + m_layout.caption
                    + u"”. Wpisz inny kod."_s);
}

bool DictionaryCall::isBlank(int id) const
{
    const QVariantMap row = readRow(id);
    // A row that is not found is not blank, so removeIfBlank() then returns false and deletes
    // nothing.
    return !row.isEmpty() && RemoveSpaces(fieldText(row, u"SLO_KOD"_s)).isEmpty()
        && RemoveSpaces(fieldText(row, u"SLO_NAZWA"_s)).isEmpty();
}

bool DictionaryCall::removeIfBlank(int id)
{
    if (!isBlank(id))
        return false;
    removeRow(id);
    return true;
}

void DictionaryCall::removeRow(int id)
{
    db::execute(database(), u"DELETE FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}});
}

QVariant DictionaryCall::fittedValue(const QString &field, const QVariant &value) const
{
    const QString name = field.toUpper();
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    const db::Column *column = def ? def->findColumn(name) : nullptr;
    // Numbers, dates and other non-text columns, unknown fields and nulls are returned untouched;
    // only text is shortened.
    if (!column || !column->isText() || value.isNull())
        return value;
    QString text = value.toString();
    const int length = m_layout.lengthOf(name);
    // The cut comes before the removal of spaces, so spaces count towards the length and the final
    // code can be shorter than the limit.
    if (length > 0 && text.size() > length)
        text = text.left(length);
    if (name == u"SLO_KOD"_s && m_layout.isVisible(name) && MaskTrimsCode(m_layout.codeMask()))
        text = RemoveSpaces(text);
    return text;
}

// Gives the value to store, or nullopt when the change must not be written; a null QVariant is a
// valid value and not a refusal. A code already taken by another row throws instead.
std::optional<QVariant> DictionaryCall::acceptedValue(int id, const QString &field, const QVariant &value) const
{
    const QString name = field.toUpper();
    const QVariant accepted = fittedValue(name, value);
    if (name == u"SLO_KOD"_s || name == u"SLO_NAZWA"_s) {
        // A change that leaves the row without code and name is not written.
        const QVariantMap row = readRow(id);
        // The new value is judged together with the stored other field. Clearing the name of a row
        // with code "A1" is accepted, while clearing it when the code is blank too gives nullopt.
        const QString code = name == u"SLO_KOD"_s ? accepted.toString() : fieldText(row, u"SLO_KOD"_s);
        const QString entry = name == u"SLO_NAZWA"_s ? accepted.toString() : fieldText(row, u"SLO_NAZWA"_s);
        if (RemoveSpaces(code).isEmpty() && RemoveSpaces(entry).isEmpty())
            return std::nullopt;
        if (name == u"SLO_KOD"_s)
            checkUniqueCode(id, code);
    }
    return accepted;
}

bool DictionaryCall::writeField(int id, const QString &field, const QVariant &value)
{
    // False means that nothing was written: for the key, an unknown column, a refused value or a
    // row that is gone. A duplicate code throws.
    if (field.compare(u"SLO_ID"_s, Qt::CaseInsensitive) == 0 || !isSlownikColumn(field))
        return false;
    const std::optional<QVariant> accepted = acceptedValue(id, field, value);
    if (!accepted)
        return false;
    RecordBuffer row(table);
    row.setDatabase(database());
    row.openKey(id);
    if (row.isEmpty())
        return false;
    row.setValue(field, *accepted);
    // Must follow setValue(): the sources are read from the buffer, so the composed name includes
    // the value just typed. Both fields are then saved by one post().
    if (rebuildsComposedName(field)) {
        QStringList values;
        for (const QString &source : ComposedNameSources(m_layout.kind))
            values.append(row.text(source));
        row.setValue(composedNameField, ComposeName(values));
    }
    DefaultNullFields(row);
    row.post();
    return true;
}

bool DictionaryCall::rebuildsComposedName(const QString &field) const
{
    return ComposedNameSources(m_layout.kind).contains(field.toUpper());
}

// ---------------------------------------------------------------- choosing and hiding

void DictionaryCall::choose(const QList<int> &selectedIds, int currentId, const ChoiceColumns &columns)
{
    QList<int> ids = selectedIds;
    // The current row stands in for an empty selection only for kinds chosen by lines. For other
    // kinds, no marked row means an empty set of rows.
    if (ids.isEmpty() && currentId > 0 && ChoosesByLines(SLOWNIK))
        ids.append(currentId);
    QList<ChoiceRow> rows;
    for (const int id : std::as_const(ids)) {
        const QVariantMap row = readRow(id);
        // Rows deleted since they were marked are skipped.
        if (!row.isEmpty())
            rows.append({fieldText(row, u"SLO_KOD"_s), fieldText(row, u"SLO_NAZWA"_s)});
    }
    // Without a text, OZNACZONE_KOD keeps the value it had before the choice.
    if (const std::optional<QString> text = ChoiceText(SLOWNIK, columns, rows))
        OZNACZONE_KOD = *text;
}

void DictionaryCall::hide(int currentId, const QString &orderBy)
{
    const QVariantMap row = readRow(currentId);
    // If the current row has been deleted, the caller gets ID 0 and an empty NAZWA, not the id of
    // a missing row.
    ID = row.isEmpty() ? 0 : currentId;
    NAZWA = row.isEmpty() ? QString()
                          : ResultText(resultField(SLOWNIK, m_context.siteVariant), fieldText(row, u"SLO_KOD"_s),
                                       fieldText(row, u"SLO_NAZWA"_s), fieldText(row, u"SLO_TEXT"_s));
    // Edits made while the list was shown may have left several defaults, so the rule is applied
    // again. The order passed in decides which row keeps the mark.
    SprawdzDomyslny(orderBy);
}

bool DictionaryCall::Domyslny(int n, const LayoutContext &context)
{
    // Emptied first, so that each false return leaves the caller with no row instead of an earlier
    // result.
    ID = 0;
    NAZWA.clear();
    // The number becomes part of a column name in the SQL text: 3 gives SLO_PAR3. The range check
    // therefore has to precede the query.
    if (n < 1 || n > 12)
        return false;
    m_context = context;
    m_context.callerMode = TRYB;
    m_context.callerCode = KOD;
    m_layout = layoutFor(SLOWNIK, m_context);
    m_filterValue = filterValue();
    const QSqlDatabase db = database();
    const QString field = u"SLO_PAR"_s + QString::number(n);
    // Several rows may hold '1'. The sort by code, name and id makes the same one win each time.
    const QVariant id = db::selectValue(
        db, u"SELECT SLO_ID FROM slownik WHERE SLO_SLOWNIK = :SLO_SLOWNIK"_s + filterSql() + u" AND "_s + field
                + u" = '1' ORDER BY SLO_KOD, SLO_NAZWA, SLO_ID"_s + db::dialectOf(db).limitClause(1),
        filterBindings());
    if (id.isNull())
        return false;
    // Fills ID and NAZWA the same way as a choice made in the list, including the check for a
    // single default.
    hide(id.toInt());
    return true;
}

// Keeps the first default in the given order and sets SLO_PAR9 to "0" elsewhere; returns how many
// rows were changed.
int DictionaryCall::SprawdzDomyslny(const QString &orderBy)
{
    if (!m_layout.hasSingleDefault())
        return 0;
    QString order = orderBy.isEmpty() ? defaultOrder() : orderBy;
    // The id breaks ties between rows with equal sort values, so the surviving default does not
    // depend on the order in which the engine happens to return them.
    if (!order.contains(u"SLO_ID"_s, Qt::CaseInsensitive))
        order += u", [SLO_ID]"_s;
    const QSqlDatabase db = database();
    QList<int> cleared;
    {
        // The list is wrapped as a subquery so that the order can name its columns; the layout
        // must therefore supply SLO_ID and SLO_PAR9. The enclosing block ends this read before the
        // updates start.
        db::Query query(db, db::dialectOf(db).translateBrackets(u"SELECT SLO_ID, SLO_PAR9 FROM ("_s + listSql()
                                                                 + u") q ORDER BY "_s + order));
        query.bind(filterBindings()).exec();
        bool found = false;
        while (query.next()) {
            const QString value = query.value(1).toString();
            // For the values "0", "1", "1" and null, the second row stays the default and the
            // first is left alone. The third and the fourth, whose null reads as an empty text,
            // are set to "0", giving a result of 2.
            if (value == u"1"_s && !found) {
                found = true;
                continue;
            }
            if (value != u"0"_s)
                cleared.append(query.value(0).toInt());
        }
    }
    if (cleared.isEmpty())
        return 0;
    // The updates succeed together, so a failure cannot leave the defaults half corrected.
    db::Transaction transaction(db);
    for (const int id : std::as_const(cleared))
        db::execute(db, u"UPDATE slownik SET SLO_PAR9 = :V WHERE SLO_ID = :ID"_s, {{u":V"_s, u"0"_s}, {u":ID"_s, id}});
    transaction.commit();
    return int(cleared.size());
}

// ---------------------------------------------------------------- pick lists

PickList DictionaryCall::readPickList(const DictionaryColumn &column) const
{
    const QSqlDatabase db = database();
    switch (column.source) {
    case PickSource::None:
        return {};
    case PickSource::TransportTypes:
        return valuesAndTexts(kindColumn(db, u"SLO_KOD, SLO_NAZWA"_s, 382), 0, 1);
    case PickSource::ShippingMethods:
        return valuesAndTexts(kindColumn(db, u"SLO_KOD, SLO_NAZWA"_s, 383), 0, 1);
    case PickSource::CurrencyCodes:
        // One column serves as both value and text. The next case reads the same codes but fills
        // the texts alone.
        return valuesAndTexts(kindColumn(db, u"SLO_KOD"_s, CurrencyKind), 0, 0);
    case PickSource::CurrencyTexts:
        return texts(kindColumn(db, u"SLO_KOD"_s, CurrencyKind), 0);
    case PickSource::TrimoMobileStatuses: {
        PickList list;
        for (const QStringList &row : kindColumn(db, u"SLO_KOD, SLO_NAZWA"_s, TrimoMobileStatusKind)) {
            const std::optional<int> code = ReadInteger(row.value(0));
            // A status whose code is not an integer is left out; the rest are written back in
            // plain decimal form.
            if (!code)
                continue;
            list.values.append(QString::number(*code));
            list.texts.append(row.value(1));
        }
        return list;
    }
    case PickSource::UnitNames:
        return valuesAndTexts(kindColumn(db, u"SLO_NAZWA"_s, 41), 0, 0);
    case PickSource::UnitTexts:
        return texts(kindColumn(db, u"SLO_NAZWA"_s, 41), 0);
    case PickSource::GroupNames:
        return valuesAndTexts(sourceRows(db, u"SELECT SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK in (42,43,44,45,46,47) "
                                             u"ORDER BY SLO_NAZWA"_s),
                              0, 0);
    case PickSource::Warehouses:
        // The short name is both stored and shown. KON_ID is read as column 0 and serves the
        // sorting, but does not reach the list.
        return valuesAndTexts(units(db, u'M'), 1, 1);
    case PickSource::WarehousesAndRentals:
        // The units are joined, not sorted together: those for 'M' come first, then those for 'W',
        // each part in its own order.
        return valuesAndTexts(units(db, u'M') + units(db, u'W'), 1, 1);
    case PickSource::CostAccounts: {
        PickList list;
        const QList<QStringList> accounts = sourceRows(
            db,
            u"SELECT KSP_KONTO, KSP_KONTOA, KSP_NAZWA FROM zkplan WHERE (KSP_ROK = :ROK) AND (KSP_FIRMA = :FIRMA) "
            u"ORDER BY KSP_KONTO, KSP_KONTOA "_s,
            {{u":ROK"_s, workstationToday().year()}, {u":FIRMA"_s, CurrentCompanyId()}});
        // Accounts starting with 4 or 7 are kept. Account "401" with analytic part "02" and name
        // "Energia" gives the value "401-02" and the text "401-02: Energia"; without an analytic
        // part the value is "401".
        for (const QStringList &row : accounts) {
            const QString account = RemoveSpaces(row.value(0));
            const QString analytic = RemoveSpaces(row.value(1));
            if (!account.startsWith(u'4') && !account.startsWith(u'7'))
                continue;
            const QString value = analytic.isEmpty() ? account : account + u'-' + analytic;
            list.values.append(value);
            list.texts.append(value + u": "_s + row.value(2));
        }
        return list;
    }
    case PickSource::CostKindNames:
        return valuesAndTexts(kindColumn(db, u"SLO_NAZWA"_s, 149), 0, 0);
    case PickSource::EarlierValues: {
        // The column name is joined into the SQL text below, so it must first be a known column of
        // slownik.
        if (!isSlownikColumn(column.field))
            return {};
        PickList list;
        // GROUP BY returns each earlier value once. Blank ones are dropped, and the list has texts
        // without separate values.
        for (const QStringList &row :
             sourceRows(db, u"SELECT "_s + column.field + u" FROM slownik WHERE SLO_SLOWNIK = :K GROUP BY "_s
                                + column.field + u" ORDER BY "_s + column.field,
                        {{u":K"_s, SLOWNIK}})) {
            if (!RemoveSpaces(row.value(0)).isEmpty())
                list.texts.append(row.value(0));
        }
        return list;
    }
    case PickSource::TripPurposes:
        return valuesAndTexts(kindColumn(db, u"SLO_NAZWA"_s, 343), 0, 0);
    case PickSource::MailRegisters: {
        const QStringList kinds = mailRegisterKinds();
        db::Bindings bindings;
        // inList() fills the bindings while it builds the condition, so it needs its own
        // statement. Inside the call below, the bindings could be copied before they were filled,
        // as C++ does not fix the order in which arguments are evaluated.
        const QString ofKinds = db::inList(u"REJ_OZN"_s, kinds, u"OZN"_s, bindings);
        return valuesAndTexts(sourceRows(db,
                                         u"SELECT REJ_REJESTR, REJ_NAZWA FROM hrejestry WHERE "_s + ofKinds
                                             + u" ORDER BY REJ_OZN, REJ_REJESTR"_s,
                                         bindings),
                              0, 1);
    }
    }
    return {};
}

} // namespace tmr::dictionaries
