/*
 * Lets the user choose a date, an hour and a set of marked employees, and hands them to
 * OpenEmergencyShifts. The constructor only builds and connects the widgets; the data is loaded by
 * showEvent, again at each opening. The filter lives in m_filterColumn and m_filterPhrase: the
 * narrowing and reset buttons change these two and then call ReopenEmployeeQuery, which turns them
 * into the grid's row filter. Search and narrowing both work on the column the grid is sorted by.
 * Methods that reach the database report exceptions themselves, so none passes out into Qt's event
 * handling.
 */
#include "modulelib/ui/emergency_opening_window.h"

#include "employees/card/extra_field_labels.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/grid/data_grid.h"
#include "modulelib/emergency_opening.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/presence/reader_event_queries.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"
#include "foundation/grid/grid_column_builders.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Identifies a row for marking and for finding it again after a reload, since row numbers change
// with sorting and filtering.
const QString employeeKey = u"KON_ID"_s;

// The four fixed columns come first and the extra ones follow in number order.
// applyExtraColumnTitles addresses them by that position, so a new fixed column means changing its
// offset as well.
QList<GridColumnSpec> employeeColumns()
{
    QList<GridColumnSpec> specs{ColumnSpec(u"KON_KONTO"_s, u"Numer"_s, 50),
                                ColumnSpec(u"KON_NAZWA1"_s, u"Nazwisko"_s, 150),
                                ColumnSpec(u"KON_NAZWA2"_s, u"Imię"_s, 100),
                                ColumnSpec(u"KON_STAN"_s, u"Jednostka"_s, 150)};
    for (int i = 1; i <= employees::ExtraFieldCount; ++i)
        specs.append(Hidden(ColumnSpec(u"KON_NAZ"_s + QString::number(i), u"Dodatkowe"_s + QString::number(i), 60)));
    return specs;
}

} // namespace

TTMRF14::TTMRF14(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TTMRF14"_s);

    EOD = new QLineEdit(this);
    EOD->setObjectName(u"EOD"_s);
    // The date changes through the picker alone, which keeps the text in the form formatShortDate
    // writes.
    EOD->setReadOnly(true);
    SEOD = new QToolButton(this);
    SEOD->setObjectName(u"SEOD"_s);
    SEOD->setText(u"..."_s);
    GODZ = new QLineEdit(this);
    GODZ->setObjectName(u"GODZ"_s);
    // Two digits (the first optional), ":", two digits.
    GODZ->setInputMask(u"09:99; "_s);
    // Set here and not in showEvent, so an hour typed earlier is still there when the same window
    // is shown again, while the date goes back to today.
    GODZ->setText(u"06:00"_s);
    BitBtn1 = NamedButton(this, u"BitBtn1"_s, u"Otwórz zmianę"_s);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    DS->setReadOnly(true);
    DS->model()->setKeyField(employeeKey);
    DS->setColumnSpecs(employeeColumns());
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor; // the lists' money-green
    appearance.stripes = true;
    DS->setAppearance(appearance);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Label4 = new QLabel(u"Kolumna : Numer części"_s, this);
    Label4->setObjectName(u"Label4"_s);
    BitBtn2 = NamedButton(this, u"BitBtn2"_s, u"Zawężenie wg frazy"_s);
    BitBtn2->setToolTip(u"Zawężenie wg frazy"_s);
    BZerowanie = NamedButton(this, u"BZerowanie"_s, u"Zerowanie zawężenia"_s);
    BZerowanie->setToolTip(u"Zerowanie zawężenia"_s);

    auto *top = new QHBoxLayout;
    auto *dateLabel = new QLabel(u"Data otwarcia zmiany :"_s, this);
    dateLabel->setBuddy(EOD);
    auto *hourLabel = new QLabel(u"Godzina otwarcia :"_s, this);
    hourLabel->setBuddy(GODZ);
    top->addWidget(dateLabel);
    top->addWidget(EOD);
    top->addWidget(SEOD);
    top->addSpacing(16);
    top->addWidget(hourLabel);
    top->addWidget(GODZ);
    top->addStretch();
    top->addWidget(BitBtn1);

    auto *searchBox = new QGroupBox(u" Szukaj :"_s, this);
    auto *searchRow = new QHBoxLayout(searchBox);
    auto *phraseLabel = new QLabel(u"Fraza :"_s, searchBox);
    phraseLabel->setBuddy(Edit1);
    searchRow->addWidget(phraseLabel);
    searchRow->addWidget(Edit1, 1);
    searchRow->addWidget(Label4, 1);
    searchRow->addWidget(BitBtn2);
    searchRow->addWidget(BZerowanie);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DS, 1);
    layout->addWidget(searchBox);
    resize(760, 520);

    connect(SEOD, &QToolButton::clicked, this, &TTMRF14::pickDate);
    connect(BitBtn1, &QPushButton::clicked, this, &TTMRF14::OtworzZmiane);
    connect(BitBtn2, &QPushButton::clicked, this, &TTMRF14::Zawezenie);
    connect(BZerowanie, &QPushButton::clicked, this, &TTMRF14::Zerowanie);
    // textEdited reports typing by the user, not text set by the program.
    connect(Edit1, &QLineEdit::textEdited, this, &TTMRF14::search);
    // The label names the sort column, which tells the user where a typed phrase will be looked
    // for.
    connect(DS, &DataGrid::sortCaptionChanged, Label4, &QLabel::setText);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They must not reset the list, or the user would lose filter and date in the middle of
// the work.
void TTMRF14::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    setWindowTitle(ServiceCaption(u"Awaryjne otwarcie zmiany na RCP"_s, objectName()));
    // Cleared before the reload, because ReopenEmployeeQuery builds its filter from these two
    // fields.
    m_filterColumn.clear();
    m_filterPhrase.clear();
    ReopenEmployeeQuery();
    applyExtraColumnTitles();
    EOD->setText(formatShortDate(workstationToday()));
    BitBtn1->setEnabled(MayWriteData());
}

// Starts again from the hidden default columns each time, so a title removed from the dictionary
// since the last opening hides its column again.
void TTMRF14::applyExtraColumnTitles()
{
    try {
        // Without the dictionary entry every extra column stays hidden.
        const QSqlDatabase db = dataModule().POLACZENIE();
        const bool titled =
            DictionaryEntry(db, ExtraFieldKind, u"SLO_KOD"_s, u"O"_s, {u"SLO_ID"_s}).has_value();
        const QList<employees::ExtraLabel> labels =
            titled ? employees::ExtraFieldLabels(db) : QList<employees::ExtraLabel>();
        QList<GridColumnSpec> specs = employeeColumns();
        for (int i = 0; i < employees::ExtraFieldCount; ++i) {
            // Index 4 is the first column after the four fixed ones, so i = 0 is KON_NAZ1.
            GridColumnSpec &spec = specs[4 + i];
            // value(i) gives a default label when the list is shorter or empty, so no index check
            // is needed. An empty title leaves the column hidden.
            QString title = labels.value(i).visible ? labels.value(i).caption : QString();
            // The captions are written as form labels; "Dział :" becomes the column heading
            // "Dział".
            if (title.endsWith(u" :"_s))
                title.chop(2);
            spec.visible = !title.isEmpty();
            if (spec.visible)
                spec.caption = title;
        }
        DS->setColumnSpecs(specs);
        for (const GridColumnSpec &spec : std::as_const(specs))
            DS->setColumnVisible(spec.field, spec.visible);
    } catch (...) {
        reportCurrentException();
    }
}

// Takes the first field of the grid's order without its direction: "KON_NAZWA1 DESC, KON_KONTO"
// gives "KON_NAZWA1". With no order it falls back to KON_KONTO, the column the list is opened by.
QString TTMRF14::searchColumn() const
{
    QString column = DS->orderFields().section(u',', 0, 0).trimmed();
    if (column.endsWith(u" DESC"_s, Qt::CaseInsensitive))
        column = column.chopped(5).trimmed();
    return column.isEmpty() ? u"KON_KONTO"_s : column;
}

// Reloads the list with the current filter and, if a key is given, goes back to that employee.
// When the filter has removed the employee, rowOfKey finds no row and the current row is left as
// the reload set it.
void TTMRF14::ReopenEmployeeQuery(const QVariant &employeeId)
{
    try {
        // Any edit still open in the grid has to end before the query under it is replaced.
        DS->finishEditing();
        DS->setQuery(dataModule().POLACZENIE(), u"SELECT * FROM hkontrah WHERE KON_TYP = 'P'"_s);
        QList<GridRowFilter> filters;
        // An empty column name means no filter. An empty phrase with a column set still passes a
        // filter on.
        if (!m_filterColumn.isEmpty())
            filters.append(GridRowFilter{m_filterColumn, m_filterPhrase});
        DS->model()->setRowFilters(filters);
        DS->open(u"KON_KONTO"_s);
        if (employeeId.isValid())
            if (const std::optional<int> row = DS->model()->rowOfKey(employeeId))
                DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF14::Zawezenie()
{
    // The key is read before the reload, which replaces the rows it comes from; the same holds in
    // Zerowanie.
    const QVariant current = DS->currentKey();
    m_filterColumn = searchColumn();
    m_filterPhrase = Edit1->text();
    ReopenEmployeeQuery(current);
}

void TTMRF14::Zerowanie()
{
    const QVariant current = DS->currentKey();
    m_filterColumn.clear();
    m_filterPhrase.clear();
    ReopenEmployeeQuery(current);
}

void TTMRF14::search(const QString &text)
{
    if (text.isEmpty() || !DS->model()->isOpen())
        return;
    try {
        // A sorted grid is searched through its sort column. Without an order the model is
        // searched directly, and searchColumn then answers KON_KONTO.
        if (!DS->orderFields().isEmpty()) {
            LocateInSortColumn(*DS, text);
            return;
        }
        if (const std::optional<int> row = DS->model()->locate(searchColumn(), text))
            DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF14::pickDate()
{
    TDATAF &picker = DATAF();
    const std::optional<QDate> shown = parseDate(EOD->text());
    // DATA carries the date both ways: it is preset from the field, or with today when the field
    // holds no valid date, and read back once the modal window has closed.
    picker.DATA = shown && shown->isValid() ? *shown : workstationToday();
    showModal(picker);
    EOD->setText(formatShortDate(picker.DATA));
}

void TTMRF14::OtworzZmiane()
{
    try {
        // The marked employees in the grid's order.
        QList<std::pair<int, QVariant>> marked;
        // Marked keys are paired with their present row so they can be sorted as the user sees
        // them: keys found in rows 7, 2 and 5 are passed on as 2, 5, 7. A key that has no row in
        // the model is skipped.
        for (const QVariant &key : DS->model()->markedKeys())
            if (const std::optional<int> row = DS->model()->rowOfKey(key))
                marked.append({*row, key});
        std::sort(marked.begin(), marked.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<OpeningEmployee> employees;
        for (const auto &[row, key] : std::as_const(marked))
            employees.append({key.toInt(), DS->model()->value(row, u"KON_KONTO"_s).toString(),
                              DS->model()->value(row, u"KON_NAZWA1"_s).toString(),
                              DS->model()->value(row, u"KON_NAZWA2"_s).toString()});
        // A date that cannot be read goes on as an invalid QDate and an empty selection as an
        // empty list; neither is checked here. displayText keeps the mask's blanks, so an hour
        // without its first digit arrives as " 6:00", still five characters long.
        OpenEmergencyShifts(dataModule().POLACZENIE(), parseDate(EOD->text()).value_or(QDate()),
                            GODZ->displayText(), employees);
    } catch (...) {
        reportCurrentException();
    }
}

// Hands out the kept window, so its widgets and their contents carry over between openings;
// whatever must be fresh has to be reset in showEvent.
TTMRF14 &TMRF14()
{
    return keptWindow<TTMRF14>();
}

} // namespace tmr::modulelib
