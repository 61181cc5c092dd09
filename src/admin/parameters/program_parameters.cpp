/*
 * Translates program settings between the single string held for each one and the texts shown on
 * the parameter tabs. Each table row carries a codec: LoadBinding fetches the string from the
 * registry or the system parameters and hands it to decode, and SaveBinding passes the shown texts
 * to encode and writes the result back. An encode that returns nothing means "leave the store
 * alone", which is how a codec refuses a write. The texts loaded earlier travel along as previous
 * or loaded, so a codec can fall back on them or detect a change. The remaining functions place
 * blocks on tabs, build slot and mask texts, and read or update the register and account tables
 * behind some controls.
 */
#include "admin/parameters/program_parameters.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/register_kinds.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

// Length of a yyyy-MM-dd date. ClosedPeriodCodec cuts the stored string at this offset and
// ClosedPeriodSlot uses it as the column width, so both depend on dates of exactly this length.
constexpr int closedPeriodDateLength = 10;
// Upper limit on the stamp read after the date. The time and the three spaces that
// ClosedPeriodCodec writes take 22 characters, which leaves 28 for the nick when it is read back.
constexpr int closedPeriodStampLength = 50;
// Shared by LoadContractRegisters and SaveContractRegister, which must address the same set of
// registers.
constexpr char16_t contractRegisterKind[] = u"SUM";

// The raw fields of a separated value; nothing for a missing field.
QList<std::optional<QString>> splitFields(const QString &stored, const QList<ParameterField> &fields, bool terminated,
                                         bool openEnded = false)
{
    // Gets exactly one entry per field, so callers may index it by field number. A missing field
    // (nullopt) differs from an empty one: with two terminated fields "a;;" gives "a" and "",
    // while "a;" gives "a" and nothing.
    QList<std::optional<QString>> raw;
    qsizetype pos = 0;
    bool ended = false;
    for (int i = 0; i < fields.size(); ++i) {
        const bool last = i == fields.size() - 1;
        // In an unterminated value the last field has no ";" to look for, so it is read like a
        // rest-of-text field. For "a;" with two fields pos equals the size, and the last one is
        // empty, not missing.
        if (fields[i].restOfText || (last && !terminated)) {
            // Takes whatever follows, ";" included.
            raw.append(pos <= stored.size() ? std::optional<QString>(stored.mid(pos)) : std::nullopt);
            // One past the end, so that a further field finds neither a separator nor any text and
            // comes out as missing.
            pos = stored.size() + 1;
            continue;
        }
        // Once one field has failed to find its ";", the later ones must not search again.
        const qsizetype separator = ended ? -1 : stored.indexOf(u';', pos);
        if (separator < 0) {
            // An open-ended value's field without ";" takes the rest.
            raw.append(openEnded && !ended && pos < stored.size() ? std::optional<QString>(stored.mid(pos))
                                                                  : std::nullopt);
            // With terminated fields "a;b" yields "a" and nothing, because "b" lacks its ";"; with
            // openEnded it yields "a" and "b". Either way this field is the last to read any text
            // by separator.
            ended = true;
            continue;
        }
        raw.append(stored.mid(pos, separator - pos));
        pos = separator + 1;
    }
    return raw;
}

// Turns one raw field into the text to show. whenMissing applies only to a field that was absent
// and is returned without checking it against the kind; without it, an absent field is treated as
// an empty one.
QString fieldText(const ParameterField &field, const std::optional<QString> &raw, const QString &previous)
{
    if (!raw && !field.whenMissing.isEmpty())
        return field.whenMissing;
    const QString value = raw.value_or(QString());
    switch (field.kind) {
    case FieldKind::Check:
        return value == u"1"_s ? u"1"_s : u"0"_s;
    case FieldKind::Choice:
    case FieldKind::List: {
        // The stored number is a zero-based index into the field's items. With three items "2" is
        // accepted and "3" is not; a rejected index gives the previous text if the field keeps it,
        // otherwise the first item.
        const std::optional<int> index = ReadInteger(value);
        if (index && *index >= 0 && *index < field.items.size())
            return QString::number(*index);
        return field.keepWhenInvalid && !previous.isEmpty() ? previous : u"0"_s;
    }
    case FieldKind::Number:
    case FieldKind::Bits:
        if (const std::optional<int> n = ReadInteger(value))
            return QString::number(*n);
        // Order of fallbacks for an unreadable number: the previous text, then whenEmpty, then
        // "0". previous is empty when the caller has none, so it must be tested before use.
        if (field.keepWhenInvalid && !previous.isEmpty())
            return previous;
        return field.whenEmpty.isEmpty() ? u"0"_s : field.whenEmpty;
    case FieldKind::Colour:
        return QString::number(ReadInteger(value).value_or(0));
    default:
        // Plain text takes whenEmpty when blank and, unlike lists and numbers, ignores previous.
        return value.isEmpty() ? field.whenEmpty : value;
    }
}

} // namespace

// ---------------------------------------------------------------- tabs

QString ParameterPageCaption(int page)
{
    // The position is the page number minus one, so a new page needs its caption at the matching
    // place. ParameterPageCount must not exceed the length of this list, as the range check below
    // relies on it.
    static const QStringList captions = {
        u"Ogólne"_s,        u"Katalog Towarów"_s,    u"Katalog Kontrahentów"_s, u"Wydruku dokumentów Handlowych"_s,
        u"Sprzedaż / Zakupy"_s, u"TRIMO"_s,          u"Fentra Dokumentacja"_s,  u"Fentra Zlecenia I"_s,
        u"Fentra Zlecenia II"_s, u"Płace"_s,         u"TMR i RCP"_s,            u"Środki trwałe"_s,
        u"Wypożyczalnia"_s, u"Komunikacja"_s,        u"Lunex"_s,                u"Księgowość"_s,
        u"Bank / Rozrachunki"_s, u"TrimoMobile"_s,
    };
    return page >= 1 && page <= ParameterPageCount ? captions[page - 1] : QString();
}

// Four pages are open to everyone, the others to administrators. The range test in the default
// branch keeps a number outside 1 to ParameterPageCount hidden even from an administrator.
bool ParameterPageVisible(int page, bool administrator)
{
    switch (page) {
    case PageGeneral:
    case PagePrinting:
    case PageCommunication:
    case PageTrimoMobile:
        return true;
    default:
        return administrator && page >= 1 && page <= ParameterPageCount;
    }
}

const QList<ParameterBlock> &ParameterBlockOrder()
{
    using B = ParameterBlock;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<ParameterBlock> order = {
        B::General, B::Sales,   B::Printing,    B::Contractors,   B::Trimo, B::TrimoMobileGrids, B::Goods, B::Production,
        B::Payroll, B::FixedAssets, B::Rental, B::Communication, B::Lunex, B::Accounting,       B::Bank,
    };
    return order;
}

// Returns 0 for blocks not tied to one page here. Since pages count from 1, a caller must test for
// 0 before using the result; ParameterPageCaption(0), for one, is an empty text.
int ParameterBlockPage(ParameterBlock block)
{
    switch (block) {
    case ParameterBlock::Sales: return PageSales;
    case ParameterBlock::Printing: return PagePrinting;
    case ParameterBlock::Trimo: return PageTrimo;
    case ParameterBlock::TrimoMobileGrids: return PageTrimoMobile;
    case ParameterBlock::Production: return PageFentraDocs;
    case ParameterBlock::Payroll: return PagePayroll;
    case ParameterBlock::FixedAssets: return PageFixedAssets;
    case ParameterBlock::Rental: return PageRental;
    case ParameterBlock::Lunex: return PageLunex;
    case ParameterBlock::Accounting: return PageAccounting;
    case ParameterBlock::Bank: return PageBank;
    // Listed by name instead of under a default label, which lets a compiler with switch warnings
    // report a new block that was given no page.
    case ParameterBlock::General:
    case ParameterBlock::Contractors:
    case ParameterBlock::Goods:
    case ParameterBlock::Communication:
        break;
    }
    return 0;
}

// ---------------------------------------------------------------- table

bool ParameterBinding::acceptsSemicolon(int index) const
{
    // In a separated value a typed ";" would move every later field: "a;b" and "c" joined as
    // "a;b;c;" read back as "a" and "b". Only a field that takes the rest of the text can hold
    // one. An index outside the fields is refused for a separated codec.
    return !codec.separated || (index >= 0 && index < fields.size() && fields[index].restOfText);
}

const QList<ParameterBinding> &ParameterBindings()
{
    // The table is built once, on first use, and later calls share it.
    static const QList<ParameterBinding> table = BuildParameterTable();
    return table;
}

// ---------------------------------------------------------------- codecs

ParameterCodec FlagCodec()
{
    // Only an exact "1" counts as on, in both directions; an empty or unknown value becomes "0".
    // Encode always gives a value, so saving replaces anything else that was stored.
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{stored == u"1"_s ? u"1"_s : u"0"_s};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                return shown.value(0) == u"1"_s ? u"1"_s : u"0"_s;
            }};
}

// Reads like FlagCodec but never writes: encode returns nothing, so SaveBinding leaves the store
// as it is. A change of this flag has to be stored by another route.
ParameterCodec FlagWrittenApartCodec()
{
    ParameterCodec codec = FlagCodec();
    codec.encode = [](const QStringList &, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
        return std::nullopt;
    };
    return codec;
}

// Accepts a stored index only if it fits the items of the row's first field. Otherwise it shows
// the fallback, or an empty text when there is none. The fallback itself is not checked against
// the items, so the table must give one that fits.
ParameterCodec IndexCodec(std::optional<int> fallback)
{
    return {[fallback](const QString &stored, const QStringList &, const ParameterBinding &row) {
                const qsizetype items = row.fields.value(0).items.size();
                const std::optional<int> index = ReadInteger(stored);
                if (index && *index >= 0 && *index < items)
                    return QStringList{QString::number(*index)};
                return QStringList{fallback ? QString::number(*fallback) : QString()};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                // A bad stored index shown as empty therefore survives a save, as long as the user
                // picks nothing.
                if (!ReadInteger(shown.value(0)))
                    return std::nullopt; // no item chosen
                return shown.value(0);
            }};
}

// An emptied box writes nothing, so the old value stays and cannot be cleared through this codec.
// BlankWhenEmptyCodec is the one that records an empty box.
ParameterCodec TypedCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) { return QStringList{stored}; },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                if (shown.value(0).isEmpty())
                    return std::nullopt;
                return shown.value(0);
            }};
}

// An empty box is stored as a single space, and decode shows that space unchanged.
ParameterCodec BlankWhenEmptyCodec(bool trimmed)
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) { return QStringList{stored}; },
            [trimmed](const QStringList &shown, const QStringList &,
                      const ParameterBinding &) -> std::optional<QString> {
                const QString value = shown.value(0);
                // trimmed affects only the test for emptiness, not the value written. A box
                // holding two spaces is stored as one space when trimmed is set and as the two
                // spaces when it is not; " ab" keeps its leading space in both cases.
                const bool empty = trimmed ? RemoveSpaces(value).isEmpty() : value.isEmpty();
                return empty ? u" "_s : value;
            }};
}

// The fallback replaces an unreadable number both when reading and when writing. zeroAs works on
// writing only, so a stored "0" is still shown as 0.
ParameterCodec NumberCodec(int fallback, std::optional<int> zeroAs)
{
    return {[fallback](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{QString::number(ReadInteger(stored).value_or(fallback))};
            },
            [fallback, zeroAs](const QStringList &shown, const QStringList &,
                               const ParameterBinding &) -> std::optional<QString> {
                int value = ReadInteger(shown.value(0)).value_or(fallback);
                // Checked after the fallback, so a zero that came from it is replaced too: with
                // fallback 0 and zeroAs 5 a blank box is stored as "5".
                if (zeroAs && value == 0)
                    value = *zeroAs;
                return QString::number(value);
            }};
}

// Stores several fields in one string. terminated decides whether the last field is also followed
// by ";": "a" and "b" become "a;b;" or "a;b". Reading and writing must use the same setting,
// because splitFields treats the last field differently in each.
ParameterCodec FieldsCodec(bool terminated)
{
    ParameterCodec codec{[terminated](const QString &stored, const QStringList &previous,
                                      const ParameterBinding &row) {
                             const QList<std::optional<QString>> raw = splitFields(stored, row.fields, terminated);
                             QStringList shown;
                             // previous may be shorter than the field list or empty; value(i) then
                             // gives an empty text, which fieldText takes as no previous value.
                             for (int i = 0; i < row.fields.size(); ++i)
                                 shown.append(fieldText(row.fields[i], raw[i], previous.value(i)));
                             return shown;
                         },
                         [terminated](const QStringList &shown, const QStringList &,
                                      const ParameterBinding &row) -> std::optional<QString> {
                             QString value;
                             for (int i = 0; i < row.fields.size(); ++i) {
                                 value += shown.value(i);
                                 if (terminated || i < row.fields.size() - 1)
                                     value += u';';
                             }
                             // Happens when nothing was joined, for instance one empty
                             // unterminated field. A space is stored in place of the empty string.
                             return value.isEmpty() ? u" "_s : value;
                         }};
    // Makes acceptsSemicolon refuse ";" in ordinary fields, which would otherwise break the split
    // on the next load.
    codec.separated = true;
    return codec;
}

// Shows the position of the first stored character in letters: with "ABC" a stored "Bx" is shown
// as "1" and written back as "B", without the "x". An empty or unknown value falls to position 0.
// letters must not be empty, since writing falls back to its first character.
ParameterCodec FirstLetterCodec(const QString &letters)
{
    return {[letters](const QString &stored, const QStringList &, const ParameterBinding &) {
                const qsizetype index = stored.isEmpty() ? -1 : letters.indexOf(stored.at(0));
                return QStringList{QString::number(index < 0 ? 0 : index)};
            },
            [letters](const QStringList &shown, const QStringList &,
                      const ParameterBinding &) -> std::optional<QString> {
                const int index = ReadInteger(shown.value(0)).value_or(0);
                return QString(letters.at(index >= 0 && index < letters.size() ? index : 0));
            }};
}

// The stored string is a date followed directly by a stamp, with no separator between them. They
// are shown as two texts, and only the first is used for writing.
ParameterCodec ClosedPeriodCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{stored.left(closedPeriodDateLength),
                                   stored.mid(closedPeriodDateLength, closedPeriodStampLength)};
            },
            [](const QStringList &shown, const QStringList &loaded,
               const ParameterBinding &) -> std::optional<QString> {
                // An unchanged date writes nothing, which preserves the stamp of the time and user
                // of the last real change.
                if (shown.value(0) == loaded.value(0))
                    return std::nullopt;
                // The stamp is rebuilt from the workstation clock and the current nick, not from
                // the shown text. The date has to fill all ten characters, because decode cuts at
                // that fixed position.
                return shown.value(0).left(closedPeriodDateLength)
                       + workstationNow().toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"   "_s + wSYSTEM[SystemSlot::Nick];
            }};
}

// ---------------------------------------------------------------- codecs of the suite's tabs

namespace {

// Decodes the fields starting at number from, out of a string whose earlier part is already cut
// off. previous still covers the whole row, hence the shifted index below.
QStringList decodeFields(const QString &stored, const QStringList &previous, const ParameterBinding &row,
                         bool terminated, bool openEnded, int from = 0)
{
    const QList<ParameterField> fields = row.fields.mid(from);
    const QList<std::optional<QString>> raw = splitFields(stored, fields, terminated, openEnded);
    QStringList shown;
    for (int i = 0; i < fields.size(); ++i)
        shown.append(fieldText(fields[i], raw[i], previous.value(from + i)));
    return shown;
}

// Puts ";" after each field, the last included, so the result must be read as terminated. A
// missing entry in shown becomes an empty field and keeps the later ones in place.
QString joinFields(const QStringList &shown, int from, int count)
{
    QString value;
    for (int i = from; i < from + count; ++i)
        value += shown.value(i) + u';';
    return value;
}

// Gives lambdas without a declared return type the std::optional<QString> that encode needs. A
// codec whose every return goes through it cannot skip a write.
std::optional<QString> writeAlways(const QString &value)
{
    return value;
}

QString flagOf(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

} // namespace

// One check box per letter, found anywhere in the stored text. With letters "ABC" a stored "CA"
// shows 1, 0, 1 and is written back as "AC", in the order of letters; characters outside the set
// are dropped. With no box ticked a space is stored.
ParameterCodec LetterSetCodec(const QString &letters)
{
    return {[letters](const QString &stored, const QStringList &, const ParameterBinding &) {
                QStringList shown;
                for (QChar letter : letters)
                    shown.append(flagOf(stored.contains(letter)));
                return shown;
            },
            [letters](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                QString value;
                for (int i = 0; i < letters.size(); ++i)
                    if (shown.value(i) == u"1"_s)
                        value += letters.at(i);
                return writeAlways(value.isEmpty() ? u" "_s : value);
            }};
}

// Reads one choice from a text that may hold several letters. If none of them is known, the
// previous choice stays. When nothing valid is chosen on saving, none is the result: a value to
// store, or nothing to leave the store alone.
ParameterCodec LastLetterCodec(const QString &letters, const std::optional<QString> &none)
{
    return {[letters](const QString &stored, const QStringList &previous, const ParameterBinding &) {
                int found = -1;
                // No early exit, because the letter latest in letters wins wherever it stands in
                // the stored text: with "ABC" a stored "CA" gives index 2.
                for (int i = 0; i < letters.size(); ++i)
                    if (stored.contains(letters.at(i)))
                        found = i;
                return QStringList{found >= 0 ? QString::number(found) : previous.value(0)};
            },
            [letters, none](const QStringList &shown, const QStringList &,
                            const ParameterBinding &) -> std::optional<QString> {
                const std::optional<int> index = ReadInteger(shown.value(0));
                if (!index || *index < 0 || *index >= letters.size())
                    return none;
                return QString(letters.at(*index));
            }};
}

// Keeps the ticked codes in a list with ";" on both sides of each, for example ";1;11;". Codes the
// list does not know are lost on saving.
ParameterCodec CodeListCodec(const QStringList &codes)
{
    return {[codes](const QString &stored, const QStringList &, const ParameterBinding &) {
                QStringList shown;
                // Searching with both separators keeps "1" from matching inside ";11;". This is
                // why the written value has to begin with ";" even when nothing is ticked.
                for (const QString &code : codes)
                    shown.append(flagOf(stored.contains(u';' + code + u';')));
                return shown;
            },
            [codes](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                QString value = u";"_s;
                for (int i = 0; i < codes.size(); ++i)
                    if (shown.value(i) == u"1"_s)
                        value += codes[i] + u';';
                return writeAlways(value);
            }};
}

// Flags sit at fixed distances: with separator ";" those of "1;0;1" are at 0, 2 and 4, and with an
// empty separator "101" is read at 0, 1 and 2. The separator itself is skipped unchecked, and a
// text that is too short gives "0" for the rest.
ParameterCodec CharacterFlagsCodec(const QString &separator)
{
    return {[separator](const QString &stored, const QStringList &, const ParameterBinding &row) {
                QStringList shown;
                const qsizetype step = 1 + separator.size();
                for (int i = 0; i < row.fields.size(); ++i)
                    shown.append(flagOf(stored.mid(i * step, 1) == u"1"_s));
                return shown;
            },
            [separator](const QStringList &shown, const QStringList &, const ParameterBinding &row) {
                QStringList flags;
                for (int i = 0; i < row.fields.size(); ++i)
                    flags.append(flagOf(shown.value(i) == u"1"_s));
                return writeAlways(flags.join(separator));
            }};
}

// The box shows the opposite of the store, so an empty or unknown stored value appears ticked.
ParameterCodec InvertedFlagCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{flagOf(stored != u"1"_s)};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                return writeAlways(shown.value(0) == u"1"_s ? u"0"_s : u"1"_s);
            }};
}

// Character i of the stored text is the choice for field i: "20" means item 2 in the first field
// and item 0 in the second. A missing character, a non-digit or a digit beyond the items gives 0.
ParameterCodec DigitChoicesCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &row) {
                QStringList shown;
                for (int i = 0; i < row.fields.size(); ++i) {
                    const QChar c = i < stored.size() ? stored.at(i) : QChar();
                    const int digit = c.isDigit() ? c.digitValue() : -1;
                    shown.append(QString::number(digit >= 0 && digit < row.fields[i].items.size() ? digit : 0));
                }
                return shown;
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &row) {
                QString value;
                // Numbers are joined without separators, so each must be a single digit or the
                // later fields would move. This limits a field to ten items.
                for (int i = 0; i < row.fields.size(); ++i)
                    value += QString::number(ReadInteger(shown.value(i)).value_or(0));
                return writeAlways(value);
            }};
}

// Four choices share the item list of the first field, and shorter stored values are completed
// from the earlier parts. Saving always writes all four.
ParameterCodec RentalConfirmationCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &row) {
                const QStringList parts = stored.split(u';');
                const auto item = [&](int part) -> std::optional<QString> {
                    const std::optional<int> n = ReadInteger(parts.value(part));
                    // An absent, unreadable or out-of-range part counts as not given, so it does
                    // not override the inherited choice.
                    if (part >= parts.size() || !n || *n < 0 || *n >= row.fields.value(0).items.size())
                        return std::nullopt;
                    return QString::number(*n);
                };
                const QString first = item(0).value_or(u"0"_s);
                QStringList shown{first, first, first, first};
                // The second part also sets the fourth choice, so this must run before the fourth
                // part is applied. "2;1" gives 2, 1, 2, 1, while "2;1;0;2" gives 2, 1, 0, 2.
                if (const std::optional<QString> second = item(1))
                    shown[1] = shown[3] = *second;
                if (const std::optional<QString> third = item(2))
                    shown[2] = *third;
                if (const std::optional<QString> fourth = item(3))
                    shown[3] = *fourth;
                return shown;
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                return writeAlways(joinFields(shown, 0, 4));
            }};
}

// Two one-character flags come first, then ordinary terminated fields: "1;0;abc;" shows 1, 0 and
// "abc". The flags are read by position, at 0 and 2, and the rest begins at 4, so each flag must
// be stored as exactly one character.
ParameterCodec LeadingFlagsCodec()
{
    return {[](const QString &stored, const QStringList &previous, const ParameterBinding &row) {
                QStringList shown{flagOf(stored.mid(0, 1) == u"1"_s), flagOf(stored.mid(2, 1) == u"1"_s)};
                shown += decodeFields(stored.mid(4), previous, row, true, false, 2);
                return shown;
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &row) {
                return writeAlways(joinFields(shown, 0, int(row.fields.size())));
            }};
}

// Like the terminated FieldsCodec, but a final field stored without its ";" is still read. "a;b"
// shows both fields and is saved as "a;b;".
ParameterCodec OpenEndedFieldsCodec()
{
    ParameterCodec codec{[](const QString &stored, const QStringList &previous, const ParameterBinding &row) {
                             return decodeFields(stored, previous, row, true, true);
                         },
                         [](const QStringList &shown, const QStringList &, const ParameterBinding &row) {
                             return writeAlways(joinFields(shown, 0, int(row.fields.size())));
                         }};
    codec.separated = true;
    return codec;
}

// The ";" itself marks the entry as switched on. Without it the box is off and a numbered default
// name is offered; with it the name stands before the ";" and at most 13 characters are read after
// it.
ParameterCodec AmortisationCodec(int number)
{
    ParameterCodec codec{[number](const QString &stored, const QStringList &, const ParameterBinding &) {
                             const qsizetype separator = stored.indexOf(u';');
                             if (separator < 0)
                                 return QStringList{u"0"_s, u"Amortyzacja "_s + QString::number(number), QString()};
                             return QStringList{u"1"_s, stored.left(separator), stored.mid(separator + 1, 13)};
                         },
                         [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                             // Switching off stores just a space, so the name and the second text
                             // are gone and the next load offers the default name again.
                             if (shown.value(0) != u"1"_s)
                                 return writeAlways(u" "_s);
                             return writeAlways(shown.value(1) + u';' + shown.value(2));
                         }};
    codec.separated = true;
    return codec;
}

// Here the shown text is the item itself, not its index. letters and the items of the first field
// run in parallel and must keep the same order; a text not among the items, or one without a
// letter, writes nothing.
ParameterCodec ItemLetterCodec(const QString &letters)
{
    return {[letters](const QString &stored, const QStringList &, const ParameterBinding &row) {
                const qsizetype index = stored.isEmpty() ? -1 : letters.indexOf(stored.at(0));
                return QStringList{index >= 0 ? row.fields.value(0).items.value(index) : QString()};
            },
            [letters](const QStringList &shown, const QStringList &,
                      const ParameterBinding &row) -> std::optional<QString> {
                const qsizetype index = row.fields.value(0).items.indexOf(shown.value(0));
                if (index < 0 || index >= letters.size())
                    return std::nullopt;
                return QString(letters.at(index));
            }};
}

// The fallback serves reading only. An unreadable shown value is stored as 0, not as the fallback.
ParameterCodec BitsCodec(int fallback)
{
    return {[fallback](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{QString::number(ReadInteger(stored).value_or(fallback))};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                return writeAlways(QString::number(ReadInteger(shown.value(0)).value_or(0)));
            }};
}

// The stored text is shown as it is; only writing passes it through KeepDigits, and "0" is stored
// if nothing remains.
ParameterCodec DigitsCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) { return QStringList{stored}; },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                const QString digits = KeepDigits(shown.value(0));
                return writeAlways(digits.isEmpty() ? u"0"_s : digits);
            }};
}

// The default is applied on writing only, so an empty stored value is shown empty until the row is
// saved.
ParameterCodec TextOrDefaultCodec(const QString &whenEmpty)
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) { return QStringList{stored}; },
            [whenEmpty](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                return writeAlways(shown.value(0).isEmpty() ? whenEmpty : shown.value(0));
            }};
}

// Item 0 is the comma and item 1 the point. Any stored value other than "." is read as a comma; a
// choice other than these two writes nothing.
ParameterCodec DecimalSeparatorCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                const QString separator = stored == u"."_s ? stored : u","_s;
                return QStringList{separator == u","_s ? u"0"_s : u"1"_s};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                if (shown.value(0) == u"0"_s)
                    return u","_s;
                if (shown.value(0) == u"1"_s)
                    return u"."_s;
                return std::nullopt;
            }};
}

// Shows the part before the first ";" and carries the full stored string as a second text. Only
// the second is written, so code that changes the setting must replace that one; editing the first
// alone has no effect on the store.
ParameterCodec HeldValueCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{stored.section(u';', 0, 0), stored};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                if (shown.value(1).isEmpty())
                    return std::nullopt;
                return shown.value(1);
            }};
}

// GtuCodec stores the first two characters of a line and finds the line again by them, so these
// prefixes must stay two characters long and distinct.
const QStringList &GtuLines()
{
    static const QStringList lines = {
        u"01 Dostawa napojów alkoholowych"_s,
        u"02 Dostawa towarów, o których mowa w art.103 ust.5aa"_s,
        u"03 Dostawa oleju opałowego"_s,
        u"04 Dostawa wyrobów tytoniowych"_s,
        u"05 Dostawa odpadów"_s,
        u"06 Dostawa urządzeń elektronicznych"_s,
        u"07 Dostawa pojazdów oraz części samochodowych"_s,
        u"08 Dostawa metali szlachetnych oraz nieszlachetnych"_s,
        u"09 Dostawa leków oraz wyrobów medycznych"_s,
        u"10 Dostawa budynków, budowli i gruntów"_s,
        u"11 Świadczenie usług w zakresie przenoszenia uprawnień do emisji gazów cieplarnianych"_s,
        u"12 Świadczenie usług o charakterze niematerialnym"_s,
        u"13 Świadczenie usług transportowych i gospodarki magazynowej"_s,
    };
    return lines;
}

ParameterCodec GtuCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                const QString code = stored.left(2);
                // The emptiness test is needed because every line starts with an empty string, so
                // without it an unset value would show the first line. A code that matches no line
                // is shown as stored.
                for (const QString &line : GtuLines())
                    if (!RemoveSpaces(code).isEmpty() && line.startsWith(code))
                        return QStringList{line};
                return QStringList{stored};
            },
            [](const QStringList &shown, const QStringList &, const ParameterBinding &) {
                const QString text = shown.value(0);
                // Cuts any text to its two-character code, whether it was picked from the list or
                // typed: "05 Dostawa odpadów" is stored as "05".
                return writeAlways(RemoveSpaces(text).isEmpty() ? u" "_s : text.left(2));
            }};
}

// Shows whether the letter R is present but never writes it. The stored text may hold other
// letters that this box must not overwrite; ExtendedDescriptionToStore works out the new value
// from it.
ParameterCodec ExtendedDescriptionCodec()
{
    return {[](const QString &stored, const QStringList &, const ParameterBinding &) {
                return QStringList{flagOf(stored.contains(u'R'))};
            },
            [](const QStringList &, const QStringList &, const ParameterBinding &) -> std::optional<QString> {
                return std::nullopt;
            }};
}

// Returns the new text without storing it, or nothing if no change is due. R is added only when
// ticked without mini, and removed only when unticked with mini; the other combinations leave the
// text alone. "AB" becomes "ABR", "ABR" becomes "AB", and a lone "R" becomes a space.
std::optional<QString> ExtendedDescriptionToStore(const QString &stored, bool ticked, bool mini)
{
    const bool present = stored.contains(u'R');
    if (ticked && !mini && !present)
        return stored + u'R';
    if (!ticked && mini && present) {
        QString value = stored;
        value.remove(value.indexOf(u'R'), 1);
        return value.isEmpty() ? u" "_s : value;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- moving values

QStringList LoadBinding(const ParameterBinding &row, const QStringList &previous)
{
    // row.store must be the same for loading and saving, as it alone decides where the id is
    // looked up.
    const QString stored =
        row.store == ParameterStore::Registry ? RegistrySetting(row.id) : SystemParameter(row.id);
    return row.codec.decode(stored, previous, row);
}

// Returns what was written, so the caller can tell a write from a skipped one. loaded should hold
// the texts from the last load, since ClosedPeriodCodec compares against them.
std::optional<QString> SaveBinding(const ParameterBinding &row, const QStringList &shown, const QStringList &loaded)
{
    const std::optional<QString> value = row.codec.encode(shown, loaded, row);
    if (!value)
        return std::nullopt;
    if (row.store == ParameterStore::Registry)
        RegistrySetting(row.id, *value);
    else
        SystemParameter(row.id, *value);
    return value;
}

// ---------------------------------------------------------------- slots

QString ClosedPeriodSlot(const QStringList &dates)
{
    // Three fixed columns at offsets 0, 10 and 20. A missing or short date is padded to the full
    // width, so the ones after it keep their place.
    QString slot;
    for (int i = 0; i < 3; ++i)
        slot += PadRight(dates.value(i).left(closedPeriodDateLength), closedPeriodDateLength);
    return slot;
}

QString PriceDecimalMask(int places)
{
    // Two places give "0.00".
    return u"0."_s + RepeatChar(u'0', places);
}

QDate ClosedPeriodPickerDate(const QString &boxText)
{
    const std::optional<QDate> date = parseDate(boxText.trimmed());
    // 1899-12-30 is day zero of OLE dates and is treated as no date. Like an unreadable text, it
    // makes the picker open on today.
    if (!date || *date == QDate(1899, 12, 30))
        return workstationToday();
    return *date;
}

QString EnvelopePrinterText(const QString &name, int paper, bool landscape)
{
    return name + u';' + QString::number(paper) + u';' + (landscape ? u"Landscape"_s : u"Portrait"_s);
}

// Lists the accounts of one company and year, sorted by account and then by its analytic part.
QStringList ChartOfAccountsItems(const QSqlDatabase &db, int year, int company)
{
    QStringList items;
    try {
        db::Query q(db, u"SELECT KSP_KONTO, KSP_KONTOA FROM zkplan WHERE (KSP_ROK = :ROK) AND (KSP_FIRMA = :FIRMA) "
                        "ORDER BY KSP_KONTO, KSP_KONTOA"_s);
        q.bind(u":ROK"_s, year).bind(u":FIRMA"_s, company).exec();
        while (q.next()) {
            const QString account = q.value(0).toString();
            const QString analytic = q.value(1).toString();
            // The analytic part is joined only if it begins with a digit: "201" and "05" give
            // "201-05", while an empty or other value leaves "201".
            const bool digit = !analytic.isEmpty() && analytic.at(0) >= u'0' && analytic.at(0) <= u'9';
            items.append(digit ? account + u'-' + analytic : account);
        }
    } catch (const db::DbError &) {
        // The error may come halfway through the rows, so what was collected is dropped to avoid
        // showing a partial list.
        items.clear(); // no chart of accounts in this database: no lists, no error
    }
    return items;
}

QString ServiceMemoText(const QString &connectionString)
{
    QStringList lines{connectionString, u"SYSTEM:"_s};
    // Each slot is shown with its zero-based number, so slot 3 holding "x" appears as "3:x".
    for (int slot = 0; slot < TMR_RECORD_SLOTS; ++slot)
        lines.append(QString::number(slot) + u':' + wSYSTEM[slot]);
    return lines.join(u'\n');
}

// ---------------------------------------------------------------- data-aware controls

BoundQuery PrintingRegistersQuery(int company)
{
    // Only builds the query and its values; the caller runs it.
    BoundQuery query;
    query.sql = u"SELECT * FROM hrejestry WHERE (REJ_FIR_ID = :FIRMA) "_s;
    query.parameters.append({u"FIRMA"_s, company});
    const QList<RegisterKind> &kinds = RegisterKinds();
    QStringList conditions;
    for (int i = 0; i < kinds.size(); ++i) {
        if (!kinds[i].hasPrintingOptions())
            continue;
        // Named after the position in RegisterKinds, so the numbers may have gaps but stay unique.
        // The same name goes into the condition and the parameter list, where it stands without
        // the colon.
        const QString name = u"OZN"_s + QString::number(i);
        conditions.append(u"( REJ_OZN = :"_s + name + u" )"_s);
        query.parameters.append({name, RemoveSpaces(kinds[i].code())});
    }
    // If no kind has printing options the condition is left out, and the query returns all
    // registers of the company.
    if (!conditions.isEmpty())
        query.sql += u" AND ( "_s + conditions.join(u" OR "_s) + u" ) "_s;
    query.sql += u"ORDER BY REJ_OZN, REJ_REJESTR"_s;
    return query;
}

// Values above 2 fall back to 0; 0, 1, 2 and negative numbers pass unchanged.
int NormalisedProgramLink(int value)
{
    return value > 2 ? 0 : value;
}

// Lists the contract registers in REJ_REJESTR order and picks the one to show as chosen.
ContractRegisters LoadContractRegisters(const QSqlDatabase &db)
{
    ContractRegisters registers;
    db::Query q(db, u"SELECT REJ_REJESTR, REJ_NAZWA, REJ_PAR5 FROM hrejestry WHERE (REJ_OZN = :OZN) "
                    " ORDER BY REJ_REJESTR "_s);
    q.bind(u":OZN"_s, QString::fromUtf16(contractRegisterKind)).exec();
    QString flagged;
    bool found = false;
    while (q.next()) {
        const QString name = q.value(1).toString();
        registers.names.append(name);
        // Only the first flagged register counts if several carry the flag. found is kept apart
        // from the name because a flagged register could have an empty one.
        if (!found && q.value(2).toInt() == 1) {
            flagged = name;
            found = true;
        }
    }
    // Without a flag the first register is chosen; with no registers at all the result is an empty
    // text, which SaveContractRegister ignores.
    registers.chosen = found ? flagged : registers.names.value(0);
    return registers;
}

void SaveContractRegister(const QSqlDatabase &db, const QString &chosen)
{
    // With no name the first update would clear flags and the second would have no chosen register
    // to set.
    if (chosen.isEmpty())
        return;
    const QString kind = QString::fromUtf16(contractRegisterKind);
    // Both updates belong together: between them no register of the kind may be flagged. The
    // commit comes only after both have succeeded.
    db::Transaction transaction(db);
    db::execute(db,
                u"UPDATE hrejestry SET REJ_PAR5 = 0 WHERE (REJ_OZN = :OZN) AND (REJ_PAR5 = 1) AND (REJ_NAZWA <> :NAZWA)"_s,
                {{u":OZN"_s, kind}, {u":NAZWA"_s, chosen}});
    // The NULL test is separate because in SQL NULL <> 1 is not true, and such a row would be
    // skipped. A register already flagged is not touched. Rows are matched by name, so registers
    // of this kind that share it are all flagged.
    db::execute(db,
                u"UPDATE hrejestry SET REJ_PAR5 = 1 WHERE (REJ_OZN = :OZN) AND (REJ_NAZWA = :NAZWA)"
                " AND ((REJ_PAR5 IS NULL) OR (REJ_PAR5 <> 1))"_s,
                {{u":OZN"_s, kind}, {u":NAZWA"_s, chosen}});
    transaction.commit();
}

} // namespace tmr::admin
