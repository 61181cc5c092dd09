/*
 * Stores users' SQL statements as dictionary rows in slownik and prepares them to run. SaveQuery
 * checks a text, cuts it over the numbered columns with SplitSavedText and posts the row;
 * SavedQueryText reads those columns and JoinSavedText puts them together again. To run a
 * statement, BindQueryParameters turns its markers into positional values for RunReadingStatement
 * or RunUpdateStatement. Nothing is kept between calls.
 */
#include "admin/queries/saved_queries.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/pg_statement.h"
#include "db/query.h"
#include "db/user_statement.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/protected_data.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/text/field_messages.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// Measuring, saving and loading share this count. SLO_PAR9 holds the author, so a ninth piece
// would overwrite it.
constexpr int savedPieceCount = 8;

QString pieceField(int i)
{
    return u"SLO_PAR"_s + QString::number(i + 1);
}

// The stored text's length: a line break is stored as "\r\n".
qsizetype storedLength(const QString &text)
{
    QString stored = text;
    // Folding first keeps a typed "\r\n" from counting three times: "a\r\nb" becomes 3 characters,
    // and its one break adds 1, giving the 4 that SplitSavedText stores.
    stored.replace(u"\r\n"_s, u"\n"_s);
    return stored.size() + stored.count(u'\n');
}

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

qsizetype SavedTextCapacity()
{
    // Summed from the same catalogue widths that SplitSavedText cuts by, so limit and cut agree.
    qsizetype capacity = 0;
    for (int i = 0; i < savedPieceCount; ++i)
        capacity += db::catalogue().width(u"slownik"_s, pieceField(i));
    return capacity;
}

QString SavedTextTooLongText(const QString &text)
{
    const qsizetype length = storedLength(text);
    if (length <= SavedTextCapacity())
        return {};
    return u"Zapytanie jest za długie, by je zapisać: ma "_s + QString::number(length)
           + u" znaków (koniec wiersza liczy się za dwa), a zmieści się najwyżej "_s
           + QString::number(SavedTextCapacity()) + u". Skróć je, aby nie stracić jego końca."_s;
}

QStringList SplitSavedText(const QString &text)
{
    QString stored = text;
    stored.replace(u"\r\n"_s, u"\n"_s).replace(u"\n"_s, u"\r\n"_s);
    QStringList pieces;
    qsizetype at = 0;
    // A piece is made for each column even when the text has run out, so saving a shorter text
    // over a longer one clears the old tail.
    for (int i = 0; i < savedPieceCount; ++i) {
        const int width = db::catalogue().width(u"slownik"_s, pieceField(i));
        pieces.append(stored.mid(at, width));
        at += width;
    }
    return pieces;
}

QString JoinSavedText(const QStringList &pieces)
{
    // Join before replacing: a "\r\n" may have been cut between two columns and is whole only in
    // the joined text.
    QString text = pieces.join(QString());
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

QList<SavedQuery> SavedQueries(const QSqlDatabase &db)
{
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
    if (!query.next())
        return {};
    QStringList pieces;
    for (int i = 0; i < savedPieceCount; ++i)
        pieces.append(query.value(pieceField(i)).toString());
    return JoinSavedText(pieces);
}

QString QueryNameMissingText()
{
    return InvalidFieldsText({u"Raport"_s}) + u"\rZapytanie zapisuje się pod nazwą: wpisz ją w polu „Raport :”."_s;
}

int SaveQuery(const QSqlDatabase &db, int id, const QString &name, const QString &text, const QString &author)
{
    // The checks come before the row is opened, so a refused statement leaves the table as it was.
    if (name.trimmed().isEmpty())
        throw db::DbError(u"zapis zapytania"_s, QueryNameMissingText());
    // Nothing of the text is lost or stored that the engine would read only in part.
    if (const QString tooLong = SavedTextTooLongText(text); !tooLong.isEmpty())
        throw db::DbError(u"zapis zapytania"_s, tooLong);
    db::RefuseNulCharacter(text);
    RecordBuffer row(u"slownik"_s);
    row.setDatabase(db);
    row.setSql(u"SELECT * FROM slownik WHERE SLO_ID = :ID"_s);
    row.setParameter(u"ID"_s, id);
    row.open();
    // An id whose row no longer exists also gets a new row, so the caller has to go on with the
    // returned id, not the one it passed.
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
    DefaultNullFields(row);
    row.post();
    return row.integer(u"SLO_ID"_s);
}

// An empty author matches nobody, not even an empty nick, which leaves such a statement to
// administrators. Only the nick is trimmed here; SavedQueries has already trimmed the author.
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
    // Only the first line decides, whichever line break ends it. A statement opening with WITH, a
    // comment or an empty line therefore counts as an update.
    QString first = text.section(u'\n', 0, 0).section(u'\r', 0, 0);
    first.remove(u' ').remove(u'\t');
    return first.startsWith(u's', Qt::CaseInsensitive);
}

QStringList QueryParameters(const QString &text, db::Engine engine)
{
    QStringList names;
    for (const db::ParameterMarker &m : db::parameterMarkers(text, engine))
        if (!names.contains(m.name, Qt::CaseInsensitive))
            names.append(m.name);
    return names;
}

BoundStatement BindQueryParameters(const QString &text, const QStringList &entries, db::Engine engine)
{
    const QStringList names = QueryParameters(text, engine);
    BoundStatement statement;
    qsizetype at = 0;
    // A repeated name gets a value at each place: "a = :x AND b = :y OR c = :X" with entries 1 and
    // 2 becomes "a = ? AND b = ? OR c = ?" with values 1, 2, 1.
    for (const db::ParameterMarker &m : db::parameterMarkers(text, engine)) {
        statement.sql += text.mid(at, m.start - at) + u'?';
        at = m.start + m.length;
        qsizetype index = 0;
        while (index < names.size() && names[index].compare(m.name, Qt::CaseInsensitive) != 0)
            ++index;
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
    // Here `db` is not used. The object from OpenRestrictedReading lives until this return
    // statement ends, so the rows are copied into the result before it goes.
    return resultOf(OpenRestrictedReading(settings)->read(statement.sql, statement.values));
}

void RunUpdateStatement(const QSqlDatabase &db, const BoundStatement &statement)
{
    db::executeUserStatement(db, statement.sql, statement.values);
}

QString SavedQueryNameFromPath(const QString &path)
{
    // Four characters go whatever they are, which fits a dot and a three-letter extension:
    // "C:\sql\raport.sql" gives "raport".
    QString name = path.left(path.size() - 4);
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name.left(SavedQueryNameLength);
}

} // namespace tmr::admin
