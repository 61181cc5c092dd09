/*
 * Fills a temporary folder with copies of the built libraries, points the loader at it, and checks
 * through the dynamic linker whether a library file is loaded.
 */
#include "module_folder.h"

#include "foundation/modules/module_calls.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace tmr::test {

ModuleFolder::ModuleFolder()
{
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder: "_s + m_dir.errorString();
        return;
    }
    const QDir built(QStringLiteral(TMR_TEST_MODULES));
    const QStringList names = built.entryList({u"*.so"_s}, QDir::Files);
    if (names.isEmpty())
        m_error = u"no libraries in "_s + built.path();
    for (const QString &name : names)
        if (!copy(name, name))
            m_error = u"cannot copy "_s + name;
    tmr::setModuleDirectory(m_dir.path());
}

ModuleFolder::~ModuleFolder()
{
    // Members are destroyed after this body, so the path is replaced while the folder still
    // exists.
    tmr::setModuleDirectory(QString());
}

bool ModuleFolder::copy(const QString &builtName, const QString &name) const
{
    const QString target = file(name);
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    return QFile::copy(QDir(QStringLiteral(TMR_TEST_MODULES)).filePath(builtName), target);
}

bool isLoaded(const QString &file)
{
    void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    // A successful RTLD_NOLOAD lookup adds a reference, which would otherwise keep the library
    // loaded.
    dlclose(handle);
    return true;
}

} // namespace tmr::test
