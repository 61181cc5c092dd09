/*
 * Builds the query and grid columns of the message list, writes and deletes rows of skom, and
 * decides what a user may edit, how cells are coloured and when the list is read again.
 * MessengerSelect and MessengerBindings belong together, since one names the placeholders the
 * other fills. InsertMessage may store a row without text; DropBlankMessage removes a single such
 * row, and DropBlankMessagesOf removes older ones, with AbandonedBlankMessageLimit giving the age.
 * Editability and colours depend on their arguments alone, while MessengerRefresh keeps a count of
 * skipped ticks between calls.
 */
#include "registers/messenger/messenger.h"

#include "db/sql_dialect.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/grid/grid_column_builders.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

bool sameNick(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString MessengerSelect(const QSqlDatabase &db, bool openOnly)
{
    const db::SqlDialect &d = db::dialectOf(db);
    QString sql = u"SELECT KOM_ID, KOM_DATA, KOM_NICK1, KOM_TRESC, KOM_ODPOW, KOM_TERMIN, KOM_NICK2, KOM_WYK "
                  u"FROM skom\n"_s
                  + u"WHERE ("_s + d.equalsIgnoreCase(u"KOM_NICK1"_s, u":NICK1"_s) + u" OR "_s
                  + d.equalsIgnoreCase(u"KOM_NICK2"_s, u":NICK2"_s) + u" OR "_s
                  + d.equalsIgnoreCase(u"KOM_NICK2"_s, u":NICK3"_s) + u")"_s;
    // The OR alternatives above stand in brackets so that this condition applies to all of them.
    // AND binds tighter and would otherwise filter only the last one.
    if (openOnly)
        sql += u"\nAND KOM_WYK=0"_s;
    return sql;
}

db::Bindings MessengerBindings(const QString &nick)
{
    // The nick is bound under two names because the SELECT has a separate placeholder for each
    // column it is compared with.
    return {{u":NICK1"_s, nick}, {u":NICK2"_s, nick}, {u":NICK3"_s, QString::fromUtf16(MessengerEveryone)}};
}

QList<GridColumnSpec> MessengerColumns(const QSqlDatabase &db)
{
    PickList authors;
    PickList recipients;
    recipients.values.append(QString::fromUtf16(MessengerEveryone));
    recipients.texts.append(QString::fromUtf16(MessengerEveryone));
    db::Query users(db, u"SELECT UZY_NICK, UZY_NAZWISKO FROM snick ORDER BY UZY_NICK"_s);
    users.exec();
    while (users.next()) {
        const QString nick = users.value(0).toString();
        const QString name = users.value(1).toString();
        // Values and texts grow in step, so the same index gives a nick and its full name in both
        // lists.
        for (PickList *list : {&authors, &recipients}) {
            list->values.append(nick);
            list->texts.append(name);
        }
    }

    GridColumnSpec key = ColumnSpec(u"KOM_ID"_s, u"Nr"_s, 40);
    key.visible = false;
    GridColumnSpec author = ColumnSpec(u"KOM_NICK1"_s, u"Napisał"_s, 60);
    author.pickList = authors;
    GridColumnSpec recipient = ColumnSpec(u"KOM_NICK2"_s, u"Do kogo"_s, 60, false);
    recipient.pickList = recipients;
    GridColumnSpec done = ColumnSpec(u"KOM_WYK"_s, u"Wykonane"_s, 60, false);
    done.checkBox = true;
    done.checkBoxValues = CheckBoxValues::parse(u"1;0"_s);
    // Its title shows or hides the done messages instead of sorting.
    done.sortable = false;
    return {
        key,
        ColumnSpec(u"KOM_DATA"_s, u"Data"_s, 64),
        author,
        ColumnSpec(u"KOM_TRESC"_s, u"Treść"_s, 250, false),
        ColumnSpec(u"KOM_ODPOW"_s, u"Odpowiedź"_s, 180, false),
        ColumnSpec(u"KOM_TERMIN"_s, u"Termin"_s, 65, false),
        recipient,
        done,
    };
}

bool IsBlankMessageText(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool WriteMessageField(const QSqlDatabase &db, const QVariant &id, const QString &field, const QVariant &value)
{
    // Only the message text is checked for blanks; other fields, such as the answer, may be
    // emptied.
    if (field.compare(u"KOM_TRESC"_s, Qt::CaseInsensitive) == 0 && IsBlankMessageText(value.toString()))
        return false;
    GridQueryModel::tableWriter(db, QString::fromUtf16(MessageTable), QString::fromUtf16(MessageKey))(id, field, value);
    return true;
}

QVariant InsertMessage(const QSqlDatabase &db, const QString &nick, const QVariantMap &values)
{
    RecordBuffer message(QString::fromUtf16(MessageTable));
    message.setDatabase(db);
    message.append();
    // Only these fields are taken from `values`. An author or a date given there is ignored, and
    // both are set below.
    for (const QString &field : {u"KOM_NICK2"_s, u"KOM_TRESC"_s, u"KOM_ODPOW"_s, u"KOM_TERMIN"_s, u"KOM_WYK"_s}) {
        if (const QVariant value = values.value(field); value.isValid() && !value.isNull())
            message.setValue(field, value);
    }
    message.setValue(u"KOM_DATA"_s, ServerNow());
    message.setValue(u"KOM_NICK1"_s, nick);
    // The open list selects KOM_WYK=0, which a NULL would not match, so a missing mark is written
    // as 0.
    if (message.value(u"KOM_WYK"_s).isNull())
        message.setValue(u"KOM_WYK"_s, 0);
    DefaultNullFields(message);
    message.post();
    return message.currentId();
}

bool MessageExists(const QSqlDatabase &db, const QVariant &id)
{
    return db::selectValue(db, u"SELECT COUNT(*) FROM skom WHERE KOM_ID = :ID"_s, {{u":ID"_s, id}}).toInt() > 0;
}

bool DropBlankMessage(const QSqlDatabase &db, const QVariant &id)
{
    const QVariant text = db::selectValue(db, u"SELECT KOM_TRESC FROM skom WHERE KOM_ID = :ID"_s, {{u":ID"_s, id}});
    if (!IsBlankMessageText(text.toString()))
        return false;
    // The number of deleted rows decides the result, so a message removed in the meantime gives
    // false.
    return db::execute(db, u"DELETE FROM skom WHERE KOM_ID = :ID"_s, {{u":ID"_s, id}}) > 0;
}

int DropBlankMessagesOf(const QSqlDatabase &db, const QString &nick, const QDateTime &writtenBefore)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    // A row without a date counts as old enough to go, while one written exactly at the limit
    // stays.
    return db::execute(db,
                       u"DELETE FROM skom WHERE "_s + dialect.equalsIgnoreCase(u"KOM_NICK1"_s, u":NICK"_s)
                           + u" AND ( ( KOM_TRESC IS NULL ) OR ( TRIM(KOM_TRESC) = '' ) )"_s
                           + u" AND ( ( KOM_DATA IS NULL ) OR ( KOM_DATA < :PRZED ) )"_s,
                       {{u":NICK"_s, nick}, {u":PRZED"_s, writtenBefore}});
}

QDateTime AbandonedBlankMessageLimit()
{
    // Twelve ticks of 60000 ms make 720000 ms, so at 10:30 server time the limit is 10:18.
    return ServerNow().addMSecs(-MessengerBlankMessageLifetimeMs);
}

MessageEditability MessageEditabilityFor(const std::optional<MessageParties> &row, const QString &nick)
{
    MessageEditability editable;
    if (!row || sameNick(row->author, nick)) {
        editable.text = true;
        editable.deadline = true;
        editable.recipient = true;
        editable.done = true;
    }
    // Comes after the author's rights in order to override them: on a message to oneself the text,
    // deadline and recipient are locked again, and the answer and the done mark remain. Another
    // user's message to everybody matches neither test and keeps every flag false.
    if (row && sameNick(row->recipient, nick)) {
        editable.text = false;
        editable.deadline = false;
        editable.recipient = false;
        editable.answer = true;
        editable.done = true;
    }
    return editable;
}

std::optional<WindowsColor> MessageCellColor(const QString &field, const MessageCells &row, const QString &nick,
                                             const QDate &today)
{
    if (field.compare(u"KOM_NICK2"_s, Qt::CaseInsensitive) == 0) {
        if (sameNick(row.recipient, nick) || sameNick(row.recipient, QString::fromUtf16(MessengerEveryone)))
            return MessengerGreen;
    } else if (field.compare(u"KOM_NICK1"_s, Qt::CaseInsensitive) == 0) {
        if (sameNick(row.author, nick) && !row.answer.isEmpty())
            return MessengerGreen;
    } else if (field.compare(u"KOM_TERMIN"_s, Qt::CaseInsensitive) == 0) {
        // Compares with the start of today: a deadline of 10 June 00:00 is red on 10 June, one of
        // 10 June 14:00 only from 11 June.
        if (!row.deadline.isValid() || QDateTime(today, QTime(0, 0)) >= row.deadline)
            return MessengerRed;
    }
    return std::nullopt;
}

MessengerRefresh::Step MessengerRefresh::tick(bool editing)
{
    // From a count of 0, eleven ticks during an edit return Skip and raise it to 11; the twelfth
    // asks for the post. The count is not cleared here, so the caller has to call reset() once the
    // list is read, or the next edit would be posted at its first tick.
    if (editing && m_skipped < MessengerMaxSkippedTicks) {
        ++m_skipped;
        return Step::Skip;
    }
    return editing ? Step::PostAndReopen : Step::Reopen;
}

MessengerRefresh::Step MessengerRefresh::doubleClick(bool editing) const
{
    // Leaves the skip count alone and never answers Skip, so an edit is posted at once whatever
    // the count.
    return editing ? Step::PostAndReopen : Step::Reopen;
}

} // namespace tmr::registers
