#pragma once

// The file dialogs of the program, behind one seam: production shows
// QFileDialog, tests install a scripted fake that answers each request.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tmr {

// What a file dialog asks.
struct FileDialogRequest
{
    QString title;           // empty: the dialog's own default
    QString proposedName;    // the file name (or path) offered
    QString filter;          // Qt filter text, e.g. "pdf (*.pdf)"; empty: all files
    QString defaultSuffix;   // added to a typed name without one ("pdf", no dot)
    bool hideFilterDetails = false; // the file type shows its name only ("txt", not "txt (*.txt)")
};

// Shows file dialogs.
class FileDialogs
{
public:
    virtual ~FileDialogs();
    // The chosen file, or nullopt when the user cancelled.
    virtual std::optional<QString> saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QString> openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // The chosen existing files (several allowed); an empty list when the
    // user cancelled. By default one file through openFileName.
    virtual QStringList openFileNames(QWidget *parent, const FileDialogRequest &request);
};

// Installs the dialogs every request goes through and returns the ones
// replaced; nullptr restores QFileDialog. The caller keeps ownership.
FileDialogs *setFileDialogs(FileDialogs *dialogs);

std::optional<QString> askSaveFileName(QWidget *parent, const FileDialogRequest &request);
std::optional<QString> askOpenFileName(QWidget *parent, const FileDialogRequest &request);
QStringList askOpenFileNames(QWidget *parent, const FileDialogRequest &request);

} // namespace tmr
