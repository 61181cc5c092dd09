/*
 * Builds the opening of a form message by putting each field name in Polish quotation marks and
 * joining them with commas.
 */
#include "foundation/text/field_messages.h"

using namespace Qt::StringLiterals;

namespace tmr {

QString InvalidFieldsText(const QStringList &fields)
{
    if (fields.isEmpty())
        return {};
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(u"\u201E"_s + field + u"\u201D"_s);
    return (fields.size() == 1 ? u"Błędne pole "_s : u"Błędne pola "_s) + quoted.join(u", "_s);
}

} // namespace tmr
