/*
 * Decides what a list window allows, shows and stores, without touching widgets. The rights are
 * worked out anew on each call from system parameters, permission bits and the administrator slot,
 * while column descriptions, company names and date presets are computed from the arguments. Saved
 * filters and template names are read and written directly in the database, with one shared key
 * builder for the filters. RegisterQuery holds rows and a current position, and has to be opened
 * before it can be moved.
 */
#include "foundation/grid/list_window_rules.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/records/records.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/window_placement.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A first name of up to 30 characters gets a line of its own; from 31 on the two names are joined
// and broken again.
constexpr int shortCompanyName = 31;
constexpr int companyLineWidth = 35;
const QString savedFilterTable = u"sgridfiltr"_s;

// The list of saved filters (:FORM, :NAME) and the key of one of them
// (with :NAZWA), each part cut to its column as it is stored and looked up:
// a name longer than its column stays one filter on both engines.
db::Bindings savedFiltersOf(const QString &form, const QString &grid)
{
    const db::SchemaCatalogue &catalogue = db::catalogue();
    return {{u":FORM"_s, catalogue.cutToWidth(savedFilterTable, u"DBF_FORM"_s, form)},
            {u":NAME"_s, catalogue.cutToWidth(savedFilterTable, u"DBF_NAME"_s, grid)}};
}

db::Bindings savedFilterKey(const QString &form, const QString &grid, const QString &name)
{
    db::Bindings key = savedFiltersOf(form, grid);
    key.append({u":NAZWA"_s, db::catalogue().cutToWidth(savedFilterTable, u"DBF_NAZWA"_s, name)});
    return key;
}

QDate monthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

std::pair<QDate, QDate> monthOf(const QDate &date)
{
    const QDate first = monthStart(date);
    // The last day is found by going one month on and one day back, which copes with any month
    // length: for February 2024 that is 1 March less a day, 29 February.
    return {first, first.addMonths(1).addDays(-1)};
}

std::pair<QDate, QDate> weekOf(const QDate &date)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6, staying in the week that ends with it.
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    return {monday, monday.addDays(6)};
}

std::pair<QDate, QDate> quarterOf(const QDate &date)
{
    // Integer division finds the quarter's first month: for August (8 - 1) / 3 * 3 + 1 is 7, so
    // July.
    const QDate first(date.year(), (date.month() - 1) / 3 * 3 + 1, 1);
    return {first, first.addMonths(3).addDays(-1)};
}

} // namespace

bool ListAdministrator()
{
    return wSYSTEM[SystemSlot::Administrator] == u"1"_s;
}

bool ListSummariesBlocked()
{
    return (PermissionBits() & NoListSummariesBit) != 0;
}

bool ListScreenPrintBlocked()
{
    return (PermissionBits() & NoListScreenPrintBit) != 0;
}

// The administrator is tested first, so neither the parameter nor the bit can take copying away
// from one.
bool ListCopyAllowed()
{
    if (ListAdministrator())
        return true;
    if (SystemParameter(CopyLockParameter) == u"1"_s)
        return false;
    return (PermissionBits() & NoListCopyBit) == 0;
}

// Stricter than copying for administrators, who get no exception here. The restriction bits play
// no part.
bool ListExportOffered()
{
    return SystemParameter(CopyLockParameter) != u"1"_s;
}

bool DefaultLayoutLocked()
{
    return SystemParameter(DefaultLayoutLockParameter) == u"1"_s;
}

GridColumnSpec ListColumnSpec(const TKolumna &column, bool summariesBlocked)
{
    GridColumnSpec spec;
    // The name is brought to one form here because it is compared below with the mark and
    // row-number fields.
    spec.field = column.Pole.trimmed().toUpper();
    spec.caption = column.Nazwa;
    spec.group = column.Naglowek;
    spec.width = column.Width;
    spec.visible = column.Visible;
    spec.readOnly = column.ReadOnly;
    spec.money = column.Format_Waluty;
    // Money excludes a display mask: with Format_Waluty set, MaskaFormatu is ignored.
    if (!column.Format_Waluty)
        spec.displayFormat = column.MaskaFormatu;
    spec.checkBox = column.CheckBox;
    // An empty description keeps the default values of GridColumnSpec.
    if (column.CheckBox && !column.CheckBoxValue.isEmpty())
        spec.checkBoxValues = CheckBoxValues::parse(column.CheckBoxValue);
    spec.pickList.values = column.PickList;
    spec.pickList.texts = column.PickText;
    // The mark and row-number columns get neither sorting nor totals, whatever the description
    // asks for.
    const bool own = spec.field == QString::fromUtf16(MarkField) || spec.field == QString::fromUtf16(RowNumberField);
    spec.sortable = !own;
    if ((column.Suma_Wydruk || column.Srednia_Wydruk) && !summariesBlocked && !own) {
        // When both flags are set the sum wins over the average.
        spec.total = column.Suma_Wydruk ? TotalKind::Sum : TotalKind::Average;
        if (column.Format_Waluty)
            spec.totalFormat = u"%n"_s;
        else if (!column.MaskaSumy.isEmpty())
            spec.totalFormat = column.MaskaSumy;
    }
    return spec;
}

ListLayoutMenuItems ListLayoutMenu(bool defaultLayoutLocked, bool administrator)
{
    ListLayoutMenuItems items;
    items.storeDefault = defaultLayoutLocked && administrator;
    items.screen = !defaultLayoutLocked || administrator;
    return items;
}

bool StoresUserLayoutOnClose(bool defaultLayoutLocked, bool templatesOffered, const QString &templateName)
{
    if (defaultLayoutLocked)
        return false;
    // A template name counts only while templates are offered. An empty name or the default one
    // still means the user's own layout, which is stored.
    return !(templatesOffered && !templateName.isEmpty() && templateName != DefaultTemplateName());
}

QString DefaultTemplateName()
{
    return u"Domyślny"_s;
}

QString CompanyNameForPrint(const QString &name1, const QString &name2)
{
    if (name1.size() < shortCompanyName)
        return name1 + u'\n' + name2;
    const QString whole = name1 + u' ' + name2;
    // The blank that joins the names is a possible break too. If the first name has 33 characters
    // and no blank, and the second is one word of seven letters, the last blank within 35
    // characters is at index 33 and the line breaks between the names.
    const qsizetype blank = whole.left(companyLineWidth).lastIndexOf(u' ');
    // The blank at the break is dropped, since the line break replaces it.
    if (blank >= 0)
        return whole.left(blank) + u'\n' + whole.mid(blank + 1).left(companyLineWidth);
    return whole.left(companyLineWidth) + u'\n' + whole.mid(companyLineWidth, companyLineWidth);
}

QString OwnCompanyNameForPrint()
{
    db::Query query(dataModule().POLACZENIE(), u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID "_s);
    query.bind(u":ID"_s, CurrentCompanyId()).exec();
    if (!query.next())
        return {};
    return CompanyNameForPrint(query.value(0).toString(), query.value(1).toString());
}

QString PeriodPresetCaption(PeriodPreset preset)
{
    switch (preset) {
    case PeriodPreset::CurrentWeek:
        return u"bieżący tydzień"_s;
    case PeriodPreset::PreviousWeek:
        return u"poprzedni tydzień"_s;
    case PeriodPreset::NextWeek:
        return u"następny tydzień"_s;
    case PeriodPreset::CurrentMonth:
        return u"bieżący miesiąc"_s;
    case PeriodPreset::PreviousMonth:
        return u"poprzedni miesiąc"_s;
    case PeriodPreset::NextMonth:
        return u"następny miesiąc"_s;
    case PeriodPreset::CurrentQuarter:
        return u"bieżący kwartał"_s;
    case PeriodPreset::PreviousQuarter:
        return u"poprzedni kwartał"_s;
    case PeriodPreset::CurrentYear:
        return u"bieżący rok"_s;
    case PeriodPreset::PreviousYear:
        return u"poprzedni rok"_s;
    }
    return {};
}

// Both days belong to the range. Each case moves today or the start of a period first and then
// works out the limits, so periods that cross a year need no special handling.
std::pair<QDate, QDate> PeriodPresetRange(PeriodPreset preset, const QDate &today)
{
    switch (preset) {
    case PeriodPreset::CurrentWeek:
        return weekOf(today);
    case PeriodPreset::PreviousWeek:
        return weekOf(today.addDays(-7));
    case PeriodPreset::NextWeek:
        return weekOf(today.addDays(7));
    case PeriodPreset::CurrentMonth:
        return monthOf(today);
    case PeriodPreset::PreviousMonth:
        // addMonths shortens a day the target month lacks, so 31 March goes to the end of February
        // and not past it. monthOf then uses only the year and month.
        return monthOf(today.addMonths(-1));
    case PeriodPreset::NextMonth:
        return monthOf(today.addMonths(1));
    case PeriodPreset::CurrentQuarter:
        return quarterOf(today);
    case PeriodPreset::PreviousQuarter: {
        const auto [first, last] = quarterOf(today);
        // Starts from the first day of the current quarter: for February 2024 that is 1 January,
        // which gives 1 October to 31 December 2023.
        const QDate from = first.addMonths(-3);
        return {from, from.addMonths(3).addDays(-1)};
    }
    case PeriodPreset::CurrentYear:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case PeriodPreset::PreviousYear: {
        const int year = today.addMonths(-12).year();
        return {QDate(year, 1, 1), QDate(year, 12, 31)};
    }
    }
    // Reached only by a value outside the enumeration, which gives the single day today.
    return {today, today};
}

QStringList SavedFilterNames(const QString &form, const QString &grid)
{
    db::Query query(dataModule().POLACZENIE(),
                    u"SELECT DBF_NAZWA FROM sgridfiltr WHERE ( DBF_FORM = :FORM ) AND ( DBF_NAME = :NAME ) ORDER BY DBF_NAZWA"_s);
    query.bind(savedFiltersOf(form, grid)).exec();
    QStringList names;
    while (query.next()) {
        const QString name = query.value(0).toString();
        // A name stored in several rows is listed once, and the order of the query is kept.
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

int SavedFilterNameWidth()
{
    return db::catalogue().width(savedFilterTable, u"DBF_NAZWA"_s);
}

// No value means that no such filter is stored, whereas an empty string is a stored filter with an
// empty text.
std::optional<QString> SavedFilterText(const QString &form, const QString &grid, const QString &name)
{
    db::Query query(dataModule().POLACZENIE(),
                    u"SELECT DBF_FILTR FROM sgridfiltr WHERE ( DBF_FORM = :FORM ) AND ( DBF_NAME = :NAME ) AND ( DBF_NAZWA = :NAZWA )"_s);
    query.bind(savedFilterKey(form, grid, name)).exec();
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

bool SavedFilterExists(const QString &form, const QString &grid, const QString &name)
{
    return SavedFilterText(form, grid, name).has_value();
}

// The update is tried first, and its row count decides whether an insert follows. Both use the
// same bindings, so the row is looked up and inserted with identically cut names.
void StoreSavedFilter(const QString &form, const QString &grid, const QString &name, const QString &text)
{
    db::Bindings values = savedFilterKey(form, grid, name);
    values.append({u":FILTR"_s, text});
    const int updated = db::execute(dataModule().POLACZENIE(),
                                    u"UPDATE sgridfiltr SET DBF_FILTR = :FILTR WHERE ( DBF_FORM = :FORM ) "
                                    "AND ( DBF_NAME = :NAME ) AND ( DBF_NAZWA = :NAZWA )"_s,
                                    values);
    if (updated == 0)
        db::execute(dataModule().POLACZENIE(),
                    u"INSERT INTO sgridfiltr (DBF_FORM, DBF_NAME, DBF_NAZWA, DBF_FILTR) VALUES (:FORM, :NAME, :NAZWA, :FILTR)"_s,
                    values);
}

void DeleteSavedFilter(const QString &form, const QString &grid, const QString &name)
{
    db::execute(dataModule().POLACZENIE(),
                u"DELETE FROM sgridfiltr WHERE ( DBF_FORM = :FORM ) AND ( DBF_NAME = :NAME ) AND ( DBF_NAZWA = :NAZWA )"_s,
                savedFilterKey(form, grid, name));
}

QStringList GridTemplateNames(const QString &formName, const QString &gridName)
{
    // The query selects by form and not by grid; the grid's name is dealt with in the loop.
    db::Query query(dataModule().POLACZENIE(),
                    u"SELECT DBS_NAME FROM sgrid WHERE ( DBS_USER = 'Szablon' ) AND ( DBS_FORM = :FORM ) ORDER BY DBS_NAME"_s);
    query.bind(u":FORM"_s, BaseFormName(formName)).exec();
    QStringList names;
    while (query.next()) {
        QString name = query.value(0).toString();
        // For a grid "LISTA" the stored name "LISTAWąska" becomes "Wąska".
        if (name.startsWith(gridName))
            name = name.mid(gridName.size());
        name = name.left(GridTemplateNameWidth);
        // A row named exactly like the grid leaves nothing and is skipped. Duplicates are looked
        // for after the cut, because two long names can become equal through it.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

RegisterQuery::RegisterQuery(QObject *parent) : QObject(parent)
{
}

void RegisterQuery::Open()
{
    // Closing first means that an exception from the query leaves the object inactive, without the
    // rows of the previous kind.
    Close();
    db::Query query(dataModule().POLACZENIE(), u"SELECT     REJ_OZN, REJ_REJESTR, REJ_NAZWA, REJ_NUMERATOR FROM         hrejestry "
                              "WHERE     (REJ_OZN = :OZN) ORDER BY REJ_NAZWA"_s);
    query.bind(u":OZN"_s, OZN).exec();
    while (query.next())
        m_rows.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toInt()});
    m_active = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    // The signal comes last, so that receivers already find the query active and standing on its
    // first row, or on -1 when there are none.
    emit afterOpen();
}

// The rows are taken by value, so even a list obtained from rows() outlasts the Close below.
void RegisterQuery::OpenRows(QList<Row> rows)
{
    Close();
    m_rows = std::move(rows);
    m_active = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    emit afterOpen();
}

void RegisterQuery::Close()
{
    m_rows.clear();
    m_current = -1;
    m_active = false;
}

// The pointer leads into m_rows and must not be kept across Open, OpenRows or Close.
const RegisterQuery::Row *RegisterQuery::currentRow() const
{
    return m_active && m_current >= 0 && m_current < m_rows.size() ? &m_rows.at(m_current) : nullptr;
}

void RegisterQuery::setCurrent(int row)
{
    // Choosing the current row again, or one out of range, does nothing and emits nothing.
    if (!m_active || row < 0 || row >= m_rows.size() || row == m_current)
        return;
    m_current = row;
    emit afterScroll();
}

bool RegisterQuery::next()
{
    // An empty query stands on -1 with size 0, so this test also returns false for it. A real move
    // goes through setCurrent, which emits afterScroll.
    if (!m_active || m_current + 1 >= m_rows.size())
        return false;
    setCurrent(m_current + 1);
    return true;
}

bool RegisterQuery::prior()
{
    // Covers both the first row and the -1 of an empty query.
    if (!m_active || m_current <= 0)
        return false;
    setCurrent(m_current - 1);
    return true;
}

} // namespace tmr
