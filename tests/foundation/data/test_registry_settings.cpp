/*
 * Checks a small store of numbered settings kept in an INI file. RegistrySetting() with a number
 * alone reads a setting and on first use writes its default; with a second argument it stores that
 * text and returns what now applies. The tests share one file on disk, which init() deletes
 * beforehand, and one test reads it through QSettings to see what was really stored.
 */
#include "test_main.h"
#include "foundation/data/registry_settings.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class RegistrySettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt calls init() before each data row too, so a row never finds a default written by the
        // row before it.
        QFile::remove(tmr::settingsFilePath());
    }

    // A first read returns the default and leaves it in the file.
    void defaultsAreWrittenOnFirstRead_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultValue");
        QTest::newRow("1") << 1 << u"Katalog_ekran"_s << QDir::homePath() + u"/KO"_s;
        QTest::newRow("2") << 2 << u"Komunikator"_s << u"0"_s;
        QTest::newRow("3") << 3 << u"Serwer"_s << QString();
        QTest::newRow("4") << 4 << u"Serwer do importu"_s << QString();
        QTest::newRow("5") << 5 << u"Sposób oddzielenia miejsc dziesiętnych"_s << QString();
        QTest::newRow("6") << 6 << u"Plik języka"_s << QString();
        QTest::newRow("7") << 7 << u"Drukarka do wydruku kopert"_s << u"Domyślna"_s;
        QTest::newRow("8") << 8 << u"Kontrola przy uruchomieniu programu"_s << u"1"_s;
    }

    void defaultsAreWrittenOnFirstRead()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, defaultValue);
        QCOMPARE(tmr::RegistrySetting(number), defaultValue);
        QSettings raw(tmr::settingsFilePath(), QSettings::IniFormat);
        const QString path = u"SOFTWARE/KO/ORB/"_s + name;
        // The comparison below is not enough for rows 3 to 6: their default is empty, and a
        // missing key also reads as an empty text.
        QVERIFY(raw.contains(path));
        QCOMPARE(raw.value(path).toString(), defaultValue);
    }

    void writesAndReadsBack()
    {
        QCOMPARE(tmr::RegistrySetting(tmr::RegStartupCheck, u"0"_s), u"0"_s);
        QCOMPARE(tmr::RegistrySetting(tmr::RegStartupCheck), u"0"_s);
        QCOMPARE(tmr::RegistrySetting(tmr::RegEnvelopePrinter, u"Drukarka biurowa"_s), u"Drukarka biurowa"_s);
        // One blank stores an empty text, which is not the default.
        QCOMPARE(tmr::RegistrySetting(tmr::RegEnvelopePrinter, u" "_s), QString());
        QCOMPARE(tmr::RegistrySetting(tmr::RegEnvelopePrinter), QString());
        // Two blanks are a value like any other.
        QCOMPARE(tmr::RegistrySetting(tmr::RegServer, u"  "_s), u"  "_s);
    }

    void numbersOutsideTheTableReadEmpty()
    {
        QCOMPARE(tmr::RegistrySetting(0, u"x"_s), QString());
        QCOMPARE(tmr::RegistrySetting(9, u"x"_s), QString());
        QVERIFY(!tmr::registrySettingDefinition(9));
        // A refused number must not create the file either, although a text to store was passed.
        QVERIFY(!QFile::exists(tmr::settingsFilePath()));
    }

    void unusableFileReadsEmpty()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"ORB.ini"_s));   // a folder where the file should be
        const QByteArray saved = qgetenv("TMR_CONFIG_DIR");
        qputenv("TMR_CONFIG_DIR", dir.path().toUtf8());
        const QString value = tmr::RegistrySetting(tmr::RegStartupCheck);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests on the temporary folder.
        qputenv("TMR_CONFIG_DIR", saved);
        QCOMPARE(value, QString());
    }
};

TMR_TEST_MAIN(RegistrySettingsTest)
#include "test_registry_settings.moc"
