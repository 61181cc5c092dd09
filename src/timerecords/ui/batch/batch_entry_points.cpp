/*
 * Starts the batch procedures for callers that can pass no arguments. Each argument-free function
 * takes the data module's connection and, except for the vacation set-up, a PeriodDialogsForBatch,
 * and hands them to its overload that does the work. The four writing procedures go through
 * runWritingBatch, which checks the write right and passes on to runShowingErrors; the month
 * verification goes to runShowingErrors directly. The dialogs are shared objects, so whatever one
 * call sets on them is still there for the next.
 */
#include "timerecords/ui/batch/batch_entry_points.h"

#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/ui/modal/modal_runner.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_entry_points.h"
#include "timerecords/ui/period_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

// Any way of closing other than Yes counts as a refusal and gives nullopt. Both texts go back
// exactly as they stand in the fields; nothing here parses them.
std::optional<PeriodDates> PeriodDialogsForBatch::askDates(const QString &from, const QString &to)
{
    TSYSF13 &dialog = SYSF13();
    dialog.EOD->setText(from);
    dialog.EDO->setText(to);
    if (showModal(dialog) != TSYSF13::Yes)
        return std::nullopt;
    return PeriodDates{dialog.EOD->text(), dialog.EDO->text()};
}

std::optional<PeriodAndUnit> PeriodDialogsForBatch::askPeriodAndUnit(const QStringList &units)
{
    TSYSF6 &dialog = SYSF6();
    dialog.Label3->setText(u"Jednostka :"_s);
    dialog.ComboBox1->clear();
    dialog.ComboBox1->addItems(units);
    // Without units, -1 leaves nothing chosen, and the unit returned below is then empty text.
    dialog.ComboBox1->setCurrentIndex(units.isEmpty() ? -1 : 0);
    dialog.Label3->show();
    dialog.ComboBox1->show();
    // A year or month that cannot be read is told at once and the dialog
    // stays open on it, the text selected for retyping.
    dialog.setAcceptCheck([&dialog] {
        if (!ReadPeriodYear(dialog.EROK->text())) {
            dialog.EROK->setFocus();
            dialog.EROK->selectAll();
            return false;
        }
        if (!ReadPeriodMonth(dialog.EMIES->currentText())) {
            dialog.EMIES->setFocus();
            return false;
        }
        return true;
    });
    // The shared dialog goes back to its plain look for the next caller.
    const auto hide = qScopeGuard([&dialog] {
        dialog.Label3->hide();
        dialog.ComboBox1->hide();
        dialog.setAcceptCheck({});
    });
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // The result is built before the guard runs, so the fields are read as the user left them.
    return PeriodAndUnit{dialog.EROK->text(), dialog.EMIES->currentText(), dialog.ComboBox1->currentText()};
}

void PeriodDialogsForBatch::proposeMonth(int year, int month)
{
    SYSF6().proposeMonth(year, month);
}

std::optional<PeriodAndUnit> PeriodDialogsForBatch::askPeriod()
{
    TSYSF6 &dialog = SYSF6();
    // Hidden here too, so the look does not depend on whether askPeriodAndUnit ran before. The
    // unit comes back as a null string.
    dialog.Label3->hide();
    dialog.ComboBox1->hide();
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return PeriodAndUnit{dialog.EROK->text(), dialog.EMIES->currentText(), QString()};
}

namespace {

// Runs a procedure on the data module's connection; an error (of the
// database, say) is shown and ends it.
template <typename Procedure>
void runShowingErrors(Procedure procedure)
{
    // The connection is fetched inside the try, so a failure to get it is reported like one of the
    // procedure's own. Nothing is thrown on to the caller, which may be a Qt signal.
    try {
        procedure(dataModule().POLACZENIE());
    } catch (...) {
        reportCurrentException();
    }
}

// The same for a procedure that writes: refused to a user who may only view.
template <typename Procedure>
void runWritingBatch(Procedure procedure)
{
    if (!CheckWriteRight())
        return;
    runShowingErrors(procedure);
}

} // namespace

void ImportReaderEvents()
{
    // The two arguments select the overload that does the work; this is not a recursive call.
    runWritingBatch([](const QSqlDatabase &db) {
        PeriodDialogsForBatch dialogs;
        ImportReaderEvents(db, dialogs);
    });
}

void GenerateSchedules()
{
    runWritingBatch([](const QSqlDatabase &db) {
        PeriodDialogsForBatch dialogs;
        GenerateSchedules(db, dialogs);
    });
}

void BookScheduleAsExecuted()
{
    runWritingBatch([](const QSqlDatabase &db) {
        PeriodDialogsForBatch dialogs;
        BookScheduleAsExecuted(db, dialogs);
    });
}

void SetUpYearVacation()
{
    runWritingBatch([](const QSqlDatabase &db) { SetUpYearVacation(db); });
}

void VerifyMonthRecords()
{
    runShowingErrors([](const QSqlDatabase &db) {
        PeriodDialogsForBatch dialogs;
        VerifyMonthRecords(db, dialogs);
    });
}

void installBatchEntryPoints()
{
    // The lambdas are needed because each name is overloaded and could not be turned into a
    // std::function by itself.
    setOpener(ImportReaderEventsOpener, std::function<void()>([] { ImportReaderEvents(); }));
    setOpener(GenerateSchedulesOpener, std::function<void()>([] { GenerateSchedules(); }));
    setOpener(BookScheduleAsExecutedOpener, std::function<void()>([] { BookScheduleAsExecuted(); }));
    setOpener(SetUpYearVacationOpener, std::function<void()>([] { SetUpYearVacation(); }));
    setOpener(VerifyMonthRecordsOpener, std::function<void()>([] { VerifyMonthRecords(); }));
}

} // namespace tmr::timerecords
