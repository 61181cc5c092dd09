/*
 * Turns a request for a file name into a dialog and gives back what the user chose. The ask
 * functions look up the dialogs at each call, so whatever setFileDialogs installed last answers
 * the next request, and one shared QtFileDialogs answers when nothing is installed. Its methods
 * differ only in the modes they pass to run, which reports a cancel as an empty list.
 */
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/modal/modal_runner.h"
#include "platform/waiting_check.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// QFileDialog, modal over the parent, shown through the modal runner like
// every other window.
class QtFileDialogs : public FileDialogs
{
public:
    // AnyFile accepts a name that does not exist yet, as saving needs. The emptiness test must
    // come before constFirst, which requires a non-empty list.
    std::optional<QString> saveFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        const QStringList files = run(parent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
        return files.isEmpty() ? std::nullopt : std::optional<QString>(files.constFirst());
    }

    std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        const QStringList files = run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
        return files.isEmpty() ? std::nullopt : std::optional<QString>(files.constFirst());
    }

    QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
    }

private:
    // The dialog lives for one call, so a suffix or filter set for one request does not reach the
    // next.
    static QStringList run(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode,
                           QFileDialog::FileMode fileMode)
    {
        QFileDialog dialog(parent, request.title, QString(), request.filter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(fileMode);
        // With the suffix "txt", a typed "raport" comes back as "raport.txt".
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::HideNameFilterDetails, request.hideFilterDetails);
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
        if (showModal(dialog) != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

QtFileDialogs g_qtDialogs;
// Not owned: an installed object must stay alive until it is replaced. Null selects g_qtDialogs.
FileDialogs *g_dialogs = nullptr;

// The dialogs that answer a request. The Qt dialogs go through showModal,
// which runs the check before a person is awaited; a replacement is checked here.
FileDialogs &current(const FileDialogRequest &request)
{
    if (!g_dialogs)
        return g_qtDialogs;
    checkBeforeWaiting(u"file dialog "_s + request.title);
    return *g_dialogs;
}

} // namespace

FileDialogs::~FileDialogs() = default;

// Lets an implementation that answers only single-file requests serve this one too: a file becomes
// a list of one, a cancel an empty list.
QStringList FileDialogs::openFileNames(QWidget *parent, const FileDialogRequest &request)
{
    const std::optional<QString> file = openFileName(parent, request);
    return file ? QStringList{*file} : QStringList();
}

FileDialogs *setFileDialogs(FileDialogs *dialogs)
{
    FileDialogs *previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

std::optional<QString> askSaveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return current(request).saveFileName(parent, request);
}

std::optional<QString> askOpenFileName(QWidget *parent, const FileDialogRequest &request)
{
    return current(request).openFileName(parent, request);
}

QStringList askOpenFileNames(QWidget *parent, const FileDialogRequest &request)
{
    return current(request).openFileNames(parent, request);
}

} // namespace tmr
