#pragma once

// The outgoing-mail settings of program parameter 131, shared by the mail
// window and the report templates.

#include <QString>

namespace tmr {

// Items 1 to 7 of parameter 131.
struct MailServerSettings
{
    QString senderName;
    QString senderAddress;
    QString host;
    QString port;
    QString user;
    QString password;
    QString copyTo; // "Do wiadomości"
};

// The settings last loaded by LoadMailServerSettings.
MailServerSettings &mailServerSettings();

// Splits a value of parameter 131 ("name;address;host;port;user;password;
// copy;on;") into the settings (an item without a following ";" stays
// empty) and answers whether outgoing mail is configured: a host (blanks
// removed) is set and, when an eighth item ends with ";", it is "1".
bool ParseMailServerSettings(const QString &value, MailServerSettings &settings);

// Loads parameter 131 into mailServerSettings(); true when outgoing mail is configured.
bool LoadMailServerSettings();

} // namespace tmr
