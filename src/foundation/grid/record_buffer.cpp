/*
 * Holds the rows of a query in memory, with a current row that can be edited, inserted, posted to
 * one table or deleted. runQuery reads the rows and takes the state from Inactive to Browse;
 * setValue starts an edit when none is running, and post or cancel leads back to Browse. m_current
 * is -1 when there is no row, and m_original keeps the row as it was before an Edit. The
 * catalogue's column definitions decide how values are converted and which fields are written.
 * SaveScope spans several buffers with one transaction and puts their rows back when it is not
 * committed.
 */
#include "foundation/grid/record_buffer.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/typed_value.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"

#include <QScopeGuard>
#include <QSqlRecord>

#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

using Bindings = QList<std::pair<QString, QVariant>>;

// Null equals only null, so changing a null into 0 or into an empty text that is not null counts
// as a change and is written.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

// Drops hooks that are no longer alive. Called just before a hook list is copied and run, so the
// lists do not grow with dead entries.
template <typename Entry>
void prune(QList<Entry> &hooks)
{
    hooks.removeIf([](const Entry &e) { return !e.alive(); });
}

QString bufferError(const QString &what)
{
    return u"Błąd zbioru danych: "_s + what;
}

} // namespace

// ---------------------------------------------------------------- set-up

RecordBuffer::RecordBuffer(QObject *parent)
    : QObject(parent)
{
}

RecordBuffer::RecordBuffer(const QString &table, QObject *parent)
    : QObject(parent)
{
    setTable(table);
}

RecordBuffer::~RecordBuffer() = default;

void RecordBuffer::setDatabase(const QSqlDatabase &db)
{
    // Kept as a source that returns this connection, so database() has one way to ask for either
    // kind.
    m_database = [db] { return db; };
}

void RecordBuffer::setDatabaseSource(DatabaseSource source)
{
    m_database = std::move(source);
}

// The source is called each time, so a source that returns another connection later takes effect
// at the next read or write.
QSqlDatabase RecordBuffer::database() const
{
    if (m_database)
        return m_database();
    return dataModule().POLACZENIE();
}

QSqlDatabase RecordBuffer::requireDatabase() const
{
    return database();
}

// Both the table and the keys are checked before any member changes, so a throw leaves the
// previous table in place. Without keyColumns the table's primary key is used.
void RecordBuffer::setTable(const QString &table, const QStringList &keyColumns)
{
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    if (!def)
        throw Error(bufferError(u"nieznana tabela "_s + table + u'.'));
    QStringList keys;
    for (const QString &k : keyColumns) {
        if (!def->findColumn(k))
            throw Error(bufferError(u"nieznana kolumna klucza "_s + k + u" tabeli "_s + table + u'.'));
        keys.append(k.toUpper());
    }
    if (keys.isEmpty())
        keys = def->primaryKeyColumns();
    m_table = def->name();
    m_keyColumns = keys;
    // Columns of fields already read follow the new table.
    for (Field &f : m_fields) {
        const db::Column *c = def->findColumn(f.name);
        f.column = c ? std::optional<db::Column>(*c) : std::nullopt;
    }
}

// Guards operations that build SQL from the table and its key: without a key there would be no
// condition to pick out a single row.
void RecordBuffer::requireTable(const QString &operation) const
{
    if (m_table.isEmpty())
        throw Error(bufferError(u"brak tabeli do "_s + operation + u'.'));
    if (m_keyColumns.isEmpty())
        throw Error(bufferError(u"tabela "_s + m_table + u" nie ma klucza."_s));
}

void RecordBuffer::setSql(const QString &sql)
{
    m_sql = sql;
}

void RecordBuffer::setParameter(const QString &name, const QVariant &value)
{
    // The colon is optional and case is ignored: setting "id" after ":ID" replaces that value
    // instead of adding a second parameter.
    const QString key = name.startsWith(u':') ? name : u':' + name;
    for (auto &[n, v] : m_parameters) {
        if (n.compare(key, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    m_parameters.append({key, value});
}

void RecordBuffer::clearParameters()
{
    m_parameters.clear();
}

// ---------------------------------------------------------------- fields

int RecordBuffer::fieldIndex(const QString &field) const
{
    // The lookup uses the upper-case name, so names stored in m_fields must be upper case to be
    // found.
    return m_fieldIndex.value(field.toUpper(), -1);
}

int RecordBuffer::requireField(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw Error(bufferError(u"nieznane pole "_s + field + u'.'));
    return index;
}

void RecordBuffer::setFields(const QList<Field> &fields)
{
    m_fields = fields;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        // The first of two columns of one name wins, as a dataset's FieldByName.
        if (!m_fieldIndex.contains(m_fields[i].name))
            m_fieldIndex.insert(m_fields[i].name, i);
    }
}

// Gives a buffer that was never read its fields, so that append can start a row without a query. A
// table the catalogue does not know leaves no fields.
void RecordBuffer::fieldsFromCatalogue()
{
    const std::optional<db::TableDef> def = db::catalogue().table(m_table);
    QList<Field> fields;
    if (def) {
        for (const db::Column &c : def->columns())
            fields.append({c.name, c});
    }
    setFields(fields);
}

QStringList RecordBuffer::fieldNames() const
{
    QStringList names;
    names.reserve(m_fields.size());
    for (const Field &f : m_fields)
        names.append(f.name);
    return names;
}

bool RecordBuffer::hasField(const QString &field) const
{
    return fieldIndex(field) >= 0;
}

std::optional<db::Column> RecordBuffer::column(const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        return std::nullopt;
    return m_fields[index].column;
}

// Converts a value to the one form its column is held in, so that sameValue can compare rows,
// edits and searched values. With strict, used for values set by callers, an unsuitable value
// throws; without it, used for rows read and values searched for, the value stays as it came. A
// field without a column is not converted.
QVariant RecordBuffer::normalised(const Field &field, const QVariant &value, bool strict) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (!field.column)
        return value;
    const db::Column &c = *field.column;
    const auto refuse = [&]() -> QVariant {
        if (!strict)
            return value;
        throw Error(u"Niepoprawna wartość pola "_s + field.name + u": "_s + value.toString());
    };
    // Blank text means null in every column that is not text; in a text column it stays text.
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
    if (!c.isText() && emptyText)
        return {};
    // A text written into a number, money or date column is read as typed
    // text is everywhere: the whole text, in the forms the program shows.
    if (strict && value.typeId() == QMetaType::QString && !c.isText() && c.type != db::ColumnType::Memo
        && c.type != db::ColumnType::Blob) {
        const TypedKind kind = typedKindOf(c);
        const std::optional<QVariant> typed = typedValue(kind, value.toString());
        if (!typed)
            throw Error(refusedTypedText(kind, field.name, value.toString()));
        // Money is held as its exact text already; the rest in its own type.
        return kind == TypedKind::Money || !typed->isValid() ? *typed : normalised(field, *typed, strict);
    }
    bool ok = true;
    switch (c.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag: {
        // A bool is held as 1 or 0, the same int form that a number in these columns gets.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        const qlonglong n = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                : value.toLongLong(&ok);
        // Read as 64 bits first, so a number such as 3000000000 is seen to be out of the int range
        // and refused rather than wrapped.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return refuse();
        return int(n);
    }
    case db::ColumnType::Double: {
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                             : value.toDouble(&ok);
        return ok ? QVariant(d) : refuse();
    }
    case db::ColumnType::Money: {
        // Held as the amount's text, not as a double, so no digits are lost to binary rounding.
        const std::optional<Money> m = Money::tryFromVariant(value);
        return m ? QVariant(m->toText()) : refuse();
    }
    case db::ColumnType::Varchar: {
        const QString text = value.toString();
        // Longer text is cut to the column's width without an error; a width of 0 means no limit.
        return c.width > 0 ? LeftCharacters(text, c.width) : text;
    }
    case db::ColumnType::FixedChar:
        // Blank-padded to the width, as CHAR(n) hands it back, on both engines.
        return value.toString().leftJustified(c.width, u' ', true);
    case db::ColumnType::Memo:
        return value.toString();
    case db::ColumnType::Date: {
        const QDate d = db::toDate(value);
        return d.isValid() ? QVariant(d) : refuse();
    }
    case db::ColumnType::DateTime: {
        const QDateTime dt = db::toDateTime(value);
        return dt.isValid() ? QVariant(dt) : refuse();
    }
    case db::ColumnType::Blob:
        return value.toByteArray();
    }
    return value;
}

// An unknown field throws, but a buffer without a current row gives null. Callers that must tell
// the two apart can ask hasField first.
QVariant RecordBuffer::value(const QString &field) const
{
    const int index = requireField(field);
    if (m_current < 0)
        return {};
    return m_rows[m_current][index];
}

// The value before the pending change: the saved copy during an Edit, null for a row being
// inserted, and the current value when nothing is pending.
QVariant RecordBuffer::originalValue(const QString &field) const
{
    const int index = requireField(field);
    if (m_current < 0)
        return {};
    if (m_state == BufferState::Edit && index < m_original.size())
        return m_original[index];
    if (m_state == BufferState::Insert)
        return {};
    return m_rows[m_current][index];
}

bool RecordBuffer::isNull(const QString &field) const
{
    return value(field).isNull();
}

QString RecordBuffer::text(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    // Dates get a fixed form that does not depend on the locale, for example 2024-03-05 07:08:09.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    default:
        return v.toString();
    }
}

int RecordBuffer::integer(const QString &field) const
{
    const QVariant v = value(field);
    // Money is held as text such as "12.70", which a direct conversion to int would turn into 0.
    // Going through double gives 12, the fraction being cut off.
    if (v.typeId() == QMetaType::QString)
        return int(v.toString().trimmed().toDouble());
    return v.toInt();
}

double RecordBuffer::number(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

Money RecordBuffer::money(const QString &field) const
{
    // A null or an unreadable amount gives a default Money instead of an error.
    return Money::tryFromVariant(value(field)).value_or(Money());
}

QDate RecordBuffer::date(const QString &field) const
{
    return db::toDate(value(field));
}

QDateTime RecordBuffer::dateTime(const QString &field) const
{
    return db::toDateTime(value(field));
}

QByteArray RecordBuffer::bytes(const QString &field) const
{
    return value(field).toByteArray();
}

void RecordBuffer::setValue(const QString &field, const QVariant &value)
{
    const int index = requireField(field);
    if (!isOpen())
        throw Error(bufferError(u"zapis pola "_s + field + u" do zamkniętego zbioru."_s));
    // Converted before edit() is called, so a refused value throws without putting the buffer into
    // editing.
    const QVariant v = normalised(m_fields[index], value, true);
    if (!isEditing())
        edit();
    // Taken only after edit(), which on an empty buffer appends a row and so changes both m_rows
    // and m_current.
    QVariant &held = m_rows[m_current][index];
    // Stops hooks that set each other's fields to the same value, and keeps listeners quiet when
    // nothing changed. The buffer stays in editing all the same.
    if (sameValue(held, v))
        return;
    held = v;
    // From here on the held reference must not be used: a listener or hook may add rows or reopen
    // the buffer.
    const QString name = m_fields[index].name;
    emit fieldChanged(name);
    runFieldHooks(name);
}

// ---------------------------------------------------------------- hooks

void RecordBuffer::onFieldChange(const QString &field, FieldHook hook, QObject *context)
{
    // Stored under the upper-case name, as runFieldHooks looks hooks up by the name in m_fields.
    m_fieldHooks[field.toUpper()].append({std::move(hook), context, context != nullptr});
}

void RecordBuffer::onFieldChange(const QStringList &fields, const FieldHook &hook, QObject *context)
{
    for (const QString &f : fields)
        onFieldChange(f, hook, context);
}

void RecordBuffer::onBeforePost(PostCheck hook, QObject *context)
{
    m_beforePost.append({std::move(hook), context, context != nullptr});
}

void RecordBuffer::onAfterPost(Hook hook, QObject *context)
{
    m_afterPost.append({std::move(hook), context, context != nullptr});
}

// Runs the hooks of one changed field, unless hooks are blocked or those of this field are already
// running. If a hook of A sets B and a hook of B sets A, the second change of A is stored and
// signalled but does not start A's hooks again. Hooks skipped here are not run later.
void RecordBuffer::runFieldHooks(const QString &field)
{
    if (m_hookBlock > 0 || m_runningHooks.contains(field))
        return;
    auto it = m_fieldHooks.find(field);
    if (it == m_fieldHooks.end())
        return;
    prune(*it);
    // A copy: a hook may register further hooks.
    const QList<HookEntry<FieldHook>> hooks = *it;
    m_runningHooks.insert(field);
    // Takes the field out of the running set even when a hook throws; otherwise its hooks would
    // stay silent from then on.
    struct Done
    {
        QSet<QString> &running;
        QString field;
        ~Done() { running.remove(field); }
    } done{m_runningHooks, field};
    for (const auto &h : hooks) {
        // Asked again for each hook, since an earlier hook in this loop may have ended the life of
        // a later one.
        if (h.alive())
            h.function(field);
    }
}

FieldHookBlocker::FieldHookBlocker(RecordBuffer &buffer)
    : m_buffer(&buffer)
{
    // A counter, not a flag, so blockers can be nested: hooks run again only after the last one is
    // gone.
    ++buffer.m_hookBlock;
}

FieldHookBlocker::~FieldHookBlocker()
{
    if (m_buffer)
        --m_buffer->m_hookBlock;
}

// ---------------------------------------------------------------- opening

void RecordBuffer::setState(BufferState state)
{
    // Signals only real changes. Reopening an open buffer therefore reports Inactive and then
    // Browse, while setting Browse in Browse reports nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// Reads into local lists and moves them into the buffer only when the whole result has been read.
// The inner block ends the query before any signal goes out. The statement and its bindings are
// remembered only on success, so after a failure reopen repeats the last statement that worked.
void RecordBuffer::runQuery(const QString &sql, const Bindings &bindings)
{
    // Whatever was pending is dropped; the buffer is closed while reading, so
    // a failure leaves it closed.
    m_rows.clear();
    m_original.clear();
    m_current = -1;
    m_insertReturnRow = -1;
    setState(BufferState::Inactive);

    const QSqlDatabase db = requireDatabase();
    const QString statement = db::dialectOf(db).translateBrackets(sql);
    QList<QList<QVariant>> rows;
    QList<Field> fields;
    {
        db::Query query(db, statement);
        query.bind(bindings).exec();
        const QSqlRecord record = query.record();
        // Fields are matched to the table by name alone; one without a match, such as a computed
        // column, gets no column and is never written by writeRow.
        const std::optional<db::TableDef> def =
            m_table.isEmpty() ? std::nullopt : db::catalogue().table(m_table);
        fields.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            Field f{record.fieldName(i).toUpper(), std::nullopt};
            if (def) {
                if (const db::Column *c = def->findColumn(f.name))
                    f.column = *c;
            }
            fields.append(f);
        }
        while (query.next()) {
            QList<QVariant> row;
            row.reserve(fields.size());
            for (int i = 0; i < fields.size(); ++i)
                row.append(normalised(fields[i], query.value(i), false));
            rows.append(std::move(row));
        }
    }
    setFields(fields);
    m_rows = std::move(rows);
    m_current = m_rows.isEmpty() ? -1 : 0;
    // The SQL is kept as given, with its brackets, because reopen sends it through runQuery and
    // the translation again.
    m_openedSql = sql;
    m_openedBindings = bindings;
    setState(BufferState::Browse);
    emit recordChanged();
}

void RecordBuffer::open()
{
    if (m_sql.isEmpty())
        throw Error(bufferError(u"brak zapytania."_s));
    runQuery(m_sql, m_parameters);
}

// Reads one row by its key, naming the catalogue's columns one by one. It works only for a key of
// one column, and a null key is searched for as 0.
void RecordBuffer::openKey(const QVariant &key)
{
    requireTable(u"odczytu"_s);
    if (m_keyColumns.size() != 1)
        throw Error(bufferError(u"tabela "_s + m_table + u" ma klucz złożony."_s));
    const QStringList columns = db::catalogue().columnNames(m_table);
    const QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + m_table + u" WHERE "_s
        + m_keyColumns.first() + u" = :KEY"_s;
    runQuery(sql, {{u":KEY"_s, key.isNull() ? QVariant(0) : key}});
}

// Repeats the statement last opened with the bindings it had then. Changes made since through
// setSql or setParameter wait for the next open().
void RecordBuffer::reopen()
{
    if (m_openedSql.isEmpty()) {
        open();
        return;
    }
    // Taken before runQuery, which clears the rows. If the key is null, or its row is gone from
    // the new result, the first row stays current.
    const QVariant key = currentId();
    runQuery(m_openedSql, m_openedBindings);
    if (!key.isNull())
        locateKey(key);
}

// Drops pending changes without posting them. The opened statement is kept, so reopen works after
// a close.
void RecordBuffer::close()
{
    const bool wasOpen = isOpen();
    m_rows.clear();
    m_original.clear();
    m_current = -1;
    m_insertReturnRow = -1;
    setState(BufferState::Inactive);
    if (wasOpen)
        emit recordChanged();
}

// ---------------------------------------------------------------- editing

bool RecordBuffer::requestEdit()
{
    // Answers whether the row may be changed now: a running edit allows it even with automatic
    // editing off, otherwise the buffer must be open and automatic editing on.
    if (isEditing())
        return true;
    if (!isOpen() || !m_autoEdit)
        return false;
    edit();
    return true;
}

void RecordBuffer::edit()
{
    if (isEditing())
        return;
    if (!isOpen())
        throw Error(bufferError(u"edycja zamkniętego zbioru."_s));
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    // Copied before the state changes. cancel puts this copy back, and writeRow uses it to find
    // the changed columns and the stored key.
    m_original = m_rows[m_current];
    setState(BufferState::Edit);
}

void RecordBuffer::append()
{
    // A pending row is posted first, and a refused post leaves it current with no new row.
    if (isEditing() && !post())
        return;
    if (!isOpen()) {
        if (m_table.isEmpty())
            throw Error(bufferError(u"dopisanie do zamkniętego zbioru."_s));
        fieldsFromCatalogue();
        m_rows.clear();
        m_current = -1;
    }
    // Remembers where cancel should return to; -1 when there was no row.
    m_insertReturnRow = m_current;
    m_rows.append(QList<QVariant>(m_fields.size()));
    m_current = int(m_rows.size()) - 1;
    m_original.clear();
    setState(BufferState::Insert);
    emit recordChanged();
}

// Starts an insert that begins with the current row's values. Key columns and the excepted fields
// are cleared, so the copy does not carry the key of its source.
void RecordBuffer::appendCopy(const QStringList &except)
{
    if (m_current < 0)
        throw Error(bufferError(u"brak wiersza do skopiowania."_s));
    if (isEditing() && !post())
        return;
    // Taken after post, so the copy holds the values as they were read back from the database.
    QList<QVariant> copy = m_rows[m_current];
    QStringList skipped = m_keyColumns;
    for (const QString &f : except)
        skipped.append(f.toUpper());
    for (const QString &f : skipped) {
        const int index = fieldIndex(f);
        if (index >= 0)
            copy[index] = QVariant();
    }
    m_insertReturnRow = m_current;
    m_rows.append(copy);
    m_current = int(m_rows.size()) - 1;
    m_original.clear();
    setState(BufferState::Insert);
    emit recordChanged();
}

void RecordBuffer::updateRecord()
{
    emit updateRecordRequested();
}

void RecordBuffer::cancel()
{
    if (m_state == BufferState::Insert) {
        m_rows.removeAt(m_current);
        // With the new row gone, the index is held within the rows that remain; in an empty buffer
        // it becomes -1.
        m_current = m_rows.isEmpty() ? -1 : qBound(0, m_insertReturnRow, int(m_rows.size()) - 1);
    } else if (m_state == BufferState::Edit) {
        m_rows[m_current] = m_original;
    } else {
        return;
    }
    m_original.clear();
    m_insertReturnRow = -1;
    setState(BufferState::Browse);
    emit recordChanged();
}

// Builds the condition for one row and adds its values to bindings. Keys A and B give "A = :K0 AND
// B = :K1", names that cannot clash with the :P0, :P1 of writeRow. A key missing from the query's
// fields throws, as a shorter condition could match more rows.
QString RecordBuffer::keyWhere(Bindings &bindings, const QList<QVariant> &row) const
{
    QStringList conditions;
    for (int k = 0; k < m_keyColumns.size(); ++k) {
        const int index = fieldIndex(m_keyColumns[k]);
        if (index < 0)
            throw Error(bufferError(u"zapytanie nie zawiera klucza "_s + m_keyColumns[k] + u'.'));
        const QString parameter = u":K"_s + QString::number(k);
        conditions.append(m_keyColumns[k] + u" = "_s + parameter);
        bindings.append({parameter, row[index]});
    }
    return conditions.join(u" AND "_s);
}

// Writes the current row and returns it as a copy, with a generated identity filled in on insert.
// m_rows is left alone, so post can still fail without harm to the edit.
QList<QVariant> RecordBuffer::writeRow(const QSqlDatabase &db, bool inserting)
{
    QList<QVariant> row = m_rows[m_current];
    Bindings bindings;
    if (inserting) {
        const std::optional<db::TableDef> def = db::catalogue().table(m_table);
        const QString identity = def ? def->identityColumn() : QString();
        QStringList names;
        QStringList parameters;
        for (int i = 0; i < m_fields.size(); ++i) {
            const Field &f = m_fields[i];
            // Nulls are left out of the INSERT, so the column's default in the database applies.
            // Of two fields with one name only the first is written, since an SQL column may be
            // named once.
            if (!f.column || row[i].isNull() || m_fieldIndex.value(f.name) != i)
                continue;
            const QString parameter = u":P"_s + QString::number(names.size());
            names.append(f.name);
            parameters.append(parameter);
            bindings.append({parameter, row[i]});
        }
        QString sql = u"INSERT INTO "_s + m_table;
        if (names.isEmpty())
            sql += u" DEFAULT VALUES"_s;
        else
            sql += u" ("_s + names.join(u", "_s) + u") VALUES ("_s + parameters.join(u", "_s) + u')';
        if (!identity.isEmpty()) {
            sql += db::dialectOf(db).returning(identity);
            // The insert hands back the generated identity. rereadRow needs it in the row to find
            // what was just stored.
            const QVariant id = db::selectValue(db, sql, bindings);
            const int index = fieldIndex(identity);
            if (index >= 0)
                row[index] = normalised(m_fields[index], id, false);
        } else {
            db::execute(db, sql, bindings);
        }
        return row;
    }

    // UPDATE of the changed columns, found by the key as it was stored.
    QStringList assignments;
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields[i];
        if (!f.column || m_fieldIndex.value(f.name) != i)
            continue;
        // Only changed columns are set, so another user's changes to the other columns survive
        // this write.
        if (i < m_original.size() && sameValue(row[i], m_original[i]))
            continue;
        const QString parameter = u":P"_s + QString::number(assignments.size());
        assignments.append(f.name + u" = "_s + parameter);
        bindings.append({parameter, row[i]});
    }
    if (assignments.isEmpty())
        return row;
    // If the key itself was changed from 5 to 7, the row is still stored under 5: SET has 7 and
    // WHERE has 5.
    const QString where = keyWhere(bindings, m_original);
    const QString sql = u"UPDATE "_s + m_table + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s + where;
    db::Query query(db, sql);
    query.bind(bindings).exec();
    // Nothing matched the old key, so the row is gone; throwing here keeps post from committing
    // and from reporting a save.
    if (query.numRowsAffected() == 0)
        throw db::DbError(u"zapis wiersza"_s,
                          u"Zapisywany wiersz nie istnieje już w bazie danych (mógł go usunąć inny użytkownik)."_s,
                          sql);
    return row;
}

// Reads the written row back, so defaults and changes made by the database itself show in the
// buffer. The key is taken from the new values, not from the original. Fields without a column,
// such as those of joined tables, keep what they had.
void RecordBuffer::rereadRow(const QSqlDatabase &db, QList<QVariant> &row)
{
    QStringList names;
    QList<int> indexes;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].column && m_fieldIndex.value(m_fields[i].name) == i) {
            names.append(m_fields[i].name);
            indexes.append(i);
        }
    }
    if (names.isEmpty())
        return;
    Bindings bindings;
    const QString where = keyWhere(bindings, row);
    for (const auto &b : bindings) {
        if (b.second.isNull())
            return; // a key the engine did not hand back: nothing to find the row by
    }
    db::Query query(db, u"SELECT "_s + names.join(u", "_s) + u" FROM "_s + m_table + u" WHERE "_s + where);
    query.bind(bindings).exec();
    // A row that cannot be found keeps the values that were written.
    if (!query.next())
        return;
    for (int n = 0; n < indexes.size(); ++n)
        row[indexes[n]] = normalised(m_fields[indexes[n]], query.value(n), false);
}

// Writes the pending row; false means that a check refused it and editing goes on, while errors
// from the database are thrown. With nothing pending it returns true, so callers can use it as
// "nothing is left unsaved".
bool RecordBuffer::post()
{
    if (!isEditing())
        return true;
    // Comes before the checks, so they see values that listeners hold back until asked.
    updateRecord();
    prune(m_beforePost);
    // A copy, because a check may register or prune hooks while the loop runs.
    const QList<HookEntry<PostCheck>> checks = m_beforePost;
    for (const auto &h : checks) {
        if (h.alive() && !h.function())
            return false;
        if (!isEditing())
            return true; // a hook posted or cancelled the row itself
    }
    requireTable(u"zapisu"_s);

    const QSqlDatabase db = requireDatabase();
    const bool inserting = m_state == BufferState::Insert;
    QList<QVariant> stored;
    {
        // Without commit the transaction is rolled back, so an exception in the write or the
        // reread leaves neither a stored row nor a changed buffer.
        db::Transaction transaction(db);
        stored = writeRow(db, inserting);
        rereadRow(db, stored);
        transaction.commit();
    }
    // Only after the commit, so on any failure the state is still Edit or Insert and the user's
    // values are kept.
    m_rows[m_current] = stored;
    m_original.clear();
    m_insertReturnRow = -1;
    setState(BufferState::Browse);
    emit recordChanged();

    // Run last, when the buffer is back in Browse, so a hook may move, edit or reopen it.
    prune(m_afterPost);
    const QList<HookEntry<Hook>> hooks = m_afterPost;
    for (const auto &h : hooks) {
        if (h.alive())
            h.function();
    }
    return true;
}

void RecordBuffer::remove()
{
    // A row being inserted was never stored, so dropping it from memory is enough.
    if (m_state == BufferState::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        return;
    requireTable(u"usunięcia"_s);
    // During an Edit the key may have been changed; the stored row is found by the original one.
    const QList<QVariant> row = m_state == BufferState::Edit ? m_original : m_rows[m_current];
    Bindings bindings;
    const QString where = keyWhere(bindings, row);
    db::execute(requireDatabase(), u"DELETE FROM "_s + m_table + u" WHERE "_s + where, bindings);
    m_rows.removeAt(m_current);
    m_original.clear();
    // The next row takes the removed one's place, or the last row does: of 3 rows, removing index
    // 0 leaves 0 current and removing index 2 leaves 1.
    m_current = m_rows.isEmpty() ? -1 : qMin(m_current, int(m_rows.size()) - 1);
    setState(BufferState::Browse);
    emit recordChanged();
}

// ---------------------------------------------------------------- rows

bool RecordBuffer::moveTo(int row)
{
    if (!isOpen() || row < 0 || row >= m_rows.size())
        return false;
    if (row == m_current && !isEditing())
        return true;
    // Leaving a pending row posts it, and a refused post keeps the buffer where it is. Asking for
    // the current row while editing posts it too.
    if (isEditing() && !post())
        return false;
    // Checked again because hooks run by post may have removed rows or closed the buffer.
    if (row >= m_rows.size())
        return false;
    m_current = row;
    emit recordChanged();
    return true;
}

bool RecordBuffer::first()
{
    return moveTo(0);
}

bool RecordBuffer::last()
{
    return moveTo(int(m_rows.size()) - 1);
}

bool RecordBuffer::previous()
{
    if (m_current <= 0)
        return false;
    return moveTo(m_current - 1);
}

bool RecordBuffer::next()
{
    if (m_current < 0 || m_current + 1 >= m_rows.size())
        return false;
    return moveTo(m_current + 1);
}

bool RecordBuffer::locate(const QString &field, const QVariant &value)
{
    const int index = requireField(field);
    // Converted as the rows were when read, so "5" finds 5 in an integer column and short text
    // finds its padded CHAR value.
    const QVariant wanted = normalised(m_fields[index], value, false);
    for (int r = 0; r < m_rows.size(); ++r) {
        // The first match wins, and a null value finds the first row where the field is null.
        // Moving there posts a pending edit.
        if (sameValue(m_rows[r][index], wanted))
            return moveTo(r);
    }
    return false;
}

// Compares the first key column only; with a composite key this stops at the first row that shares
// that part.
bool RecordBuffer::locateKey(const QVariant &key)
{
    if (m_keyColumns.isEmpty())
        throw Error(bufferError(u"brak klucza do wyszukania wiersza."_s));
    return locate(m_keyColumns.first(), key);
}

// Null when there is no row, no key, or when the query did not return the key; reopen relies on
// this to skip the search.
QVariant RecordBuffer::currentId() const
{
    if (m_keyColumns.isEmpty() || m_current < 0)
        return {};
    const int index = fieldIndex(m_keyColumns.first());
    return index < 0 ? QVariant() : m_rows[m_current][index];
}

// ---------------------------------------------------------------- save scope

RecordBuffer::Snapshot RecordBuffer::snapshot() const
{
    Snapshot s;
    s.state = m_state;
    s.current = m_current;
    s.rowCount = int(m_rows.size());
    if (m_current >= 0)
        s.row = m_rows[m_current];
    s.original = m_original;
    s.insertReturnRow = m_insertReturnRow;
    return s;
}

void RecordBuffer::restore(const Snapshot &s)
{
    // The saved index has a meaning only in a list of the same length, so a buffer with rows added
    // or removed since is left alone.
    if (s.current < 0 || s.current >= m_rows.size() || s.rowCount != m_rows.size())
        return;
    // Untouched (a post refused before writing): bound controls keep what the user typed.
    if (m_current == s.current && m_state == s.state && m_rows[m_current] == s.row && m_original == s.original)
        return;
    m_current = s.current;
    m_rows[m_current] = s.row;
    m_original = s.original;
    m_insertReturnRow = s.insertReturnRow;
    // Set after the row and its original, so listeners of the state find the old values already in
    // place.
    setState(s.state);
    m_restoring = true;
    // Clears the flag even if a listener throws; m_restoring is true only while this signal runs.
    const auto restored = qScopeGuard([this] { m_restoring = false; });
    emit recordChanged();
}

SaveScope::SaveScope(const QSqlDatabase &db, std::initializer_list<RecordBuffer *> buffers)
    : SaveScope(db, QList<RecordBuffer *>(buffers))
{
}

SaveScope::SaveScope(const QSqlDatabase &db, const QList<RecordBuffer *> &buffers)
{
    // Snapshots come before the transaction starts, so they hold each buffer as it was before any
    // write in the scope. Null entries are allowed and skipped.
    for (RecordBuffer *b : buffers) {
        if (b)
            m_saved.append({b, b->snapshot()});
    }
    m_transaction = std::make_unique<db::Transaction>(db);
}

SaveScope::~SaveScope()
{
    if (m_committed)
        return;
    // The rollback comes before the buffers, so a listener that queries the database during the
    // restore does not see the undone writes.
    m_transaction.reset(); // rolls back
    restoreBuffers();
}

// A failed commit is handled at once and not left to the destructor, so the caller catches the
// exception with the buffers already restored.
void SaveScope::commit()
{
    try {
        m_transaction->commit();
        m_committed = true;
    } catch (...) {
        m_transaction.reset();
        restoreBuffers();
        // Keeps the destructor from restoring a second time over what the caller does after
        // catching the error.
        m_committed = true; // restored already
        throw;
    }
}

void SaveScope::restoreBuffers()
{
    for (const auto &[buffer, snapshot] : m_saved) {
        if (buffer)
            buffer->restore(snapshot);
    }
    m_saved.clear();
}

} // namespace tmr
