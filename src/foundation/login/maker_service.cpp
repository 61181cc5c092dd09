/*
 * Keeps one process-wide record of the hosted service and support contact, and answers from it
 * whether a server belongs to the service and what the connection-error dialog should say.
 * LoadMakerService fills the record from the settings file, and setMakerService replaces it
 * directly. Until one of them has run, its values are empty, so both host checks return false and
 * the error text is the one for an ordinary server.
 */
#include "foundation/login/maker_service.h"

#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The record is created on the first call and then lives as long as the program. Loading or
// setting assigns into this same object, so a reference obtained from makerService() shows the new
// values afterwards.
MakerService &configured()
{
    static MakerService service;
    return service;
}

const SettingDefinition serviceHostNames{makerServiceKey, u"Serwery", u""};
const SettingDefinition serviceDomain{makerServiceKey, u"Domena", u""};
const SettingDefinition serviceMainHostName{makerServiceKey, u"SerwerGlowny", u""};
const SettingDefinition serviceSupportContact{makerServiceKey, u"Kontakt", u""};
const SettingDefinition serviceHelpBase{makerServiceKey, u"Pomoc", u""};
const SettingDefinition serviceSupportMail{makerServiceKey, u"EmailZgloszen", u""};
const SettingDefinition serviceWebAddress{makerServiceKey, u"WWW", u""};

// The lines of one contact value, separated by "|".
QStringList contactLines(const QString &valueName)
{
    const SettingDefinition definition{makerServiceKey, valueName, u""};
    QStringList lines;
    // Empty parts are kept so that a line holds its position: "a||b" gives "a", an empty line and
    // "b".
    for (const QString &line : readSetting(definition).split(u'|'))
        lines << line.trimmed();
    return lines;
}

// The prefix and a fixed ending form the value name, so "Autor" reads "AutorNazwa", "AutorAdres"
// and so on.
MakerContact readContact(const QString &prefix)
{
    MakerContact contact;
    contact.names = contactLines(prefix + u"Nazwa"_s);
    contact.addresses = contactLines(prefix + u"Adres"_s);
    contact.phones = contactLines(prefix + u"Telefon"_s);
    contact.emails = contactLines(prefix + u"Email"_s);
    contact.webs = contactLines(prefix + u"WWW"_s);
    return contact;
}

// A line followed by an empty line.
void addSpaced(QStringList &lines, const QString &line)
{
    lines << line << QString();
}

} // namespace

void LoadMakerService()
{
    // Filled from scratch and assigned only at the end, so a value since removed from the settings
    // does not survive a reload.
    MakerService service;
    QString names = readSetting(serviceHostNames);
    // Commas become semicolons, so one split handles both: "a, b;;c" gives "a", "b" and "c", with
    // the blank part dropped.
    names.replace(u',', u';');
    for (const QString &name : names.split(u';')) {
        if (!name.trimmed().isEmpty())
            service.hostNames << name.trimmed();
    }
    service.domain = readSetting(serviceDomain).trimmed();
    service.mainHostName = readSetting(serviceMainHostName).trimmed();
    service.supportContact = readSetting(serviceSupportContact).trimmed();
    service.helpBase = readSetting(serviceHelpBase).trimmed();
    service.supportMail = readSetting(serviceSupportMail).trimmed();
    service.webAddress = readSetting(serviceWebAddress).trimmed();
    service.sales = readContact(u"Sprzedaz"_s);
    service.author = readContact(u"Autor"_s);
    configured() = service;
}

const MakerService &makerService()
{
    return configured();
}

void setMakerService(const MakerService &service)
{
    configured() = service;
}

bool IsHostedServiceHost(const QString &server)
{
    const QString upper = server.toUpper();
    for (const QString &host : configured().hostNames) {
        // The whole name must match. Empty entries are skipped here too, because a list given to
        // setMakerService has not passed the filter of LoadMakerService, and an empty entry would
        // match an empty server name.
        if (!host.isEmpty() && host.toUpper() == upper)
            return true;
    }
    return false;
}

bool IsOnHostedServiceDomain(const QString &server)
{
    const QString &domain = configured().domain;
    // The test for an empty domain is needed because every text contains the empty text, which
    // would place all servers on the service.
    return !domain.isEmpty() && server.toUpper().contains(domain.toUpper());
}

QStringList ConnectionErrorLines(const QString &server, const QString &text)
{
    const MakerService &maker = configured();
    QStringList lines;
    // The message names the main host, not the host name that was entered, and this branch returns
    // without using the caller's text.
    if (IsHostedServiceHost(server)) {
        addSpaced(lines, u"Wystąpił problem z połączeniem do serwera "_s + maker.mainHostName + u'.');
        addSpaced(lines, u"1. Proszę sprawdzić czy jest dostęp do sieci Internet. "_s);
        addSpaced(lines, u"2. Proszę sprawdzić czy jest poprawnie wpisane Login i Hasło w sekcji "
                         "\"Ustawienia serwera i bazy danych\". "_s);
        lines << QString();
        if (!maker.supportContact.isEmpty())
            lines << u"W przypadku dalszych problemów proszę o kontakt "_s + maker.supportContact;
        return lines;
    }
    addSpaced(lines, u"Wystąpił problem z serwerem danych MSSQL."_s);
    addSpaced(lines, u"Możliwe przyczyny błędu :"_s);
    lines << u"1. Proszę sprawdzić w \"Ustawienie serwera i bazy danych\" czy nazwa serwera jest prawidłowa."_s;
    addSpaced(lines, u"     (local) oznacza komputer lokalny"_s);
    lines << u"2. Jeżeli nazwa serwera jest (local) to serwer może być niezainstalowany"_s;
    addSpaced(lines, u"     Proszę zainstalować serwer. Zamknąć i uruchomić komputer."_s);
    addSpaced(lines, u"3. Jeżeli serwer jest zainstalowany na innym komputerze to proszę sprawdzić "
                     "czy ten komputer jest włączony i czy mamy do niego dostęp."_s);
    lines << QString();
    if (!maker.supportContact.isEmpty())
        lines << u"W razie problemów proszę o kontakt "_s + maker.supportContact;
    // Two empty lines set the caller's text apart from the advice above it.
    if (!text.isEmpty())
        lines << QString() << QString() << text;
    return lines;
}

} // namespace tmr
