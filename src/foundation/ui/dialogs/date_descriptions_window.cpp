/*
 * Edits the SLOWNIK row that names a catalogue's ten extra dates and tells which of them are
 * monitored. The caller sets KOD, and NAZWA if it has defaults, then shows the dialog; showEvent
 * opens the row or starts one from NAZWA. The text edits are bound to the record, but the check
 * boxes are not: showEvent unpacks them from the bits of SLO_KOLOR and Zapisz packs them back.
 * Closing ends in done, which closes the record, so the next showing reads it afresh.
 */
#include "foundation/ui/dialogs/date_descriptions_window.h"

#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// k counts from 1, as the columns do, while the arrays here count from 0; hence the k + 1 in the
// calls.
QString dateField(int k)
{
    return u"SLO_PAR"_s + QString::number(k);
}

} // namespace

DateDescriptionDefaults DateDescriptionDefaults::parse(const QString &nazwa)
{
    DateDescriptionDefaults defaults;
    // value() gives an empty text past the end of the list, so short input needs no length check:
    // "Umowy;Start;;Koniec" gives the name Umowy, dates[0] Start, dates[1] empty, dates[2] Koniec
    // and the rest empty.
    const QStringList parts = nazwa.split(u';');
    defaults.name = parts.value(0);
    for (int k = 0; k < DateDescriptionCount; ++k)
        defaults.dates[k] = parts.value(k + 1);
    return defaults;
}

bool isDateMonitored(int kolor, int date)
{
    // Keeps the shift count within 0 to 9; date 0 would shift by -1, which is undefined. With
    // kolor 5 (bits 0 and 2) dates 1 and 3 are monitored.
    if (date < 1 || date > DateDescriptionCount)
        return false;
    return (kolor & (1 << (date - 1))) != 0;
}

int monitoredDatesValue(const std::array<bool, DateDescriptionCount> &monitored)
{
    // The inverse of isDateMonitored: flags 0 and 2 give 1 + 4 = 5. The result lies between 0 and
    // 1023.
    int value = 0;
    for (int k = 0; k < DateDescriptionCount; ++k) {
        if (monitored[k])
            value |= 1 << k;
    }
    return value;
}

TSLOWNIKF2::TSLOWNIKF2(QWidget *parent)
    : QDialog(parent)
    , m_entry(new RecordBuffer(u"slownik"_s, this))
{
    setObjectName(u"SLOWNIKF2"_s);
    setWindowTitle(u"Opis daty : "_s);
    // The kind is a literal here and DateDescriptionKind where rows are written; the two must
    // agree, or a stored row would not be found at the next showing.
    m_entry->setSql(u"  SELECT * FROM SLOWNIK WHERE (SLO_SLOWNIK = 109) AND ( SLO_KOD = :KOD ) "
                    u"ORDER BY SLO_KOD, SLO_NAZWA "_s);
    // A row started by typing into an empty entry still belongs to this
    // catalogue's descriptions.
    m_entry->onBeforePost([this] {
        if (m_entry->state() == BufferState::Insert) {
            // Fills gaps only: a row started by showEvent already carries the kind, and its code
            // unless KOD was empty.
            if (m_entry->integer(u"SLO_SLOWNIK"_s) == 0)
                m_entry->setValue(u"SLO_SLOWNIK"_s, DateDescriptionKind);
            if (m_entry->text(u"SLO_KOD"_s).isEmpty())
                m_entry->setValue(u"SLO_KOD"_s, m_kod);
        }
        return true;
    }, this);

    auto *grid = new QGridLayout;
    for (int k = 0; k < DateDescriptionCount; ++k) {
        const QString number = QString::number(k + 1);
        auto *label = new QLabel(u"Opis daty "_s + number + u" :"_s, this);
        EOPIS[k] = new QLineEdit(this);
        EOPIS[k]->setObjectName(u"EOPIS"_s + number);
        label->setBuddy(EOPIS[k]);
        bindField(*m_entry, dateField(k + 1), EOPIS[k], TextKind::Text);
        EKONTROLA[k] = new QCheckBox(u"kontrola"_s, this);
        EKONTROLA[k]->setObjectName(u"EKONTROLA"_s + number);
        grid->addWidget(label, k, 0);
        grid->addWidget(EOPIS[k], k, 1);
        grid->addWidget(EKONTROLA[k], k, 2);
    }
    grid->setColumnStretch(1, 1);

    BZAPISZ = new QPushButton(u"Zapisz"_s, this);
    BZAPISZ->setObjectName(u"BZAPISZ"_s);
    BANULUJ = new QPushButton(u"Anuluj"_s, this);
    BANULUJ->setObjectName(u"BANULUJ"_s);
    // Push buttons in a dialog are auto-default otherwise, and Enter in an edit would press one of
    // them.
    BZAPISZ->setAutoDefault(false);
    BANULUJ->setAutoDefault(false);
    connect(BZAPISZ, &QPushButton::clicked, this, &TSLOWNIKF2::Zapisz);
    connect(BANULUJ, &QPushButton::clicked, this, &TSLOWNIKF2::Anuluj);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZAPISZ);
    buttons->addWidget(BANULUJ);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

TSLOWNIKF2::~TSLOWNIKF2() = default;

void TSLOWNIKF2::showEvent(QShowEvent *event)
{
    // A copy for the before-post hook, so that a change of the public KOD while the window is open
    // does not reach the row.
    m_kod = KOD;
    m_entry->setParameter(u"KOD"_s, KOD);
    try {
        m_entry->open();
        // An existing row wins over the defaults in NAZWA. With neither a row nor NAZWA the record
        // stays empty, and typing may start the row.
        if (m_entry->isEmpty() && !NAZWA.isEmpty()) {
            const DateDescriptionDefaults defaults = DateDescriptionDefaults::parse(NAZWA);
            m_entry->append();
            FieldHookBlocker quiet(*m_entry);
            m_entry->setValue(u"SLO_SLOWNIK"_s, DateDescriptionKind);
            m_entry->setValue(u"SLO_KOD"_s, KOD);
            if (!defaults.name.isEmpty())
                m_entry->setValue(u"SLO_NAZWA"_s, defaults.name);
            for (int k = 0; k < DateDescriptionCount; ++k) {
                if (!defaults.dates[k].isEmpty())
                    m_entry->setValue(dateField(k + 1), defaults.dates[k]);
            }
        }
    } catch (...) {
        reportCurrentException();
    }
    // Cleared even when opening failed, so that these defaults cannot start the row of another
    // catalogue at a later showing.
    NAZWA.clear();

    // After a failed open the window still appears, with no name in its title and the boxes
    // unchecked; hence the isOpen() tests here and below.
    setWindowTitle(ServiceCaption(u"Opis daty : "_s + (m_entry->isOpen() ? m_entry->text(u"SLO_NAZWA"_s) : QString()),
                                  u"TSLOWNIKF2"_s));
    const int kolor = m_entry->isOpen() ? m_entry->integer(u"SLO_KOLOR"_s) : 0;
    for (int k = 0; k < DateDescriptionCount; ++k)
        EKONTROLA[k]->setChecked(isDateMonitored(kolor, k + 1));
    QDialog::showEvent(event);
}

void TSLOWNIKF2::Zapisz()
{
    if (m_entry->isOpen()) {
        try {
            m_entry->updateRecord();
            std::array<bool, DateDescriptionCount> monitored{};
            for (int k = 0; k < DateDescriptionCount; ++k)
                monitored[k] = EKONTROLA[k]->isChecked();
            const int kolor = monitoredDatesValue(monitored);
            // The row is put into edit only when the boxes differ from the stored value. With
            // boxes 1 and 3 checked and 5 stored, nothing is written on their account.
            if (kolor != m_entry->integer(u"SLO_KOLOR"_s)) {
                if (!m_entry->isEditing())
                    m_entry->edit();
                m_entry->setValue(u"SLO_KOLOR"_s, kolor);
            }
            if (m_entry->isEditing()) {
                DefaultNullFields(*m_entry);
                // A refused post leaves the window open with the row still pending, so the user
                // can correct it or cancel.
                if (!m_entry->post())
                    return;
            }
        } catch (...) {
            ReportWriteError(WriteAction::Save, u"opisów dat"_s);
            return;
        }
    }
    accept();
}

void TSLOWNIKF2::Anuluj()
{
    // The boxes need no undoing: they never reached the record, and showEvent sets them again.
    if (m_entry->isEditing())
        m_entry->cancel();
    reject();
}

void TSLOWNIKF2::done(int result)
{
    // Both accept() and reject() arrive here. The record is closed last, after the dialog has
    // finished with its result.
    QDialog::done(result);
    m_entry->close();
}

TSLOWNIKF2 &SLOWNIKF2()
{
    return keptWindow<TSLOWNIKF2>();
}

} // namespace tmr
