/*
 * Edits the extra description labels held in one SLOWNIK row, through line edits bound to a record
 * buffer. SLOWNIK and KOD must be set before the window is shown, because showEvent uses them to
 * open the row; when none is found, it prepares a new one from NAZWA. Typing stays in the buffer
 * until Zapisz posts it, and done drops an unposted row on any other result. The window is kept
 * between uses, so each showing opens the buffer again and each closing shuts it.
 */
#include "dictionaries/ui/extra_field_labels_window.h"

#include "dictionaries/dictionary_rules.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "platform/messages.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

TSLOWNIKF1::TSLOWNIKF1(QWidget *parent)
    : QDialog(parent)
    , m_entry(new RecordBuffer(u"slownik"_s, this))
{
    setObjectName(u"SLOWNIKF1"_s);
    setWindowTitle(u"Słownik pól dodatkowych : "_s);
    // Only the query text is set here; its two parameters get their values in showEvent, just
    // before the buffer is opened.
    m_entry->setSql(u"SELECT * FROM SLOWNIK WHERE (SLO_SLOWNIK = :SLOWNIK) AND (SLO_KOD = :KOD) "
                    u"ORDER BY SLO_KOD, SLO_NAZWA"_s);

    auto *grid = new QGridLayout;
    // The index starts at 0 but names and columns start at 1: k = 0 gives EOPIS1, bound to
    // SLO_PAR1.
    for (int k = 0; k < ExtraFieldLabelCount; ++k) {
        const QString number = QString::number(k + 1);
        auto *label = new QLabel(u"Dodatkowy opis "_s + number + u" :"_s, this);
        EOPIS[k] = new QLineEdit(this);
        EOPIS[k]->setObjectName(u"EOPIS"_s + number);
        label->setBuddy(EOPIS[k]);
        bindField(*m_entry, u"SLO_PAR"_s + number, EOPIS[k], TextKind::Text);
        // A label is at most 50 characters, however wide the column.
        EOPIS[k]->setMaxLength(50);
        grid->addWidget(label, k, 0);
        grid->addWidget(EOPIS[k], k, 1);
    }
    grid->setColumnStretch(1, 1);

    BANULUJ = new QPushButton(u"Anuluj"_s, this);
    BANULUJ->setObjectName(u"BANULUJ"_s);
    BZAPISZ = new QPushButton(u"Zapisz"_s, this);
    BZAPISZ->setObjectName(u"BZAPISZ"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a line edit
    // would press one of them. With both switched off, Enter neither saves nor cancels.
    BZAPISZ->setAutoDefault(false);
    BANULUJ->setAutoDefault(false);
    connect(BZAPISZ, &QPushButton::clicked, this, &TSLOWNIKF1::Zapisz);
    connect(BANULUJ, &QPushButton::clicked, this, &TSLOWNIKF1::Anuluj);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BANULUJ);
    buttons->addWidget(BZAPISZ);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(460);
}

TSLOWNIKF1::~TSLOWNIKF1() = default;

void TSLOWNIKF1::showEvent(QShowEvent *event)
{
    m_entry->setParameter(u"SLOWNIK"_s, SLOWNIK);
    m_entry->setParameter(u"KOD"_s, KOD);
    try {
        m_entry->open();
        if (m_entry->isEmpty() && !NAZWA.isEmpty()) {
            // NAZWA is a default row without its code: the name, then the
            // six labels by position.
            const std::optional<DefaultRow> defaults = ParseDefaultRow(u";"_s + NAZWA);
            // The new row exists only in the buffer until Zapisz posts it. Its key comes from the
            // same SLOWNIK and KOD the query used, so the next showing finds it.
            m_entry->append();
            FieldHookBlocker quiet(*m_entry);
            m_entry->setValue(u"SLO_SLOWNIK"_s, SLOWNIK);
            m_entry->setValue(u"SLO_KOD"_s, KOD);
            for (const auto &[field, value] : defaults->values)
                m_entry->setValue(field, value);
        }
    } catch (...) {
        reportCurrentException();
    }
    // Cleared even when opening failed, so defaults meant for one entry cannot seed another later;
    // a caller has to set NAZWA before each showing.
    NAZWA.clear();

    // Without a row there is nothing to edit (no caller leaves NAZWA empty).
    const bool hasRow = m_entry->isOpen() && !m_entry->isEmpty();
    for (QLineEdit *edit : EOPIS)
        edit->setReadOnly(!hasRow);
    setWindowTitle(ServiceCaption(u"Słownik pól dodatkowych : "_s + (hasRow ? m_entry->text(u"SLO_NAZWA"_s) : QString()),
                                  u"TSLOWNIKF1"_s));
    QDialog::showEvent(event);
}

void TSLOWNIKF1::Zapisz()
{
    // With no row there is nothing to write, and the window simply closes as accepted.
    if (m_entry->isOpen() && !m_entry->isEmpty()) {
        try {
            m_entry->updateRecord();
            if (m_entry->isEditing()) {
                DefaultNullFields(*m_entry);
                // A refused post, like an exception below, returns before accept, so the window
                // stays open with the row still in the buffer.
                if (!m_entry->post())
                    return;
            }
        } catch (...) {
            ReportWriteError(WriteAction::Save, u"opisów pól dodatkowych"_s);
            return;
        }
    }
    accept();
}

void TSLOWNIKF1::Anuluj()
{
    reject();
}

// Both accept and reject end here. The cancel has to come before the buffer is closed.
void TSLOWNIKF1::done(int result)
{
    // Closing by the box cancels as "Anuluj" does; a row prepared at showing
    // is dropped with it.
    if (result != QDialog::Accepted && m_entry->isEditing())
        m_entry->cancel();
    QDialog::done(result);
    m_entry->close();
}

TSLOWNIKF1 &SLOWNIKF1()
{
    return keptWindow<TSLOWNIKF1>();
}

} // namespace tmr::dictionaries
