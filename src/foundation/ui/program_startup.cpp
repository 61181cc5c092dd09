#include "foundation/ui/program_startup.h"

#include "foundation/polish_formats.h"
#include "foundation/records.h"
#include "foundation/single_instance.h"
#include "platform/messages.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box_service.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The module's identity in the system record.
void writeModuleIdentity()
{
    wSYSTEM.set(8, u"TMR"_s);
    wSYSTEM.set(20, u"3"_s);
    wSYSTEM.set(23, u"ORB OBLIVA TMR 2020.11.1"_s);
    wSYSTEM.set(26, u"Przygotowanie harmonogramów i rozliczenie Czasu Pracy."_s);
}

} // namespace

int RunProgram(int argc, char **argv)
{
    SetPolishFormats();

    wSYSTEM.clear();
    wPARAM.clear();
    writeModuleIdentity();

    Application app(argc, argv);
    Application::setApplicationName(u"TMR"_s);
    Application::setApplicationDisplayName(wSYSTEM[23]);

    MessageBoxService boxes;
    setMessageService(&boxes);

    if (!SingleInstanceCheck())
        return 0;

    // The data module, the login gateway, the access gate and the main window
    // join the sequence here as they are built; without a connection the
    // program ends without showing a window.
    setMessageService(nullptr);
    return 0;
}

} // namespace tmr
