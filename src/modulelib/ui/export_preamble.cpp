#include "modulelib/ui/export_preamble.h"

#include "app/all_windows.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/shell/program_startup.h"
#include "modulelib/module_connection.h"
#include "platform/messages.h"
#include "platform/ui/message_box_service.h"
#include "foundation/ui/kept_window.h"
#include "schemas/all_schemas.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Function-local state: loading the library creates nothing.
struct LibraryState
{
    void *hostApplication = nullptr;
    bool adopted = false;
    bool started = false;
    bool released = false;
};

LibraryState &state()
{
    static LibraryState s;
    return s;
}

// The start of this library's image in memory: a window whose class the
// library defines has its meta-object there.
const void *libraryBase()
{
    static const void *base = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<const void *>(&libraryBase), &info) == 0)
            return static_cast<const void *>(nullptr);
        return static_cast<const void *>(info.dli_fbase);
    }();
    return base;
}

bool definedHere(const QWidget *widget)
{
    Dl_info info{};
    return libraryBase() && dladdr(widget->metaObject(), &info) != 0 && info.dli_fbase == libraryBase();
}

// The end of the host's application: the library's kept windows are
// deleted and its connections removed while Qt still runs, so the library's
// static destructors later touch no widget and no connection.
void releaseLibrary()
{
    LibraryState &s = state();
    if (s.released)
        return;
    s.released = true;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        closeKeptWindows();
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (definedHere(w))
                windows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
    }
    releaseModuleDataModule();
    setMessageService(nullptr);
}

MessageBoxService &messageBoxes()
{
    static MessageBoxService service;
    return service;
}

// First call with a graphical application: the library's message service,
// every area's tables, the services of its windows and every opener the
// program registers.
void startLibrary()
{
    LibraryState &s = state();
    if (s.started)
        return;
    s.started = true;
    setMessageService(&messageBoxes());
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &releaseLibrary);
    qAddPostRoutine(&releaseLibrary);
    registerAllSchemas();
    installWindowServices();
    installAllWindows();
}

} // namespace

bool AdoptHostApplication(void *application)
{
    LibraryState &s = state();
    if (!s.adopted) {
        s.adopted = true;
        s.hostApplication = application;
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

int32_t RunExport(TmrRecord *system, TmrRecord *param, void *application,
                  const std::function<void()> &step)
{
    try {
        SetPolishFormats();
        wSYSTEM.bind(system);
        wPARAM.bind(param);
        if (!AdoptHostApplication(application) || state().released)
            return 0;
        startLibrary();
        if (!ConnectModuleDataModule())
            return 0;
        step();
    } catch (...) {
        reportCurrentException();
    }
    return 0;
}

namespace {

void warnNotInteger(const QString &exportName, const QString &text)
{
    warning(u"Funkcja "_s + exportName + u" biblioteki ORB_TMR.dll otrzymała \""_s + text
            + u"\" w miejsce liczby całkowitej."_s);
}

} // namespace

std::optional<int> IntegerSlot(const QString &exportName, int slot)
{
    const QString text = wPARAM[slot];
    const std::optional<int> value = ReadInteger(text);
    if (!value)
        warnNotInteger(exportName, text);
    return value;
}

std::optional<int> PeriodSlot(const QString &exportName, int slot, int first, int last)
{
    if (wPARAM[slot].trimmed().isEmpty())
        return 0;
    const std::optional<int> value = IntegerSlot(exportName, slot);
    if (value && *value != 0 && (*value < first || *value > last)) {
        warnNotInteger(exportName, wPARAM[slot]);
        return std::nullopt;
    }
    return value;
}

} // namespace tmr::modulelib
