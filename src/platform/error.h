#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace tmr {

// Base of the program's own exceptions: a Polish message meant for the user,
// plus technical detail shown only where the program shows details.
class Error : public std::exception
{
public:
    explicit Error(QString message, QString detail = {})
        : m_message(std::move(message)), m_detail(std::move(detail)), m_what(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const QString &detail() const noexcept { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QString m_detail;
    QByteArray m_what;
};

} // namespace tmr
