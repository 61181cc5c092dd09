/*
 * Fills a window's spare actions from the answers of extension libraries and later runs a chosen
 * one. The exchange goes through the shared wPARAM: prepareParams resets the answer slots,
 * CallModule runs the export, and takeDefinition reads the slots before the next call reuses them.
 * helpKeyword links the two halves: AddExtensionActions stores a plug-in's name there, and
 * RunExtensionAction picks the library to call by it.
 */
#include "foundation/modules/extension_actions.h"

#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Set while an extension action runs: a second one started meanwhile (from a
// window the first opened) is refused.
bool extensionActionBusy = false;

// wPARAM saved, zero-filled, and put back however the scope ends.
class SavedParams
{
public:
    // When inactive, neither constructor nor destructor touches wPARAM, so the slots keep what the
    // last extension wrote.
    explicit SavedParams(bool active) : m_active(active)
    {
        if (!m_active)
            return;
        for (int i = 0; i < Record::Slots; ++i)
            m_slots[i] = wPARAM.get(i);
        wPARAM.clear();
    }
    ~SavedParams()
    {
        if (!m_active)
            return;
        for (int i = 0; i < Record::Slots; ++i)
            wPARAM.set(i, m_slots[i]);
    }
    // A copy would write the saved slots back a second time.
    SavedParams(const SavedParams &) = delete;
    SavedParams &operator=(const SavedParams &) = delete;

private:
    bool m_active;
    std::array<QString, Record::Slots> m_slots;
};

// The answer slots an extension writes: 5 "1" (handled completely unless it
// says otherwise), 6 to 11 empty.
void prepareParams()
{
    wPARAM.set(5, u"1"_s);
    // Without this, a caption left by the previous extension would be taken as the answer of one
    // that wrote nothing.
    for (int i = 6; i <= 11; ++i)
        wPARAM.set(i, QString());
}

// Takes the caption, hint, tag and category an extension wrote into wPARAM.
void takeDefinition(ExtensionAction &action)
{
    action.caption = wPARAM.get(6);
    // An empty caption keeps the action hidden and still free for a plug-in.
    action.visible = !action.caption.isEmpty();
    action.hint = wPARAM.get(7);
    action.imageIndex = -1;
    action.tag = ExtensionActionDefinedTag;
    // "7" gives tag 7; an empty or non-numeric text keeps the default tag 12.
    const QString tag = wPARAM.get(9);
    if (!tag.isEmpty()) {
        bool ok = false;
        const int number = tag.toInt(&ok);
        if (ok)
            action.tag = number;
    }
    const QString category = wPARAM.get(11);
    if (!category.isEmpty())
        action.category = category;
}

QString withoutBlanks(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

} // namespace

QList<ExtensionAction> AddExtensionActions(const QString &formKey, QList<ExtensionAction> actions,
                                           bool keepParams, bool withPlugins)
{
    // Lives until the function returns, so wPARAM is restored after the last definition was read,
    // and also if a call throws.
    const SavedParams saved(keepParams);
    const QString key = withoutBlanks(formKey);

    for (ExtensionAction &action : actions) {
        if (!action.exists)
            continue;
        action.visible = false;
        action.tag = ExtensionActionResetTag;
        action.caption.clear();
        prepareParams();
        if (CallModule(QString(), u"Akcja"_s + QString::number(action.number) + u'_' + key) != TMR_NOT_HANDLED)
            takeDefinition(action);
    }

    const QString plugins = wSYSTEM.get(SystemSlot::PluginLibraries);
    if (withPlugins && !plugins.isEmpty()) {
        // "EXPORT_A;EXPORT_B;" splits into two names and an empty text, which is the part removed.
        QStringList names = plugins.split(u';');
        names.removeLast();   // text after the last ";" is not a name
        for (const QString &name : std::as_const(names)) {
            if (name.isEmpty())
                continue;
            prepareParams();
            if (CallModule(name, u"Export_"_s + key) == TMR_NOT_HANDLED)
                continue;
            // A plug-in that answers with an empty caption does not use up the entry: the next
            // plug-in finds the same one free and overwrites it.
            for (ExtensionAction &action : actions) {
                if (action.exists && action.caption.isEmpty()) {
                    takeDefinition(action);
                    action.helpKeyword = name;
                    break;
                }
            }
        }
    }
    return actions;
}

int RunExtensionAction(const QString &formKey, const QString &helpKeyword, int number)
{
    if (extensionActionBusy)
        return 0;
    extensionActionBusy = true;
    // Declared after the busy test, so a refused call cannot clear the flag of the action still
    // running. It clears the flag on return and on exceptions alike.
    struct ClearBusy
    {
        ~ClearBusy() { extensionActionBusy = false; }
    } clearBusy;

    const QString key = withoutBlanks(formKey);
    try {
        // The prefix test is case-sensitive; any other keyword falls through to the override
        // library's numbered export.
        if (helpKeyword.startsWith(u"EXPORT_"_s))
            return CallModule(helpKeyword, u"Export_"_s + key);
        return CallModule(QString(), u"Akcja"_s + QString::number(number) + u'_' + key);
    } catch (...) {
        // The caller cannot tell this 0 from an export that returned 0 itself.
        return 0;
    }
}

} // namespace tmr
