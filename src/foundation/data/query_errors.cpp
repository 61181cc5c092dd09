#include "foundation/data/query_errors.h"

#include "db/db_error.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "platform/messages.h"

#include <QSqlQuery>
#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

bool ReportQueryError(const QSqlQuery &query, const QString &text, const QString &queryName)
{
    if (!query.isActive())
        return false;
    if (wSYSTEM[SystemSlot::Nick] == QStringView(ServiceNick)) {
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

QString WriteErrorText(WriteAction action, const QString &what, const db::DbError &error)
{
    QString text = (action == WriteAction::Save ? u"Nie można zapisać "_s : u"Nie można usunąć "_s) + what + u'.';
    // A lost connection, a wait for another workstation and a full disk say
    // what became of the change and what to do.
    if (const QString fault = error.faultText(); !fault.isEmpty())
        text += u'\n' + fault;
    else if (error.operation().startsWith(u"połączenie z serwerem"_s))
        // The connection that broke off could not be opened again (the
        // server out of reach): told as lost, with the reason it stays so.
        text += u'\n' + QString::fromUtf16(db::ConnectionLostText) + u'\n'
            + db::EngineErrorText(error.engineMessage(), error.nativeCode());
    else if (error.isUniqueViolation())
        text += u"\nTaka wartość już istnieje w bazie danych."_s;
    else
        text += action == WriteAction::Save ? u"\nZmiany nie zostały zapisane."_s : u"\nNic nie zostało usunięte."_s;
    if (wSYSTEM[SystemSlot::Nick] == QStringView(ServiceNick)) {
        text += u"\n\n"_s + error.engineMessage();
        if (!error.sql().isEmpty())
            text += u"\nSQL: "_s + error.sql();
    }
    return text;
}

void ReportWriteError(WriteAction action, const QString &what) noexcept
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        try {
            std::rethrow_exception(current);
        } catch (const db::DbError &e) {
            qWarning("%s", qUtf8Printable(e.message() + u" | "_s + e.detail()));
            error(WriteErrorText(action, what, e));
        } catch (...) {
            reportCurrentException();
        }
    } catch (...) {
        // Showing the error failed in turn; reportCurrentException says so.
        reportCurrentException();
    }
}

} // namespace tmr
