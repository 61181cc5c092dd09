#include "foundation/ui/shell/program_startup.h"

#include "db/open_transactions.h"
#include "foundation/ui/attachments/attributes_window.h"
#include "foundation/ui/attachments/name_dialog.h"
#include "foundation/login/access_gate.h"
#include "foundation/data/data_module.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/shell/single_instance.h"
#include "foundation/ui/login/attach_database_window.h"
#include "foundation/ui/login/connection_error_dialog.h"
#include "foundation/ui/login/login_window.h"
#include "foundation/ui/print/line_print_window.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/qt_translations.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/windows/screen_fit.h"
#include "foundation/ui/dialogs/progress_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/print/report_mailer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/waiting_check.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box_service.h"
#include "platform/ui/qt_desktop_services.h"

#include <QPlainTextEdit>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The module's identity in the system record.
void writeModuleIdentity()
{
    wSYSTEM.set(SystemSlot::ModuleCode, u"TMR"_s);
    wSYSTEM.set(SystemSlot::ModuleNumber, u"3"_s);
    wSYSTEM.set(SystemSlot::ApplicationTitle, u"ORB OBLIVA TMR 2020.11.1"_s);
    wSYSTEM.set(SystemSlot::ModuleDescription, u"Przygotowanie harmonogramów i rozliczenie Czasu Pracy."_s);
}

// TMR_NONINTERACTIVE set: a run without a person (scripts, tests of the
// program). Messages go to stderr and every question is answered No (no
// message service is installed); a window that would wait for a person is
// written to stderr and given up, as if closed.
bool nonInteractive()
{
    return !qEnvironmentVariableIsEmpty("TMR_NONINTERACTIVE");
}

void printWindow(const QString &name, const QString &text = {})
{
    std::fprintf(stderr, "window %s given up (no one to answer)\n", qPrintable(name));
    if (!text.isEmpty())
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

void installNonInteractiveRunner()
{
    setModalRunner([](QDialog &dialog) {
        const auto *error = qobject_cast<const TSYSF28 *>(&dialog);
        printWindow(dialog.objectName(), error ? error->Memo1->toPlainText() : QString());
        return int(QDialog::Rejected);
    });
}

// The end of the start-up: the main window and the two start-up forms, and
// the message loop until the main window closes. Without a person the
// window is shown and closed at once.
void runMainWindow(Application &app, bool interactive)
{
    TOKNOF window;
    wSYSTEM.set(SystemSlot::ApplicationWindow, QString::number(quintptr(window.winId())));
    try {
        runOpener(FollowUpRegistersFormHook);
        runOpener(EmergencyShiftFormHook);
    } catch (...) {
        reportCurrentException();
    }
    QObject::connect(&window, &TOKNOF::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    if (interactive) {
        Application::exec();
        return;
    }
    QCoreApplication::processEvents();
    if (!window.close())
        printWindow(window.objectName());
    QCoreApplication::processEvents();
}

} // namespace

void installWindowServices()
{
    // A window shown while a transaction is open is written to the log
    // (a test's stricter check stays).
    if (!hasWaitingCheck())
        db::checkTransactionsBeforeWaiting();
    installQtDesktopServices();
    installNumberDialog();
    installAttachmentDialogs();
    installAttributesWindow();
    installProgressWindow();
    installProgressForLinePrinting(installLinePrintServices());
    installReportMailer();
}

int RunProgram(int argc, char **argv)
{
    ReadTimeZoneOnce();
    SetPolishFormats();

    wSYSTEM.clear();
    wPARAM.clear();
    writeModuleIdentity();

    Application app(argc, argv);
    Application::setApplicationName(u"TMR"_s);
    // No display name: the platform would append it to every window's title
    // (eliding the titles); the main window's title names the program, and
    // message boxes without a caption carry it.
    MessageBoxService::setDefaultCaption(wSYSTEM[SystemSlot::ApplicationTitle]);
    InstallQtTranslations();
    KeepWindowsOnScreen();
    IgnoreUnboundAltLetters();

    MessageBoxService boxes;
    const bool interactive = !nonInteractive();
    if (interactive)
        setMessageService(&boxes);
    else
        installNonInteractiveRunner();

    if (!SingleInstanceCheck()) {
        setMessageService(nullptr);
        return 0;
    }

    // Every table is in the catalogue before the first database is opened;
    // the services the windows use are installed and the maker's service is
    // read from the settings once.
    installWindowServices();
    LoadMakerService();

    {
        TDANE dane;
        TDANE::setConnectionErrorOpener([](const QString &text) { TSYSF28::Open(text); });

        const bool connected = RunLoginGateway(Application::arguments().mid(1));
        if (connected && loginWindow().Bramka())
            runMainWindow(app, interactive);

        // Windows before connections: the kept windows' queries use the
        // connections the data module closes when it goes.
        closeKeptWindows();
        TDANE::setConnectionErrorOpener({});
        ReleaseLoginWindows();
    }

    setModalRunner({});
    setMessageService(nullptr);
    return 0;
}

} // namespace tmr
