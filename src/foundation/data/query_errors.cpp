#include "foundation/data/query_errors.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "platform/messages.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace tmr {

bool ReportQueryError(const QSqlQuery &query, const QString &text, const QString &queryName)
{
    if (!query.isActive())
        return false;
    if (wSYSTEM[2] == QStringView(ServiceNick)) {
        Message message;
        message.kind = MessageKind::Error;
        message.icon = MessageIcon::Error;
        message.caption = u"Błąd składni programu"_s;
        message.text = u"Błąd "_s + queryName + u' ' + text
            + u"\r\nProszę zgłosić ten błąd do serwisu producenta programu."_s;
        message.taskModal = true;
        showMessage(message);
    }
    return true;
}

bool ReportQueryError(const QString &text)
{
    return ReportQueryError(dataModule().Q(), text);
}

} // namespace tmr
