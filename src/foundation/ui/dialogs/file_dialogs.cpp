/*
 * Asks for the name of a file to save or open through a replaceable FileDialogs object.
 * askSaveFileName and askOpenFileName go to the object set by setFileDialogs, or to the Qt dialogs
 * when none is set. An empty optional means that nothing was chosen.
 */
#include "foundation/ui/dialogs/file_dialogs.h"

#include <QFileDialog>

namespace tmr {

namespace {

// QFileDialog, modal over the parent.
class QtFileDialogs : public FileDialogs
{
public:
    std::optional<QString> saveFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptSave);
    }

    std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) override
    {
        return run(parent, request, QFileDialog::AcceptOpen);
    }

private:
    static std::optional<QString> run(QWidget *parent, const FileDialogRequest &request,
                                      QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent, request.title, QString(), request.filter);
        dialog.setAcceptMode(mode);
        // Saving accepts the name of a file that does not exist yet; opening insists on an
        // existing one.
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // Added to a name typed without an extension: with "csv", "raport" becomes "raport.csv".
        if (!request.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.proposedName.isEmpty())
            dialog.selectFile(request.proposedName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};

QtFileDialogs g_qtDialogs;
FileDialogs *g_dialogs = nullptr;

FileDialogs &current()
{
    return g_dialogs ? *g_dialogs : g_qtDialogs;
}

} // namespace

FileDialogs::~FileDialogs() = default;

FileDialogs *setFileDialogs(FileDialogs *dialogs)
{
    // The pointer is not owned: the object must live until it is replaced. The result is null when
    // the Qt dialogs were in use, and passing it back restores them.
    FileDialogs *previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

std::optional<QString> askSaveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return current().saveFileName(parent, request);
}

std::optional<QString> askOpenFileName(QWidget *parent, const FileDialogRequest &request)
{
    return current().openFileName(parent, request);
}

} // namespace tmr
