/*
 * Works on one letter as the current row of a RecordBuffer: a new row is started or filled from
 * another letter, its period, contact and symbol are then worked out from its own fields. The
 * functions write only to the buffer, so saving the row is left to the caller. The register lookup
 * and the pick lists read the database directly and change nothing. Choosing a contractor and
 * printing go through CallModule, whose arguments travel in the shared wPARAM slots; these are
 * cleared and refilled before each call.
 */
#include "registers/documents/company_letters.h"

#include "registers/text_column.h"
#include "db/query.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"
#include "registers/documents/documents.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// Cuts blanks from the end only, so "PF " becomes "PF" while leading blanks and tabs stay.
QString trimmedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Pads on the left to at least two characters: 3 gives "03", 12 stays "12", and longer numbers are
// not cut.
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

// With no matching row the defaults come back, so callers must test found first: a numbering or
// company of 0 can also come from a NULL column.
LetterRegister ReadLetterRegister(const QSqlDatabase &db, const QString &kind, int registerId)
{
    db::Query query(db, u"SELECT REJ_NUMERATOR, REJ_WZOR, REJ_FIR_ID FROM hrejestry "
                        u"WHERE REJ_OZN = :REJ_OZN AND REJ_REJESTR = :REJ_REJESTR"_s);
    query.bind(u":REJ_OZN"_s, trimmedRight(kind)).bind(u":REJ_REJESTR"_s, registerId).exec();
    LetterRegister reg;
    if (!query.next())
        return reg;
    reg.found = true;
    reg.numbering = query.value(0).toInt();
    reg.pattern = query.value(1).toString();
    reg.company = query.value(2).toInt();
    return reg;
}

// COUNT(*) returns a row even when nothing matches, so a missing company reads as 0.
bool CompanyExists(const QSqlDatabase &db, int companyId)
{
    return db::selectValue(db, u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :KON_ID"_s, {{u":KON_ID"_s, companyId}})
               .toInt()
        > 0;
}

// The dates are stored as midnight of the working date, but the period is text: 5 March 2024 gives
// GLO_ROK "2024" and GLO_MC "03".
void StartNewLetter(RecordBuffer &letter, int registerId, const QDate &workingDate)
{
    letter.setValue(u"GLO_NUMER"_s, 0);
    letter.setValue(u"GLO_DATA_WYS"_s, QDateTime(workingDate, QTime(0, 0)));
    letter.setValue(u"GLO_ROK"_s, QString::number(workingDate.year()));
    letter.setValue(u"GLO_MC"_s, twoDigits(workingDate.month()));
    letter.setValue(u"GLO_DATA_DOK"_s, QDateTime(workingDate, QTime(0, 0)));
    letter.setValue(u"GLO_DATA_ZAK"_s, QDateTime(workingDate, QTime(0, 0)));
    letter.setValue(u"GLO_OZN"_s, QString::fromUtf16(LetterKind));
    letter.setValue(u"GLO_REJESTR"_s, registerId);
    // Reads through the letter's own database, which must be set beforehand; a throw here leaves
    // the fields above already written.
    FillIssuerBlock(letter, registerId);
}

// Built on the first call and shared afterwards. Number, dates, period, register and symbol are
// absent from the list, so a copy keeps its own.
const QStringList &LetterCopyColumns()
{
    static const QStringList columns = [] {
        QStringList list{u"GLO_PLATNOSC"_s,   u"GLO_DOSTAWA"_s,    u"GLO_TYT1"_s,       u"GLO_CRM1"_s,
                         u"GLO_CRM2"_s,       u"GLO_UWAGI"_s,      u"GLO_ODB_ID"_s,     u"GLO_ODB_SKROT"_s,
                         u"GLO_ODB_NIP"_s,    u"GLO_ODB_NAZWA1"_s, u"GLO_ODB_NAZWA2"_s, u"GLO_ODB_ULICA"_s,
                         u"GLO_ODB_KOD"_s,    u"GLO_ODB_POCZTA"_s, u"GLO_ODB_KRAJ"_s,   u"GLO_OSOBA"_s,
                         u"GLO_KONTAKT"_s,    u"GLO_KONTAKT_TYP"_s, u"GLO_EMAIL"_s,     u"GLO_WALUTA"_s,
                         u"GLO_TECZKA"_s};
        for (int i = 1; i <= 8; ++i)
            list.append(u"GLO_NAZ"_s + QString::number(i));
        return list;
    }();
    return columns;
}

// The source is opened in a second buffer on the same database, so the target row is untouched
// when the source is not found.
bool CopyLetterColumns(RecordBuffer &letter, int sourceId)
{
    RecordBuffer source(u"hglowka"_s);
    source.setDatabase(letter.database());
    source.openKey(sourceId);
    if (source.isEmpty())
        return false;
    for (const QString &column : LetterCopyColumns()) {
        // A column missing from either buffer is skipped, but an empty source value does overwrite
        // the target.
        if (source.hasField(column) && letter.hasField(column))
            letter.setValue(column, source.value(column));
    }
    return true;
}

// The returned function holds a reference to the letter, so it must not outlive it, and it sees
// the values as they are when called. An unknown column gives nullopt, which differs from a null
// value.
DocumentFields LetterFields(const RecordBuffer &letter)
{
    return [&letter](const QString &column) -> std::optional<QVariant> {
        if (!letter.hasField(column))
            return std::nullopt;
        return letter.value(column);
    };
}

QString LetterSymbol(const RecordBuffer &letter, const QString &pattern)
{
    return ComposeDocumentNumber(LetterFields(letter), pattern, u"GLO_"_s);
}

// Only returns the text; storing it in the letter is up to the caller.
QString LetterSymbolFromDate(const RecordBuffer &letter, const QString &pattern)
{
    return ComposeDocumentNumberEx(LetterFields(letter), pattern, u"GLO_"_s, u"GLO_DATA_WYS"_s, u"GLO_NUMER"_s,
                                   QString(), QString());
}

// Text that is not a number counts as 0. The month is left alone.
void StepLetterYear(RecordBuffer &letter, int step)
{
    const int year = letter.text(u"GLO_ROK"_s).trimmed().toInt();
    letter.setValue(u"GLO_ROK"_s, QString::number(year + step));
}

void StepLetterMonth(RecordBuffer &letter, int step)
{
    // December plus one stays "12" and January minus one stays "01"; the year never changes here.
    const int month = std::clamp(letter.text(u"GLO_MC"_s).trimmed().toInt() + step, 1, 12);
    letter.setValue(u"GLO_MC"_s, twoDigits(month));
}

// The name is bound exactly as it stands in the letter; spaces are removed only for the test
// whether it is blank.
void TakeContactPerson(RecordBuffer &letter)
{
    const QString person = letter.text(u"GLO_OSOBA"_s);
    const int contractor = letter.integer(u"GLO_ODB_ID"_s);
    if (RemoveSpaces(person).isEmpty() || contractor == 0)
        return;
    db::Query query(letter.database(), u"SELECT KOO_TEL, KOO_EMAIL FROM hkontraho "
                                       u"WHERE ( KOO_KON_ID = :KON_ID ) AND ( KOO_OSOBA = :OSOBA )"_s);
    query.bind(u":KON_ID"_s, contractor).bind(u":OSOBA"_s, person).exec();
    if (!query.next())
        return;
    const QString telephone = query.value(0).toString();
    const QString email = query.value(1).toString();
    if (!telephone.isEmpty())
        letter.setValue(u"GLO_KONTAKT"_s, telephone);
    if (!email.isEmpty())
        letter.setValue(u"GLO_EMAIL"_s, email);
}

// Listed in KOO_ID order, not by name.
QStringList ContactPersons(const QSqlDatabase &db, int contractorId)
{
    if (contractorId == 0)
        return {};
    return FirstColumnTexts(db, u"SELECT KOO_OSOBA FROM hkontraho WHERE KOO_KON_ID = :KON_ID ORDER BY KOO_ID"_s,
                       {{u":KON_ID"_s, contractorId}});
}

// Grouping returns each case once; a NULL case arrives as empty text and is dropped with the blank
// ones.
QStringList LetterCases(const QSqlDatabase &db)
{
    QStringList cases;
    for (const QString &value :
         FirstColumnTexts(db, u"SELECT GLO_TECZKA FROM hglowka GROUP BY GLO_TECZKA ORDER BY GLO_TECZKA"_s)) {
        if (!value.isEmpty())
            cases.append(value);
    }
    return cases;
}

QStringList CountryItems(const QSqlDatabase &db)
{
    QStringList items;
    // The code always fills two characters, so the name starts at the fourth: "D" gives "D", two
    // blanks and the name, while "DEU" is cut to "DE".
    for (const QVariantList &row :
         DictionaryEntries(db, CountryKind, {u"SLO_KOD"_s, u"SLO_NAZWA"_s}, DictionaryOrder::ByCode))
        items.append(row.at(0).toString().left(2).leftJustified(2, u' ') + u' ' + row.at(1).toString());
    return items;
}

// The separator is required: "1;x" gives true, a plain "1" gives false.
bool RecipientSheetsWanted()
{
    const QString parameter = SystemParameter(64);
    const qsizetype separator = parameter.indexOf(u';');
    return separator >= 0 && parameter.left(separator) == u"1";
}

int ChooseContractor(int currentContractorId)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(currentContractorId));
    wPARAM.set(1, u"1"_s);
    wPARAM.set(11, u"10"_s);
    wPARAM.set(12, QString());
    return CallModule(QString::fromUtf16(SuiteLibrary::Contractors), QString::fromUtf16(SuiteExport::ContractorChoice),
                      true);
}

// The recipient sheet reuses slot 0, so the slots may be refilled only after the letter's own call
// has returned.
void PrintLetter(int letterId, const QString &recipientId, bool sheet)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(letterId));
    CallModule(QString::fromUtf16(SuiteLibrary::Invoicing), QString::fromUtf16(SuiteExport::LetterPrint), true);
    if (!sheet)
        return;
    wPARAM.clear();
    wPARAM.set(0, recipientId);
    // Trimming serves only this test; slot 0 already holds the recipient as it was passed.
    const QString recipient = recipientId.trimmed();
    if (recipient.isEmpty() || recipient == u"0")
        return;
    CallModule(QString::fromUtf16(SuiteLibrary::Contractors), QString::fromUtf16(SuiteExport::RecipientSheet), true);
}

void PrintInternalOrder(int orderId)
{
    wPARAM.clear();
    wPARAM.set(0, QString::number(orderId));
    CallModule(QString::fromUtf16(SuiteLibrary::Invoicing), QString::fromUtf16(SuiteExport::InternalOrderPrint),
               true);
}

} // namespace tmr::registers
