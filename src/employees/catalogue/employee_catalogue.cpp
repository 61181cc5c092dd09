/*
 * Builds the SQL of the employee list and decides what surrounds it: the stored filter text, the
 * look of the transfer button, schedule packing, date colours, deletion and the permitted actions.
 * The functions share no changing state; each works from a connection or plain values and returns
 * its result, except that ReadFilterState updates the state it is given and DeleteEmployee writes
 * to the database. ReadCatalogueTitles yields the watched bits that WatchedDateBackground tests
 * for a cell, with ExtraDateNumber mapping the field name to its bit. EmployeeDeleteRefusal is a
 * separate step to be asked before DeleteEmployee.
 */
#include "employees/catalogue/employee_catalogue.h"

#include "db/db_error.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "employees/card/contract_validity.h"
#include "employees/skills/skills_matrix.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

bool visible(const CatalogueQueryInput &input, const char16_t *field)
{
    // The set lookup is case-sensitive, so visibleFields must hold the names in upper case as the
    // field constants do; otherwise the column is selected as NULL.
    return input.visibleFields.contains(QString::fromUtf16(field));
}

// A column of hkontrah as the catalogue names it; nothing for any other name.
std::optional<QString> partyColumn(const QString &name)
{
    const std::optional<db::Column> column = db::catalogue().column(u"hkontrah"_s, name.trimmed());
    if (!column)
        return std::nullopt;
    // The schema's own spelling is returned, not the caller's text, because BuildCatalogueQuery
    // puts the result straight into the SQL.
    return column->name;
}

// The position (dictionary 49 code) the employee holds as the given kind:
// basic 1, additional 2; the first link by position id.
QString positionSubquery(const db::SqlDialect &dialect, int kind)
{
    // A subquery used as a column may give one value only, hence the limit; the ordering makes the
    // choice repeatable when an employee has several positions of the kind. The join also drops
    // links whose entry belongs to another dictionary.
    return u"(SELECT p.SLO_KOD FROM strans INNER JOIN slownik p ON p.SLO_ID = strans.TRS_RID"
           " AND p.SLO_SLOWNIK = "_s
        + QString::number(PositionDictionary) + u" WHERE strans.TRS_TYP = "_s
        + QString::number(EmployeePositionLink) + u" AND strans.TRS_PID = hkontrah.KON_ID AND strans.TRS_ILOSC = "_s
        + QString::number(kind) + u" ORDER BY strans.TRS_RID"_s + dialect.limitClause(1) + u')';
}

QString refusal(const QString &first)
{
    return first + u"\r\nBrak możliwości skasowania.\r\nProszę oznaczyć pracownika jako niewidoczny"_s;
}

// A count of dependent rows; a table this database lacks (the rental
// module's) or any other failure counts 0.
int dependentCount(const QSqlDatabase &db, const QString &sql, const QString &parameter, int employeeId)
{
    try {
        return db::selectValue(db, sql, {{parameter, employeeId}}).toInt();
    } catch (...) {
        return 0;
    }
}

} // namespace

CatalogueQuery BuildCatalogueQuery(const QSqlDatabase &db, const CatalogueQueryInput &input)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    CatalogueQuery query;

    // The narrowing by group needs both the field and the value. With either one empty it is
    // skipped, and the column name is then not checked.
    std::optional<QString> groupField;
    if (!input.GRUPA_POLE.trimmed().isEmpty() && !input.GRUPA.isEmpty()) {
        groupField = partyColumn(input.GRUPA_POLE);
        if (!groupField)
            throw Error(u"Nieznana kolumna zawężenia : "_s + input.GRUPA_POLE.trimmed());
    }
    // The phrase column is checked even when the phrase is empty. Names outside hkontrah are
    // accepted if the grid has them, since computed columns can be narrowed too.
    QString phraseColumn = input.phraseColumn.trimmed();
    if (!phraseColumn.isEmpty() && !partyColumn(phraseColumn)
        && !input.gridFields.contains(phraseColumn, Qt::CaseInsensitive))
        throw Error(u"Nieznana kolumna zawężenia : "_s + phraseColumn);

    QString sql = u"SELECT hkontrah.*"_s;
    if (input.bredmor)
        sql += u", br.SLO_PAR2, br.SLO_KOD, br.SLO_NAZWA, br.SLO_PAR1, br.SLO_PAR2 AS "_s
            + QString::fromUtf16(BredmorParentGroupField);

    // Each computed column stays in the SELECT under its name even when hidden, so the result has
    // the same columns whatever the grid shows; NULL merely spares the work of the subquery.
    const auto computed = [&](const char16_t *field, const QString &expression) {
        sql += u",\n       "_s + (visible(input, field) ? expression : u"NULL"_s) + u" AS "_s
            + QString::fromUtf16(field);
    };
    computed(BasicPositionField, positionSubquery(dialect, 1));
    computed(BasicPositionLevelField,
             u"(SELECT strans.TRS_WARTOSC FROM strans WHERE strans.TRS_TYP = "_s
                 + QString::number(EmployeePositionLink)
                 + u" AND strans.TRS_PID = hkontrah.KON_ID AND strans.TRS_ILOSC = 1 ORDER BY strans.TRS_RID"_s
                 + dialect.limitClause(1) + u')');
    computed(AdditionalPositionField, positionSubquery(dialect, 2));
    ContractOperands latest;
    // The employee operand is the outer row's column instead of a fixed id, which ties the
    // contract subquery to the employee of each listed row.
    latest.employee = u"hkontrah.KON_ID"_s;
    computed(ContractUnitField, u"(SELECT UMO_STAN FROM zumowy WHERE "_s
                                    + ContractCondition(db, ContractForm::Latest, latest) + u" ORDER BY "_s
                                    + ContractOrder(db, ContractForm::Latest) + dialect.limitClause(1) + u')');
    // EXISTS gives 1 or 0 however many attachments there are, and adds no rows to the list.
    computed(AttachmentField, u"(CASE WHEN EXISTS (SELECT 1 FROM slinki WHERE slinki.LIN_OBI_ID = "_s
                                  + QString::number(EmployeeObjectKind)
                                  + u" AND slinki.LIN_DOK_ID = hkontrah.KON_ID) THEN 1 ELSE 0 END)"_s);
    // This flag also controls the join below. The expression names ztmr, so the column and the
    // join must appear together or the SQL would refer to an unknown table.
    const bool vacation = visible(input, VacationField);
    computed(VacationField, u"ztmr.TMR_1C6"_s);
    query.vacationCaption = u"Urlop "_s + QString::number(input.year);

    sql += u"\n  FROM hkontrah"_s;
    if (vacation) {
        // The conditions on year and month belong in ON, not WHERE: an employee without a matching
        // ztmr row then stays in the list with a NULL vacation value.
        sql += u" LEFT OUTER JOIN ztmr ON ztmr.TMR_IDN = hkontrah.KON_ID AND ztmr.TMR_ROK = :ROK AND ztmr.TMR_MC = 0"_s;
        query.bindings.append({u":ROK"_s, input.year});
    }
    // Supplies the alias br used in the SELECT above, so both places must test the same flag.
    // Being an outer join, it keeps employees whose KON_SD matches no entry.
    if (input.bredmor)
        sql += u" LEFT OUTER JOIN slownik br ON br.SLO_SLOWNIK = "_s + QString::number(PositionDictionary)
            + u" AND br.SLO_KOD = hkontrah.KON_SD"_s;

    sql += u"\n WHERE (hkontrah.KON_TYP = 'P')"_s;
    if (input.company == CompanyChoice::Own) {
        sql += u" AND (hkontrah.KON_FIRMA = :FIRMA)"_s;
        query.bindings.append({u":FIRMA"_s, input.companyId});
    }
    // The choice All adds no condition, so a row whose KON_WIDOK is NULL or neither 0 nor 1 shows
    // up under All alone.
    if (input.visibility == VisibilityChoice::Visible)
        sql += u" AND (hkontrah.KON_WIDOK = 0)"_s;
    else if (input.visibility == VisibilityChoice::Hidden)
        sql += u" AND (hkontrah.KON_WIDOK = 1)"_s;
    // The test is whether a unit was given, not whether it has text: an empty unit still narrows
    // the list to rows with an empty KON_STAN.
    if (input.unit) {
        sql += u" AND (hkontrah.KON_STAN = :STAN)"_s;
        query.bindings.append({u":STAN"_s, *input.unit});
    }
    if (!input.PROG.isEmpty()) {
        sql += u" AND (hkontrah.KON_PROG LIKE :PROG)"_s;
        query.bindings.append({u":PROG"_s, QString(u"%"_s + input.PROG + u"%"_s)});
    }
    if (groupField) {
        sql += u" AND (hkontrah."_s + *groupField + u" = :GRUPA)"_s;
        query.bindings.append({u":GRUPA"_s, input.GRUPA});
    }
    query.select = sql;
    // The phrase is handed over as a row filter, not added to WHERE, because it may concern an
    // output column such as ST_PODN, which the WHERE clause of the same SELECT cannot name.
    if (!phraseColumn.isEmpty() && !input.phrase.isEmpty())
        query.rowFilters.append(GridRowFilter{phraseColumn.toUpper(), input.phrase});
    return query;
}

QString OwnCompanyShortName(const QSqlDatabase &db, int companyId)
{
    return db::selectValue(db, u"SELECT KON_SKROT FROM hkontrah WHERE (KON_ID = :ID)"_s, {{u":ID"_s, companyId}})
        .toString()
        .trimmed();
}

QString OwnCompanyShortNameForPrint(const QSqlDatabase &db, int companyId)
{
    try {
        return OwnCompanyShortName(db, companyId);
    } catch (const db::DbError &) {
        // Database errors alone are swallowed here; any other exception still reaches the caller.
        return {};
    }
}

QStringList UnitShortNames(const QSqlDatabase &db)
{
    // Units are rows of hkontrah too, told apart from employees by type J. Their names are
    // returned as stored, neither trimmed nor freed of duplicates.
    db::Query q(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = 'J' ORDER BY KON_SKROT"_s);
    q.exec();
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

// ------------------------------------------------------------ filter state

QString FilterStateText(const CatalogueFilterState &state)
{
    // With rg1 0, rg2 2 and the unit BIURO ticked the text is "&RG1=0&RG2=2&RG3=BIURO&".
    QString text = u"&RG1="_s + QString::number(state.rg1) + u"&RG2="_s + QString::number(state.rg2);
    if (state.rg3)
        text += u"&RG3="_s + state.unit;
    return text + u'&';
}

void ReadFilterState(const QString &text, CatalogueFilterState &state)
{
    // Items missing from the text leave their part of the state as it was, so the caller sets the
    // defaults beforehand. For "&RG1=1&RG2=5&" rg1 becomes 1, while rg2 keeps its value because 5
    // is outside 0 to 2.
    QStringView rest(text);
    while (rest.startsWith(u'&')) {
        rest = rest.mid(1);
        const qsizetype end = rest.indexOf(u'&');
        const QStringView item = end < 0 ? rest : rest.left(end);
        // The next "&" is kept at the front of the rest, since the loop condition looks for it.
        // The closing "&" thus produces one empty item, skipped below for want of "=".
        rest = end < 0 ? QStringView() : rest.mid(end);
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = item.left(equals);
        const QStringView value = item.mid(equals + 1);
        if (key == u"RG1" || key == u"RG2") {
            const std::optional<int> index = ReadInteger(value);
            const int count = key == u"RG1" ? 2 : 3;
            if (index && *index >= 0 && *index < count)
                (key == u"RG1" ? state.rg1 : state.rg2) = *index;
        } else if (key == u"RG3") {
            state.rg3 = true;
            state.unit = value.toString();
        }
    }
}

// ------------------------------------------------------------ "Przenieś"

std::optional<TransferLook> ParseTransferLook(const QString &text)
{
    // The cut to 50 characters comes before the search, so a semicolon further on does not count.
    const QString taken = text.left(50);
    const qsizetype semicolon = taken.indexOf(u';');
    if (semicolon < 0)
        return std::nullopt;
    const std::optional<int> image = ReadInteger(QStringView(taken).left(semicolon));
    if (!image)
        return std::nullopt;
    TransferLook look;
    look.imageIndex = *image;
    look.caption = taken.mid(semicolon + 1);
    // The first bracket alone is examined. "3;Przenieś (F5)" gives image 3, the caption "Przenieś
    // (F5)" with its bracket kept, and function key 5; anything else after the bracket leaves the
    // key at 0.
    const qsizetype bracket = look.caption.indexOf(u'(');
    if (bracket >= 0) {
        const QString key = look.caption.mid(bracket + 1, 2);
        if (key.size() == 2 && key.at(0) == u'F' && key.at(1) >= u'1' && key.at(1) <= u'9')
            look.functionKey = key.at(1).digitValue();
    }
    return look;
}

// ------------------------------------------------------------ "Harmonogram"

QList<int> ScheduleEmployees(const QList<int> &markedIds, const QList<int> &unitIds)
{
    return markedIds.size() >= 2 ? markedIds : unitIds;
}

ScheduleSlots PackScheduleSlots(const QList<int> &ids)
{
    ScheduleSlots packed;
    packed.texts = QStringList(ScheduleSlotCount);
    int slot = 0;
    for (const int id : ids) {
        const QString item = QString::number(id) + u';';
        // An item is never split between slots. Five-digit ids make items of 6 characters: 16 of
        // them fill 96, the next would reach 102 and opens a new slot, so 51 slots take 816 such
        // ids. One step forward is enough because an item is far shorter than a slot.
        if (packed.texts.at(slot).size() + item.size() > ScheduleSlotLength)
            ++slot;
        // This must precede the write, as the index would lie past the end of texts. Ids from here
        // on are missing from passed, which lets the caller see what was left out.
        if (slot >= ScheduleSlotCount)
            break;
        packed.texts[slot] += item;
        packed.passed.append(id);
    }
    return packed;
}

// ------------------------------------------------------------ watched dates

int WarningPeriodDays(const QString &parameter)
{
    // Zero and negative numbers are accepted as they are; the orange range is then empty, because
    // today and earlier dates are already red.
    return ReadInteger(parameter).value_or(10);
}

int ExtraDateNumber(const QString &field)
{
    static const QString stem = u"KON_DATA"_s;
    if (!field.startsWith(stem, Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(field).mid(stem.size());
    // At most two digits are allowed, so the conversion below cannot overflow. "KON_DATA7" gives
    // 7, while "KON_DATA", "KON_DATA21" and "KON_DATA100" give 0.
    if (digits.isEmpty() || digits.size() > 2)
        return 0;
    for (const QChar c : digits)
        if (!c.isDigit())
            return 0;
    const int number = digits.toInt();
    return number >= 1 && number <= 20 ? number : 0;
}

std::optional<WindowsColor> WatchedDateBackground(const QString &field, const QVariant &value,
                                                  WatchedDates watched, const QDate &today, int warningDays)
{
    const int number = ExtraDateNumber(field);
    // The test for 0 has to come first, since the shift would otherwise be by -1, which is
    // undefined. KON_DATA3 is watched when bit 2 (value 4) is set.
    if (number == 0 || (watched & (1u << (number - 1))) == 0)
        return std::nullopt;
    const QDate date = value.isNull() ? QDate() : db::toDate(value);
    if (!date.isValid())
        return EmptyDateColor;
    // The order of the tests matters, as a due date also satisfies the warning test. With today
    // the 10th and a period of 10 days, the 10th is red, the 11th to the 20th are orange and the
    // 21st has no colour.
    if (date <= today)
        return DueDateColor;
    if (date <= today.addDays(warningDays))
        return WarningDateColor;
    return std::nullopt;
}

// ------------------------------------------------------------ titles

namespace {

// SLO_KOLOR and SLO_PAR1.. of a dictionary entry (code compared without
// regard to letter case); nothing when there is none.
std::optional<std::pair<int, QStringList>> dictionaryEntry(const QSqlDatabase &db, int kind, const QString &code,
                                                           int count)
{
    const db::SqlDialect &d = db::dialectOf(db);
    QString columns = u"SLO_KOLOR"_s;
    for (int i = 1; i <= count; ++i)
        columns += u", SLO_PAR"_s + QString::number(i);
    // The lowest SLO_ID decides when several entries share the code.
    db::Query q(db, u"SELECT "_s + columns + u" FROM slownik WHERE (SLO_SLOWNIK = :SLOWNIK) AND ("_s
                        + d.equalsIgnoreCase(u"SLO_KOD"_s, u":KOD"_s) + u") ORDER BY SLO_ID"_s + d.limitClause(1));
    q.bind(u":SLOWNIK"_s, kind).bind(u":KOD"_s, code).exec();
    if (!q.next())
        return std::nullopt;
    QStringList values;
    // Column 0 is SLO_KOLOR, so the parameters start at 1. They are trimmed, which makes a title
    // of blanks count as empty.
    for (int i = 1; i <= count; ++i)
        values.append(q.value(i).toString().trimmed());
    return std::pair{q.value(0).toInt(), values};
}

} // namespace

CatalogueTitles ReadCatalogueTitles(const QSqlDatabase &db)
{
    CatalogueTitles titles;
    const auto fields = dictionaryEntry(db, ExtraFieldKind, u"O"_s, 6);
    // A missing entry still gives six empty titles, so the list can be indexed by field number.
    titles.extraFields = fields ? fields->second : QStringList(6);
    int shift = 0;
    for (const QString &code : {u"KPR"_s, u"KPD"_s}) {
        const auto dates = dictionaryEntry(db, DateDescriptionKind, code, 10);
        titles.extraDates += dates ? dates->second : QStringList(10);
        // The mask keeps the ten bits of the group, so higher bits of KPR cannot mark dates 11 to
        // 20. A KPD colour of 5 is shifted by 10 and sets bits 10 and 12, that is KON_DATA11 and
        // KON_DATA13.
        if (dates)
            titles.watched |= WatchedDates(dates->first & 0x3FF) << shift;
        // Advances even when the entry is missing, just as ten empty titles are added for it, so
        // KPD stays tied to dates 11 to 20 without KPR.
        shift += 10;
    }
    return titles;
}

// ------------------------------------------------------------ card search

QStringList CardSearchTexts(const QString &text)
{
    // The text as typed comes first: "P12345" gives "P12345" and then "12345". A lower-case "p"
    // adds no second text.
    QStringList texts{text};
    if (text.startsWith(u'P'))
        texts.append(text.mid(1, 20));
    return texts;
}

// ------------------------------------------------------------ "Kasuj"

std::optional<QString> EmployeeDeleteRefusal(const QSqlDatabase &db, int employeeId)
{
    struct Check
    {
        const char16_t *sql;
        const char16_t *parameter;
        const char16_t *first;
    };
    // The order sets the message: the first check that finds rows answers, so an employee with
    // both rentals and a contract is refused for the rentals.
    static const Check checks[] = {
        {u"SELECT COUNT(WDO_ID) FROM wdok WHERE (WDO_DOKAD = :ID)", u":ID",
         u"Pracownik posiada historię wypożyczeń."},
        {u"SELECT COUNT(WUN_ID) FROM wunikod WHERE (WUN_IDK = :ID)", u":ID",
         u"Pracownik posiada historię wypożyczeń."},
        {u"SELECT COUNT(ULI_ID) FROM zlista WHERE (ULI_KON_ID = :ID)", u":ID", u"Pracownik posiada wypłate."},
        {u"SELECT COUNT(UMO_KON_ID) FROM zumowy WHERE (UMO_KON_ID = :KON_ID)", u":KON_ID",
         u"Pracownik posiada umowę."},
    };
    for (const Check &check : checks)
        if (dependentCount(db, QString::fromUtf16(check.sql), QString::fromUtf16(check.parameter), employeeId) > 0)
            return refusal(QString::fromUtf16(check.first));
    return std::nullopt;
}

void DeleteEmployee(const QSqlDatabase &db, int employeeId)
{
    const db::Bindings id{{u":KON_ID"_s, employeeId}};
    // Dependent rows are not checked here; the caller has to ask EmployeeDeleteRefusal beforehand.
    // The commit is the last step, so an exception from the attributes or from the hkontrah delete
    // skips it.
    db::Transaction transaction(db);
    DeleteObjectAttributes(db, EmployeeObjectKind, employeeId);
    // The working-time and calendar rows go with him; a database without
    // the calendar table (or any failure here) does not stop the delete.
    db::execIgnoringError(db, u"DELETE FROM ztmr WHERE TMR_IDN = :KON_ID"_s, id);
    db::execIgnoringError(db, u"DELETE FROM zkal WHERE UKA_KON_ID = :KON_ID"_s, id);
    db::execute(db, u"DELETE FROM hkontrah WHERE KON_ID = :KON_ID"_s, id);
    transaction.commit();
}

CatalogueActionsView CatalogueActionsRules(const CatalogueActionsContext &context)
{
    const AccessLevel &level = context.level;
    const bool limited = level == AccessLevel::NoIdentityData || level == AccessLevel::UnitKeeping;
    // Modes 2 and 3 serve to pick an employee, so the card actions disappear whatever the access
    // level, while the transfer button stays as in mode 1.
    const bool picking = context.mode == 2 || context.mode == 3;
    CatalogueActionsView view;
    view.transferShown = context.mode >= 1 && context.mode <= 3;
    view.cardActionsShown = !picking && !limited;
    view.badgesShown = !limited;
    view.schedulesShown = !limited;
    // Grid editing needs mode 0 as well as the parameter: mode 1 can show the card actions but
    // does not allow editing in place.
    view.gridEditable = context.mode == 0 && context.gridEditingAllowed && !(level == AccessLevel::Read)
                        && !(level == AccessLevel::UnitKeeping);
    view.cardsViewOnly = level == AccessLevel::CatalogueOnly;
    return view;
}

} // namespace tmr::employees
