/*
 * Scans SQL text character by character to find its parameters, its comments and the end of its
 * statement, without parsing the grammar. skippedSqlEnd() is the shared step: readMarkers() and
 * singleStatementLength() ask it at each position and jump past what it recognises, so a ":" or
 * ";" in a quoted text or a comment does not count. numberParameters() gives the markers their
 * numbers, and NumberedParameters::text() rewrites the statement from them. Markers and comments
 * are held as positions, so text() must get the same SQL they were read from.
 */
#include "db/parameter_markers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

// The end of a text in quotes that starts at `open` (the quote): '' and ""
// double their quote; an E'...' text also escapes with a backslash.
qsizetype quotedEnd(const QString &sql, qsizetype open, bool backslashes)
{
    const QChar quote = sql[open];
    for (qsizetype i = open + 1; i < sql.size(); ++i) {
        if (backslashes && sql[i] == u'\\') {
            ++i;
            continue;
        }
        if (sql[i] == quote) {
            // A doubled quote is stepped over as a pair: in 'a''b' the quotes at 2 and 3 are
            // content and the one at 5 closes, so the result is 6.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    // An unclosed text takes in the rest of the statement, so no marker is found after it.
    return sql.size();
}

// A letter, digit or "_" of a marker's name.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// A character PostgreSQL takes into a name or a $tag$'s tag: ASCII letters,
// "_" and any character beyond ASCII (digits and, in a name, "$" besides).
bool isPostgresTagChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c.unicode() >= 0x80;
}

bool isPostgresNameChar(QChar c)
{
    return isPostgresTagChar(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// The end of a "/* */" comment that starts at `open`; PostgreSQL nests them,
// SQLite ends one at its first "*/". Unclosed, it runs to the end.
qsizetype blockCommentEnd(const QString &sql, qsizetype open, Engine engine)
{
    int depth = 0;
    for (qsizetype j = open; j + 1 < sql.size(); ++j) {
        if (sql[j] == u'/' && sql[j + 1] == u'*') {
            if (depth == 0 || engine == Engine::Postgres)
                ++depth;
            ++j;
        } else if (sql[j] == u'*' && sql[j + 1] == u'/') {
            ++j;
            if (--depth == 0)
                return j + 1;
        }
    }
    return sql.size();
}

// The end of PostgreSQL's $tag$ text that starts at `open`; `open` itself
// when no tag starts there ("$1" is a parameter, "a$" part of a name).
qsizetype dollarQuotedEnd(const QString &sql, qsizetype open)
{
    if (open > 0 && isPostgresNameChar(sql[open - 1]))
        return open;
    qsizetype j = open + 1;
    if (j < sql.size() && isPostgresTagChar(sql[j]))
        while (j < sql.size() && (isPostgresTagChar(sql[j]) || (sql[j] >= u'0' && sql[j] <= u'9')))
            ++j;
    if (j >= sql.size() || sql[j] != u'$')
        return open;
    // The tag is kept with both its dollars ("$a$", or "$$" when empty), because the closing one
    // must match it exactly.
    const QString tag = sql.mid(open, j - open + 1);
    const qsizetype close = sql.indexOf(tag, j + 1);
    return close < 0 ? sql.size() : close + tag.size();
}

} // namespace

bool isSqlComment(const QString &sql, qsizetype i)
{
    return i + 1 < sql.size() && ((sql[i] == u'-' && sql[i + 1] == u'-') || (sql[i] == u'/' && sql[i + 1] == u'*'));
}

qsizetype skippedSqlEnd(const QString &sql, qsizetype i, Engine engine)
{
    const bool postgres = engine == Engine::Postgres;
    const QChar c = sql[i];
    if (c == u'"' || (!postgres && c == u'`'))
        return quotedEnd(sql, i, false);
    if (!postgres && c == u'[') {
        const qsizetype close = sql.indexOf(u']', i + 1);
        return close < 0 ? sql.size() : close + 1;
    }
    if (c == u'\'') {
        // The E is a prefix only when it stands alone: in LIKE'a\' it ends a longer name, so the
        // backslash is an ordinary character and the quote after it closes the text.
        const bool escaped = postgres && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e')
                             && (i < 2 || !isPostgresNameChar(sql[i - 2]));
        return quotedEnd(sql, i, escaped);
    }
    if (isSqlComment(sql, i) && c == u'-') {
        // The line end itself stays outside the comment, so blanking the comment keeps the line
        // break.
        for (qsizetype j = i + 2; j < sql.size(); ++j)
            if (sql[j] == u'\n' || (postgres && sql[j] == u'\r'))
                return j;
        return sql.size();
    }
    if (isSqlComment(sql, i))
        return blockCommentEnd(sql, i, engine);
    if (postgres && c == u'$')
        return dollarQuotedEnd(sql, i);
    return i;
}

namespace {

// The markers of a statement and, when asked, its comments.
QList<ParameterMarker> readMarkers(const QString &sql, Engine engine, bool positional,
                                   QList<std::pair<qsizetype, qsizetype>> *comments)
{
    QList<ParameterMarker> markers;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const qsizetype skipped = skippedSqlEnd(sql, i, engine);
        if (skipped > i) {
            if (comments && isSqlComment(sql, i))
                comments->append({i, skipped - i});
            // The loop's own step then lands on the first character after the skipped part.
            i = skipped - 1;
            continue;
        }
        const QChar c = sql[i];
        if (positional && c == u'?') {
            markers.append({i, 1, u"?"_s});
            continue;
        }
        if (c != u':' || i + 1 >= sql.size())
            continue;
        // Both colons of a cast are passed, otherwise "x::int" would give a parameter named "int".
        if (sql[i + 1] == u':') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        // A colon without a name, or with a digit after it as in the array slice [1:2], is no
        // marker.
        if (end == i + 1 || sql[i + 1].isDigit())
            continue;
        markers.append({i, end - i, sql.mid(i + 1, end - i - 1)});
        i = end - 1;
    }
    return markers;
}

} // namespace

QList<ParameterMarker> parameterMarkers(const QString &sql, Engine engine, bool positional)
{
    return readMarkers(sql, engine, positional, nullptr);
}

QString parameterKey(QStringView name)
{
    if (name.startsWith(u':'))
        name = name.mid(1);
    return name.toString().toCaseFolded();
}

QString NumberedParameters::text(const QString &sql, const std::function<QString(int)> &written,
                                 bool blankComments) const
{
    QString result;
    result.reserve(sql.size() + markers.size() * 2);
    qsizetype at = 0;
    qsizetype c = 0; // the next comment (markers and comments never overlap)
    // Runs one round more than there are markers: the last round has no marker and copies the tail
    // of the statement.
    for (qsizetype m = 0; m <= markers.size(); ++m) {
        const qsizetype until = m < markers.size() ? markers[m].start : sql.size();
        for (; blankComments && c < comments.size() && comments[c].first < until; ++c) {
            result += QStringView(sql).mid(at, comments[c].first - at);
            result += u' ';
            at = comments[c].first + comments[c].second;
        }
        result += QStringView(sql).mid(at, until - at);
        if (m == markers.size())
            break;
        result += written(numbers[m]);
        at = markers[m].start + markers[m].length;
    }
    return result;
}

NumberedParameters numberParameters(const QString &sql, Engine engine, bool positional)
{
    NumberedParameters parameters;
    parameters.markers = readMarkers(sql, engine, positional, &parameters.comments);
    parameters.numbers.reserve(parameters.markers.size());
    QHash<QString, int> numbers;
    int questionMarks = 0;
    for (const ParameterMarker &marker : std::as_const(parameters.markers)) {
        // Each "?" gets a key of its own, which cannot meet a named one because names hold no "?".
        const QString key = marker.name == u"?"_s ? u'?' + QString::number(++questionMarks) : parameterKey(marker.name);
        auto it = numbers.find(key);
        if (it == numbers.end()) {
            // The size is taken before the insertion, so the first key gets 1. For ":A, :b, :a"
            // the numbers are 1, 2, 1 and the keys "a", "b".
            it = numbers.insert(key, int(numbers.size()) + 1);
            parameters.keys.append(key);
        }
        parameters.numbers.append(*it);
    }
    return parameters;
}

QString numberedParameters(const QString &sql, int *count, QStringList *keys, bool positional)
{
    const NumberedParameters parameters = numberParameters(sql, Engine::Postgres, positional);
    if (count)
        *count = int(parameters.keys.size());
    if (keys)
        *keys = parameters.keys;
    return parameters.text(sql, [](int number) { return u"$%1"_s.arg(number); });
}

qsizetype singleStatementLength(const QString &sql, Engine engine)
{
    qsizetype end = -1; // the first ";" outside quotes and comments
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const qsizetype skipped = skippedSqlEnd(sql, i, engine);
        if (skipped > i) {
            i = skipped - 1;
            continue;
        }
        // Until a ";" is found everything belongs to the statement; after it, outside the skipped
        // parts, only blanks and further ";" may follow. "SELECT 1; -- x" gives 8, and "SELECT 1;
        // SELECT 2" gives -1.
        if (end < 0) {
            if (sql[i] == u';')
                end = i;
        } else if (sql[i] != u';' && !sql[i].isSpace()) {
            return -1;
        }
    }
    return end < 0 ? sql.size() : end;
}

} // namespace tmr::db
