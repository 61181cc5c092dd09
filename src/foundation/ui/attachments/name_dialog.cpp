/*
 * Asks the user for one text value, typed or picked from a list, and offers this dialog and the
 * file dialog to the attachment operations. The caller fills the public fields and shows the
 * dialog, which builds its label and list from them on each showing. Saving puts the value into
 * the field that held the label, so that field must be set again before every use.
 */
#include "foundation/ui/attachments/name_dialog.h"

#include "db/query.h"
#include "foundation/attachments/attachments.h"
#include "foundation/data/data_module.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

TSYSF42::TSYSF42(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF42"_s);
    LNazwa = new QLabel(this);
    LNazwa->setObjectName(u"LNazwa"_s);
    ENazwa = new QComboBox(this);
    ENazwa->setObjectName(u"ENazwa"_s);
    ENazwa->setEditable(true);
    // Without this, pressing Enter in the edit field would add the typed text to the list.
    ENazwa->setInsertPolicy(QComboBox::NoInsert);
    ENazwa->setMinimumWidth(250);
    LNazwa->setBuddy(ENazwa);
    BZapisz = new QPushButton(u"Zapisz"_s, this);
    BZapisz->setObjectName(u"BZapisz"_s);
    BZapisz->setDefault(true);
    BPrzerwij = new QPushButton(u"Przerwij"_s, this);
    BPrzerwij->setObjectName(u"BPrzerwij"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZapisz);
    buttons->addWidget(BPrzerwij);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LNazwa);
    layout->addWidget(ENazwa);
    layout->addLayout(buttons);

    connect(BZapisz, &QPushButton::clicked, this, &TSYSF42::Zapisz);
    connect(BPrzerwij, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets everything up anew, because the dialog is kept between uses. If the query fails, the error
// is reported and the user can still type a value.
void TSYSF42::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        setWindowTitle(Tekst);
        LNazwa->setText(Nazwa + u':');
        ENazwa->clear();
        if (!SQL.isEmpty()) {
            try {
                db::Query q(dataModule().POLACZENIE(), SQL);
                q.exec();
                while (q.next())
                    ENazwa->addItem(q.value(u"NAZWA"_s).toString());
            } catch (const std::exception &) {
                reportCurrentException();
            }
        }
        // Adding the first item to an empty combo box selects it. The selection and text are
        // cleared so that the user starts from an empty field and does not save the first name by
        // accident.
        ENazwa->setCurrentIndex(-1);
        ENazwa->clearEditText();
        ENazwa->setFocus();
    }
    QDialog::showEvent(event);
}

void TSYSF42::Zapisz()
{
    const QString value = ENazwa->currentText();
    // Spaces alone count as blank here, but the value itself is stored untrimmed. Without Kontrola
    // an empty value is accepted too.
    if (Kontrola && value.trimmed().isEmpty()) {
        Message message;
        message.kind = MessageKind::Warning;
        message.icon = MessageIcon::Warning;
        message.text = u"Pole musi być wypełnione."_s;
        message.caption = u"Kontrola wartości pola."_s;
        message.taskModal = true;
        showMessage(message);
        return;
    }
    Nazwa = value;
    done(Saved);
}

TSYSF42 &SYSF42()
{
    return keptWindow<TSYSF42>();
}

namespace {

// The file dialog and TSYSF42 over the active window.
class WindowAttachmentDialogs : public AttachmentDialogs
{
public:
    QStringList chooseFiles(const QString &title) override
    {
        FileDialogRequest request;
        request.title = title;
        return askOpenFileNames(QApplication::activeWindow(), request);
    }

    std::optional<QString> askName(const AttachmentNamePrompt &prompt) override
    {
        TSYSF42 &dialog = SYSF42();
        dialog.Nazwa = prompt.Nazwa;
        dialog.Tekst = prompt.Tekst;
        dialog.SQL = prompt.SQL;
        dialog.Kontrola = prompt.Kontrola;
        // Any result other than Saved means no name. An empty name that was saved is still
        // returned as a value, so the caller can tell it from a cancelled dialog.
        if (showModal(dialog) != TSYSF42::Saved)
            return std::nullopt;
        return dialog.Nazwa;
    }
};

} // namespace

void installAttachmentDialogs()
{
    // Static, because only its address is handed over and the object must outlive this call.
    static WindowAttachmentDialogs dialogs;
    setAttachmentDialogs(&dialogs);
}

} // namespace tmr
