#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "foundation/grid/list_navigator.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/records/records.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/ui/time_card/time_card_window.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// The opener's list of employees.
class Employees : public ListNavigator
{
public:
    explicit Employees(QList<int> ids) : m_ids(std::move(ids)) {}
    bool previous() override { return m_pos > 0 ? (--m_pos, true) : false; }
    bool next() override { return m_pos + 1 < m_ids.size() ? (++m_pos, true) : false; }
    QVariant currentId() const override { return m_ids.value(m_pos); }

private:
    QList<int> m_ids;
    qsizetype m_pos = 0;
};

} // namespace

// The time card typed like a sheet, keyboard only: Enter and Down go to the
// same column of the next day, Up of the previous one; Escape drops a cell's
// (or a box's) typing before it closes the card; PgUp and PgDn change the month,
// Ctrl+PgUp and Ctrl+PgDn the employee, Alt letters press the buttons and
// Ctrl+S saves. A month without its calendar row shows no calendar colours.
class TimeCardKeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    std::unique_ptr<TTMRF3> openCard(int year, int month)
    {
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = m_employee;
        window->TRYB = 2;
        window->ROK = year;
        window->MC = month;
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

    // Types into a day's edit key by key, as the clerk does.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

private slots:
    void init()
    {
        // Before the fixture writes: a row of a view-only level may have set "1".
        wSYSTEM.set(0, u"2"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->parameter(51, u"0"_s);
        m_employee = m_fixture->employee(u"Kowal"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wPARAM.set(9, QString());
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // "7-15" and Enter on day 3 leave the cursor on day 4 of the same
    // column, the day computed; Down and Up move the same way in any column.
    void enterGoesToTheNextDay()
    {
        auto window = openCard(2024, 4);
        QVERIFY(window);
        for (auto column : {&TTMRF3::DayControls::A, &TTMRF3::DayControls::CG}) {
            typeInto(window->days[2].*column, u"7-15"_s);
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), window->days[3].*column);
        }
        QCOMPARE(window->days[2].B->text(), u"8"_s);
        QCOMPARE(window->days[2].C1->text(), u"8"_s);

        typeInto(window->days[5].U, u"8"_s);
        QTest::keyClick(focused(), Qt::Key_Down);
        QCOMPARE(focused(), window->days[6].U);
        QTest::keyClick(focused(), Qt::Key_Up);
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(focused(), window->days[4].U);
        QCOMPARE(window->days[5].U->text(), u"8"_s);

        // Ctrl+S posts the month.
        QTest::keyClick(focused(), Qt::Key_S, Qt::ControlModifier);
        const std::optional<TimeRow> stored = TimeRowRepository(db()).find(m_employee, 2024, 4);
        QVERIFY(stored);
        QCOMPARE(stored->day(3).HG, u"7-15"_s);
        QCOMPARE(stored->day(6).U, 8.0);
        window->done(QDialog::Accepted);
    }

    // Escape in a typed cell brings back its value; a second Escape closes
    // the card, which keeps what was taken before.
    void escapeRevertsTheCellFirst()
    {
        auto window = openCard(2024, 4);
        QVERIFY(window);
        typeInto(window->days[1].CG, u"6-14"_s);
        QTest::keyClick(focused(), Qt::Key_Return);
        typeInto(window->days[2].CG, u"6-22"_s);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QCOMPARE(window->days[2].CG->text(), QString());
        QCOMPARE(window->days[2].C1->text(), u"0"_s);
        // So in a column of hours.
        typeInto(window->days[2].C1, u"7,5"_s);
        QTest::keyClick(focused(), Qt::Key_Escape);
        QCOMPARE(window->days[2].C1->text(), u"0"_s);

        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        const std::optional<TimeRow> stored = TimeRowRepository(db()).find(m_employee, 2024, 4);
        QVERIFY(stored);
        QCOMPARE(stored->day(2).CG, u"6-14"_s);
        QCOMPARE(stored->day(3).CG, QString());
    }

    // So in the yearly vacation box and the month's overtime: Escape brings
    // back the stored value, and only a second Escape closes the card,
    // which stores nothing of that typing.
    void escapeRevertsTheBoxesFirst()
    {
        m_fixture->parameter(51, u"2"_s); // the month overtime is typed by hand
        auto window = openCard(2024, 4);
        QVERIFY(window);
        QLineEdit *overtime = window->findChild<QLineEdit *>(u"TMR_C2"_s);
        QVERIFY(overtime);
        for (QLineEdit *box : {window->E1C1, overtime}) {
            QVERIFY(!box->isReadOnly());
            const QString shown = box->text();
            typeInto(box, u"26"_s);
            QTest::keyClick(focused(), Qt::Key_Escape);
            QVERIFY(window->isVisible());
            QCOMPARE(box->text(), shown);
        }
        QTest::keyClick(focused(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        const std::optional<TimeRow> year = TimeRowRepository(db()).find(m_employee, 2024, 0);
        QVERIFY(!year || year->value(u"TMR_1C1"_s).toDouble() != 26.0);
        const std::optional<TimeRow> april = TimeRowRepository(db()).find(m_employee, 2024, 4);
        QVERIFY(!april || april->TMR_C2 != 26.0);
    }

    // PgDn and PgUp change the month from a day edit, posting what was typed.
    void pageKeysChangeTheMonth()
    {
        auto window = openCard(2024, 4);
        QVERIFY(window);
        typeInto(window->days[0].A, u"8-16"_s);
        QTest::keyClick(focused(), Qt::Key_PageDown);
        QCOMPARE(window->EMC->currentText(), u"Maj"_s);
        QCOMPARE(window->days[0].A->text(), QString());
        QCOMPARE(TimeRowRepository(db()).find(m_employee, 2024, 4)->day(1).HG, u"8-16"_s);
        QTest::keyClick(focused(), Qt::Key_PageUp);
        QTest::keyClick(focused(), Qt::Key_PageUp);
        QCOMPARE(window->EMC->currentText(), u"Marzec"_s);
        window->done(QDialog::Accepted);
    }

    // Alt + the underlined letter presses the card's buttons; Ctrl+PgDn and
    // Ctrl+PgUp show the next and previous employee of the opener's list.
    void cardButtonsByKeys()
    {
        const int second = m_fixture->employee(u"Nowak"_s);
        Employees list({m_employee, second});
        TTMRF3 window;
        window.KON_ID = m_employee;
        window.TRYB = 1;
        window.ROK = 2024;
        window.MC = 4;
        window.ZS_Przewin = &list;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.days[0].A->isReadOnly());
        QCOMPARE(window.BEdytuj->text(), u"&Edytuj"_s);
        // Alt+A is the cards' "Anuluj": approving has a letter of its own.
        QCOMPARE(window.BZatwierdz->text(), u"Za&twierdź"_s);
        QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(!window.days[0].A->isReadOnly()); // a mnemonic clicks with a short delay

        typeInto(window.days[0].A, u"8-16"_s);
        QTest::keyClick(focused(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window.KON_ID, second);
        QCOMPARE(window.EMC->currentText(), u"Kwiecień"_s);
        QCOMPARE(TimeRowRepository(db()).find(m_employee, 2024, 4)->day(1).HG, u"8-16"_s);
        QTest::keyClick(focused(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(window.KON_ID, m_employee);
        QCOMPARE(window.days[0].A->text(), u"8-16"_s);
        QCOMPARE(window.BNastepny->toolTip(), u"Następny (Ctrl+PgDown)"_s);
        window.done(QDialog::Accepted);
    }

    // Opened from a card that steps through a list (the employee card from
    // the catalogue), the time card steps through that list: Ctrl+PgDn shows
    // the next employee and the list follows.
    void stepsThroughTheOpeningCardsList()
    {
        const int second = m_fixture->employee(u"Nowak"_s);
        Employees list({m_employee, second});
        CardWindow owner;
        owner.Z_Przewin = &list;
        bool stepped = false;
        test::answerModal<TTMRF3>([&](TTMRF3 &card) {
            card.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&card));
            QVERIFY(card.BNastepny->isVisible());
            card.days[0].A->setFocus();
            QTest::keyClick(focused(), Qt::Key_PageDown, Qt::ControlModifier);
            stepped = card.KON_ID == second;
            card.done(QDialog::Accepted);
        });
        openTimeCard(&owner, m_employee, 1, 2024, 4);
        setModalRunner({});
        QVERIFY(stepped);
        QCOMPARE(list.currentId().toInt(), second);
    }

    // January 2025 has no calendar row: after December 2024 its days show
    // none of December's colours.
    void monthWithoutCalendarShowsNoColours()
    {
        m_fixture->markCalendarDay(QDate(2024, 12, 2), u"3"_s);
        auto window = openCard(2024, 12);
        QVERIFY(window);
        const QPalette plain = QLabel().palette();
        QCOMPARE(window->days[1].A->palette().color(QPalette::Base), QColor(0, 128, 0));
        window->days[0].A->setFocus();
        QTest::keyClick(focused(), Qt::Key_PageDown);
        QCOMPARE(window->EROK->value(), 2025);
        QCOMPARE(window->EMC->currentText(), u"Styczeń"_s);
        for (int d : {1, 6, 7}) {
            const TTMRF3::DayControls &day = window->days[std::size_t(d)];
            QCOMPARE(day.A->palette().color(QPalette::Base), QLineEdit().palette().color(QPalette::Base));
            QCOMPARE(day.E->palette().color(QPalette::Window), plain.color(QPalette::Window));
            QVERIFY(!day.D->autoFillBackground());
        }
        window->done(QDialog::Accepted);
    }
};

TMR_TEST_MAIN(TimeCardKeyboardTest)
#include "test_keyboard.moc"
