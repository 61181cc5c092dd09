/*
 * Turns the bytes of an ini file into a list of sections with their entries and answers lookups
 * from it. The bytes pass through decoded() into parse(), which merges repeated sections and keeps
 * the first of equal keys; value() and keys() then search the lists in order, comparing section
 * and key names without regard to case.
 */
#include "foundation/text/ini_file.h"

#include "foundation/text/polish_letters.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString decoded(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The error flag means something only after the conversion, so the bytes are decoded first and
    // converted afresh when that failed.
    if (utf8.hasError())
        return fromWindows1250(bytes);
    // If the first line is a section header, a mark left here would hide its "[" and the keys
    // below it would be lost.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

std::optional<IniFile> IniFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray &bytes)
{
    IniFile ini;
    qsizetype current = -1;
    const QString text = decoded(bytes);
    // The pieces are views into `text`, which therefore has to live through the loop. Trimming
    // also removes the CR of a CR LF line end.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // Without a closing bracket the name runs to the end of the line, so "[abc" and
            // "[abc]x" both give "abc".
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed().toString();
            // A repeated section adds to the first one.
            current = ini.m_sections.size();
            for (qsizetype i = 0; i < ini.m_sections.size(); ++i) {
                if (ini.m_sections.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
                    current = i;
                    break;
                }
            }
            if (current == ini.m_sections.size())
                ini.m_sections.append(Section{name, {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips keys that come before the first section, lines without "=" (-1) and lines that
        // begin with it (0).
        if (current < 0 || equals <= 0)
            continue;
        QList<Entry> &entries = ini.m_sections[current].entries;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        bool known = false;
        for (const Entry &entry : std::as_const(entries))
            known = known || entry.key.compare(key, Qt::CaseInsensitive) == 0;
        if (!known)
            entries.append(Entry{key, line.mid(equals + 1).trimmed().toString()});
    }
    return ini;
}

const IniFile::Section *IniFile::section(const QString &name) const
{
    // The result points into m_sections, so it is good only while this object lives and its list
    // is unchanged.
    for (const Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &name) const
{
    QStringList keys;
    if (const Section *s = section(name)) {
        for (const Entry &entry : s->entries)
            keys << entry.key;
    }
    return keys;
}

QString IniFile::value(const QString &name, const QString &key) const
{
    if (const Section *s = section(name)) {
        for (const Entry &entry : s->entries) {
            if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                return entry.value;
        }
    }
    return {};
}

} // namespace tmr
