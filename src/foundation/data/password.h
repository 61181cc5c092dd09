#pragma once

#include <QString>

namespace tmr {

// The stored form of a user's password (snick.UZY_HASLO): every character of
// the password followed by one filler character, so the stored text is twice
// as long as the password. An empty text stands for an empty password.

// The password hidden in a stored form: its 1st, 3rd, 5th ... characters.
QString PasswordFromStoredForm(const QString &stored);

// The stored form of a password, with a new random filler (character code
// 33 to 121) after every character.
QString StoredFormOfPassword(const QString &password);

} // namespace tmr
