/*
 * Checks the period dialogs through their public widgets, with no database behind them. One test
 * works on the single dialog that SYSF6() hands out, so what it types is still there at the next
 * call. The other two each build a TSYSF13 of their own and leave nothing behind for one another.
 */
#include "test_main.h"

#include "timerecords/ui/period_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr::timerecords;

// The "Okres" dialogs: the year and month remembered between openings,
// the date range that never runs backwards, the default look restored.
class PeriodDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void yearAndMonthRemembered()
    {
        // The shared dialog must not have been used before this point: the checks below expect
        // today's month and year, which 2023 and 05 then replace.
        TSYSF6 &dialog = SYSF6();
        QCOMPARE(&dialog, &SYSF6());
        QCOMPARE(dialog.windowTitle(), u"Okres"_s);
        // Position and text agree, index 5 reading 05 and index 13 reading 13, so index 0 stands
        // before the months.
        QCOMPARE(dialog.EMIES->count(), 14);
        QCOMPARE(dialog.EMIES->itemText(13), u"13"_s);
        dialog.show();
        QCOMPARE(dialog.EMIES->currentText(), QDate::currentDate().toString(u"MM"_s));
        QCOMPARE(dialog.EROK->text(), QDate::currentDate().toString(u"yyyy"_s));
        QVERIFY(!dialog.CB3->isVisibleTo(&dialog));
        QVERIFY(dialog.CB1->isChecked() && dialog.CB2->isChecked());
        dialog.EROK->setText(u"2023"_s);
        dialog.EMIES->setCurrentIndex(5);
        dialog.done(QDialog::Accepted);
        QVERIFY(!dialog.isVisible());

        SYSF6().show();
        QCOMPARE(SYSF6().EROK->text(), u"2023"_s);
        QCOMPARE(SYSF6().EMIES->currentText(), u"05"_s);
        SYSF6().done(QDialog::Rejected);
    }

    void rangeNeverRunsBackwards()
    {
        TSYSF13 dialog;
        QCOMPARE(dialog.windowTitle(), u"Okres"_s);
        dialog.EOD->setText(u"2024-03-01"_s);
        dialog.EDO->setText(u"2024-03-31"_s);
        // The new start lies after the end of 31 March, so the end is drawn along to 10 April.
        dialog.setStart(QDate(2024, 4, 10));
        QCOMPARE(dialog.EOD->text(), u"2024-04-10"_s);
        QCOMPARE(dialog.EDO->text(), u"2024-04-10"_s);
        // The other direction: an end before the start pulls the start back to 2 April.
        dialog.setEnd(QDate(2024, 4, 2));
        QCOMPARE(dialog.EOD->text(), u"2024-04-02"_s);
        QCOMPARE(dialog.EDO->text(), u"2024-04-02"_s);
        // A range already in order moves only the edge that was set.
        dialog.setEnd(QDate(2024, 5, 1));
        QCOMPARE(dialog.EOD->text(), u"2024-04-02"_s);
        QCOMPARE(dialog.EDO->text(), u"2024-05-01"_s);
    }

    void defaultLookRestoredOnClose()
    {
        TSYSF13 dialog;
        dialog.show();
        dialog.SOD->hide();
        dialog.EDO->hide();
        dialog.L1->show();
        dialog.E2->show();
        dialog.Analitycznie->show();
        dialog.done(TSYSF13::Yes);
        QCOMPARE(dialog.result(), TSYSF13::Yes);
        // The dialog is closed by now, so isVisible() would be false for every child;
        // isVisibleTo() tells whether a widget would show along with the dialog.
        for (QWidget *shown : {static_cast<QWidget *>(dialog.SOD), static_cast<QWidget *>(dialog.LOD),
                               static_cast<QWidget *>(dialog.EOD), static_cast<QWidget *>(dialog.SDO),
                               static_cast<QWidget *>(dialog.LDO), static_cast<QWidget *>(dialog.EDO)})
            QVERIFY(shown->isVisibleTo(&dialog));
        for (QWidget *hidden : {static_cast<QWidget *>(dialog.L1), static_cast<QWidget *>(dialog.E1),
                                static_cast<QWidget *>(dialog.L2), static_cast<QWidget *>(dialog.E2),
                                static_cast<QWidget *>(dialog.Analitycznie),
                                static_cast<QWidget *>(dialog.ComboBox1)})
            QVERIFY(!hidden->isVisibleTo(&dialog));
    }
};

TMR_TEST_MAIN(PeriodDialogsTest)
#include "test_period_dialogs.moc"
