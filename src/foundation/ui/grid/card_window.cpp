#include "foundation/ui/grid/card_window.h"

#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/screen_fit.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QAction *makeAction(QObject *owner, const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

CardWindow::CardWindow(QWidget *parent)
    : QDialog(parent)
{
    // Alt + the underlined letter presses a button; Ctrl+PgUp / Ctrl+PgDn
    // step to the previous / next record of the opener's list.
    m_anuluj = makeAction(this, u"actionAnuluj"_s, u"&Anuluj"_s);
    m_zapisz = makeAction(this, u"actionZapisz"_s, u"&Zapisz"_s);
    m_edytuj = makeAction(this, u"actionEdytuj"_s, u"&Edytuj"_s);
    m_poprzedni = makeAction(this, u"actionPoprzedni"_s, u"&Poprzedni"_s);
    m_nastepny = makeAction(this, u"actionNastepny"_s, u"&Następny"_s);
    SetActionKey(m_poprzedni, PreviousRecordKey);
    SetActionKey(m_nastepny, NextRecordKey);
    // Only the stepping keys belong to the window; the letters to the buttons.
    addActions({m_poprzedni, m_nastepny});
    setRightsTag(m_zapisz, 12);
    connect(m_anuluj, &QAction::triggered, this, &CardWindow::Anuluj);
    connect(m_zapisz, &QAction::triggered, this, &CardWindow::Zapisz);
    connect(m_edytuj, &QAction::triggered, this, &CardWindow::Edytuj);
    connect(m_poprzedni, &QAction::triggered, this, &CardWindow::Poprzedni);
    connect(m_nastepny, &QAction::triggered, this, &CardWindow::Nastepny);
}

CardWindow::~CardWindow() = default;

void CardWindow::prepare(int id, int mode, ListNavigator *navigator)
{
    ID = id;
    TRYB = mode;
    Z_Przewin = navigator;
}

int CardWindow::execFor(int id, int mode, ListNavigator *navigator)
{
    prepare(id, mode, navigator);
    return showModal(*this);
}

void CardWindow::addBuffer(RecordBuffer *buffer)
{
    if (buffer && !m_buffers.contains(buffer)) {
        m_buffers.append(buffer);
        connect(buffer, &RecordBuffer::fieldChanged, this, [this] { m_untouchedNew = false; });
    }
}

RecordBuffer *CardWindow::mainBuffer() const
{
    for (const QPointer<RecordBuffer> &b : m_buffers) {
        if (b)
            return b;
    }
    return nullptr;
}

QList<RecordBuffer *> CardWindow::buffers() const
{
    QList<RecordBuffer *> list;
    for (const QPointer<RecordBuffer> &b : m_buffers) {
        if (b)
            list.append(b);
    }
    return list;
}

QPushButton *CardWindow::actionButton(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setObjectName(u"button"_s + action->objectName().mid(int(qstrlen("action"))));
    button->setToolTip(action->toolTip());
    // A focused button takes Enter through the card's key handling; as an
    // auto-default one it would become the default for the whole window.
    button->setAutoDefault(false);
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    follow();
    connect(action, &QAction::changed, button, follow);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

QHBoxLayout *CardWindow::createStandardButtons()
{
    auto *row = new QHBoxLayout;
    row->addWidget(actionButton(m_poprzedni, this));
    row->addWidget(actionButton(m_nastepny, this));
    row->addStretch();
    row->addWidget(actionButton(m_edytuj, this));
    QPushButton *save = actionButton(m_zapisz, this);
    row->addWidget(save);
    row->addWidget(actionButton(m_anuluj, this));
    // Enter outside a button saves; it never steps to another record.
    save->setDefault(true);
    m_buttonRow = row;
    return row;
}

// ---------------------------------------------------------------- opening

void CardWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter on a button presses it; elsewhere the default button (Zapisz)
    // takes it.
    if (!PressFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

void CardWindow::showEvent(QShowEvent *event)
{
    // Shown by its opener (not a restore from the task bar); a placement the
    // card restores in FormShow wins over the centring.
    if (!event->spontaneous()) {
        orderButtonRow();
        FitAndCentre(this);
        FormShow();
        // FormShow may size the card to its sections: its frame, title bar
        // above all, stays within the screen.
        KeepOnScreen(this);
        watchNewRecord();
    }
    QDialog::showEvent(event);
}

void CardWindow::orderButtonRow()
{
    // Cards insert their own buttons into the row after it was built: Tab
    // goes through the row as it stands, left to right.
    if (!m_buttonRow)
        return;
    QWidget *previous = nullptr;
    for (int i = 0; i < m_buttonRow->count(); ++i) {
        QWidget *widget = m_buttonRow->itemAt(i)->widget();
        if (!widget || widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void CardWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    for (RecordBuffer *b : buffers())
        b->close();
}

void CardWindow::watchNewRecord()
{
    const QList<RecordBuffer *> all = buffers();
    m_untouchedNew = std::ranges::any_of(all, [](const RecordBuffer *b) { return b->state() == BufferState::Insert; })
        && std::ranges::none_of(all, [](const RecordBuffer *b) { return b->state() == BufferState::Edit; });
}

bool CardWindow::untouchedNew() const
{
    return m_untouchedNew;
}

void CardWindow::FormShow()
{
    if (TRYB == 3) {
        loadRecord();
        copyRecord();
        ID = 0;
        TRYB = 2;
    } else {
        loadRecord();
    }
    UstawKontrolki();
}

void CardWindow::loadRecord()
{
    RecordBuffer *main = mainBuffer();
    if (!main)
        return;
    main->openKey(ID);
    if (ID == 0)
        newRecord();
}

void CardWindow::newRecord()
{
    if (RecordBuffer *main = mainBuffer())
        main->append();
}

void CardWindow::copyRecord()
{
    RecordBuffer *main = mainBuffer();
    if (main && !main->isEmpty())
        main->appendCopy();
}

void CardWindow::UstawKontrolki()
{
    for (RecordBuffer *b : buffers())
        b->setAutoEdit(TRYB == 2);
    ApplyReadOnlyByRights(this, TRYB, approved());
    // A user who may only view is never offered editing: it would open no field.
    m_edytuj->setEnabled(TRYB != 2 && !approved() && !(CurrentAccessLevel() == AccessLevel::Read));
    m_poprzedni->setVisible(Z_Przewin != nullptr);
    m_nastepny->setVisible(Z_Przewin != nullptr);
}

// ---------------------------------------------------------------- saving

bool CardWindow::hasChanges() const
{
    for (RecordBuffer *b : buffers()) {
        if (b->isEditing())
            return true;
    }
    return false;
}

void CardWindow::cancelChanges()
{
    for (RecordBuffer *b : buffers())
        b->cancel();
}

bool CardWindow::writeRecord()
{
    QList<RecordBuffer *> editing;
    for (RecordBuffer *b : buffers()) {
        if (b->isEditing())
            editing.append(b);
    }
    if (editing.isEmpty())
        return true;
    SaveScope scope(editing.first()->database(), editing);
    for (RecordBuffer *b : editing) {
        if (!b->post())
            return false; // the scope rolls back and puts the buffers back
    }
    scope.commit();
    return true;
}

void CardWindow::afterSave()
{
    if (RecordBuffer *main = mainBuffer()) {
        const QVariant key = main->currentId();
        if (!key.isNull())
            ID = key.toInt();
    }
    UstawKontrolki();
}

bool CardWindow::ZAPISZ(bool ask)
{
    try {
        for (RecordBuffer *b : buffers())
            b->updateRecord();
        collectInput();
        if (!hasChanges())
            return true;
        // A new record nobody typed into goes without a question.
        if (ask && untouchedNew()) {
            cancelChanges();
            return true;
        }
        if (ask && !askSaveChanges()) {
            cancelChanges();
            return true;
        }
        if (!checkBeforeSave())
            return false;
        // Invalid input is told before the save's transaction begins.
        if (!CheckBoundInput(*this))
            return false;
        // A post refused by its checks (input that does not convert) leaves
        // its buffer editing: the card stays open on it.
        if (!writeRecord() || std::ranges::any_of(buffers(), [](const RecordBuffer *b) { return b->isEditing(); }))
            return false;
        afterSave();
        return true;
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"danych"_s);
        return false;
    }
}

void CardWindow::PRZEWIN(int step)
{
    if (!ZAPISZ(false))
        return;
    if (Z_Przewin) {
        if (step < 0)
            Z_Przewin->previous();
        else if (step > 0)
            Z_Przewin->next();
        const QVariant id = Z_Przewin->currentId();
        if (!id.isNull())
            ID = id.toInt();
    }
    loadRecord();
    UstawKontrolki();
    watchNewRecord();
}

// ---------------------------------------------------------------- commands

void CardWindow::Anuluj()
{
    cancelChanges();
    reject();
}

void CardWindow::Zapisz()
{
    ZAPISZ(false);
}

void CardWindow::Edytuj()
{
    TRYB = 2;
    UstawKontrolki();
}

void CardWindow::Poprzedni()
{
    PRZEWIN(-1);
}

void CardWindow::Nastepny()
{
    PRZEWIN(1);
}

void CardWindow::done(int result)
{
    if (!ZAPISZ(true))
        return;
    QDialog::done(result);
}

} // namespace tmr
