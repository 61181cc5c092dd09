/*
 * Ties edit controls to the fields of a RecordBuffer in both directions. Signals of the buffer run
 * refresh(), which gives the field's value to the subclass's display(); a change by the user runs
 * userEdited(), which asks the buffer for editing and marks the input pending, and commit() then
 * writes what input() read from the control. Input that cannot be read or stored stays in the
 * control, marked invalid, and checkInput() stops the save with a message that names the field.
 * Each binder is a child of its control and lives as long as it does. The helpers at the top work
 * out the name for that message from the labels laid out round the control.
 */
#include "foundation/ui/grid/field_binders.h"

#include "db/query.h"
#include "foundation/grid/typed_value.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextEdit>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Cuts white space at the end only, so "AB  " gives "AB" while leading blanks stay part of the
// value.
QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Money to `decimals` places (0 to 4), halves away from zero, shown with
// blank thousands and a decimal comma.
QString moneyText(Money value, int decimals)
{
    // The rounding is done on whole raw units before anything becomes a double. With 2 decimals
    // the step is 100: raw 12345 leaves 45 and goes down to 12300, raw 12350 leaves 50 and goes up
    // to 12400. The remainder has the sign of the value, so -12350 goes to -12400. With 4 decimals
    // the step is 1 and nothing is rounded.
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    qint64 raw = value.raw();
    const qint64 rest = raw % step;
    raw -= rest;
    if (2 * std::abs(rest) >= step)
        raw += rest < 0 ? -step : step;
    return formatNumber(double(raw) / double(Money::Scale), decimals);
}

// A plain number reads as Hours here; LineEditBinder::typedKind() asks the catalogued column first
// and comes here only when that does not settle it.
TypedKind typedKindOf(TextKind kind)
{
    switch (kind) {
    case TextKind::Integer:
        return TypedKind::Integer;
    case TextKind::Number:
        return TypedKind::Hours;
    case TextKind::Money:
        return TypedKind::Money;
    case TextKind::Date:
        return TypedKind::Date;
    case TextKind::DateTime:
        return TypedKind::DateTime;
    case TextKind::Text:
    case TextKind::Auto:
        break;
    }
    return TypedKind::Text;
}

// Tells a filled masked edit from an empty one: separators and blanks alone do not count as
// content.
bool hasLetterOrDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

// Follows nested layouts to any depth but does not look inside container widgets; itemHolds() adds
// that step for the item it is given.
bool layoutHolds(const QLayout *layout, const QWidget *control)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == control)
            return true;
        if (item->layout() && layoutHolds(item->layout(), control))
            return true;
    }
    return false;
}

// Turns a label's text into a bare name: "&Nazwa :" loses the mnemonic sign, then the colon, and
// the second trim takes the blank that stood before the colon.
QString labelCaption(QString text)
{
    text.remove(u'&');
    text = text.trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

// A null item holds nothing, so callers may pass the result of itemAt() for a form row without a
// field.
bool itemHolds(QLayoutItem *item, const QWidget *control)
{
    return item
        && (item->widget() == control
            || (item->layout() && layoutHolds(item->layout(), control))
            || (item->widget() && item->widget()->isAncestorOf(control)));
}

// The label just left of the control (or of the row of controls holding
// it) in a grid layout; empty when there is none.
QString gridRowLabel(const QWidget *control)
{
    // Every grid of the window is tried, since the control may sit in a grid nested in another
    // one. In the grid that holds it, empty cells to the left are stepped over, but the first
    // occupied cell decides: with the control in column 3, column 2 empty and a label in column 1,
    // that label is returned, while an edit in column 1 would end the search in this grid.
    for (const QGridLayout *grid : control->window()->findChildren<QGridLayout *>()) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem *item = grid->itemAt(i);
            if (!itemHolds(item, control))
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            for (int left = column - 1; left >= 0; --left) {
                QLayoutItem *cell = grid->itemAtPosition(row, left);
                if (!cell)
                    continue;
                const auto *label = qobject_cast<const QLabel *>(cell->widget());
                const QString text = label ? labelCaption(label->text()) : QString();
                if (!text.isEmpty())
                    return text;
                break;
            }
            // No label beside it here: a grid nested deeper may have one.
            break;
        }
    }
    return {};
}

// The label just before the control in a row or column of controls
// ("dom :" before the house number); empty when there is none.
QString precedingLabel(const QWidget *control)
{
    // Starts at the second item because the first has nothing before it. The text must contain a
    // letter, so a dash between two edits of a range is not taken for a name; the search then goes
    // on in the next box layout.
    for (const QBoxLayout *box : control->window()->findChildren<QBoxLayout *>()) {
        for (int i = 1; i < box->count(); ++i) {
            if (!itemHolds(box->itemAt(i), control))
                continue;
            const auto *label = qobject_cast<const QLabel *>(box->itemAt(i - 1)->widget());
            const QString text = label ? labelCaption(label->text()) : QString();
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }))
                return text;
            break;
        }
    }
    return {};
}

// The label of the form row whose field holds the control in a layout or
// a widget of several controls; empty when there is none.
QString formRowLabel(const QWidget *control)
{
    // Unlike the grid and box searches, this one ends at the first row that holds the control,
    // even when that row has no label.
    for (const QFormLayout *form : control->window()->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (!itemHolds(form->itemAt(row, QFormLayout::FieldRole), control))
                continue;
            QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
            const auto *label = labelItem ? qobject_cast<const QLabel *>(labelItem->widget()) : nullptr;
            if (!label)
                return {};
            return labelCaption(label->text());
        }
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- base

FieldBinder::FieldBinder(RecordBuffer &buffer, const QString &field, QWidget *control)
    : QObject(control), m_buffer(&buffer), m_field(field.toUpper()), m_control(control)
{
    // The control is the parent, so it owns the binder, and the connections end with the binder.
    // The field name is upper-cased once here and compared as it stands with the name in the
    // signal. The first refresh() is left to the subclass constructors, because display() of a
    // subclass cannot be reached while the base is being built.
    connect(&buffer, &RecordBuffer::fieldChanged, this, [this](const QString &changed) {
        if (changed == m_field)
            refresh();
    });
    connect(&buffer, &RecordBuffer::recordChanged, this, &FieldBinder::refresh);
    connect(&buffer, &RecordBuffer::updateRecordRequested, this, [this] { commit(); });
    buffer.onBeforePost([this] { return checkInput(); }, this);
}

FieldBinder::~FieldBinder() = default;

std::optional<db::Column> FieldBinder::fieldColumn() const
{
    // The buffer's own description of the field comes first, then the catalogue's for the buffer's
    // table. Nothing is returned when the buffer is gone or names no table, and callers then fall
    // back to a default such as plain text.
    if (!m_buffer)
        return std::nullopt;
    if (m_buffer->hasField(m_field))
        return m_buffer->column(m_field);
    if (m_buffer->table().isEmpty())
        return std::nullopt;
    return db::catalogue().column(m_buffer->table(), m_field);
}

void FieldBinder::refresh()
{
    // While userEdited() waits for requestEdit(), signals of the buffer must not put the old value
    // over the character just typed.
    if (m_requesting)
        return;
    // A refused save puts the record back as it was typed: the text the
    // user typed here (not handed over, or not a valid value) stays.
    if (m_pending && m_buffer && m_buffer->isRestoring())
        return;
    // From here on the control shows the record again, so input not yet handed over is given up.
    m_pending = false;
    m_invalid = false;
    if (!m_control)
        return;
    // Stays invalid when the buffer is closed or lacks the field, and the control is then shown
    // empty.
    QVariant value;
    if (m_buffer && m_buffer->isOpen() && m_buffer->hasField(m_field))
        value = m_buffer->value(m_field);
    // Without the blocker, filling a memo would emit textChanged, be taken for typing and ask the
    // buffer for editing.
    const QSignalBlocker blocker(m_control.data());
    display(value);
}

bool FieldBinder::commit()
{
    // Returns true also when there is nothing to hand over, so it can be called from several
    // signals for the same input.
    if (!m_pending || !m_buffer)
        return true;
    const std::optional<QVariant> value = input();
    // The input stays pending as well as invalid: the typed text is kept for correction and the
    // next commit() reads it again.
    if (!value) {
        m_invalid = true;
        return false;
    }
    // The record left editing after the user typed, so the input has nowhere to go and the stored
    // value is shown instead.
    if (!m_buffer->isEditing()) {
        refresh();
        return true;
    }
    // The flags go down before the write because setValue() can lead back into refresh() through
    // fieldChanged; an Error raises them again below. Other exceptions pass through to the caller.
    m_pending = false;
    m_invalid = false;
    try {
        m_buffer->setValue(m_field, *value);
    } catch (const Error &) {
        // A value the column cannot hold (a number out of range): kept as typed.
        m_pending = true;
        m_invalid = true;
        return false;
    }
    return true;
}

QString FieldBinder::invalidInputMessage() const
{
    return u"Niepoprawna wartość pola „"_s + caption() + u"”."_s;
}

QString FieldBinder::caption() const
{
    // The sources are tried from the surest to the vaguest: a buddy label, the caption set on the
    // binder, the form row, the button's own text, the label to the left in a grid, the label
    // before it in a row, and last the accessible name. A buddy label therefore wins over a
    // caption set by code.
    if (!m_control)
        return m_caption;
    // The label that names the control (a form row's label is its buddy).
    for (const QLabel *label : m_control->window()->findChildren<QLabel *>()) {
        if (label->buddy() != m_control.data())
            continue;
        const QString text = labelCaption(label->text());
        if (!text.isEmpty())
            return text;
    }
    if (!m_caption.isEmpty())
        return m_caption;
    // The form row holding the control, also in a layout of several
    // controls (two edits of one range).
    if (const QString row = formRowLabel(m_control); !row.isEmpty())
        return row;
    // A check box names itself.
    if (const auto *button = qobject_cast<const QAbstractButton *>(m_control.data())) {
        if (const QString text = labelCaption(button->text()); !text.isEmpty())
            return text;
    }
    // The label beside it in a grid, or just before it in a row.
    if (const QString row = gridRowLabel(m_control); !row.isEmpty())
        return row;
    if (const QString before = precedingLabel(m_control); !before.isEmpty())
        return before;
    return m_control->accessibleName();
}

namespace {

// Brings a control into view: the tab pages and stacked pages that hold it
// are turned to it, then it takes the focus.
void revealAndFocus(QWidget *control)
{
    // Climbs from the control to its window, so pages nested in other pages are turned at each
    // level. At each step child is the page when its parent is a stack. A QTabWidget keeps its
    // pages in an inner QStackedWidget, and it must be turned through the tab widget itself to
    // keep the tab bar in step with the page.
    for (QWidget *child = control; child && !child->isWindow(); child = child->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(child);
        else
            stack->setCurrentWidget(child);
    }
    control->setFocus();
}

} // namespace

bool FieldBinder::checkInput()
{
    // Only the outcome of the last commit() is looked at; text typed since then is not read here.
    if (!m_invalid)
        return true;
    if (m_control)
        revealAndFocus(m_control);
    warning(invalidInputMessage());
    // The message box took the focus, so it is given back to the control to be corrected.
    if (m_control)
        m_control->setFocus();
    return false;
}

void FieldBinder::userEdited()
{
    // Only the first change since the last refresh or commit asks for editing; while input is
    // pending, further typing needs no new request.
    if (!m_buffer || m_pending)
        return;
    bool editing = false;
    m_requesting = true;
    try {
        // The flag must come down on both ways out: left set after an exception, it would make
        // refresh() return at once from then on.
        editing = m_buffer->requestEdit();
    } catch (...) {
        m_requesting = false;
        throw;
    }
    m_requesting = false;
    // Editing was refused, so the change the user made is replaced with the stored value.
    if (!editing) {
        refresh();
        return;
    }
    m_pending = true;
}

void FieldBinder::userChanged()
{
    // For controls where one action gives a whole value, a picked item or a clicked box: it is
    // written at once instead of when the focus leaves. After a refusal nothing is pending and
    // nothing is written.
    userEdited();
    if (m_pending)
        commit();
}

// ---------------------------------------------------------------- line edit

LineEditBinder::LineEditBinder(RecordBuffer &buffer, const QString &field, QLineEdit *edit, TextKind kind)
    : FieldBinder(buffer, field, edit), m_kind(kind)
{
    // textEdited comes from the user's typing and not from setText(), so showing a value does not
    // start an edit. The text is cut first, so what becomes pending already fits the column.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        cutToWidth();
        userEdited();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    // A text takes the column's width; the edit's own limit would cut a
    // paste without a word, so the binder cuts it and says so.
    if (this->kind() == TextKind::Text && edit->inputMask().isEmpty()) {
        // m_width stays at its default when the column or its width is not known, and cutToWidth()
        // does nothing for a width of 0 or less.
        const std::optional<db::Column> column = fieldColumn();
        if (column && column->width > 0)
            m_width = column->width;
    }
    // A date edit is never narrower than a whole date ("3-25" of a cut
    // "2025-03-25" reads as another value).
    if (this->kind() == TextKind::Date || this->kind() == TextKind::DateTime) {
        // The sample is measured in the edit's own font, and the style adds the frame round it. A
        // larger minimum width already set on the edit is kept.
        const QString sample = this->kind() == TextKind::Date ? u"2028-12-28"_s : u"2028-12-28 23:58"_s;
        QStyleOptionFrame option;
        option.initFrom(edit);
        const QSize text(edit->fontMetrics().horizontalAdvance(sample) + 8, edit->fontMetrics().height());
        edit->setMinimumWidth(std::max(edit->minimumWidth(),
                                       edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width()));
    }
    refresh();
}

namespace {

// "1 znak", "3 znaki", "200 znaków".
QString characterCount(int count)
{
    // The last digit chooses the noun, except that 12 to 14 in the last two digits go with
    // "znaków": 22 gives "znaki", 12 and 112 give "znaków", and 21 gives "znaków" because only 1
    // itself takes "znak".
    const int tens = count % 100;
    const int ones = count % 10;
    const QString noun = count == 1                                          ? u"znak"_s
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? u"znaki"_s
                                                                            : u"znaków"_s;
    return QString::number(count) + u' ' + noun;
}

} // namespace

void LineEditBinder::cutToWidth()
{
    QLineEdit *e = edit();
    if (!e || m_width <= 0)
        return;
    const QString text = e->text();
    // Whole characters, counted as the engines count a width (an emoji is one).
    const QString kept = LeftCharacters(text, m_width);
    if (kept.size() == text.size())
        return;
    // setText() moves the cursor to the end, so its place is remembered, limited to the shortened
    // text.
    const int cursor = int(std::min<qsizetype>(e->cursorPosition(), kept.size()));
    // More than one character over the width cannot come from a single key: with width 10, a text
    // of 11 is cut silently and a text of 12 brings the message.
    const bool pasted = text.toUcs4().size() > m_width + 1;
    {
        const QSignalBlocker blocker(e);
        e->setText(kept);
        e->setCursorPosition(cursor);
    }
    // One character typed past the end is simply not taken.
    if (pasted)
        warning(u"Pole „"_s + caption() + u"” mieści najwyżej "_s + characterCount(m_width)
                + u": wklejony tekst skrócono."_s);
}

QLineEdit *LineEditBinder::edit() const
{
    // The constructor accepts only a QLineEdit, so the cast holds; a control that is gone stays
    // null, which callers test for.
    return static_cast<QLineEdit *>(control());
}

void LineEditBinder::setDecimals(int decimals)
{
    // A negative number means no fixed count: money then shows 2 places and other numbers go
    // through formatPlainNumber().
    m_decimals = decimals;
    refresh();
}

TextKind LineEditBinder::kind() const
{
    // Auto is resolved anew on each call, so a column that becomes known later is taken into
    // account. The result is never Auto, and an unknown column reads as Text.
    if (m_kind != TextKind::Auto)
        return m_kind;
    const std::optional<db::Column> column = fieldColumn();
    if (!column)
        return TextKind::Text;
    switch (column->type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag:
        return TextKind::Integer;
    case db::ColumnType::Double:
        return TextKind::Number;
    case db::ColumnType::Money:
        return TextKind::Money;
    case db::ColumnType::Date:
        return TextKind::Date;
    case db::ColumnType::DateTime:
        return TextKind::DateTime;
    default:
        return TextKind::Text;
    }
}

void LineEditBinder::display(const QVariant &value)
{
    QLineEdit *e = edit();
    if (!e)
        return;
    // A missing value leaves the edit empty, so it can be told from a stored zero.
    if (value.isNull()) {
        e->clear();
        return;
    }
    QString text;
    switch (kind()) {
    case TextKind::Integer:
        text = QString::number(value.toLongLong());
        break;
    case TextKind::Number: {
        // A number held as text is read with a decimal point, whatever the user's locale; the
        // comma comes in only when it is formatted.
        const double d = value.typeId() == QMetaType::QString ? value.toString().toDouble() : value.toDouble();
        text = m_decimals >= 0 ? formatNumber(d, m_decimals) : formatPlainNumber(d);
        break;
    }
    case TextKind::Money:
        // A value that cannot be read as money is shown as zero.
        text = moneyText(Money::tryFromVariant(value).value_or(Money()), m_decimals >= 0 ? m_decimals : 2);
        break;
    case TextKind::Date:
        text = formatShortDate(db::toDate(value));
        break;
    case TextKind::DateTime: {
        const QDateTime dt = db::toDateTime(value);
        text = formatShortDate(dt.date()) + u' ' + formatLongTime(dt.time());
        break;
    }
    case TextKind::Text:
    case TextKind::Auto: {
        // A blank-padded code is shown without its padding.
        const std::optional<db::Column> column = fieldColumn();
        text = column && column->type == db::ColumnType::FixedChar ? trimmedRight(value.toString())
                                                                   : value.toString();
        break;
    }
    }
    e->setText(text);
}

std::optional<QVariant> LineEditBinder::input() const
{
    // No result means that the input is refused, and commit() keeps the text; an empty value is a
    // result like any other.
    QLineEdit *e = edit();
    if (!e)
        return std::nullopt;
    QString text = e->text();
    // A masked edit left empty shows only the mask's separators.
    if (!e->inputMask().isEmpty() && !hasLetterOrDigit(text))
        text.clear();
    const std::optional<db::Column> column = fieldColumn();
    // Width 0 is passed for a memo column and for a field whose column is not known.
    const int width = column && column->type != db::ColumnType::Memo ? column->width : 0;
    return typedValue(typedKind(), text, width);
}

TypedKind LineEditBinder::typedKind() const
{
    // A number field of a catalogued decimal column reads as the column
    // holds it: hours take "7:30", a percentage 0 to 100.
    if (kind() == TextKind::Number) {
        // Columns of another type, and fields without a known column, go on to the general rule
        // below, which reads a number as hours.
        if (const std::optional<db::Column> column = fieldColumn(); column && column->type == db::ColumnType::Double)
            return typedKindOf(*column);
    }
    return typedKindOf(kind());
}

QString LineEditBinder::invalidInputMessage() const
{
    // For kinds other than text the message quotes what was typed, which works because commit()
    // leaves refused text in the edit.
    const TextKind k = kind();
    if (k == TextKind::Text || k == TextKind::Auto)
        return FieldBinder::invalidInputMessage();
    return refusedTypedText(typedKind(), caption(), edit() ? edit()->text() : QString());
}

// ---------------------------------------------------------------- combo box

ComboBinder::ComboBinder(RecordBuffer &buffer, const QString &field, QComboBox *combo, ComboValue mode,
                         int prefixLength)
    : FieldBinder(buffer, field, combo), m_mode(mode), m_prefixLength(prefixLength)
{
    // activated comes only from the user's choice, not from setCurrentIndex(), and the choice is
    // written at once.
    connect(combo, &QComboBox::activated, this, [this] { userChanged(); });
    // Typed text waits until the line edit is left. The line edit must exist by now: a combo made
    // editable after binding has its typing unwatched.
    if (QLineEdit *line = combo->lineEdit()) {
        connect(line, &QLineEdit::textEdited, this, [this] { userEdited(); });
        connect(line, &QLineEdit::editingFinished, this, [this] { commit(); });
    }
    refresh();
}

QComboBox *ComboBinder::combo() const
{
    return static_cast<QComboBox *>(control());
}

void ComboBinder::display(const QVariant &value)
{
    QComboBox *c = combo();
    if (!c)
        return;
    // The first matching item wins, and trailing blanks are ignored on both sides, so a
    // blank-padded code finds its item. With a prefix length of 2, the item "A1 - opis" matches
    // the value "A1". Items added after a refresh are matched only at the next one.
    int found = -1;
    const QString wanted = trimmedRight(value.toString());
    if (!value.isNull()) {
        for (int i = 0; i < c->count() && found < 0; ++i) {
            switch (m_mode) {
            case ComboValue::Text:
                if (trimmedRight(c->itemText(i)) == wanted)
                    found = i;
                break;
            case ComboValue::Data:
                if (trimmedRight(c->itemData(i).toString()) == wanted)
                    found = i;
                break;
            case ComboValue::Index:
                if (i == value.toInt())
                    found = i;
                break;
            case ComboValue::Prefix:
                if (trimmedRight(c->itemText(i).left(m_prefixLength)) == wanted)
                    found = i;
                break;
            }
        }
    }
    // With no match the choice is cleared. An editable combo still shows a text or prefix value
    // that is not in its list, but leaves the line empty for data and index values, which are not
    // the texts the user sees.
    c->setCurrentIndex(found);
    if (c->isEditable() && found < 0)
        c->setEditText(m_mode == ComboValue::Text || m_mode == ComboValue::Prefix ? value.toString() : QString());
}

std::optional<QVariant> ComboBinder::input() const
{
    QComboBox *c = combo();
    if (!c)
        return std::nullopt;
    const int index = c->currentIndex();
    // No chosen item gives a null value, which commit() writes as empty; this differs from
    // returning nothing, which would mark the input invalid. In prefix mode only the leading
    // characters are stored: length 2 turns "A1 - opis" into "A1".
    switch (m_mode) {
    case ComboValue::Text:
        return QVariant(c->currentText());
    case ComboValue::Data:
        return index < 0 ? QVariant() : c->itemData(index);
    case ComboValue::Index:
        return index < 0 ? QVariant() : QVariant(index);
    case ComboValue::Prefix:
        return QVariant(c->currentText().left(m_prefixLength));
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- check box

CheckBoxBinder::CheckBoxBinder(RecordBuffer &buffer, const QString &field, QAbstractButton *box,
                               CheckValue mode)
    : FieldBinder(buffer, field, box), m_mode(mode)
{
    // clicked is not emitted by setChecked(), so showing a value does not count as the user's
    // change.
    connect(box, &QAbstractButton::clicked, this, [this] { userChanged(); });
    refresh();
}

QAbstractButton *CheckBoxBinder::box() const
{
    return static_cast<QAbstractButton *>(control());
}

bool CheckBoxBinder::storesText() const
{
    // The mode set by the caller decides first, then the column's type, then the type of the value
    // now in the record. When none of these tells, the field is taken as a number.
    if (m_mode != CheckValue::Auto)
        return m_mode == CheckValue::Text;
    if (const std::optional<db::Column> column = fieldColumn())
        return column->isText();
    const RecordBuffer *b = buffer();
    return b && b->isOpen() && b->hasField(field()) && b->value(field()).typeId() == QMetaType::QString;
}

void CheckBoxBinder::display(const QVariant &value)
{
    QAbstractButton *b = box();
    if (!b)
        return;
    // In a text field only "1" ticks the box, blanks round it aside, so "2" leaves it clear. In a
    // number field any value other than 0 ticks it, also when it arrives as text. A null value
    // shows as clear.
    bool checked = false;
    if (!value.isNull()) {
        if (value.typeId() == QMetaType::QString)
            checked = storesText() ? value.toString().trimmed() == u"1"_s : value.toString().trimmed().toInt() != 0;
        else
            checked = value.toInt() != 0;
    }
    b->setChecked(checked);
}

std::optional<QVariant> CheckBoxBinder::input() const
{
    QAbstractButton *b = box();
    if (!b)
        return std::nullopt;
    // A cleared box writes 0 in the field's own form and not null, so a field that was null
    // becomes 0 once the user has ticked and cleared it.
    if (storesText())
        return QVariant(b->isChecked() ? u"1"_s : u"0"_s);
    return QVariant(b->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------- memo

MemoBinder::MemoBinder(RecordBuffer &buffer, const QString &field, QPlainTextEdit *memo)
    : FieldBinder(buffer, field, memo)
{
    // textChanged is emitted for changes by code too; the blocker in refresh() is what keeps those
    // from reaching userEdited().
    connect(memo, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    watch(memo);
}

MemoBinder::MemoBinder(RecordBuffer &buffer, const QString &field, QTextEdit *memo)
    : FieldBinder(buffer, field, memo)
{
    // Only plain text is read back and stored, so formatting is refused on pasting instead of
    // being lost on saving.
    memo->setAcceptRichText(false);
    connect(memo, &QTextEdit::textChanged, this, [this] { userEdited(); });
    watch(memo);
}

void MemoBinder::watch(QWidget *memo)
{
    // A memo has no editingFinished signal, so the binder watches for the loss of focus itself.
    // Both constructors come through here for their first refresh().
    memo->installEventFilter(this);
    refresh();
}

bool MemoBinder::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and still goes on to the memo. The result of commit() is not
    // needed here, as a refusal is remembered for checkInput().
    if (watched == control() && event->type() == QEvent::FocusOut)
        commit();
    return FieldBinder::eventFilter(watched, event);
}

void MemoBinder::display(const QVariant &value)
{
    const QString text = value.isNull() ? QString() : value.toString();
    // The two memo widgets share no base class with these calls, so each is tried in turn.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control()))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control()))
        rich->setPlainText(text);
}

std::optional<QVariant> MemoBinder::input() const
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control()))
        return QVariant(plain->toPlainText());
    if (auto *rich = qobject_cast<QTextEdit *>(control()))
        return QVariant(rich->toPlainText());
    return std::nullopt;
}

// ---------------------------------------------------------------- image

ImageBinder::ImageBinder(RecordBuffer &buffer, const QString &field, QLabel *label)
    : FieldBinder(buffer, field, label)
{
    refresh();
}

void ImageBinder::setFitSize(const QSize &size)
{
    // An invalid size switches the fitting off; the picture is loaded again from the record, so a
    // larger size brings back the detail lost in an earlier scaling.
    m_fitSize = size;
    refresh();
}

void ImageBinder::display(const QVariant &value)
{
    auto *label = qobject_cast<QLabel *>(control());
    if (!label)
        return;
    QPixmap picture;
    if (!value.isNull())
        picture.loadFromData(value.toByteArray());
    // Covers an empty field as well as bytes that do not load as a picture; the label is cleared
    // so that the last record's picture does not stay.
    if (picture.isNull()) {
        label->clear();
        return;
    }
    // Pictures are only made smaller, never larger, and keep their proportions: 800 by 600 fitted
    // into 400 by 400 becomes 400 by 300.
    if (m_fitSize.isValid()
        && (picture.width() > m_fitSize.width() || picture.height() > m_fitSize.height()))
        picture = picture.scaled(m_fitSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(picture);
}

std::optional<QVariant> ImageBinder::input() const
{
    // commit() would take this for invalid input but does not get that far, since no signal of the
    // label sets the pending flag.
    return std::nullopt; // never typed into
}

// ---------------------------------------------------------------- shorthands

bool CheckBoundInput(const QWidget &window)
{
    // Binders are found through the window because each is a child of its control. Those whose
    // buffer is not being edited are passed over, and the first refusal ends the check, so the
    // user gets one message at a time.
    for (FieldBinder *binder : window.findChildren<FieldBinder *>()) {
        const RecordBuffer *buffer = binder->buffer();
        if (buffer && buffer->isEditing() && !binder->checkInput())
            return false;
    }
    return true;
}

LineEditBinder *bindField(RecordBuffer &buffer, const QString &field, QLineEdit *edit, TextKind kind)
{
    // The edit owns the new binder, so the caller need not keep or delete the pointer; it serves
    // only for further settings. The same holds for the other shorthands.
    return new LineEditBinder(buffer, field, edit, kind);
}

LineEditBinder *bindDate(RecordBuffer &buffer, const QString &field, QLineEdit *edit)
{
    // Fixes the kind as a date whatever the column's type, so a date and time column shows and
    // takes only its date here.
    return new LineEditBinder(buffer, field, edit, TextKind::Date);
}

ComboBinder *bindField(RecordBuffer &buffer, const QString &field, QComboBox *combo, ComboValue mode,
                       int prefixLength)
{
    return new ComboBinder(buffer, field, combo, mode, prefixLength);
}

CheckBoxBinder *bindField(RecordBuffer &buffer, const QString &field, QAbstractButton *box, CheckValue mode)
{
    return new CheckBoxBinder(buffer, field, box, mode);
}

MemoBinder *bindField(RecordBuffer &buffer, const QString &field, QPlainTextEdit *memo)
{
    return new MemoBinder(buffer, field, memo);
}

MemoBinder *bindField(RecordBuffer &buffer, const QString &field, QTextEdit *memo)
{
    return new MemoBinder(buffer, field, memo);
}

ImageBinder *bindField(RecordBuffer &buffer, const QString &field, QLabel *label)
{
    // Shows the picture at its own size until setFitSize() is called on the returned binder.
    return new ImageBinder(buffer, field, label);
}

} // namespace tmr
