#pragma once

// Binders connect a control to one field of a record buffer: the control
// shows the field of the current row, and what the user types goes back to
// the field. Typing starts editing the buffer unless it refuses (auto-edit
// off in view mode, buffer closed): the control then takes the field's value
// back. Changes made by the buffer (hooks writing fields, another row,
// cancel, reopen) refresh the control without setting off its own signals.
//
// Line edits, date edits and memos hand their text over when the user leaves
// the control (or presses Return) and when the buffer posts, as data-aware
// edits do, so a field hook runs once per entry, not per keystroke. Combo
// and check boxes hand over at once. A text that is not a valid value (a
// date that does not exist, letters in a number) stays in the control and
// the post is refused with a warning naming it.
//
// Each binder is a child of its control and ends with it.

#include "foundation/grid/record_buffer.h"
#include "foundation/grid/typed_value.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace tmr {

// Base of the binders: one control showing one field of one buffer.
class FieldBinder : public QObject
{
    Q_OBJECT

public:
    FieldBinder(RecordBuffer &buffer, const QString &field, QWidget *control);
    ~FieldBinder() override;

    RecordBuffer *buffer() const { return m_buffer; }
    const QString &field() const { return m_field; }
    QWidget *control() const { return m_control; }

    // Shows the field's current value (nothing when the buffer is closed or
    // has no such field); drops what the user typed and did not hand over.
    void refresh();
    // Hands what the user typed over to the buffer; false when it is not a
    // valid value (the text stays in the control).
    bool commit();
    // The user typed something not yet handed over.
    bool hasPendingInput() const { return m_pending; }
    // The check the buffer's post runs: input that is not a valid value is
    // shown (the control revealed and focused) with its warning; false then.
    bool checkInput();

    // What the user knows the field by, for the messages that name it: the
    // text of the label whose buddy the control is (without "&" and the
    // closing ":"), else the caption given with setCaption, else the label
    // of the form row holding the control, else a check box's own text,
    // else the label left of it in a grid layout or just before it in a row
    // of controls, else the control's accessible name. Never the field's
    // name: a bound control without any of these is a fault of its window
    // (empty here; the card windows' test finds it).
    QString caption() const;
    // The caption of a control that no label names.
    void setCaption(const QString &caption) { m_caption = caption; }

protected:
    // The base-table column behind the field (from the catalogue when the
    // buffer is not open yet); nothing for other fields.
    std::optional<db::Column> fieldColumn() const;
    // Puts a value into the control; signals of the control are blocked.
    virtual void display(const QVariant &value) = 0;
    // The control's value; nothing when the user's input is not valid.
    virtual std::optional<QVariant> input() const = 0;
    // The warning shown when a post meets invalid input.
    virtual QString invalidInputMessage() const;
    // The user started changing the control: the buffer goes into edit, or
    // the control is refreshed when it refuses.
    void userEdited();
    // The user changed a control that hands over at once.
    void userChanged();

private:
    QPointer<RecordBuffer> m_buffer;
    QString m_field;
    QString m_caption;
    QPointer<QWidget> m_control;
    bool m_pending = false;
    bool m_invalid = false;
    bool m_requesting = false;
};

// How a line edit reads and writes its field.
enum class TextKind {
    Auto,     // from the column: numbers, money, dates or text
    Text,
    Integer,
    Number,   // hours and other decimals
    Money,
    Date,     // "yyyy-mm-dd"; an empty text is NULL
    DateTime, // "yyyy-mm-dd hh:mm[:ss]"
};

// A line edit, also one with an input mask (a text without letters or
// digits, the bare mask, is empty), or a date edit. Texts take at most the
// column's width: a longer paste is cut with a warning naming the field.
class LineEditBinder : public FieldBinder
{
    Q_OBJECT

public:
    LineEditBinder(RecordBuffer &buffer, const QString &field, QLineEdit *edit, TextKind kind = TextKind::Auto);

    // Decimals shown for numbers and money (money: 2 unless set; numbers:
    // as many as needed unless set).
    void setDecimals(int decimals);
    TextKind kind() const;

protected:
    void display(const QVariant &value) override;
    std::optional<QVariant> input() const override;
    QString invalidInputMessage() const override;

private:
    QLineEdit *edit() const;
    TypedKind typedKind() const;
    // Cuts a text longer than the column's width (saying so for a paste).
    void cutToWidth();

    TextKind m_kind;
    int m_decimals = -1;
    int m_width = 0; // characters a text holds; 0: no limit
};

// How a combo box stores its choice.
enum class ComboValue {
    Text,   // the shown text (a typed one in an editable combo)
    Data,   // the item's data (Qt::UserRole): a stored value behind a shown name
    Index,  // the item's index
    Prefix, // the first n characters of the item ("code name" lists)
};

class ComboBinder : public FieldBinder
{
    Q_OBJECT

public:
    ComboBinder(RecordBuffer &buffer, const QString &field, QComboBox *combo,
                ComboValue mode = ComboValue::Text, int prefixLength = 0);

protected:
    void display(const QVariant &value) override;
    std::optional<QVariant> input() const override;

private:
    QComboBox *combo() const;

    ComboValue m_mode;
    int m_prefixLength;
};

// How a check box stores its state.
enum class CheckValue {
    Auto,    // text "1"/"0" for a text column, 1/0 otherwise
    Text,    // "1" checked, "0" not; only "1" counts as checked
    Integer, // 1 checked, 0 not; any value but 0 counts as checked
};

class CheckBoxBinder : public FieldBinder
{
    Q_OBJECT

public:
    CheckBoxBinder(RecordBuffer &buffer, const QString &field, QAbstractButton *box,
                   CheckValue mode = CheckValue::Auto);

protected:
    void display(const QVariant &value) override;
    std::optional<QVariant> input() const override;

private:
    bool storesText() const;
    QAbstractButton *box() const;

    CheckValue m_mode;
};

// A memo: plain text in a QPlainTextEdit or a QTextEdit.
class MemoBinder : public FieldBinder
{
    Q_OBJECT

public:
    MemoBinder(RecordBuffer &buffer, const QString &field, QPlainTextEdit *memo);
    MemoBinder(RecordBuffer &buffer, const QString &field, QTextEdit *memo);

protected:
    void display(const QVariant &value) override;
    std::optional<QVariant> input() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *memo);
};

// An image stored as a blob, shown in a label (the label never edits it:
// windows write a new picture with RecordBuffer::setValue).
class ImageBinder : public FieldBinder
{
    Q_OBJECT

public:
    ImageBinder(RecordBuffer &buffer, const QString &field, QLabel *label);

    // Scales the picture proportionally to fit the size, never enlarging it
    // (an invalid size shows it as it is).
    void setFitSize(const QSize &size);

protected:
    void display(const QVariant &value) override;
    std::optional<QVariant> input() const override;

private:
    QSize m_fitSize;
};

// Shorthands: a binder of the control's kind, child of the control.
// The input checks of the posts of a window's save, run before the save's
// transaction begins (no warning waits for the user inside it): every
// binder within `window` whose buffer is editing, in the window's order of
// its controls; false at the first invalid input, after its warning.
bool CheckBoundInput(const QWidget &window);

LineEditBinder *bindField(RecordBuffer &buffer, const QString &field, QLineEdit *edit,
                          TextKind kind = TextKind::Auto);
LineEditBinder *bindDate(RecordBuffer &buffer, const QString &field, QLineEdit *edit);
ComboBinder *bindField(RecordBuffer &buffer, const QString &field, QComboBox *combo,
                       ComboValue mode = ComboValue::Text, int prefixLength = 0);
CheckBoxBinder *bindField(RecordBuffer &buffer, const QString &field, QAbstractButton *box,
                          CheckValue mode = CheckValue::Auto);
MemoBinder *bindField(RecordBuffer &buffer, const QString &field, QPlainTextEdit *memo);
MemoBinder *bindField(RecordBuffer &buffer, const QString &field, QTextEdit *memo);
ImageBinder *bindField(RecordBuffer &buffer, const QString &field, QLabel *label);

} // namespace tmr
