/*
 * Builds the small controls and control rows that forms are made of. The widgets are created under
 * the parent passed in, which then owns them, and the named ones carry their name as the Qt object
 * name. Where a rights tag applies, it is attached at creation through setRightsTag. The row
 * helpers put existing widgets into a container without margins, and SelectAllOnFocus adds its
 * behaviour to an edit through an event filter.
 */
#include "foundation/ui/widgets/form_widgets.h"

#include "foundation/ui/widgets/rights_by_tag.h"

#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace tmr {

QLineEdit *NamedLineEdit(QWidget *parent, const QString &name, int tag)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // A tag of 0 means none: setRightsTag is not called at all.
    if (tag)
        setRightsTag(e, tag);
    return e;
}

namespace {

// Selects the edit's text once it has the focus: after a click has placed
// the cursor, so the click does not undo the selection.
class SelectOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(watched);
            // By the time the timer fires, the edit may be deleted or the focus may have moved on,
            // hence the guarded pointer and the second focus check.
            QTimer::singleShot(0, this, [edit] {
                if (edit && edit->hasFocus())
                    edit->selectAll();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SelectAllOnFocus(QLineEdit *edit)
{
    // As a child of the edit, the filter is deleted together with it.
    edit->installEventFilter(new SelectOnFocus(edit));
}

QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption, int tag)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then click
    // whichever one Qt picked.
    b->setAutoDefault(false);
    if (tag)
        setRightsTag(b, tag);
    return b;
}

QLineEdit *ShownOnlyLineEdit(QWidget *parent, const QString &name)
{
    QLineEdit *e = NamedLineEdit(parent, name);
    // Read-only rather than disabled, so the text can still be selected and copied.
    e->setReadOnly(true);
    return e;
}

QWidget *WidgetRow(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a widget to the layout makes it a child of the box, whatever parent it was created
    // with; the stretch after the last one takes up spare width.
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return box;
}

QCheckBox *CaptionLeftCheckBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // The reversed direction puts the box to the right of its caption.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QToolButton *PickButton(QWidget *parent, const QString &name, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    // The tag is fixed here, so callers cannot leave it out as they can with NamedButton.
    setRightsTag(button, 11);
    return button;
}

QWidget *WithButton(QWidget *parent, QWidget *control, QAbstractButton *button)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the control the spare width, and the button keeps its own size beside it.
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return row;
}

} // namespace tmr
