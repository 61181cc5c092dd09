#pragma once

// The eight settings the original kept in the Windows user's registry under
// SOFTWARE\KO\ORB, now in the program's settings file (platform/settings.h).

#include "platform/settings.h"

#include <QString>
#include <optional>

namespace tmr {

// Numbers of the registry settings.
enum RegistrySettingNumber : int {
    RegScreenDirectory = 1,       // "Katalog_ekran"
    RegMessenger = 2,             // "Komunikator"
    RegServer = 3,                // "Serwer"
    RegImportServer = 4,          // "Serwer do importu"
    RegDecimalSeparator = 5,      // "Sposób oddzielenia miejsc dziesiętnych"
    RegLanguageFile = 6,          // "Plik języka"
    RegEnvelopePrinter = 7,       // "Drukarka do wydruku kopert"
    RegStartupCheck = 8,          // "Kontrola przy uruchomieniu programu"
};

inline constexpr int RegistrySettingCount = 8;

// The definition (key, value name, default) of setting 1 to 8; nullptr for
// another number. The screen directory defaults to defaultScreenDirectory().
const SettingDefinition *registrySettingDefinition(int number);

// The default screen folder (registry setting 1, also the default of program
// parameter 222): the folder KO in the user's home folder, where the
// original had "C:\KO".
QString defaultScreenDirectory();

// The folder the program writes its files to (exchange files, PDFs,
// messages): registry setting 1, or defaultScreenDirectory() when that is
// blank, never the folder the program happened to be started in. Each
// writer makes a missing folder (makePrivateFolder).
QString ScreenFolder();

// Paths the original built with "\" are built with "/": the folder, a "/"
// when the folder does not end with one, and the file name. An empty folder
// gives the file name alone.
QString pathInFolder(const QString &folder, const QString &fileName);

// The screen folder (ScreenFolder()) for a path the program proposes or
// writes in it: made first, owner-only, when it is missing, as on a fresh
// account.
QString madeScreenFolder();
// A file in that folder.
QString screenFolderPath(const QString &fileName);

// Reads registry setting `number`, first writing its default when the value
// does not exist; with a new value, writes it (one blank " " stores an empty
// text). Returns the value read back: empty for a number outside 1..8 or
// when the settings file cannot be read or written.
QString RegistrySetting(int number, const std::optional<QString> &newValue = std::nullopt);

// The decimal separator of exported and printed numbers: registry setting 5
// ("Sposób oddzielenia miejsc dziesiętnych") without blanks, or the
// program's decimal separator (",") when that is empty.
QString DecimalSeparatorSetting();

} // namespace tmr
