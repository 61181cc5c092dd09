#pragma once

// The record buffer: the rows of one query, one of them current, edited and
// written back to one base table. Every card window and editor works
// against it: browse / edit / insert states, field-change hooks, before-post
// and after-open hooks, post with the new identity read back, cancel,
// reopen and locate by key. Widget binders (foundation/ui/field_binders.h)
// connect controls to its fields.

#include "db/schema_catalogue.h"
#include "foundation/grid/list_navigator.h"
#include "platform/money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace tmr {

namespace db {
class Transaction;
}

// Inactive: closed. Browse: rows read, nothing pending. Edit: the current
// row is being changed. Insert: the current row is a new one, not stored yet.
enum class BufferState { Inactive, Browse, Edit, Insert };

// The rows of a query over one base table, with the current row editable.
//
// Values are held in one form per catalogued column of the base table,
// whatever the engine hands back: integers and flags as int, hours as
// double, money as exact decimal text ("12.5000", read it with money()),
// texts as QString (cut to the column's width when set; fixed-width codes
// blank-padded to it, "PF "), dates as QDate,
// date-times as QDateTime, blobs as QByteArray; NULL as an invalid QVariant.
// Fields of the query that are not base-table columns (joins, expressions)
// keep the engine's value and are never written. Field names are upper
// case; lookups ignore letter case.
//
// Writing a field (setValue) in browse state starts editing; a value that
// differs from the one held runs the field's change hooks, unless the same
// field's hook is already running (a hook may write its own field) or
// hooks are blocked (FieldHookBlocker). Hooks may write other fields, whose
// hooks then run in turn.
//
// post() writes the row: INSERT of the base table's non-NULL columns (the
// new identity read back with the dialect's RETURNING), or UPDATE of the
// changed columns by key, one statement each, values bound; then the stored
// row is read back. It runs in its own transaction scope, which becomes a
// savepoint of a caller's transaction. A database error throws DbError and
// leaves the buffer as it was: still editing, with the user's values.
class RecordBuffer : public QObject, public ListNavigator
{
    Q_OBJECT

public:
    using DatabaseSource = std::function<QSqlDatabase()>;
    // A field-change hook gets the name of the field that changed.
    using FieldHook = std::function<void(const QString &field)>;
    // A before-post hook answers false to refuse the post.
    using PostCheck = std::function<bool()>;
    using Hook = std::function<void()>;

    explicit RecordBuffer(QObject *parent = nullptr);
    // A buffer over the rows of `table` (its key from the catalogue).
    explicit RecordBuffer(const QString &table, QObject *parent = nullptr);
    ~RecordBuffer() override;

    // ---- configuration

    // The connection the buffer works on. Without one it uses the data
    // module's POLACZENIE at the time of each operation.
    void setDatabase(const QSqlDatabase &db);
    void setDatabaseSource(DatabaseSource source);
    QSqlDatabase database() const;

    // The base table that post() writes and the key by which it finds the row
    // (by default the table's identity column, or its primary key). The
    // table must be in the schema catalogue; throws tmr::Error otherwise.
    void setTable(const QString &table, const QStringList &keyColumns = {});
    const QString &table() const { return m_table; }
    const QStringList &keyColumns() const { return m_keyColumns; }

    // The SELECT that open() runs; values bound by name with setParameter.
    // "[NAME]" quoting is translated for the engine.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    void setParameter(const QString &name, const QVariant &value);
    void clearParameters();

    // ---- opening and closing

    // Runs the SELECT and reads its rows; the first row is current. A pending
    // edit is dropped. After-open hooks run. Throws DbError (the buffer is
    // then closed).
    void open();
    // Opens the base table's row with that key (a single-column key): a
    // SELECT of the table's catalogued columns, whatever setSql holds. No row
    // (a key of 0 for a new record) leaves the buffer open and empty.
    void openKey(const QVariant &key);
    // Runs the same query again and goes back to the row with the current key
    // (to the first row when it is gone).
    void reopen();
    void close();
    bool isOpen() const { return m_state != BufferState::Inactive; }

    // ---- state

    BufferState state() const { return m_state; }
    bool isEditing() const { return m_state == BufferState::Edit || m_state == BufferState::Insert; }
    // Whether typing into a bound control may start editing (off in view mode).
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }
    // Called by a bound control when the user starts typing: true when the
    // buffer is (now) editing, false when the control must take its value back.
    bool requestEdit();

    // Starts editing the current row; on an empty open buffer appends a row.
    void edit();
    // Appends a new row and makes it current (state Insert). A pending edit
    // is posted first. A closed buffer with a base table is opened empty.
    void append();
    // Appends a new row holding the current row's values except the key
    // columns and `except`; no hooks run.
    void appendCopy(const QStringList &except = {});
    // Writes the pending row (see the class comment); true when written or
    // when nothing was pending, false when a before-post hook refused.
    bool post();
    // Drops the pending changes: an edited row takes its stored values back,
    // an appended row goes away.
    void cancel();
    // Deletes the current row from the base table (a pending insert is
    // cancelled instead). Throws DbError.
    void remove();
    // Asks bound controls to hand over what the user typed (post() does it first).
    void updateRecord();

    // ---- rows

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Index of the current row; -1 when there is none.
    int currentRow() const { return m_current; }
    // Moving posts a pending edit first; false when the post was refused or
    // the row does not exist (the position is then unchanged).
    bool moveTo(int row);
    bool first();
    bool last();
    bool previous() override;
    bool next() override;
    // The first row whose field equals the value becomes current; false when
    // there is none (the position is unchanged).
    bool locate(const QString &field, const QVariant &value);
    bool locateKey(const QVariant &key);
    // The value of the (first) key column of the current row.
    QVariant currentId() const override;

    // ---- fields

    QStringList fieldNames() const;
    bool hasField(const QString &field) const;
    // The base-table column behind a field; nothing for other fields.
    std::optional<db::Column> column(const QString &field) const;

    // Values of the current row (NULL without one). An unknown field throws tmr::Error.
    QVariant value(const QString &field) const;
    // The value as stored before the pending edit (the value itself otherwise).
    QVariant originalValue(const QString &field) const;
    bool isNull(const QString &field) const;
    // NULL reads as "", 0, an invalid date or an empty array.
    QString text(const QString &field) const;
    int integer(const QString &field) const;
    double number(const QString &field) const;
    Money money(const QString &field) const;
    QDate date(const QString &field) const;
    QDateTime dateTime(const QString &field) const;
    QByteArray bytes(const QString &field) const;

    // Writes a field of the current row, starting an edit when browsing.
    // The value is taken to the column's form (texts cut to the width); an
    // empty text is NULL for a non-text column. A value the column cannot
    // hold throws tmr::Error; so does writing a closed buffer.
    void setValue(const QString &field, const QVariant &value);
    void setNull(const QString &field) { setValue(field, QVariant()); }
    void setMoney(const QString &field, Money value) { setValue(field, value.toVariant()); }

    // ---- hooks (a hook with a context object ends with it)

    void onFieldChange(const QString &field, FieldHook hook, QObject *context = nullptr);
    void onFieldChange(const QStringList &fields, const FieldHook &hook, QObject *context = nullptr);
    void onBeforePost(PostCheck hook, QObject *context = nullptr);
    void onAfterPost(Hook hook, QObject *context = nullptr);
    bool hooksBlocked() const { return m_hookBlock > 0; }
    // While a refused save puts the buffer back (SaveScope): bound controls
    // keep what the user typed and has not handed over.
    bool isRestoring() const { return m_restoring; }

signals:
    void stateChanged(tmr::BufferState state);
    // A value of the current row changed (also while hooks are blocked).
    void fieldChanged(const QString &field);
    // Another row became current or the whole row changed (open, move,
    // cancel, append, post): bound controls show it again.
    void recordChanged();
    // Bound controls write what the user typed but has not handed over yet.
    void updateRecordRequested();

private:
    friend class FieldHookBlocker;
    friend class SaveScope;

    struct Field
    {
        QString name;
        std::optional<db::Column> column;
    };
    template <typename F>
    struct HookEntry
    {
        F function;
        QPointer<QObject> context;
        bool hasContext = false;
        bool alive() const { return !hasContext || context; }
    };
    // What SaveScope puts back when the transaction is not committed.
    struct Snapshot
    {
        BufferState state = BufferState::Inactive;
        int current = -1;
        int rowCount = 0;
        QList<QVariant> row;
        QList<QVariant> original;
        int insertReturnRow = -1;
    };

    int fieldIndex(const QString &field) const;
    int requireField(const QString &field) const;
    QSqlDatabase requireDatabase() const;
    void requireTable(const QString &operation) const;
    void setFields(const QList<Field> &fields);
    void fieldsFromCatalogue();
    QVariant normalised(const Field &field, const QVariant &value, bool strict) const;
    void runQuery(const QString &sql, const QList<std::pair<QString, QVariant>> &bindings);
    void setState(BufferState state);
    void runFieldHooks(const QString &field);
    QList<QVariant> writeRow(const QSqlDatabase &db, bool inserting);
    void rereadRow(const QSqlDatabase &db, QList<QVariant> &row);
    QString keyWhere(QList<std::pair<QString, QVariant>> &bindings, const QList<QVariant> &row) const;
    Snapshot snapshot() const;
    void restore(const Snapshot &snapshot);

    DatabaseSource m_database;
    QString m_table;
    QStringList m_keyColumns;
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_parameters;
    QString m_openedSql; // the statement of the last open, for reopen()
    QList<std::pair<QString, QVariant>> m_openedBindings;

    QList<Field> m_fields;
    QHash<QString, int> m_fieldIndex;
    QList<QList<QVariant>> m_rows;
    int m_current = -1;
    QList<QVariant> m_original;
    int m_insertReturnRow = -1;
    BufferState m_state = BufferState::Inactive;
    bool m_autoEdit = true;

    QHash<QString, QList<HookEntry<FieldHook>>> m_fieldHooks; // by upper-case field name
    QList<HookEntry<PostCheck>> m_beforePost;
    QList<HookEntry<Hook>> m_afterPost;
    QSet<QString> m_runningHooks;
    int m_hookBlock = 0;
    bool m_restoring = false;
};

// While it lives, field-change hooks of the buffer do not run (a hook that
// copies several values without setting off the others). Nestable.
class FieldHookBlocker
{
public:
    explicit FieldHookBlocker(RecordBuffer &buffer);
    ~FieldHookBlocker();
    FieldHookBlocker(const FieldHookBlocker &) = delete;
    FieldHookBlocker &operator=(const FieldHookBlocker &) = delete;

private:
    QPointer<RecordBuffer> m_buffer;
};

// A save that writes several buffers in one transaction. Until commit()
// succeeds, ending the scope (an exception, a refused post) rolls the
// database work back and puts every listed buffer back to the row, state
// and values it had when the scope began, so the user's edits stay and a
// second save writes them again. Buffers are not to be moved to another row
// inside the scope.
class SaveScope
{
public:
    SaveScope(const QSqlDatabase &db, std::initializer_list<RecordBuffer *> buffers);
    SaveScope(const QSqlDatabase &db, const QList<RecordBuffer *> &buffers);
    ~SaveScope();
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;

    // Commits; throws DbError (the buffers are put back) when that fails.
    void commit();
    db::Transaction &transaction() { return *m_transaction; }

private:
    void restoreBuffers();

    std::unique_ptr<db::Transaction> m_transaction;
    QList<std::pair<QPointer<RecordBuffer>, RecordBuffer::Snapshot>> m_saved;
    bool m_committed = false;
};

} // namespace tmr
