/*
 * Builds one row per attached attribute and keeps each value control tied to its attribute by a
 * dynamic property that holds the id. Ready loads the values and creates the cells; after that the
 * event filter and the controls' signals drive everything. Typed text goes through commitEdit, a
 * list choice through chooseName and a picked date through closeCalendar, and these meet in
 * writeValue. The modified flag of a line edit marks text not handed over yet, and setText clears
 * it, so showing a value also ends its pending state.
 */
#include "foundation/ui/grid/attribute_grid.h"

#include "foundation/data/query_errors.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The property naming the attribute a value control edits.
constexpr char AttributeIdProperty[] = "attributeId";

// Gives 0 for no control and for one without the property; the event filter reads 0 as "not a
// value control".
int attributeIdOf(const QObject *control)
{
    return control ? control->property(AttributeIdProperty).toInt() : 0;
}

// Halves rounded to even, as the calendar's centring does.
int halfRoundedToEven(int length)
{
    // With the default rounding mode 5 gives 2 (from 2.5) and 7 gives 4 (from 3.5).
    return int(std::nearbyint(length / 2.0));
}

// The start of a span of `length` centred over [start, start + size),
// then moved inside [0, limit): first to 0, then back to end at the limit.
int centredInside(int start, int size, int length, int limit)
{
    // For start 200, size 80, length 100 and limit 250 this is 200 + 40 - 50 = 190; the end at 290
    // passes the limit, so the result is 150. A length above the limit ends with a negative start.
    int position = start + halfRoundedToEven(size) - halfRoundedToEven(length);
    if (position < 0)
        position = 0;
    if (position + length > limit)
        position = limit - length;
    return position;
}

} // namespace

TAttributeGrid::TAttributeGrid(QWidget *parent)
    : TTypeFreeGrid(parent)
{
    setColumnsWidths({0, 0});
    setOnCellCreate([this](TTypeFreeGrid &, int row, int column) { return makeCell(row, column); });
}

TAttributeGrid::~TAttributeGrid() = default;

void TAttributeGrid::Ready()
{
    if (!m_connection.isValid())
        throw Error(u"Missing Connection"_s);
    // Closed while the edit it belongs to still exists, and without its date, so reloading never
    // writes a date nobody confirmed.
    closeCalendar(false);
    // What was typed and not handed over yet is written before the values are read again.
    commitEdits();
    m_form = window();
    m_values.load(m_connection, m_objectTypeId, m_documentId);
    if (!m_values.hasColumns())
        return;
    setColumnsWidths({m_values.nameColumnWidth(), m_values.valueColumnWidth()});
    // The extra row is the heading: three attributes make four rows, and makeCell maps grid row n
    // to attribute n - 1.
    SetFragmentation(int(m_values.attributes().size()) + 1, 2);
}

// Searches the value column below the heading, so callers hold ids rather than control pointers,
// which a rebuild could leave dangling.
QWidget *TAttributeGrid::valueControl(int attributeId) const
{
    const QList<TypeFreeCell> &cells = ControlsCollection();
    for (const TypeFreeCell &cell : cells) {
        if (cell.column == 1 && cell.row > 0 && attributeIdOf(cell.control) == attributeId)
            return cell.control;
    }
    return nullptr;
}

QCalendarWidget *TAttributeGrid::calendar() const
{
    return m_calendar;
}

bool TAttributeGrid::calendarShown() const
{
    return m_calendar && m_calendar->isVisible();
}

QWidget *TAttributeGrid::makeCell(int row, int column)
{
    if (row == 0) {
        auto *heading = new QLabel(column == 0 ? u"Atrybut"_s : u"Wartość"_s);
        heading->setObjectName(column == 0 ? u"headingName"_s : u"headingValue"_s);
        return heading;
    }
    const QList<AttachedAttribute> &attributes = m_values.attributes();
    if (row - 1 >= attributes.size())
        return nullptr;
    const AttachedAttribute &a = attributes.at(row - 1);
    if (column == 0) {
        auto *name = new QLineEdit(a.name);
        name->setObjectName(u"attributeName"_s + QString::number(a.id));
        name->setReadOnly(true);
        name->setCursorPosition(0);
        return name;
    }
    QWidget *control = a.kind == AttributeKind::Dictionary ? static_cast<QWidget *>(dictionaryList(a))
                                                           : static_cast<QWidget *>(valueEdit(a));
    control->setObjectName(u"attributeValue"_s + QString::number(a.id));
    // Both valueControl and eventFilter recognise the control by this property; without it neither
    // focus changes nor commits would find the attribute.
    control->setProperty(AttributeIdProperty, a.id);
    control->installEventFilter(this);
    return control;
}

QLineEdit *TAttributeGrid::valueEdit(const AttachedAttribute &a)
{
    auto *edit = new QLineEdit(attributeDisplayText(a.kind, m_values.value(a.id)));
    edit->setCursorPosition(0);
    if (a.kind == AttributeKind::Text)
        edit->setMaxLength(AttributeTextLength);
    if (a.required) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, toQColor(m_obligatoryColor));
        edit->setPalette(palette);
    }
    // The id is copied for the handler, since the reference points into a list that the next load
    // may replace.
    const int id = a.id;
    connect(edit, &QLineEdit::editingFinished, this, [this, id] { commitEdit(id); });
    return edit;
}

QComboBox *TAttributeGrid::dictionaryList(const AttachedAttribute &a)
{
    auto *list = new QComboBox;
    // The wheel changes a value only in the list that has the focus.
    list->setFocusPolicy(Qt::StrongFocus);
    // Until it is entered the list holds the value alone.
    list->addItem(m_values.value(a.id).toString());
    const int id = a.id;
    // The activated signal comes only from the user's choice, so filling the list from code writes
    // nothing.
    connect(list, &QComboBox::activated, this, [this, list, id](int index) { chooseName(id, list->itemText(index)); });
    return list;
}

// Does nothing for a dictionary list, which is no QLineEdit. The setText call clears the modified
// flag, so a later editingFinished finds nothing to commit.
void TAttributeGrid::showValue(int attributeId, bool editing)
{
    auto *edit = qobject_cast<QLineEdit *>(valueControl(attributeId));
    const AttachedAttribute *a = m_values.attribute(attributeId);
    if (!edit || !a)
        return;
    const QVariant value = m_values.value(attributeId);
    edit->setText(editing ? attributeEditText(a->kind, value) : attributeDisplayText(a->kind, value));
    edit->setCursorPosition(0);
}

void TAttributeGrid::commitEdit(int attributeId)
{
    auto *edit = qobject_cast<QLineEdit *>(valueControl(attributeId));
    const AttachedAttribute *a = m_values.attribute(attributeId);
    // The editingFinished signal also comes when nothing was typed; the flag keeps a mere visit to
    // the field from parsing or writing.
    if (!edit || !a || !edit->isModified())
        return;
    QString message;
    const std::optional<QVariant> value = parseAttributeText(a->kind, edit->text(), &message);
    if (!value) {
        // What was typed stays in the edit, unwritten.
        warning(message);
        return;
    }
    // Values are compared in their edit format, so another notation of the stored value is only
    // shown anew. A refused write skips showValue: the text stays modified and is tried again at
    // the next commit.
    if (attributeEditText(a->kind, *value) == attributeEditText(a->kind, m_values.value(attributeId))
        || writeValue(attributeId, *value))
        showValue(attributeId, edit->hasFocus());
}

void TAttributeGrid::commitEdits()
{
    // The list is copied so the loop stays valid even if m_values changes while a commit reports a
    // problem. Dictionary lists drop out in commitEdit.
    const QList<AttachedAttribute> shown = m_values.attributes();
    for (const AttachedAttribute &a : shown)
        commitEdit(a.id);
}

void TAttributeGrid::chooseName(int attributeId, const QString &name)
{
    // Choosing the stored name again costs no write.
    if (name != m_values.value(attributeId).toString())
        writeValue(attributeId, name);
}

void TAttributeGrid::loadDictionaryList(int attributeId)
{
    auto *list = qobject_cast<QComboBox *>(valueControl(attributeId));
    const AttachedAttribute *a = m_values.attribute(attributeId);
    if (!list || !a)
        return;
    try {
        // Read before the list is cleared: when the query fails, the list keeps its previous
        // entries. Exceptions stop here because the call comes from an event filter, and Qt does
        // not support throwing through its event handling.
        QStringList names = AttributeValues::dictionaryNames(m_connection, a->dictionary);
        // A stored name the kind no longer has still shows.
        const QString value = m_values.value(attributeId).toString();
        if (!names.contains(value))
            names.prepend(value);
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(names);
        // Always finds an entry, as a missing stored name was put in front above.
        list->setCurrentIndex(int(names.indexOf(value)));
    } catch (...) {
        reportCurrentException();
    }
}

// False also for an unknown attribute. Callers refresh the control only on true, so a refused
// value stays visible.
bool TAttributeGrid::writeValue(int attributeId, const QVariant &value)
{
    const AttachedAttribute *a = m_values.attribute(attributeId);
    if (!a)
        return false;
    try {
        m_values.write(m_connection, attributeId, value);
        return true;
    } catch (...) {
        // Not retried; the control keeps what the user gave it.
        ReportWriteError(WriteAction::Save, u"wartości atrybutu „"_s + a->name + u"”"_s);
        return false;
    }
}

void TAttributeGrid::showCalendar(int attributeId)
{
    auto *edit = qobject_cast<QLineEdit *>(valueControl(attributeId));
    const AttachedAttribute *a = m_values.attribute(attributeId);
    if (!edit || !a || a->kind != AttributeKind::Date)
        return;
    // Created once and reused for every date attribute; m_calendarAttribute tells whose date it is
    // picking.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(u"calendar"_s);
        m_calendar->setAutoFillBackground(true);
        m_calendar->hide();
        // Enter or a double click on a day takes the date.
        connect(m_calendar, &QCalendarWidget::activated, this, [this] { closeCalendar(true); });
        m_calendar->installEventFilter(this);
        // Keys and clicks reach the calendar's inner widgets rather than the calendar itself, so
        // each child needs the filter for Enter and Escape to work.
        for (QWidget *child : m_calendar->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    m_calendar->resize(m_calendar->sizeHint());

    // Centred over the edit, kept inside the grid.
    const QRect over(edit->mapTo(this, QPoint(0, 0)), edit->size());
    const QSize size = m_calendar->size();
    m_calendar->move(centredInside(over.left(), over.width(), size.width(), width()),
                     centredInside(over.top(), over.height(), size.height(), height()));

    // The calendar starts at the edit's date: the one typed, else the stored one.
    std::optional<QVariant> typed = parseAttributeText(a->kind, edit->text(), nullptr);
    // Typed text that does not parse, or parses to no value, falls back to the stored date, and
    // without a valid one to today.
    QDate start = typed && typed->isValid() ? typed->toDate() : m_values.value(attributeId).toDate();
    if (!start.isValid())
        start = QDate::currentDate();
    m_calendar->setSelectedDate(start);

    m_calendarEdit = edit;
    m_calendarAttribute = attributeId;
    // Taken afresh, since the grid may have moved to another window after Ready.
    m_form = window();
    m_calendar->show();
    m_calendar->raise();
    watchClicks(true);
}

void TAttributeGrid::closeCalendar(bool takeDate)
{
    // Makes a second call harmless, for instance when both a key and the activated signal ask to
    // close.
    if (!calendarShown())
        return;
    m_calendar->hide();
    watchClicks(false);
    // The target is cleared before any write, so nothing that runs during the write still sees an
    // open selection.
    const int attributeId = std::exchange(m_calendarAttribute, 0);
    QPointer<QLineEdit> edit = std::exchange(m_calendarEdit, nullptr);
    // The pointer is null when the edit was destroyed while the calendar was open; the date is
    // then dropped.
    if (!takeDate || !edit)
        return;
    const QDate date = m_calendar->selectedDate();
    const AttachedAttribute *a = m_values.attribute(attributeId);
    if (!a)
        return;
    // Replaces whatever was typed and clears the modified flag, so the old text is not committed
    // when the focus leaves.
    edit->setText(attributeEditText(a->kind, date));
    if (attributeEditText(a->kind, date) == attributeEditText(a->kind, m_values.value(attributeId))
        || writeValue(attributeId, date))
        showValue(attributeId, edit->hasFocus());
}

void TAttributeGrid::watchClicks(bool on)
{
    // Clicks on the form, the grid and its panel close the calendar.
    for (QObject *watched : {static_cast<QObject *>(m_form.data()), static_cast<QObject *>(this),
                             static_cast<QObject *>(viewport()), static_cast<QObject *>(gridPanel())}) {
        if (!watched)
            continue;
        if (on)
            watched->installEventFilter(this);
        else
            watched->removeEventFilter(this);
    }
}

// The order matters: clicks that close the calendar come first, then its keys, then other calendar
// events, and only then the focus, wheel and double-click handling of value controls.
bool TAttributeGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool calendarOpen = calendarShown();
    if (calendarOpen && event->type() == QEvent::MouseButtonPress
        && (watched == m_form || watched == this || watched == viewport() || watched == gridPanel())) {
        // Without the date; the form's own click still follows.
        closeCalendar(false);
        return false;
    }
    const bool onCalendar = m_calendar && (watched == m_calendar || m_calendar->isAncestorOf(qobject_cast<QWidget *>(watched)));
    // The edit is included because it can keep the focus while the calendar is open. Returning
    // true consumes the key, so Enter or Escape does not also reach the dialog's own handling.
    if (calendarOpen && event->type() == QEvent::KeyPress && (watched == m_calendarEdit || onCalendar)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            closeCalendar(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            closeCalendar(false);
            return true;
        }
    }
    if (onCalendar)
        return false;

    const int attributeId = attributeIdOf(watched);
    if (!attributeId)
        return TTypeFreeGrid::eventFilter(watched, event);
    // The filter runs before the edit handles FocusOut itself. Modified text is therefore left
    // alone here, and the editingFinished that follows commits it through commitEdit.
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        // The edit format while the edit has the focus, the display format
        // otherwise; a refused text stays until it is handed over.
        if (event->type() == QEvent::FocusIn && !edit->isModified())
            showValue(attributeId, true);
        else if (event->type() == QEvent::FocusOut && !edit->isModified())
            showValue(attributeId, false);
        else if (event->type() == QEvent::MouseButtonDblClick)
            showCalendar(attributeId);
    } else if (auto *list = qobject_cast<QComboBox *>(watched)) {
        if (event->type() == QEvent::FocusIn)
            loadDictionaryList(attributeId);
        // A wheel turned over a list without the focus scrolls the grid and
        // leaves the stored name alone.
        if (event->type() == QEvent::Wheel && !list->hasFocus()) {
            // Returning true hides the wheel from the list, while the ignored event lets Qt offer
            // it to the parent widget.
            event->ignore();
            return true;
        }
    }
    return TTypeFreeGrid::eventFilter(watched, event);
}

} // namespace tmr
