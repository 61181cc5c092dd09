#include "keyboard_typing.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/absences/absence_list_windows.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/catalogue/employee_catalogue_window.h"
#include "employees/ui/pay/payroll_component_windows.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/openers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The opener's list of employees, standing on its last row.
class KeyboardIdList : public ListNavigator
{
public:
    explicit KeyboardIdList(QList<int> ids) : m_ids(std::move(ids)), m_pos(m_ids.size() - 1) {}
    bool previous() override { return m_pos > 0 ? (--m_pos, true) : false; }
    bool next() override { return m_pos + 1 < m_ids.size() ? (++m_pos, true) : false; }
    QVariant currentId() const override { return m_ids.value(m_pos); }

private:
    QList<int> m_ids;
    qsizetype m_pos = 0;
};

// Shows the window and makes it the active one, as the keys need.
bool activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// The employee windows driven by the keyboard alone: Enter in the card and
// the absence editor presses the focused button or saves, never steps to
// another record; the catalogue and the absence lists open, add and delete
// with keys; the absence editor's Tab order and the first field of the card.
class EmployeesKeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_first = 0;
    int m_second = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    QVariant value(const QString &sql, int id)
    {
        return db::selectValue(db(), sql, {{u":ID"_s, id}});
    }

private slots:
    void init()
    {
        ResetSystemParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_first = m_fixture->employee(u"Adamski"_s);
        m_second = m_fixture->employee(u"Nowak"_s);
        m_fixture->contract(m_second, QDate(2020, 1, 1));
        // "Harmonogram" shows with more than two own companies.
        for (const QString &name : {u"Druga"_s, u"Trzecia"_s})
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, name}});
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(8, u"TMR"_s);
    }

    void cleanup()
    {
        for (int slot : {0, 1, 2, 8})
            wSYSTEM.set(slot, {});
        wPARAM.clear();
        m_fixture.reset();
        m_database.reset();
        ResetSystemParameterCache();
    }

    // Enter on "Harmonogram" opens the time card of the employee shown (the
    // list would step back to the other one); Enter in a field saves and
    // keeps the employee; the card always opens in the surname.
    void enterInTheCardNeverSteps()
    {
        QList<int> shown;
        ScopedOpener<void(QWidget *, int, int, int, int)> timeCard(
            u"TTMRF3"_s, [&shown](QWidget *, int employeeId, int, int, int) { shown << employeeId; });
        KeyboardIdList list({m_first, m_second});
        TPRACOWF1 w;
        w.prepare(m_second, 2, &list);
        QVERIFY(activate(w));
        QCOMPARE(QApplication::focusWidget(), w.ENazwisko);

        w.BHarmonogram->setFocus();
        QTest::keyClick(w.BHarmonogram, Qt::Key_Return);
        QCOMPARE(shown, QList<int>{m_second});
        QCOMPARE(w.ID, m_second);

        w.EImie->setFocus();
        w.EImie->selectAll();
        QTest::keyClicks(w.EImie, u"Piotr"_s);
        QTest::keyClick(w.EImie, Qt::Key_Return);
        QCOMPARE(w.ID, m_second);
        QCOMPARE(value(u"SELECT KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s, m_second).toString(), u"Piotr"_s);
        w.done(QDialog::Accepted);

        // Reopened on another employee: the surname again.
        w.prepare(m_first, 2);
        QVERIFY(activate(w));
        QCOMPARE(QApplication::focusWidget(), w.ENazwisko);
        w.done(QDialog::Accepted);
    }

    // The card's buttons answer Alt and their letter, Ctrl+PgUp / Ctrl+PgDn
    // step through the opener's list (saving first), and Tab goes through
    // the bottom row as it stands, "Załączniki" in its place.
    void cardKeys()
    {
        QList<int> shown;
        ScopedOpener<void(QWidget *, int, int, int, int)> timeCard(
            u"TTMRF3"_s, [&shown](QWidget *, int employeeId, int, int, int) { shown << employeeId; });
        KeyboardIdList list({m_first, m_second});
        TPRACOWF1 w;
        w.prepare(m_second, 2, &list);
        QVERIFY(activate(w));

        test::type(w.EImie, u"Piotr"_s);
        QTest::keyClick(w.EImie, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w.ID, m_first);
        QCOMPARE(value(u"SELECT KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s, m_second).toString(), u"Piotr"_s);
        QCOMPARE(w.ENazwisko->text(), u"Adamski"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(w.ID, m_second);

        QTest::keyClick(&w, Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE(shown, QList<int>{m_second}); // a mnemonic clicks with a short delay
        QCOMPARE(w.BHarmonogram->text(), u"&Harmonogram"_s);
        QCOMPARE(w.findChild<QPushButton *>(u"buttonNastepny"_s)->toolTip(), u"Następny (Ctrl+PgDown)"_s);

        auto *next = w.findChild<QPushButton *>(u"buttonNastepny"_s);
        QCOMPARE(next->nextInFocusChain(), w.BZalaczniki);
        QCOMPARE(w.BZalaczniki->nextInFocusChain(), w.findChild<QPushButton *>(u"buttonEdytuj"_s));
        w.done(QDialog::Accepted);
    }

    // "Rodzaj przerwy" finds a kind whose name holds a blank: the blank
    // typed within the name is part of it, not the key that opens the list.
    // The editor's bottom row goes in Tab order as it stands.
    void absenceKindWithABlank()
    {
        m_fixture->absenceKind(6, u"Urlop bezpłatny"_s, true, false, false);
        m_fixture->absenceKind(9, u"Urlop na żądanie"_s, true, false, false);
        TPLACEF17 w;
        w.KON_ID = m_second;
        w.TYP = 0;
        w.prepare(0, 2);
        QVERIFY(activate(w));
        w.ED->setFocus();
        QTest::keyClicks(w.ED, u"Urlop n"_s);
        QVERIFY(!w.ED->view()->isVisible());
        QCOMPARE(w.ED->currentText(), u"D9 Urlop na żądanie"_s);

        // The bottom row in Tab order as it stands, "Załączniki" in its place.
        QWidget *previous = w.findChild<QPushButton *>(u"buttonNastepny"_s);
        for (QWidget *button : std::initializer_list<QWidget *>{w.BOdtwierdz, w.BZalaczniki, w.BPodstawa,
                                                                 w.BHarmonogram,
                                                                 w.findChild<QPushButton *>(u"buttonEdytuj"_s)}) {
            QCOMPARE(previous->nextInFocusChain(), button);
            previous = button;
        }
        w.Anuluj();
    }

    // The absence editor: Enter saves (no step to the list's other
    // absence); the dates and their buttons left to right; Tab leaves the
    // notes; "Rodzaj przerwy" finds a kind by its name.
    void absenceEditorKeys()
    {
        const int other = m_fixture->absence(m_second, test::TimeFixture::Vacation, {2024, 5, 2}, {2024, 5, 2}, 1, 8);
        const int shown = m_fixture->absence(m_second, test::TimeFixture::Vacation, {2024, 5, 6}, {2024, 5, 6}, 1, 8);
        KeyboardIdList list({other, shown});
        TPLACEF17 w;
        w.KON_ID = m_second;
        w.TYP = 0;
        w.prepare(shown, 2, &list);
        QVERIFY(activate(w));

        w.ED->setFocus();
        QTest::keyClicks(w.ED, u"UO"_s);
        QCOMPARE(w.ED->currentText(), u"D3 UO"_s);
        QCOMPARE(w.rules()->QS->integer(u"UPR_KOD_D"_s), int(test::TimeFixture::OccasionalLeave));
        QTest::keyClicks(w.ED, u"D1"_s);
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search
        QTest::keyClicks(w.ED, u"D1"_s);
        QCOMPARE(w.ED->currentText(), u"D1 UW"_s);

        w.EOd->setFocus();
        for (QWidget *next : std::initializer_list<QWidget *>{w.BOd, w.EDo, w.BDo}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }

        w.MUwagi->setFocus();
        QTest::keyClicks(w.MUwagi, u"uwaga"_s);
        QTest::keyClick(w.MUwagi, Qt::Key_Tab);
        QVERIFY(!w.MUwagi->hasFocus());
        QCOMPARE(w.MUwagi->toPlainText(), u"uwaga"_s);

        w.EGodz->setFocus();
        QTest::keyClick(w.EGodz, Qt::Key_Return);
        QCOMPARE(w.ID, shown);
        QCOMPARE(value(u"SELECT UPR_KOD_D FROM zprze WHERE UPR_ID = :ID"_s, shown).toInt(),
                 int(test::TimeFixture::Vacation));
        QCOMPARE(value(u"SELECT UPR_UWAGI FROM zprze WHERE UPR_ID = :ID"_s, shown).toString(), u"uwaga"_s);
        w.done(QDialog::Accepted);
    }

    // Enter on a catalogue row opens its card; the commands tell their keys.
    void catalogueOpensTheRowOnEnter()
    {
        QList<EmployeeCardCall> calls;
        ScopedOpener<int(QWidget *, const EmployeeCardCall &)> card(
            EmployeeCardOpener, [&calls](QWidget *, const EmployeeCardCall &call) {
                calls.append(call);
                return call.ID;
            });
        TPRACOWF w;
        QVERIFY(activate(w));
        QVERIFY(w.locateEmployee(m_second));
        w.DS->view()->setFocus();
        QTest::keyClick(w.DS->view(), Qt::Key_Return);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().ID, m_second);

        QTest::keyClick(w.DS->view(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().TRYB, 2);
        QTest::keyClick(w.DS->view(), Qt::Key_Insert);
        QCOMPARE(calls.last().ID, 0);
        QCOMPARE(w.ANowy->toolTip(), u"Nowy (Ins)"_s);

        // Typing a name at the first opening finds its row.
        w.Edit1->setFocus();
        QTest::keyClicks(w.Edit1, u"Ad"_s);
        QCOMPARE(w.currentEmployee(), m_first);

        // Typing into the list starts a new search in the search box; Enter
        // there opens the row found.
        w.DS->view()->setFocus();
        QTest::keyClick(w.DS->view(), 'N');
        QTest::keyClicks(QApplication::focusWidget(), u"o"_s);
        QCOMPARE(w.Edit1->text(), u"No"_s);
        QVERIFY(w.Edit1->hasFocus());
        QCOMPARE(w.currentEmployee(), m_second);
        const qsizetype before = calls.size();
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        QCOMPARE(calls.size(), before + 1);
        QCOMPARE(calls.last().ID, m_second);
        w.hide();
    }

    // Opened for picking ("Przenieś" shown), Enter on a row or in the search
    // box picks the employee (modal result 6) instead of opening his card.
    void catalogueForPickingPicksOnEnter()
    {
        int cards = 0;
        ScopedOpener<int(QWidget *, const EmployeeCardCall &)> card(
            EmployeeCardOpener, [&cards](QWidget *, const EmployeeCardCall &call) {
                ++cards;
                return call.ID;
            });
        for (const bool inSearchBox : {false, true}) {
            TPRACOWF w;
            w.TRYB = 2;
            QVERIFY(activate(w));
            QVERIFY(w.APrzenies->isVisible());
            QVERIFY(w.locateEmployee(m_second));
            QWidget *typed = inSearchBox ? static_cast<QWidget *>(w.Edit1) : w.DS->view();
            typed->setFocus();
            QTest::keyClick(typed, Qt::Key_Return);
            QCOMPARE(w.result(), 6);
            QVERIFY(!w.isVisible());
            QCOMPARE(w.ID, m_second);
        }
        QCOMPARE(cards, 0);
    }

    // "Składniki płacowe": Insert opens a new kind, Ctrl+Delete asks before
    // deleting the current one ("Nie" the default), Enter opens the row.
    void absenceKindsListKeys()
    {
        m_fixture->absenceKind(6, u"Urlop bezpłatny"_s, true, false, false);
        QList<std::pair<int, int>> opened;
        test::answerModal<TPLACEF11>([&opened](TPLACEF11 &card) {
            opened.append({card.ID, card.TRYB});
            card.Anuluj();
            return QDialog::Rejected;
        });
        TPLACEF10 w;
        QVERIFY(activate(w));
        w.DS->view()->setFocus();
        QTest::keyClick(w.DS->view(), Qt::Key_Insert);
        QCOMPARE(opened, (QList<std::pair<int, int>>{{0, 2}}));
        QCOMPARE(w.ANowa->toolTip(), u"Nowa (Ins)"_s);

        const int kinds = db::selectValue(db(), u"SELECT COUNT(*) FROM zsklad"_s).toInt();
        const QString name = w.DS->model()->value(w.DS->currentRow(), u"ULW_NAZWA"_s).toString();
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować parametr : "_s + name, false);
            QTest::keyClick(w.DS->view(), Qt::Key_Delete, Qt::ControlModifier);
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM zsklad"_s).toInt(), kinds);
        QTest::keyClick(w.DS->view(), Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.last().second, 1);
        w.hide();
        setModalRunner({});
    }

    // Insert, Enter and Ctrl+Delete in the employee's absence list.
    void absenceListKeys()
    {
        const int absence = m_fixture->absence(m_second, test::TimeFixture::Vacation, {2024, 5, 2}, {2024, 5, 2}, 1, 8);
        QList<AbsenceEditorCall> calls;
        ScopedOpener<int(QWidget *, const AbsenceEditorCall &)> editor(
            AbsenceEditorOpener, [&calls](QWidget *, const AbsenceEditorCall &call) {
                calls.append(call);
                return call.ID;
            });
        TPLACEF16 w;
        w.KON_ID = m_second;
        QVERIFY(activate(w));
        w.DS->view()->setFocus();

        QTest::keyClick(w.DS->view(), Qt::Key_Insert);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().ID, 0);
        QCOMPARE(calls.last().TYP, 0);
        QCOMPARE(calls.last().TRYB, 2);

        QTest::keyClick(w.DS->view(), Qt::Key_Return);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().ID, absence);
        QCOMPARE(calls.last().TRYB, 2);

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(u"Czy skasować przerwę : 2024-05-02 - 2024-05-02"_s, false);
        QTest::keyClick(w.DS->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(messages.pending(), 0);
        w.hide();
    }
};

TMR_TEST_MAIN(EmployeesKeyboardTest)
#include "test_keyboard.moc"
