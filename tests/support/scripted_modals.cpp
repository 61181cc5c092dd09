#include "scripted_modals.h"
#include "scripted_messages.h"

using namespace Qt::StringLiterals;

namespace tmr::test {

QString unexpectedWindowText(const QDialog &dialog)
{
    return u"unexpected window "_s + QString::fromLatin1(dialog.metaObject()->className()) + u' '
        + dialog.objectName();
}

void installStrictModalFallback()
{
    setFallbackModalRunner([](QDialog &dialog) {
        failRunningTest(unexpectedWindowText(dialog));
        return int(QDialog::Rejected);
    });
}

} // namespace tmr::test
