/*
 * Works the controls of the fiscal printer window and compares them with the settings file, which
 * is deleted before each case. A case shows the window, changes controls and clicks a button, then
 * checks the file directly or shows a window again, because showing is what loads the stored
 * values into the controls. The file is the only state that passes from one window to the next.
 */
#include "scripted_messages.h"
#include "test_main.h"

#include "platform/settings.h"
#include "registers/vat/fiscal_printer_settings.h"
#include "registers/ui/vat/fiscal_printer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

const QString key = QString::fromUtf16(FiscalPrinterKey);

// "(none)" marks a name that is absent, as opposed to one stored with an empty value, such as PORT
// after a TCP/IP link is saved.
QString stored(const QString &name)
{
    // Opened anew on each call, so that it reads what the window has just written.
    const SettingsFile file;
    return file.contains(key, name) ? file.value(key, name) : u"(none)"_s;
}

} // namespace

// The fiscal-printer link window offscreen over a settings file in a
// temporary folder: the first showing, what "Zatwierdź" stores or removes,
// and a settings file that cannot be written.
class FiscalPrinterSettingsTest : public QObject
{
    Q_OBJECT

    static void reshow(TKALMOF19 &w)
    {
        // show() does nothing on a visible window, so it has to be hidden first for the values to
        // be loaded again.
        w.hide();
        w.show();
    }

private slots:
    void init()
    {
        // The result is ignored, since there may be no file yet.
        QFile::remove(settingsFilePath());
    }

    void firstShowing()
    {
        TKALMOF19 w;
        w.show();
        QVERIFY(!w.CheckBox1->isChecked());
        QVERIFY(!w.GroupBox1->isEnabled());
        // The button stays enabled while the group is disabled; otherwise a cleared box could not
        // be confirmed.
        QVERIFY(w.Button1->isEnabled());
        QCOMPARE(w.ComboBox1->currentText(), QString());
        QCOMPARE(w.ComboBox2->currentText(), u"9600"_s);
        QCOMPARE(w.Edit1->text(), QString());
        QCOMPARE(w.Edit2->text(), u"50001"_s);
        QVERIFY(!w.RadioButton1->isChecked() && !w.RadioButton2->isChecked());
        QCOMPARE(w.ComboBox1->count(), 8);
        QCOMPARE(w.ComboBox1->itemText(7), u"COM8"_s);
    }

    void storesTcpIp()
    {
        TKALMOF19 w;
        w.show();
        w.CheckBox1->setChecked(true);
        QVERIFY(w.GroupBox1->isEnabled());
        w.RadioButton2->setChecked(true);
        w.Edit1->setText(u"192.168.1.50"_s);
        w.Edit2->setText(u"50001"_s);
        w.Button1->click();
        // Storing leaves the window open, while Button2 closes it.
        QVERIFY(w.isVisible());
        QCOMPARE(stored(u"RODZAJ"_s), u"1"_s);
        QCOMPARE(stored(u"IP"_s), u"192.168.1.50"_s);
        QCOMPARE(stored(u"IPPORT"_s), u"50001"_s);
        // The serial fields are stored along with a TCP/IP link: the speed at its preset 9600, the
        // port empty.
        QCOMPARE(stored(u"PREDKOSC"_s), u"9600"_s);
        QCOMPARE(stored(u"PORT"_s), QString());

        // A second window has no memory of the first, so its controls can only come from the file.
        TKALMOF19 next;
        next.show();
        QVERIFY(next.CheckBox1->isChecked());
        QVERIFY(next.GroupBox1->isEnabled());
        QVERIFY(next.RadioButton2->isChecked());
        QCOMPARE(next.Edit1->text(), u"192.168.1.50"_s);
    }

    // Neither kind chosen stores the serial port; a free port text stays.
    void noKindIsSerial()
    {
        TKALMOF19 w;
        w.show();
        w.CheckBox1->setChecked(true);
        // The text is not in the list of COM ports. setCurrentText keeps such a text only in an
        // editable combo box.
        w.ComboBox1->setCurrentText(u"/dev/ttyUSB0"_s);
        w.Button1->click();
        QCOMPARE(stored(u"RODZAJ"_s), u"0"_s);
        QCOMPARE(stored(u"PORT"_s), u"/dev/ttyUSB0"_s);
        // Neither button was chosen before storing, but the stored kind 0 comes back as
        // RadioButton1 checked.
        reshow(w);
        QVERIFY(w.RadioButton1->isChecked());
    }

    // The box cleared and "Zatwierdź": the key is gone, the next showing is cleared.
    void clearedBoxRemovesTheKey()
    {
        // The link is stored first, so that there is something to remove.
        QVERIFY(WriteFiscalPrinterLink({true, u"COM1"_s, u"9600"_s, u"10.0.0.1"_s, u"50001"_s}));
        TKALMOF19 w;
        w.show();
        QVERIFY(w.CheckBox1->isChecked());
        w.CheckBox1->setChecked(false);
        QVERIFY(!w.GroupBox1->isEnabled());
        w.Button1->click();
        QVERIFY(!ReadFiscalPrinterLink());
        QCOMPARE(stored(u"RODZAJ"_s), u"(none)"_s);
        reshow(w);
        QVERIFY(!w.CheckBox1->isChecked());
        QVERIFY(!w.GroupBox1->isEnabled());
    }

    void cancelStoresNothing()
    {
        TKALMOF19 w;
        w.show();
        // Checked so that the window holds a change that cancelling has to drop.
        w.CheckBox1->setChecked(true);
        w.Button2->click();
        QVERIFY(!w.isVisible());
        QVERIFY(!ReadFiscalPrinterLink());
    }

    // A settings file that cannot be written (a folder in its place) is reported.
    void unwritableSettings()
    {
        // init has already removed any file at this path, so a folder can take its place.
        QVERIFY(QDir().mkpath(settingsFilePath()));
        TKALMOF19 w;
        w.show();
        w.CheckBox1->setChecked(true);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Nie można zapisać ustawień drukarki fiskalnej: pliku ustawień nie udało się zapisać. "
                               "Zapisane wcześniej ustawienia pozostały bez zmian."_s);
        w.Button1->click();
        // Nothing pending means that the expected warning really appeared.
        QCOMPARE(messages.pending(), 0);
        // The folder has to go here, as the QFile::remove in init does not delete folders and the
        // next case would find it. rmdir succeeds only on an empty folder.
        QVERIFY(QDir().rmdir(settingsFilePath()));
    }
};

TMR_TEST_MAIN(FiscalPrinterSettingsTest)
#include "test_fiscal_printer_settings.moc"
