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
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return sql.size();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

qsizetype skippedSqlEnd(const QString &sql, qsizetype i)
{
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'"')
        return quotedEnd(sql, i, false);
    if (c == u'\'') {
        const bool escaped = i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e')
                             && (i < 2 || !isNameChar(sql[i - 2]));
        return quotedEnd(sql, i, escaped);
    }
    if (c == u'-' && next == u'-') {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? sql.size() : end;
    }
    if (c == u'/' && next == u'*') {
        int depth = 0;
        for (qsizetype j = i; j + 1 < sql.size(); ++j) {
            if (sql[j] == u'/' && sql[j + 1] == u'*') {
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
    if (c == u'$' && (i == 0 || !isNameChar(sql[i - 1]))) {
        // $tag$ ... $tag$ (the tag may be empty; "$1" is a parameter).
        qsizetype j = i + 1;
        if (j < sql.size() && sql[j].isDigit())
            return i;
        while (j < sql.size() && isNameChar(sql[j]))
            ++j;
        if (j >= sql.size() || sql[j] != u'$')
            return i;
        const QString tag = sql.mid(i, j - i + 1);
        const qsizetype close = sql.indexOf(tag, j + 1);
        return close < 0 ? sql.size() : close + tag.size();
    }
    return i;
}

QList<ParameterMarker> parameterMarkers(const QString &sql, bool positional)
{
    QList<ParameterMarker> markers;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const qsizetype skipped = skippedSqlEnd(sql, i);
        if (skipped > i) {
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
        if (sql[i + 1] == u':') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && isNameChar(sql[end]))
            ++end;
        if (end == i + 1 || sql[i + 1].isDigit())
            continue;
        markers.append({i, end - i, sql.mid(i + 1, end - i - 1)});
        i = end - 1;
    }
    return markers;
}

QString parameterKey(QStringView name)
{
    if (name.startsWith(u':'))
        name = name.mid(1);
    return name.toString().toCaseFolded();
}

QString NumberedParameters::text(const QString &sql, const std::function<QString(int)> &written) const
{
    QString result;
    result.reserve(sql.size() + markers.size() * 2);
    qsizetype at = 0;
    for (qsizetype m = 0; m < markers.size(); ++m) {
        result += QStringView(sql).mid(at, markers[m].start - at);
        result += written(numbers[m]);
        at = markers[m].start + markers[m].length;
    }
    result += QStringView(sql).mid(at);
    return result;
}

NumberedParameters numberParameters(const QString &sql, bool positional)
{
    NumberedParameters parameters;
    parameters.markers = parameterMarkers(sql, positional);
    parameters.numbers.reserve(parameters.markers.size());
    QHash<QString, int> numbers;
    int questionMarks = 0;
    for (const ParameterMarker &marker : std::as_const(parameters.markers)) {
        const QString key = marker.name == u"?"_s ? u'?' + QString::number(++questionMarks) : parameterKey(marker.name);
        auto it = numbers.find(key);
        if (it == numbers.end()) {
            it = numbers.insert(key, int(numbers.size()) + 1);
            parameters.keys.append(key);
        }
        parameters.numbers.append(*it);
    }
    return parameters;
}

QString numberedParameters(const QString &sql, int *count, QStringList *keys, bool positional)
{
    const NumberedParameters parameters = numberParameters(sql, positional);
    if (count)
        *count = int(parameters.keys.size());
    if (keys)
        *keys = parameters.keys;
    return parameters.text(sql, [](int number) { return u"$%1"_s.arg(number); });
}

qsizetype singleStatementLength(const QString &sql)
{
    qsizetype end = -1; // the first ";" outside quotes and comments
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const qsizetype skipped = skippedSqlEnd(sql, i);
        if (skipped > i) {
            i = skipped - 1;
            continue;
        }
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
