/*
 * Splits the semicolon-separated outgoing-mail parameter into one settings object shared by the
 * whole program, which LoadMailServerSettings overwrites on each call and mailServerSettings hands
 * out by reference.
 */
#include "foundation/mail/mail_settings.h"

#include "foundation/data/system_parameters.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int outgoingMailParameter = 131;

} // namespace

MailServerSettings &mailServerSettings()
{
    static MailServerSettings settings;
    return settings;
}

bool ParseMailServerSettings(const QString &value, MailServerSettings &settings)
{
    // The reset keeps fields that a short value does not reach from holding data of an earlier
    // load.
    settings = MailServerSettings();
    QString rest = value;
    // The next item when a ";" ends it; nothing otherwise.
    const auto nextItem = [&rest]() -> std::optional<QString> {
        const qsizetype end = rest.indexOf(u';');
        if (end < 0)
            return std::nullopt;
        const QString item = rest.left(end);
        rest.remove(0, end + 1);
        return item;
    };
    QString *const fields[] = {&settings.senderName, &settings.senderAddress, &settings.host,
                               &settings.port,       &settings.user,          &settings.password,
                               &settings.copyTo};
    for (QString *field : fields) {
        const std::optional<QString> item = nextItem();
        if (!item)
            break;
        *field = *item;
    }
    const bool hasHost = !QString(settings.host).remove(u' ').isEmpty();
    // An eighth item exists only when all seven fields were ended by ";". For "a;b;h;" the loop
    // stops at the port, nothing is left to read here, and the host "h" alone decides.
    if (const std::optional<QString> enabled = nextItem())
        return hasHost && *enabled == u"1"_s;
    return hasHost;
}

bool LoadMailServerSettings()
{
    return ParseMailServerSettings(SystemParameter(outgoingMailParameter), mailServerSettings());
}

} // namespace tmr
