// The module's actions on the main window as rules and handlers: the set of
// actions a login gets, the repair of absences saved without an employee,
// and what the handlers hand to the windows they open (recording openers).

#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/main_window.h"
#include "timerecords/module_action_set.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/module_actions.h"

#include <QAction>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// The captions of an ordinary login in the order the module must return them. The order counts,
// since actionSet() compares whole lists and builds the GASKOR list by inserting into this one.
const QStringList sixteen = {
    u"Katalog Pracowników"_s,
    u"Rejestr Przerw"_s,
    u"Przygotowanie Harmonogramu"_s,
    u"Przeniesienie Harmonogramu na Wykonanie"_s,
    u"Weryfikacja TMR"_s,
    u"Ustalenie urlopu na nowy rok"_s,
    u"Obecność"_s,
    u"Przerwy"_s,
    u"Awaryjne Wejście / Wyjście pracownika"_s,
    u"Import do TMR"_s,
    u"Harmonogram wzorcowy"_s,
    u"Rodzaj przerwy"_s,
    u"Wysłanie danych Kadrowych"_s,
    u"Odbiór danych Kadrowych"_s,
    u"Wysłanie harmonogramu"_s,
    u"Odbiór harmonogramu"_s,
};

// Keeps only the captions, in order; categories and handler names are checked in
// categoriesAndHandlers().
QStringList captions(const QList<ModuleAction> &actions)
{
    QStringList texts;
    for (const ModuleAction &action : actions)
        texts.append(action.caption);
    return texts;
}

} // namespace

// Each test runs on a ConnectedDatabase of its own, made in init() and dropped in cleanup(). The
// helpers reach it through m_database, so they work only between those two.
class ModuleActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // Returns the raw value because toInt() gives 0 for NULL as well, and the repair test has to
    // tell the two apart.
    QVariant absenceEmployee(int id)
    {
        return db::selectValue(db(), u"SELECT UPR_KON_ID FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, id}});
    }

    // Inserts only the columns the repair test needs; 0 for the employee or the contract stands
    // for none.
    int absence(int employee, int contract)
    {
        return insertRow(db(), u"zprze"_s, {{u"UPR_KON_ID"_s, employee}, {u"UPR_UMO_ID"_s, contract},
                                            {u"UPR_TYP"_s, 0}})
            .toInt();
    }

private slots:
    void init()
    {
        // wSYSTEM outlives a single test, so it is emptied before the slots are set; otherwise a
        // value left by one test would reach the next.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"JAN"_s);
        wSYSTEM.set(8, u"TMR"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        // Comes after the new database is in place, so that parameters are read from it and not
        // from values cached earlier.
        ResetSystemParameterCache();
    }

    void cleanup()
    {
        // The runner of modelScheduleSeed() refers to a local list of that test. Removing it here
        // works also when a failed comparison has left the test early.
        setModalRunner({});
        m_database.reset();
        ResetSystemParameterCache();
    }

    void actionSet_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("expected");
        // Level 112 gets this short list whatever the variant, so the second row proves that
        // GASKOR adds nothing to it.
        const QStringList restricted = {u"Katalog Pracowników"_s, u"Rejestr Przerw"_s};
        QStringList eighteen = sixteen;
        eighteen.insert(2, u"Raport realizacji zadań"_s);
        // The position is looked up after the first insertion, which has moved "Rodzaj przerwy"
        // from 11 to 12, so the new caption lands at 13.
        eighteen.insert(eighteen.indexOf(u"Rodzaj przerwy"_s) + 1, u"Slownik kategorii"_s);
        QTest::newRow("112") << u"112"_s << QString() << restricted;
        QTest::newRow("112 GASKOR") << u"112"_s << u"GASKOR"_s << restricted;
        // Any variant but GASKOR should give the ordinary list; these rows pass one at several
        // levels.
        for (const QString &level : {u"0"_s, u"2"_s, u"4"_s, u"110"_s})
            QTest::newRow(qPrintable(level)) << level << u"OBLIVA"_s << sixteen;
        QTest::newRow("GASKOR") << u"4"_s << u"GASKOR"_s << eighteen;
        QTest::newRow("gaskor in lower case is another site") << u"4"_s << u"gaskor"_s << sixteen;
    }
    void actionSet()
    {
        QFETCH(QString, level);
        QFETCH(QString, variant);
        QFETCH(QStringList, expected);
        QCOMPARE(captions(ModuleActionSet(level, variant)), expected);
    }

    // The positions are those of the longer GASKOR list: "Import do TMR" is at 9 in the ordinary
    // list and at 10 here, behind the inserted report. Whole actions are compared, so a right
    // caption with a wrong category or handler fails.
    void categoriesAndHandlers()
    {
        const QList<ModuleAction> actions = ModuleActionSet(u"0"_s, u"GASKOR"_s);
        QCOMPARE(actions.at(2), (ModuleAction{u"Uruchom"_s, u"Raport realizacji zadań"_s, u"OpenTaskHoursReport"_s}));
        QCOMPARE(actions.at(10), (ModuleAction{u"RCP"_s, u"Import do TMR"_s, u"RunImportToTimeRecords"_s}));
        QCOMPARE(actions.at(13), (ModuleAction{u"Slowniki"_s, u"Slownik kategorii"_s, u"OpenCategoryDictionary"_s}));
        QCOMPARE(actions.last(), (ModuleAction{u"Procedury"_s, u"Odbiór harmonogramu"_s, u"ReceiveSchedulesByFtp"_s}));
    }

    // Absences without an employee get the employee of their contract; one
    // without a contract keeps 0, never NULL; a second run changes nothing
    // and, like the first, says nothing.
    void repairOfAbsences()
    {
        const int contract7 = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, 7}, {u"UMO_TYP"_s, u"P"_s}}).toInt();
        // The contract is inserted and then deleted to get a key that surely belongs to no row.
        const int deleted = insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, 9}, {u"UMO_TYP"_s, u"P"_s}}).toInt();
        db::execute(db(), u"DELETE FROM zumowy WHERE UMO_ID = :ID"_s, {{u":ID"_s, deleted}});
        const int repaired = absence(0, contract7);
        const int noContract = absence(0, 0);
        const int deletedContract = absence(0, deleted);
        // Has an employee who differs from the contract's: 5 against 7. It must stay 5, as the
        // repair is only for absences without one.
        const int other = absence(5, contract7);

        TOKNOF window;
        // The repair is not called directly here: setting up the main window has to carry it out.
        SetupModuleMainWindow(window);
        QCOMPARE(absenceEmployee(repaired).toInt(), 7);
        for (const int id : {noContract, deletedContract}) {
            // NULL is ruled out first, because toInt() would turn it into 0 and let the next
            // comparison pass.
            QVERIFY(!absenceEmployee(id).isNull());
            QCOMPARE(absenceEmployee(id).toInt(), 0);
        }
        QCOMPARE(absenceEmployee(other).toInt(), 5);
        QCOMPARE(window.extensionKey(), u"TMR"_s);

        // Two absences still hold employee 0 at this point, yet the result is 0: rows that find no
        // contract are not touched again.
        QCOMPARE(RepairAbsenceEmployees(db()), 0);
        TOKNOF again;
        SetupModuleMainWindow(again);
        QCOMPARE(absenceEmployee(noContract).toInt(), 0);
    }

    // A repair that fails (no absences table) is silent and the actions
    // are still made.
    void failedRepairIsSilent()
    {
        // With the table gone the repair's statement must fail. If the error escaped from the
        // setup, the test would end there, before looking for the action.
        db::executeDirect(db(), u"DROP TABLE zprze"_s);
        TOKNOF window;
        SetupModuleMainWindow(window);
        QVERIFY(window.findAction(u"RunPrepareSchedule"_s));
        QCOMPARE(window.extensionKey(), u"TMR"_s);
    }

    // A unit of blanks counts as none, so field and group both stay empty. Any other unit is
    // passed on untrimmed, together with the column it filters.
    void employeeCatalogueCall_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("group");
        QTest::newRow("no parameter") << QString() << QString() << QString();
        QTest::newRow("only blanks") << u"   "_s << QString() << QString();
        QTest::newRow("blanks kept") << u" Dział A "_s << u"KON_STAN"_s << u" Dział A "_s;
    }
    void employeeCatalogueCall()
    {
        QFETCH(QString, unit);
        QFETCH(QString, field);
        QFETCH(QString, group);
        // An empty unit leaves parameter 16 unwritten, so the first row covers a missing parameter
        // and the second a blank one.
        if (!unit.isEmpty())
            SystemParameter(16, unit);
        ResetSystemParameterCache();

        // Both lists are declared before the opener that fills them through references, so they
        // are destroyed after it.
        QList<employees::EmployeeCatalogueCall> calls;
        QList<QWidget *> owners;
        ScopedOpener<void(QWidget *, const employees::EmployeeCatalogueCall &)> catalogue(
            employees::EmployeeCatalogueOpener, [&](QWidget *owner, const employees::EmployeeCatalogueCall &call) {
                owners.append(owner);
                calls.append(call);
            });
        QWidget mainWindow;
        OpenEmployeeCatalogue(&mainWindow);
        // Checked before first() is used, which needs a list that is not empty.
        QCOMPARE(calls.size(), 1);
        const employees::EmployeeCatalogueCall &call = calls.first();
        QCOMPARE(owners.first(), &mainWindow);
        QCOMPARE(call.ID, 0);
        QCOMPARE(call.PROG, QString());
        QCOMPARE(call.TYP, u"P"_s);
        QCOMPARE(call.TRYB, 0);
        QCOMPARE(call.GRUPA_POLE, field);
        QCOMPARE(call.GRUPA, group);
        // Without the absences window the spare action is left alone.
        QVERIFY(!call.spareHandler);
        QVERIFY(call.spareCaption.isEmpty());
    }

    // The catalogue's "Przerwy" opens the absences of its current employee,
    // with the catalogue as owner; every opening configures it again.
    void catalogueOpensEmployeeAbsences()
    {
        QList<std::pair<QWidget *, int>> opened;
        // Setting this opener is what makes the catalogue call carry a spare action;
        // employeeCatalogueCall() shows the call without it.
        ScopedOpener<void(QWidget *, int)> absences(employees::EmployeeAbsencesOpener,
                                                    [&](QWidget *owner, int id) { opened.append({owner, id}); });
        QList<employees::EmployeeCatalogueCall> calls;
        ScopedOpener<void(QWidget *, const employees::EmployeeCatalogueCall &)> catalogue(
            employees::EmployeeCatalogueOpener,
            [&](QWidget *, const employees::EmployeeCatalogueCall &call) { calls.append(call); });
        // Two openings, each of which must carry the full spare action, so it may not be set up
        // just once.
        OpenEmployeeCatalogue(nullptr);
        OpenEmployeeCatalogue(nullptr);
        QCOMPARE(calls.size(), 2);
        for (const employees::EmployeeCatalogueCall &call : calls) {
            QCOMPARE(call.spareCaption, u"Przerwy"_s);
            QCOMPARE(call.spareImageIndex, 44);
            QVERIFY(call.spareHandler);
        }
        QWidget catalogueWindow;
        // The catalogue was opened with a null owner, so finding catalogueWindow in the record
        // proves that the handler passes on the window it is called with, and the id 42 likewise.
        calls.last().spareHandler(&catalogueWindow, 42);
        QCOMPARE(opened, (QList<std::pair<QWidget *, int>>{{&catalogueWindow, 42}}));
    }

    // "Harmonogram wzorcowy" seeds U / Umysłowi / 7-15 / r into the shift
    // schemes when U is missing, and adds nothing once it is there.
    void modelScheduleSeed()
    {
        QList<int> kinds;
        // Stands in for the modal loop: it notes the dictionary kind, shows the dialog and rejects
        // it at once, so nobody has to close it. The cast is unchecked and holds only while each
        // dialog opened in this test is a TSLOWNIKF.
        setModalRunner([&kinds](QDialog &dialog) {
            kinds.append(static_cast<dictionaries::TSLOWNIKF &>(dialog).SLOWNIK);
            dialog.show();
            dialog.reject();
            return dialog.result();
        });
        // Gives each scheme as one line, such as U|Umysłowi|7-15|r. Only the code is trimmed, so
        // padding in that column does not matter, while the other columns are compared as stored.
        const auto schemes = [this] {
            db::Query query(db(), u"SELECT SLO_KOD, SLO_NAZWA, SLO_PAR1, SLO_PAR2 FROM slownik "
                                  "WHERE SLO_SLOWNIK = 90 ORDER BY SLO_ID"_s);
            query.exec();
            QStringList rows;
            while (query.next())
                rows.append(QStringList{query.value(0).toString().trimmed(), query.value(1).toString(),
                                        query.value(2).toString(), query.value(3).toString()}
                                .join(u'|'));
            return rows;
        };
        OpenModelScheduleDictionary();
        QCOMPARE(schemes(), QStringList{u"U|Umysłowi|7-15|r"_s});
        // The whole list is compared again, so a second seeded row would show as an extra entry.
        OpenModelScheduleDictionary();
        QCOMPARE(schemes(), QStringList{u"U|Umysłowi|7-15|r"_s});

        OpenCategoryDictionary();
        // Both openings of the model schedule used kind 90 and the category dictionary kind 366,
        // in the order of the calls.
        QCOMPARE(kinds, (QList<int>{90, 90, 366}));
    }
};

TMR_TEST_MAIN(ModuleActionsTest)
#include "test_module_actions.moc"
