/*
 * Installs Qt's Polish texts at most once, remembering success in a static pointer.
 */
#include "foundation/ui/shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace tmr {

bool InstallQtTranslations(const QString &folder)
{
    static QTranslator *installed = nullptr;
    // A repeated call reports true without looking at its folder argument.
    if (installed || !QCoreApplication::instance())
        return installed != nullptr;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(u"qtbase_pl"_s, from) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Set only on success, so a failed load can be retried with another folder.
    installed = translator;
    return true;
}

} // namespace tmr
