#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"
#include "time_zone_scope.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "employees/absences/absence_lists.h"
#include "employees/absences/absence_rules.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/install_windows.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/new_database_parameters.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/modal_runner.h"
#include "platform/clock.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/time_card/time_card.h"
#include "timerecords/rows/time_row_repository.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The opener's list as the editor steps through it.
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

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

// TPLACEF17 offscreen on a fixture: employee Nowak with May 2024 scheduled
// 7-15 (8 hours) on working days, the time fixture's absence kinds (1 "UW"
// vacation). The save with its stamps and the re-post of the month, a save
// that fails whole, an approved absence, the layout of the working-time
// module and of another module, "Harmonogram" through a test library,
// "Podstawa" of a sickness through a stand-in sheet, "Następny".
class AbsenceEditorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    int count(const QString &sql, const db::Bindings &values = {})
    {
        return db::selectValue(db(), sql, values).toInt();
    }

    // The editor shown on an absence (0: a new one of the kind).
    void open(TPLACEF17 &w, int id, int mode, int typ = 0, ListNavigator *list = nullptr)
    {
        w.KON_ID = m_employee;
        w.TYP = typ;
        w.prepare(id, mode, list);
        w.show();
    }

    // A new vacation typed in: kind 1, the days given.
    void typeVacation(TPLACEF17 &w, const QDateTime &from, const QDateTime &to)
    {
        RecordBuffer &qs = *w.rules()->QS;
        qs.setValue(u"UPR_KOD_D"_s, int(test::TimeFixture::Vacation));
        qs.setValue(u"UPR_OD"_s, from);
        qs.setValue(u"UPR_DO"_s, to);
    }

    // The month's and the year's stored values.
    using TimeRowSnapshot = std::pair<std::optional<timerecords::TimeRowValues>, std::optional<timerecords::TimeRowValues>>;
    TimeRowSnapshot snapshot()
    {
        timerecords::TimeRowRepository rows(db());
        const auto values = [](const std::optional<timerecords::TimeRow> &row) {
            return row ? std::optional<timerecords::TimeRowValues>(*row) : std::nullopt;
        };
        return {values(rows.find(m_employee, 2024, 5)), values(rows.find(m_employee, 2024, 0))};
    }

    std::optional<timerecords::TimeRow> monthRow(int month)
    {
        timerecords::TimeRowRepository rows(db());
        return rows.find(m_employee, 2024, month);
    }

    // The vacation of May 2024 as the time card shows it, as the month's
    // totals count it and as the absence register holds it: the days given,
    // each labelled "UW" with its 8 planned hours.
    void checkVacationAgrees(const QList<int> &days)
    {
        timerecords::TimeCard card(db());
        card.KON_ID = m_employee;
        card.TRYB = 1;
        card.ROK = 2024;
        card.MC = 5;
        card.open();
        const timerecords::TimeRow &month = card.month();
        QList<int> shown;
        double hours = 0;
        for (int d = 1; d <= 31; ++d) {
            if (month.day(d).U == 0)
                continue;
            shown.append(d);
            hours += month.day(d).U;
            QCOMPARE(month.day(d).CG, u"UW"_s);
        }
        QCOMPARE(shown, days);
        QCOMPARE(hours, 8.0 * double(days.size()));
        QCOMPARE(month.TMR_UG, hours);
        QCOMPARE(month.TMR_UD, double(days.size()));
        const db::Bindings employee{{u":ID"_s, m_employee}};
        QCOMPARE(db::selectValue(db(), u"SELECT SUM(UPR_GODZ) FROM zprze WHERE UPR_KON_ID = :ID"_s, employee)
                     .toDouble(),
                 hours);
        QCOMPARE(Money::fromVariant(
                     db::selectValue(db(), u"SELECT SUM(UPR_DNI) FROM zprze WHERE UPR_KON_ID = :ID"_s, employee)),
                 Money::fromWhole(days.size()));
    }

private slots:
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_employee = m_fixture->employee(u"Nowak"_s);
        m_fixture->contract(m_employee, QDate(2020, 1, 1));
        m_fixture->scheduledMonth(m_employee, 2024, 5);
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(8, u"TMR"_s);
    }

    void cleanup()
    {
        setModalRunner({});
        wSYSTEM.set(2, {});
        wSYSTEM.set(8, {});
        wSYSTEM.set(44, {});
        m_fixture.reset();
        m_database.reset();
    }

    // A new vacation is stored with the workstation's stamp and the user's
    // nick, and its month shows it: the days labelled, their hours as
    // vacation, the totals recounted. A month without a row gets none.
    void newVacationRepostsItsMonth()
    {
        FixedClock clock(QDateTime(QDate(2024, 4, 30), QTime(9, 15, 0)));
        m_fixture->parameter(70, u"1"_s); // hours from the schedule
        TPLACEF17 w;
        open(w, 0, 2);
        typeVacation(w, at(2024, 5, 6), at(2024, 5, 7));
        QVERIFY(w.ZAPISZ(false));
        QVERIFY(w.ID != 0);

        db::Query q(db(), u"SELECT * FROM zprze WHERE UPR_ID = :ID"_s);
        q.bind(u":ID"_s, w.ID).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"UPR_KON_ID"_s).toInt(), m_employee);
        QCOMPARE(q.value(u"UPR_TYP"_s).toInt(), 0);
        QCOMPARE(Money::fromVariant(q.value(u"UPR_DNI"_s)), Money::fromWhole(2));
        QCOMPARE(q.value(u"UPR_GODZ"_s).toDouble(), 16.0);
        QCOMPARE(q.dateTimeValue(u"UPR_DATA_ZMI"_s), QDateTime(QDate(2024, 4, 30), QTime(9, 15, 0)));
        QCOMPARE(q.value(u"UPR_NICK_ZMI"_s).toString(), u"ADAM"_s);

        const std::optional<timerecords::TimeRow> may = monthRow(5);
        QVERIFY(may);
        QCOMPARE(may->day(6).CG, u"UW"_s);
        QCOMPARE(may->day(6).U, 8.0);
        QCOMPARE(may->day(7).U, 8.0);
        QCOMPARE(may->day(8).U, 0.0);
        QCOMPARE(may->TMR_UD, 2.0);
        QCOMPARE(may->TMR_UG, 16.0);
        QCOMPARE(may->TMR_HG, 23 * 8.0); // recounted: the fixture saved the days only
        QVERIFY(w.LZmiana->text().contains(u"ADAM"_s));

        w.hide();
    }

    // A vacation whose days come from the schedule, saved for a month
    // without one (no row, or a row without planned hours), would reach
    // payroll as 0 days and 0 hours: the save asks first, "Nie" the default,
    // and "Nie" stores nothing.
    void vacationInMonthWithoutScheduleAsks()
    {
        m_fixture->parameter(70, u"1"_s);
        timerecords::TimeRow july = m_fixture->monthRow(m_employee, 2024, 7);
        m_fixture->save(july);
        TPLACEF17 w;
        for (const int month : {6, 7}) {
            const int before = count(u"SELECT COUNT(*) FROM zprze"_s);
            open(w, 0, 2);
            typeVacation(w, at(2024, month, 3), at(2024, month, 4));
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(employees::NoScheduleForVacationQuestion(2024, month), false);
            QVERIFY(!w.ZAPISZ(false));
            QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), before);
            messages.expectAskDefaultNo(employees::NoScheduleForVacationQuestion(2024, month), true);
            QVERIFY(w.ZAPISZ(false));
            QCOMPARE(messages.pending(), 0);
            w.hide();
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 2);
        QVERIFY(!monthRow(6));
    }

    // In a database as the program creates it a vacation's hours come from
    // the schedule, so the card's days, the month's "Urlop" hours and the
    // absence register agree after the vacation is saved, moved and deleted.
    void vacationHoursAgreeEverywhere()
    {
        WriteNewDatabaseParameters(db());
        ResetSystemParameterCache();
        TPLACEF17 w;
        open(w, 0, 2);
        typeVacation(w, at(2024, 5, 6), at(2024, 5, 7));
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;
        checkVacationAgrees({6, 7});
        if (QTest::currentTestFailed())
            return;

        RecordBuffer &qs = *w.rules()->QS;
        qs.setValue(u"UPR_OD"_s, at(2024, 5, 13));
        qs.setValue(u"UPR_DO"_s, at(2024, 5, 15));
        QVERIFY(w.ZAPISZ(false));
        w.hide();
        checkVacationAgrees({13, 14, 15});
        if (QTest::currentTestFailed())
            return;

        timerecords::HeldMessages held;
        QVERIFY(DeleteAbsence(db(), id, AbsenceMonthRepost(held)));
        held.show();
        checkVacationAgrees({});
    }

    // A re-post the database refuses leaves neither the absence nor the
    // month written, and the typed absence stays in the editor.
    void failedRepostWritesNothing()
    {
        if (m_database->engine() == db::Engine::Sqlite) {
            db::executeDirect(db(), u"CREATE TRIGGER ztmr_keep BEFORE UPDATE ON ztmr "
                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
        } else {
            db::executeDirect(db(), u"CREATE FUNCTION ztmr_keep() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'kept'; END $$"_s);
            db::executeDirect(db(), u"CREATE TRIGGER ztmr_keep BEFORE UPDATE ON ztmr "
                                    "FOR EACH ROW EXECUTE FUNCTION ztmr_keep()"_s);
        }
        const int rows = count(u"SELECT COUNT(*) FROM ztmr"_s);
        TPLACEF17 w;
        open(w, 0, 2);
        typeVacation(w, at(2024, 5, 6), at(2024, 5, 7));
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Nie można zapisać danych.\nZmiany nie zostały zapisane."_s);
            QVERIFY(!w.ZAPISZ(false));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ztmr"_s), rows);
        QCOMPARE(monthRow(5)->day(6).U, 0.0);
        QCOMPARE(w.rules()->QS->state(), BufferState::Insert);
        QCOMPARE(w.rules()->QS->dateTime(u"UPR_DO"_s), at(2024, 5, 7));
        w.rules()->QS->cancel();
        w.hide();
    }

    // Missing fields are listed in one question, whose default is No; No
    // keeps the row unsaved.
    void missingFieldsAsked()
    {
        TPLACEF17 w;
        open(w, 0, 2);
        w.rules()->QS->setValue(u"UPR_OD"_s, at(2024, 5, 6));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Błędne pola „data do”, „rodzaj przerwy”\rCzy zapisać przerwę ?"_s, false);
            QVERIFY(!w.ZAPISZ(false));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);
        QVERIFY(w.rules()->QS->isEditing());
        w.rules()->QS->cancel();
        w.hide();
    }

    // Insert, Escape, Enter, Enter stores nothing: a new absence nobody
    // typed into closes on Escape without a question; one typed into asks
    // "Czy zapisać zmiany ?", and Yes leads to the missing fields, whose
    // question Enter answers No, the editor staying open.
    void escapeOnNewAbsenceStoresNothing()
    {
        TPLACEF17 w;
        open(w, 0, 2);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);

        open(w, 0, 2);
        w.rules()->QS->setValue(u"UPR_OD"_s, at(2024, 5, 6));
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true)
                .expectAskDefaultNo(u"Błędne pola „data do”, „rodzaj przerwy”\rCzy zapisać przerwę ?"_s, false);
            QTest::keyClick(&w, Qt::Key_Escape);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);
        w.Anuluj();
        QVERIFY(!w.isVisible());
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);
    }

    // An approved absence opens read-only whatever the mode asked, even after
    // "Edytuj"; "Odtwierdź" follows the approval of its payroll list and
    // clears the approval and payment.
    void approvedAbsence()
    {
        const int listId = insertRow(db(), u"zlistag"_s, {{u"ULG_SYMBOL"_s, u"LP/5/2024"_s}}).toInt();
        const int line = insertRow(db(), u"zlista"_s, {{u"ULI_ULG_ID"_s, listId}}).toInt();
        const int id = m_fixture->absence(m_employee, 1, QDate(2024, 5, 6), QDate(2024, 5, 7), 2, 16);
        db::execute(db(), u"UPDATE zprze SET UPR_NICK_ZATW = 'KASIA', UPR_DATA_ZATW = :Z, UPR_ULI_ID = :L, "
                          u"UPR_DATA = :D WHERE UPR_ID = :ID"_s,
                    {{u":Z"_s, at(2024, 5, 31)}, {u":L"_s, line}, {u":D"_s, QDate(2024, 6, 10)}, {u":ID"_s, id}});

        TPLACEF17 w;
        open(w, id, 2);
        QCOMPARE(w.TRYB, 1);
        QVERIFY(!w.actionZapisz()->isEnabled());
        QVERIFY(!w.actionAnuluj()->isEnabled());
        QVERIFY(!w.actionEdytuj()->isEnabled());
        QVERIFY(w.EDni->isReadOnly());
        QVERIFY(!w.ED->isEnabled());
        QCOMPARE(w.LLista->text(), u"Lista płac : LP/5/2024"_s);
        QVERIFY(w.BOdtwierdz->isEnabled());
        w.Edytuj();
        QCOMPARE(w.TRYB, 1);
        w.hide();

        db::execute(db(), u"UPDATE zlistag SET ULG_NICK_ZATW = 'KASIA'"_s);
        open(w, id, 1);
        QVERIFY(!w.BOdtwierdz->isEnabled());
        w.hide();

        db::execute(db(), u"UPDATE zlistag SET ULG_NICK_ZATW = ''"_s);
        open(w, id, 1);
        w.BOdtwierdz->click();
        QCOMPARE(w.TRYB, 2);
        QVERIFY(w.actionZapisz()->isEnabled());
        QVERIFY(!w.EDni->isReadOnly());
        QVERIFY(w.LLista->text().isEmpty());
        db::Query q(db(), u"SELECT UPR_NICK_ZATW, UPR_DATA_ZATW, UPR_ULI_ID, UPR_DATA FROM zprze WHERE UPR_ID = :ID"_s);
        q.bind(u":ID"_s, id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
        QVERIFY(q.value(1).isNull());
        QCOMPARE(q.value(2).toInt(), 0);
        QVERIFY(q.value(3).isNull());
        w.hide();
    }

    void moduleLayout_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("sicknessSheet");
        QTest::addColumn<bool>("payroll");
        QTest::addColumn<bool>("base");
        QTest::newRow("working time, vacation") << u"TMR"_s << 0 << true << false << false;
        QTest::newRow("working time, sickness") << u"TMR"_s << 1 << true << false << false;
        QTest::newRow("payroll, vacation") << u"PLACE"_s << 0 << false << true << true;
        QTest::newRow("payroll, sickness with its sheet") << u"PLACE"_s << 1 << true << true << true;
        QTest::newRow("payroll, sickness without its sheet") << u"PLACE"_s << 1 << false << true << false;
    }

    // In the working-time module the payroll fields, "Podstawa" and
    // "Harmonogram" stay hidden and the upper panel is 250 high; in another
    // module they show, the sickness "Podstawa" only with its sheet.
    void moduleLayout()
    {
        QFETCH(QString, module);
        QFETCH(int, typ);
        QFETCH(bool, sicknessSheet);
        QFETCH(bool, payroll);
        QFETCH(bool, base);
        installWindows();
        std::optional<ScopedOpener<SicknessBaseResult(QWidget *, const SicknessBaseCall &)>> sheet;
        if (sicknessSheet)
            sheet.emplace(SicknessBaseOpener, [](QWidget *, const SicknessBaseCall &) { return SicknessBaseResult{}; });
        else
            sheet.emplace(SicknessBaseOpener, nullptr);
        wSYSTEM.set(8, module);
        TPLACEF17 w;
        open(w, 0, 2, typ);
        for (QWidget *field : {static_cast<QWidget *>(w.EPodst), static_cast<QWidget *>(w.EKwota),
                               static_cast<QWidget *>(w.EData), static_cast<QWidget *>(w.LPodst)})
            QCOMPARE(field->isVisible(), payroll);
        QCOMPARE(w.EProc->isVisible(), payroll && typ == 1);
        QCOMPARE(w.CCiag->isVisible(), payroll && typ == 1);
        QCOMPARE(w.EGodz->isVisible(), typ == 0);
        QCOMPARE(w.BHarmonogram->isVisible(), payroll);
        QCOMPARE(w.BPodstawa->isVisible(), base);
        if (!payroll)
            QCOMPARE(w.PanelGora->height(), 250);
        // The kinds of the row's type only, in code order, after "brak".
        const QStringList kinds = typ == 0 ? QStringList{u"brak"_s, u"D1 UW"_s, u"D3 UO"_s}
                                           : QStringList{u"brak"_s, u"D5 L4"_s};
        QCOMPARE(w.ED->count(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(w.ED->itemText(i), kinds[i]);
        QCOMPARE(w.LPodst->text(), typ == 0 ? u"Podst. za godz.:"_s : u"Podst. za dzień :"_s);
        QCOMPARE(w.LEdit1->text(), typ == 0 ? u"Urlop do wykorzystania :"_s : u"Suma dni w roku (331) :"_s);
        w.rules()->QS->cancel();
        w.hide();
    }

    // "Harmonogram" hands the library's time card the employee, mode 1 and
    // the absence's year and month.
    void harmonogram()
    {
        wSYSTEM.set(8, u"PLACE"_s);
        const int id = m_fixture->absence(m_employee, 1, QDate(2024, 3, 4), QDate(2024, 3, 5), 2, 16);
        TPLACEF17 w;
        open(w, id, 1);
        QVERIFY(w.BHarmonogram->isVisible());
        w.BHarmonogram->click();
        QCOMPARE(wSYSTEM.get(44), QString::number(m_employee) + u";1;2024;3;"_s);
        w.hide();
    }

    // The sickness "Podstawa" hands the sheet the absence and takes its
    // sheet, base and month back; a continued sickness without a base is refused.
    void sicknessBase()
    {
        wSYSTEM.set(8, u"PLACE"_s);
        const int id = m_fixture->absence(m_employee, 5, QDate(2024, 5, 13), QDate(2024, 5, 17), 5, 0);
        db::execute(db(), u"UPDATE zprze SET UPR_ZUS = '331', UPR_PODST_DATA = :D WHERE UPR_ID = :ID"_s,
                    {{u":D"_s, QDate(2024, 4, 1)}, {u":ID"_s, id}});
        SicknessBaseCall seen;
        ScopedOpener<SicknessBaseResult(QWidget *, const SicknessBaseCall &)> sheet(
            SicknessBaseOpener, [&seen](QWidget *, const SicknessBaseCall &call) {
                seen = call;
                return SicknessBaseResult{12, Money::fromText(u"77.5"), at(2024, 3, 1)};
            });
        TPLACEF17 w;
        open(w, id, 2, 1);
        w.BPodstawa->click();
        QCOMPARE(seen.KON_ID, m_employee);
        QCOMPARE(seen.TRYB, 2);
        QCOMPARE(seen.DATAOD, at(2024, 5, 13));
        QCOMPARE(seen.OKRES.date(), QDate(2024, 5, 3));
        QCOMPARE(seen.KOD_ZUS, u"331"_s);
        RecordBuffer &qs = *w.rules()->QS;
        QCOMPARE(qs.integer(u"UPR_UPO_ID"_s), 12);
        QCOMPARE(qs.money(u"UPR_PODST"_s), Money::fromText(u"77.5"));
        QCOMPARE(qs.date(u"UPR_PODST_DATA"_s), QDate(2024, 3, 1));

        qs.setValue(u"UPR_UPO_ID"_s, 0);
        qs.setValue(u"UPR_CIAG"_s, 1);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Brak podstawy w poprzednim zasiłku"_s);
            w.BPodstawa->click();
        }
        qs.cancel();
        w.hide();
    }

    // The calendar buttons store the picker's date and recount the days;
    // the dictionary button stores the chosen code, whose percentage follows.
    void pickers()
    {
        insertRow(db(), u"slownik"_s,
                  {{u"SLO_SLOWNIK"_s, 58}, {u"SLO_KOD"_s, u"313"_s}, {u"SLO_NAZWA"_s, u"Choroba"_s},
                   {u"SLO_PAR1"_s, u"80"_s}});
        TPLACEF17 w;
        open(w, 0, 2, 1);
        QList<QDate> offered;
        test::answerModal<TDATAF>([&offered](TDATAF &picker) {
            offered.append(picker.DATA);
            picker.DATA = offered.size() == 1 ? QDate(2024, 5, 13) : QDate(2024, 5, 17);
            return QDialog::Accepted;
        });
        int dictionaryKind = 0;
        test::answerModal<dictionaries::TSLOWNIKF>([&dictionaryKind](dictionaries::TSLOWNIKF &form) {
            dictionaryKind = form.SLOWNIK;
            form.NAZWA = u"313"_s;
            return dictionaries::TSLOWNIKF::Chosen;
        });
        FixedClock clock(QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
        w.BOd->click();
        w.BDo->click();
        w.BSlownik->click();
        QCOMPARE(offered, (QList<QDate>{QDate(2024, 5, 2), QDate(2024, 5, 2)})); // empty fields: today
        QCOMPARE(dictionaryKind, 58);
        RecordBuffer &qs = *w.rules()->QS;
        QCOMPARE(qs.dateTime(u"UPR_DO"_s), at(2024, 5, 17));
        QCOMPARE(qs.money(u"UPR_DNI"_s), Money::fromWhole(5));
        QCOMPARE(qs.text(u"UPR_ZUS"_s), u"313"_s);
        QCOMPARE(qs.number(u"UPR_PROC"_s), 80.0);
        QCOMPARE(w.EZUS->currentText(), u"313 Choroba"_s);
        qs.cancel();
        w.hide();
    }

    // "Następny" saves the edit without asking, then shows the next absence,
    // here another employee's: the editor takes the employee of the row it
    // lands on, so its caption, balance and schedule are his, and its save
    // re-posts his month, and the month the row left when its dates move.
    void nextStepsToAnotherEmployee()
    {
        m_fixture->parameter(70, u"1"_s); // hours from the schedule
        const int other = m_fixture->employee(u"Kowal"_s);
        m_fixture->contract(other, QDate(2020, 1, 1));
        m_fixture->scheduledMonth(other, 2024, 5, u"7-13"_s, 6);
        m_fixture->scheduledMonth(other, 2024, 6, u"7-13"_s, 6);
        for (const auto &[employee, left] : {std::pair(m_employee, 10), std::pair(other, 20)}) {
            m_fixture->monthRow(employee, 2024, 0);
            db::executeDirect(db(), u"UPDATE ztmr SET TMR_1C6 = %1 WHERE TMR_IDN = %2 AND TMR_ROK = 2024 AND TMR_MC = 0"_s
                                        .arg(left)
                                        .arg(employee));
        }
        const int first = m_fixture->absence(m_employee, 1, QDate(2024, 5, 6), QDate(2024, 5, 6), 1, 8);
        const int second = m_fixture->absence(other, 1, QDate(2024, 5, 20), QDate(2024, 5, 21), 2, 12);
        IdList list({first, second});
        TPLACEF17 w;
        open(w, first, 2, 0, &list);
        QVERIFY(w.windowTitle().contains(u"Nowak"_s));
        QCOMPARE(w.Edit1->text(), u"10"_s);
        w.rules()->QS->setValue(u"UPR_UWAGI"_s, u"poprawione"_s);
        w.actionNastepny()->trigger();
        QCOMPARE(db::selectValue(db(), u"SELECT UPR_UWAGI FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, first}})
                     .toString(),
                 u"poprawione"_s);
        QCOMPARE(monthRow(5)->day(6).CG, u"UW"_s);

        QCOMPARE(w.ID, second);
        QCOMPARE(w.KON_ID, other);
        QVERIFY(w.windowTitle().contains(u"Kowal"_s));
        QCOMPARE(w.Edit1->text(), u"20"_s);
        RecordBuffer &qs = *w.rules()->QS;
        qs.setValue(u"UPR_DO"_s, at(2024, 5, 22)); // three days of 6 planned hours
        QCOMPARE(qs.number(u"UPR_GODZ"_s), 18.0);
        QCOMPARE(qs.money(u"UPR_DNI"_s), Money::fromDouble(2.3)); // 18 / 8 to tenths
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(db::selectValue(db(), u"SELECT UPR_KON_ID FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, second}})
                     .toInt(),
                 other);
        timerecords::TimeRowRepository rows(db());
        QCOMPARE(rows.find(other, 2024, 5)->day(22).CG, u"UW"_s);
        QCOMPARE(rows.find(other, 2024, 5)->TMR_UG, 18.0);
        QCOMPARE(monthRow(5)->day(20).CG, QString()); // the first employee's month keeps only his own

        // Moved to June (the end follows the start): both months are posted again.
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Data do niezgodna z miesiącem od."_s);
            qs.setValue(u"UPR_OD"_s, at(2024, 6, 3));
        }
        QCOMPARE(qs.dateTime(u"UPR_DO"_s), at(2024, 6, 3));
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(rows.find(other, 2024, 6)->day(3).CG, u"UW"_s);
        QCOMPARE(rows.find(other, 2024, 5)->day(22).CG, QString());
        QCOMPARE(rows.find(other, 2024, 5)->TMR_UG, 0.0);
        w.hide();
    }

    // Days of an absence are counted on the calendar, on a workstation in
    // Poland (the tests run in Europe/Warsaw): the Sunday the clocks go
    // forward has 23 hours, the one they go back 25; March and October 2028
    // change on the 26th and the 29th. Vacation in calendar-day mode and
    // sickness alike.
    void daysOverClockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("days");
        const struct
        {
            const char *name;
            const char *zone;
            QDate from, to;
            int days;
        } spans[] = {
            {"inside March", "Europe/Warsaw", QDate(2028, 3, 6), QDate(2028, 3, 10), 5},
            {"over the March change", "Europe/Warsaw", QDate(2028, 3, 20), QDate(2028, 3, 31), 12},
            {"the March change's Sunday to Monday", "Europe/Warsaw", QDate(2028, 3, 26), QDate(2028, 3, 27), 2},
            {"Saturday to the March change's Sunday", "Europe/Warsaw", QDate(2028, 3, 25), QDate(2028, 3, 26), 2},
            {"over the October change", "Europe/Warsaw", QDate(2028, 10, 20), QDate(2028, 10, 31), 12},
            {"the October change's Sunday to Monday", "Europe/Warsaw", QDate(2028, 10, 29), QDate(2028, 10, 30), 2},
            {"one day", "Europe/Warsaw", QDate(2028, 3, 26), QDate(2028, 3, 26), 1},
            // The clocks go forward at midnight: the 4th begins at 01:00.
            {"from the day the clock skips midnight", "America/Sao_Paulo", QDate(2018, 11, 4), QDate(2018, 11, 6), 3},
            {"to the day the clock skips midnight", "America/Sao_Paulo", QDate(2018, 11, 2), QDate(2018, 11, 4), 3},
            {"no change, UTC", "UTC", QDate(2028, 3, 25), QDate(2028, 3, 27), 3},
        };
        for (const auto &span : spans) {
            QTest::addRow("vacation, %s", span.name) << QByteArray(span.zone) << 0 << span.from << span.to << span.days;
            QTest::addRow("sickness, %s", span.name) << QByteArray(span.zone) << 1 << span.from << span.to << span.days;
        }
    }

    void daysOverClockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, typ);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, days);
        const test::TimeZoneScope inZone(zone);
        TPLACEF17 w;
        open(w, 0, 2, typ);
        RecordBuffer &qs = *w.rules()->QS;
        qs.setValue(u"UPR_KOD_D"_s, typ == 0 ? int(test::TimeFixture::Vacation) : int(test::TimeFixture::Sickness));
        // The dates as the editor's date fields give them: the day's first moment.
        qs.setValue(u"UPR_OD"_s, from.startOfDay());
        qs.setValue(u"UPR_DO"_s, to.startOfDay());
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(Money::fromVariant(
                     db::selectValue(db(), u"SELECT UPR_DNI FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, w.ID}})),
                 Money::fromWhole(days));
        w.hide();
    }

    // A period typed with its end before its start (a slip in "Data do") is
    // refused, naming both dates: no absence, the month's vacation days and
    // the yearly vacation left as they were; with hours taken from the
    // schedule (parameter 70) too.
    void reversedPeriodRefused_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("hoursFromSchedule");
        QTest::newRow("vacation") << 0 << false;
        QTest::newRow("vacation, hours from the schedule") << 0 << true;
        QTest::newRow("sickness") << 1 << false;
    }

    void reversedPeriodRefused()
    {
        QFETCH(int, typ);
        QFETCH(bool, hoursFromSchedule);
        if (hoursFromSchedule)
            m_fixture->parameter(70, u"1"_s);
        const TimeRowSnapshot before = snapshot();
        TPLACEF17 w;
        open(w, 0, 2, typ);
        RecordBuffer &qs = *w.rules()->QS;
        qs.setValue(u"UPR_KOD_D"_s, typ == 0 ? int(test::TimeFixture::Vacation) : int(test::TimeFixture::Sickness));
        qs.setValue(u"UPR_OD"_s, at(2024, 5, 20));
        qs.setValue(u"UPR_DO"_s, at(2024, 5, 10));
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Data do 2024-05-10 jest wcześniejsza niż data od 2024-05-20. Przerwy nie zapisano."_s);
            QVERIFY(!w.ZAPISZ(false));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze"_s), 0);
        QVERIFY(snapshot() == before);

        // Mended, it is stored.
        qs.setValue(u"UPR_DO"_s, at(2024, 5, 21));
        QVERIFY(w.ZAPISZ(false));
        QCOMPARE(count(u"SELECT COUNT(*) FROM zprze WHERE UPR_DNI > 0"_s), 1);
        w.hide();
    }

    // The opener registered at start shows the editor and gives back the id
    // of the absence it closed on.
    void opener()
    {
        installWindows();
        const auto open = tmr::opener(AbsenceEditorOpener);
        QVERIFY(open);
        const int id = m_fixture->absence(m_employee, 1, QDate(2024, 5, 6), QDate(2024, 5, 6), 1, 8);
        QWidget owner;
        QTimer::singleShot(0, &owner, [] {
            auto *w = qobject_cast<TPLACEF17 *>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->reject();
        });
        AbsenceEditorCall call;
        call.ID = id;
        call.TRYB = 1;
        call.KON_ID = m_employee;
        QCOMPARE(open(&owner, call), id);
    }
};

TMR_TEST_MAIN(AbsenceEditorTest)
#include "test_absence_editor.moc"
