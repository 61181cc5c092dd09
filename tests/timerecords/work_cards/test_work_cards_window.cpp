// The work-card window TTMRF11 offscreen (workstation clock 2025-06-10):
// a card typed in the grid, numbered and valued; approval painting and
// locking, an approved card left alone, unapproval, a read-only user and
// the selection totals. The task-hours report with a preset period.

#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/clock.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/work_cards/task_hours_report_window.h"
#include "timerecords/ui/work_cards/work_cards_window.h"
#include "timerecords/work_cards/work_cards.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Drives the work-card window and the task-hours report the way a user would, then compares the
// controls with the rows stored in pdok. Each test starts with a new database, one employee and a
// clock fixed at this time. showCards() opens June 2025, type() enters a value through the grid's
// model, and stored() reads the result back past the window. User level and name come from the
// shared wSYSTEM, which must be set before the window is shown.
const QDateTime workstationTime(QDate(2025, 6, 10), QTime(14, 0));

} // namespace

class WorkCardsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Uses the connection of m_database, so it is created after it and reset before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->db(); }

    // Employee, year and month are set before show(), because the window opens on them. Processing
    // events lets queued work finish before a test looks at the controls.
    std::unique_ptr<TTMRF11> showCards()
    {
        auto w = std::make_unique<TTMRF11>();
        w->ID = m_employee;
        w->ROK = 2025;
        w->MC = 6;
        w->show();
        QCoreApplication::processEvents();
        return w;
    }

    // Looks the row up by card id each time, since a reload may move it; -1 means that the card is
    // not listed.
    static int rowOf(TTMRF11 &w, int cardId)
    {
        return w.DS->model()->rowOfKey(cardId).value_or(-1);
    }

    // Enters a value through the model's setData(). A failed QVERIFY leaves only this helper, and
    // the calling test goes on to its own checks.
    static void type(TTMRF11 &w, int row, const QString &field, const QVariant &value)
    {
        GridQueryModel *model = w.DS->model();
        QVERIFY(model->setData(model->index(row, model->fieldIndex(field)), value));
        QCoreApplication::processEvents();
    }

    // Reads one column from the table itself, past the grid. A column name cannot be bound, so it
    // is joined into the text, while the id is bound.
    QVariant stored(int cardId, const QString &field)
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM pdok WHERE DOK_ID = :ID"_s, {{u":ID"_s, cardId}});
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        // With "4" in slot 0 the window allows editing; the read-only test replaces it with "1".
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(2, u"ADAM"_s);
        m_clock = std::make_unique<FixedClock>(workstationTime);
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        // A round rate keeps the expected values simple: 7.5 hours x 20 = 150.
        db::execute(db(), u"UPDATE hkontrah SET KON_LIMIT = 20 WHERE KON_ID = :ID"_s, {{u":ID"_s, m_employee}});
        db::execute(db(),
                    u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_NUMERATOR, REJ_WZOR)"
                    " VALUES ('PKP', 'Karty pracy', 3, 'KP/[(9999)NUMER]/[ROK]')"_s);
    }

    // Empties wSYSTEM as well, so that user name and level do not reach the next test.
    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
        wSYSTEM.clear();
    }

    // Follows one card through its whole life: inserted, given hours, approved, refused a change
    // and released again. A second card worth 0 runs alongside as the contrast.
    void typeApproveAndUnapprove()
    {
        // Has neither hours nor value, so approval must pass it by.
        const int empty = m_fixture->workCard(m_employee, QDate(2025, 6, 2), u"D"_s, 0, Money(), false);
        auto w = showCards();
        QCOMPARE(w->windowTitle(), u"KP - Nowak Jan okres : 2025 06"_s);
        QVERIFY(!w->DS->isReadOnly());
        QVERIFY(w->DBNavigator1->isEnabled());
        QVERIFY(!w->LZatwierdzony->isVisible());

        // A new card takes today's date, is numbered and stamped.
        QVERIFY(w->DS->insertRow());
        QCoreApplication::processEvents();
        // The highest id belongs to the card just inserted; the next check makes sure that it is
        // not the one from the fixture.
        const int card = db::selectValue(db(), u"SELECT MAX(DOK_ID) FROM pdok"_s).toInt();
        QVERIFY(card != empty);
        // The date comes from the clock, 10 June, and not from the existing card of 2 June.
        QCOMPARE(db::toDate(stored(card, u"DOK_DATA_SKAD"_s)), QDate(2025, 6, 10));
        QCOMPARE(stored(card, u"DOK_SYMBOL"_s).toString(), u"KP/0001/2025"_s);
        QCOMPARE(stored(card, u"DOK_NICK_SKAD"_s).toString(), u"ADAM"_s);
        const int row = rowOf(*w, card);
        // The same column gives the plain date as its value but the weekday as its display text;
        // 10 June 2025 is a Tuesday, "WT".
        QCOMPARE(w->DS->model()->value(row, u"DT"_s).toString(), u"2025-06-10"_s);
        QCOMPARE(w->DS->model()->data(w->DS->model()->index(row, w->DS->model()->fieldIndex(u"DT"_s))).toString(),
                 u"WT"_s);

        type(*w, rowOf(*w, card), u"DOK_ILOSC"_s, 7.5);
        QCOMPARE(Money::fromVariant(stored(card, u"DOK_WARTOSC"_s)), Money::fromWhole(150));
        // The grid must show the new value too, without the test reloading it.
        QCOMPARE(Money::fromVariant(w->DS->model()->value(rowOf(*w, card), u"DOK_WARTOSC"_s)), Money::fromWhole(150));

        w->BZatwierdz->click();
        QCOMPARE(stored(card, u"DOK_NICK_ZATW"_s).toString(), u"ADAM"_s);
        QCOMPARE(db::toDateTime(stored(card, u"DOK_DATA_ZATW"_s)), workstationTime);
        QVERIFY(stored(empty, u"DOK_NICK_ZATW"_s).toString().isEmpty());
        // An approved month shows its label and locks both the grid and the navigator.
        QVERIFY(w->LZatwierdzony->isVisible());
        QVERIFY(w->DS->isReadOnly());
        QVERIFY(!w->DBNavigator1->isEnabled());
        GridQueryModel *model = w->DS->model();
        const int dateColumn = model->fieldIndex(u"DOK_DATA_SKAD"_s);
        w->DS->setCurrentRow(rowOf(*w, card));
        // After approval the card left without a stamp is painted in this colour, and the approved
        // one is not.
        QCOMPARE(w->DS->cellBackground(model->index(rowOf(*w, empty), dateColumn)), WindowsColor(0x0080FF));
        QVERIFY(w->DS->cellBackground(model->index(rowOf(*w, card), dateColumn)) != WindowsColor(0x0080FF));

        // The approved card is not changed, and nothing is said.
        w->DS->setReadOnly(false);
        // With the grid unlocked just above, the value gets as far as the card itself, whose
        // approval has to stop it.
        type(*w, rowOf(*w, card), u"DOK_ILOSC"_s, 1.0);
        QCOMPARE(stored(card, u"DOK_ILOSC"_s).toDouble(), 7.5);

        w->BOdtwierdz->click();
        // Both cards are checked, so lifting the approval must also leave the never approved one
        // without stamps.
        for (int id : {card, empty}) {
            QVERIFY(stored(id, u"DOK_NICK_ZATW"_s).toString().isEmpty());
            QVERIFY(stored(id, u"DOK_DATA_DOKAD"_s).isNull());
        }
        QVERIFY(!w->LZatwierdzony->isVisible());
        QVERIFY(!w->DS->isReadOnly());
        QVERIFY(w->DBNavigator1->isEnabled());
        w->hide();
    }

    // The card in this month is not approved, so the lock can come only from the user level, set
    // before the window opens.
    void readOnlyUserEditsNothing()
    {
        wSYSTEM.set(0, u"1"_s);
        m_fixture->workCard(m_employee, QDate(2025, 6, 2), u"D"_s, 8, Money::fromWhole(160), false);
        auto w = showCards();
        QVERIFY(w->DS->isReadOnly());
        QVERIFY(!w->DBNavigator1->isEnabled());
        w->hide();
    }

    void selectionTotals()
    {
        const int first = m_fixture->workCard(m_employee, QDate(2025, 6, 2), u"D"_s, 3, Money::fromWhole(60), false);
        const int second = m_fixture->workCard(m_employee, QDate(2025, 6, 3), u"D"_s, 4.5, Money::fromWhole(90), false);
        m_fixture->workCard(m_employee, QDate(2025, 6, 4), u"D"_s, 8, Money::fromWhole(160), false);
        // Stored before the window opens, so that the loaded row already has the overtime hour.
        db::execute(db(), u"UPDATE pdok SET DOK_DEC1 = 1 WHERE DOK_ID = :ID"_s, {{u":ID"_s, first}});
        auto w = showCards();
        QCOMPARE(w->EGodzin->text(), u"0"_s);
        // Marking a row is enough to refresh the totals: 3 + 4.5 is shown as "7,5" with a decimal
        // comma, and the unmarked 8 hours stay out.
        w->DS->model()->setKeyMarked(first, true);
        w->DS->model()->setKeyMarked(second, true);
        QCOMPARE(w->EGodzin->text(), u"7,5"_s);
        QCOMPARE(w->E50->text(), u"1"_s);
        QCOMPARE(w->E100->text(), u"0"_s);
        w->hide();
    }

    // The opener shows the one window over the window that asked (the time card).
    void openedOverItsOwner()
    {
        QWidget owner;
        QWidget *parent = nullptr;
        int employee = 0;
        // Replaces the modal loop, so the opener returns at once and does not wait for a user. The
        // lambda notes the dialog's parent and employee; -1 would mean that another kind of dialog
        // was opened.
        setModalRunner([&](QDialog &dialog) {
            auto *w = qobject_cast<TTMRF11 *>(&dialog);
            parent = dialog.parentWidget();
            employee = w ? w->ID : -1;
            return 0;
        });
        openWorkCards(&owner, m_employee, 2025, 6);
        // The runner refers to local variables, so it is removed before any check can leave the
        // function.
        setModalRunner({});
        QCOMPARE(parent, &owner);
        QCOMPARE(employee, m_employee);
        QCOMPARE(TMRF11().parentWidget(), &owner);
    }

    // The task starts on 30 June and ends on 2 July; the preset June must list it by its start.
    void taskReportWithPresetPeriod()
    {
        db::execute(db(),
                    u"INSERT INTO zprze (UPR_KON_ID, UPR_TYP, UPR_OD, UPR_DO, UPR_NAZ10, UPR_GODZ)"
                    " VALUES (:K, 2, :OD, :DO, 'Montaż', 3)"_s,
                    {{u":K"_s, m_employee},
                     {u":OD"_s, QDateTime(QDate(2025, 6, 30), QTime(8, 0))},
                     {u":DO"_s, QDateTime(QDate(2025, 7, 2), QTime(8, 0))}});
        // Returns a reference to a window that the test does not own, so the test only hides it at
        // the end.
        TSYSF &w = PrepareTaskHoursReport(m_employee, 2025, 6);
        QCOMPARE(w.objectName(), u"TMRO2"_s);
        w.show();
        QCoreApplication::processEvents();
        QCOMPARE(w.TYTUL, u"Raport realizacji zadań"_s);
        QVERIFY(!w.Sterowanie1->isVisible());
        // The preset period must appear in the controls, with year and month both ticked and
        // filled in.
        QVERIFY(w.SROK->isChecked());
        QCOMPARE(w.EROK->value(), 2025);
        QVERIFY(w.SMC->isChecked());
        QCOMPARE(w.EMC->value(), 6);
        QVERIFY(w.CB1->isChecked());
        QCOMPARE(w.CB2->text(), u"Kategoria"_s);
        QVERIFY(!w.Action1->isVisible());
        QVERIFY(!w.Action9->isVisible());
        QCOMPARE(w.QS->totalRowCount(), 1);
        w.hide();
    }
};

// As the test class is declared in a source file, its moc output is included below.
TMR_TEST_MAIN(WorkCardsWindowTest)
#include "test_work_cards_window.moc"
