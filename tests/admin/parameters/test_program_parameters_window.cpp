/*
 * Drives the parameter window as a user would and checks what its close leaves in the database,
 * the settings file and the wSYSTEM slots. Most tests prepare rows or slots first, then pass
 * openProgramParameters a function that works on the open window, and compare the stored values
 * once it returns. Opening loads the values and closing saves them, so a second opening shows
 * whether the stored form reads back. Nested dialogs and messages are answered by handlers that
 * must be in place before the click or key that raises them. The window outlives a single opening,
 * which is why cleanup deletes it before the database goes.
 */
#include "recording_messages.h"
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "program_parameters_run.h"
#include "scripted_modals.h"

#include "admin/ui/admin_windows.h"
#include "admin/ui/parameters/program_parameters_window.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "platform/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

// The program parameters window TSYSF31 shown and closed against the
// database: tabs by rights, the blocks, the closed periods and the slots
// of wSYSTEM, the registers, company and contract-register controls, and
// the opener of the main window.
class ProgramParametersWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    // Reads the table directly, past the cache. isNull() on the result also covers a parameter
    // that has no row, which is how the tests show that nothing was written.
    QVariant stored(int id) const
    {
        return db::selectValue(db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = :ID"_s, {{u":ID"_s, id}});
    }

    // One "id=value" text per row, ordered by id, so two states of the table can be compared as
    // lists. A null value and an empty one look the same here.
    QStringList snapshot() const
    {
        QStringList rows;
        db::Query q(db(), u"SELECT PAR_ID, PAR_WARTOSC FROM sparametry ORDER BY PAR_ID"_s);
        q.exec();
        while (q.next())
            rows.append(q.value(0).toString() + u'=' + q.value(1).toString());
        return rows;
    }

    // Shows the window, lets `change` work on it, and closes it (which saves).
    static QLineEdit *edit(TSYSF31 &w, int id, int field = 0)
    {
        // The cast gives a null pointer if the control is not a line edit, so use this only for
        // parameters shown as text boxes. `field` counts from 0 within a value of several parts.
        return qobject_cast<QLineEdit *>(w.control(id, field));
    }

    // The window reads the rights from slot 1 when it opens, so call this before opening it.
    void setAdministrator(bool on) { wSYSTEM.set(1, on ? u"1"_s : u"0"_s); }

private slots:
    void init()
    {
        // The settings file lies outside the test database and would otherwise carry state from
        // one test to the next.
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        setAdministrator(true);
        wSYSTEM.set(2, u"JAN"_s);
        // Slot 9 holds the id of the current company. printingRegisters relies on this 1, and
        // companyControls replaces it with the id of the row it inserts.
        wSYSTEM.set(9, u"1"_s);
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
        admin::installWindows();
    }

    void cleanup()
    {
        // Takes away a handler left over from a test, so that it cannot answer a dialog of the
        // next one.
        setModalRunner({});
        delete &programParametersWindow(); // every test starts from a new window
        m_db.reset();
        ResetSystemParameterCache();
    }

    void tabsByRights()
    {
        // No valid number, so a save by someone who sees the field would replace it with the
        // default. That makes it visible whether a close touched a tab the user has no right to.
        SystemParameter(236, u"abc"_s);
        setAdministrator(false);
        test::openProgramParameters([](TSYSF31 &w) {
            QStringList shown;
            for (int i = 0; i < w.PageControl1->count(); ++i)
                if (w.PageControl1->isTabVisible(i))
                    shown.append(w.PageControl1->tabText(i));
            QCOMPARE(shown, (QStringList{u"Ogólne"_s, u"Wydruku dokumentów Handlowych"_s, u"Komunikacja"_s,
                                         u"TrimoMobile"_s}));
            QCOMPARE(w.PageControl1->currentIndex(), 0);
            QVERIFY(w.CBSerwis->isHidden());
            QVERIFY(w.SBH[0]->isHidden());
            QVERIFY(w.MSystem->isHidden());
        });
        // The tab with 236 was not visible, so its unreadable value stays as it was and is not
        // turned into 10.
        QCOMPARE(stored(236).toString(), u"abc"_s);
        QCOMPARE(wSYSTEM[16], u"0"_s);

        setAdministrator(true);
        test::openProgramParameters([](TSYSF31 &w) {
            QVERIFY(w.PageControl1->isTabVisible(admin::PageTmr - 1));
            QCOMPARE(w.PageControl1->tabText(admin::PagePayroll - 1), u"Płace"_s);
            QCOMPARE(qobject_cast<QSpinBox *>(w.control(236))->value(), 10);
            QVERIFY(!w.CBSerwis->isHidden());
            w.PageControl1->setCurrentIndex(admin::PageTmr - 1);
        });
        // The administrator edited nothing either, but the field showed 10 for "abc", and the
        // close stores what was shown.
        QCOMPARE(stored(236).toString(), u"10"_s);
        // The same window is opened again after it was left on another tab; it must start on the
        // first one.
        test::openProgramParameters([](TSYSF31 &w) { QCOMPARE(w.PageControl1->currentIndex(), 0); });
    }

    void serviceMode()
    {
        test::openProgramParameters([](TSYSF31 &w) { w.CBSerwis->setChecked(true); });
        QCOMPARE(wSYSTEM[16], u"1"_s);
        // The box does not remember the last choice: it opens unchecked, and closing it that way
        // puts slot 16 back to "0".
        test::openProgramParameters([](TSYSF31 &w) { QVERIFY(!w.CBSerwis->isChecked()); });
        QCOMPARE(wSYSTEM[16], u"0"_s);
    }

    void closedPeriod()
    {
        FixedClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 7, 33)));
        QList<QDate> offered;
        test::openProgramParameters([&](TSYSF31 &w) {
            // The handler is set first because the click below does not return until the picker is
            // closed.
            test::answerModal<TDATAF>([&](TDATAF &picker) {
                offered.append(picker.DATA);
                picker.EDATA->setText(u"2020-12-31"_s);
                picker.accept();
            });
            QCOMPARE(edit(w, 28)->text(), u"2000-01-01"_s);
            QVERIFY(edit(w, 28)->isReadOnly());
            w.SBH[0]->click();
            QCOMPARE(edit(w, 28)->text(), u"2020-12-31"_s);
        });
        QCOMPARE(offered, QList<QDate>{QDate(2000, 1, 1)});
        QCOMPARE(stored(28).toString(), u"2020-12-312024-05-10 09:07:33   JAN"_s);
        // Only the date that was changed gets a stamp and a row. 120 was left alone and still has
        // none.
        QVERIFY(stored(120).isNull());
        // The slot joins the three dates, ten characters each, whether or not they have a row: the
        // new one for 28, then the defaults of the other two.
        QCOMPARE(wSYSTEM[19], u"2020-12-312000-01-012000-01-01"_s);

        // Emptied so that the check at the end shows the next close filling the slot again, even
        // when no date changes.
        wSYSTEM.set(19, QString());
        // A stamp written by the second close would read 09:08:33, so the unchanged 09:07:33 below
        // proves that 28 was not stored again.
        clock.advanceSeconds(60);
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(qobject_cast<QLabel *>(w.control(28, 1))->text(), u"2024-05-10 09:07:33   JAN"_s);
            QCOMPARE(w.caption(28, 1)->text(), u"Ostatnia zmiana :"_s);
            // A box holding no date opens the picker on today.
            edit(w, 121)->clear();
            QString offeredText;
            test::answerModal<TDATAF>([&](TDATAF &picker) {
                offeredText = picker.EDATA->text();
                picker.accept();
            });
            w.SBH[2]->click();
            QCOMPARE(offeredText, u"2024-05-10"_s);
            // Puts back the text that was loaded, so the close sees no change in 121 and writes no
            // row for it.
            edit(w, 121)->setText(u"2000-01-01"_s);
        });
        QCOMPARE(stored(28).toString(), u"2020-12-312024-05-10 09:07:33   JAN"_s);
        QVERIFY(stored(121).isNull());
        QCOMPARE(wSYSTEM[19], u"2020-12-312000-01-012000-01-01"_s);
    }

    void decimalPlaces()
    {
        test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QSpinBox *>(w.control(145))->setValue(0); });
        QCOMPARE(SystemParameter(145), u"2"_s); // the default: no row needed
        // The mask in slot 27 follows the corrected number and not the 0 that was entered: 2
        // places give "0.00", and 4 give "0.0000".
        QCOMPARE(wSYSTEM[27], u"0.00"_s);
        test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QSpinBox *>(w.control(145))->setValue(4); });
        QCOMPARE(stored(145).toString(), u"4"_s);
        QCOMPARE(wSYSTEM[27], u"0.0000"_s);
        SystemParameter(145, u"x"_s);
        test::openProgramParameters([](TSYSF31 &w) { QCOMPARE(qobject_cast<QSpinBox *>(w.control(145))->value(), 2); });
        // The unreadable "x" was shown as 2, and closing without an edit stores that 2.
        QCOMPARE(stored(145).toString(), u"2"_s);
    }

    // Escape stores nothing unasked: with a field changed it asks "Czy
    // zapisać zmiany ?", "Nie" closing without storing and "Tak" storing as
    // closing does; unchanged it closes without a question.
    void escapeAsksBeforeStoring()
    {
        // `save` is the answer given to the question. Left empty, no question is expected. An
        // empty `value` leaves the field untouched.
        const auto typeAndEscape = [this](const QString &value, std::optional<bool> save) {
            test::openProgramParameters([&](TSYSF31 &w) {
                if (!value.isEmpty())
                    edit(w, 17)->setText(value);
                // Must live until the key has been handled, as the question is asked while
                // keyClick runs.
                test::ScriptedMessages messages;
                if (save)
                    messages.expectAsk(u"Czy zapisać zmiany ?"_s, *save);
                QTest::keyClick(&w, Qt::Key_Escape);
                QVERIFY(!w.isVisible());
            });
        };
        typeAndEscape(u"XYZ"_s, false);
        // Both outcomes show that "XYZ" was dropped: there may be no row for 17, or a row holding
        // something else.
        QVERIFY(!stored(17).isValid() || stored(17).toString() != u"XYZ"_s);
        typeAndEscape(u"XYZ"_s, true);
        QCOMPARE(stored(17).toString(), u"XYZ"_s);
        typeAndEscape(QString(), std::nullopt);
        QCOMPARE(stored(17).toString(), u"XYZ"_s);
    }

    void emptiedBoxesAndLevel()
    {
        SystemParameter(48, u"22"_s);
        SystemParameter(17, u"ABC"_s);
        SystemParameter(21, u"K"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(edit(w, 48)->text(), u"22"_s);
            QCOMPARE(w.chosen(21), 2);
            edit(w, 48)->clear();
            edit(w, 17)->clear();
            // Item -1 takes away the choice, so no level is selected when the window closes.
            w.choose(21, 0, -1);
        });
        // Two empty boxes with different results: 48 keeps its old value, because an empty box
        // there writes nothing, while 17 reads back as empty.
        QCOMPARE(stored(48).toString(), u"22"_s);
        QCOMPARE(stored(17).toString(), QString());
        // No level selected is stored as "D", the same letter as for item 0, and slot 22 takes it
        // over at the close.
        QCOMPARE(stored(21).toString(), u"D"_s);
        QCOMPARE(wSYSTEM[22], u"D"_s);

        // The level is shown to administrators only.
        setAdministrator(false);
        test::openProgramParameters([](TSYSF31 &w) { QVERIFY(w.control(21)->isHidden() && w.caption(21)->isHidden()); });
    }

    // 51 holding no whole number selects no item and stays as it is;
    // a choice writes its index.
    void radiosWithoutNumber()
    {
        SystemParameter(51, u"x"_s);
        test::openProgramParameters([](TSYSF31 &w) { QCOMPARE(w.chosen(51), -1); });
        // With no item selected the close has nothing to write, so a text the window cannot show
        // is not lost.
        QCOMPARE(stored(51).toString(), u"x"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            auto *group = qobject_cast<QGroupBox *>(w.control(51));
            QCOMPARE(group->title(), u"Sposób rozliczenia godzin nadliczbowych"_s);
            w.choose(51, 0, 1);
        });
        QCOMPARE(stored(51).toString(), u"1"_s);
    }

    void transferAndMailSettings()
    {
        SystemParameter(67, u"1;ftp.firma.local;2121;kadry;/rcp;tajne;x"_s);
        // The port and the last flag are missing on purpose; the window shows 25 and a checked box
        // for them.
        SystemParameter(131, u"n;e;s;;u;p;d;"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            w.PageControl1->setCurrentIndex(admin::PageCommunication - 1);
            QCOMPARE(edit(w, 67, 1)->text(), u"ftp.firma.local"_s);
            QCOMPARE(edit(w, 67, 5)->text(), u"tajne;x"_s);
            // The mode is a choice; the folder and the switch of the transfers beside it.
            QVERIFY(!w.control(67, 0)->isHidden());
            QCOMPARE(w.chosen(67, 0), 1);
            w.choose(67, 0, 0);
            QCOMPARE(edit(w, 69)->text(), QString());
            edit(w, 69)->setText(u"/home/jan/wymiana"_s);
            QCOMPARE(w.chosen(90), 0);
            w.choose(90, 0, 1);
            QCOMPARE(edit(w, 131, 3)->text(), u"25"_s);
            QVERIFY(qobject_cast<QCheckBox *>(w.control(131, 7))->isChecked());
            // The mend: ";" cannot be typed into a field of 131, but into the FTP password.
            QLineEdit *password = edit(w, 131, 5);
            password->clear();
            // Typed key by key, because QLineEdit does not validate text given to setText, and the
            // rule concerns what a user can type.
            QTest::keyClicks(password, u"a;b"_s);
            QCOMPARE(password->text(), u"ab"_s);
            // Restores the loaded password, so that only the filled gaps differ in the stored text
            // of 131.
            edit(w, 131, 5)->setText(u"p"_s);
            QLineEdit *ftp = edit(w, 67, 5);
            ftp->clear();
            QTest::keyClicks(ftp, u"tajne;x"_s);
            QCOMPARE(ftp->text(), u"tajne;x"_s);
        });
        // Only the first part changes, from 1 to 0. The password keeps its ";", as nothing is
        // split after the fifth separator.
        QCOMPARE(stored(67).toString(), u"0;ftp.firma.local;2121;kadry;/rcp;tajne;x"_s);
        QCOMPARE(stored(69).toString(), u"/home/jan/wymiana"_s);
        QCOMPARE(stored(90).toString(), u"1"_s);
        // The defaults shown for the two gaps are now stored: 25 as the port and 1 as the flag.
        QCOMPARE(stored(131).toString(), u"n;e;s;25;u;p;d;1;"_s);

        // Read back as stored.
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(w.chosen(67, 0), 0);
            QCOMPARE(edit(w, 69)->text(), u"/home/jan/wymiana"_s);
            QCOMPARE(w.chosen(90), 1);
        });
        QCOMPARE(stored(67).toString(), u"0;ftp.firma.local;2121;kadry;/rcp;tajne;x"_s);
    }

    void firstCloseFromDefaults()
    {
        test::openProgramParameters();
        QCOMPARE(stored(64).toString(), u"0;0;;0;;;0;"_s);
        QVERIFY(stored(48).isNull());
        // The first close may add rows for values whose saved form differs from the default. The
        // second one starts from those rows and must leave the table exactly as it is.
        const QStringList first = snapshot();
        test::openProgramParameters();
        QCOMPARE(snapshot(), first);
    }

    // Most tabs get their controls when first shown. Closing after a tab was
    // never shown stores what showing it without an edit would: its values
    // are kept, not dropped or blanked.
    void tabsNeverShownStoreAsShownOnes()
    {
        const QList<std::pair<int, QString>> values = {
            {13, u"3;0;1;2;"_s},   {236, u"20"_s},   {114, u"65280;255;16776960;0;0;0;0;"_s},
            {334, u"Zlecenie\ndruga linia"_s}, {204, u"5"_s}, {128, u"COM3"_s}, {270, u"1"_s}};
        // Runs one complete round from the same start and returns the table rows together with the
        // bytes of the settings file, as a close may write to both.
        const auto closeFromValues = [&](const std::function<void(TSYSF31 &)> &change) {
            db::execute(db(), u"DELETE FROM sparametry"_s);
            QFile::remove(settingsFilePath());
            // Must follow the delete, or the cache could still answer with values whose rows are
            // gone.
            ResetSystemParameterCache();
            for (const auto &[id, value] : values)
                SystemParameter(id, value);
            test::openProgramParameters(change);
            // A window kept from the first round would already have the controls of the tabs it
            // showed. Deleting it makes the next round build them anew.
            delete &programParametersWindow();
            QFile settings(settingsFilePath());
            settings.open(QIODevice::ReadOnly);
            return std::pair{snapshot(), settings.readAll()};
        };
        const auto neverShown = closeFromValues({});
        // Selecting each tab in turn makes it create its controls, with no value edited.
        const auto allShown = closeFromValues([](TSYSF31 &w) {
            for (int i = 0; i < w.PageControl1->count(); ++i)
                w.PageControl1->setCurrentIndex(i);
        });
        QCOMPARE(neverShown.first, allShown.first);
        QCOMPARE(neverShown.second, allShown.second);
        // Equal results alone would also hold if both rounds lost the values, so each one is
        // looked up in its original form.
        for (const auto &[id, value] : values)
            QVERIFY2(neverShown.first.contains(QString::number(id) + u'=' + value), qPrintable(QString::number(id)));
    }

    void otherWorkstationsChange()
    {
        SystemParameter(48, u"20"_s);
        // The update runs while the window is open, after 20 was loaded. The close sees its own
        // field unchanged and must leave the 22 alone.
        test::openProgramParameters([this](TSYSF31 &) {
            db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = '22' WHERE PAR_ID = 48"_s);
        });
        QCOMPARE(stored(48).toString(), u"22"_s);
    }

    void printingRegisters()
    {
        const auto add = [this](int company, const QString &kind, const QString &name) {
            return insertRow(db(), u"hrejestry"_s,
                             {{u"REJ_FIR_ID"_s, company}, {u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name},
                              {u"REJ_PAR2"_s, 0}})
                .toInt();
        };
        const int fsk = add(1, u"FSK"_s, u"Faktury"_s);
        add(1, u"RK"_s, u"Kasa"_s);
        add(2, u"FSK"_s, u"Faktury B"_s);
        setAdministrator(false); // the tab is everybody's
        test::openProgramParameters([](TSYSF31 &w) {
            // One row of three: "RK" is not a printing kind, and "Faktury B" belongs to company 2,
            // while slot 9 names company 1.
            QCOMPARE(w.GRejestry->rowCount(), 1);
            QCOMPARE(w.GRejestry->item(0, 0)->text(), u"FSK"_s);
            QCOMPARE(w.GRejestry->item(0, 1)->text(), u"Faktury"_s);
            QCOMPARE(w.CBRodzajWydruku->currentIndex(), 0);
            w.CBRodzajWydruku->setCurrentIndex(1); // "podgląd"
            // Qt sends activated and textEdited only when a user acts, not when code sets the
            // value. The test therefore emits both itself after setting the controls.
            emit w.CBRodzajWydruku->activated(1);
            w.ESymbol->setText(u"KJ-1"_s);
            emit w.ESymbol->textEdited(u"KJ-1"_s);
        });
        // The register row takes the index of the chosen item, 1, and not its text. The symbol
        // typed beside it goes to REJ_NAZ1 of the same row.
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_PAR2 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, {{u":ID"_s, fsk}})
                     .toInt(),
                 1);
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_NAZ1 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, {{u":ID"_s, fsk}})
                     .toString(),
                 u"KJ-1"_s);
    }

    void companyControls()
    {
        // The link value 3 is out of range on purpose. The close writes it back as 0, in line with
        // NormalisedProgramLink.
        const int company = insertRow(db(), u"hkontrah"_s, {{u"KON_SKROT"_s, u"FIRMA"_s}, {u"KON_CRM1"_s, 3}}).toInt();
        wSYSTEM.set(9, QString::number(company));
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(w.MKoperta->toPlainText(), QString());
            w.MKoperta->setPlainText(u"Nadawca: Firma"_s);
        });
        QCOMPARE(db::selectValue(db(), u"SELECT KON_CRM1 FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, company}})
                     .toInt(),
                 0);
        db::Query q(db(), u"SELECT TXT_IDN, TXT_TYP, TXT_UWAGI FROM stext"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), company);
        QCOMPARE(q.value(1).toString(), u"FIR"_s);
        QCOMPARE(q.value(2).toString(), u"Nadawca: Firma"_s);
        // Exactly one row of type "FIR" is created for the company's envelope text.
        QVERIFY(!q.next());

        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(w.MKoperta->toPlainText(), u"Nadawca: Firma"_s);
            QCOMPARE(w.RGPowiazanie->findChildren<QAbstractButton *>().value(1)->text(), u"Program księgowy"_s);
            w.MKoperta->setPlainText(u"Inny"_s);
            w.CBKasowa->setChecked(true);
        });
        // The second close changes the row made by the first one; a count of 2 would mean that it
        // inserted another.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM stext"_s).toInt(), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT TXT_UWAGI FROM stext"_s).toString(), u"Inny"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT KON_CRM3 FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, company}})
                     .toInt(),
                 1);
    }

    // A window whose loading failed stores nothing at close, and says so
    // rather than dropping the changes made since in silence.
    void loadErrorToldAtClose()
    {
        SystemParameter(236, u"abc"_s);
        // The envelope text is read from this table, so its loss makes the loading fail while the
        // parameters themselves stay readable.
        db::executeDirect(db(), u"DROP TABLE stext"_s);
        test::RecordingMessages messages;
        test::openProgramParameters([](TSYSF31 &w) { qobject_cast<QSpinBox *>(w.control(236))->setValue(20); });
        QVERIFY(messages.shown.size() >= 2); // the load error, then the close
        QCOMPARE(messages.shown.last().kind, MessageKind::Warning);
        QCOMPARE(messages.shown.last().text, QString::fromUtf16(admin::UnsavedAfterLoadErrorMessage));
        // Neither the 20 entered in the window nor the default for "abc" was written: after a
        // failed load the whole save is left out.
        QCOMPARE(stored(236).toString(), u"abc"_s);
    }

    void contractRegister()
    {
        const auto add = [this](const QString &name, int flag) {
            return insertRow(db(), u"hrejestry"_s,
                             {{u"REJ_OZN"_s, u"SUM"_s}, {u"REJ_NAZWA"_s, name}, {u"REJ_PAR5"_s, flag}})
                .toInt();
        };
        const int a = add(u"Umowy A"_s, 0);
        const int b = add(u"Umowy B"_s, 1);
        // "Umowy B" is shown because it carries the flag, although it is second in the list. Index
        // 0 then picks "Umowy A", and the close moves the flag to it.
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(w.CBRejestrUmow->currentText(), u"Umowy B"_s);
            w.CBRejestrUmow->setCurrentIndex(0);
        });
        const auto flag = [this](int id) {
            return db::selectValue(db(), u"SELECT REJ_PAR5 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, {{u":ID"_s, id}})
                .toInt();
        };
        QCOMPARE(flag(a), 1);
        QCOMPARE(flag(b), 0);
    }

    void serviceMemo()
    {
        // The memo depends on the user name in slot 2. An administrator named "KO" sees it, while
        // "JAN" does not, although slot 1 is the same for both.
        wSYSTEM.set(2, u"KO"_s);
        wSYSTEM.set(50, u"koniec"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            QVERIFY(!w.MSystem->isHidden());
            QVERIFY(w.MSystem->isReadOnly());
            const QStringList lines = w.MSystem->toPlainText().split(u'\n');
            QCOMPARE(lines.value(1), u"SYSTEM:"_s);
            QCOMPARE(lines.last(), u"50:koniec"_s);
        });
        wSYSTEM.set(2, u"JAN"_s);
        test::openProgramParameters([](TSYSF31 &w) { QVERIFY(w.MSystem->isHidden()); });
    }

    void mainWindowAction()
    {
        TOKNOF window;
        window.show();
        QAction *action = window.findAction(u"Action16"_s);
        QVERIFY(action && action->isVisible());
        QCOMPARE(action->text(), u"Programu"_s);
        bool shown = false;
        // Set before the trigger, which returns only after the window has been answered. `shown`
        // is filled inside the handler, since the window is open only during that time.
        test::answerModal<TSYSF31>([&](TSYSF31 &w) {
            shown = w.isVisible();
            return 0;
        });
        action->trigger();
        QVERIFY(shown);
        window.hide();
    }
};

// The class with Q_OBJECT stands in this .cpp file, so its .moc file has to be included after the
// definition.
TMR_TEST_MAIN(ProgramParametersWindowTest)
#include "test_program_parameters_window.moc"
