#include "platform/settings.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString groupOf(QStringView key)
{
    QString group = key.toString();
    group.replace(u'\\', u'/');
    while (group.endsWith(u'/'))
        group.chop(1);
    return group;
}

// A hand-edited value with an unquoted comma reads back as a list.
QString toText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

QString settingsFilePath()
{
    const QString dir = qEnvironmentVariable("TMR_CONFIG_DIR");
    if (!dir.isEmpty())
        return QDir(dir).filePath(u"ORB.ini"_s);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/KO/ORB.ini"_s;
}

QString settingPath(QStringView key, QStringView name)
{
    const QString group = groupOf(key);
    return group.isEmpty() ? name.toString() : group + u'/' + name;
}

SettingsFile::SettingsFile()
    : m_settings(std::make_unique<QSettings>(settingsFilePath(), QSettings::IniFormat))
{
    // The file holds server logins: a file of an older version loses the
    // rights of the group and others.
    restrictToOwner(settingsFilePath());
}

// Before the first change the file is made (0600, in a folder made 0700),
// so the one QSettings writes keeps that mode.
void SettingsFile::prepareForWriting()
{
    if (m_prepared)
        return;
    m_prepared = true;
    const QString path = settingsFilePath();
    makePrivateFolder(QFileInfo(path).path());
    createPrivateFile(path);
}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::ok() const
{
    return m_settings->status() == QSettings::NoError;
}

bool SettingsFile::contains(QStringView key, QStringView name) const
{
    return m_settings->contains(settingPath(key, name));
}

QString SettingsFile::value(QStringView key, QStringView name, const QString &defaultValue) const
{
    const QString path = settingPath(key, name);
    if (!m_settings->contains(path))
        return defaultValue;
    return toText(m_settings->value(path));
}

void SettingsFile::setValue(QStringView key, QStringView name, const QString &value)
{
    prepareForWriting();
    m_settings->setValue(settingPath(key, name), value);
}

void SettingsFile::remove(QStringView key, QStringView name)
{
    prepareForWriting();
    m_settings->remove(settingPath(key, name));
}

QStringList SettingsFile::names(QStringView key) const
{
    m_settings->beginGroup(groupOf(key));
    const QStringList result = m_settings->childKeys();
    m_settings->endGroup();
    return result;
}

QStringList SettingsFile::subkeys(QStringView key) const
{
    m_settings->beginGroup(groupOf(key));
    const QStringList result = m_settings->childGroups();
    m_settings->endGroup();
    return result;
}

bool SettingsFile::sync()
{
    m_settings->sync();
    return ok();
}

QString readSetting(const SettingDefinition &definition)
{
    const SettingsFile file;
    return file.value(definition.key, definition.name, definition.defaultValue.toString());
}

bool writeSetting(const SettingDefinition &definition, const QString &value)
{
    SettingsFile file;
    file.setValue(definition.key, definition.name, value);
    return file.sync();
}

} // namespace tmr
