#include "dictionaries/ui/install_windows.h"

#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "foundation/ui/modal/modal_runner.h"

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

// The main window's actions that open a dictionary kind for editing.
struct DictionaryAction
{
    const char16_t *action;
    int kind;
};

constexpr DictionaryAction dictionaryActions[] = {
    {u"ActPar1", ExtraFieldKind}, {u"ActSlo15", 128}, {u"Action5", 50}, {u"Action9", CountryKind}, {u"Action18", 41},
};

} // namespace

void installWindows()
{
    setDictionaryTextPicker([](int kind, const QString &caption) -> std::optional<QString> {
        TSLOWNIKF &form = SLOWNIKF();
        form.call().newCall(kind);
        form.NAZWA = caption;
        if (showModal(form) != TSLOWNIKF::Chosen)
            return std::nullopt;
        return form.NAZWA;
    });
    for (const DictionaryAction &a : dictionaryActions) {
        const int kind = a.kind;
        const std::function<MainWindowActionOpener> open = [kind](TOKNOF &) { OpenDictionary(kind); };
        setOpener<MainWindowActionOpener>(QString::fromUtf16(a.action), open);
    }
}

} // namespace tmr::dictionaries
