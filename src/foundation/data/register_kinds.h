#pragma once

// The register kinds of the suite: a constant table of 111 entries that
// names every kind of register (hrejestry REJ_OZN) and tells which register
// card edits it and where it is offered. Shared read-only by the register
// cards and list, the rights editor, the parameters window, the dictionary
// window, the letters, the templates and the contractor-documents list.
//
// An entry reads "FSK - Faktura Sprzedaży kraj": its first three characters
// are the kind code, blank-padded ("PF "), the text from its 7th character
// the kind's name. Entries keep their texts exactly, trailing blank of
// "HDO - Dziennik odbiorczy " included.
//
// Categories: the letters of the register cards that offer the kind (H
// trade, P production and quality, W rental, Z accounting; other letters
// for the register list); "?" means never offered for manual creation; "B"
// marks the kinds with printing options; a first letter "H" makes the kind
// a possible follow-up document. Options: the digits 1 sales, 2 purchases,
// 3 warehouse, 4 cash and bank name the area hidden by the user's
// restriction bits; the letters are carried for the suite's other programs.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

struct RegisterKind
{
    QString categories; // "HEDB"
    QString options;    // "NKPA1"
    QString entry;      // "FSK - Faktura Sprzedaży kraj"

    // The kind code, the entry's first three characters ("PF ").
    QString code() const;
    // The kind's name, the entry from its 7th character.
    QString name() const;
    // Offered by the register card of the category ('H', 'P', 'W', 'Z'):
    // the letter occurs among the categories and "?" does not.
    bool offeredTo(QChar category) const;
    // A possible follow-up document: the categories begin with "H".
    bool isFollowUpDocument() const;
    // Listed with printing options ("B").
    bool hasPrintingOptions() const;
    // The restriction bits of the areas its option digits name: 1 → 4,
    // 2 → 8, 3 → 16, 4 → 32, or-ed; 0 for a kind of no area.
    int restrictionMask() const;
    // Hidden from a user whose restriction bits hold any bit of its areas.
    bool hiddenBy(int permissionBits) const;
};

// The 111 kinds, in the table's order (index 0 first).
const QList<RegisterKind> &RegisterKinds();

// The kind of a code, trailing blanks ignored ("PF" finds "PF "); nullopt
// for an unknown code.
std::optional<RegisterKind> FindRegisterKind(const QString &code);

// The kinds a register card of the category offers, in the table's order.
QList<RegisterKind> RegisterKindsOfferedTo(QChar category);

// The codes of the kinds with printing options, without their trailing
// blanks ("OS", "PF"), in the table's order.
QStringList PrintingOptionKindCodes();

} // namespace tmr
