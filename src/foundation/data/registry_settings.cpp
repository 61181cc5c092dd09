/*
 * Reads and writes numbered settings in the settings file and derives the screen folder and the
 * decimal separator from them. RegistrySetting looks up the definition by number in a table built
 * once, stores a missing default, then any new value, and reads the result back. An empty result
 * can mean an empty setting or a failed access, so the folder and separator functions replace it
 * with a default.
 */
#include "foundation/data/registry_settings.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "platform/private_files.h"

#include <QDir>
#include <array>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Owns the texts the definitions point into.
struct RegistryTable
{
    QString key = u"SOFTWARE\\KO\\ORB"_s;
    std::array<QString, RegistrySettingCount> names = {
        u"Katalog_ekran"_s,
        u"Komunikator"_s,
        u"Serwer"_s,
        u"Serwer do importu"_s,
        u"Sposób oddzielenia miejsc dziesiętnych"_s,
        u"Plik języka"_s,
        u"Drukarka do wydruku kopert"_s,
        u"Kontrola przy uruchomieniu programu"_s,
    };
    std::array<QString, RegistrySettingCount> defaults = {
        defaultScreenDirectory(),
        u"0"_s,
        QString(),
        QString(),
        QString(),
        QString(),
        u"Domyślna"_s,
        u"1"_s,
    };
    std::array<SettingDefinition, RegistrySettingCount> definitions;

    RegistryTable()
    {
        for (int i = 0; i < RegistrySettingCount; ++i)
            definitions[i] = SettingDefinition{key, names[i], defaults[i]};
    }
};

const RegistryTable &registryTable()
{
    // Built on first use and kept in place until the program ends, so pointers to its definitions
    // stay valid for callers.
    static const RegistryTable table;
    return table;
}

} // namespace

QString defaultScreenDirectory()
{
    return QDir::homePath() + u"/KO"_s;
}

QString ScreenFolder()
{
    const QString folder = RegistrySetting(RegScreenDirectory).trimmed();
    return folder.isEmpty() ? defaultScreenDirectory() : folder;
}

QString pathInFolder(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty())
        return fileName;
    if (folder.endsWith(u'/'))
        return folder + fileName;
    return folder + u'/' + fileName;
}

QString madeScreenFolder()
{
    // A blank setting is the default folder, never the current directory.
    const QString folder = ScreenFolder();
    makePrivateFolder(folder);
    return folder;
}

QString screenFolderPath(const QString &fileName)
{
    return pathInFolder(madeScreenFolder(), fileName);
}

const SettingDefinition *registrySettingDefinition(int number)
{
    // Numbers count from 1, the array from 0: setting 8 is definitions[7].
    if (number < 1 || number > RegistrySettingCount)
        return nullptr;
    return &registryTable().definitions[number - 1];
}

QString RegistrySetting(int number, const std::optional<QString> &newValue)
{
    const SettingDefinition *definition = registrySettingDefinition(number);
    if (!definition)
        return {};
    SettingsFile file;
    if (!file.ok())
        return {};
    // The default is stored even when a new value follows, so a mere read can also change the
    // settings file.
    if (!file.contains(definition->key, definition->name))
        file.setValue(definition->key, definition->name, definition->defaultValue.toString());
    // Only a single blank is turned into an empty text; two blanks are stored as they are.
    if (newValue)
        file.setValue(definition->key, definition->name, *newValue == u" "_s ? QString() : *newValue);
    // Synchronised before reading back, so a value that could not be saved is not reported as
    // stored.
    if (!file.sync())
        return {};
    return file.value(definition->key, definition->name);
}

QString DecimalSeparatorSetting()
{
    const QString separator = RemoveSpaces(RegistrySetting(RegDecimalSeparator));
    return separator.isEmpty() ? QString(CurrentFormats().decimalSeparator) : separator;
}

} // namespace tmr
