/*
 * Turns a grid into a ruled text table of fixed-width character columns and writes it line by line
 * to a TDRUK, between its START and STOP. Both printers first build the rule, caption and dash
 * strings from the column widths, put them in TextNag and print them, then go through the rows.
 * The list variant also marks the columns named by POLE and adds up their totals while the rows
 * are printed, so the totals line can only come after the last row. Computed columns take their
 * value from those finished totals, through ColumnTotal.
 */
#include "foundation/print/table_printer.h"

#include "foundation/print/line_printer.h"
#include "foundation/data/number_mask.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Limits DrukujTabele only: its columns past the fiftieth are not printed, while DrukujTabeleX
// takes every usable one.
constexpr int kMaxPlainColumns = 50;
// The division drops the remainder: 100 pixels give 16 characters, and fewer than 6 pixels give
// none.
constexpr int kPixelsPerCharacter = 6;

QString blanks(int count)
{
    return RepeatChar(u' ', count);
}

// A cell's text placed in its width: right-aligned texts are padded on the
// left, centred ones preceded by half the free space; then cut or padded.
QString alignedCell(const QString &text, int width, CellAlign align)
{
    // Negative when the text is longer than the cell; then no blanks go in front and PadRight does
    // the cutting. "abcd" centred in 10 has 6 free, so 3 blanks go before it and PadRight adds the
    // other 3.
    const int free = width - int(text.size());
    QString cell = text;
    if (align == CellAlign::Right && free > 0)
        cell = blanks(free) + text;
    else if (align == CellAlign::Center && free > 0)
        cell = blanks(free / 2) + text;
    return PadRight(cell, width);
}

QString rowNumber(int number)
{
    // Four places for the numbers the column was made for; a longer number
    // is written in full rather than as "####".
    return number <= 9999 ? FormatByMask(u"####"_s, number) : QString::number(number);
}

QString totalText(double total)
{
    // The mask's blanks are taken out so that alignedCell places the bare number by the column's
    // own alignment.
    return RemoveSpaces(FormatByMask(u"##########9.99"_s, total));
}

// The value of the one expression a POLE list can carry: the text between
// its first "(" (looking at most 100 characters on) and the next ")".
double computedValue(const QString &pole, const QList<TextTableColumn> &columns)
{
    const qsizetype open = pole.indexOf(u'(');
    if (open < 0)
        return 0;
    QString expression = pole.mid(open + 1, 100);
    const qsizetype close = expression.indexOf(u')');
    // Without a ")" the whole piece of up to 100 characters is the expression.
    if (close >= 0)
        expression.truncate(close);

    double result = 0;
    // Splits at the first occurrence of the operator. Both sides are looked up as column names, so
    // a side that names no column, a literal number included, counts as 0.
    const auto operands = [&](QChar op) {
        const qsizetype at = expression.indexOf(op);
        return std::pair(ColumnTotal(expression.left(at).trimmed(), columns),
                         ColumnTotal(expression.mid(at + 1).trimmed(), columns));
    };
    // One operator between two names is expected: with totals of 500 for A and 120 for B, "A-B"
    // gives 380. An expression with none of the three operators leaves the result at 0.
    if (expression.contains(u'-')) {
        const auto [a, b] = operands(u'-');
        result = a - b;
    }
    if (expression.contains(u'+')) {
        const auto [a, b] = operands(u'+');
        result = a + b;
    }
    if (expression.contains(u'*')) {
        const auto [a, b] = operands(u'*');
        result = a * b;
    }
    return result;
}

} // namespace

QString OverlayText(const QString &text, int column, const QString &overlay)
{
    QString result = text;
    for (qsizetype i = 0; i < overlay.size(); ++i) {
        // For a column below 1 the first characters fall before the text and are skipped: at
        // column 0 the overlay's second character lands on the text's first.
        const qsizetype at = column - 1 + i;
        if (at < 0)
            continue;
        if (at >= result.size())
            break;
        const QChar c = overlay.at(i);
        result[at] = c == u'\t' ? QChar(u' ') : c;
    }
    return result;
}

double ColumnTotal(const QString &name, const QList<TextTableColumn> &columns)
{
    double total = 0;
    for (const TextTableColumn &column : columns)
        if (!name.isEmpty() && column.field.compare(name, Qt::CaseInsensitive) == 0)
            total = column.total;
    return total;
}

void DrukujTabele(TDRUK &druk, const PrintTable &table, const QString &TYT, const QString &, int)
{
    if (table.rowCount() == 0)
        return;
    const int columnCount = std::min(int(table.columns.size()), kMaxPlainColumns);
    QList<int> widths;
    QString rule = u"="_s;
    QString captions = u"|"_s;
    QString dashes = u"|"_s;
    for (int c = 0; c < columnCount; ++c) {
        // A column of no width still gets its closing "|" in the header and in every row, so the
        // bars stay in line.
        const int width = std::max(0, table.columns.at(c).pixelWidth / kPixelsPerCharacter);
        widths << width;
        // One more than the width, for the column's bar: widths 8 and 5 make 1 + 9 + 6 = 16
        // characters, as long as the caption line.
        rule += RepeatChar(u'=', width + 1);
        captions += PadRight(table.columns.at(c).caption, width) + u'|';
        dashes += RepeatChar(u'-', width) + u'|';
    }

    druk.START(TYT, false, table.rowCount(), 3, true);
    druk.TextNag[1] = rule;
    druk.TextNag[2] = captions;
    druk.TextNag[3] = dashes;
    druk.PISZ(rule);
    druk.PISZ(captions);
    druk.PISZ(dashes);
    for (int r = 0; r < table.rowCount(); ++r) {
        QString line = u"|"_s;
        for (int c = 0; c < columnCount; ++c)
            line += PadRight(table.text(r, c), widths.at(c)) + u'|';
        druk.PISZ(line);
        // Called once per row, matching the row count given to START.
        druk.Postep();
    }
    druk.PISZ(rule);
    druk.STOP(true);
}

void DrukujTabeleX(TDRUK &druk, const PrintTable &table, const QString &TYT, const QString &POLE,
                   int IlTexNag, bool podkreslenie)
{
    if (table.rowCount() == 0)
        return;
    QString pole = POLE;
    if (!pole.endsWith(u';'))
        pole += u';';
    const bool numbered = pole.startsWith(u"LP"_s);

    // With numbering each line starts with six characters, the four places of rowNumber and two
    // bars. These prefixes must stay equally long or the columns shift.
    QString l0 = numbered ? u"======"_s : u"="_s;
    QString l1 = numbered ? u"| LP |"_s : u"|"_s;
    QString l2 = numbered ? u"|----|"_s : u"|"_s;
    QString l4 = numbered ? u"|    |"_s : u"|"_s;

    // Printed columns, and the grid column each comes from.
    QList<TextTableColumn> columns;
    QList<int> sources;
    QString group;
    int groupSpan = 0;
    bool hasGroups = false;
    // Writes the finished group's name centred over its columns. groupSpan counts a bar for each
    // column, and the last one is the group's own. Columns of 10 and 8 give 11 + 9 = 20: a name of
    // 4 letters gets 7 blanks before it, is padded to 19 and closed with "|".
    const auto closeGroup = [&] {
        if (group.isEmpty())
            return;
        const int space = groupSpan - int(group.size()) - 1;
        const QString text = space > 1 ? blanks(space / 2) + group : group;
        l4 += PadRight(text, groupSpan - 1) + u'|';
    };
    for (int c = 0; c < table.columns.size(); ++c) {
        const PrintTableColumn &source = table.columns.at(c);
        const int width = source.pixelWidth / kPixelsPerCharacter;
        // Columns left out here never reach the group test below, so one standing inside a group
        // does not split it.
        if (width <= 0 || source.field.isEmpty())
            continue;
        TextTableColumn column;
        column.field = source.field;
        column.width = width;
        column.align = source.align;
        columns << column;
        sources << c;

        l0 += RepeatChar(u'=', width + 1);
        const int free = width - int(source.caption.size());
        l1 += PadRight(free >= 2 ? blanks(free / 2) + source.caption : source.caption, width) + u'|';
        l2 += RepeatChar(u'-', width) + u'|';

        // Only neighbouring columns share a group heading; the same name met again later opens a
        // new one. Without any group name hasGroups stays false and l4 is not printed.
        if (source.group != group) {
            closeGroup();
            group = source.group;
            groupSpan = 0;
            hasGroups = true;
        }
        if (!group.isEmpty())
            groupSpan += width + 1;
        else
            l4 += blanks(width) + u'|';
    }
    // The last group has no following column to close it.
    closeGroup();

    // Summed and computed columns named by POLE.
    bool hasTotals = false;
    // "A;B;C(A-B);" marks A and B as summed and C as computed. A and B need their own entries,
    // because only summed columns collect a total for the expression to use.
    for (const QString &token : pole.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype open = token.indexOf(u'(');
        const QString name = (open >= 0 ? token.left(open) : token).trimmed();
        for (TextTableColumn &column : columns) {
            if (column.field.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (open >= 0)
                column.computed = true;
            else
                column.summed = true;
            hasTotals = true;
        }
    }

    // The caller's lines and the table's header share TextNag's eleven entries.
    const int ownLines = hasGroups ? 4 : 3;
    const int callerLines = std::clamp(IlTexNag, 0, TDRUK::MaxHeaderLines - ownLines);
    QList<int> rows = table.selectedRows;
    // A selection with no valid row left counts as no selection, so the whole table is printed.
    rows.removeIf([&](int r) { return r < 0 || r >= table.rowCount(); });
    if (rows.isEmpty())
        for (int r = 0; r < table.rowCount(); ++r)
            rows << r;

    druk.START(TYT, false, int(rows.size()), callerLines + ownLines, true);
    for (int i = 1; i <= callerLines; ++i)
        druk.PISZ(druk.TextNag[size_t(i)]);
    QStringList header{l0};
    if (hasGroups)
        header << l4;
    header << l1 << l2;
    for (int i = 0; i < header.size(); ++i) {
        druk.TextNag[size_t(callerLines + 1 + i)] = header.at(i);
        druk.PISZ(header.at(i));
    }

    int number = 0;
    for (const int r : rows) {
        // The rule goes before every row but the first, so none doubles the header's dashes or the
        // closing line.
        if (podkreslenie && number > 0)
            druk.PISZ(l2);
        ++number;
        QString line = numbered ? u"|"_s + rowNumber(number) + u'|' : u"|"_s;
        for (int c = 0; c < columns.size(); ++c) {
            TextTableColumn &column = columns[c];
            line += alignedCell(table.text(r, sources.at(c)), column.width, column.align) + u'|';
            // Adds the cell's value and not its printed text, which may have been cut; a value
            // that is no number adds 0.
            if (column.summed)
                column.total += printValueNumber(table.value(r, sources.at(c))).value_or(0);
        }
        druk.PISZ(line);
        druk.Postep();
    }
    druk.PISZ(l0);

    if (hasTotals) {
        QString line = numbered ? u"|    |"_s : u"|"_s;
        // The label goes once, into the first column that is neither summed nor computed and has
        // room for its seven characters. Without such a column the line has no label.
        bool razem = false;
        for (const TextTableColumn &column : columns) {
            if (column.summed) {
                line += alignedCell(totalText(column.total), column.width, column.align);
            } else if (column.computed) {
                line += alignedCell(totalText(computedValue(pole, columns)), column.width, CellAlign::Right);
            } else if (!razem && column.width > 6) {
                line += PadRight(u"RAZEM :"_s, column.width);
                razem = true;
            } else {
                line += blanks(column.width);
            }
            line += u'|';
        }
        druk.PISZ(line);
        druk.PISZ(l0);
    }
    druk.STOP(true);
}

} // namespace tmr
