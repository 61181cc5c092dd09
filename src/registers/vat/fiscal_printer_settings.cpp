#include "registers/vat/fiscal_printer_settings.h"

#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString key = QString::fromUtf16(FiscalPrinterKey);

} // namespace

std::optional<FiscalPrinterLink> ReadFiscalPrinterLink()
{
    const SettingsFile file;
    if (!file.ok() || (file.names(key).isEmpty() && file.subkeys(key).isEmpty()))
        return std::nullopt;
    FiscalPrinterLink link;
    link.tcpIp = file.value(key, u"RODZAJ") == u"1"_s;
    link.port = file.value(key, u"PORT");
    link.baudRate = file.value(key, u"PREDKOSC");
    link.address = file.value(key, u"IP");
    link.tcpPort = file.value(key, u"IPPORT");
    return link;
}

bool WriteFiscalPrinterLink(const FiscalPrinterLink &link)
{
    SettingsFile file;
    if (!file.ok())
        return false;
    file.setValue(key, u"RODZAJ", link.tcpIp ? u"1"_s : u"0"_s);
    file.setValue(key, u"PORT", link.port);
    file.setValue(key, u"PREDKOSC", link.baudRate);
    file.setValue(key, u"IP", link.address);
    file.setValue(key, u"IPPORT", link.tcpPort);
    return file.sync();
}

bool RemoveFiscalPrinterLink()
{
    SettingsFile file;
    if (!file.ok())
        return false;
    for (const QString &name : file.names(key))
        file.remove(key, name);
    return file.sync();
}

} // namespace tmr::registers
