#pragma once

// The program's settings file, standing in for the Windows registry of the
// original. One INI file serves the program and every module library whatever
// the application's name: $TMR_CONFIG_DIR/ORB.ini when that variable is set,
// else <user configuration folder>/KO/ORB.ini. Registry key paths keep their
// names, with "/" between the parts: SOFTWARE\KO\ORB\BAZA is the group
// SOFTWARE/KO/ORB/BAZA. Values are texts, as the registry held them.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace tmr {

// One named value of the settings: the registry key it lives under (with
// backslashes, as the program names it), its name and its default.
struct SettingDefinition
{
    QStringView key;
    QStringView name;
    QStringView defaultValue;
};

// Full path of the settings file.
QString settingsFilePath();

// The settings file opened for reading and writing; changes are written on
// sync() or when the object goes away. The file is its owner's only (0600).
class SettingsFile
{
public:
    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    // False when the file cannot be read or written (no access, broken format).
    bool ok() const;

    bool contains(QStringView key, QStringView name) const;
    QString value(QStringView key, QStringView name, const QString &defaultValue = {}) const;
    void setValue(QStringView key, QStringView name, const QString &value);
    void remove(QStringView key, QStringView name);
    // Value names directly under a key, and its subkeys.
    QStringList names(QStringView key) const;
    QStringList subkeys(QStringView key) const;

    // Writes pending changes; false when the file could not be written.
    bool sync();

    QSettings &qsettings() { return *m_settings; }

private:
    void prepareForWriting();

    std::unique_ptr<QSettings> m_settings;
    bool m_prepared = false;
};

// The QSettings path of a value: SOFTWARE\KO\ORB + name -> SOFTWARE/KO/ORB/name.
QString settingPath(QStringView key, QStringView name);

// The stored value of a definition, or its default when it does not exist.
QString readSetting(const SettingDefinition &definition);
// Stores a value; false when the file could not be written.
bool writeSetting(const SettingDefinition &definition, const QString &value);

} // namespace tmr
