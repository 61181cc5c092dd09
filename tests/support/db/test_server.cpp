#include "test_server.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tmr::test {

PostgresServer postgresServer(const QString &address)
{
    const QString text = address.trimmed();
    PostgresServer server;
    if (!text.startsWith(u"postgresql://"_s)) {
        server.login.server = text;
        server.login.user = qEnvironmentVariable("TMR_TEST_PG_USER");
        if (server.login.user.isEmpty())
            server.login.user = u"postgres"_s;
        server.superuser = server.login;
        return server;
    }
    const QUrl url(text);
    if (!url.isValid() || url.host().isEmpty())
        qFatal("Not a PostgreSQL server address: %s", qPrintable(text));
    server.login.server = url.host() + (url.port() > 0 ? u':' + QString::number(url.port()) : QString());
    server.login.user = url.userName(QUrl::FullyDecoded);
    server.login.password = url.password(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    server.superuser.server = server.login.server;
    server.superuser.user = query.queryItemValue(u"superuser"_s, QUrl::FullyDecoded);
    server.superuser.password = query.queryItemValue(u"superpassword"_s, QUrl::FullyDecoded);
    if (server.superuser.user.isEmpty())
        server.superuser = server.login;
    return server;
}

PostgresServer postgresServer()
{
    return postgresServer(qEnvironmentVariable("TMR_TEST_PG"));
}

} // namespace tmr::test
