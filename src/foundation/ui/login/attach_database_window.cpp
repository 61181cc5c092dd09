/*
 * Runs a modal dialog that offers attaching to a listed database or restoring one from an archive
 * file, and returns the choice as a plain answer. The window is kept between runs, so run() first
 * resets its controls from the setup, then shows it, then collects the answer from the widgets.
 * The selected database is the one piece of state deliberately carried from one run to the next.
 */
#include "foundation/ui/login/attach_database_window.h"

#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The item texts in list order, in the form run() needs to compare them with the incoming names.
QStringList listItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

} // namespace

TSYSF16::TSYSF16(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF16"_s);
    resize(460, 420);

    Label3 = new QLabel(u"Błąd połączenia do bazy danych "_s, this);
    Label3->setObjectName(u"Label3"_s);
    Label4 = new QLabel(u"Proszę wybrać jedną z czynności:"_s, this);
    Label4->setObjectName(u"Label4"_s);
    XFRadioButton1 = new QRadioButton(u"podłączyć do istniejacej bazy danych:"_s, this);
    XFRadioButton1->setObjectName(u"XFRadioButton1"_s);
    EBAZY = new QListWidget(this);
    EBAZY->setObjectName(u"EBAZY"_s);
    XFRadioButton2 = new QRadioButton(u"odtworzyć bazę z archiwum"_s, this);
    XFRadioButton2->setObjectName(u"XFRadioButton2"_s);
    Label1 = new QLabel(u"Plik archiwum bazy danych:"_s, this);
    Label1->setObjectName(u"Label1"_s);
    EB = new QLineEdit(this);
    EB->setObjectName(u"EB"_s);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    BitBtn2 = new QPushButton(u"Wykonaj"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(u"Przerwij"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);

    // The group makes the two choices exclusive; run() reaches it again through
    // XFRadioButton1->group().
    auto *choices = new QButtonGroup(this);
    choices->addButton(XFRadioButton1);
    choices->addButton(XFRadioButton2);

    connect(SpeedButton1, &QToolButton::clicked, this, &TSYSF16::SpeedButton1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *file = new QHBoxLayout;
    file->addWidget(EB, 1);
    file->addWidget(SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addWidget(XFRadioButton1);
    layout->addWidget(EBAZY, 1);
    layout->addWidget(XFRadioButton2);
    layout->addWidget(Label1);
    layout->addLayout(file);
    layout->addLayout(buttons);
}

void TSYSF16::FormShow()
{
    setWindowTitle(ServiceCaption(u"Pliki bazy danych"_s, objectName()));
}

void TSYSF16::setRestoreVisible(bool visible)
{
    // Everything that belongs to the restore choice is switched together, so the file field cannot
    // be left showing without its radio button.
    XFRadioButton2->setVisible(visible);
    Label1->setVisible(visible);
    EB->setVisible(visible);
    SpeedButton1->setVisible(visible);
}

AttachTask TSYSF16::task() const
{
    if (XFRadioButton1->isChecked())
        return AttachTask::Attach;
    if (XFRadioButton2->isChecked())
        return AttachTask::Restore;
    // Reached when neither button is checked, which is how run() leaves them when the restore
    // controls are shown.
    return AttachTask::None;
}

AttachDialogAnswer TSYSF16::run(const AttachDialogSetup &setup)
{
    // Refilling the list would drop the user's selection, so it happens only when the names or
    // their order differ from the last run.
    if (listItems(EBAZY) != setup.databases) {
        EBAZY->clear();
        EBAZY->addItems(setup.databases);
    }
    setRestoreVisible(setup.restoreVisible);

    // Neither choice may be selected: the group is exclusive only while one is.
    QButtonGroup *group = XFRadioButton1->group();
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted while both
    // are set. With restoreVisible false the attach choice ends up checked; with true both are off
    // and task() gives None until the user picks one.
    group->setExclusive(false);
    XFRadioButton2->setChecked(false);
    XFRadioButton1->setChecked(!setup.restoreVisible);
    group->setExclusive(true);
    EB->clear();

    FormShow();
    const int result = showModal(*this);

    AttachDialogAnswer answer;
    // The other members are filled in after a cancelled dialog too, so the caller has to look at
    // execute before using them.
    answer.execute = result == QDialog::Accepted;
    answer.task = task();
    // A list can have a current item that is not selected, so both are checked; otherwise the
    // database is left at its default.
    if (const QListWidgetItem *item = EBAZY->currentItem(); item && item->isSelected())
        answer.database = item->text();
    answer.backupFile = EB->text();
    return answer;
}

void TSYSF16::SpeedButton1Click()
{
    FileDialogRequest request;
    request.proposedName = EB->text();
    request.filter = u"Archiwum bazy danych (*.bak);;Wszystkie pliki (*)"_s;
    const std::optional<QString> file = askOpenFileName(this, request);
    if (file && !file->isEmpty())
        EB->setText(*file);
}

TSYSF16 &attachDatabaseWindow()
{
    return keptWindow<TSYSF16>();
}

void releaseAttachDatabaseWindow()
{
    // The lookup creates nothing, so this does nothing if the dialog was not made or is already
    // gone. The kept slot becomes null with the delete, and a later attachDatabaseWindow() would
    // build a new dialog.
    delete existingKeptWindow<TSYSF16>();
}

} // namespace tmr
