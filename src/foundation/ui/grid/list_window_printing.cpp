// The list window's printing: the printed columns, the title, the grid's
// print with its totals and groups, the printer's set-up and the export.

#include "foundation/ui/grid/list_window.h"

#include "foundation/grid/grid_print.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/print_table.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/visible_columns_dialog.h"
#include "foundation/ui/print/print_title_dialog.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

const QString printSignature = u"Wydrukowano w systemie ORB"_s;

// A4 is the answer for an empty name, a printer the system does not know and a default page size
// outside the four listed.
PaperSize paperOfPrinter(const QString &printerName)
{
    if (printerName.isEmpty())
        return PaperSize::A4;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return PaperSize::A4;
    switch (info.defaultPageSize().id()) {
    case QPageSize::A3:
        return PaperSize::A3;
    case QPageSize::A5:
        return PaperSize::A5;
    case QPageSize::Letter:
        return PaperSize::Letter;
    case QPageSize::Legal:
        return PaperSize::Legal;
    default:
        return PaperSize::A4;
    }
}

// Headings, texts and values share one column index, so all three lose the column together. Rows
// may be shorter than the headings; those that do not reach the column are left as they are.
void removePrintColumn(PrintTable &table, int column)
{
    table.columns.removeAt(column);
    for (QStringList &row : table.rows) {
        if (column < row.size())
            row.removeAt(column);
    }
    for (QVariantList &row : table.values) {
        if (column < row.size())
            row.removeAt(column);
    }
}

// The rows of a printed table put in the order of one column's values
// (stable), so that each group prints in one piece.
void sortPrintRows(PrintTable &table, int column)
{
    // Row numbers are sorted instead of the rows, so texts and values can follow the same order:
    // [2, 0, 1] means that the third row prints first.
    QList<int> order(table.rowCount());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&](int row) { return table.value(row, column); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QVariant va = key(a);
        const QVariant vb = key(b);
        const std::optional<double> na = printValueNumber(va);
        const std::optional<double> nb = printValueNumber(vb);
        // Two numbers compare by value, so 9 comes before 10, where text would put 10 first.
        // Otherwise the displayed texts decide, by the rules of the user's locale.
        if (na && nb)
            return *na < *nb;
        return table.text(a, column).localeAwareCompare(table.text(b, column)) < 0;
    });
    // The rows are written into a copy, because writing in place would overwrite rows still to be
    // read. The table may hold fewer value rows than text rows, hence the bounds check.
    PrintTable sorted = table;
    for (int i = 0; i < order.size(); ++i) {
        sorted.rows[i] = table.rows.at(order.at(i));
        if (order.at(i) < table.values.size() && i < sorted.values.size())
            sorted.values[i] = table.values.at(order.at(i));
    }
    table = sorted;
}

} // namespace

// --- Print, printer, export ----------------------------------------------------------

void TSYSF::DrukowaneKolumnyClick()
{
    ChoosePrintedColumns(*DS, m_unprinted);
}

// The set names the columns left out, not those printed, so a column it does not know is offered
// as printed. The return value tells only whether the dialog was accepted: changes applied before
// a cancel stay in the set.
bool ChoosePrintedColumns(DataGrid &grid, QSet<QString> &unprinted)
{
    VisibleColumnsDialog dialog(&grid);
    dialog.setWindowTitle(u"Drukowane kolumny"_s);
    // The caption names the visible columns; here the title says it all.
    dialog.caption()->hide();
    QList<VisibleColumnEntry> entries;
    for (const QString &field : grid.fieldsInDisplayOrder(true)) {
        // The mark column is not offered for choice, so its place in the set does not change here.
        if (field == QString::fromUtf16(MarkField))
            continue;
        entries.append({field, grid.captionOf(grid.columnOf(field)), !unprinted.contains(field)});
    }
    dialog.setEntries(entries);
    // Only the listed fields are added or removed; names in the set that the grid does not show at
    // present keep their state.
    const auto apply = [&dialog, &unprinted] {
        for (const VisibleColumnEntry &entry : dialog.entries()) {
            if (entry.visible)
                unprinted.remove(entry.field);
            else
                unprinted.insert(entry.field);
        }
    };
    QObject::connect(&dialog, &VisibleColumnsDialog::applied, &dialog, apply);
    const bool accepted = showModal(dialog) == QDialog::Accepted;
    if (accepted)
        apply();
    return accepted;
}

void LeaveOutUnprinted(PrintTable &table, const QSet<QString> &unprinted)
{
    // From the last column to the first, because removing one shifts those after it: going
    // upwards, removing column 2 would move column 3 to its place and skip it.
    for (int c = int(table.columns.size()) - 1; c >= 0; --c) {
        if (unprinted.contains(table.columns.at(c).field))
            removePrintColumn(table, c);
    }
}

// Joins the window's title with the filters in force, each after a space: TYTUL "Lista", a checked
// SROK labelled "Rok" and EROK at 2024 give "Lista Rok 2024". Hidden controls add nothing, even
// when they are checked.
QString TSYSF::PrintTitle() const
{
    QString title = TYTUL;
    const auto add = [&title](const QString &text) { title += u' ' + text; };
    if (Sterowanie1->isVisibleTo(this) && QG->Active()) {
        add(u"Rejestr :"_s);
        const RegisterQuery::Row *row = QG->currentRow();
        add(row ? row->REJ_NAZWA : QString());
    }
    if (SROK->isVisibleTo(this) && SROK->isChecked()) {
        add(SROK->text());
        if (EROK->isVisibleTo(this))
            add(QString::number(EROK->value()));
    }
    if (SMC->isVisibleTo(this) && SMC->isChecked()) {
        add(SMC->text());
        if (EMC->isVisibleTo(this))
            add(QString::number(EMC->value()));
    }
    // A hidden SOKRES means that the period is not optional, so the visible dates are added; a
    // visible one must be checked.
    if (!SOKRES->isVisibleTo(this) || SOKRES->isChecked()) {
        if (EOD->isVisibleTo(this)) {
            add(LOD->text());
            add(EOD->text());
        }
        if (EDO->isVisibleTo(this)) {
            add(LDO->text());
            add(EDO->text());
        }
    }
    for (QRadioButton *option : {CB1, CB2, CB3, CB4, CB5, CB6, CB7}) {
        if (option->isVisibleTo(this) && option->isChecked())
            add(option->text());
    }
    return title;
}

// Builds the document without showing it. When the rows or the company name cannot be read, the
// error is reported here and the empty result tells Action7Execute to stop.
std::optional<ReportDocument> TSYSF::ScreenPrint(const QString &title, const QString &dateText)
{
    PrintTable table;
    QString company;
    try {
        table = DS->printTable();
        company = OwnCompanyNameForPrint();
    } catch (...) {
        reportCurrentException();
        return std::nullopt;
    }
    // Must come before the totals are gathered, since these are matched to the remaining columns
    // by position.
    LeaveOutUnprinted(table, m_unprinted);

    GridPrintOptions options;
    options.headerTexts = {company,
                           u"Operator : "_s + wSYSTEM[SystemSlot::UserFullName] + u'\n' + u"Data wydruku : "_s + dateText,
                           u" Program : "_s + wSYSTEM[SystemSlot::ApplicationTitle] + u"\n\n"_s + title};
    options.signature = printSignature;
    options.orientation = Wydruk_Orientacja;
    options.paper = paperOfPrinter(Wydruk_Drukarka);
    // Adds one total and one column description for each printed column, in the table's order.
    // Leaving one out would shift the totals of the columns after it.
    for (const PrintTableColumn &column : std::as_const(table.columns)) {
        const int index = DS->columnOf(column.field);
        const GridColumnSpec &spec = QS->columnSpec(index);
        options.totals.append(spec.total == TotalKind::Sum       ? PrintTotal::Sum
                              : spec.total == TotalKind::Average ? PrintTotal::Average
                                                                 : PrintTotal::None);
        options.columnSpecs.append(spec);
    }
    if (!m_printGroupField.isEmpty()) {
        const int group = table.columnOf(m_printGroupField);
        // The group column may have been left out of the print; the rows then keep their order and
        // print without groups. Sorting moves rows only, so the totals gathered above still fit
        // their columns.
        if (group >= 0) {
            sortPrintRows(table, group);
            options.groupColumn = group;
        }
    }
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    document.title = u"ORB - "_s + title;
    document.printerName = Wydruk_Drukarka;
    return document;
}

void TSYSF::Action7Execute()
{
    QString title = PrintTitle();
    const QDateTime now = workstationNow();
    QString dateText = formatShortDate(now.date()) + u' ' + formatShortTime(now.time());
    // The dialog's result is not asked for: however it closes, the two texts as they then stand go
    // to print. They change only the print, not the window's own title.
    if (zlDrukTytul) {
        TDRUKTYT dialog(this);
        dialog.Etytul->setText(title);
        dialog.EDATA->setText(dateText);
        showModal(dialog);
        title = dialog.Etytul->text();
        dateText = dialog.EDATA->text();
    }
    const std::optional<ReportDocument> document = ScreenPrint(title, dateText);
    if (!document)
        return;
    ReportMailValues &shared = reportMailValues();
    // The values are shared between previews, so this window's export setting holds for its own
    // preview and is put back to true afterwards.
    shared.exportAllowed = Preview_Eksport;
    previewReport(*document, this);
    shared.exportAllowed = true;
}

void TSYSF::Action11Execute()
{
    if (!printerInstalled()) {
        warning(noPrinterWarningText());
        return;
    }
    QPrinter printer;
    // Without a chosen printer the QPrinter keeps the system's default.
    if (!Wydruk_Drukarka.isEmpty())
        printer.setPrinterName(Wydruk_Drukarka);
    printer.setPageOrientation(Wydruk_Orientacja == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    // Read after the window's printer has been set, so only a different choice in the dialog
    // counts as a change. Accepting the default printer leaves Wydruk_Drukarka empty, and
    // ScreenPrint then takes A4 for the paper.
    const QString before = printer.printerName();
    QPrintDialog dialog(&printer, this);
    if (showModal(dialog) != QDialog::Accepted)
        return;
    // The orientation is taken over on every acceptance, even when the printer stays the same; a
    // cancelled dialog changes neither.
    Wydruk_Orientacja = printer.pageLayout().orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                                      : PageOrientation::Portrait;
    if (printer.printerName() != before)
        Wydruk_Drukarka = printer.printerName();
}

void TSYSF::Action8Execute()
{
    ExportGridToExcel(*DS, false);
}

} // namespace tmr
