/*
 * Connects a record buffer to the numbering routine of document_numbering.h through three
 * callables: one opens a save scope over the buffer, one reads its fields, and one writes the
 * drawn number and symbol and may post. Failures travel as exceptions, so the scope is left
 * uncommitted and unwound before a refused post becomes a false result; other exceptions pass on
 * to the caller.
 */
#include "foundation/grid/buffer_numbering.h"

#include "foundation/grid/record_buffer.h"

namespace tmr {

namespace {

// A save scope of the document's buffer as a numbering scope: a failure puts
// the buffer back as it was.
class BufferScope : public NumberingScope
{
public:
    BufferScope(const QSqlDatabase &db, RecordBuffer &document) : m_scope(db, {&document}) {}
    db::Transaction &transaction() override { return m_scope.transaction(); }
    void commit() override { m_scope.commit(); }

private:
    SaveScope m_scope;
};

// A before-post hook of the document refused the post.
struct PostRefused
{
};

} // namespace

bool NextDocumentNumber(RecordBuffer &document, int registerId, const QString &table,
                        const QString &numberColumn, const QString &dateColumn, const QString &kindColumn,
                        const QString &registerColumn, const QString &symbolColumn,
                        const QString &parentColumn, const QString &yearColumn,
                        const QString &monthColumn, bool post)
{
    NumberingColumns columns;
    columns.table = table;
    columns.number = numberColumn;
    columns.date = dateColumn;
    columns.kind = kindColumn;
    columns.registerColumn = registerColumn;
    columns.symbol = symbolColumn;
    columns.parent = parentColumn;
    columns.year = yearColumn;
    columns.month = monthColumn;

    const QSqlDatabase db = document.database();
    // A column the buffer lacks gives nullopt, which keeps it apart from a field that is present
    // but null.
    const DocumentFields fields = [&document](const QString &column) -> std::optional<QVariant> {
        if (!document.hasField(column))
            return std::nullopt;
        return document.value(column);
    };
    // Captures by reference, so it may run only during the call below.
    const DocumentPoster write = [&](const DrawnNumber &drawn) {
        if (!document.isEditing())
            document.edit();
        // The number is optional and written only when drawn; the symbol is written in either
        // case.
        if (drawn.number && document.hasField(numberColumn))
            document.setValue(numberColumn, *drawn.number);
        if (document.hasField(symbolColumn))
            document.setValue(symbolColumn, drawn.symbol);
        // Throwing, rather than returning, keeps control from reaching the scope's commit after a
        // refusal.
        if (post && document.isEditing() && !document.post())
            throw PostRefused();
    };
    try {
        NextDocumentNumber(
            db, [&] { return std::make_unique<BufferScope>(db, document); }, registerId, columns, fields, write);
    } catch (const PostRefused &) {
        return false; // the save scope has put the buffer back
    }
    return true;
}

} // namespace tmr
