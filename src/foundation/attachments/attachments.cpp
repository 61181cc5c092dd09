#include "foundation/attachments/attachments.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

const QString StoragePrefix = u"%KATALOG%\\"_s;
const QString CopyErrorText = u"Błąd kopiowana pliku do katalogu  : "_s;
const QString StorageCopyErrorText = u"Błąd kopiowana pliku do katalogu składowania : "_s;
const QString NoStorageText = u"Brak dostępu do katalogu składowania : "_s;

AttachmentDialogs *installedDialogs = nullptr;

// One link row as the operations read it.
struct LinkRow
{
    int id = 0;
    QString link;
    int contentId = 0; // LIN_LID_ID
    QString name;      // LIN_NAZWA
};

// Where the files of one call go.
struct Storage
{
    bool inDatabase = false;
    QString root;   // the storage folder of this machine, ending in "/"; empty: none
    QString folder; // the record's folder (modes 0, 1, 4, 5, 8)
    QString prefix; // the link's form of the record's folder
};

QString nick()
{
    return wSYSTEM.get(SystemSlot::Nick);
}

// The folder a Windows variable of the suite's paths names, on this
// machine: the user's data folder for %APPDATA%, the home folder for
// %USERPROFILE%; any other variable (or one set here) from the environment.
std::optional<QString> variableFolder(const QString &variable)
{
    const QByteArray name = variable.toLocal8Bit();
    if (qEnvironmentVariableIsSet(name.constData()))
        return qEnvironmentVariable(name.constData());
    if (variable.compare(u"APPDATA"_s, Qt::CaseInsensitive) == 0)
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (variable.compare(u"USERPROFILE"_s, Qt::CaseInsensitive) == 0)
        return QDir::homePath();
    return std::nullopt;
}

// The text between the first two "%" replaced by the folder that variable
// names; nothing when the variable names none (its name in `unset`).
std::optional<QString> expandEnvironment(const QString &text, QString *unset)
{
    const qsizetype first = text.indexOf(u'%');
    if (first < 0)
        return text;
    const qsizetype second = text.indexOf(u'%', first + 1);
    if (second < 0)
        return text;
    const QString variable = text.mid(first + 1, second - first - 1);
    const std::optional<QString> folder = variableFolder(variable);
    if (!folder || folder->isEmpty()) {
        if (unset)
            *unset = variable;
        return std::nullopt;
    }
    return text.left(first) + *folder + text.mid(second + 1);
}

// A folder written with a variable that names nothing here: refused, the
// variable named.
QString unsetVariableText(const QString &variable)
{
    return u"Katalog składowania załączników używa zmiennej %"_s + variable
           + u"%, która nie jest ustawiona. Proszę wpisać w parametrze pełną ścieżkę katalogu."_s;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// A folder name made safe as one path element of both the link and this machine.
QString safeFolderName(QString name)
{
    for (const QChar c : {u'\\', u'/', u':', u'*'})
        name.replace(c, u'_');
    return name;
}

// The subfolder `name` of `folder`, created when missing; false when it can
// neither be found nor created (reported).
bool enterSubfolder(Storage &storage, const QString &name)
{
    storage.folder += name + u'/';
    storage.prefix += name + u'\\';
    if (QFileInfo(storage.folder).isDir() || QDir().mkdir(storage.folder))
        return true;
    error(NoStorageText + storage.folder);
    return false;
}

// Before the window opens: where the files of the call go. False (reported)
// when the storage cannot be used.
bool prepareStorage(int mode, int objectKind, int recordId, const QString &folderName, Storage &storage)
{
    if (SystemParameter(279) == u"1"_s) {
        storage.inDatabase = true;
        if (!db::execIgnoringError(dataModule().POLACZENIE(), u"SELECT * FROM slinkid WHERE LID_ID = 0 "_s)) {
            Message message;
            message.kind = MessageKind::Error;
            message.icon = MessageIcon::Error;
            message.text = u"Brak tabeli slinkiD"_s;
            message.caption = u"Załączniki"_s;
            message.taskModal = true;
            showMessage(message);
            return false;
        }
        return true;
    }
    QString unset;
    storage.root = AttachmentStorageFolder(&unset);
    if (!unset.isEmpty()) {
        error(unsetVariableText(unset));
        return false;
    }
    if (storage.root.isEmpty())
        return true;
    if (!QFileInfo(storage.root).isDir()) {
        error(NoStorageText + storage.root);
        return false;
    }
    storage.folder = storage.root;
    storage.prefix = StoragePrefix;
    if (mode == OpenAttachment || mode == DeleteAsking || mode == LocalAttachmentCopy || mode == DeleteSilently)
        return true;
    if (!enterSubfolder(storage, QString::number(objectKind)))
        return false;
    const QString record = folderName.isEmpty() ? QString::number(recordId) : safeFolderName(folderName);
    return enterSubfolder(storage, record);
}

LinkRow readLink(db::Query &q)
{
    LinkRow row;
    row.id = q.value(u"LIN_ID"_s).toInt();
    row.link = q.value(u"LIN_LINK"_s).toString();
    row.contentId = q.value(u"LIN_LID_ID"_s).toInt();
    row.name = q.value(u"LIN_NAZWA"_s).toString();
    return row;
}

// The link query: by link id, else by kind and record; nullopt when it
// stays closed (neither is given).
std::optional<QList<LinkRow>> findLinks(int linkId, int objectKind, int recordId)
{
    QString sql = u"SELECT * FROM slinki "_s;
    db::Bindings bindings;
    if (linkId > 0) {
        sql += u" WHERE LIN_ID = :LIN_ID "_s;
        bindings = {{u":LIN_ID"_s, linkId}};
    } else if (recordId > 0) {
        sql += u" WHERE (LIN_OBI_ID = :OBIEKT) AND (LIN_DOK_ID = :DOK_ID) ORDER BY LIN_ID"_s;
        bindings = {{u":OBIEKT"_s, objectKind}, {u":DOK_ID"_s, recordId}};
    } else {
        return std::nullopt;
    }
    db::Query q(dataModule().POLACZENIE(), sql);
    q.bind(bindings).exec();
    QList<LinkRow> rows;
    while (q.next())
        rows.append(readLink(q));
    return rows;
}

int countLinks(const QString &column, const QVariant &value, int exceptId = 0)
{
    return db::selectValue(dataModule().POLACZENIE(),
                           u"SELECT COUNT(LIN_ID) AS ILOSC FROM slinki WHERE "_s + column
                               + u" = :VALUE AND LIN_ID <> :EXCEPT"_s,
                           {{u":VALUE"_s, value}, {u":EXCEPT"_s, exceptId}})
        .toInt();
}

// "umowa.pdf" as the n-th file of that name: "umowa (n).pdf".
QString numberedName(const QString &name, int n)
{
    if (n <= 1)
        return name;
    const QString number = u" ("_s + QString::number(n) + u')';
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + number;
    return name.left(dot) + number + name.mid(dot);
}

enum class CreateResult { Created, Exists, Failed };

// Copies the file into a new file `target`, which must not exist yet (so
// two workstations never write one name). A failed copy leaves nothing.
CreateResult copyToNewFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return CreateResult::Failed;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QFileInfo::exists(target) ? CreateResult::Exists : CreateResult::Failed;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.remove();
            return CreateResult::Failed;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        out.remove();
        return CreateResult::Failed;
    }
    out.close();
    return CreateResult::Created;
}

// Copies a file into a new private file (0600) of the run's folder.
bool copyToPrivateFile(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out;
    if (!in.open(QIODevice::ReadOnly) || !openNewPrivateFile(out, target))
        return false;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 read = in.read(chunk, sizeof chunk);
        if (read == 0)
            return out.flush();
        if (read < 0 || out.write(chunk, read) != read) {
            out.close();
            QFile::remove(target);
            return false;
        }
    }
}

bool insideFolder(const QString &path, const QString &folder)
{
    const QString root = withSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(root);
}

// One call of ObjectAttachments.
class AttachmentCall
{
public:
    AttachmentCall(int mode, int objectKind, int recordId, const QString &folderName, QString &path,
                   int linkId, const QString &name)
        : m_mode(mode), m_kind(objectKind), m_recordId(recordId), m_folderName(folderName), m_path(path),
          m_linkId(linkId), m_name(name)
    {
    }

    int run();

private:
    int add(const QStringList &files);
    // Stores one file; the new LIN_ID, 1 without a link row, nullopt on failure.
    std::optional<int> addFile(const QString &file, const std::optional<LinkRow> &replaced);
    // Copies the file into the record's folder under a free name; the stored
    // name, nullopt (reported) when the copy failed.
    std::optional<QString> storeFile(const QString &file, const QString &ownName, const std::optional<LinkRow> &replaced);
    int writeRows(const QString &link, const QString &ownName, const QByteArray *content,
                  const std::optional<LinkRow> &replaced);
    int open();
    int remove();
    // Deletes one link: rows in one transaction, then the file; false when the rows stay.
    bool removeLink(const LinkRow &link);

    int m_mode;
    int m_kind;
    int m_recordId;
    QString m_folderName;
    QString &m_path;
    int m_linkId;
    QString m_name;
    Storage m_storage;
    std::optional<QList<LinkRow>> m_links;
};

int AttachmentCall::run()
{
    if (m_kind == 0) {
        error(u"Brak zmiennej obiektu\nProszę skontaktować się z dostawcą systemu."_s);
        return 0;
    }
    if (m_mode < 0 || m_mode > RecordStorageFolder)
        return 0;
    if (!prepareStorage(m_mode, m_kind, m_recordId, m_folderName, m_storage))
        return 0;
    if ((m_mode == DeleteAsking || m_mode == DeleteSilently) && m_linkId == 0)
        m_linkId = m_recordId;
    m_links = findLinks(m_linkId, m_kind, m_recordId);

    switch (m_mode) {
    case AttachChosenFiles:
    case ReplaceWithChosen: {
        const QStringList files = installedDialogs ? installedDialogs->chooseFiles(u"Dodaj załącznik"_s) : QStringList();
        if (files.isEmpty())
            return 0;
        return add(files);
    }
    case AttachGivenFile:
        if (m_path.trimmed().isEmpty())
            return 0;
        return add({m_path});
    case OpenAttachment:
    case LocalAttachmentCopy:
        return open();
    case DeleteAsking:
    case DeleteAllAsking:
    case DeleteSilently:
        return remove();
    case RecordStorageFolder:
        m_path = m_storage.folder;
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- adding

int AttachmentCall::add(const QStringList &files)
{
    int result = 0;
    QString description = m_name;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        if (i == 0 && description.isEmpty() && SystemParameter(269) == u"1"_s) {
            AttachmentNamePrompt prompt;
            prompt.Nazwa = u"Nazwa załącznika:"_s;
            prompt.Tekst = QFileInfo(file).fileName();
            prompt.SQL = DictionaryEntriesSql(dataModule().POLACZENIE(), AttachmentNameKind, {u"SLO_NAZWA AS NAZWA"_s},
                                              DictionaryOrder::ByName);
            prompt.Kontrola = true;
            const std::optional<QString> asked = installedDialogs ? installedDialogs->askName(prompt) : std::nullopt;
            if (!asked)
                return result;
            description = *asked;
        }
        m_name = description;
        // Mode 1 replaces the record's first link with the first file; any
        // further file of the call is added beside it.
        std::optional<LinkRow> replaced;
        if (m_mode == ReplaceWithChosen && i == 0 && m_links && !m_links->isEmpty())
            replaced = m_links->first();
        const std::optional<int> written = addFile(file, replaced);
        if (!written)
            return 0;
        result = *written;
    }
    return result;
}

std::optional<int> AttachmentCall::addFile(const QString &file, const std::optional<LinkRow> &replaced)
{
    const QString ownName = QFileInfo(file).fileName();
    const bool writesRow = m_links.has_value() && m_recordId > 0;

    if (m_storage.inDatabase) {
        QFile in(file);
        const bool opened = in.open(QIODevice::ReadOnly);
        const QByteArray content = opened ? in.readAll() : QByteArray();
        if (!opened || in.error() != QFileDevice::NoError) {
            error((m_mode == AttachGivenFile ? StorageCopyErrorText : CopyErrorText) + ownName);
            return std::nullopt;
        }
        m_path = ownName;
        if (!writesRow)
            return 1;
        return writeRows(ownName, ownName, &content, replaced);
    }

    if (m_storage.root.isEmpty()) {
        m_path = QFileInfo(file).absoluteFilePath();
        if (!writesRow)
            return 1;
        return writeRows(m_path, ownName, nullptr, replaced);
    }

    const std::optional<QString> stored = storeFile(file, ownName, replaced);
    if (!stored)
        return std::nullopt;
    m_path = m_storage.prefix + *stored;
    if (!writesRow)
        return 1;
    try {
        return writeRows(m_path, ownName, nullptr, replaced);
    } catch (...) {
        // The rows were not written: the copy goes again.
        QFile::remove(m_storage.folder + *stored);
        throw;
    }
}

std::optional<QString> AttachmentCall::storeFile(const QString &file, const QString &ownName,
                                                 const std::optional<LinkRow> &replaced)
{
    // A name holding "\" would read as folders in the link.
    QString safeName = ownName;
    safeName.replace(u'\\', u'_');
    const bool disguised = SystemParameter(276) == u"1"_s;
    const auto fail = [&](const QString &target) -> std::optional<QString> {
        if (m_mode == AttachGivenFile)
            error(StorageCopyErrorText + target);
        else
            error(CopyErrorText + m_storage.folder + target);
        return std::nullopt;
    };
    const int replacedId = replaced ? replaced->id : 0;
    for (int n = 1;; ++n) {
        const QString target = disguised ? DisguisedAttachmentName(numberedName(safeName, n)) : numberedName(safeName, n);
        const QString link = m_storage.prefix + target;
        const QString full = m_storage.folder + target;
        // Another link's file is never written over: the next free name.
        if (countLinks(u"LIN_LINK"_s, link, replacedId) > 0)
            continue;
        // The file of the link being replaced is written anew.
        if (replaced && replaced->link == link)
            QFile::remove(full);
        switch (copyToNewFile(file, full)) {
        case CreateResult::Created:
            return target;
        case CreateResult::Exists:
            // Taken meanwhile or left by another program: not ours to overwrite.
            if (n > 10000)
                return fail(target);
            continue;
        case CreateResult::Failed:
            return fail(target);
        }
    }
}

int AttachmentCall::writeRows(const QString &link, const QString &ownName, const QByteArray *content,
                              const std::optional<LinkRow> &replaced)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const QDateTime now = ServerNow();
    db::Transaction transaction(db);
    QVariant contentId;
    if (content) {
        // The content row of a replaced link is rewritten when no other link shares it.
        if (replaced && replaced->contentId > 0 && countLinks(u"LIN_LID_ID"_s, replaced->contentId, replaced->id) == 0) {
            contentId = replaced->contentId;
            db::execute(db, u"UPDATE slinkid SET LID_PLIK = :PLIK, LID_NAZWA = :NAZWA WHERE LID_ID = :ID"_s,
                        {{u":PLIK"_s, *content}, {u":NAZWA"_s, ownName}, {u":ID"_s, contentId}});
        } else {
            contentId = insertRow(db, u"slinkid"_s, {{u"LID_PLIK"_s, *content}, {u"LID_NAZWA"_s, ownName}});
        }
    }
    QVariantMap values{
        {u"LIN_DATA_ZMI"_s, now.isValid() ? QVariant(now) : QVariant()},
        {u"LIN_NICK_ZMI"_s, nick()},
        {u"LIN_DATA_WYS"_s, now.isValid() ? QVariant(now) : QVariant()},
        {u"LIN_LINK"_s, link},
        {u"LIN_OPIS"_s, m_name},
        {u"LIN_NAZWA"_s, ownName},
    };
    if (content)
        values.insert(u"LIN_LID_ID"_s, contentId);
    int id = 0;
    if (replaced) {
        QString sql = u"UPDATE slinki SET "_s;
        db::Bindings bindings;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!bindings.isEmpty())
                sql += u", "_s;
            sql += it.key() + u" = :"_s + it.key();
            bindings.append({u":"_s + it.key(), db::bindableValue(it.value())});
        }
        sql += u" WHERE LIN_ID = :LIN_ID"_s;
        bindings.append({u":LIN_ID"_s, replaced->id});
        db::execute(db, sql, bindings);
        id = replaced->id;
    } else {
        values.insert(u"LIN_OBI_ID"_s, m_kind);
        values.insert(u"LIN_DOK_ID"_s, m_recordId);
        id = insertRow(db, u"slinki"_s, values).toInt();
    }
    transaction.commit();
    return id;
}

// ---------------------------------------------------------------- opening

int AttachmentCall::open()
{
    // The link of the given path among the record's links, else the first one.
    std::optional<LinkRow> link;
    if (m_links && !m_links->isEmpty()) {
        link = m_links->first();
        for (const LinkRow &row : std::as_const(*m_links)) {
            if (!m_path.isEmpty() && row.link == m_path) {
                link = row;
                break;
            }
        }
    }
    QString name;
    if (m_path.isEmpty() && link)
        m_path = link->link;
    if (link && (m_path == link->link))
        name = link->name;
    const bool inDatabase = link && link->contentId > 0 && m_path == link->link;
    if (inDatabase && name.isEmpty())
        name = link->link;
    name = QFileInfo(name).fileName(); // never a path out of the temp folder
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += u".jpg"_s;

    QString file = m_path;
    if (file.startsWith(StoragePrefix)) {
        QString unset;
        const QString root = m_storage.root.isEmpty() ? AttachmentStorageFolder(&unset) : m_storage.root;
        if (!unset.isEmpty()) {
            error(unsetVariableText(unset));
            return 0;
        }
        file = AttachmentFilePath(file, root);
    }

    if (!inDatabase && (name.isEmpty() || name == QFileInfo(file).fileName())) {
        m_path = file;
    } else {
        // The copy goes to this run's private folder, never under a fixed
        // name in the shared temporary folder.
        const QString runFolder = privateRunFolder();
        const QString temp = withSeparator(runFolder.isEmpty() ? QDir::tempPath() : runFolder);
        const QString copy = temp + name;
        bool copied = false;
        if (runFolder.isEmpty()) {
            // Nowhere private to copy to: nothing is opened.
        } else if (inDatabase) {
            const QVariant bytes = db::selectValue(dataModule().POLACZENIE(), u"SELECT LID_PLIK FROM slinkid WHERE LID_ID = :ID "_s,
                                                   {{u":ID"_s, link->contentId}});
            copied = bytes.isValid() && writeNewPrivateFile(copy, bytes.toByteArray());
        } else {
            copied = copyToPrivateFile(file, copy);
        }
        if (!copied) {
            error(CopyErrorText + temp + name);
            return 0;
        }
        m_path = copy;
    }
    if (m_mode == OpenAttachment && !m_path.trimmed().isEmpty())
        openFile(m_path);
    return 0;
}

// ---------------------------------------------------------------- deleting

int AttachmentCall::remove()
{
    const QList<LinkRow> links = m_links.value_or(QList<LinkRow>());
    if (links.isEmpty()) {
        if (m_mode == DeleteAsking)
            warning(u"Brak elementu do skasowania."_s);
        return 0;
    }
    m_path = links.first().link;
    if (m_mode == DeleteAsking && !askDestructive(u"Czy skasować link do obiektu : "_s + m_path))
        return 0;
    if (m_mode == DeleteAllAsking) {
        if (!askDestructive(u"Czy skasować obiekty,"_s))
            return links.first().id;
        for (const LinkRow &link : links)
            removeLink(link); // a link that cannot be deleted is skipped
        return 1;
    }
    return removeLink(links.first()) ? 1 : 0;
}

bool AttachmentCall::removeLink(const LinkRow &link)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    QString file;
    try {
        db::Transaction transaction(db);
        if (!m_storage.root.isEmpty() && link.link.startsWith(StoragePrefix)
            && countLinks(u"LIN_LINK"_s, link.link, link.id) == 0) {
            const QString path = AttachmentFilePath(link.link, m_storage.root);
            if (insideFolder(path, m_storage.root))
                file = path;
        }
        db::execIgnoringError(db, u"DELETE FROM slinkih WHERE LIH_LIN_ID = :ID "_s, {{u":ID"_s, link.id}});
        if (db::execute(db, u"DELETE FROM slinki WHERE LIN_ID=:ID"_s, {{u":ID"_s, link.id}}) != 1)
            return false;
        if (link.contentId > 0 && countLinks(u"LIN_LID_ID"_s, link.contentId) == 0)
            db::execute(db, u"DELETE FROM slinkid WHERE LID_ID = :ID "_s, {{u":ID"_s, link.contentId}});
        transaction.commit();
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Delete, u"załącznika"_s);
        return false;
    }
    // The file goes only once no row points to it any more.
    if (!file.isEmpty())
        QFile::remove(file);
    return true;
}

} // namespace

AttachmentDialogs::~AttachmentDialogs() = default;

AttachmentDialogs *setAttachmentDialogs(AttachmentDialogs *dialogs)
{
    AttachmentDialogs *previous = installedDialogs;
    installedDialogs = dialogs;
    return previous;
}

QString DisguisedAttachmentName(const QString &name)
{
    QString result = name;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            c = QChar(char16_t(u + 1));
    }
    return result;
}

QString AttachmentFilePath(const QString &link, const QString &storageFolder)
{
    if (!link.startsWith(StoragePrefix))
        return link;
    QString rest = link.mid(StoragePrefix.size());
    rest.replace(u'\\', u'/');
    return withSeparator(storageFolder) + rest;
}

QString AttachmentStorageFolder(QString *unsetVariable)
{
    const QString folder = SystemParameter(95).trimmed();
    if (folder.isEmpty())
        return {};
    // The suite writes the folder with "\" ("%APPDATA%\files"); this machine's paths use "/".
    std::optional<QString> expanded = expandEnvironment(folder, unsetVariable);
    if (!expanded)
        return {};
    return withSeparator(expanded->replace(u'\\', u'/'));
}

int ObjectAttachments(int mode, int objectKind, int recordId, const QString &folderName, QString &path,
                      int linkId, const QString &name)
{
    try {
        AttachmentCall call(mode, objectKind, recordId, folderName, path, linkId, name);
        return call.run();
    } catch (const std::exception &) {
        if (mode == AttachChosenFiles || mode == ReplaceWithChosen || mode == AttachGivenFile)
            ReportWriteError(WriteAction::Save, u"załącznika"_s);
        else
            reportCurrentException();
        return 0;
    }
}

} // namespace tmr
