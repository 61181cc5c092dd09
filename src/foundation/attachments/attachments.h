#pragma once

// Attachments of any record: link rows in slinki keyed by object kind and
// record id, the files left where they are, copied into the storage folder
// of parameter 95 (one subfolder per kind and record) or stored in the
// database (slinkid, parameter 279). ObjectAttachments does every operation.
//
// A stored link keeps the suite's form, "%KATALOG%\59\123\Zeta.pdf", so every
// program of the suite reads the same rows; it becomes a path of this
// machine only when a file is touched.

#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

// The modes of ObjectAttachments.
enum AttachmentMode : int {
    AttachChosenFiles = 0,   // add files chosen in the file dialog
    ReplaceWithChosen = 1,   // as 0, the record's first link replaced by the first file
    OpenAttachment = 2,      // open the link's file with its program
    DeleteAsking = 3,        // delete one link after a question
    DeleteAllAsking = 4,     // delete every link of the record after a question
    AttachGivenFile = 5,     // add the file given in path
    LocalAttachmentCopy = 6, // a local file of the link in path, not opened
    DeleteSilently = 7,      // delete one link without a question
    RecordStorageFolder = 8, // the record's storage folder in path (created)
};

// The object kind of the dictionary entries (kind 137 attachments).
inline constexpr int DictionaryObjectKind = 95;
// The dictionary kind of the attachment names offered when adding one.
inline constexpr int AttachmentNameKind = 157;

// What the name dialog TSYSF42 is shown with.
struct AttachmentNamePrompt
{
    QString Nazwa;       // the label's text (the dialog adds ":")
    QString Tekst;       // the caption
    QString SQL;         // the query of the list, column NAZWA
    bool Kontrola = true; // a value is required
};

// The dialogs ObjectAttachments asks through. The windows install the file
// dialog and TSYSF42; tests install a scripted fake. While none is
// installed every question is cancelled.
class AttachmentDialogs
{
public:
    virtual ~AttachmentDialogs();
    // The open dialog allowing several files; an empty list when cancelled.
    virtual QStringList chooseFiles(const QString &title) = 0;
    // The name dialog; nullopt when aborted.
    virtual std::optional<QString> askName(const AttachmentNamePrompt &prompt) = 0;
};

// Installs the dialogs and returns the ones replaced (nullptr: none). The
// caller keeps ownership.
AttachmentDialogs *setAttachmentDialogs(AttachmentDialogs *dialogs);

// Every operation on the attachments of one record (see AttachmentMode).
// The link is found by linkId when above 0 (in modes 3 and 7 a linkId of 0
// takes the record id), otherwise by object kind and record id when that
// is above 0. folderName, when given, names the record's storage subfolder
// instead of its id ("\", "/", ":" and "*" become "_"). name is the
// description of added files; empty with parameter 269 "1", it is asked for
// once per call.
//
// Results: modes 0, 1 and 5 the LIN_ID of the last link written, 1 when no
// link row is written (record id 0), 0 when cancelled or failed; they hand
// back in path what the link stores (LIN_LINK). Modes 3 and 7: 1 when
// deleted, else 0. Mode 4: 1 when deleted, else the first link's id (0 when
// none). Modes 2, 6, 8 and any failure: 0. A mode above 8 gives 0.
//
// Each added file is one unit: its rows are written in one transaction, and
// a copied file whose rows fail is removed again; earlier files of the call
// stay. A stored file whose name another link already uses is kept under
// the next free name ("umowa (2).pdf"); a database copy shared with other
// links is not rewritten by mode 1, the link gets a row of its own. Deleting removes the rows first, in
// one transaction, and the stored file (or slinkid row) only when no other
// link uses it and after the commit; a file outside the storage folder is
// never removed.
int ObjectAttachments(int mode, int objectKind, int recordId, const QString &folderName,
                      QString &path, int linkId, const QString &name);

// Letters A-Z and a-z shifted by one code ("Zeta.pdf" → "[fub.qeg"): the
// disguised names of stored copies (parameter 276).
QString DisguisedAttachmentName(const QString &name);

// A path of this machine for a stored link: "%KATALOG%\" becomes the
// storage folder and the link's "\" separators "/"; other links unchanged.
QString AttachmentFilePath(const QString &link, const QString &storageFolder);

// The storage folder of parameter 95 as a path of this machine, ending in
// "/"; empty without one. "%NAME%" is expanded from the environment; the
// suite's Windows folders map to this machine's when unset: %APPDATA% to the
// user's data folder (XDG_DATA_HOME, ~/.local/share), %USERPROFILE% to the
// home folder. Empty too when the variable names no folder, its name then
// in unsetVariable (the caller refuses the storage).
QString AttachmentStorageFolder(QString *unsetVariable = nullptr);

} // namespace tmr
