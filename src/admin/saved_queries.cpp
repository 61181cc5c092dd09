/*
 * Keeps SQL statements in slownik rows and turns their ":name" markers into bound values. A
 * scanner finds the markers; QueryParameters reduces them to distinct names, and
 * BindQueryParameters matches the user's entries to those names by position. The resulting SQL and
 * value list then go to one of the two run functions. Texts pass through SplitSavedText on the way
 * into the row and JoinSavedText on the way out, and both must agree on the column order.
 */
#include "admin/saved_queries.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/user_statement.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"
#include "foundation/data/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/protected_data.h"
#include "foundation/grid/record_buffer.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

constexpr int savedPieceCount = 8;

// The index counts from 0 and the columns from 1: piece 0 is SLO_PAR1 and piece 7 is SLO_PAR8.
QString pieceField(int i)
{
    return u"SLO_PAR"_s + QString::number(i + 1);
}

// A digit may also lead, so ":1" is a marker named "1".
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// One ":name" marker of a statement: where it starts, its length with the
// colon, and the name.
struct Marker
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString name;
};

// The markers of a statement outside quoted text, quoted names and comments.
QList<Marker> markers(const QString &text)
{
    QList<Marker> found;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Each branch moves `i` forward by at least one character, which is what ends the loop.
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside stays in the quoted text.
            const QChar quote = c;
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    // In 'it''s :x' the pair is skipped as one, so the scan is still inside the
                    // quotes at ":x" and takes no marker there.
                    if (i + 1 < n && text[i + 1] == quote) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote. With no closing quote `i` is already at the end, and
            // the outer loop stops.
            ++i;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n' && text[i] != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(u"*/"_s, i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && text[i + 1] == u':') {
            i += 2; // a cast, never a marker; the type name that follows is no marker either
            while (i < n && isNameCharacter(text[i]))
                ++i;
        } else if (c == u':' && i + 1 < n && isNameCharacter(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isNameCharacter(text[end]))
                ++end;
            // For "a = :od" this records start 4, length 3 and name "od": the length covers the
            // colon, the name does not.
            found.append({i, end - i, text.mid(i + 1, end - i - 1)});
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

// Column names come from the column record, not from a row, so they do not depend on any row
// having been read.
QueryResult resultOf(const db::ReadRows &rows)
{
    QueryResult result;
    for (int c = 0; c < rows.columns.count(); ++c)
        result.columns.append(rows.columns.fieldName(c));
    result.rows = rows.rows;
    return result;
}

} // namespace

QString SavedQueryTemplate()
{
    return u"SELECT *\n\nFROM\n\nWHERE"_s;
}

QStringList SplitSavedText(const QString &text)
{
    QString stored = text;
    // Existing "\r\n" pairs are folded first; otherwise the second replacement would turn them
    // into "\r\r\n".
    stored.replace(u"\r\n"_s, u"\n"_s).replace(u"\n"_s, u"\r\n"_s);
    QStringList pieces;
    qsizetype at = 0;
    for (int i = 0; i < savedPieceCount; ++i) {
        const int width = db::catalogue().width(u"slownik"_s, pieceField(i));
        pieces.append(stored.mid(at, width));
        at += width;
    }
    return pieces;
}

QString JoinSavedText(const QStringList &pieces)
{
    QString text = pieces.join(QString());
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

QList<SavedQuery> SavedQueries(const QSqlDatabase &db)
{
    // The row positions 0, 1 and 2 below follow the order of the requested field names; change
    // both together.
    QList<SavedQuery> list;
    for (const QVariantList &row :
         DictionaryEntries(db, SavedQueryKind, {u"SLO_ID"_s, u"SLO_NAZWA"_s, QString::fromUtf16(SavedQueryAuthorField)},
                           DictionaryOrder::ByName))
        list.append({row.at(0).toInt(), row.at(1).toString(), row.at(2).toString().trimmed()});
    return list;
}

QString SavedQueryText(const QSqlDatabase &db, int id)
{
    db::Query query(db, u"SELECT * FROM slownik WHERE SLO_ID = :ID"_s);
    query.bind(u":ID"_s, id).exec();
    // An unknown id gives an empty text, which the caller cannot tell from a statement stored
    // empty.
    if (!query.next())
        return {};
    QStringList pieces;
    for (int i = 0; i < savedPieceCount; ++i)
        pieces.append(query.value(pieceField(i)).toString());
    return JoinSavedText(pieces);
}

int SaveQuery(const QSqlDatabase &db, int id, const QString &name, const QString &text, const QString &author)
{
    RecordBuffer row(u"slownik"_s);
    row.setDatabase(db);
    row.setSql(u"SELECT * FROM slownik WHERE SLO_ID = :ID"_s);
    row.setParameter(u"ID"_s, id);
    row.open();
    // Id 0 or a row that has since gone leads to an append, and only then is the dictionary kind
    // set; an edited row keeps the kind it has.
    if (id == 0 || row.isEmpty()) {
        row.append();
        row.setValue(u"SLO_SLOWNIK"_s, SavedQueryKind);
    } else {
        row.edit();
    }
    row.setValue(u"SLO_NAZWA"_s, name.left(SavedQueryNameLength));
    row.setValue(QString::fromUtf16(SavedQueryAuthorField), author);
    const QStringList pieces = SplitSavedText(text);
    for (int i = 0; i < savedPieceCount; ++i)
        row.setValue(pieceField(i), pieces[i]);
    // Runs after the fields are set and before the post, so it works on the row as it will be
    // written.
    DefaultNullFields(row);
    row.post();
    // SLO_ID is never set here, so a new row's id is read back only after the post.
    return row.integer(u"SLO_ID"_s);
}

bool IsOwnQuery(const QString &author, const QString &nick)
{
    return !author.isEmpty() && author.compare(nick.trimmed(), Qt::CaseInsensitive) == 0;
}

bool MayOverwriteQuery(const QString &author, const QString &nick, bool administrator)
{
    return administrator || IsOwnQuery(author, nick);
}

void DeleteQuery(const QSqlDatabase &db, int id)
{
    db::execIgnoringError(db, u"DELETE FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}});
}

bool IsReadingStatement(const QString &text)
{
    QString first = text.section(u'\n', 0, 0).section(u'\r', 0, 0);
    first.remove(u' ').remove(u'\t');
    return first.startsWith(u's', Qt::CaseInsensitive);
}

QStringList QueryParameters(const QString &text)
{
    QStringList names;
    // Names differing only in case are one parameter, listed in its first spelling: ":Od" and
    // ":OD" give just "Od".
    for (const Marker &m : markers(text))
        if (!names.contains(m.name, Qt::CaseInsensitive))
            names.append(m.name);
    return names;
}

BoundStatement BindQueryParameters(const QString &text, const QStringList &entries)
{
    const QStringList names = QueryParameters(text);
    BoundStatement statement;
    qsizetype at = 0;
    for (const Marker &m : markers(text)) {
        // Copies the text between the previous marker and this one unchanged; `at` then jumps over
        // the marker. The piece after the last marker is added behind the loop.
        statement.sql += text.mid(at, m.start - at) + u'?';
        at = m.start + m.length;
        qsizetype index = 0;
        while (index < names.size() && names[index].compare(m.name, Qt::CaseInsensitive) != 0)
            ++index;
        // Entries are bound as text. A sixth name, or one with no entry at its position, gets a
        // null value, so the values still match the "?" signs one to one.
        statement.values.append(index < SavedQueryParameterCount && index < entries.size()
                                    ? QVariant(entries[index])
                                    : QVariant());
    }
    statement.sql += text.mid(at);
    return statement;
}

QueryResult RunReadingStatement(const QSqlDatabase &db, const db::ConnectionSettings &settings,
                                const BoundStatement &statement, bool protect)
{
    if (!protect)
        return resultOf(db::readUserStatement(db, statement.sql, statement.values));
    return resultOf(OpenRestrictedReading(settings)->read(statement.sql, statement.values));
}

void RunUpdateStatement(const QSqlDatabase &db, const BoundStatement &statement)
{
    db::executeUserStatement(db, statement.sql, statement.values);
}

QString SavedQueryNameFromPath(const QString &path)
{
    QString name = path.left(path.size() - 4);
    // Both separators are looked for and the later one wins; with neither, both searches give -1
    // and the name stays whole.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name.left(SavedQueryNameLength);
}

} // namespace tmr::admin
