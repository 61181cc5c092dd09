#include "foundation/print/template_sql.h"

#include "db/pg_statement.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

bool isTemplateName(const QString &name)
{
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (const QChar c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

TemplateSql splitTemplateSql(const QString &sql, db::Engine engine)
{
    TemplateSql result;
    const auto fail = [&result](const QString &cause) {
        result.error = cause;
        return result;
    };
    const QString refused = u"dozwolone jest tylko jedno polecenie SELECT"_s;
    if (sql.contains(QChar(0)))
        return fail(u"tekst zawiera znak o kodzie 0 (NUL)"_s);
    // The text is read as the database layer reads it for the engine:
    // quoted texts and names, comments (and on PostgreSQL E'...' and $tag$
    // texts) hold no statement and no parameter.
    QString firstWord;
    bool ended = false; // a ";" was met: only blanks and comments may follow
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype skipped = db::skippedSqlEnd(sql, i, engine);
        if (skipped > i) {
            const bool comment = db::isSqlComment(sql, i);
            if (!comment && (ended || firstWord.isEmpty()))
                return fail(refused);
            i = skipped;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (ended)
            return fail(refused);
        if (c == u';') {
            ended = true;
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && (sql.at(i + 1) == u':' || isNameChar(sql.at(i + 1)))) {
            // A cast or a parameter: neither is a word of the statement.
            qsizetype j = i + 2;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            i = j;
            continue;
        }
        if (isNameStart(c)) {
            qsizetype j = i;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString word = sql.mid(i, j - i);
            if (firstWord.isEmpty())
                firstWord = word;
            if (word.compare(u"INTO"_s, Qt::CaseInsensitive) == 0)
                return fail(refused);
            i = j;
            continue;
        }
        if (firstWord.isEmpty())
            return fail(refused);
        ++i;
    }
    if (firstWord.compare(u"SELECT"_s, Qt::CaseInsensitive) != 0)
        return fail(refused);
    qsizetype at = 0;
    for (const db::ParameterMarker &marker : db::parameterMarkers(sql, engine)) {
        result.pieces << sql.mid(at, marker.start - at);
        result.parameters << marker.name;
        at = marker.start + marker.length;
    }
    result.pieces << sql.mid(at);
    return result;
}

} // namespace tmr
