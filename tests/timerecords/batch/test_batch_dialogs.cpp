/*
 * Drives the shared period dialogs through the adapter the batch procedures use, with no user
 * present. Each test installs a modal runner, a lambda that stands in for the dialog's event loop:
 * it inspects the shared dialog, fills its fields and returns a result code. The adapter then
 * turns that code and the field texts into an optional answer, which the test checks after the
 * call. The dialogs are shared objects, so the tests also look at the state left behind on them.
 * The last test needs no dialog and checks the registered openers.
 */
#include "scripted_messages.h"
#include "test_main.h"

#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "timerecords/ui/install_windows.h"
#include "timerecords/ui/period_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The shared period dialogs as the batch procedures use them: the unit
// choice shown for the dialog and hidden after it, the presets, the texts
// read back, what counts as accepted; the procedures' openers.
class BatchDialogsTest : public QObject
{
    Q_OBJECT

    static bool unitChoiceShown()
    {
        // isVisibleTo asks whether the widget would show if the dialog were shown. That works here
        // although the runner never shows the dialog, where isVisible would be false.
        TSYSF6 &dialog = SYSF6();
        return dialog.Label3->isVisibleTo(&dialog) && dialog.ComboBox1->isVisibleTo(&dialog);
    }

    // Requires both widgets hidden, so it is not the plain negation of unitChoiceShown: with one
    // of the two still showing, both helpers return false.
    static bool unitChoiceHidden()
    {
        TSYSF6 &dialog = SYSF6();
        return !dialog.Label3->isVisibleTo(&dialog) && !dialog.ComboBox1->isVisibleTo(&dialog);
    }

private slots:
    void cleanup()
    {
        // The runners capture locals of the test by reference, so one left installed would refer
        // to variables that are gone.
        setModalRunner({});
    }

    void periodAndUnit()
    {
        const QStringList units{u"Wszystkie"_s, u"Produkcja"_s, u"Magazyn"_s};
        bool shared = false;
        bool shown = false;
        QString caption;
        QStringList items;
        QString preset;
        // Values are copied out here and checked after the call, since the adapter may change the
        // shared dialog again once the runner returns.
        setModalRunner([&](QDialog &dialog) {
            TSYSF6 &f = SYSF6();
            shared = &dialog == &f;
            shown = unitChoiceShown();
            caption = f.Label3->text();
            for (int i = 0; i < f.ComboBox1->count(); ++i)
                items << f.ComboBox1->itemText(i);
            preset = f.ComboBox1->currentText();
            f.EROK->setText(u"2023"_s);
            // Index 5 comes back as "05" below, so the index equals the month number here.
            f.EMIES->setCurrentIndex(5);
            f.ComboBox1->setCurrentIndex(2);
            return int(QDialog::Accepted);
        });
        PeriodDialogsForBatch dialogs;
        const std::optional<PeriodAndUnit> answer = dialogs.askPeriodAndUnit(units);
        QVERIFY(shared);
        QVERIFY(shown);
        QCOMPARE(caption, u"Jednostka :"_s);
        QCOMPARE(items, units);
        QCOMPARE(preset, u"Wszystkie"_s);
        QVERIFY(answer);
        QCOMPARE(answer->year, u"2023"_s);
        QCOMPARE(answer->month, u"05"_s);
        QCOMPARE(answer->unit, u"Magazyn"_s);
        QVERIFY(unitChoiceHidden());

        // Opened again, the unit is preset to every unit once more; not
        // accepted, it gives nothing and hides the choice all the same.
        setModalRunner([&](QDialog &) {
            // The same locals are written again, so the checks below see the second opening. The
            // preset must be "Wszystkie" although the first opening left "Magazyn" chosen.
            shown = unitChoiceShown();
            preset = SYSF6().ComboBox1->currentText();
            return int(QDialog::Rejected);
        });
        PeriodDialogsForBatch cancelled;
        QVERIFY(!cancelled.askPeriodAndUnit(units));
        QVERIFY(shown);
        QCOMPARE(preset, u"Wszystkie"_s);
        QVERIFY(unitChoiceHidden());
    }

    // A year that is no number: its message at "Otwórz", and the dialog
    // stays open with the text selected; the mended year closes it.
    void unreadableYearKeepsTheDialog()
    {
        bool keptOpen = false;
        QString selected;
        setModalRunner([&](QDialog &dialog) {
            TSYSF6 &f = SYSF6();
            // The runner replaces the usual modal loop, so the dialog has to be shown by hand;
            // otherwise the isVisible check after the failed click would prove nothing.
            f.show();
            f.EROK->setText(u"20x6"_s);
            f.EMIES->setCurrentIndex(3);
            {
                // The scope limits the scripted error to the first click; the second click, with a
                // readable year, is made without any message expected.
                test::ScriptedMessages messages;
                messages.expectError(u"„20x6” nie jest poprawną liczbą całkowitą."_s);
                f.BOtworz->click();
            }
            keptOpen = f.isVisible();
            selected = f.EROK->selectedText();
            f.EROK->setText(u"2026"_s);
            f.BOtworz->click();
            // Returns what the second click set on the dialog rather than a fixed code, so the
            // answer below depends on the button really accepting.
            return dialog.result();
        });
        PeriodDialogsForBatch dialogs;
        const std::optional<PeriodAndUnit> answer = dialogs.askPeriodAndUnit({u"Wszystkie"_s});
        QVERIFY(keptOpen);
        QCOMPARE(selected, u"20x6"_s);
        QVERIFY(answer);
        QCOMPARE(answer->year, u"2026"_s);
        QCOMPARE(answer->month, u"03"_s);
        QVERIFY(!SYSF6().isVisible());
    }

    // The range dialog counts as accepted only with the result Yes.
    void dateRange_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("yes") << int(TSYSF13::Yes) << true;
        // QDialog's usual accepted code must not pass for Yes: a caller testing for Accepted would
        // fail the first row and this one.
        QTest::newRow("ok is no yes") << int(QDialog::Accepted) << false;
        QTest::newRow("abort") << int(QDialog::Rejected) << false;
    }

    void dateRange()
    {
        QFETCH(int, result);
        QFETCH(bool, accepted);
        bool shared = false;
        QStringList preset;
        setModalRunner([&](QDialog &dialog) {
            TSYSF13 &f = SYSF13();
            shared = &dialog == &f;
            // Read before EDO is changed, so it holds the proposed range. The later edit to
            // 2024-01-07 differs from the proposed 2024-01-06, which shows that the answer comes
            // from the fields and not from the arguments.
            preset = {f.EOD->text(), f.EDO->text()};
            f.EDO->setText(u"2024-01-07"_s);
            return result;
        });
        PeriodDialogsForBatch dialogs;
        const std::optional<PeriodDates> answer = dialogs.askDates(u"2024-01-05"_s, u"2024-01-06"_s);
        QVERIFY(shared);
        QCOMPARE(preset, (QStringList{u"2024-01-05"_s, u"2024-01-06"_s}));
        QCOMPARE(answer.has_value(), accepted);
        // The answer is dereferenced on the accepted row alone; on the others it is empty.
        if (accepted) {
            QCOMPARE(answer->from, u"2024-01-05"_s);
            QCOMPARE(answer->to, u"2024-01-07"_s);
        }
    }

    // The working-time windows register the procedures for later windows.
    void openersRegistered()
    {
        installWindows();
        // Checks registration without calling the openers, and names the missing key on failure.
        for (const OpenerKey<void()> key : {ImportReaderEventsOpener, GenerateSchedulesOpener,
                                            BookScheduleAsExecutedOpener, SetUpYearVacationOpener,
                                            VerifyMonthRecordsOpener})
            QVERIFY2(hasOpener(key), qPrintable(key.text()));
    }
};

// The .moc included below holds the meta-object code of a Q_OBJECT class declared in a .cpp, so it
// has to follow the class.
TMR_TEST_MAIN(BatchDialogsTest)
#include "test_batch_dialogs.moc"
