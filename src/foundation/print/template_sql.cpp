#include "foundation/print/template_sql.h"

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

TemplateSql splitTemplateSql(const QString &sql)
{
    TemplateSql result;
    const QString refused = u"dozwolone jest tylko jedno polecenie SELECT"_s;
    QString piece;
    QString firstWord;
    bool ended = false;   // a ";" was met: only blanks and comments may follow
    const qsizetype n = sql.size();
    qsizetype i = 0;
    const auto fail = [&result, &refused] {
        result.error = refused;
        result.pieces.clear();
        result.parameters.clear();
        return result;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        // Comments are kept in the text; they are no statement.
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            piece += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_s, i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            piece += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c.isSpace()) {
            piece += c;
            ++i;
            continue;
        }
        if (ended)
            return fail();
        if (c == u'\'' || c == u'"' || c == u'[') {
            // A quoted text or name runs to its closing mark; a doubled
            // mark inside stands for itself, and in PostgreSQL's E'...'
            // text a mark after a backslash too.
            const QChar close = c == u'[' ? u']' : c;
            const bool escapes = c == u'\'' && piece.endsWith(u'E', Qt::CaseInsensitive)
                                 && (piece.size() < 2 || !isNameChar(piece.at(piece.size() - 2)));
            qsizetype j = i + 1;
            while (j < n) {
                if (escapes && sql.at(j) == u'\\') {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == close) {
                    if (close != u']' && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype stop = std::min(n, j + 1);
            piece += sql.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u';') {
            ended = true;
            ++i;
            continue;
        }
        if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            piece += u"::"_s;
            i += 2;
            continue;
        }
        if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            result.pieces << piece;
            result.parameters << sql.mid(i + 1, j - i - 1);
            piece.clear();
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
                return fail();
            piece += word;
            i = j;
            continue;
        }
        if (firstWord.isEmpty())
            return fail();
        piece += c;
        ++i;
    }
    if (firstWord.compare(u"SELECT"_s, Qt::CaseInsensitive) != 0)
        return fail();
    result.pieces << piece;
    return result;
}

} // namespace tmr
