/*
 * Turns the semicolon-terminated ids held in a parameter record into a list, which can also
 * replace the shared chosen ids.
 */
#include "modulelib/employee_id_list.h"

#include "foundation/text/text_helpers.h"

namespace tmr::modulelib {

TypID ReadEmployeeIdList(const Record &param)
{
    TypID ids;
    for (int slot = 0; slot < Record::Slots; ++slot) {
        const QString text = param.get(slot);
        qsizetype start = 0;
        // From "12;;7" come 12 and 0; the 7 has no closing semicolon.
        for (qsizetype end = text.indexOf(u';'); end >= 0; end = text.indexOf(u';', start)) {
            ids.append(ReadInteger(QStringView(text).sliced(start, end - start)).value_or(0));
            start = end + 1;
        }
    }
    return ids;
}

void RebuildChosenIdList(const Record &param)
{
    ChosenIdList() = ReadEmployeeIdList(param);
}

} // namespace tmr::modulelib
