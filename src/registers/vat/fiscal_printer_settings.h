#pragma once

// How this computer reaches its fiscal printer, kept for the suite's selling
// modules, which drive the printer (this program never opens the port or the
// connection): the values RODZAJ, PORT, PREDKOSC, IP and IPPORT of the key
// SOFTWARE\KO\ORB\FISKALNA in the settings file. The key's presence means
// that the computer has a fiscal printer. All values are texts; port names
// stay as the selling modules read them ("COM1").

#include <QString>

#include <optional>

namespace tmr::registers {

inline constexpr char16_t FiscalPrinterKey[] = u"SOFTWARE\\KO\\ORB\\FISKALNA";

struct FiscalPrinterLink
{
    bool tcpIp = false;          // RODZAJ "1"; anything else the serial port
    QString port;                // PORT
    QString baudRate;            // PREDKOSC
    QString address;             // IP
    QString tcpPort;             // IPPORT
};

// The stored link; nothing when the key is absent or the settings file
// cannot be read.
std::optional<FiscalPrinterLink> ReadFiscalPrinterLink();

// Writes the five values (RODZAJ "1" for TCP/IP, else "0"), creating the
// key; false when the settings file could not be written.
bool WriteFiscalPrinterLink(const FiscalPrinterLink &link);

// Removes the key: the computer has no fiscal printer. False when the
// settings file could not be written.
bool RemoveFiscalPrinterLink();

} // namespace tmr::registers
