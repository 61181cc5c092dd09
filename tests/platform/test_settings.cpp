#include "test_main.h"
#include "platform/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const tmr::SettingDefinition kDrukarka{u"SOFTWARE\\KO\\DRUK", u"Port drukarki", u"LPT1"};

// Points the settings at another folder for the life of the object.
class ConfigDirOverride
{
public:
    explicit ConfigDirOverride(const QString &dir) : m_saved(qgetenv("TMR_CONFIG_DIR"))
    {
        qputenv("TMR_CONFIG_DIR", dir.toUtf8());
    }
    ~ConfigDirOverride() { qputenv("TMR_CONFIG_DIR", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(tmr::settingsFilePath());
    }

    // The program and a module library loaded by another program read one file.
    void oneFileWhateverTheApplicationName()
    {
        const QString expected = qEnvironmentVariable("TMR_CONFIG_DIR") + u"/ORB.ini"_s;
        QCOMPARE(tmr::settingsFilePath(), expected);
        const QString savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"Inny program"_s);
        QCoreApplication::setOrganizationName(u"Inna firma"_s);
        QCOMPARE(tmr::settingsFilePath(), expected);
        QCoreApplication::setApplicationName(savedName);
        QCoreApplication::setOrganizationName(QString());

        // Without the variable: the user's configuration folder, under KO.
        const QByteArray saved = qgetenv("TMR_CONFIG_DIR");
        qunsetenv("TMR_CONFIG_DIR");
        QStandardPaths::setTestModeEnabled(true);
        const QString userPath = tmr::settingsFilePath();
        const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("TMR_CONFIG_DIR", saved);
        QCOMPARE(userPath, configDir + u"/KO/ORB.ini"_s);
    }

    void registryKeysBecomeGroups()
    {
        {
            tmr::SettingsFile file;
            file.setValue(u"SOFTWARE\\KO\\ORB\\BAZA", u"Serwer", u"serwer1:5432"_s);
            file.setValue(u"SOFTWARE\\KO\\ORB", u"Komunikator", u"1"_s);
            QVERIFY(file.sync());
            QCOMPARE(file.subkeys(u"SOFTWARE\\KO\\ORB"), QStringList{u"BAZA"_s});
            QCOMPARE(file.names(u"SOFTWARE\\KO\\ORB"), QStringList{u"Komunikator"_s});
            QCOMPARE(file.names(u"SOFTWARE\\KO\\ORB\\BAZA"), QStringList{u"Serwer"_s});
        }
        QSettings raw(tmr::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(raw.value(u"SOFTWARE/KO/ORB/BAZA/Serwer"_s).toString(), u"serwer1:5432"_s);
        QCOMPARE(raw.value(u"SOFTWARE/KO/ORB/Komunikator"_s).toString(), u"1"_s);
    }

    void valuesRoundTripAsText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("flag") << u"0"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("polish letters") << u"Domyślna drukarka żółć"_s;
        QTest::newRow("comma") << u"a, b,c"_s;
        QTest::newRow("backslashes") << u"C:\\KO\\"_s;
        QTest::newRow("at sign") << u"@Variant(x)"_s;
        QTest::newRow("blanks") << u"  lead and trail  "_s;
        QTest::newRow("list") << u"1;MSSQL;2;sa;;"_s;
        QTest::newRow("equals and quotes") << u"a=\"b\"; [c]"_s;
    }

    void valuesRoundTripAsText()
    {
        QFETCH(QString, value);
        QCOMPARE(tmr::readSetting(kDrukarka), u"LPT1"_s);   // default while missing
        QVERIFY(tmr::writeSetting(kDrukarka, value));
        QCOMPARE(tmr::readSetting(kDrukarka), value);
        tmr::SettingsFile file;
        QVERIFY(file.contains(kDrukarka.key, kDrukarka.name));
    }

    // A hand-edited value with a bare comma still reads as the text typed.
    void handEditedListReadsAsText()
    {
        QFile ini(tmr::settingsFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[SOFTWARE]\nKO\\DRUK\\Port%20drukarki=LPT1,LPT2\n");
        ini.close();
        QCOMPARE(tmr::readSetting(kDrukarka), u"LPT1,LPT2"_s);
    }

    void unusableFileIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"ORB.ini"_s));   // a folder where the file should be
        const ConfigDirOverride override(dir.path());
        QVERIFY(!tmr::writeSetting(kDrukarka, u"LPT2"_s));
        tmr::SettingsFile file;
        QVERIFY(!file.ok());
    }

    void missingFolderIsCreated()
    {
        QTemporaryDir dir;
        const ConfigDirOverride override(dir.filePath(u"nowy/folder"_s));
        QVERIFY(tmr::writeSetting(kDrukarka, u"LPT2"_s));
        QVERIFY(QFile::exists(dir.filePath(u"nowy/folder/ORB.ini"_s)));
        QCOMPARE(tmr::readSetting(kDrukarka), u"LPT2"_s);
    }
};

TMR_TEST_MAIN(SettingsTest)
#include "test_settings.moc"
