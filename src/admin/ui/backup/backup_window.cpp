/*
 * Runs the backup dialog, the reset of business data and the reminder at closing time. FormShow
 * fills the fields from system parameters and arguments, Archiwizuj writes the file and records
 * the time, and hideEvent stores the folder and interval however the dialog was closed. The
 * reminder reads the same interval and last-backup parameters, so what this dialog stores decides
 * when the question comes up next. ShowModal must be used to open the dialog, since it calls
 * FormShow first.
 */
#include "admin/ui/backup/backup_window.h"

#include "admin/backup/database_backup.h"
#include "foundation/data/data_module.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// An unset optional means that FormShow uses the process's arguments. An empty list is still an
// override and means no arguments at all.
std::optional<QStringList> &argumentsOverride()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

} // namespace

TSYSF19::TSYSF19(QWidget *parent)
    : QDialog(parent)
    , limitSeconds(admin::BackupLimitSeconds)
{
    setObjectName(u"TSYSF19"_s);
    setWindowTitle(u"Archiwizowanie"_s);
    EKatalog = new QLineEdit(this);
    EKatalog->setObjectName(u"EKatalog"_s);
    EPlik = new QLineEdit(this);
    EPlik->setObjectName(u"EPlik"_s);
    EDni = new QLineEdit(this);
    EDni->setObjectName(u"EDni"_s);
    LOstatnie = new QLabel(this);
    LOstatnie->setObjectName(u"LOstatnie"_s);
    LStatus = new QLabel(this);
    LStatus->setObjectName(u"LStatus"_s);
    LStatus->setAlignment(Qt::AlignCenter);
    QFont statusFont = LStatus->font();
    statusFont.setBold(true);
    statusFont.setPointSize(statusFont.pointSize() + 4);
    LStatus->setFont(statusFont);
    LStatus->setStyleSheet(u"color: #800000;"_s); // maroon
    LStatus->setMinimumHeight(30);
    BPrzerwij = new QPushButton(u"&Przerwij"_s, this);
    BPrzerwij->setObjectName(u"BPrzerwij"_s);
    BArchiwizuj = new QPushButton(u"Archiwizuj"_s, this);
    BArchiwizuj->setObjectName(u"BArchiwizuj"_s);
    BArchiwizuj->setDefault(true);
    connect(BArchiwizuj, &QPushButton::clicked, this, &TSYSF19::Archiwizuj);
    // Rejecting the dialog hides it, so hideEvent still stores the interval and folder; only the
    // backup itself is skipped.
    connect(BPrzerwij, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(u"Katalog na serwerze :"_s, EKatalog);
    form->addRow(u"Plik :"_s, EPlik);
    form->addRow(u"Co ile dni archiwizować (0-wyłączone) :"_s, EDni);
    form->addRow(u"Data ostatniego archiwizowania :"_s, LOstatnie);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BArchiwizuj);
    buttons->addWidget(BPrzerwij);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LStatus);
    layout->addLayout(buttons);
    resize(520, 220);
}

void TSYSF19::setArguments(std::optional<QStringList> arguments)
{
    argumentsOverride() = std::move(arguments);
}

int TSYSF19::ShowModal()
{
    FormShow();
    return showModal(*this);
}

// Refills the fields on each show, because the window is kept and would otherwise display the
// status, file name and parameters of the previous time.
void TSYSF19::FormShow()
{
    setWindowTitle(ServiceCaption(u"Archiwizowanie"_s, objectName()));
    LStatus->clear();
    // mid(1) drops the program's own path, leaving the arguments proper; an override is taken as
    // it stands.
    const QStringList arguments = argumentsOverride() ? *argumentsOverride() : QCoreApplication::arguments().mid(1);
    EKatalog->setText(admin::BackupFolder(SystemParameter(admin::BackupFolderParameter), arguments));
    EPlik->setText(admin::BackupFileName(wSYSTEM[SystemSlot::Database], workstationNow()));
    EDni->setText(SystemParameter(admin::BackupIntervalParameter));
    LOstatnie->setText(SystemParameter(admin::LastBackupParameter));
    // Set last, once the fields hold loaded values, so that hideEvent never stores fields that
    // were not filled.
    m_shown = true;
}

void TSYSF19::hideEvent(QHideEvent *event)
{
    // A window minimised by the window system is not closed.
    if (m_shown && !event->spontaneous()) {
        // Cleared before storing, so a further hide event without a new FormShow does not write
        // the parameters again.
        m_shown = false;
        // An empty field leaves its parameter as it is.
        SystemParameter(admin::BackupIntervalParameter, EDni->text());
        SystemParameter(admin::BackupFolderParameter, EKatalog->text());
    }
    QDialog::hideEvent(event);
}

// Checks the folder, then the target, then writes. A missing folder name closes the window with
// the result code, whereas a refused target leaves it open so that the folder or file name can be
// changed.
void TSYSF19::Archiwizuj()
{
    const QString folder = EKatalog->text();
    if (folder.isEmpty()) {
        info(u"Podaj nazwę katalogu."_s);
        done(ResultArchiwizuj);
        return;
    }
    const QString path = admin::BackupPath(folder, EPlik->text());
    if (const std::optional<QString> refusal = admin::BackupTargetRefusal(dataModule().settings(), path)) {
        error(*refusal);
        return;
    }
    LStatus->setText(u"TRWA ARCHIWIZOWANIE"_s);
    // Setting the label's text only schedules painting. The backup starts before control returns
    // to the event loop, so the status is painted here at once.
    repaint();
    try {
        // Reports failure by throwing. The last-backup parameter is written only after this call
        // returns, so a failed backup does not postpone the reminder.
        admin::WriteDatabaseBackup(dataModule().settings(), path, limitSeconds);
        LStatus->setText(u"ARCHIWIZOWANIE ZAKOŃCZONE POPRAWNIE"_s);
        const QString text = admin::LastBackupText(ServerNow(), wSYSTEM[SystemSlot::UserFullName]);
        SystemParameter(admin::LastBackupParameter, text);
        LOstatnie->setText(text);
    } catch (const std::exception &e) {
        // The reason goes into the message (a database error in its Polish text).
        const auto *failure = dynamic_cast<const Error *>(&e);
        // The program's own Error carries a message for the user and a separate detail; the detail
        // goes to the log only. Other exceptions have just their what() text.
        const QString reason = failure ? failure->message() : QString::fromUtf8(e.what());
        qWarning("backup failed: %s", qPrintable(failure ? reason + u" | "_s + failure->detail() : reason));
        error(admin::BackupFailedText(reason));
        LStatus->clear();
        done(ResultArchiwizuj);
        return;
    }
    // The window closes at once: the user is told where the file is.
    info(admin::BackupWrittenText(path));
    done(ResultArchiwizuj);
}

// Works without the dialog: a confirmed question leads straight to the reset, whose outcome is
// reported. Exceptions are caught here, as the caller is a menu action.
void TSYSF19::KasowanieDanychDemo()
{
    if (!askDestructive(u"Uwaga ! Kasowanie wszystkich danych z bazy\rCzy kontynuować operację ?"_s))
        return;
    try {
        info(admin::DataResetDoneText(admin::ResetBusinessData(dataModule().POLACZENIE(), progress())));
    } catch (...) {
        reportCurrentException();
    }
}

TSYSF19 &backupWindow()
{
    return keptWindow<TSYSF19>();
}

// Runs while the main window closes, so exceptions are reported here and do not disturb the
// closing.
void RemindDatabaseBackup()
{
    try {
        const admin::BackupReminderCheck check =
            admin::CheckBackupReminder(SystemParameter(admin::BackupIntervalParameter),
                                       SystemParameter(admin::LastBackupParameter), ServerNow());
        // Stores an interval of 7 when the check asks for a repair. The due flag was worked out
        // beforehand and is not recalculated, but a dialog opened below already shows the 7.
        if (check.repairInterval)
            SystemParameter(admin::BackupIntervalParameter, u"7"_s);
        // Asked while the program closes: Enter, pressed to get out, must
        // not start a backup.
        Message question{MessageKind::Question,
                         u"Należy wykonać archiwowanie bazy danych.\rCzy chcesz zarchiwować teraz ?"_s, {},
                         MessageIcon::Warning};
        question.defaultNo = true;
        // The question appears only when a backup is due, because && skips showMessage otherwise.
        if (check.due && showMessage(question))
            backupWindow().ShowModal();
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace tmr
