#pragma once

// A test's own folder of module libraries: a copy of the libraries built for
// its set (TMR_TEST_MODULES), which the loader is pointed at. A copy loads as
// a library of its own, apart from the built file, and the test may add,
// remove or spoil files in it.

#include <QString>
#include <QTemporaryDir>

namespace tmr::test {

class ModuleFolder
{
public:
    // Copies the libraries and points the loader at the copy.
    ModuleFolder();
    ~ModuleFolder();

    // False when the copy failed (the reason is in error()).
    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    QString path() const { return m_dir.path(); }
    // The file of a library in the folder: file("libORB_TMR.so").
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Copies a library of the set into the folder under another name.
    bool copy(const QString &builtName, const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_error;
};

// True when the process has the library file loaded (asked without loading it).
bool isLoaded(const QString &file);

} // namespace tmr::test
