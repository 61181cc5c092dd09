/*
 * Lets the user reorder a list of columns and tick the ones to show. setEntries turns each entry
 * into a checkable list item, the up and down buttons move items within the list, and entries()
 * reads the result back from the items. The list widget is the sole store of the state, so the
 * caller's data stays unchanged until it asks for entries().
 */
#include "foundation/ui/grid/visible_columns_dialog.h"

#include "platform/messages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The item role that carries the field name beside the displayed text, so that entries() can tell
// which column a row stands for after it has moved.
constexpr int fieldRole = Qt::UserRole + 1;

} // namespace

VisibleColumnsDialog::VisibleColumnsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"VisibleColumnsDialog"_s);
    setWindowTitle(u"Widoczne kolumny"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"columns"_s);
    // The list's caption; Alt+W takes the focus to the list.
    m_caption = new QLabel(u" &Widoczne kolumny"_s, this);
    m_caption->setObjectName(u"caption"_s);
    m_caption->setBuddy(m_list);
    m_up = new QPushButton(u"W górę"_s, this);
    m_up->setObjectName(u"up"_s);
    m_down = new QPushButton(u"W dół"_s, this);
    m_down->setObjectName(u"down"_s);
    auto *buttons = new QDialogButtonBox(this);
    // The buttons' clicked signals are connected one by one below; the role passed here decides
    // where the button box places each button.
    const auto button = [buttons](const QString &name, const QString &caption, QDialogButtonBox::ButtonRole role) {
        QPushButton *b = buttons->addButton(caption, role);
        b->setObjectName(name);
        return b;
    };
    m_ok = button(u"ok"_s, u"OK"_s, QDialogButtonBox::AcceptRole);
    m_abort = button(u"abort"_s, u"Przerwij"_s, QDialogButtonBox::RejectRole);
    m_apply = button(u"apply"_s, u"&Zastosuj"_s, QDialogButtonBox::ApplyRole);
    m_help = button(u"help"_s, u"&Pomoc"_s, QDialogButtonBox::HelpRole);
    m_ok->setDefault(true);

    auto *side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(body);
    layout->addWidget(buttons);

    connect(m_up, &QPushButton::clicked, this, &VisibleColumnsDialog::moveUp);
    connect(m_down, &QPushButton::clicked, this, &VisibleColumnsDialog::moveDown);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_abort, &QPushButton::clicked, this, &QDialog::reject);
    // Signal to signal: the dialog does nothing itself and stays open, and the receiver is
    // expected to call entries().
    connect(m_apply, &QPushButton::clicked, this, &VisibleColumnsDialog::applied);
    connect(m_help, &QPushButton::clicked, this, [] {
        info(u"Zaznaczone kolumny są pokazywane, pozostałe ukryte. Przyciski „W górę” i „W dół” "
             u"przesuwają wybraną kolumnę. „Zastosuj” wprowadza zmiany bez zamykania okna."_s);
    });
    resize(320, 400);
}

void VisibleColumnsDialog::setEntries(const QList<VisibleColumnEntry> &entries)
{
    m_list->clear();
    for (const VisibleColumnEntry &entry : entries) {
        // A column without a caption is listed under its field name. entries() reads the caption
        // from this text, so such an entry comes back with its caption equal to its field.
        auto *item = new QListWidgetItem(entry.caption.isEmpty() ? entry.field : entry.caption, m_list);
        item->setData(fieldRole, entry.field);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.visible ? Qt::Checked : Qt::Unchecked);
    }
    // A starting row gives the up and down buttons something to move at once; an empty list has no
    // current row.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QList<VisibleColumnEntry> VisibleColumnsDialog::entries() const
{
    QList<VisibleColumnEntry> entries;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        entries.append({item->data(fieldRole).toString(), item->text(), item->checkState() == Qt::Checked});
    }
    return entries;
}

void VisibleColumnsDialog::moveUp()
{
    moveCurrent(-1);
}

void VisibleColumnsDialog::moveDown()
{
    moveCurrent(1);
}

void VisibleColumnsDialog::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    // currentRow() is -1 when nothing is current. With 4 rows, moving row 3 down gives target 4
    // and moving row 0 up gives -1, and both leave the list as it is.
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // takeItem hands the item over to the caller and insertItem gives it back to the list, so
    // field, caption and check state travel with it.
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    // Taking the item out shifted the current row; selecting the target again lets repeated clicks
    // carry the same column further.
    m_list->setCurrentRow(target);
}

} // namespace tmr
