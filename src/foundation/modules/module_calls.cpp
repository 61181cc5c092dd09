#include "foundation/modules/module_calls.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// One library the loader has tried.
struct ModuleEntry
{
    enum State { NotTried, Unavailable, Loaded };
    State state = NotTried;
    QLibrary *library = nullptr;   // when Loaded; never deleted, never unloaded
};

// The process-wide state of the loader. Created on first use and never
// destroyed: libraries stay loaded until the process ends.
struct ModuleCaches
{
    bool started = false;            // the first call has run
    void *application = nullptr;     // the application object of the first call
    ModuleEntry override;            // ORB_lokor
    bool conversionTried = false;
    ModuleEntry conversion;          // ORB_Pakor
    Typ_PAKOR pakor = nullptr;       // its entry, looked up once
    QHash<QString, ModuleEntry> modules;   // by normalised name
    // Export addresses by (normalised library name, empty for the override
    // library; export in capitals). Misses are kept as nullptr.
    QHash<std::pair<QString, QString>, QFunctionPointer> exports;
    QString directory;               // set for tests; empty: the program's folder
};

ModuleCaches &caches()
{
    static ModuleCaches *state = new ModuleCaches;
    return *state;
}

ModuleEntry loadLibrary(const QString &windowsFileName)
{
    auto *library = new QLibrary(moduleFilePath(windowsFileName));
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        delete library;
        return ModuleEntry{ModuleEntry::Unavailable, nullptr};
    }
    return ModuleEntry{ModuleEntry::Loaded, library};
}

QFunctionPointer resolve(QLibrary *library, const QString &exportUpper)
{
    return library->resolve(exportUpper.toUtf8().constData());
}

// The export's address from the export cache, looked up in the library the
// first time (a miss is remembered like a hit).
QFunctionPointer cachedExport(ModuleCaches &state, const QString &libraryName, QLibrary *library,
                              const QString &exportUpper)
{
    const auto key = std::make_pair(libraryName, exportUpper);
    const auto found = state.exports.constFind(key);
    if (found != state.exports.constEnd())
        return found.value();
    const QFunctionPointer address = resolve(library, exportUpper);
    state.exports.insert(key, address);
    return address;
}

int32_t callExport(QFunctionPointer address, void *application)
{
    return reinterpret_cast<Typ_DLL>(address)(wSYSTEM.data(), wPARAM.data(), application);
}

const char16_t *utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

} // namespace

QString NormaliseModuleName(const QString &name)
{
    QString result = name.toUpper();
    if (!result.endsWith(u".DLL"_s))
        result += u".DLL"_s;
    result.chop(4);
    return result + u".dll"_s;
}

bool isPlainModuleName(const QString &name)
{
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u".."_s)
        && !name.contains(QChar(0));
}

QString moduleDirectory()
{
    const QString &directory = caches().directory;
    if (!directory.isEmpty())
        return directory;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(u"/proc/self/exe"_s).canonicalPath();
}

void setModuleDirectory(const QString &directory)
{
    caches().directory = directory;
}

QString moduleFilePath(const QString &windowsFileName)
{
    QString base = windowsFileName;
    if (base.endsWith(u".dll"_s, Qt::CaseInsensitive))
        base.chop(4);
    return QDir(moduleDirectory()).filePath(u"lib"_s + base + u".so"_s);
}

int32_t CallModule(const QString &name, const QString &exportName, bool showError, bool directLookup,
                   bool letModuleRun)
{
    ModuleCaches &state = caches();
    wSYSTEM.set(SystemSlot::LibraryReturn, QString());

    const QString library = name.isEmpty() ? QString() : NormaliseModuleName(name);
    const QString exportUpper = exportName.toUpper();
    const bool hasExport = !exportName.isEmpty();

    // A name that could lead out of the program's folder is a missing library.
    if (!isPlainModuleName(name)) {
        if (showError)
            showMessage(Message{MessageKind::Warning,
                                u"Błąd ładowania biblioteki ORB_"_s + library + u", funkcja "_s + exportUpper,
                                u"ORB - ładowanie DLL"_s, MessageIcon::Warning, true});
        return TMR_NOT_HANDLED;
    }

    // The first call of the process tries the override library, whatever it asks.
    if (!state.started) {
        state.started = true;
        state.application = QCoreApplication::instance();
        state.override = loadLibrary(u"ORB_lokor.dll"_s);
    }

    bool handled = false;
    int32_t result = TMR_NOT_HANDLED;

    // The site-override library may answer any export.
    if (state.override.state == ModuleEntry::Loaded && hasExport) {
        const QFunctionPointer address = directLookup
            ? resolve(state.override.library, exportUpper)
            : cachedExport(state, QString(), state.override.library, exportUpper);
        if (address) {
            handled = true;
            result = callExport(address, state.application);
        }
    }
    // "0" in slot 5: the override did its part and lets the named library run too.
    if (directLookup && letModuleRun && wPARAM.get(5) == u"0"_s)
        handled = false;

    // ... and then the conversion library, also once per process.
    if (!state.conversionTried) {
        state.conversionTried = true;
        state.conversion = loadLibrary(u"ORB_Pakor.dll"_s);
        if (state.conversion.state == ModuleEntry::Loaded)
            state.pakor = reinterpret_cast<Typ_PAKOR>(state.conversion.library->resolve("PAKOR"));
    }

    // Without an override library the conversion library stands in for it.
    if (!handled && state.override.state == ModuleEntry::Unavailable && state.pakor && hasExport) {
        result = state.pakor(wSYSTEM.data(), wPARAM.data(), u"lokor.dll", utf16(exportName));
        handled = result != TMR_NOT_HANDLED;
    }

    if (!library.isEmpty() && !handled) {
        auto entry = state.modules.find(library);
        if (entry == state.modules.end()) {
            // Outside service mode a library whose file is missing is unavailable
            // for good; in service mode the file is not looked for.
            ModuleEntry fresh;
            if (wSYSTEM.get(SystemSlot::ServiceMode) != u"1"_s && !QFileInfo(moduleFilePath(u"ORB_"_s + library)).isFile())
                fresh.state = ModuleEntry::Unavailable;
            entry = state.modules.insert(library, fresh);
        }
        // A probe never loads the library.
        if (hasExport && entry->state == ModuleEntry::NotTried)
            *entry = loadLibrary(u"ORB_"_s + library);

        if (entry->state != ModuleEntry::Unavailable) {
            if (!hasExport) {
                handled = true;
                result = 0;
            } else {
                // The entry is not used after the export ran: a window the export
                // opens may call the loader again and grow the caches.
                QLibrary *loaded = entry->library;
                const QFunctionPointer address = directLookup
                    ? resolve(loaded, exportUpper)
                    : cachedExport(state, library, loaded, exportUpper);
                if (address) {
                    handled = true;
                    result = callExport(address, state.application);
                }
            }
        }

        // The conversion library's second chance, for the library named.
        if (!handled && state.pakor && hasExport) {
            result = state.pakor(wSYSTEM.data(), wPARAM.data(), utf16(library), utf16(exportName));
            handled = result != TMR_NOT_HANDLED;
        }
    }

    if (handled)
        return result;
    if (showError) {
        // A module this installation does not ship is named as such, with the
        // file looked for; a library that is there but fails keeps the
        // loader's own text.
        const QString text = !library.isEmpty() && !isModuleInstalled(library)
            ? ModuleNotInstalledText(library, exportUpper)
            : u"Błąd ładowania biblioteki ORB_"_s + library + u", funkcja "_s + exportUpper;
        showMessage(Message{MessageKind::Warning, text, u"ORB - ładowanie DLL"_s, MessageIcon::Warning, true});
    }
    return TMR_NOT_HANDLED;
}

bool isModuleInstalled(const QString &name)
{
    return isPlainModuleName(name) && QFileInfo(moduleFilePath(u"ORB_"_s + NormaliseModuleName(name))).isFile();
}

QString ModuleNotInstalledText(const QString &name, const QString &exportName)
{
    QString module = NormaliseModuleName(name);
    module.chop(4);
    const QString file = QFileInfo(moduleFilePath(u"ORB_"_s + module)).fileName();
    QString text = u"Moduł ORB_"_s + module + u" nie jest zainstalowany: brak biblioteki "_s + file
        + u" w katalogu programu."_s;
    if (!exportName.isEmpty())
        text += u"\nFunkcja "_s + exportName.toUpper() + u" jest niedostępna."_s;
    return text;
}

} // namespace tmr
