/*
 * Builds the parts that register cards share: tool buttons, the mask legend, the card layout, the
 * caption, grid columns and date entry. MaskLegendTable() makes the legend with headers only, and
 * ShowMaskLegend() fills it, again whenever the rows change. Caption and date helpers work on the
 * card's RecordBuffer, the caption following its name field.
 */
#include "registers/ui/register_form_widgets.h"

#include "foundation/data/register_settings.h"
#include "foundation/grid/grid_column_builders.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/data/working_date.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/rights_by_tag.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QString>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text, int tag)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // Tag 0 leaves the button without a rights tag.
    if (tag)
        setRightsTag(b, tag);
    return b;
}

QTableWidget *MaskLegendTable(QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(u"Legenda"_s);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({u"Symbol kodujący"_s, u"Po dekodowaniu"_s, u"Opis"_s});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setMaximumHeight(170);
    return table;
}

void ShowMaskLegend(QTableWidget *table, const QList<MaskLegendRow> &legend)
{
    // The rows must exist before setItem() can place anything in them. The table owns its items
    // and deletes those it replaces or cuts off, so refilling with a shorter legend leaves no old
    // lines.
    table->setRowCount(int(legend.size()));
    for (int i = 0; i < legend.size(); ++i) {
        const MaskLegendRow &line = legend.at(i);
        table->setItem(i, 0, new QTableWidgetItem(line.symbol));
        table->setItem(i, 1, new QTableWidgetItem(line.decoded));
        table->setItem(i, 2, new QTableWidgetItem(line.description));
    }
}

void LayOutRegisterCard(QWidget *card, QLayout *fields, QLayout *options, QWidget *legend, QLayout *buttons)
{
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 3);
    top->addLayout(options, 2);
    // Installs itself on the card, which must not have a layout yet.
    auto *layout = new QVBoxLayout(card);
    layout->addLayout(top);
    layout->addWidget(legend);
    layout->addLayout(buttons);
}

void ShowRegisterCardCaption(QWidget *card, const RecordBuffer &row)
{
    // A closed or empty buffer gives an empty name, leaving just the "Rejestr : " prefix.
    const QString name = row.isOpen() && !row.isEmpty() ? row.text(u"REJ_NAZWA"_s) : QString();
    card->setWindowTitle(ServiceCaption(u"Rejestr : "_s + name, card->objectName()));
}

void KeepRegisterCardCaption(QWidget *card, RecordBuffer &row)
{
    // The card is the connection's context, so the link ends with the card or the buffer,
    // whichever goes first. Each call adds another connection; one per card is enough.
    QObject::connect(&row, &RecordBuffer::fieldChanged, card, [card, &row](const QString &field) {
        if (field.compare(u"REJ_NAZWA"_s, Qt::CaseInsensitive) == 0)
            ShowRegisterCardCaption(card, row);
    });
}

GridColumnSpec RegisterEditColumn(const QString &field, const QString &caption, int width)
{
    return Unsorted(ColumnSpec(field, caption, width, false));
}

GridColumnSpec RegisterKeyColumn(const QString &field)
{
    return Unsorted(HiddenColumnSpec(field));
}

void PickFieldDate(RecordBuffer &row, const QString &field)
{
    QDate preset = row.dateTime(field).date();
    // An empty field starts the picker at the working date.
    if (!preset.isValid())
        preset = WorkingDate();
    TDATAF &picker = DATAF();
    picker.DATA = preset;
    showModal(picker);
    // Stores midnight, so a time of day is lost: 14 May 13:45 confirmed unchanged becomes 14 May
    // 00:00. An invalid date leaves the field as it was.
    if (picker.DATA.isValid())
        row.setValue(field, QDateTime(picker.DATA, QTime(0, 0)));
}

} // namespace tmr::registers
