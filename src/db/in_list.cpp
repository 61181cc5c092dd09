/*
 * Writes an SQL IN condition whose values travel as named bindings. The int and text overloads
 * wrap their values in variants and pass them to the first one.
 */
#include "db/in_list.h"

using namespace Qt::StringLiterals;

namespace tmr::db {

// With stem "K" and values 7 and 9 it returns "( X IN ( :K0, :K1 ) )" and appends :K0 = 7 and :K1
// = 9.
QString inList(const QString &expression, const QVariantList &values, const QString &stem, Bindings &bindings)
{
    if (values.isEmpty())
        return u"( 1 = 0 )"_s;
    QStringList names;
    names.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        names.append(u':' + stem + QString::number(i));
        bindings.append({names.last(), values.at(i)});
    }
    return u"( "_s + expression + u" IN ( "_s + names.join(u", "_s) + u" ) )"_s;
}

QString inList(const QString &expression, const QList<int> &values, const QString &stem, Bindings &bindings)
{
    QVariantList list;
    list.reserve(values.size());
    for (int value : values)
        list.append(value);
    return inList(expression, list, stem, bindings);
}

QString inList(const QString &expression, const QStringList &values, const QString &stem, Bindings &bindings)
{
    QVariantList list;
    list.reserve(values.size());
    for (const QString &value : values)
        list.append(value);
    return inList(expression, list, stem, bindings);
}

} // namespace tmr::db
