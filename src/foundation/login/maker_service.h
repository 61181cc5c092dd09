#pragma once

// The maker's hosted database service and support contact. They are
// configuration, read from the settings file at start-up and empty by
// default: while a value is empty, the lines and branches of the login path
// that name it are left out.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tmr {

// One contact group of the about window: up to two lines each (a missing
// line stays empty).
struct MakerContact
{
    QStringList names;
    QStringList addresses;
    QStringList phones;
    QStringList emails;
    QStringList webs;
};

// The maker's hosted database service and support contact.
struct MakerService
{
    // The host names of the hosted service (compared in capitals).
    QStringList hostNames;
    // The service's domain: a server name holding it (in capitals) is on the service.
    QString domain;
    // The main host name, written to the settings for any of the host names
    // and named in the connection-error dialog.
    QString mainHostName;
    // Web address, e-mail address and telephone number of the support.
    QString supportContact;
    // The base address of the web help (host and path, without "http://"),
    // to which a window's help page name is appended.
    QString helpBase;
    // The address problem reports from the help menu are mailed to.
    QString supportMail;
    // The maker's web address (printed in the saved queries' footer).
    QString webAddress;
    // The contact groups of the about window: sales and author.
    MakerContact sales;
    MakerContact author;
};

// The settings file's group of the maker's service and its values: "Serwery"
// (the host names, separated by ","; ";" also separates them in a quoted
// value, since the file takes an unquoted ";" for a comment), "Domena",
// "SerwerGlowny" and "Kontakt"; the help base "Pomoc", the problem-report
// address "EmailZgloszen", the web address "WWW", and the about window's
// contact lines "SprzedazNazwa", "SprzedazAdres", "SprzedazTelefon",
// "SprzedazEmail", "SprzedazWWW" and the same five with "Autor" (two lines
// each, separated by "|"); all empty unless the installation wrote them.
inline constexpr QStringView makerServiceKey = u"SOFTWARE\\KO\\ORB\\SERWIS";

// Reads the configuration from the settings file (once, at start-up).
void LoadMakerService();
// The configuration in force (empty by default).
const MakerService &makerService();
// Replaces the configuration in force (tests).
void setMakerService(const MakerService &service);

// The server is one of the hosted service's host names (any letter case).
bool IsHostedServiceHost(const QString &server);
// The server name, in capitals, holds the hosted service's domain.
bool IsOnHostedServiceDomain(const QString &server);

// The lines of the connection-error dialog TSYSF28 for a server, followed
// (for an ordinary server) by the caller's text when it is not empty.
QStringList ConnectionErrorLines(const QString &server, const QString &text);

} // namespace tmr
