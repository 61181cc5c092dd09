#pragma once

// A small reader of ini files as the suite's language files are written:
// "[section]" lines and "key=value" lines, read the way Windows reads them
// (section and key names without regard to letter case, the first of two
// equal names counts, blanks around names and values dropped, lines
// starting with ";" are comments). Values are taken whole: commas and
// backslashes mean nothing. The file is UTF-8, or Windows-1250 when it is
// not valid UTF-8.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

class IniFile
{
public:
    // Reads a file; nullopt when it cannot be read.
    static std::optional<IniFile> read(const QString &path);
    // Reads the bytes of a file.
    static IniFile parse(const QByteArray &bytes);

    // The section names in file order, as written.
    QStringList sections() const;
    // The keys of a section in file order, as written (empty for no section).
    QStringList keys(const QString &section) const;
    // The value of a key; empty when the section or key is missing.
    QString value(const QString &section, const QString &key) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    const Section *section(const QString &name) const;

    QList<Section> m_sections;
};

} // namespace tmr
