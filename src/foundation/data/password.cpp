/*
 * Converts between a password and its stored form, in which the characters at even indexes are the
 * password.
 */
#include "foundation/data/password.h"

#include <QRandomGenerator>

namespace tmr {

QString PasswordFromStoredForm(const QString &stored)
{
    QString password;
    // Rounds up, so a text of odd length has room for its last character.
    password.reserve((stored.size() + 1) / 2);
    for (qsizetype i = 0; i < stored.size(); i += 2)
        password.append(stored.at(i));
    return password;
}

QString StoredFormOfPassword(const QString &password)
{
    QString stored;
    stored.reserve(password.size() * 2);
    for (const QChar c : password) {
        stored.append(c);
        stored.append(QChar(char16_t(QRandomGenerator::system()->bounded(33, 122))));
    }
    return stored;
}

} // namespace tmr
