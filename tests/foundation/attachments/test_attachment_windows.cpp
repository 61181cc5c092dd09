/*
 * Drives two dialogs against a test database: an editor for one slinki row with its history grid,
 * and a dialog that asks for a name. init() connects the database and fills wSYSTEM before a test,
 * and cleanup() undoes both. The editor tests insert a link with newLink(), load it with
 * prepare(), type or click in the shown window, then read the table through stored() to see what
 * was really written. Message boxes are scripted, so their answers are queued before the action
 * that raises them.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"
#include "keyboard_typing.h"

#include "db/query.h"
#include "foundation/attachments/attachments.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attachment_description_window.h"
#include "foundation/ui/attachments/name_dialog.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/grid/data_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;

// The description window TZALF5 and the name dialog TSYSF42, offscreen.
class AttachmentWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    // Usable only between init() and cleanup(), as m_database is null outside them.
    QSqlDatabase db() const { return m_database->db(); }

    // Returns the new row's key, which the tests pass to prepare() and stored().
    int newLink(const QVariantMap &more)
    {
        QVariantMap values = more;
        // QVariantMap::insert() replaces an existing value, so these two columns win over whatever
        // the caller put in `more`.
        values.insert(u"LIN_OBI_ID"_s, 59);
        values.insert(u"LIN_DOK_ID"_s, 1);
        return insertRow(db(), u"slinki"_s, values).toInt();
    }

    QVariant stored(int id, const QString &field)
    {
        // A column name cannot be bound as a parameter, so it is joined into the SQL; pass a plain
        // slinki column name. The id is bound.
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slinki WHERE LIN_ID = :ID"_s, {{u":ID"_s, id}});
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        // Slot 0 is the access level: "2" lets the editor write, while viewModeIsReadOnly() sets
        // "1" to lock it. Slot 2 is the user name that a save stamps into LIN_NICK_ZMI.
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        ResetSystemParameterCache();
    }

    void cleanup()
    {
        // The picker is global and may hold references to a finished test's locals, as in
        // dictionaryButtonAndPreview(). Clearing it here also covers a test that left early on a
        // failed check.
        setDictionaryTextPicker({});
        m_database.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    // A supervised document is saved only with its revision data.
    void supervisedLinkNeedsItsFields()
    {
        const int id = newLink({{u"LIN_STATUS"_s, 1}, {u"LIN_OPIS"_s, u"Instrukcja"_s}});
        TZALF5 w;
        w.prepare(id, 2);
        w.show();
        QCOMPARE(w.windowTitle(), u"Opis załącznika"_s);
        QCOMPARE(w.EOpis->currentText(), u"Instrukcja"_s);
        test::type(w.ENumer, u"ISO 9001"_s);
        test::ScriptedMessages messages;
        // Closing with a typed change first asks whether to save; the answer yes then runs into
        // the check for missing fields. The description is stored and the number typed, so neither
        // is in the list.
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
        messages.expectInfo(u"Proszę uzupełnić pole  Data dodania, Ostatnia zmiana, Termin rewizji, Czasookres, "
                            "Osoba, Pochodzenie, Grupa,"_s);
        w.close();
        // The refused save also cancels the close, and the typed number has not reached the table.
        QVERIFY(w.isVisible());
        QCOMPARE(stored(id, u"LIN_NUMER"_s).toString(), QString());

        // Filled in, it is saved and stamped.
        test::type(w.EData, u"2026-01-05"_s);
        test::type(w.EDataZmiana, u"2026-02-01"_s);
        test::type(w.ETermin, u"2027-01-05"_s);
        test::type(w.ERewizja->lineEdit(), u"rok"_s);
        test::type(w.EOsoba, u"Kowalski"_s);
        test::type(w.EMiejsce->lineEdit(), u"Dostawca"_s);
        test::type(w.EGrupa->lineEdit(), u"Jakosc"_s);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(stored(id, u"LIN_NUMER"_s).toString(), u"ISO 9001"_s);
        QCOMPARE(db::toDate(stored(id, u"LIN_TERMIN"_s)), QDate(2027, 1, 5));
        QCOMPARE(stored(id, u"LIN_NICK_ZMI"_s).toString(), u"JAN"_s);
        QVERIFY(!stored(id, u"LIN_DATA_ZMI"_s).isNull());
        // No question is scripted for this close, because the save left no pending change.
        w.close();
        QVERIFY(!w.isVisible());
    }

    // A link without a description lists "Opis" whatever its status.
    void missingDescription()
    {
        // With status 0 the revision fields may stay blank: the message names the description
        // alone.
        const int id = newLink({{u"LIN_STATUS"_s, 0}});
        TZALF5 w;
        w.prepare(id, 2);
        w.show();
        test::type(w.EOsoba, u"Nowak"_s);
        test::ScriptedMessages messages;
        messages.expectInfo(u"Proszę uzupełnić pole  Opis,"_s);
        QVERIFY(!w.ZAPISZ(false));
        test::type(w.EOpis->lineEdit(), u"Rysunek"_s);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(stored(id, u"LIN_OPIS"_s).toString(), u"Rysunek"_s);
    }

    void newHistoryRow()
    {
        // The link's person matters here, since the new history row is expected to take it over.
        const int id = newLink({{u"LIN_OPIS"_s, u"Opis"_s}, {u"LIN_OSOBA"_s, u"Kowalski"_s}});
        insertRow(db(), u"slinkih"_s, {{u"LIH_LIN_ID"_s, id}, {u"LIH_TYP"_s, 1}, {u"LIH_DATA"_s, QDate(2020, 1, 1)}});
        TZALF5 w;
        w.prepare(id, 2);
        w.show();
        QCOMPARE(w.DSH->model()->totalRowCount(), 1);
        // The grid shows a word for the stored number: 1 reads "Zmiana" and 0 reads "Rewizja".
        QCOMPARE(w.DSH->model()->data(w.DSH->model()->index(0, w.DSH->columnOf(u"LIH_TYP"_s))).toString(),
                 u"Zmiana"_s);
        QVERIFY(w.DSH->insertRow());
        QCOMPARE(w.DSH->model()->totalRowCount(), 2);
        // The highest key comes first, so this reads the row just added and not the one from 2020.
        db::Query q(db(), u"SELECT * FROM slinkih WHERE LIH_LIN_ID = :ID ORDER BY LIH_ID DESC"_s);
        q.bind(u":ID"_s, id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"LIH_TYP"_s).toInt(), 0);
        QCOMPARE(q.dateValue(u"LIH_DATA"_s), QDate::currentDate());
        QCOMPARE(q.value(u"LIH_OSOBA"_s).toString(), u"Kowalski"_s);
        // Shown newest first, as "Rewizja".
        QCOMPARE(w.DSH->model()->data(w.DSH->model()->index(0, w.DSH->columnOf(u"LIH_TYP"_s))).toString(),
                 u"Rewizja"_s);
    }

    void viewModeIsReadOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("level");
        // Either condition alone must lock the window: mode 1 with level 2, or mode 2 with level
        // 1.
        QTest::newRow("view mode") << 1 << u"2"_s;
        QTest::newRow("access level 1") << 2 << u"1"_s;
    }

    void viewModeIsReadOnly()
    {
        QFETCH(int, mode);
        QFETCH(QString, level);
        // Replaces the level from init(), and has to come before prepare().
        wSYSTEM.set(0, level);
        // With a picker in place, the disabled dictionary buttons below cannot be put down to a
        // missing one.
        setDictionaryTextPicker([](int, const QString &) { return std::optional<QString>(); });
        const int id = newLink({{u"LIN_OPIS"_s, u"Opis"_s}});
        TZALF5 w;
        w.prepare(id, mode);
        w.show();
        for (QComboBox *box : {w.EOpis, w.ERewizja, w.EMiejsce, w.EGrupa})
            QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
        // Text fields turn read-only, while the combo boxes are disabled, as QComboBox has no
        // read-only state.
        for (QLineEdit *edit : {w.EData, w.EDataZmiana, w.ETermin, w.EOsoba, w.ENumer, w.ELink})
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
        QVERIFY(!w.CStatus->isEnabled());
        QVERIFY(w.DSH->isReadOnly());
        QVERIFY(!w.DSH->insertRow());
        for (QToolButton *button : {w.BOpis, w.BRewizja, w.BMiejsce, w.BGrupa, w.BData, w.BDataZmiana, w.BTermin})
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(!w.actionZapisz()->isEnabled());
        // Preview changes nothing in the record, so it stays available.
        QVERIFY(w.BPodglad->isEnabled());
        w.close();
        QVERIFY(!w.isVisible());
    }

    // A dictionary button puts the chosen name into its field.
    void dictionaryButtonAndPreview()
    {
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 236}, {u"SLO_NAZWA"_s, u"Klient"_s}});
        QList<int> asked;
        setDictionaryTextPicker([&](int kind, const QString &) -> std::optional<QString> {
            asked.append(kind);
            // Adds an entry as a user might while picking. The box going from 1 item to 2 shows
            // that its list is reloaded after the picker returns.
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 236}, {u"SLO_NAZWA"_s, u"Urząd"_s}});
            return u"Urząd"_s;
        });
        const int id = newLink({{u"LIN_OPIS"_s, u"Opis"_s}, {u"LIN_LINK"_s, u"/srv/pliki/plan.pdf"_s}});
        TZALF5 w;
        w.prepare(id, 2);
        w.show();
        QCOMPARE(w.EMiejsce->count(), 1);
        w.BMiejsce->click();
        QCOMPARE(asked, QList<int>{236});
        QCOMPARE(w.EMiejsce->count(), 2);
        // The choice must reach both the record buffer, from which it is saved, and the visible
        // box.
        QCOMPARE(w.QZAL->text(u"LIN_MIEJSCE"_s), u"Urząd"_s);
        QCOMPARE(w.EMiejsce->currentText(), u"Urząd"_s);

        // Has to exist before the click, so that the opened path is recorded here.
        test::ScriptedDesktop desktop;
        w.BPodglad->click();
        QCOMPARE(desktop.openedFiles(), QStringList{u"/srv/pliki/plan.pdf"_s});
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(stored(id, u"LIN_MIEJSCE"_s).toString(), u"Urząd"_s);
    }

    void nameDialog()
    {
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 157}, {u"SLO_NAZWA"_s, u"Umowa"_s}});
        // The dialog is obtained by reference, not created here, so its inputs are set before
        // show().
        TSYSF42 &d = SYSF42();
        d.Nazwa = u"Nazwa załącznika:"_s;
        d.Tekst = u"skan.jpg"_s;
        d.SQL = u"SELECT SLO_NAZWA AS NAZWA FROM slownik WHERE SLO_SLOWNIK = 157 ORDER BY SLO_NAZWA "_s;
        d.Kontrola = true;
        d.show();
        QCOMPARE(d.windowTitle(), u"skan.jpg"_s);
        // The dialog adds its own colon to Nazwa, hence two.
        QCOMPARE(d.LNazwa->text(), u"Nazwa załącznika::"_s);
        QCOMPARE(d.ENazwa->count(), 1);
        // The dictionary entry is offered but not preselected, and Tekst goes to the title, not
        // into the field.
        QCOMPARE(d.ENazwa->currentText(), QString());
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Pole musi być wypełnione."_s, u"Kontrola wartości pola."_s);
            // With Kontrola set, blanks alone count as empty: the warning appears and the dialog
            // stays open.
            d.ENazwa->setEditText(u"  "_s);
            d.BZapisz->click();
            QVERIFY(d.isVisible());
            QVERIFY(messages.shown().first().taskModal);
        }
        d.ENazwa->setEditText(u"Umowa"_s);
        d.BZapisz->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), TSYSF42::Saved);
        // Nazwa works both ways: it brings in the label and, after saving, holds the entered name.
        QCOMPARE(d.Nazwa, u"Umowa"_s);
    }
};

// The moc include that follows is needed because this Q_OBJECT class is defined in a .cpp file.
TMR_TEST_MAIN(AttachmentWindowsTest)
#include "test_attachment_windows.moc"
