/*
 * Holds the fixed table of object kinds and translates a kind's symbol, or a number written as
 * text, into the kind's number. The table is constant data built at compile time, so the span
 * handed out stays valid for the whole run.
 */
#include "foundation/attachments/object_kinds.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The order of the rows matters: ObjectKindId lets the last match win, so moving the two "ZK" rows
// (40 and 51) past each other would change its answer. Several symbols may share a number, as "WZ"
// and "KWZ" share 6.
constexpr std::array<TSystemObject, 79> objects{{
    {u"ZOS", 1, u""},   {u"OS", 2, u""},    {u"#OS", 3, u""},   {u"ZS", 4, u""},
    {u"#ZS", 5, u""},   {u"WZ", 6, u""},    {u"KWZ", 6, u""},   {u"#WZ", 7, u""},
    {u"#KWZ", 7, u""},  {u"FSK", 8, u""},   {u"FSU", 8, u""},   {u"FSE", 8, u""},
    {u"FSP", 8, u""},   {u"FSR", 8, u""},   {u"KFS", 8, u""},   {u"#FSK", 9, u""},
    {u"#FSU", 9, u""},  {u"#FSE", 9, u""},  {u"#FSP", 9, u""},  {u"#FSR", 9, u""},
    {u"#KFS", 9, u""},  {u"ZOZ", 10, u""},  {u"#ZOZ", 11, u""}, {u"OZ", 12, u""},
    {u"#OZ", 13, u""},  {u"ZZ", 14, u""},   {u"#ZZ", 15, u""},  {u"PZ", 16, u""},
    {u"KPZ", 16, u""},  {u"#PZ", 17, u""},  {u"#KPZ", 17, u""}, {u"FZ", 18, u""},
    {u"KFZ", 18, u""},  {u"#FZ", 19, u""},  {u"#KFZ", 19, u""}, {u"FWW", 20, u""},
    {u"FWU", 20, u""},  {u"KFW", 20, u""},  {u"#FWW", 21, u""}, {u"#FWU", 21, u""},
    {u"#KFW", 21, u""}, {u"NK", 22, u""},   {u"#NK", 23, u""},  {u"PP", 24, u""},
    {u"PPZ", 25, u""},  {u"PPU", 26, u""},  {u"PPW", 27, u""},  {u"ZT", 28, u""},
    {u"ZKD", 29, u""},  {u"MPW", 30, u""},  {u"#MPW", 31, u""}, {u"NO", 32, u""},
    {u"NWZ", 33, u""},
    {u"ZK", 40, u"Zlecenia spedycyjne kolejowe"},
    {u"#ZK", 41, u""},  {u"ZKP", 42, u""},  {u"#ZKP", 43, u""}, {u"ZKA", 44, u""},
    {u"#ZKA", 45, u""},
    {u"ZK", 51, u"Katalog produktów"},
    {u"KKO", 52, u"Kontrahent"},
    {u"KKK", 53, u"Kontrahent - kontakt"},
    {u"KPS", 54, u"Katalog pracowników - Słowniki dodatkowe"},
    {u"PPR", 55, u""},  {u"#ZOS", 56, u""},
    {u"HDO", 57, u"Dziennik odbiorczy"},
    {u"", 58, u""},
    {u"", 59, u""},
    {u"", 60, u"Katalog maszyn"},
    {u"", 70, u""},
    {u"ZLW", 71, u"TRIMO Zlecenie Warsztatowe"},
    {u"", 72, u""},     {u"", 73, u""},     {u"", 74, u""},     {u"", 75, u""},
    {u"", 76, u""},     {u"", 77, u""},     {u"", 100, u""},
    {u"", 10000, u"Firma"},
}};

} // namespace

std::span<const TSystemObject> SystemObjects()
{
    return objects;
}

int ObjectKindId(const QString &symbol)
{
    QString text = symbol;
    text.remove(u' ');
    // Rows without a symbol would equal an empty text, and the last of them would give 10000;
    // returning here prevents that.
    if (text.isEmpty())
        return 0;
    // A number is returned without being looked up in the table, so "500" gives 500. "12a" fails
    // to convert and falls through to the symbol search, which gives 0.
    if (text.front().isDigit()) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (ok)
            return id;
    }
    int id = 0;
    // The loop has no early exit on purpose of the last-match rule. The comparison is
    // case-sensitive: "Z K" becomes "ZK" and gives 51, "zk" gives 0.
    for (const TSystemObject &row : objects) {
        if (text == QStringView(row.SYMBOL))
            id = row.ID;
    }
    return id;
}

} // namespace tmr
