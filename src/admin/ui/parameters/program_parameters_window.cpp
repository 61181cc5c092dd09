/*
 * Builds the program parameters window from a table of bindings, and loads and saves the values
 * block by block. Each binding has a Bound entry with its controls, the values held while its tab
 * is not built, and the values last loaded. FormShow loads the active blocks, show() and shown()
 * translate between strings and controls, and hiding the window leads through FormClose to
 * saveBlock, which compares shown with loaded values. Tabs are built on demand, so code that needs
 * a control goes through control(), while code running during building uses builtControl(). Three
 * record buffers serve the registers, the company and its envelope text.
 */
#include "admin/ui/parameters/program_parameters_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "dictionaries/ui/dictionary_window.h"
#include "admin/parameters/parameter_actions.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/progress.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "platform/clock.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHash>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

using admin::FieldKind;
using admin::ParameterBlock;
using admin::ParameterField;

// Button ids equal item positions, so the checked id is directly the number stored for a choice.
// The QButtonGroup is a child of the box, which is how buttonsOf finds it again.
QGroupBox *radioGroup(const QString &title, const QStringList &items, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *buttons = new QButtonGroup(group);
    auto *layout = new QVBoxLayout(group);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], group);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

QButtonGroup *buttonsOf(const QWidget *group)
{
    return group ? group->findChild<QButtonGroup *>() : nullptr;
}

// Gives -1 when no button is checked, and also for a null widget or one without a button group, so
// callers can pass the result of a failed lookup.
int radioIndex(const QWidget *group)
{
    const QButtonGroup *buttons = buttonsOf(group);
    return buttons ? buttons->checkedId() : -1;
}

// An index without a button, such as -1 or 7 in a group of three, clears the selection. That is
// how an empty or unreadable stored value is displayed.
void setRadioIndex(QWidget *group, int index)
{
    QButtonGroup *buttons = buttonsOf(group);
    if (!buttons)
        return;
    if (QAbstractButton *button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its checked button.
    buttons->setExclusive(false);
    for (QAbstractButton *button : buttons->buttons())
        button->setChecked(false);
    // Exclusiveness has to come back before the user clicks, otherwise several items could be
    // checked at once.
    buttons->setExclusive(true);
}

QComboBox *combo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

} // namespace

// Cells of a parameter grid are fields of a separated value: their editor refuses ";".
class NoSemicolonDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class picks the editor by the cell's data; for text it is a QLineEdit, and only
        // that kind gets the validator. The editor owns the validator, so both go when editing
        // ends.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^;]*"_s), edit));
        return editor;
    }
};

// ---------------------------------------------------------------- building

TSYSF31::TSYSF31(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF31"_s);
    setWindowTitle(u"Parametry programu"_s);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    // The original shows several rows of tabs; Qt has one row, so it scrolls
    // rather than widening the window past the screen.
    PageControl1->setUsesScrollButtons(true);
    // Pages count from 1 and tabs from 0, so page 1 is tab 0; the same shift by one recurs
    // wherever a tab index is used. Only the scroll area, an empty layout and its form are made
    // here, and addTab takes over ownership of the scroll area.
    for (int page = 1; page <= admin::ParameterPageCount; ++page) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(u"TabSheet"_s + QString::number(page));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        m_forms[page] = new QFormLayout;
        layout->addLayout(m_forms[page]);
        scroll->setWidget(content);
        pages[page] = scroll;
        m_content[page] = content;
        PageControl1->addTab(scroll, admin::ParameterPageCaption(page));
    }

    // A Bound keeps a pointer to its table row, so the table must outlive the window. find() hands
    // out pointers into m_bound, so nothing may be appended after this loop. Until a tab is built,
    // held carries the values, starting with the table's initial ones.
    for (const admin::ParameterBinding &row : admin::ParameterBindings()) {
        Bound bound;
        bound.row = &row;
        for (const ParameterField &field : row.fields)
            bound.held.append(field.initial);
        m_bound.append(bound);
    }
    // Has to come before buildPage for the general tab, which puts the MSystem memo made here into
    // the layout.
    buildGeneralPage();
    // The tabs with controls of their own, loaded at every show, are built at
    // once; the others when first shown (or when a control of theirs is asked for).
    for (int page : {admin::PageGeneral, admin::PageContractors, admin::PagePrinting, admin::PageSales,
                     admin::PageFixedAssets, admin::PageLunex})
        buildPage(page);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { buildPage(index + 1); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(ScaledWidth(760), ScaledWidth(560));
}

TSYSF31::~TSYSF31() = default;

QWidget *TSYSF31::pageContent(int page)
{
    return m_content[page];
}

// Builds one tab once: bound controls first, then the tab's own ones, the dictionary buttons and a
// stretch that pushes them to the top. Only then are the held values shown and the signals
// connected. Page numbers out of range and built pages are ignored, so callers may ask freely.
void TSYSF31::buildPage(int page)
{
    if (page < 1 || page > admin::ParameterPageCount || m_built[page])
        return;
    // Marked before the work starts, because steps below come back here: followComPort asks for a
    // caption, which calls buildPage for the same tab and must return at once.
    m_built[page] = true;
    QWidget *content = pageContent(page);
    // Widgets made under a shown parent would each have to be shown: the
    // tab shown is hidden while it is built.
    const bool visible = content->isVisible();
    if (visible)
        content->hide();
    buildBoundControls(page);
    switch (page) {
    case admin::PageGeneral:
        static_cast<QVBoxLayout *>(content->layout())->addWidget(MSystem);
        break;
    case admin::PagePrinting:
        buildPrintingPage();
        break;
    case admin::PageSales:
        buildSalesPage();
        break;
    case admin::PageContractors:
        buildContractorsPage();
        break;
    case admin::PageLunex:
        buildLunexPage();
        break;
    default:
        break;
    }
    buildDictionaryButtons(page);
    static_cast<QVBoxLayout *>(content->layout())->addStretch();

    // The previous state is restored instead of set to false, since a tab can be built in the
    // middle of FormShow's loading, when control() is called from loadBlock. Clearing the flag
    // there would let the change handlers ask their questions during the rest of the load.
    const bool loading = m_loading;
    m_loading = true;
    for (Bound &bound : m_bound)
        if (bound.row->page == page)
            show(bound, bound.held);
    m_loading = loading;
    // Connected after the values are shown, so filling the new controls does not trigger the
    // handlers.
    connectPage(page);
    // The optional is empty until the first FormShow. Tabs built in the constructor are adjusted
    // there; tabs built later are adjusted here.
    if (m_administrator)
        showForAdministrator(page, *m_administrator);
    if (page == admin::PageRental)
        followComPort();
    if (visible)
        content->show();
}

// Colour boxes open the colour dialog on a double click; some memos grow
// while they are edited; a few controls act when changed.
void TSYSF31::connectPage(int page)
{
    for (const Bound &bound : m_bound)
        if (bound.row->page == page)
            for (int i = 0; i < bound.widgets.size(); ++i)
                if (bound.widgets[i] && bound.row->fields[i].kind == FieldKind::Colour)
                    bound.widgets[i]->installEventFilter(this);
    // Each entry gives a parameter and its two heights, with focus and without: memo 77 is 100
    // high while edited and 21 otherwise. The list is walked for every tab built, so memos not
    // built yet are skipped and those already registered are not given a second filter.
    for (const auto &[id, heights] : {std::pair{77, std::pair{100, 21}}, std::pair{78, std::pair{100, 21}},
                                      std::pair{334, std::pair{300, 82}}, std::pair{335, std::pair{300, 82}}}) {
        QWidget *memo = builtControl(id);
        if (memo && !m_growing.contains(memo)) {
            m_growing.insert(memo, heights);
            memo->setFixedHeight(heights.second);
            memo->installEventFilter(this);
        }
    }
    // Returns a control only if it belongs to the tab being connected. Without the page test,
    // building a further tab would connect the same signals once more and the handlers would run
    // repeatedly.
    const auto builtOnPage = [this, page](int id, int field = 0) {
        const Bound *bound = find(id);
        return bound && bound->row->page == page ? bound->widgets.value(field) : nullptr;
    };
    // idClicked reports the user's clicks only, not changes made by setRadioIndex; that is why
    // loading and building call followComPort themselves.
    for (int i = 0; i < 4; ++i)
        if (QButtonGroup *buttons = buttonsOf(builtOnPage(13, i)))
            connect(buttons, &QButtonGroup::idClicked, this, &TSYSF31::followComPort);
    if (auto *departments = qobject_cast<QCheckBox *>(builtOnPage(209, 0)))
        connect(departments, &QCheckBox::toggled, this, &TSYSF31::CB209Click);
    // idToggled comes twice for one change, for the button left and for the one chosen. RG213Click
    // ignores the first.
    if (QButtonGroup *carrier = buttonsOf(builtOnPage(213)))
        connect(carrier, &QButtonGroup::idToggled, this, &TSYSF31::RG213Click);
}

// The controls of administrators-only parameters follow the user.
void TSYSF31::showForAdministrator(int page, bool administrator)
{
    for (const Bound &bound : m_bound) {
        if (!bound.row->administratorsOnly || bound.row->page != page)
            continue;
        // Hidden fields are passed over, as making the row visible for an administrator would
        // otherwise reveal controls the table keeps out of sight.
        for (int i = 0; i < bound.widgets.size(); ++i)
            if (bound.widgets[i] && !bound.row->fields[i].hidden)
                bound.widgets[i]->setVisible(administrator);
        for (QLabel *label : bound.labels)
            if (label)
                label->setVisible(administrator);
    }
}

// Creates the controls that stand outside the binding table. The service check box goes above the
// form at position 0; the memo is only created here and is placed below the bound controls later,
// by buildPage.
void TSYSF31::buildGeneralPage()
{
    QWidget *page = pageContent(admin::PageGeneral);
    CBSerwis = CaptionLeftCheckBox(page, u"CBSerwis"_s, u"Tryb serwisowy :"_s);
    static_cast<QVBoxLayout *>(page->layout())->insertWidget(0, CBSerwis, 0, Qt::AlignLeft);
    MSystem = new QPlainTextEdit(page);
    MSystem->setObjectName(u"MSystem"_s);
    MSystem->setReadOnly(true);
    MSystem->setVisible(false);
}

// The control of one field.
QWidget *TSYSF31::createField(const admin::ParameterBinding &row, int index, QWidget *parent)
{
    // Picks the widget by the field's kind. show() and shown() cast statically by the same kind,
    // so a change of widget class here has to be made in both of them as well.
    const ParameterField &field = row.fields[index];
    QWidget *widget = nullptr;
    switch (field.kind) {
    case FieldKind::Check:
        widget = CaptionLeftCheckBox(parent, QString(), field.caption);
        break;
    case FieldKind::Choice:
        widget = radioGroup(field.caption, field.items, parent);
        break;
    case FieldKind::Bits: {
        auto *group = new QGroupBox(field.caption, parent);
        auto *layout = new QVBoxLayout(group);
        // The order of the boxes is their bit number: the first stands for 1, the second for 2,
        // the third for 4. Reordering the items changes the meaning of stored masks.
        for (const QString &item : field.items)
            layout->addWidget(new QCheckBox(item, group));
        widget = group;
        break;
    }
    case FieldKind::List:
        widget = combo({}, field.items, parent);
        break;
    case FieldKind::TextList: {
        QComboBox *list = combo({}, field.items, parent);
        list->setEditable(true);
        widget = list;
        break;
    }
    case FieldKind::Number: {
        auto *spin = new QSpinBox(parent);
        // The spin box's default range of 0 to 99 would clamp a stored value on display, and the
        // clamped number would then be saved.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        widget = spin;
        break;
    }
    case FieldKind::Memo:
        widget = new QPlainTextEdit(parent);
        break;
    case FieldKind::Label:
        widget = new QLabel(parent);
        break;
    case FieldKind::Colour:
    case FieldKind::Date:
    case FieldKind::Text:
    case FieldKind::Password: {
        auto *edit = new QLineEdit(parent);
        // Colours and dates cannot be typed: a colour comes from the dialog opened in eventFilter,
        // and a closed-period date from the picker in SBHClick.
        edit->setReadOnly(field.readOnly || field.kind == FieldKind::Colour || field.kind == FieldKind::Date);
        if (field.kind == FieldKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (field.digitsOnly)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
        // A ";" typed into one field of a separated value would shift
        // every later field when the value is read back.
        else if (!row.acceptsSemicolon(index))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[^;]*"_s), edit));
        widget = edit;
        break;
    }
    }
    // The name carries the field's index only when the row has several fields. For an id of 500 it
    // is "P500" with a single field and "P500_2" for the third of several.
    widget->setObjectName(u"P"_s + QString::number(row.id)
                          + (row.fields.size() > 1 ? u"_"_s + QString::number(index) : QString()));
    return widget;
}

// Every row of the binding table on the page gets its controls: rows of a
// group share the group's box, the others sit in the page's form.
void TSYSF31::buildBoundControls(int pageNumber)
{
    // Lives for this call only, so rows share a box when they have the same group title on the
    // same tab. The box appears where the first row of its group comes in the table.
    QHash<QString, QFormLayout *> groups; // group title → the group's form
    QWidget *page = pageContent(pageNumber);
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    for (Bound &bound : m_bound) {
        const admin::ParameterBinding &row = *bound.row;
        if (row.page != pageNumber)
            continue;
        QFormLayout *form = m_forms[row.page];
        if (!row.group.isEmpty()) {
            form = groups.value(row.group);
            if (!form) {
                auto *box = new QGroupBox(row.group, page);
                form = new QFormLayout(box);
                pageLayout->addWidget(box);
                groups.insert(row.group, form);
            }
        }
        // A group's form belongs to its box and the tab's form to the page content, so
        // parentWidget() gives the right owner for the new controls in both cases.
        QWidget *parent = form->parentWidget() ? form->parentWidget() : page;

        // The number of rows follows from the fields: 12 fields in 3 columns make 4 rows. The
        // cells are created right away because show() and shown() use item() without testing for
        // null.
        if (row.gridColumns > 0) {
            // A grid of text cells, row by row.
            auto *grid = new QTableWidget(int(row.fields.size() / row.gridColumns), row.gridColumns, parent);
            grid->setObjectName(u"P"_s + QString::number(row.id));
            grid->setHorizontalHeaderLabels(row.gridHeaders);
            grid->setItemDelegate(new NoSemicolonDelegate(grid));
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    grid->setItem(r, c, new QTableWidgetItem);
            bound.grid = grid;
            form->addRow(grid);
            // Null entries keep both lists as long as the field list, so a lookup by field index
            // gives null for a grid instead of a control of another field.
            for (int i = 0; i < row.fields.size(); ++i) {
                bound.widgets.append(nullptr);
                bound.labels.append(nullptr);
            }
            continue;
        }
        for (int i = 0; i < row.fields.size(); ++i) {
            const ParameterField &field = row.fields[i];
            if (!field.heading.isEmpty() && !field.hidden) {
                auto *heading = new QLabel(field.heading, parent);
                QFont font = heading->font();
                font.setBold(true);
                heading->setFont(font);
                form->addRow(heading);
            }
            QWidget *widget = createField(row, i, parent);
            QLabel *label = nullptr;
            // These kinds display the caption themselves, as box title or check box text, so a
            // form label would repeat it.
            const bool titled = field.kind == FieldKind::Check || field.kind == FieldKind::Choice
                                || field.kind == FieldKind::Bits;
            QWidget *line = widget;
            // A field with a hint or buttons sits in a row widget of its own with them. The Bound
            // still records the bare control, since that is what holds the value.
            if (field.kind == FieldKind::Date || !field.hint.isEmpty() || !field.buttons.isEmpty()) {
                line = new QWidget(parent);
                auto *lineLayout = new QHBoxLayout(line);
                lineLayout->setContentsMargins(0, 0, 0, 0);
                lineLayout->addWidget(widget);
                if (!field.hint.isEmpty())
                    lineLayout->addWidget(new QLabel(field.hint, line));
                addFieldButtons(row, i, lineLayout, line);
            }
            // A hidden field gets a control without a place in the form, so its value is still
            // loaded and written back at its position in the row.
            if (field.hidden) {
                widget->setParent(parent);
                widget->setVisible(false);
            } else if (titled || field.caption.isEmpty()) {
                form->addRow(line);
            } else {
                label = new QLabel(field.caption, parent);
                form->addRow(label, line);
            }
            // Done for hidden and untitled fields too (the latter with a null label), which keeps
            // position i of both lists matched to field i.
            bound.widgets.append(widget);
            bound.labels.append(label);
        }
    }
}

// The buttons beside a field: "Ustaw termin" of a closed period, and those
// the table names.
void TSYSF31::addFieldButtons(const admin::ParameterBinding &row, int index, QHBoxLayout *layout, QWidget *line)
{
    // Buttons are stored under row and field index, where fieldButton looks them up by caption.
    // The number at the end of the object name is the count registered so far, so the first is 0
    // and the next 1.
    for (const QString &caption : row.fields[index].buttons) {
        auto *button = new QPushButton(caption, line);
        button->setObjectName(u"B"_s + QString::number(row.id) + u'_' + QString::number(index) + u'_'
                              + QString::number(m_fieldButtons.value({&row, index}).size()));
        // Row pointer, index and caption are captured by value, because the loop variables are
        // gone when the click comes. The exception is caught inside, as it must not pass through
        // Qt's event loop.
        connect(button, &QPushButton::clicked, this, [this, row = &row, index, caption] {
            try {
                fieldButtonClicked(row, index, caption);
            } catch (...) {
                reportCurrentException();
            }
        });
        m_fieldButtons[{&row, index}].append(button);
        layout->addWidget(button);
    }
    if (row.fields[index].kind != FieldKind::Date)
        return;
    const auto *begin = std::begin(admin::ClosedPeriodParameters);
    // The position among the closed-period parameters tells which button this is: position 0
    // becomes SBH1. For a date not listed there, find returns the end and the result is the
    // array's length, which the limit of 3 below is there to turn away.
    const int period = int(std::find(begin, std::end(admin::ClosedPeriodParameters), row.id) - begin);
    if (period >= 3)
        return;
    auto *button = new QPushButton(u"Ustaw termin"_s, line);
    button->setObjectName(u"SBH"_s + QString::number(period + 1));
    connect(button, &QPushButton::clicked, this, [this, period] { SBHClick(period); });
    SBH[period] = button;
    layout->addWidget(button);
}

// Lays out the list of registers beside the fields of the current one. The list is filled by
// showRegisterRows, while the fields are bound to QS1 and follow its current row.
void TSYSF31::buildPrintingPage()
{
    QWidget *page = pageContent(admin::PagePrinting);
    QS1 = new RecordBuffer(this);
    GRejestry = new QTableWidget(0, 2, page);
    GRejestry->setObjectName(u"GRejestry"_s);
    GRejestry->setHorizontalHeaderLabels({u"OZN"_s, u"Nazwa"_s});
    GRejestry->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GRejestry->setSelectionBehavior(QAbstractItemView::SelectRows);
    GRejestry->setSelectionMode(QAbstractItemView::SingleSelection);
    GRejestry->verticalHeader()->hide();
    GRejestry->setColumnWidth(0, ScaledWidth(40));
    GRejestry->setColumnWidth(1, ScaledWidth(150));
    GRejestry->setMinimumWidth(ScaledWidth(220));
    connect(GRejestry, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A row of -1 means the list has no current cell. If the buffer already stands on the row
        // there is nothing to move.
        if (row < 0 || row == QS1->currentRow())
            return;
        try {
            if (QS1->moveTo(row))
                return;
        } catch (...) {
            reportCurrentException();
        }
        // The edited register could not be written: it stays the current one.
        const QSignalBlocker blocker(GRejestry);
        // Signals are blocked meanwhile, so putting the selection back does not call this handler
        // again.
        GRejestry->setCurrentCell(previous, 0);
    });

    CBOpis = combo(u"CBOpis"_s, {u"brak"_s, u"oryginał / kopia"_s, u"oryginał"_s}, page);
    CBRodzajWydruku = combo(u"CBRodzajWydruku"_s, {u"wydruk"_s, u"podgląd"_s}, page);
    EKopie = new QLineEdit(page);
    EKopie->setObjectName(u"EKopie"_s);
    ESymbol = new QLineEdit(page);
    ESymbol->setObjectName(u"ESymbol"_s);
    CBKoperta = new QComboBox(page);
    CBKoperta->setObjectName(u"CBKoperta"_s);
    // The items carry their stored number as data because it differs from their position: "wydruk"
    // is item 0 but is stored as 1. Hence this box is bound by ComboValue::Data and the others by
    // index.
    CBKoperta->addItem(u"wydruk"_s, 1);
    CBKoperta->addItem(u"brak wydruku"_s, 0);
    CBPodpisy = combo(u"CBPodpisy"_s,
                      {u"Brak"_s, u"Wystawca"_s, u"Odbiorca"_s, u"Wystawca i odbiorca"_s,
                       u"Wystawca i odbiorca jeżeli do zapłaty > 0"_s},
                      page);
    bindField(*QS1, u"REJ_PAR1"_s, CBOpis, ComboValue::Index);
    bindField(*QS1, u"REJ_PAR2"_s, CBRodzajWydruku, ComboValue::Index);
    bindField(*QS1, u"REJ_PAR3"_s, EKopie, TextKind::Integer);
    bindField(*QS1, u"REJ_NAZ1"_s, ESymbol, TextKind::Text);
    bindField(*QS1, u"REJ_DEC3"_s, CBKoperta, ComboValue::Data);
    bindField(*QS1, u"REJ_PAR4"_s, CBPodpisy, ComboValue::Index);

    auto *form = new QFormLayout;
    form->addRow(u"Sposób opisania dokumentu :"_s, CBOpis);
    form->addRow(u"Rodzaj wydruku :"_s, CBRodzajWydruku);
    form->addRow(u"Ilość kopii :"_s, EKopie);
    form->addRow(u"Symbol dokumentu ( np. księgi jakości ) :"_s, ESymbol);
    form->addRow(u"Automatyczny wydruk koperty :"_s, CBKoperta);
    form->addRow(u"Opcje podpisów :"_s, CBPodpisy);
    auto *line = new QHBoxLayout;
    line->addWidget(GRejestry);
    line->addLayout(form, 1);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(line, 1);
}

// These controls are not bound to QS2. openCompany copies the values in and saveCompany copies
// them back, which lets saving leave unchanged columns alone.
void TSYSF31::buildSalesPage()
{
    QWidget *page = pageContent(admin::PageSales);
    QS2 = new RecordBuffer(this);
    // Item 1 of the program link is the suite's accounting program.
    RGPowiazanie = radioGroup(u"Powiązanie z innymi programami :"_s,
                              {u"Brak"_s, u"Program księgowy"_s, u"Księga Przychodów i Rozchodów"_s}, page);
    RGPowiazanie->setObjectName(u"RGPowiazanie"_s);
    RGRozrachunki = radioGroup(u"Rozrachunki :"_s,
                               {u"Brak"_s, u"Rozrachunki uproszczone"_s, u"Rozrachunki pełne"_s}, page);
    RGRozrachunki->setObjectName(u"RGRozrachunki"_s);
    CBKasowa = CaptionLeftCheckBox(page, u"CBKasowa"_s, u"Rozliczenie metodą kasową :"_s);
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(RGPowiazanie);
    layout->addWidget(RGRozrachunki);
    layout->addWidget(CBKasowa, 0, Qt::AlignLeft);
}

void TSYSF31::buildContractorsPage()
{
    QWidget *page = pageContent(admin::PageContractors);
    QS3 = new RecordBuffer(this);
    QS3->onBeforePost(
        [this] {
            // A new text row gets its company and type just before it is written. openCompanyText
            // selects by these two columns, so without them the text would not be found at the
            // next show.
            if (QS3->state() == BufferState::Insert) {
                QS3->setValue(u"TXT_IDN"_s, CurrentCompanyId());
                QS3->setValue(u"TXT_TYP"_s, QString::fromUtf16(admin::CompanyTextType));
            }
            return true;
        },
        this);
    MKoperta = new QPlainTextEdit(page);
    MKoperta->setObjectName(u"MKoperta"_s);
    auto *form = new QFormLayout;
    form->addRow(u"Dodatkowy tekst na kopertę :"_s, MKoperta);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(form);
}

// The box stays empty here; loadBlock fills it with the contract registers at each show.
void TSYSF31::buildLunexPage()
{
    QWidget *page = pageContent(admin::PageLunex);
    CBRejestrUmow = new QComboBox(page);
    CBRejestrUmow->setObjectName(u"CBRejestrUmow"_s);
    auto *form = new QFormLayout;
    form->addRow(u"Domyślny rejestr umów :"_s, CBRejestrUmow);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(form);
}

// ---------------------------------------------------------------- controls

const TSYSF31::Bound *TSYSF31::find(int id, admin::ParameterStore store) const
{
    // Both number and store must match, since a registry entry and a parameter may share a number.
    for (const Bound &bound : m_bound)
        if (bound.row->id == id && bound.row->store == store)
            return &bound;
    return nullptr;
}

QWidget *TSYSF31::registryControl(int number, int field)
{
    const Bound *bound = find(number, admin::ParameterStore::Registry);
    // The pointer stays valid across buildPage, which fills the same entry, so the control can be
    // read from it afterwards.
    if (bound)
        buildPage(bound->row->page);
    return bound ? bound->widgets.value(field) : nullptr;
}

// Matches the caption exactly and builds the tab first if needed. The result is null when the row
// is unknown or the field has no such button.
QPushButton *TSYSF31::fieldButton(int id, int field, const QString &caption, bool registry)
{
    const Bound *bound = find(id, registry ? admin::ParameterStore::Registry : admin::ParameterStore::Parameter);
    if (!bound)
        return nullptr;
    buildPage(bound->row->page);
    for (QPushButton *button : m_fieldButtons.value({bound->row, field}))
        if (button->text() == caption)
            return button;
    return nullptr;
}

// Looks up without building, so it gives null for a tab not built yet. Code that runs during
// building relies on this; elsewhere control() is the one to use.
QWidget *TSYSF31::builtControl(int id, int field) const
{
    const Bound *bound = find(id);
    return bound ? bound->widgets.value(field) : nullptr;
}

QWidget *TSYSF31::control(int id, int field)
{
    if (const Bound *bound = find(id))
        buildPage(bound->row->page);
    return builtControl(id, field);
}

// Null is a normal answer here: check boxes, choices, bit groups, hidden fields and fields without
// a caption have no label of their own.
QLabel *TSYSF31::caption(int id, int field)
{
    const Bound *bound = find(id);
    if (bound)
        buildPage(bound->row->page);
    return bound ? bound->labels.value(field) : nullptr;
}

// Treats a combo box and a radio group alike. An unknown parameter yields a null widget, for which
// setRadioIndex does nothing.
void TSYSF31::choose(int id, int field, int item)
{
    QWidget *widget = control(id, field);
    if (auto *list = qobject_cast<QComboBox *>(widget))
        list->setCurrentIndex(item);
    else
        setRadioIndex(widget, item);
}

int TSYSF31::chosen(int id, int field)
{
    QWidget *widget = control(id, field);
    if (auto *list = qobject_cast<QComboBox *>(widget))
        return list->currentIndex();
    return radioIndex(widget);
}

// Puts a row's strings into its controls, or keeps them in held until the tab is built. A list
// shorter than the row is allowed: the missing values count as empty.
void TSYSF31::show(Bound &bound, const QStringList &values)
{
    if (!built(bound)) {
        bound.held = values;
        return;
    }
    if (bound.grid) {
        // The fields run along the rows: with 3 columns, field 7 goes to row 7 / 3 = 2 and column
        // 7 % 3 = 1. shown() reads them back by the same rule.
        for (int i = 0; i < bound.row->fields.size(); ++i)
            bound.grid->item(i / bound.row->gridColumns, i % bound.row->gridColumns)->setText(values.value(i));
        return;
    }
    for (int i = 0; i < bound.widgets.size(); ++i) {
        QWidget *widget = bound.widgets[i];
        const QString value = values.value(i);
        switch (bound.row->fields[i].kind) {
        case FieldKind::Check:
            static_cast<QCheckBox *>(widget)->setChecked(value == u"1"_s);
            break;
        case FieldKind::Choice:
            // A value that is not a number becomes -1, which leaves no item chosen rather than
            // silently picking the first.
            setRadioIndex(widget, ReadInteger(value).value_or(-1));
            break;
        case FieldKind::Bits: {
            // Each box tests its own bit: a mask of 5 ticks the first box (1) and the third (4).
            // An unreadable value ticks none.
            const int mask = ReadInteger(value).value_or(0);
            const QList<QCheckBox *> boxes = widget->findChildren<QCheckBox *>();
            for (int k = 0; k < boxes.size(); ++k)
                boxes[k]->setChecked((mask & (1 << k)) != 0);
            break;
        }
        case FieldKind::List:
            static_cast<QComboBox *>(widget)->setCurrentIndex(ReadInteger(value).value_or(-1));
            break;
        case FieldKind::TextList:
            static_cast<QComboBox *>(widget)->setCurrentText(value);
            break;
        case FieldKind::Number:
            static_cast<QSpinBox *>(widget)->setValue(ReadInteger(value).value_or(0));
            break;
        case FieldKind::Memo:
            static_cast<QPlainTextEdit *>(widget)->setPlainText(value);
            break;
        case FieldKind::Label:
            static_cast<QLabel *>(widget)->setText(value);
            break;
        case FieldKind::Colour: {
            auto *edit = static_cast<QLineEdit *>(widget);
            edit->setText(value);
            QPalette palette = edit->palette();
            const QColor colour = toQColor(ReadInteger(value).value_or(0));
            // Background and text get the same colour, so the box looks like a plain swatch while
            // its text still holds the number that shown() returns.
            palette.setColor(QPalette::Base, colour);
            palette.setColor(QPalette::Text, colour);
            edit->setPalette(palette);
            break;
        }
        case FieldKind::Text:
        case FieldKind::Password:
        case FieldKind::Date:
            static_cast<QLineEdit *>(widget)->setText(value);
            break;
        }
    }
}

// The reverse of show(): one string per field, in field order. saveBlock and hasChanges compare
// this list with loaded, so both directions must keep the same text forms.
QStringList TSYSF31::shown(const Bound &bound) const
{
    if (!built(bound))
        return bound.held; // its tab never shown: nothing was edited
    QStringList values;
    if (bound.grid) {
        for (int i = 0; i < bound.row->fields.size(); ++i)
            values.append(bound.grid->item(i / bound.row->gridColumns, i % bound.row->gridColumns)->text());
        return values;
    }
    for (int i = 0; i < bound.widgets.size(); ++i) {
        QWidget *widget = bound.widgets[i];
        switch (bound.row->fields[i].kind) {
        case FieldKind::Check:
            values.append(static_cast<QCheckBox *>(widget)->isChecked() ? u"1"_s : u"0"_s);
            break;
        case FieldKind::Choice: {
            const int index = radioIndex(widget);
            // No selection is written as an empty string, not as "-1", so an unset value remains
            // empty after loading and saving.
            values.append(index < 0 ? QString() : QString::number(index));
            break;
        }
        case FieldKind::List: {
            const int index = static_cast<QComboBox *>(widget)->currentIndex();
            values.append(index < 0 ? QString() : QString::number(index));
            break;
        }
        case FieldKind::Bits: {
            // Collects the ticked boxes into one number: the first and third give 1 | 4 = 5.
            int mask = 0;
            const QList<QCheckBox *> boxes = widget->findChildren<QCheckBox *>();
            for (int k = 0; k < boxes.size(); ++k)
                if (boxes[k]->isChecked())
                    mask |= 1 << k;
            values.append(QString::number(mask));
            break;
        }
        case FieldKind::TextList:
            values.append(static_cast<QComboBox *>(widget)->currentText());
            break;
        case FieldKind::Number:
            values.append(QString::number(static_cast<QSpinBox *>(widget)->value()));
            break;
        case FieldKind::Memo:
            values.append(static_cast<QPlainTextEdit *>(widget)->toPlainText());
            break;
        case FieldKind::Label:
            values.append(static_cast<QLabel *>(widget)->text());
            break;
        case FieldKind::Colour:
        case FieldKind::Text:
        case FieldKind::Password:
        case FieldKind::Date:
            values.append(static_cast<QLineEdit *>(widget)->text());
            break;
        }
    }
    return values;
}

// ---------------------------------------------------------------- show

int TSYSF31::ShowModal()
{
    // Loads before the loop starts, so the window appears with its values already in place.
    FormShow();
    return showModal(*this);
}

// Page 0 marks a block without a tab, which is active for every user. A block whose tab is hidden
// is neither loaded nor saved.
bool TSYSF31::blockActive(ParameterBlock block) const
{
    const int page = admin::ParameterBlockPage(block);
    return page == 0 || m_visible[page];
}

// Prepares a kept window for a new show: visibility by the user's rights first, then the values.
// m_shown becomes true only after the active blocks have loaded, and FormClose saves nothing
// without it.
void TSYSF31::FormShow()
{
    m_shown = false;
    m_loadFailed = false;
    // While this is set, CB209Click and RG213Click ignore changes, so loading a tick does not ask
    // to change data.
    m_loading = true;
    setWindowTitle(ServiceCaption(u"Parametry programu"_s, objectName()));
    const bool administrator = IsAdministrator();
    for (int page = 1; page <= admin::ParameterPageCount; ++page) {
        m_visible[page] = admin::ParameterPageVisible(page, administrator);
        PageControl1->setTabVisible(page - 1, m_visible[page]);
    }
    PageControl1->setCurrentIndex(0);
    CBSerwis->setVisible(administrator);
    CBSerwis->setChecked(false);
    for (QPushButton *button : SBH)
        if (button)
            button->setVisible(administrator);
    // Remembered for tabs that are built later, while the window is open; the loop below only
    // reaches those built so far.
    m_administrator = administrator;
    for (int page = 1; page <= admin::ParameterPageCount; ++page)
        if (m_built[page])
            showForAdministrator(page, administrator);
    const bool service = wSYSTEM[SystemSlot::Nick] == QStringView(ServiceNick);
    MSystem->setVisible(service);
    // The text is emptied for other users and not merely hidden, as the window may have been shown
    // to the service user before.
    MSystem->setPlainText(service ? admin::ServiceMemoText(dataModule().connectionString()) : QString());

    try {
        for (ParameterBlock block : admin::ParameterBlockOrder())
            if (blockActive(block))
                loadBlock(block);
        m_shown = true;
    } catch (...) {
        m_loadFailed = true;
        reportCurrentException();
    }
    // Reached after a failed load too, so the handlers are not left switched off.
    m_loading = false;
}

// Loads a block in two steps: the block's own controls and lists first, then its bound parameters.
// The order matters for lists filled here, where the value can be selected only once the items
// exist.
void TSYSF31::loadBlock(ParameterBlock block)
{
    switch (block) {
    case ParameterBlock::Sales:
        openCompany();
        break;
    case ParameterBlock::Printing:
        openRegisters();
        break;
    case ParameterBlock::Contractors:
        openCompanyText();
        break;
    case ParameterBlock::FixedAssets: {
        const QStringList accounts = admin::ChartOfAccountsItems(
            dataModule().POLACZENIE(), workstationToday().year(), CurrentCompanyId());
        for (int id = 105; id <= 107; ++id)
            if (auto *list = qobject_cast<QComboBox *>(control(id, 2))) {
                // clear() also drops the current selection, so it has to come before the loop that
                // shows the loaded values.
                list->clear();
                list->addItems(accounts);
            }
        break;
    }
    case ParameterBlock::Lunex: {
        const admin::ContractRegisters registers = admin::LoadContractRegisters(dataModule().POLACZENIE());
        CBRejestrUmow->clear();
        CBRejestrUmow->addItems(registers.names);
        // indexOf gives -1 for a register that is no longer listed, which leaves the box without a
        // selection.
        CBRejestrUmow->setCurrentIndex(int(registers.names.indexOf(registers.chosen)));
        break;
    }
    default:
        break;
    }
    for (Bound &bound : m_bound) {
        if (bound.row->block != block)
            continue;
        // loaded is the reference for later comparison: SaveBinding and hasChanges both set it
        // against what the controls show.
        bound.loaded = admin::LoadBinding(*bound.row, shown(bound));
        show(bound, bound.loaded);
    }
    if (block == ParameterBlock::Rental)
        followComPort();
}

// Sets up the buffer anew at each show, as the company may differ from last time. Old parameters
// are cleared before the new ones are set, and the list is filled only after the query is open.
void TSYSF31::openRegisters()
{
    const admin::BoundQuery query = admin::PrintingRegistersQuery(CurrentCompanyId());
    QS1->close();
    QS1->setDatabase(dataModule().POLACZENIE());
    QS1->setTable(u"hrejestry"_s);
    QS1->setSql(query.sql);
    QS1->clearParameters();
    for (const auto &[name, value] : query.parameters)
        QS1->setParameter(name, value);
    QS1->open();
    showRegisterRows();
}

void TSYSF31::showRegisterRows()
{
    // Filling the list changes its current cell. Without the blocker the handler would move the
    // buffer while the loop below is walking through it.
    const QSignalBlocker blocker(GRejestry);
    GRejestry->setRowCount(QS1->rowCount());
    const int current = QS1->currentRow();
    for (int row = 0; row < QS1->rowCount(); ++row) {
        QS1->moveTo(row);
        GRejestry->setItem(row, 0, new QTableWidgetItem(QS1->text(u"REJ_OZN"_s)));
        GRejestry->setItem(row, 1, new QTableWidgetItem(QS1->text(u"REJ_NAZWA"_s)));
    }
    if (QS1->rowCount() > 0) {
        // The loop has moved the buffer to its last row, so the starting position is restored; if
        // there was none, the first row is taken.
        QS1->moveTo(current < 0 ? 0 : current);
        GRejestry->setCurrentCell(QS1->currentRow(), 0);
    }
}

// Without a company record the two radio groups are cleared, the check box is unticked and the
// three are disabled. saveCompany likewise leaves an empty buffer alone.
void TSYSF31::openCompany()
{
    QS2->close();
    QS2->setDatabase(dataModule().POLACZENIE());
    QS2->setTable(u"hkontrah"_s);
    QS2->setSql(u"SELECT KON_ID, KON_CRM1, KON_CRM2, KON_CRM3 FROM hkontrah WHERE KON_ID=:FIRMA"_s);
    QS2->setParameter(u"FIRMA"_s, CurrentCompanyId());
    QS2->open();
    const bool found = !QS2->isEmpty();
    setRadioIndex(RGPowiazanie, found ? QS2->integer(u"KON_CRM1"_s) : -1);
    setRadioIndex(RGRozrachunki, found ? QS2->integer(u"KON_CRM2"_s) : -1);
    CBKasowa->setChecked(found && QS2->integer(u"KON_CRM3"_s) == 1);
    for (QWidget *w : std::initializer_list<QWidget *>{RGPowiazanie, RGRozrachunki, CBKasowa})
        w->setEnabled(found);
}

void TSYSF31::openCompanyText()
{
    QS3->close();
    QS3->setDatabase(dataModule().POLACZENIE());
    QS3->setTable(u"stext"_s);
    QS3->setSql(u"SELECT * FROM stext WHERE (TXT_IDN = :FIRMA) AND (TXT_TYP = :TYP)"_s);
    QS3->setParameter(u"FIRMA"_s, CurrentCompanyId());
    QS3->setParameter(u"TYP"_s, QString::fromUtf16(admin::CompanyTextType));
    QS3->open();
    // Kept to recognise an edit: saveCompanyText writes only when the memo differs from this text.
    // A missing row counts as an empty text.
    m_companyText = QS3->isEmpty() ? QString() : QS3->text(u"TXT_UWAGI"_s);
    MKoperta->setPlainText(m_companyText);
}

// ---------------------------------------------------------------- close

void TSYSF31::FormClose()
{
    // A window whose loading failed stores nothing: its controls do not show the
    // parameters. The user is told so, as changes made since would otherwise vanish.
    if (m_loadFailed) {
        m_loadFailed = false;
        warning(QString::fromUtf16(admin::UnsavedAfterLoadErrorMessage));
    }
    // False after a failed load and after an earlier close, so a second hide event does not save
    // twice.
    if (!m_shown)
        return;
    m_shown = false;
    // Reads and resets the flag in one step; if it stayed set, the next closing would drop its
    // changes too.
    if (std::exchange(m_discard, false)) {
        QS1->close();
        QS2->close();
        QS3->close();
        return;
    }
    wSYSTEM.set(SystemSlot::ServiceMode, CBSerwis->isChecked() ? u"1"_s : u"0"_s);
    for (ParameterBlock block : admin::ParameterBlockOrder())
        if (blockActive(block))
            saveBlock(block);
    QS1->close();
    QS2->close();
    QS3->close();
}

// Writes the block's buffers, then its bindings, then whatever depends on them. Each step runs in
// its own runShowingFailure, so that an error in one parameter is reported and the remaining ones
// still get their turn.
void TSYSF31::saveBlock(ParameterBlock block)
{
    switch (block) {
    case ParameterBlock::Printing:
        runShowingFailure([this] {
            if (QS1->isEditing())
                QS1->post();
        });
        break;
    case ParameterBlock::Contractors:
        runShowingFailure([this] { saveCompanyText(); });
        runShowingFailure([this] { saveExtendedDescription(); });
        break;
    default:
        break;
    }
    std::optional<QString> level;   // parameter 21 as written
    std::optional<QString> decimals; // parameter 145 as written
    for (const Bound &bound : m_bound) {
        if (bound.row->block != block)
            continue;
        runShowingFailure([&] {
            // The result holds the written text, or nothing if none is reported. Parameters 21 and
            // 145 are picked out because copies of them in wSYSTEM have to follow.
            const std::optional<QString> written = admin::SaveBinding(*bound.row, shown(bound), bound.loaded);
            if (bound.row->id == 21)
                level = written;
            else if (bound.row->id == 145)
                decimals = written;
        });
    }
    // Comes after the loop, since the session values below are set from what has just been
    // written.
    switch (block) {
    case ParameterBlock::General: {
        QStringList dates;
        for (int id : admin::ClosedPeriodParameters)
            dates.append(static_cast<QLineEdit *>(control(id))->text());
        // The slot is rebuilt from the date fields themselves, in the order of
        // ClosedPeriodParameters, so the running program uses the new limits without a restart.
        wSYSTEM.set(SystemSlot::ClosedPeriods, admin::ClosedPeriodSlot(dates));
        break;
    }
    case ParameterBlock::Sales:
        runShowingFailure([this] { saveCompany(); });
        break;
    case ParameterBlock::Goods:
        // The price mask changes only when parameter 145 was written; a text that is not a number
        // counts as 2 decimals.
        if (decimals)
            wSYSTEM.set(SystemSlot::PriceMask, admin::PriceDecimalMask(ReadInteger(*decimals).value_or(2)));
        break;
    case ParameterBlock::Production:
        if (level)
            wSYSTEM.set(SystemSlot::DocumentParameter, *level);
        break;
    case ParameterBlock::Trimo:
        runShowingFailure([this] { saveRoadCards(); });
        break;
    case ParameterBlock::Lunex:
        runShowingFailure(
            [this] { admin::SaveContractRegister(dataModule().POLACZENIE(), CBRejestrUmow->currentText()); });
        break;
    default:
        break;
    }
}

void TSYSF31::saveCompany()
{
    if (!QS2->isOpen() || QS2->isEmpty())
        return;
    // With nothing chosen, the stored link is used in place of -1, so an unknown value is passed
    // to the normalisation and not overwritten by the missing selection.
    const int link = radioIndex(RGPowiazanie) >= 0 ? radioIndex(RGPowiazanie) : QS2->integer(u"KON_CRM1"_s);
    const int settlements = radioIndex(RGRozrachunki);
    const int cash = CBKasowa->isChecked() ? 1 : 0;
    // Sets a column only if it is null or differs. An unchanged company therefore does not start
    // an edit here, and the post below is skipped.
    const auto write = [this](const QString &field, int value) {
        if (QS2->isNull(field) || QS2->integer(field) != value)
            QS2->setValue(field, value);
    };
    write(u"KON_CRM1"_s, admin::NormalisedProgramLink(link));
    if (settlements >= 0)
        write(u"KON_CRM2"_s, settlements);
    // A null column and an unticked box mean the same, so the null is kept and the record is not
    // changed just by opening the window.
    if (!(QS2->isNull(u"KON_CRM3"_s) && cash == 0))
        write(u"KON_CRM3"_s, cash);
    if (QS2->isEditing())
        QS2->post();
}

void TSYSF31::saveCompanyText()
{
    if (!QS3->isOpen())
        return;
    const QString text = MKoperta->toPlainText();
    if (text == m_companyText)
        return;
    // Without a row one is appended, and the hook set in buildContractorsPage adds its company and
    // type when post() runs.
    if (QS3->isEmpty())
        QS3->append();
    QS3->setValue(u"TXT_UWAGI"_s, text);
    QS3->post();
    // Becomes the new reference, so the same text is not regarded as changed afterwards.
    m_companyText = text;
}

bool TSYSF31::hasChanges() const
{
    if (QS1->isEditing() || (QS3->isOpen() && MKoperta->toPlainText() != m_companyText))
        return true;
    return std::ranges::any_of(m_bound, [this](const Bound &bound) { return shown(bound) != bound.loaded; });
}

void TSYSF31::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape asks. Declining to save sets m_discard, and reject() then hides the
    // window, which leads through hideEvent to FormClose. Closing in another way does not ask and
    // saves.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_shown) {
        m_discard = hasChanges() && !askSaveChanges();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSYSF31::hideEvent(QHideEvent *event)
{
    // A window minimised by the window system is not closed.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

// ---------------------------------------------------------------- handlers

void TSYSF31::SBHClick(int period)
{
    if (period < 0 || period >= 3)
        return;
    // control() builds the tab if necessary. The picker starts from the date in the field and
    // returns its choice in the same DATA member.
    auto *box = static_cast<QLineEdit *>(control(admin::ClosedPeriodParameters[period]));
    TDATAF &picker = DATAF();
    picker.DATA = admin::ClosedPeriodPickerDate(box->text());
    showModal(picker);
    const QDate date = picker.DATA;
    // An invalid date means nothing was picked; the field then keeps its text.
    if (date.isValid())
        box->setText(formatShortDate(date));
}

// Adds the buttons that open dictionaries, on the tabs named in the table. It must run before
// buildPage adds the stretch, or the buttons would end up at the bottom of the tab.
void TSYSF31::buildDictionaryButtons(int pageNumber)
{
    const struct
    {
        int page;
        int kind;
        QString caption;
    } buttons[] = {
        {admin::PageFentraDocs, 83, u"Słownik punktów kontrolnych"_s},
        {admin::PageFentraDocs, 365, u"Słownik opisu operacji"_s},
        {admin::PageAccounting, 229,
         u"Słownik podziału na miesiące zestawienia należności i zobowiązań przeterminowanych"_s},
        {admin::PageTrimoMobile, 379, u"Słownik statusów zlecenia w TrimoMobile"_s},
        {admin::PageTrimoMobile, 380, u"Słownik dokumentóww TrimoMobile"_s},
    };
    for (const auto &entry : buttons) {
        if (entry.page != pageNumber)
            continue;
        QWidget *page = pageContent(entry.page);
        auto *button = new QPushButton(entry.caption, page);
        button->setObjectName(u"BSlownik"_s + QString::number(entry.kind));
        // Copied because the table is local to this method and no longer exists when the button is
        // clicked.
        const int kind = entry.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] {
            try {
                dictionaries::OpenDictionary(kind);
            } catch (...) {
                reportCurrentException();
            }
        });
        static_cast<QVBoxLayout *>(page->layout())->addWidget(button, 0, Qt::AlignLeft);
        dictionaryButtons.append({kind, button});
    }
}

// Chooses the action by the button's caption, so a caption changed in the binding table must be
// changed here as well. A caption not known here does nothing.
void TSYSF31::fieldButtonClicked(const admin::ParameterBinding *row, int index, const QString &caption)
{
    const Bound *bound = find(row->id, row->store);
    if (!bound)
        return;
    auto *edit = qobject_cast<QLineEdit *>(bound->widgets.value(index));
    if (caption == u"..."_s && edit) {
        if (const std::optional<QString> file = askOpenFileName(this, {}))
            edit->setText(*file);
    } else if (caption == u"Ustaw drukarkę"_s) {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (showModal(dialog) != QDialog::Accepted)
            return;
        // The printer buttons rely on the row's layout: field 0 holds the printer's name and field
        // 1 the text with its paper and orientation. A cancelled dialog has already returned,
        // leaving both as they were.
        static_cast<QLineEdit *>(bound->widgets[0])->setText(printer.printerName());
        static_cast<QLineEdit *>(bound->widgets[1])->setText(EnvelopePrinterValue(printer.printerName(), printer.pageLayout()));
    } else if (caption == u"Tekst e-mail"_s) {
        // The field's index selects the letter: 0 is the reminder before the due date, another
        // index the one after it.
        Tekst296(QString::fromUtf16(index == 0 ? admin::ReminderBeforeDue : admin::ReminderAfterDue));
    } else if (caption == u"Kasuj drukarkę"_s) {
        static_cast<QLineEdit *>(bound->widgets[0])->setText(u"Domyślna"_s);
        static_cast<QLineEdit *>(bound->widgets[1])->setText(QString::fromUtf16(admin::DefaultEnvelopePrinter));
    }
}

// "Numer portu COM czytnika:" only with "Potwierdzenie kartą czytnik COM" in the first radio.
void TSYSF31::followComPort()
{
    // Must not build the tab, because this also runs from buildPage.
    QWidget *list = builtControl(128);
    if (!list)
        return; // followed when its tab is built
    // Item 3 is the fourth radio button. If the group is not built, the index is -1 and the port
    // list stays hidden.
    const bool shown = radioIndex(builtControl(13, 0)) == 3;
    list->setVisible(shown);
    if (QLabel *label = caption(128))
        label->setVisible(shown);
}

// Serves two kinds of watched controls: memos that change height with the focus, and colour boxes.
// A memo's event goes on to the base class, whereas a colour box's double click is consumed.
bool TSYSF31::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && m_growing.contains(widget)) {
        if (event->type() == QEvent::FocusIn)
            widget->setFixedHeight(m_growing.value(widget).first);
        else if (event->type() == QEvent::FocusOut)
            widget->setFixedHeight(m_growing.value(widget).second);
    } else if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && event->type() == QEvent::MouseButtonDblClick) {
        const QColor current = toQColor(ReadInteger(edit->text()).value_or(0));
        if (const std::optional<QColor> chosenColour = askColor(this, current)) {
            const QString number = QString::number(fromQColor(*chosenColour));
            // The number goes through show() instead of straight into the box, because show() also
            // repaints the swatch. The rest of the row is read first and written back unchanged.
            for (Bound &bound : m_bound)
                if (const qsizetype i = bound.widgets.indexOf(edit); i >= 0) {
                    QStringList values = shown(bound);
                    values[i] = number;
                    show(bound, values);
                }
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- data actions

namespace {

bool askParameters(const QString &text)
{
    Message question;
    question.kind = MessageKind::Question;
    question.text = text;
    question.caption = QString::fromUtf16(admin::ParameterActionsCaption);
    question.icon = MessageIcon::Warning;
    question.taskModal = true;
    return showMessage(question);
}

} // namespace

void TSYSF31::Tekst296(const QString &code)
{
    try {
        // The shared query still in use elsewhere: nothing is done.
        if (dataModule().Q().isActive())
            return;
        const QSqlDatabase db = dataModule().POLACZENIE();
        // Returns the id of the letter's template, which the buffer then opens by key for the
        // editor.
        const int id = admin::EnsureReminderTemplate(db, code);
        RecordBuffer row(u"smail"_s);
        row.setDatabase(db);
        row.openKey(id);
        TSYSF34 &editor = SYSF34();
        editor.OPIS = u"Tekst"_s;
        // The shared editor gets the address of a buffer on this stack. The pointer is reset after
        // the editor closes, since the buffer ends with this call.
        editor.ZRODLO = &row;
        editor.POLE = u"EMA_TRESC"_s;
        editor.TRYB = 2;
        showModal(editor);
        editor.ZRODLO = nullptr;
        // The editor changes only the buffer; the text reaches the database here, and only if
        // something was edited.
        if (row.isEditing())
            row.post();
    } catch (...) {
        reportCurrentException();
    }
}

// Offers to confirm the current orders when the user ticks the box. Unticking and loading do
// nothing. Answering No skips the update but leaves the tick in place.
void TSYSF31::CB209Click(bool ticked)
{
    if (m_loading || !ticked)
        return;
    try {
        if (askParameters(QString::fromUtf16(admin::ConfirmOrdersQuestion)))
            admin::ConfirmCurrentOrders(dataModule().POLACZENIE(), ServerNow());
    } catch (...) {
        reportCurrentException();
    }
}

// Acts for the newly chosen item only, after a confirmed question; item 1 is passed on as true and
// the others as false.
void TSYSF31::RG213Click(int item, bool checked)
{
    if (m_loading || !checked)
        return;
    try {
        if (askParameters(QString::fromUtf16(admin::CarrierQuestion)))
            admin::UpdateCarrierTexts(dataModule().POLACZENIE(), item == 1, progress());
    } catch (...) {
        reportCurrentException();
    }
}

// 270 at close, while "TRIMO" is visible: a new tick first offers the road
// cards' settlement positions.
void TSYSF31::saveRoadCards()
{
    const Bound *bound = find(270);
    if (!bound)
        return;
    // Compares the tick on screen with the stored parameter; the step returned says whether to ask
    // and which value, if any, to store.
    const admin::RoadCardStep step = admin::RoadCardCloseStep(shown(*bound).value(0) == u"1"_s, SystemParameter(270));
    if (step.ask && askParameters(QString::fromUtf16(admin::RoadCardQuestion)))
        admin::GenerateRoadCardPositions(dataModule().POLACZENIE());
    // Stored after the positions are generated, so if generating throws, this write is not
    // reached.
    if (step.value)
        SystemParameter(270, *step.value);
}

void TSYSF31::saveExtendedDescription()
{
    // Parameters 40 and 110 are two ticks that together decide one stored text, so both bindings
    // are needed and the save is skipped if either is absent.
    const Bound *extended = find(40);
    const Bound *mini = find(110);
    if (!extended || !mini)
        return;
    // Read again: another program may have changed the letters.
    const QString stored = SystemParameter(40, std::nullopt, true);
    // An empty result means that the stored text already fits, and nothing is written.
    if (const std::optional<QString> value = admin::ExtendedDescriptionToStore(
            stored, shown(*extended).value(0) == u"1"_s, shown(*mini).value(0) == u"1"_s))
        SystemParameter(40, *value);
}

QString EnvelopePrinterValue(const QString &printerName, const QPageLayout &layout)
{
    // Paper is recorded by its Windows number, for example 9 for A4; an invalid page size gives 0.
    const int paper = layout.pageSize().isValid() ? layout.pageSize().windowsId() : 0;
    return admin::EnvelopePrinterText(printerName, paper, layout.orientation() == QPageLayout::Landscape);
}

TSYSF31 &programParametersWindow()
{
    return keptWindow<TSYSF31>();
}

} // namespace tmr
