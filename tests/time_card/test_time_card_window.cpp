#include "test_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "foundation/list_navigator.h"
#include "foundation/records.h"
#include "timerecords/calendar_year.h"
#include "timerecords/time_row_repository.h"
#include "timerecords/ui/time_card_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Types a text into an edit as a user does: the text, then leaving the edit.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// The opener's list of employees.
class IdList : public ListNavigator
{
public:
    explicit IdList(QList<int> ids) : m_ids(std::move(ids)) {}
    bool previous() override { return m_at > 0 ? (--m_at, true) : false; }
    bool next() override { return m_at + 1 < m_ids.size() ? (++m_at, true) : false; }
    QVariant currentId() const override { return m_ids.value(m_at); }

private:
    QList<int> m_ids;
    qsizetype m_at = 0;
};

} // namespace

// The time card window offscreen: typing into days, the month arrows
// posting the row, calendar colours, the edit rules on the controls.
class TimeCardWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    std::unique_ptr<TTMRF3> openCard(int employee, int mode)
    {
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = employee;
        window->TRYB = mode;
        window->ROK = 2024;
        window->MC = 4;
        window->show();
        return window;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->markCalendarDay(QDate(2024, 4, 1), QString::fromUtf16(day_type::Holiday));
        m_fixture->parameter(51, u"0"_s);
        wSYSTEM.set(0, u"2"_s);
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

    void typeChangeMonthAndReopen()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto window = openCard(employee, 2);
        QCOMPARE(window->windowTitle(), u"TMR - Kowal Jan"_s);
        QCOMPARE(window->EMC->currentText(), u"Kwiecień"_s);
        TTMRF3::DayControls &day = window->days[1];
        type(day.A, u"6-14"_s);
        QCOMPARE(day.B->text(), u"8"_s);
        type(day.CG, u"6-16"_s);
        QCOMPARE(day.C1->text(), u"10"_s);
        QCOMPARE(day.C2->text(), u"2"_s);
        QCOMPARE(day.C4->text(), u"1"_s);
        QCOMPARE(window->totals.value(u"TMR_C1"_s)->text(), u"10"_s);
        QCOMPARE(window->totals.value(u"TMR_C2"_s)->text(), u"2"_s);
        QVERIFY(day.C1->font().bold());

        window->S2Click();
        QCOMPARE(window->EMC->currentText(), u"Maj"_s);
        QCOMPARE(window->days[1].CG->text(), QString());
        std::optional<TimeRow> stored = TimeRowRepository(db()).find(employee, 2024, 4);
        QVERIFY(stored);
        QCOMPARE(stored->day(2).CG, u"6-16"_s);
        QCOMPARE(stored->TMR_NICK_ZMI, u"ANNA"_s);

        // Choosing the month in the combo shows it again.
        window->EMC->setCurrentIndex(3);
        QCOMPARE(window->days[1].CG->text(), u"6-16"_s);
        QCOMPARE(window->days[1].C2->text(), u"2"_s);

        // Closing posts too; a new card shows what was typed.
        type(window->days[2].U, u"8"_s);
        QCOMPARE(window->totals.value(u"TMR_WG"_s)->text(), u"18"_s);
        window->done(QDialog::Accepted);
        QVERIFY(!window->isVisible());
        auto again = openCard(employee, 1);
        QCOMPARE(again->days[2].U->text(), u"8"_s);
        QCOMPARE(again->totals.value(u"TMR_WG"_s)->text(), u"18"_s);
    }

    void calendarColours()
    {
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        const QPalette palette = window->palette();
        // 1 April 2024 a holiday, 2 April a working day, 6 April a Saturday.
        QCOMPARE(window->days[0].A->palette().color(QPalette::Base), QColor(0, 128, 0));
        QCOMPARE(window->days[1].A->palette().color(QPalette::Base), palette.color(QPalette::Button));
        QCOMPARE(window->days[5].A->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(window->days[5].E->palette().color(QPalette::Window), QColor(255, 0, 0));
        // 31 April does not exist.
        QCOMPARE(window->days[30].A->palette().color(QPalette::Base), QColor(192, 192, 192));
    }

    void checksColourTheHours()
    {
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 2);
        type(window->days[8].A, u"14-22"_s);
        type(window->days[9].A, u"6-14"_s);
        QCOMPARE(window->days[9].B->palette().color(QPalette::Base), TTMRF3::checkColor());
        QVERIFY(window->days[9].B->font().bold());
        QVERIFY(window->days[8].B->palette().color(QPalette::Base) != TTMRF3::checkColor());
        type(window->days[9].CG, u"0-14"_s);
        QCOMPARE(window->days[9].C1->palette().color(QPalette::Base), TTMRF3::highValueColor());
    }

    void viewOnlyUserEditsNothing()
    {
        wSYSTEM.set(0, u"1"_s);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        window->Edytuj();
        QVERIFY(window->days[1].A->isReadOnly());
        QVERIFY(window->days[1].CG->isReadOnly());
        QVERIFY(window->days[1].U->isReadOnly());
        QVERIFY(window->E1C1->isReadOnly());
        QVERIFY(!window->BUrlop->isEnabled());
        QVERIFY(!window->BGenerujHarmonogram->isEnabled());
        // Typing into a read-only day changes nothing.
        type(window->days[1].CG, u"6-16"_s);
        QCOMPARE(window->card().month().day(2).CG, QString());
    }

    void editModeAndSettlement()
    {
        m_fixture->parameter(51, u"1"_s);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 1);
        QVERIFY(window->days[1].CG->isReadOnly());
        QVERIFY(window->E1C1->isReadOnly());
        window->Edytuj();
        QVERIFY(!window->days[1].CG->isReadOnly());
        QVERIFY(!window->E1C1->isReadOnly());
        QVERIFY(!window->days[1].C2->isEnabled()); // overtime settled in the month
        QVERIFY(!window->totals.value(u"TMR_C2"_s)->isReadOnly());
        QCOMPARE(window->L1C2->text(), u"Zaległy 2023"_s);
    }

    void buttonsByParametersAndModule()
    {
        m_fixture->parameter(66, u"0"_s);
        auto window = openCard(m_fixture->employee(u"Kowal"_s), 2);
        QVERIFY(window->BPrzeniesHarmonogram->isVisibleTo(window.get()));
        QVERIFY(!window->BKsiegujRCP->isVisibleTo(window.get()));
        QVERIFY(!window->BKartyRCP->isVisibleTo(window.get()));
        QVERIFY(window->BZatwierdz->isVisibleTo(window.get()));
        QVERIFY(!window->BPoprzedni->isVisibleTo(window.get()));
        window->done(0);

        m_fixture->parameter(66, u"1"_s);
        wSYSTEM.set(8, u"TMR_SKLEP"_s);
        auto shop = openCard(m_fixture->employee(u"Nowak"_s), 2);
        for (QPushButton *hidden : {shop->BPrzeniesHarmonogram, shop->BKsiegujKartyPracy, shop->BKsiegujPrzerwy,
                                    shop->BKsiegujRCP, shop->BKartyPracy, shop->BKartyRCP, shop->BPrzerwy,
                                    shop->BZatwierdz})
            QVERIFY2(!hidden->isVisibleTo(shop.get()), qPrintable(hidden->objectName()));
        QVERIFY(shop->BGenerujHarmonogram->isVisibleTo(shop.get()));
    }

    void steppingThroughEmployees()
    {
        const int a = m_fixture->employee(u"Adamski"_s);
        const int b = m_fixture->employee(u"Bednarz"_s);
        IdList list({a, b});
        auto window = std::make_unique<TTMRF3>();
        window->KON_ID = a;
        window->TRYB = 2;
        window->ROK = 2024;
        window->MC = 4;
        window->ZS_Przewin = &list;
        window->show();
        QVERIFY(window->BNastepny->isVisibleTo(window.get()));
        type(window->days[1].A, u"7-15"_s);
        window->Nastepny();
        QCOMPARE(window->windowTitle(), u"TMR - Bednarz Jan"_s);
        QCOMPARE(window->days[1].A->text(), QString());
        QCOMPARE(TimeRowRepository(db()).find(a, 2024, 4)->day(2).H, 8.0);
        window->Poprzedni();
        QCOMPARE(window->days[1].A->text(), u"7-15"_s);
    }
};

TMR_TEST_MAIN(TimeCardWindowTest)
#include "test_time_card_window.moc"
