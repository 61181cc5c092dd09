#include "foundation/login/access_gate.h"

#include "db/connection.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A column's value as the level text: "0" when it is NULL or missing.
QString levelText(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    if (index < 0 || row.value(index).isNull())
        return u"0"_s;
    return QString::number(row.value(index).toLongLong());
}

qint64 intValue(const QSqlRecord &row, const QString &column)
{
    const int index = row.indexOf(column);
    return index < 0 ? 0 : row.value(index).toLongLong();
}

// The level column of a module number: UZY_U1 to UZY_U10; nothing for another text.
QString levelColumn(const QString &moduleNumber)
{
    bool ok = false;
    const int number = moduleNumber.toInt(&ok);
    if (!ok || number < 1 || number > 10 || moduleNumber != QString::number(number))
        return {};
    return u"UZY_U"_s + QString::number(number);
}

} // namespace

bool IsLocalNetworkServer(const QString &server)
{
    const QString s = server.trimmed();
    db::ConnectionSettings settings;
    settings.server = s;
    if (settings.engine() == db::Engine::Sqlite)
        return true;
    for (const QString &prefix : {u"10."_s, u"172."_s, u"192.168."_s, u"127."_s}) {
        if (s.startsWith(prefix))
            return true;
    }
    return false;
}

bool Bramka()
{
    wSYSTEM.set(0, u"0"_s);
    try {
        // The same row as the login's: a nick differing only in letter case
        // is another user, with rights of its own.
        bool found = false;
        const QSqlRecord row = userRow(dataModule().POLACZENIE(), wSYSTEM[2], &found);

        const bool administrator = intValue(row, u"UZY_U0"_s) != 0;
        wSYSTEM.set(1, QString::number(intValue(row, u"UZY_U0"_s)));
        wSYSTEM.set(25, levelText(row, u"UZY_U9"_s));

        if (wSYSTEM[20] == u"0"_s) {
            wSYSTEM.set(0, found ? u"4"_s : u"0"_s);
        } else {
            const QString column = levelColumn(wSYSTEM[20]);
            if (!found)
                wSYSTEM.set(0, u"0"_s);
            else if (administrator)
                wSYSTEM.set(0, u"4"_s);
            else
                wSYSTEM.set(0, column.isEmpty() ? u"0"_s : levelText(row, column));
            if ((intValue(row, u"UZY_HASLO_TYP"_s) & localNetworkOnlyBit)
                && !IsLocalNetworkServer(wSYSTEM[3]))
                wSYSTEM.set(0, u"0"_s);
        }
    } catch (const Error &e) {
        wSYSTEM.set(0, u"0"_s);
        error(e.message(), u"Weryfikacja dostępu."_s);
        return false;
    }

    if (wSYSTEM[0] == u"0"_s) {
        showMessage(Message{MessageKind::Warning,
                            u"Brak dostępu do modułu dla użytkownika : "_s + wSYSTEM[6],
                            u"Weryfikacja dostępu."_s, MessageIcon::Warning, true});
        return false;
    }
    return true;
}

} // namespace tmr
