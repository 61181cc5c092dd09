/*
 * Checks the catalogue's logic without opening its window. For the list query, init() seeds a
 * small company, everyone() gives an input that narrows nothing, a test changes the fields it is
 * about, and listed() or rowOf() run the built query through the same grid model type the window
 * uses. The remaining tests call the pure functions directly with values at the edges of their
 * rules. The expected results depend closely on the seeded rows, so a change in init() can affect
 * several tests.
 */
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "platform/error.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The catalogue's list query on a fixture of five employees of two
// companies and two units, one hidden, one with positions, contracts, a
// yearly vacation row and a site-variant position entry; and the pure
// helpers: filter state, "Przenieś", slot packing, watched dates.
class EmployeeCatalogueQueryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Keys of the rows made in init(). The names are chosen to overlap: ADAM begins ADAMSKI, and
    // the KON_NAZ1 value "alfa" is contained in "kalfa".
    int m_adam = 0;     // company 1, visible, Spawalnia, PROG "XJY", KON_SD "SP1"
    int m_bogdan = 0;   // company 1, hidden, Biuro
    int m_cezary = 0;   // company 2, visible, Spawalnia
    int m_adamski = 0;  // company 1, visible, Biuro
    int m_ewa = 0;      // company 1, visible, no unit

    QSqlDatabase db() const { return m_database->db(); }

    int employee(const QString &acronym, int company, int hidden, const QString &unit, const QVariantMap &more = {})
    {
        QVariantMap values{{u"KON_TYP"_s, u"P"_s},
                           {u"KON_SKROT"_s, acronym},
                           {u"KON_NAZWA1"_s, acronym},
                           {u"KON_FIRMA"_s, company},
                           {u"KON_WIDOK"_s, hidden},
                           {u"KON_STAN"_s, unit}};
        // Values in more replace the defaults above when both name the same column.
        values.insert(more);
        return insertRow(db(), u"hkontrah"_s, values).toInt();
    }

    // Inserts an entry into the dictionary numbered by kind. The code serves as the name too
    // unless more brings its own SLO_NAZWA, as the "SP1" entry does.
    int dictionaryEntry(int kind, const QString &code, const QVariantMap &more = {})
    {
        QVariantMap values{{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, code}};
        values.insert(more);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    // The KON_IDs the query lists, in the grid's default order.
    QList<int> listed(const CatalogueQuery &query)
    {
        GridQueryModel model;
        model.setKeyField(u"KON_ID"_s);
        model.setQuery(db(), query.select, query.bindings);
        // Part of the narrowing travels beside the SQL as row filters, so a list made from the
        // SELECT alone could contain too many rows.
        model.setRowFilters(query.rowFilters);
        model.setOrderBy(u"[KON_SKROT]"_s);
        model.open();
        QList<int> ids;
        for (int row = 0; row < model.totalRowCount(); ++row)
            ids.append(model.value(row, u"KON_ID"_s).toInt());
        return ids;
    }

    // Fetches one employee's row as a map from column to value, leaving the row filters out. An
    // employee the query does not return gives an empty map.
    QVariantMap rowOf(const CatalogueQuery &query, int id)
    {
        GridQueryModel model;
        model.setKeyField(u"KON_ID"_s);
        model.setQuery(db(), query.select, query.bindings);
        model.open();
        // Finds the row by its KON_ID, which works because the key field was named before the
        // query was opened.
        const std::optional<int> row = model.rowOfKey(id);
        if (!row)
            return {};
        QVariantMap values;
        for (const QString &field : model.fieldNames())
            values.insert(field, model.value(*row, field));
        return values;
    }

    // The starting point for the query tests: every company, hidden employees included, no unit or
    // phrase. The year 2024 matches one of ADAM's two yearly rows.
    static CatalogueQueryInput everyone()
    {
        CatalogueQueryInput input;
        input.company = CompanyChoice::All;
        input.visibility = VisibilityChoice::All;
        input.year = 2024;
        return input;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        // ADAM carries nearly all the related data, so most computed values are checked on him and
        // the others show what happens without it.
        m_adam = employee(u"ADAM"_s, 1, 0, u"Spawalnia"_s,
                          {{u"KON_PROG"_s, u"XJY"_s}, {u"KON_SD"_s, u"SP1"_s}, {u"KON_NAZ1"_s, u"alfa"_s}});
        m_bogdan = employee(u"BOGDAN"_s, 1, 1, u"Biuro"_s);
        m_cezary = employee(u"CEZARY"_s, 2, 0, u"Spawalnia"_s, {{u"KON_NAZ1"_s, u"kalfa"_s}});
        m_adamski = employee(u"ADAMSKI"_s, 1, 0, u"Biuro"_s, {{u"KON_NAZ1"_s, u"beta"_s}});
        m_ewa = employee(u"EWA"_s, 1, 0, QString());
        // A row of type J with the unit's name. It shares the table with the employees but must
        // not appear in the list, so the full list stays at five.
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Spawalnia"_s}, {u"KON_FIRMA"_s, 1}});

        const int welder = dictionaryEntry(49, u"SPAW"_s);
        const int fitter = dictionaryEntry(49, u"MONT"_s);
        dictionaryEntry(49, u"SP1"_s, {{u"SLO_NAZWA"_s, u"Spawalnicy"_s}, {u"SLO_PAR1"_s, u"Kierownik"_s},
                                       {u"SLO_PAR2"_s, u"10"_s}});
        // TRS_ILOSC tells the two positions apart: 1 puts the welder into ST_PODN with his level 2
        // in ST_PODS, and 2 puts the fitter into ST_DON.
        for (const auto &[position, kind, level] : {std::tuple{welder, 1, 2}, std::tuple{fitter, 2, 0}})
            insertRow(db(), u"strans"_s,
                      {{u"TRS_TYP"_s, 21}, {u"TRS_PID"_s, m_adam}, {u"TRS_RID"_s, position},
                       {u"TRS_ILOSC"_s, kind}, {u"TRS_WARTOSC"_s, level}});
        // Two contracts, so that the query has to choose: the one from 2023 must win over the one
        // from 2020, giving "Mistrz".
        for (const auto &[from, unit] : {std::pair{QDate(2020, 1, 1), u"Spawacz"_s},
                                         std::pair{QDate(2023, 3, 1), u"Mistrz"_s}})
            insertRow(db(), u"zumowy"_s,
                      {{u"UMO_KON_ID"_s, m_adam}, {u"UMO_TYP"_s, u"P"_s}, {u"UMO_DATA_OD"_s, from},
                       {u"UMO_STAN"_s, unit}});
        insertRow(db(), u"ztmr"_s,
                  {{u"TMR_IDN"_s, m_adam}, {u"TMR_ROK"_s, 2024}, {u"TMR_MC"_s, 0}, {u"TMR_1C6"_s, 26}});
        // The previous year's row holds 20 instead of 26, which would show up if the query ignored
        // the year.
        insertRow(db(), u"ztmr"_s,
                  {{u"TMR_IDN"_s, m_adam}, {u"TMR_ROK"_s, 2023}, {u"TMR_MC"_s, 0}, {u"TMR_1C6"_s, 20}});
    }

    void cleanup() { m_database.reset(); }

    void filters()
    {
        struct Case
        {
            // Names the case for the reader of the table; the comparison below does not use it.
            const char *name;
            std::function<void(CatalogueQueryInput &)> set;
            QList<int> expected;
        };
        // Each expected list is in acronym order: ADAM, ADAMSKI, BOGDAN, CEZARY, EWA.
        const QList<Case> cases{
            {"everyone", [](CatalogueQueryInput &) {}, {m_adam, m_adamski, m_bogdan, m_cezary, m_ewa}},
            {"own company, visible",
             [](CatalogueQueryInput &in) {
                 // Company 1 leaves out CEZARY and the visibility leaves out BOGDAN, so three
                 // remain, among them EWA, who has no unit.
                 in.company = CompanyChoice::Own;
                 in.companyId = 1;
                 in.visibility = VisibilityChoice::Visible;
             },
             {m_adam, m_adamski, m_ewa}},
            {"nie widoczni", [](CatalogueQueryInput &in) { in.visibility = VisibilityChoice::Hidden; }, {m_bogdan}},
            {"unit", [](CatalogueQueryInput &in) { in.unit = u"Spawalnia"_s; }, {m_adam, m_cezary}},
            {"PROG contains", [](CatalogueQueryInput &in) { in.PROG = u"J"_s; }, {m_adam}},
            {"GRUPA_POLE", [](CatalogueQueryInput &in) {
                 // GRUPA_POLE names the column and GRUPA the value it must equal; the next case
                 // shows that the value alone changes nothing.
                 in.GRUPA_POLE = u"KON_STAN"_s;
                 in.GRUPA = u"Biuro"_s;
             },
             {m_adamski, m_bogdan}},
            {"GRUPA without a field is no filter", [](CatalogueQueryInput &in) { in.GRUPA = u"Biuro"_s; },
             {m_adam, m_adamski, m_bogdan, m_cezary, m_ewa}},
            {"phrase starts with", [](CatalogueQueryInput &in) {
                 // The phrase is in lower case and the acronyms in capitals, so the match must
                 // ignore case. As a beginning it fits both ADAM and ADAMSKI.
                 in.phraseColumn = u"KON_SKROT"_s;
                 in.phrase = u"adam"_s;
             },
             {m_adam, m_adamski}},
            {"phrase contains", [](CatalogueQueryInput &in) {
                 // A leading "%" turns "starts with" into "contains", so "alfa" is also found
                 // inside "kalfa", while "beta" stays out.
                 in.phraseColumn = u"KON_NAZ1"_s;
                 in.phrase = u"%alfa"_s;
             },
             {m_adam, m_cezary}},
            {"phrase on a computed column", [](CatalogueQueryInput &in) {
                 // A computed column is NULL unless it is visible, so it has to be switched on
                 // before a phrase can match it. "Mis" is the beginning of "Mistrz", the unit on
                 // ADAM's latest contract.
                 in.visibleFields = {u"UMO_STAN"_s};
                 in.gridFields = {u"UMO_STAN"_s};
                 in.phraseColumn = u"UMO_STAN"_s;
                 in.phrase = u"Mis"_s;
             },
             {m_adam}},
            {"own company and unit and phrase", [](CatalogueQueryInput &in) {
                 // The conditions must hold together: ADAMSKI fails on the unit and CEZARY on the
                 // company, which leaves ADAM.
                 in.company = CompanyChoice::Own;
                 in.companyId = 1;
                 in.unit = u"Spawalnia"_s;
                 in.phraseColumn = u"KON_SKROT"_s;
                 in.phrase = u"A"_s;
             },
             {m_adam}},
        };
        for (const Case &c : cases) {
            // A new input for each case, so that no filter carries over from the case before.
            CatalogueQueryInput input = everyone();
            c.set(input);
            QCOMPARE(listed(BuildCatalogueQuery(db(), input)), c.expected);
            Q_UNUSED(c.name);
        }
    }

    // Hidden computed columns are NULL; visible ones carry the latest
    // contract's unit, the positions, the level and the yearly vacation.
    void computedColumns()
    {
        CatalogueQueryInput input = everyone();
        // No visible fields are given yet, so the computed columns must be there by name but hold
        // NULL.
        QVariantMap row = rowOf(BuildCatalogueQuery(db(), input), m_adam);
        for (const char *field : {"ST_PODN", "ST_PODS", "ST_DON", "UMO_STAN", "TMR_1C6", "ZALACZNIK"})
            QVERIFY2(row.value(QString::fromLatin1(field)).isNull(), field);

        input.visibleFields = {u"ST_PODN"_s, u"ST_PODS"_s, u"ST_DON"_s, u"UMO_STAN"_s, u"TMR_1C6"_s, u"ZALACZNIK"_s};
        const CatalogueQuery query = BuildCatalogueQuery(db(), input);
        // The caption takes its year from the input, not from the clock.
        QCOMPARE(query.vacationCaption, u"Urlop 2024"_s);
        row = rowOf(query, m_adam);
        QCOMPARE(row.value(u"ST_PODN"_s).toString(), u"SPAW"_s);
        QCOMPARE(row.value(u"ST_PODS"_s).toInt(), 2);
        QCOMPARE(row.value(u"ST_DON"_s).toString(), u"MONT"_s);
        QCOMPARE(row.value(u"UMO_STAN"_s).toString(), u"Mistrz"_s);
        // 26 comes from the 2024 row; 20 would mean the year was not applied.
        QCOMPARE(row.value(u"TMR_1C6"_s).toInt(), 26);
        QCOMPARE(row.value(u"ZALACZNIK"_s).toInt(), 0);
        // The employee without a yearly row is listed all the same.
        QVERIFY(rowOf(query, m_ewa).value(u"TMR_1C6"_s).isNull());

        // The query object is reused unchanged, but rowOf() opens a new model, so the link added
        // here is seen and the attachment column goes from 0 to 1.
        insertRow(db(), u"slinki"_s, {{u"LIN_OBI_ID"_s, 50}, {u"LIN_DOK_ID"_s, m_adam}, {u"LIN_NAZWA"_s, u"a.pdf"_s}});
        QCOMPARE(rowOf(query, m_adam).value(u"ZALACZNIK"_s).toInt(), 1);
    }

    void siteVariant()
    {
        CatalogueQueryInput input = everyone();
        input.bredmor = true;
        const CatalogueQuery query = BuildCatalogueQuery(db(), input);
        // Just ADAM has a KON_SD that matches a dictionary entry; the other four must stay in the
        // list without one.
        QCOMPARE(listed(query).size(), 5);
        const QVariantMap row = rowOf(query, m_adam);
        // KON_SD "SP1" leads to the entry with that code in dictionary 49, whose own name is
        // "Spawalnicy". Its SLO_PAR2 comes back under the name SLO_PAR2_G.
        QCOMPARE(row.value(u"SLO_NAZWA"_s).toString(), u"Spawalnicy"_s);
        QCOMPARE(row.value(u"SLO_PAR1"_s).toString(), u"Kierownik"_s);
        QCOMPARE(row.value(u"SLO_PAR2_G"_s).toString(), u"10"_s);
    }

    void unknownColumnsRefused()
    {
        CatalogueQueryInput input = everyone();
        // A column name goes into the SQL as text and cannot be bound like a value, so anything
        // that is not a known column has to raise an Error. This text would otherwise turn into a
        // condition.
        input.GRUPA_POLE = u"KON_STAN = KON_STAN OR 1"_s;
        input.GRUPA = u"x"_s;
        QVERIFY_THROWS_EXCEPTION(Error, BuildCatalogueQuery(db(), input));
        // Back to the plain input, so that the second Error can come from the phrase column alone.
        input = everyone();
        input.phraseColumn = u"NIE_MA"_s;
        input.phrase = u"x"_s;
        QVERIFY_THROWS_EXCEPTION(Error, BuildCatalogueQuery(db(), input));
    }

    void filterState()
    {
        // The fields are rg1, rg2, the switch for the unit filter and the unit. With the switch
        // on, the unit is written as RG3.
        CatalogueFilterState state{1, 2, true, u"Spawalnia"_s};
        QCOMPARE(FilterStateText(state), u"&RG1=1&RG2=2&RG3=Spawalnia&"_s);
        CatalogueFilterState read;
        ReadFilterState(u"&RG1=1&RG2=2&RG3=Spawalnia&"_s, read);
        QCOMPARE(read, state);
        // With the switch off, RG3 is left out although a unit is present.
        QCOMPARE(FilterStateText({0, 1, false, u"x"_s}), u"&RG1=0&RG2=1&"_s);

        // Reading changes an existing state, so values that cannot be used leave what was there:
        // "q" is not a number and rg2 stays 1.
        CatalogueFilterState kept{1, 1, false, {}};
        ReadFilterState(u"&RG2=q&"_s, kept);
        QCOMPARE(kept, (CatalogueFilterState{1, 1, false, {}}));
        // 7 is outside the choices of RG2 and is passed over, while RG1=0 in the same text is
        // still taken; the order of the entries does not matter.
        ReadFilterState(u"&RG2=7&RG1=0&"_s, kept);
        QCOMPARE(kept, (CatalogueFilterState{0, 1, false, {}}));
        // The text does not begin with "&" and is ignored as a whole. Had the RG1=1 inside it been
        // read, rg1 would now be 1.
        ReadFilterState(u"garbage&RG1=1&"_s, kept);
        QCOMPARE(kept.rg1, 0);
    }

    void transferLook()
    {
        // The number before the semicolon is the image and the rest is the caption. The caption
        // keeps its "(F5)", from which the function key 5 is also taken.
        std::optional<TransferLook> look = ParseTransferLook(u"7;Wybierz (F5)"_s);
        QVERIFY(look);
        QCOMPARE(look->imageIndex, 7);
        QCOMPARE(look->caption, u"Wybierz (F5)"_s);
        QCOMPARE(look->functionKey, 5);
        // Brackets without a function key still give a valid look, with 0 for no key.
        look = ParseTransferLook(u"7;Wybierz (X)"_s);
        QVERIFY(look);
        QCOMPARE(look->functionKey, 0);
        // Without a semicolon, or without a number before it, there is no look at all.
        QVERIFY(!ParseTransferLook(u"Wybierz"_s));
        QVERIFY(!ParseTransferLook(u"x;Wybierz"_s));
        // Captions are cut to 48 characters, here from 60.
        QCOMPARE(ParseTransferLook(u"1;"_s + QString(60, u'a'))->caption.size(), 48);
    }

    void slotPacking()
    {
        // Builds a run of consecutive ids; the starting value fixes how many digits each one has.
        const auto ids = [](int first, int count) {
            QList<int> list;
            for (int i = 0; i < count; ++i)
                list.append(first + i);
            return list;
        };
        struct Case
        {
            const char *name;
            QList<int> ids;
            QList<int> perSlot;   // items in slots 0, 1, ... (the rest empty)
            int passed;
        };
        // A slot holds at most 100 characters and each id adds a semicolon. Three-digit ids take 4
        // characters, so 25 fit exactly. Five-digit ids take 6, so 16 fit with 96 characters and a
        // 17th would make 102. With 51 slots, 816 such ids go through and the last 10 of 826 are
        // left out.
        const QList<Case> cases{
            {"3-digit ids", ids(100, 30), {25, 5}, 30},
            {"5-digit ids", ids(10000, 30), {16, 14}, 30},
            {"beyond slot 50", ids(10000, 16 * 51 + 10), QList<int>(51, 16), 16 * 51},
            {"none", {}, {}, 0},
        };
        for (const Case &c : cases) {
            const ScheduleSlots packed = PackScheduleSlots(c.ids);
            QCOMPARE(packed.texts.size(), 51);
            for (int slot = 0; slot < 51; ++slot) {
                // Each id ends with a semicolon, so counting them counts the ids. Past the end of
                // perSlot, value() gives 0, which stands for the empty slots.
                const int items = packed.texts.at(slot).count(u';');
                QVERIFY2(items == c.perSlot.value(slot), c.name);
                QVERIFY(packed.texts.at(slot).size() <= 100);
            }
            // The ids that were passed must be the first ones in the given order, so whatever does
            // not fit is dropped from the end.
            QCOMPARE(packed.passed, c.ids.mid(0, c.passed));
        }
        QCOMPARE(PackScheduleSlots({12, 345}).texts.first(), u"12;345;"_s);

        // One marked row counts as none: the unit's employees go.
        QCOMPARE(ScheduleEmployees({5}, {1, 2, 3}), (QList<int>{1, 2, 3}));
        QCOMPARE(ScheduleEmployees({}, {1, 2}), (QList<int>{1, 2}));
        // From two marked rows on, the marks are used as they stand and in their own order, even
        // when none of them belongs to the unit.
        QCOMPARE(ScheduleEmployees({9, 4}, {1, 2, 3}), (QList<int>{9, 4}));
    }

    void watchedDates()
    {
        const QDate today(2024, 11, 20);
        const int warning = WarningPeriodDays(u"3"_s);
        QCOMPARE(warning, 3);
        // Text that is not a number, or no text, falls back to ten days.
        QCOMPARE(WarningPeriodDays(u"abc"_s), 10);
        QCOMPARE(WarningPeriodDays(QString()), 10);
        // Bit n stands for the date column numbered n + 1, so bit 1 is KON_DATA2 and bit 14 is
        // KON_DATA15.
        const WatchedDates watched = 1u << 1 | 1u << 14;   // KON_DATA2, KON_DATA15
        struct Case
        {
            QString field;
            QVariant value;
            std::optional<WindowsColor> expected;
        };
        // With today on 20 November and three days of warning, today and earlier dates are due,
        // the 23rd still warns and the 24th is plain. A date given as text counts as well. An
        // empty value is coloured just in a watched column, and names without a number from 1 to
        // 20 after KON_DATA are never coloured.
        const QList<Case> cases{
            {u"KON_DATA2"_s, QDate(2024, 11, 20), DueDateColor},
            {u"KON_DATA2"_s, QDate(2023, 1, 1), DueDateColor},
            {u"KON_DATA2"_s, QDate(2024, 11, 23), WarningDateColor},
            {u"KON_DATA15"_s, u"2024-11-21"_s, WarningDateColor},
            {u"KON_DATA2"_s, QDate(2024, 11, 24), std::nullopt},
            {u"KON_DATA2"_s, QVariant(), EmptyDateColor},
            {u"KON_DATA3"_s, QDate(2024, 11, 20), std::nullopt},
            {u"KON_DATA3"_s, QVariant(), std::nullopt},
            {u"KON_DATAUR"_s, QDate(2024, 11, 20), std::nullopt},
            {u"KON_DATA_ZMI"_s, QDate(2024, 11, 20), std::nullopt},
            {u"KON_DATA21"_s, QDate(2024, 11, 20), std::nullopt},
        };
        for (const Case &c : cases)
            QVERIFY2(WatchedDateBackground(c.field, c.value, watched, today, warning) == c.expected,
                     qPrintable(c.field + u' ' + c.value.toString()));
        // The default period: ten days ahead is orange, eleven plain.
        QCOMPARE(WatchedDateBackground(u"KON_DATA2"_s, today.addDays(10), watched, today, 10), WarningDateColor);
        // The last day of the period still warns, so the limit lies between day 10 and day 11.
        QVERIFY(!WatchedDateBackground(u"KON_DATA2"_s, today.addDays(11), watched, today, 10));
    }

    void titles()
    {
        // Parameter n of this entry titles extra field n - 1: SLO_PAR1 lands at index 0 and
        // SLO_PAR6 at index 5. Those not filled in read as empty.
        dictionaryEntry(110, u"O"_s, {{u"SLO_PAR1"_s, u"Rozmiar"_s}, {u"SLO_PAR6"_s, u"Teczka"_s}});
        // The second parameter of "KPD" becomes the date title at index 11, and the watched set
        // has bit 11 alone, so title and watch refer to the same date column.
        dictionaryEntry(109, u"KPD"_s, {{u"SLO_PAR2"_s, u"Badania"_s}, {u"SLO_KOLOR"_s, 2}});
        const CatalogueTitles titles = ReadCatalogueTitles(db());
        QCOMPARE(titles.extraFields.value(0), u"Rozmiar"_s);
        QCOMPARE(titles.extraFields.value(1), QString());
        QCOMPARE(titles.extraFields.value(5), u"Teczka"_s);
        // There are always twenty date titles, whether or not the dictionary names them, so an
        // index from 0 to 19 can be used without a check.
        QCOMPARE(titles.extraDates.size(), 20);
        QCOMPARE(titles.extraDates.value(11), u"Badania"_s);
        QCOMPARE(titles.watched, WatchedDates(1u << 11));
    }

    // What the catalogue offers by its mode and the user's level: the
    // restricted kinds of work hide editing, badges and schedules (110, 111),
    // keep the grid read-only (1, 111) or open cards for viewing (112).
    void actionsByLevel_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("gridParameter");
        // transfer, card actions, badges, schedules, grid editable, cards view only
        QTest::addColumn<QList<bool>>("shown");
        using L = QList<bool>;
        // The full set of rights outside transfer mode; the rows after it change the parameter,
        // the level or the mode and show what is lost.
        QTest::newRow("write level, catalogue") << 0 << u"2"_s << true << L{false, true, true, true, true, false};
        QTest::newRow("grid not editable without the parameter") << 0 << u"2"_s << false << L{false, true, true, true, false, false};
        QTest::newRow("read level keeps the grid read-only") << 0 << u"1"_s << true << L{false, true, true, true, false, false};
        // 110 hides the actions yet leaves the grid editable, which is the one difference from
        // 111.
        QTest::newRow("110 hides editing, badges, schedules") << 0 << u"110"_s << true << L{false, false, false, false, true, false};
        QTest::newRow("111 also keeps the grid read-only") << 0 << u"111"_s << true << L{false, false, false, false, false, false};
        QTest::newRow("112 opens cards for viewing") << 0 << u"112"_s << true << L{false, true, true, true, true, true};
        // Any mode other than 0 shows the transfer action and makes the grid read-only, even with
        // a writing level and the parameter set. Modes 2 and 3 also hide the card actions.
        QTest::newRow("transfer mode") << 1 << u"2"_s << true << L{true, true, true, true, false, false};
        QTest::newRow("picking hides card actions") << 2 << u"2"_s << true << L{true, false, true, true, false, false};
        QTest::newRow("picking for a unit") << 3 << u"4"_s << true << L{true, false, true, true, false, false};
    }

    void actionsByLevel()
    {
        QFETCH(int, mode);
        QFETCH(QString, level);
        QFETCH(bool, gridParameter);
        const CatalogueActionsView view = CatalogueActionsRules({mode, AccessLevel(level), gridParameter});
        // The order must match the flags in the data rows, because the comparison goes by position
        // and a swapped pair would fail under the wrong name.
        const QList<bool> shown{view.transferShown, view.cardActionsShown, view.badgesShown,
                                view.schedulesShown, view.gridEditable, view.cardsViewOnly};
        QTEST(shown, "shown");
    }

    void cardSearchTexts()
    {
        // The text is tried as typed first, then without its leading "P"; a number without the
        // letter gives one text.
        QCOMPARE(CardSearchTexts(u"P00451"_s), (QStringList{u"P00451"_s, u"00451"_s}));
        QCOMPARE(CardSearchTexts(u"00451"_s), (QStringList{u"00451"_s}));
        // The shortened text is limited to 20 characters, although 30 digits were typed after the
        // "P".
        QCOMPARE(CardSearchTexts(u"P"_s + QString(30, u'1')).last().size(), 20);
    }
};

// Starts the QtTest run for this class. The .moc include after it supplies the meta-object code
// that Q_OBJECT needs when the class lives in a source file.
TMR_TEST_MAIN(EmployeeCatalogueQueryTest)
#include "test_employee_catalogue_query.moc"
