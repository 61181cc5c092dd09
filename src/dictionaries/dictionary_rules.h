#pragma once

// The dictionary window's rules that need neither the database nor a
// widget: the code proposed for a new row from the kind's edit mask, the
// text a chosen row hands back per kind, the codes a caller pre-selects,
// the default row a caller passes for kinds 90 and 110, the seed rows of
// kind 379 and the text a multiple choice hands back.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tmr::dictionaries {

// The digit pattern of a code's edit mask for FormatByMask: every "9" stays
// "9", every "0" becomes "#", all other characters (the ";1;_" tail too)
// are dropped. "99;1;_" gives "99", "09;1;_" gives "#9".
QString CodePattern(const QString &editMask);
// New rows get a proposed code when the mask begins with "9" or "0".
bool MaskProposesCode(const QString &editMask);
// A posted code loses its blanks when the mask begins with "9".
bool MaskTrimsCode(const QString &editMask);

// The code proposed for a new row: the greatest of the kind's codes that
// are whole numbers (digits only, blanks ignored) plus 1, or 1 when there
// is none, written into the mask's pattern with its blanks removed. Codes
// are compared as numbers, so after "9" and "10" comes "11". When the
// number has more digits than the pattern has places (after "99" with
// "99;1;_") the proposal is empty. Empty too when the mask proposes nothing.
QString ProposeCode(const QString &editMask, const QStringList &codes);

// What a chosen row hands back in NAZWA.
enum class ResultField { Name, Code, CodeAndName, Text };

// SLO_KOD for the code kinds (4, 11-33, 40, 51-55, 58, ...; 49 at the
// BREDMOR site), code + " " + name for 71 and 72, SLO_TEXT for 335, and
// SLO_NAZWA for every other kind.
ResultField resultField(int kind, const QString &siteVariant);
QString ResultText(ResultField field, const QString &code, const QString &name, const QString &text);

// The codes OZNACZONE_KOD pre-selects: its non-empty ";"-separated items.
// "TAK" (selection without pre-selection) and a text without anything but
// blanks select nothing. "12;" names the code "12" only, not "2".
QStringList PreselectedCodes(const QString &marked);

// The default row a caller passes in NAZWA for kinds 90 and 110: items
// separated by ";", the first the code, the next seven SLO_NAZWA and
// SLO_PAR1 to SLO_PAR6 (empty items skipped, further items ignored).
struct DefaultRow
{
    QString code;
    QList<std::pair<QString, QString>> values; // field, value
};
// Nothing for an empty text.
std::optional<DefaultRow> ParseDefaultRow(const QString &text);

// Rows inserted into the kind when it is empty at showing (code, name).
QList<std::pair<QString, QString>> SeedRows(int kind);

// A row of a multiple choice.
struct ChoiceRow
{
    QString code;
    QString name;
};

// The columns of a showing a choice depends on.
struct ChoiceColumns
{
    bool selection = false; // the "Ozn." column is shown
    bool code = false;
    bool name = false;
};

// OZNACZONE_KOD after "Przenieś dane", from the selected rows in selection
// order; nothing when it stays as it was. Kinds 369 and 371 hand back the
// names joined by line breaks. Otherwise, with the selection column shown,
// every row's name followed by ";" when the name column is shown, else
// every row's code followed by ";" when the code column is.
std::optional<QString> ChoiceText(int kind, const ChoiceColumns &columns, const QList<ChoiceRow> &rows);
// Kinds that hand back the chosen names line by line.
bool ChoosesByLines(int kind);

// Drop-down lists of dictionary codes show "code name" items, the code cut
// or blank-padded to the width the caller stores (3 for currencies, 2 for
// countries); choosing an item stores that many leading characters.
inline constexpr int CurrencyCodeWidth = 3;
inline constexpr int CountryCodeWidth = 2;
QString CodeNameItem(const QString &code, const QString &name, int width);

// The composed name kept in SLO_PAR11 by kinds 131, 133 and 162: the
// columns it is built from, in order (empty for every other kind).
QStringList ComposedNameSources(int kind);
// The composed name: every value that is not blank (blanks ignored only in
// that test) as it stands, followed by one blank, the last blank removed.
QString ComposeName(const QStringList &values);

// An edit mask of the program (Delphi notation: "0" a digit, "9" an
// optional digit, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any
// character, ">" and "<" upper and lower case, "!" leading blanks, ";1;_"
// literals kept and the blank character) as a Qt input mask; empty for an
// empty mask. ">A" gives ">N", "99;1;_" gives "00;_", "!9999/99/00;1;_"
// gives "0000/00/99;_".
QString InputMaskOf(const QString &editMask);

} // namespace tmr::dictionaries
