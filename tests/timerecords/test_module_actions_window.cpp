// The main window with the module's hook as the program installs it: the
// landed procedures reachable, actions without their window hidden, the
// full set with every window registered, the restricted access level.

#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/rights.h"
#include "employees/ui/window_openers.h"
#include "foundation/modules/module_calls.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/ribbon.h"
#include "platform/clock.h"
#include "timerecords/batch/batch_entry_points.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/exchange/hr_data_exchange.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/ui/period_dialogs.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "timerecords/ui/install_windows.h"
#include "timerecords/ui/module_actions.h"
#include "timerecords/ui/window_openers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

QStringList buttonTexts(const RibbonGroup *group)
{
    QStringList texts;
    for (const QToolButton *button : group->buttons())
        if (!button->isHidden())
            texts.append(button->text().remove(u'&'));
    return texts;
}

QStringList visibleCaptions(const TOKNOF &window)
{
    QStringList texts;
    for (const QAction *action : window.actionList())
        if (action->isVisible())
            texts.append(action->text());
    return texts;
}

const QStringList batchCaptions = {u"Przygotowanie Harmonogramu"_s, u"Przeniesienie Harmonogramu na Wykonanie"_s,
                                   u"Weryfikacja TMR"_s, u"Ustalenie urlopu na nowy rok"_s};

// Recording openers in place of the registered ones, for the lifetime of
// the object: what ran, in order.
class Recorder
{
public:
    void add(OpenerKey<void()> key)
    {
        const QString name = key.text();
        m_plain.push_back(std::make_unique<ScopedOpener<void()>>(key, [this, name] { runs.append(name); }));
    }
    void add(OpenerKey<void(QWidget *)> key)
    {
        const QString name = key.text();
        m_owned.push_back(std::make_unique<ScopedOpener<void(QWidget *)>>(
            key, [this, name](QWidget *) { runs.append(name); }));
    }
    // Every window and procedure the module's actions open.
    void addAll()
    {
        for (const OpenerKey<void()> key :
             {GenerateSchedulesOpener, BookScheduleAsExecutedOpener, VerifyMonthRecordsOpener, SetUpYearVacationOpener,
              ImportReaderEventsOpener, OpenTaskHoursReport, OpenAttendanceReport, OpenBreaksAtWork,
              OpenEmergencyEntryExit, SendHrDataByFtp, ReceiveHrDataByFtp, SendSchedulesByFtp, ReceiveSchedulesByFtp})
            add(key);
        add(employees::AbsenceRegisterOpener);
        add(employees::PayrollComponentsOpener);
        m_catalogue = std::make_unique<ScopedOpener<void(QWidget *, const employees::EmployeeCatalogueCall &)>>(
            employees::EmployeeCatalogueOpener,
            [this](QWidget *, const employees::EmployeeCatalogueCall &) { runs.append(u"TPRACOWF"_s); });
    }
    // An opener for each of the main window's suite actions.
    void addSuiteActions(const TOKNOF &window)
    {
        for (const QAction *action : window.actionList()) {
            const QString name = action->objectName();
            m_suite.push_back(std::make_unique<ScopedOpener<MainWindowActionOpener>>(
                name, [this, name](TOKNOF &) { runs.append(name); }));
        }
    }

    QStringList runs;

private:
    std::vector<std::unique_ptr<ScopedOpener<void()>>> m_plain;
    std::vector<std::unique_ptr<ScopedOpener<void(QWidget *)>>> m_owned;
    std::vector<std::unique_ptr<ScopedOpener<MainWindowActionOpener>>> m_suite;
    std::unique_ptr<ScopedOpener<void(QWidget *, const employees::EmployeeCatalogueCall &)>> m_catalogue;
};

} // namespace

class ModuleActionsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    QTemporaryDir m_modules;

    static bool visible(const TOKNOF &window, const QString &name)
    {
        const QAction *action = window.findAction(name);
        return action && action->isVisible();
    }

    // The ribbon button of an action.
    static QToolButton *buttonOf(const TOKNOF &window, const QString &name)
    {
        for (RibbonGroup *group : window.Ribbon1->groups())
            for (QToolButton *button : group->buttons())
                if (button->defaultAction() == window.findAction(name))
                    return button;
        return nullptr;
    }

    // The letter a button's caption underlines (none: a null character).
    static QChar letterOf(const QToolButton *button)
    {
        const QString text = button->text();
        const qsizetype amp = text.indexOf(u'&');
        return amp >= 0 && amp + 1 < text.size() ? text.at(amp + 1).toLower() : QChar();
    }

private slots:
    void initTestCase()
    {
        // No suite library beside the test.
        setModuleDirectory(m_modules.path());
        installWindows();
    }

    void init()
    {
        wSYSTEM.clear();
        wPARAM.clear();
        const std::pair<int, QString> values[] = {
            {0, u"2"_s},   {1, u"0"_s}, {2, u"JAN"_s}, {3, u"(local)\\KO"_s}, {4, u"FIRMA"_s}, {8, u"TMR"_s},
            {16, u"0"_s}, {23, u"ORB OBLIVA TMR"_s}, {24, u"2026-03-05"_s}, {25, u"0"_s},
        };
        for (const auto &[slot, value] : values)
            wSYSTEM.set(slot, value);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        setModalRunner({});
        m_database.reset();
    }

    // Only the landed procedures registered: they are reachable, each runs
    // its procedure once; the windows not there yet stay hidden.
    void landedProcedures()
    {
        TOKNOF window;
        window.show();
        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Zadania"_s)), batchCaptions);
        RibbonGroup *rcp = window.Ribbon1->group(u"RCP"_s);
        QVERIFY(rcp);
        QCOMPARE(rcp->parentWidget(), window.Ribbon1->page(u"RibbonPage1"_s));
        QCOMPARE(buttonTexts(rcp), (QStringList{u"Obecność"_s, u"Przerwy"_s, u"Awaryjne Wejście / Wyjście pracownika"_s,
                                                u"Import do TMR"_s}));
        QVERIFY(buttonTexts(window.Ribbon1->group(u"Slowniki"_s)).contains(u"Harmonogram wzorcowy"_s));
        for (const QString &name : {u"OpenEmployeeCatalogue"_s, u"OpenAbsenceRegister"_s,
                                    u"OpenAbsenceKinds"_s, u"OpenTaskHoursReport"_s})
            QVERIFY2(!visible(window, name), qPrintable(name));
        for (const QString &name : {u"SendHrDataByFtp"_s, u"ReceiveHrDataByFtp"_s, u"SendSchedulesByFtp"_s,
                                    u"ReceiveSchedulesByFtp"_s})
            QVERIFY2(visible(window, name), qPrintable(name));
        QVERIFY(!window.findAction(u"OpenTaskHoursReport"_s));   // not a GASKOR site
        QVERIFY(window.Ribbon1->group(u"Uruchom"_s)->isHidden());

        Recorder recorder;
        for (const OpenerKey<void()> key : {GenerateSchedulesOpener, BookScheduleAsExecutedOpener,
                                            VerifyMonthRecordsOpener, SetUpYearVacationOpener, ImportReaderEventsOpener})
            recorder.add(key);
        for (const QString &name : {u"RunPrepareSchedule"_s, u"RunTransferScheduleToActual"_s,
                                    u"RunVerifyTimeRecords"_s, u"RunSetVacationForNewYear"_s,
                                    u"RunImportToTimeRecords"_s})
            window.findAction(name)->trigger();
        QCOMPARE(recorder.runs, (QStringList{u"GenerateSchedules"_s, u"BookScheduleAsExecuted"_s,
                                             u"VerifyMonthRecords"_s, u"SetUpYearVacation"_s,
                                             u"ImportReaderEvents"_s}));
    }

    // A window registered before the showing makes its action appear in its
    // group, and the action opens it with the main window as owner.
    void registeredWindowAppears()
    {
        QWidget *owner = nullptr;
        ScopedOpener<void(QWidget *)> register15(employees::AbsenceRegisterOpener,
                                                 [&owner](QWidget *widget) { owner = widget; });
        TOKNOF window;
        window.show();
        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Uruchom"_s)), QStringList{u"Rejestr Przerw"_s});
        window.findAction(u"OpenAbsenceRegister"_s)->trigger();
        QCOMPARE(owner, &window);
    }

    // Every window registered: an ordinary user sees the full set in its
    // groups and pages.
    void fullSet()
    {
        Recorder recorder;
        recorder.addAll();
        TOKNOF window;
        window.show();
        const Ribbon *ribbon = window.Ribbon1;
        QCOMPARE(buttonTexts(ribbon->group(u"Uruchom"_s)),
                 (QStringList{u"Katalog Pracowników"_s, u"Rejestr Przerw"_s}));
        QCOMPARE(buttonTexts(ribbon->group(u"Zadania"_s)), batchCaptions);
        QCOMPARE(buttonTexts(ribbon->group(u"RCP"_s)),
                 (QStringList{u"Obecność"_s, u"Przerwy"_s, u"Awaryjne Wejście / Wyjście pracownika"_s,
                              u"Import do TMR"_s}));
        QCOMPARE(ribbon->group(u"RCP"_s)->parentWidget(), ribbon->page(u"RibbonPage1"_s));
        QCOMPARE(buttonTexts(ribbon->group(u"Slowniki"_s)),
                 (QStringList{u"Harmonogram wzorcowy"_s, u"Rodzaj przerwy"_s}));
        QCOMPARE(ribbon->group(u"Slowniki"_s)->parentWidget(), ribbon->page(u"RibbonPage2"_s));
        QCOMPARE(buttonTexts(ribbon->group(u"Procedury"_s)),
                 (QStringList{u"Wysłanie danych Kadrowych"_s, u"Odbiór danych Kadrowych"_s,
                              u"Wysłanie harmonogramu"_s, u"Odbiór harmonogramu"_s}));
        QCOMPARE(ribbon->group(u"Procedury"_s)->parentWidget(), ribbon->page(u"RibbonPage3"_s));

        window.findAction(u"OpenEmployeeCatalogue"_s)->trigger();
        window.findAction(u"OpenAbsenceKinds"_s)->trigger();
        window.findAction(u"OpenEmergencyEntryExit"_s)->trigger();
        QCOMPARE(recorder.runs, (QStringList{u"TPRACOWF"_s, u"TPLACEF10"_s, u"OpenEmergencyEntryExit"_s}));
    }

    // The suite actions this module does not offer stay hidden for an
    // administrator in service mode with every opener there; the company
    // calendar stays.
    void suiteActionsHidden()
    {
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(16, u"1"_s);
        TOKNOF window;
        Recorder recorder;
        recorder.addSuiteActions(window);
        window.show();
        for (const char16_t *name : HiddenSuiteActions)
            QVERIFY2(!visible(window, QString::fromUtf16(name)), qPrintable(QString::fromUtf16(name)));
        QVERIFY(visible(window, u"ActPar6"_s));
        QVERIFY(visible(window, u"ActSlo4"_s));   // "Grupy pracowników" is not one of them
    }

    // Access level 112: only the employee catalogue and the absence
    // register, without the pages "Słowniki", "Parametry" and "System ORB".
    void restrictedAccessLevel()
    {
        wSYSTEM.set(0, u"112"_s);
        wSYSTEM.set(17, u"GASKOR"_s);
        TOKNOF window;
        Recorder recorder;
        recorder.addSuiteActions(window);
        recorder.addAll();
        window.show();
        QCOMPARE(visibleCaptions(window), (QStringList{u"Katalog Pracowników"_s, u"Rejestr Przerw"_s}));
        for (const QString &page : {u"RibbonPage2"_s, u"RibbonPage3"_s, u"RibbonPage4"_s})
            QVERIFY2(!window.Ribbon1->isPageVisible(page), qPrintable(page));
        QVERIFY(window.Ribbon1->isPageVisible(u"RibbonPage1"_s));
        QVERIFY(!window.findAction(u"RunPrepareSchedule"_s));
    }

    // Alt+Z (the cards' "Zapisz" pressed out of habit) on "Start" starts no
    // procedure: the procedures that replace stored data take no letter a
    // card window uses. Enter on "Przeniesienie Harmonogramu na Wykonanie"
    // opens its period on the current month, whatever the last procedure
    // chose, and the typed day is replaced only after "Tak" to the
    // question, "Nie" the default; the month still running is asked first.
    void transferByKeysAsksBeforeReplacing()
    {
        test::TimeFixture fixture(m_database->dane().POLACZENIE());
        fixture.company();
        fixture.calendarYear(2024);
        fixture.standardAbsenceKinds();
        const int employee = fixture.employee(u"Kowalski"_s);
        fixture.contract(employee, QDate(2020, 1, 1));
        TimeRow row = fixture.scheduledMonth(employee, 2024, 3);
        row.day(4).CG = u"7-19"_s;
        fixture.save(row);
        const auto typed = [&] {
            return TimeRowRepository(m_database->dane().POLACZENIE()).find(employee, 2024, 3)->day(4).CG;
        };
        FixedClock clock(QDateTime(QDate(2024, 3, 29), QTime(15, 0)));
        SYSF6().proposeMonth(2027, 1); // what "Przygotowanie Harmonogramu" left

        TOKNOF window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const QString &name : {u"RunPrepareSchedule"_s, u"RunTransferScheduleToActual"_s,
                                    u"RunSetVacationForNewYear"_s, u"RunImportToTimeRecords"_s,
                                    u"ReceiveHrDataByFtp"_s, u"ReceiveSchedulesByFtp"_s}) {
            QToolButton *button = buttonOf(window, name);
            QVERIFY2(button, qPrintable(name));
            QVERIFY2(!QStringView(u"zaepnkc").contains(letterOf(button)), qPrintable(button->text()));
        }

        // Nothing answers a period dialog here: one opened fails the test.
        QTest::keyClick(&window, Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(typed(), u"7-19"_s);

        QString proposed;
        test::answerWindow(u"TSYSF6"_s, [&](QDialog &dialog) {
            TSYSF6 &f = SYSF6();
            proposed = f.EMIES->currentText() + u'.' + f.EROK->text();
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        QToolButton *transfer = buttonOf(window, u"RunTransferScheduleToActual"_s);
        for (const bool yes : {false, true}) {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(MonthNotEndedQuestion(2024, 3), true);
            messages.expectAskDefaultNo(ReplaceTypedDaysQuestion({1, 1}), yes);
            if (yes)
                messages.expectInfo(BookingSummaryText({1, 0, {}, 0, 1}, 2024, 3));
            transfer->setFocus();
            QTest::keyClick(transfer, Qt::Key_Return);
            QCOMPARE(proposed, u"03.2024"_s);
            QCOMPARE(typed(), yes ? u"7-15"_s : u"7-19"_s);
        }
    }

    // From the ribbon, "Przygotowanie Harmonogramu" for one unit and
    // "Import do TMR" replace a day typed by hand only after "Tak", "Nie"
    // the default: Nowak's plan "6-14" on Monday 4 March 2024 against the
    // scheme 7-15, his actual "8-16" on the 14th against a reader event
    // 7:00-15:00.
    void ribbonBatchesAskBeforeReplacingTypedDays()
    {
        const QSqlDatabase db = m_database->dane().POLACZENIE();
        test::TimeFixture fixture(db);
        fixture.company();
        fixture.calendarYear(2024);
        insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Produkcja"_s}});
        const int employee = fixture.employee(u"Nowak"_s);
        fixture.contract(employee, QDate(2020, 1, 1));
        fixture.shiftScheme(u"R1"_s, u"7-15"_s, u"12345"_s);
        TimeRow row = fixture.monthRow(employee, 2024, 3);
        row.TMR_ZMIANA = u"R1"_s;
        row.day(4).HG = u"6-14"_s;
        row.day(14).CG = u"8-16"_s;
        row.day(14).C1 = 8;
        fixture.save(row);
        fixture.readerEvent(employee, QDateTime(QDate(2024, 3, 14), QTime(7, 0)),
                            QDateTime(QDate(2024, 3, 14), QTime(15, 0)));
        const auto stored = [&] { return *TimeRowRepository(db).find(employee, 2024, 3); };

        TOKNOF window;
        window.show();
        test::answerWindow(u"TSYSF6"_s, [&](QDialog &dialog) {
            TSYSF6 &f = SYSF6();
            f.EROK->setText(u"2024"_s);
            f.EMIES->setCurrentIndex(f.EMIES->findText(u"03"_s));
            f.ComboBox1->setCurrentIndex(f.ComboBox1->findText(u"Produkcja"_s));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        test::answerWindow(u"TSYSF13"_s, [&](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(u"EOD"_s)->setText(u"2024-03-14"_s);
            dialog.findChild<QLineEdit *>(u"EDO"_s)->setText(u"2024-03-14"_s);
            return TSYSF13::Yes;
        });
        for (const bool yes : {false, true}) {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), yes);
            if (yes)
                messages.expectInfo(ScheduleSummaryText({1}, 2024, 3));
            window.findAction(u"RunPrepareSchedule"_s)->trigger();
            QCOMPARE(messages.pending(), 0);
            QCOMPARE(stored().day(4).HG, yes ? u"7-15"_s : u"6-14"_s);
            QCOMPARE(stored().day(5).HG, yes ? u"7-15"_s : QString());

            messages.expectAskDefaultNo(ImportReplacesTypedDaysQuestion({1, 1}), yes);
            if (yes)
                messages.expectInfo(ImportSummaryText({1, 1}, QDate(2024, 3, 14), QDate(2024, 3, 14)));
            window.findAction(u"RunImportToTimeRecords"_s)->trigger();
            QCOMPARE(messages.pending(), 0);
            QCOMPARE(stored().day(14).CG, yes ? u"7-15"_s : u"8-16"_s);
        }
    }

    // The procedures that send or replace data take no Alt letter: a
    // non-administrator's Alt+G and Alt+I on "Start" (the time card's
    // "Generuj harmonogram" and "Przelicz") and Alt+A on "Parametry" (the
    // cards' "Anuluj") start none of them. Reached by Tab and Enter,
    // "Wysłanie danych Kadrowych" and "Odbiór danych Kadrowych" ask first,
    // "Nie" the default, and "Nie" writes no file and connects nowhere.
    void sendingAndReplacingTakeNoLetter()
    {
        test::TimeFixture fixture(m_database->dane().POLACZENIE());
        fixture.company();
        QTemporaryDir folder;
        fixture.parameter(69, folder.path());
        const QStringList sendingOrReplacing{u"RunPrepareSchedule"_s, u"RunTransferScheduleToActual"_s,
                                             u"RunSetVacationForNewYear"_s, u"RunImportToTimeRecords"_s,
                                             u"SendHrDataByFtp"_s, u"ReceiveHrDataByFtp"_s,
                                             u"SendSchedulesByFtp"_s, u"ReceiveSchedulesByFtp"_s};
        {
            Recorder recorder;
            recorder.addAll();
            TOKNOF window;
            recorder.addSuiteActions(window);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            for (const QString &name : sendingOrReplacing) {
                QToolButton *button = buttonOf(window, name);
                QVERIFY2(button && !button->isHidden(), qPrintable(name));
                QCOMPARE(letterOf(button), QChar());
            }
            const std::pair<const char16_t *, Qt::Key> pressed[] = {
                {u"RibbonPage1", Qt::Key_G}, {u"RibbonPage1", Qt::Key_I}, {u"RibbonPage3", Qt::Key_A}};
            for (const auto &[page, key] : pressed) {
                window.Ribbon1->setCurrentWidget(window.Ribbon1->page(QString::fromUtf16(page)));
                QTest::keyClick(&window, key, Qt::AltModifier);
                QTest::qWait(200); // a button's letter clicks with a short delay
            }
            for (const QString &name : sendingOrReplacing) {
                const QString handler = name == u"RunPrepareSchedule"_s ? u"GenerateSchedules"_s
                    : name == u"RunTransferScheduleToActual"_s         ? u"BookScheduleAsExecuted"_s
                    : name == u"RunSetVacationForNewYear"_s            ? u"SetUpYearVacation"_s
                    : name == u"RunImportToTimeRecords"_s              ? u"ImportReaderEvents"_s
                                                                       : name;
                QVERIFY2(!recorder.runs.contains(handler), qPrintable(recorder.runs.join(u", "_s)));
            }
        }

        TOKNOF window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.Ribbon1->setCurrentWidget(window.Ribbon1->page(u"RibbonPage3"_s));
        const std::pair<const char16_t *, const char16_t *> asked[] = {
            {u"SendHrDataByFtp", SendHrDataQuestion}, {u"ReceiveHrDataByFtp", ReceiveHrDataQuestion}};
        for (const auto &[name, question] : asked) {
            QToolButton *button = buttonOf(window, QString::fromUtf16(name));
            button->setFocus();
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(QString::fromUtf16(question), false);
            QTest::keyClick(button, Qt::Key_Return);
        }
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    // A user who may only view ("Zarządzanie" 1) is refused every procedure
    // that writes, before its dialog, and nothing is written; viewing ones
    // still open. Level 2 gets the dialog.
    void viewOnlyUserRefusedWritingBatches()
    {
        test::TimeFixture fixture(m_database->dane().POLACZENIE());
        fixture.company();
        fixture.calendarYear(2024);
        fixture.employee(u"Kowalski"_s);
        wSYSTEM.set(0, u"1"_s);
        const auto monthRows = [this] {
            return db::selectValue(m_database->db(), u"SELECT COUNT(*) FROM ztmr"_s).toInt();
        };
        const int before = monthRows();
        TOKNOF window;
        window.show();
        const QStringList writing{u"RunPrepareSchedule"_s, u"RunTransferScheduleToActual"_s,
                                  u"RunSetVacationForNewYear"_s, u"RunImportToTimeRecords"_s,
                                  u"SendHrDataByFtp"_s, u"ReceiveHrDataByFtp"_s,
                                  u"SendSchedulesByFtp"_s, u"ReceiveSchedulesByFtp"_s};
        {
            test::ScriptedMessages messages;
            for (const QString &name : writing) {
                messages.expectWarning(QString::fromUtf16(WriteRefusedText));
                QVERIFY2(visible(window, name), qPrintable(name));
                window.findAction(name)->trigger();
            }
        }
        QCOMPARE(monthRows(), before);

        QStringList opened;
        test::answerWindow(u"TSYSF13"_s, [&](QDialog &) {
            opened.append(u"TSYSF13"_s);
            return QDialog::Rejected;
        });
        test::answerWindow(u"TSYSF6"_s, [&](QDialog &) {
            opened.append(u"TSYSF6"_s);
            return QDialog::Rejected;
        });
        window.findAction(u"RunVerifyTimeRecords"_s)->trigger();
        wSYSTEM.set(0, u"2"_s);
        window.findAction(u"RunPrepareSchedule"_s)->trigger();
        QCOMPARE(opened, (QStringList{u"TSYSF13"_s, u"TSYSF6"_s}));
    }
};

TMR_TEST_MAIN(ModuleActionsWindowTest)
#include "test_module_actions_window.moc"
