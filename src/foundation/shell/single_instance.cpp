#include "foundation/shell/single_instance.h"
#include "foundation/data/registry_settings.h"
#include "platform/messages.h"
#include "platform/process_list.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The name as compared: lower case, at most 50 characters. Both sides are cut
// alike so a long executable name still finds its copies.
QString comparableName(const QString &fileName)
{
    return fileName.left(50).toLower();
}

} // namespace

bool SingleInstanceCheck(const SingleInstanceInputs &inputs)
{
    if (inputs.controlSetting != u"1"_s)
        return true;
    for (const QString &argument : inputs.arguments) {
        if (argument.startsWith(u"uz="_s, Qt::CaseInsensitive))
            return true;
    }
    const QString own = comparableName(inputs.executableName);
    if (own.isEmpty() || !inputs.runningExecutables)
        return true;

    int matches = 0;
    const QStringList running = inputs.runningExecutables();
    for (const QString &name : running) {
        if (comparableName(name) != own)
            continue;
        // The first match may be this very process; every further one is
        // another running copy.
        if (++matches < 2)
            continue;
        if (!ask(u"Program jest już otwarty. Czy otworzyć go jeszcze raz ?"_s, {}, MessageIcon::Warning))
            return false;
    }
    return true;
}

bool SingleInstanceCheck()
{
    SingleInstanceInputs inputs;
    inputs.controlSetting = RegistrySetting(RegStartupCheck);
    inputs.arguments = QCoreApplication::arguments().mid(1);
    inputs.executableName = ownExecutableName();
    inputs.runningExecutables = runningExecutableNames;
    return SingleInstanceCheck(inputs);
}

} // namespace tmr
