#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/install_windows.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/openers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The opener's list as the card steps through it.
class IdList : public ListNavigator
{
public:
    explicit IdList(QList<int> ids) : m_ids(std::move(ids)) {}
    bool previous() override
    {
        if (m_pos == 0)
            return false;
        --m_pos;
        return true;
    }
    bool next() override
    {
        if (m_pos + 1 >= m_ids.size())
            return false;
        ++m_pos;
        return true;
    }
    QVariant currentId() const override { return m_ids.value(m_pos); }

private:
    QList<int> m_ids;
    qsizetype m_pos = 0;
};

} // namespace

// TPRACOWF1 offscreen on a small company: stepping through the opener's
// list, the section boxes kept over closing, the units library missing,
// the restricted access and the missing write right, the company list, the
// pay captions and a contract made on a new employee.
class EmployeeCardWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    int m_company = 0;

    QSqlDatabase db() const { return m_database->db(); }

    QVariant value(const QString &sql, const db::Bindings &values = {})
    {
        return db::selectValue(db(), sql, values);
    }
    int company(const QString &name)
    {
        return insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, name}}).toInt();
    }
    int employee(const QString &surname, QVariantMap more = {})
    {
        more.insert(u"KON_TYP"_s, u"P"_s);
        more.insert(u"KON_NAZWA1"_s, surname);
        more.insert(u"KON_NAZWA2"_s, u"Jan"_s);
        if (!more.contains(u"KON_FIRMA"_s))
            more.insert(u"KON_FIRMA"_s, m_company);
        return insertRow(db(), u"hkontrah"_s, more).toInt();
    }
    void open(TPRACOWF1 &w, int id, int mode, ListNavigator *list = nullptr)
    {
        w.prepare(id, mode, list);
        w.show();
    }

private slots:
    void init()
    {
        ResetSystemParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_company = company(u"Firma"_s);
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(9, QString::number(m_company));
    }

    void cleanup()
    {
        for (int slot : {0, 1, 2, 9})
            wSYSTEM.set(slot, {});
        m_database.reset();
        ResetSystemParameterCache();
    }

    // The employees area registers the card under its key.
    void registered()
    {
        installWindows();
        QVERIFY(hasOpener(EmployeeCardOpener));
    }

    // "Następny" saves each employee without asking and moves on; on the
    // last row it saves and loads the same employee again.
    void nextThroughThreeEmployees()
    {
        const QList<int> ids = {employee(u"Adamski"_s), employee(u"Bednarek"_s), employee(u"Cichy"_s)};
        IdList list(ids);
        TPRACOWF1 w;
        open(w, ids.at(0), 2, &list);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(w.ID, ids.at(i));
            w.card()->QS->setValue(u"KON_TEL"_s, QString(u"60000000"_s + QString::number(i)));
            w.actionNastepny()->trigger();
        }
        QCOMPARE(w.ID, ids.at(2));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(value(u"SELECT KON_TEL FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, ids.at(i)}}).toString(),
                     QString(u"60000000"_s + QString::number(i)));
        w.done(QDialog::Accepted);
    }

    // The ticked section boxes are stored when the card closes and ticked
    // again by a card created later; "Czas pracy" always starts ticked.
    void sectionBoxesSurviveReopening()
    {
        const int id = employee(u"Adamski"_s);
        {
            TPRACOWF1 w;
            open(w, id, 2);
            QVERIFY(w.CBCzas->isChecked());
            QVERIFY(w.CBPPK->isHidden());
            QVERIFY(w.CBSam->isHidden());
            w.CBTeleadresowe->setChecked(true);
            w.CBPodatki->setChecked(true);
            w.CBPPK->setChecked(true);
            QVERIFY(!w.GBAdres->isHidden());
            QCOMPARE(w.sectionState(), u"CBTeleadresowe;CBCzas;CBPodatki;CBPPK;"_s);
            w.done(QDialog::Accepted);
        }
        TPRACOWF1 w;
        open(w, id, 2);
        QVERIFY(w.CBTeleadresowe->isChecked());
        QVERIFY(w.CBPodatki->isChecked());
        QVERIFY(w.CBPPK->isChecked());
        QVERIFY(!w.GBPPK->isHidden());
        QVERIFY(!w.CBIdentyfikacyjne->isChecked());
        QVERIFY(w.GBIdent->isHidden());
        w.done(QDialog::Accepted);
    }

    // Without the units library the loader tells so and the unit stays.
    void unitWithoutLibrary()
    {
        const int id = employee(u"Adamski"_s, {{u"KON_STAN"_s, u"Produkcja"_s}});
        TPRACOWF1 w;
        open(w, id, 2);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Moduł ORB_JEDNOSTKI nie jest zainstalowany: brak biblioteki libORB_JEDNOSTKI.so w katalogu programu.\nFunkcja JEDNOSTKA jest niedostępna."_s,
                                   u"ORB - ładowanie DLL"_s);
            w.BJednostka->click();
        }
        QCOMPARE(w.card()->QS->text(u"KON_STAN"_s), u"Produkcja"_s);
        QVERIFY(!w.card()->hasChanges());
        w.done(QDialog::Accepted);
    }

    // Access "111": view mode, yet the unit and the acronym can be changed;
    // the save keeps the company, the tax office and the vehicle.
    void restrictedAccess()
    {
        const QVariantMap stored = {{u"KON_IDN"_s, 999}, {u"KON_DEC1"_s, 55}};
        const int id = employee(u"Adamski"_s, stored);
        wSYSTEM.set(0, u"111"_s);
        {
            TPRACOWF1 w;
            open(w, id, 2);
            QCOMPARE(w.TRYB, 1);
            QVERIFY(w.ENazwisko->isReadOnly());
            QVERIFY(!w.EAkronim->isReadOnly());
            QVERIFY(w.CBJednostka->isEnabled());
            QVERIFY(!w.CBSamochod->isEnabled());
            w.EAkronim->setFocus();
            QTest::keyClicks(w.EAkronim, u"Adamski J."_s);
            w.card()->QS->updateRecord();
            w.actionEdytuj()->trigger();
            QCOMPARE(w.TRYB, 1);
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.done(QDialog::Accepted);
        }
        const db::Bindings key = {{u":ID"_s, id}};
        QCOMPARE(value(u"SELECT KON_SKROT FROM hkontrah WHERE KON_ID = :ID"_s, key).toString(), u"Adamski J."_s);
        QCOMPARE(value(u"SELECT KON_FIRMA FROM hkontrah WHERE KON_ID = :ID"_s, key).toInt(), m_company);
        QCOMPARE(value(u"SELECT KON_IDN FROM hkontrah WHERE KON_ID = :ID"_s, key).toInt(), 999);
        QCOMPARE(value(u"SELECT KON_DEC1 FROM hkontrah WHERE KON_ID = :ID"_s, key).toDouble(), 55.0);

        // So does an unrelated edit in edit mode: ids no longer in their
        // lists show as "Brak" and stay stored.
        wSYSTEM.set(0, u"2"_s);
        TPRACOWF1 w;
        open(w, id, 2);
        QCOMPARE(w.TRYB, 2);
        QCOMPARE(w.CBUrzad->currentText(), u"Brak"_s);
        w.card()->QS->setValue(u"KON_TEL"_s, u"1"_s);
        w.actionZapisz()->trigger();
        QCOMPARE(value(u"SELECT KON_IDN FROM hkontrah WHERE KON_ID = :ID"_s, key).toInt(), 999);
        QCOMPARE(value(u"SELECT KON_DEC1 FROM hkontrah WHERE KON_ID = :ID"_s, key).toDouble(), 55.0);
        w.done(QDialog::Accepted);
    }

    // Without the write right on register "KPR" the card only views, also
    // after "Edytuj".
    void noWriteRightGivesViewMode()
    {
        insertRow(db(), u"hrejestry"_s,
                  {{u"REJ_OZN"_s, u"KPR"_s}, {u"REJ_NAZWA"_s, u"Pracownicy"_s}, {u"REJ_UPR2"_s, u"EWA;"_s}});
        wSYSTEM.set(0, u"4"_s);
        const int id = employee(u"Adamski"_s);
        TPRACOWF1 w;
        open(w, id, 2);
        QCOMPARE(w.TRYB, 1);
        QVERIFY(w.ENazwisko->isReadOnly());
        QVERIFY(!w.BNowa->isEnabled());
        w.actionEdytuj()->trigger();
        QCOMPARE(w.TRYB, 1);
        w.done(QDialog::Accepted);
    }

    // "Firma :" shows only with more than two own companies; "Harmonogram"
    // only while the time card is registered.
    void companyListAndTimeCard()
    {
        company(u"Druga"_s);
        const int id = employee(u"Adamski"_s);
        {
            TPRACOWF1 w;
            open(w, id, 2);
            QVERIFY(w.CBFirma->isHidden());
            QVERIFY(w.LFirma->isHidden());
            QVERIFY(w.BHarmonogram->isHidden());
            QVERIFY(!w.BPrzerwy->isHidden());
            w.done(QDialog::Accepted);
        }
        company(u"Trzecia"_s);
        QList<int> shown;
        ScopedOpener<void(QWidget *, int, int, int, int)> timeCard(
            u"TTMRF3"_s, [&shown](QWidget *, int employeeId, int mode, int, int) { shown << employeeId << mode; });
        TPRACOWF1 w;
        open(w, id, 2);
        QVERIFY(!w.CBFirma->isHidden());
        QCOMPARE(w.CBFirma->currentText(), u"Firma"_s);
        QVERIFY(!w.BHarmonogram->isHidden());
        w.BHarmonogram->click();
        QCOMPARE(shown, (QList<int>{id, 1}));
        w.done(QDialog::Accepted);
    }

    // Of two tax offices of one name each employee keeps his own, and so
    // does a company missing from its list, after an unrelated edit; a
    // picked namesake, vehicle or "Brak" is stored by its place in the list.
    void idListsKeepTheStoredIds()
    {
        const int first = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"U"_s}, {u"KON_SKROT"_s, u"US"_s}}).toInt();
        const int second = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"U"_s}, {u"KON_SKROT"_s, u"US"_s}}).toInt();
        const int vehicle = insertRow(db(), u"htowary"_s, {{u"TOW_OZN"_s, u"S"_s}, {u"TOW_INDEKS"_s, u"WA 1"_s},
                                                           {u"TOW_FIRMA"_s, m_company}}).toInt();
        const int namesake = employee(u"Bednarek"_s, {{u"KON_IDN"_s, first}, {u"KON_FIRMA"_s, m_company + 1000}});
        const int other = employee(u"Cichy"_s);
        const auto stored = [this](int id, const QString &field) {
            return value(u"SELECT "_s + field + u" FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toDouble();
        };
        const auto edit = [this](int id, const std::function<void(TPRACOWF1 &)> &change) {
            TPRACOWF1 w;
            open(w, id, 2);
            w.card()->QS->setValue(u"KON_TEL"_s, u"600000000"_s);
            change(w);
            QVERIFY(w.ZAPISZ(false));
            w.done(QDialog::Accepted);
        };
        edit(namesake, [](TPRACOWF1 &w) { QCOMPARE(w.CBUrzad->currentIndex(), 1); });
        QCOMPARE(stored(namesake, u"KON_IDN"_s), double(first));
        QCOMPARE(stored(namesake, u"KON_FIRMA"_s), double(m_company + 1000));
        edit(namesake, [](TPRACOWF1 &w) { w.CBUrzad->setCurrentIndex(2); });
        QCOMPARE(stored(namesake, u"KON_IDN"_s), double(second));
        edit(namesake, [](TPRACOWF1 &w) { QCOMPARE(w.CBUrzad->currentIndex(), 2); });
        QCOMPARE(stored(namesake, u"KON_IDN"_s), double(second));

        edit(other, [](TPRACOWF1 &w) {
            w.CBUrzad->setCurrentIndex(1);
            w.CBSamochod->setCurrentIndex(1);
        });
        QCOMPARE(stored(other, u"KON_IDN"_s), double(first));
        QCOMPARE(stored(other, u"KON_DEC1"_s), double(vehicle));
        edit(other, [](TPRACOWF1 &w) { w.CBUrzad->setCurrentIndex(0); });
        QCOMPARE(stored(other, u"KON_IDN"_s), 0.0);
        QCOMPARE(stored(other, u"KON_DEC1"_s), double(vehicle));
    }

    // An id missing from its list shows as "Brak" and stays until the user
    // picks an entry: "Brak" picked, also after another entry or while it is
    // the entry shown, clears the link.
    void brakPickedClearsAMissingId_data()
    {
        QTest::addColumn<bool>("throughOffice");
        QTest::newRow("office, then Brak") << true;
        QTest::newRow("Brak chosen as shown") << false;
    }
    void brakPickedClearsAMissingId()
    {
        QFETCH(bool, throughOffice);
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"U"_s}, {u"KON_SKROT"_s, u"US"_s}});
        const int id = employee(u"Adamski"_s, {{u"KON_IDN"_s, 999}, {u"KON_DEC1"_s, 55}});
        const auto stored = [this, id](const QString &field) {
            return value(u"SELECT "_s + field + u" FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toDouble();
        };
        TPRACOWF1 w;
        open(w, id, 2);
        QCOMPARE(w.CBUrzad->currentText(), u"Brak"_s);
        QCOMPARE(w.CBSamochod->currentText(), u"Brak"_s);
        if (throughOffice) {
            w.CBUrzad->setFocus();
            QTest::keyClick(w.CBUrzad, Qt::Key_Down);
            QCOMPARE(w.CBUrzad->currentText(), u"US"_s);
            QTest::keyClick(w.CBUrzad, Qt::Key_Up);
        } else {
            // The entry picked from the open list is the one shown.
            emit w.CBUrzad->activated(0);
        }
        QCOMPARE(w.CBUrzad->currentText(), u"Brak"_s);
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(stored(u"KON_IDN"_s), 0.0);
        QCOMPARE(stored(u"KON_DEC1"_s), 55.0);
        w.done(QDialog::Accepted);
    }

    // Parameter 245 captions the pay fields it names; U0 keeps its caption.
    void payCaptions()
    {
        SystemParameter(245, u";;Nadgodziny;Premia;"_s);
        TPRACOWF1 w;
        QCOMPARE(w.LU[0]->text(), u"Stawka {S0 lub U0}:"_s);
        QVERIFY(!w.LU[0]->isHidden());
        QVERIFY(w.LU[1]->isHidden());
        QCOMPARE(w.LU[2]->text(), u"Nadgodziny {U2}"_s);
        QVERIFY(!w.EU[2]->isHidden());
        QCOMPARE(w.LU[3]->text(), u"Premia {U3}"_s);
        QVERIFY(w.LU[4]->isHidden());
    }

    // A new employee is saved, with the question, when the contracts tab is
    // chosen; a contract then made is saved with the employee.
    void contractOfNewEmployee()
    {
        TPRACOWF1 w;
        open(w, 0, 2);
        w.card()->QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
        w.card()->QS->setValue(u"KON_NAZWA2"_s, u"Ewa"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.PT->setCurrentWidget(w.TSUmowy);
        }
        QVERIFY(w.ID > 0);
        QVERIFY(w.card()->contractsOpenForEmployee());
        w.BNowa->click();
        w.RGRodzaj->findChild<QRadioButton *>(u"RBRodzajP"_s)->click();
        QCOMPARE(w.CBPIT->currentIndex(), 1);
        QCOMPARE(w.BPlatnosc->text(), u"GOTÓWKA"_s);
        w.BPlatnosc->click();
        QCOMPARE(w.BPlatnosc->text(), u"PRZELEW"_s);
        w.CBWP->setCurrentIndex(3);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.done(QDialog::Accepted);
        }
        const db::Bindings key = {{u":ID"_s, w.ID}};
        QCOMPARE(value(u"SELECT COUNT(*) FROM zumowy WHERE UMO_KON_ID = :ID"_s, key).toInt(), 1);
        QCOMPARE(value(u"SELECT UMO_WP FROM zumowy WHERE UMO_KON_ID = :ID"_s, key).toInt(), 3);
        QCOMPARE(value(u"SELECT UMO_KK FROM zumowy WHERE UMO_KON_ID = :ID"_s, key).toInt(), 1);
        QCOMPARE(value(u"SELECT UMO_ZUS FROM zumowy WHERE UMO_KON_ID = :ID"_s, key).toString(), u"011000"_s);
    }

    // A new card opens within the screen, its title bar above all; the
    // contract's proposed "1/1" gives way to a typed figure, after a click
    // as after Tab; a paste longer than the surname's 200 characters is cut
    // with a word naming the field.
    void smallScreenPrefillAndPaste()
    {
        TPRACOWF1 w;
        open(w, 0, 2);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY2(screen.contains(w.frameGeometry()),
                 qPrintable(QString::number(w.frameGeometry().top()) + u' ' + QString::number(w.frameGeometry().height())));

        w.ENazwisko->setFocus();
        QApplication::clipboard()->setText(QString(300, u'ż'));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Pole „Nazwisko” mieści najwyżej 200 znaków: wklejony tekst skrócono."_s);
            w.ENazwisko->paste();
        }
        QCOMPARE(w.ENazwisko->text(), QString(200, u'ż'));
        // One character typed past the end is not taken, without a word.
        QTest::keyClick(w.ENazwisko, Qt::Key_A);
        QCOMPARE(w.ENazwisko->text(), QString(200, u'ż'));
        w.card()->QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
        w.card()->QS->setValue(u"KON_NAZWA2"_s, u"Ewa"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.PT->setCurrentWidget(w.TSUmowy);
        }
        w.BNowa->click();
        w.PTUmowy->setCurrentWidget(w.TSCzas);
        // The full time a new contract takes from the newest one.
        w.card()->QS1->setValue(u"UMO_WYML"_s, 1);
        w.card()->QS1->setValue(u"UMO_WYMM"_s, 1);
        QCOMPARE(w.EWymL->text() + u'/' + w.EWymM->text(), u"1/1"_s);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.EWymL, Qt::LeftButton, {}, QPoint(w.EWymL->width() - 4, w.EWymL->height() / 2));
        QTRY_COMPARE(w.EWymL->selectedText(), u"1"_s);
        QTest::keyClicks(w.EWymL, u"3"_s);
        QCOMPARE(w.EWymL->text(), u"3"_s);
        QTest::keyClick(w.EWymL, Qt::Key_Tab);
        QTest::keyClicks(w.EWymM, u"4"_s);
        QCOMPARE(w.EWymM->text(), u"4"_s);
        w.Anuluj();
    }

    // A new employee card nobody typed into closes on Escape without a
    // question and stores nothing; once typed into, closing asks, and a
    // card without the names asks again whether to save it anyway, No being
    // what Enter answers.
    void untouchedNewEmployeeClosesUnasked()
    {
        const int employees = value(u"SELECT COUNT(*) FROM hkontrah"_s).toInt();
        TPRACOWF1 w;
        open(w, 0, 2);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrah"_s).toInt(), employees);

        open(w, 0, 2);
        w.card()->QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true)
                .expectAskDefaultNo(u"Błędne pole „Imię”\rCzy zapisać pracownika ?"_s, false);
            QTest::keyClick(&w, Qt::Key_Escape);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrah"_s).toInt(), employees);
        w.Anuluj();
        QVERIFY(!w.isVisible());
    }

    // "Historia…" without a saved contract asks for one.
    void historyNeedsASavedContract()
    {
        const int id = employee(u"Adamski"_s);
        TPRACOWF1 w;
        open(w, id, 2);
        w.PT->setCurrentWidget(w.TSUmowy);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Proszę wybrać / zapisać umowę."_s, u"Umowy"_s);
        w.BHistoria->click();
        QCOMPARE(messages.shown().last().taskModal, true);
        w.done(QDialog::Accepted);
    }
};

TMR_TEST_MAIN(EmployeeCardWindowTest)
#include "test_employee_card_window.moc"
