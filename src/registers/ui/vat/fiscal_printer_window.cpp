/*
 * Stores or removes this computer's link settings for a fiscal printer. The check box governs both
 * ends: it enables the group of link controls, and on "Zatwierdź" it decides between writing the
 * fields as one FiscalPrinterLink and removing the stored one. The window is kept between
 * showings, so showEvent calls FormShow to load the stored link afresh.
 */
#include "registers/ui/vat/fiscal_printer_window.h"

#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"
#include "registers/vat/fiscal_printer_settings.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

TKALMOF19::TKALMOF19(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"KALMOF19"_s);
    setWindowTitle(u"Parametry drukarki fiskalnej"_s);

    CheckBox1 = Named(new QCheckBox(u"komputer ma podłączoną drukarkę fiskalną"_s, this), u"CheckBox1"_s);
    GroupBox1 = Named(new QGroupBox(u" Parametry łącza : "_s, this), u"GroupBox1"_s);
    RadioButton1 = Named(new QRadioButton(u"Połączenie przez port szeregowy"_s, GroupBox1), u"RadioButton1"_s);
    RadioButton2 = Named(new QRadioButton(u"Połączenie przez TCP/IP"_s, GroupBox1), u"RadioButton2"_s);
    // The group makes the two kinds exclusive; neither is checked until FormShow finds a stored
    // link or the user chooses.
    m_kinds = new QButtonGroup(this);
    m_kinds->addButton(RadioButton1);
    m_kinds->addButton(RadioButton2);
    ComboBox1 = Named(new QComboBox(GroupBox1), u"ComboBox1"_s);
    // Editable, so a port beyond the listed COM1 to COM8, such as COM12, can be typed.
    ComboBox1->setEditable(true);
    for (int i = 1; i <= 8; ++i)
        ComboBox1->addItem(u"COM"_s + QString::number(i));
    ComboBox2 = Named(new QComboBox(GroupBox1), u"ComboBox2"_s);
    ComboBox2->setEditable(true);
    ComboBox2->addItems({u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s, u"115200"_s});
    Edit1 = Named(new QLineEdit(GroupBox1), u"Edit1"_s);
    Edit2 = Named(new QLineEdit(GroupBox1), u"Edit2"_s);
    Button1 = Named(new QPushButton(u"Zatwierdź"_s, this), u"Button1"_s);
    Button2 = Named(new QPushButton(u"Anuluj"_s, this), u"Button2"_s);

    // Initial values: no port, 9600 baud, no address, TCP port 50001, no
    // kind chosen.
    ComboBox1->setCurrentText(QString());
    ComboBox2->setCurrentText(u"9600"_s);
    Edit2->setText(u"50001"_s);

    auto *serial = new QFormLayout;
    serial->addRow(u"Port"_s, ComboBox1);
    serial->addRow(u"Prędkość transmisji"_s, ComboBox2);
    auto *network = new QFormLayout;
    network->addRow(u"Adres IP"_s, Edit1);
    network->addRow(u"Port"_s, Edit2);
    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(RadioButton1);
    group->addLayout(serial);
    group->addWidget(RadioButton2);
    group->addLayout(network);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CheckBox1);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // The box enables the link only; both buttons stay usable, so a cleared
    // box can be stored (the key removed).
    connect(CheckBox1, &QCheckBox::toggled, this, &TKALMOF19::setLinkEnabled);
    connect(Button1, &QPushButton::clicked, this, &TKALMOF19::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TKALMOF19::Button2Click);
    // The box starts cleared and no toggled signal has been sent, so the group must be disabled by
    // hand to match it.
    setLinkEnabled(false);
}

void TKALMOF19::setLinkEnabled(bool enabled)
{
    GroupBox1->setEnabled(enabled);
}

void TKALMOF19::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Loading the settings then would overwrite what the user has typed but not stored.
    if (!event->spontaneous())
        FormShow();
}

void TKALMOF19::FormShow()
{
    setWindowTitle(ServiceCaption(u"Parametry drukarki fiskalnej"_s, objectName()));
    CheckBox1->setChecked(false);
    // Clearing a box that is already clear sends no toggled signal, so the group is set explicitly
    // as well.
    setLinkEnabled(false);
    const std::optional<FiscalPrinterLink> link = ReadFiscalPrinterLink();
    if (!link)
        return;
    // On an editable combo box this sets the text itself, so a stored port that is not in the list
    // is shown as it is.
    ComboBox1->setCurrentText(link->port);
    ComboBox2->setCurrentText(link->baudRate);
    Edit1->setText(link->address);
    Edit2->setText(link->tcpPort);
    (link->tcpIp ? RadioButton2 : RadioButton1)->setChecked(true);
    // Ticked after the fields are filled; the toggled signal then enables the group through
    // setLinkEnabled.
    CheckBox1->setChecked(true);
}

void TKALMOF19::Button1Click()
{
    bool stored = false;
    if (CheckBox1->isChecked()) {
        FiscalPrinterLink link;
        // With neither kind chosen this is false, so the link is stored as a serial one.
        link.tcpIp = RadioButton2->isChecked();
        link.port = ComboBox1->currentText();
        link.baudRate = ComboBox2->currentText();
        // The fields of both kinds are stored whichever is chosen, so switching from serial to
        // TCP/IP and back loses neither the port nor the address. The texts are taken as typed,
        // without a check here.
        link.address = Edit1->text();
        link.tcpPort = Edit2->text();
        stored = WriteFiscalPrinterLink(link);
    } else {
        stored = RemoveFiscalPrinterLink();
    }
    // Writing and removing share this report, as both return whether the settings file could be
    // changed.
    if (!stored)
        warning(u"Nie można zapisać ustawień drukarki fiskalnej: pliku ustawień nie udało się zapisać. "
                "Zapisane wcześniej ustawienia pozostały bez zmian."_s);
}

void TKALMOF19::Button2Click()
{
    // Typed values stay in the kept controls until FormShow replaces them with a stored link.
    reject();
}

TKALMOF19 &KALMOF19()
{
    return keptWindow<TKALMOF19>();
}

} // namespace tmr::registers
