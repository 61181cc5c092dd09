// The rich-text reader under AddressSanitizer: stored texts crafted to move
// the reader outside its text (a negative or oversized \bin, unclosed
// groups, escapes cut at the end) and a run of random damaged texts. Each
// must end within a second without a memory fault; the sanitizer ends the
// process with a report on any read outside the text.

#include "foundation/ui/text/rtf_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int failures = 0;

void readWithin(const QString &stored, qint64 limitMs, const char *label)
{
    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    tmr::ReadRtf(stored, document);
    const qint64 elapsed = timer.elapsed();
    if (elapsed > limitMs) {
        std::fprintf(stderr, "FAIL %s: %lld ms\n", label, static_cast<long long>(elapsed));
        ++failures;
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QList<std::pair<const char *, QString>> crafted{
        {"negative \\bin", uR"({\rtf1 ab\bin-10 })"_s},
        {"large negative \\bin", uR"({\rtf1 ab\bin-2000000000 })"_s},
        {"\\bin past the end", uR"({\rtf1 ab\bin2000000000 xyz})"_s},
        {"\\bin past the int range", uR"({\rtf1 ab\bin99999999999 xyz})"_s},
        {"negative \\bin in a picture", uR"({\rtf1 a{\pict\bin-5 zz}b\par})"_s},
        {"\\bin at the end", uR"({\rtf1 ab\bin5)"_s},
        {"escape cut at the end", uR"({\rtf1 ab\')"_s},
        {"backslash at the end", uR"({\rtf1 ab\)"_s},
        {"unclosed groups", uR"({\rtf1 {{{{\b a)"_s},
        {"closing braces only", uR"({\rtf1 }}}}}})"_s},
    };
    for (const auto &[label, text] : crafted)
        readWithin(text, 1000, label);

    // Random damage: pieces of RTF glued at random, a few hundred texts
    // from a fixed seed.
    const QStringList pieces{u"{"_s, u"}"_s, u"\\"_s, u"\\bin"_s, u"-"_s, u"7"_s, u"2000000000"_s, u"\\'"_s,
                             u"e9"_s, u"\\u"_s, u"\\uc"_s, u"\\par"_s, u"\\cell"_s, u"\\row"_s, u" "_s, u"a"_s,
                             u"{\\*"_s, u"\\fonttbl"_s, u"\\f"_s, u";"_s, u"{\\pict"_s, u"\\colortbl"_s};
    QRandomGenerator random(20261213);
    for (int i = 0; i < 400; ++i) {
        QString text = u"{\\rtf1"_s;
        const int count = random.bounded(1, 60);
        for (int k = 0; k < count; ++k)
            text += pieces.at(random.bounded(int(pieces.size())));
        readWithin(text, 1000, "random text");
    }

    if (failures == 0)
        std::printf("rtf reader: all texts read within the limit\n");
    return failures == 0 ? 0 : 1;
}
