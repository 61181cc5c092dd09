/*
 * Puts small card schemas, templates, employees and entries into the database and drives the
 * column plan functions, the two windows and the plan list against them. The add helpers hand back
 * the keys of the rows they insert, and the expectations are stated in those keys. A typical test
 * inserts its rows, shows a window, moves its grid or calls its public operations, and then reads
 * the result from the grid model or by SQL. Answers to dialogs, the clock and the server time have
 * to be set before the operation that meets them, and cleanup takes the modal runner and the
 * server time back.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "employees/hr_records/hr_card_schema.h"
#include "employees/ui/hr_records/hr_card_plan_list.h"
#include "employees/ui/hr_records/hr_card_template_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The pointer leads into the caller's list, so it lives no longer than that list. A field that is
// not in the plan gives nullptr.
const HrCardColumn *columnOf(const QList<HrCardColumn> &plan, const QString &field)
{
    for (const HrCardColumn &c : plan) {
        if (c.field == field)
            return &c;
    }
    return nullptr;
}

// The plan list's counterpart. Here nullptr is a result in its own right: the test tells a column
// that is left out of the list from one that is there but not visible.
const TKolumna *columnOf(const QList<TKolumna> &columns, const QString &field)
{
    for (const TKolumna &c : columns) {
        if (c.Pole == field)
            return &c;
    }
    return nullptr;
}

} // namespace

// HR record cards: the column plan a schema gives, the template dictionary
// TPRACOWF6 and the confirmation TPRACOWF7 driven offscreen, and the plan
// and statement of a schema over February 2024, on SQLite and PostgreSQL.
class HrCardsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    // Usable between init and cleanup, while m_fixture holds a database.
    QSqlDatabase db() const { return m_fixture->db(); }

    // The named arguments go in after `more`, and insert replaces a present key, so a KAS_LP,
    // KAS_TYP or KAS_NAZWA in `more` loses to them. Columns that are not given are not part of the
    // insert.
    int addSchema(int lp, int type, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(u"KAS_LP"_s, lp);
        row.insert(u"KAS_TYP"_s, type);
        row.insert(u"KAS_NAZWA"_s, name);
        return insertRow(db(), u"zkarts"_s, row).toInt();
    }

    // A template is a slownik row of the kind HrCardTemplateKind. Its key is what template entries
    // carry in KAD_KON_ID.
    int addTemplate(const QString &name)
    {
        return insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, HrCardTemplateKind}, {u"SLO_NAZWA"_s, name}}).toInt();
    }

    // KON_SKROT is joined as surname, blank, name, for example "Adamski Jan". The confirmation
    // list is ordered by it, so the surname decides the order expected there.
    int addEmployee(const QString &surname, const QString &name)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"P"_s},
                          {u"KON_NAZWA1"_s, surname},
                          {u"KON_NAZWA2"_s, name},
                          {u"KON_SKROT"_s, QString(surname + u' ' + name)}})
            .toInt();
    }

    // What `owner` means depends on `type`: the SLO_ID of a template for TemplateEntry, the key of
    // an hkontrah row for EmployeeEntry. No change stamp is written unless `more` brings one, and
    // later checks for a null KAD_DATA_ZMI rely on that.
    int addEntry(int schema, int type, int owner, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(u"KAD_KAS_ID"_s, schema);
        row.insert(u"KAD_TYP"_s, type);
        row.insert(u"KAD_KON_ID"_s, owner);
        return insertRow(db(), u"zkart"_s, row).toInt();
    }

    int count(const QString &sql, const db::Bindings &bindings = {}) const
    {
        return db::selectValue(db(), sql, bindings).toInt();
    }

    // Collects the keys in the model's row order, so comparing the result checks the sorting as
    // well as the selection. The field must be a column of the model, because its index is used as
    // it comes.
    static QList<int> keys(const GridQueryModel &model, const QString &field = u"ID"_s)
    {
        QList<int> ids;
        const int column = model.fieldIndex(field);
        // Returning true keeps the walk going to the next row.
        model.forEachRow([&](const QVariantList &values) {
            ids.append(values.at(column).toInt());
            return true;
        });
        return ids;
    }

    // Looks the row up by key, since a row number depends on the current order of the grid. A
    // failed QVERIFY leaves this helper only; the failure is recorded, but the calling test runs
    // on.
    static void standOnKey(DataGrid *grid, int key)
    {
        const std::optional<int> row = grid->model()->rowOfKey(key);
        QVERIFY(row);
        grid->setCurrentRow(*row);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(1, u"0"_s);
        // The nick that copyOfATemplate later expects in KAD_NICK_ZMI.
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // The parameter cache is not part of the fixture. It is emptied once the new database
        // stands, so that nothing read from an earlier one is used.
        ResetSystemParameterCache();
    }

    // The runner and the time source outlive a test function, and some answers capture its locals
    // by reference. Left in place, they would reach into the next test with references to
    // variables that are gone.
    void cleanup()
    {
        setModalRunner({});
        setServerNowSource({});
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    // --- The column plan ---------------------------------------------------------

    void columnPlanOfASchema()
    {
        HrCardSchema s;
        s.KAS_NAZWA = u"Szkolenia"_s;
        // Index 0 belongs to column 1: "Ocena" at index 3 is the caption of KAD_TEKST4, and the
        // 265 at index 3 below is its dictionary kind. In the same way KAS_DATA[1] captions
        // KAD_DATA2.
        s.KAS_TEKST = {u"Nazwa"_s, QString(), u"   "_s, u"Ocena"_s, u"Grupa"_s};
        s.KAS_SLOWNIK = {0, 0, 0, 265, 300};
        s.KAS_LICZBA[0] = u"Godziny"_s;
        s.KAS_LICZBA[1] = u" "_s;
        s.KAS_DATA[1] = u"Ważne do"_s;
        QList<int> asked;
        // Takes the place of the dictionary lookup and notes the kinds it is asked for, so that
        // the number and order of the lookups can be checked too.
        const QList<HrCardColumn> tab = HrCardColumnPlan(s, [&asked](int kind) {
            asked.append(kind);
            return QStringList{u"Nazwa "_s + QString::number(kind)};
        });
        // The plan has one column per entry field in the fixed field order, whatever the captions
        // are. An unused column stays in the plan with `visible` off, so positions do not shift
        // between schemas.
        QCOMPARE(tab.size(), HrCardEntryFields().size());
        for (int i = 0; i < tab.size(); ++i)
            QCOMPARE(tab.at(i).field, HrCardEntryFields().at(i));

        // Shown with a caption that holds a character; a caption of blanks
        // hides the column in the tabs.
        QVERIFY(columnOf(tab, u"KAD_TEKST1"_s)->visible);
        QVERIFY(!columnOf(tab, u"KAD_TEKST2"_s)->visible);
        QVERIFY(!columnOf(tab, u"KAD_TEKST3"_s)->visible);
        QVERIFY(columnOf(tab, u"KAD_LICZBA1"_s)->visible);
        QVERIFY(!columnOf(tab, u"KAD_LICZBA2"_s)->visible);
        QVERIFY(!columnOf(tab, u"KAD_DATA1"_s)->visible);
        QCOMPARE(columnOf(tab, u"KAD_DATA2"_s)->caption, u"Ważne do"_s);
        // KAD_DATA has a caption of its own and needs none from the schema; the empty KAS_DATA[0]
        // concerns KAD_DATA1.
        QCOMPARE(columnOf(tab, u"KAD_DATA"_s)->caption, u"Data"_s);
        QVERIFY(columnOf(tab, u"KAD_DATA"_s)->visible);

        // A dictionary kind on text 4 and on text 5 (its own kind).
        const HrCardColumn *fourth = columnOf(tab, u"KAD_TEKST4"_s);
        QCOMPARE(fourth->dictionaryKind, 265);
        QCOMPARE(fourth->headerHint, u"265"_s);
        // Schema name and caption are joined without a separator: "Szkolenia" + "Ocena". The
        // template window opens the dictionary under the same joined name.
        QCOMPARE(fourth->hint, u"SzkoleniaOcena"_s);
        QCOMPARE(fourth->pickList, QStringList{u"Nazwa 265"_s});
        const HrCardColumn *fifth = columnOf(tab, u"KAD_TEKST5"_s);
        QCOMPARE(fifth->dictionaryKind, 300);
        QCOMPARE(fifth->pickList, QStringList{u"Nazwa 300"_s});
        // One lookup per column with a kind, in column order; the three columns with kind 0 cause
        // none.
        QCOMPARE(asked, QList<int>({265, 300}));
        QCOMPARE(columnOf(tab, u"KAD_TEKST1"_s)->dictionaryKind, 0);
        QVERIFY(columnOf(tab, u"KAD_TEKST1"_s)->headerHint.isEmpty());

        // Every flag off: remarks, cycle, due date and confirmation hidden;
        // the last change always shown; stamps read-only; keys hidden.
        for (const QString &field : {u"KAD_UWAGI"_s, u"KAD_CYKL"_s, u"KAD_TERMIN"_s, u"KAD_DATA_ZATW"_s,
                                     u"KAD_NICK_ZATW"_s, u"KAD_ID"_s, u"KAD_KON_ID"_s, u"KAD_KAS_ID"_s, u"KAD_TYP"_s})
            QVERIFY2(!columnOf(tab, field)->visible, qPrintable(field));
        for (const QString &field : {u"KAD_DATA_ZMI"_s, u"KAD_NICK_ZMI"_s}) {
            QVERIFY(columnOf(tab, field)->visible);
            QVERIFY(columnOf(tab, field)->readOnly);
            QCOMPARE(columnOf(tab, field)->group, u"Ostatnia zmiana"_s);
        }
        // The group is set even while the flag keeps the column hidden.
        QCOMPARE(columnOf(tab, u"KAD_NICK_ZATW"_s)->group, u"Potwierdzenie"_s);
        QVERIFY(columnOf(tab, u"KAD_DATA_ZATW"_s)->readOnly);
        QCOMPARE(columnOf(tab, u"KAD_CYKL"_s)->pickList,
                 QStringList({u"1/d"_s, u"1/t"_s, u"1/m"_s, u"2/m"_s, u"6/r"_s, u"4/r"_s, u"2/r"_s, u"1/r"_s}));

        s.KAS_UWAGI = s.KAS_CYKL = s.KAS_TERMIN = s.KAS_ZATW = true;
        // The schema still has the kinds 265 and 300, so this also checks that a plan can be built
        // with an empty lookup function.
        const QList<HrCardColumn> flagged = HrCardColumnPlan(s, {});
        for (const QString &field : {u"KAD_UWAGI"_s, u"KAD_CYKL"_s, u"KAD_TERMIN"_s, u"KAD_DATA_ZATW"_s})
            QVERIFY2(columnOf(flagged, field)->visible, qPrintable(field));

        // The plan list shows every column whose caption is not empty.
        const QList<TKolumna> list = HrCardPlanColumns(s);
        QVERIFY(columnOf(list, u"KAD_TEKST1"_s)->Visible);
        QVERIFY(!columnOf(list, u"KAD_TEKST2"_s)->Visible);
        // The caption is three blanks: not empty, so the column shows here, although the tabs hide
        // it. KAD_LICZBA2 with its single blank behaves the same.
        QVERIFY(columnOf(list, u"KAD_TEKST3"_s)->Visible);
        // Text 5 has the caption "Grupa" and still gets no column in this list, not even a hidden
        // one.
        QVERIFY(!columnOf(list, u"KAD_TEKST5"_s));
        QVERIFY(columnOf(list, u"KAD_LICZBA2"_s)->Visible);
        for (const TKolumna &c : list)
            QVERIFY2(c.ReadOnly, qPrintable(c.Pole));
    }

    // --- TPRACOWF6 -------------------------------------------------------------------

    void templateEntriesFollowTheTemplate()
    {
        // The KAS_LP values run 1, 3, 2 in order of insertion, so tabs in KAS_LP order cannot be
        // mistaken for tabs in key order.
        const int single = addSchema(1, SingleEntrySchema, u"Badania"_s, {{u"KAS_TEKST1"_s, u"Lekarz"_s}});
        const int trainings = addSchema(3, EntryListSchema, u"Szkolenia"_s,
                                        {{u"KAS_TEKST1"_s, u"Nazwa szkolenia"_s},
                                         {u"KAS_TEKST2"_s, u"Ocena"_s},
                                         {u"KAS_SLOWNIK2"_s, 265}});
        const int courses = addSchema(2, EntryListSchema, u"Kursy"_s, {{u"KAS_TEKST1"_s, u"Kurs"_s}});
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 265}, {u"SLO_NAZWA"_s, u"Egzamin"_s}});
        const int alpha = addTemplate(u"Alfa"_s);
        const int beta = addTemplate(u"Beta"_s);

        TPRACOWF6 window;
        QList<std::pair<int, QString>> opened;
        // Registered before the window is shown. The answer notes which dictionary was opened and
        // under which name, then closes it without a choice.
        test::answerModal<dictionaries::TSLOWNIKF>([&opened](dictionaries::TSLOWNIKF &form) {
            opened.append({form.SLOWNIK, form.NAZWA});
            return QDialog::Rejected;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The list schemas alone, in KAS_LP order.
        QCOMPARE(window.PT->count(), 2);
        QCOMPARE(window.PT->tabText(0), u"Kursy"_s);
        QCOMPARE(window.PT->tabText(1), u"Szkolenia"_s);
        QVERIFY(!window.tabOf(single));
        const TPRACOWF6::Tab *tab = window.tabOf(trainings);
        QCOMPARE(tab->grid->objectName(), u"DSK"_s + QString::number(trainings));
        QCOMPARE(keys(*window.XDBGrid1->model(), u"SLO_ID"_s), QList<int>({alpha, beta}));
        // The template list shows the names only; its key stays hidden.
        QCOMPARE(window.XDBGrid1->fieldsInDisplayOrder(true), QStringList{u"SLO_NAZWA"_s});

        // An entry typed under "Alfa" is Alfa's, without stamps.
        standOnKey(window.XDBGrid1, alpha);
        QCOMPARE(window.currentTemplate(), alpha);
        QVERIFY(tab->grid->insertRow());
        GridQueryModel *entries = tab->grid->model();
        // setData alone has to bring the value into the table: the SQL count below finds it with
        // no separate save.
        QVERIFY(entries->setData(entries->index(tab->grid->currentRow(), entries->fieldIndex(u"KAD_TEKST1"_s)),
                                 u"BHP"_s));
        const db::Bindings alphaEntry{{u":ID"_s, alpha}, {u":KAS"_s, trainings}};
        QCOMPARE(count(u"SELECT COUNT(*) FROM zkart WHERE KAD_KON_ID = :ID AND KAD_KAS_ID = :KAS AND KAD_TYP = 2 "
                       "AND KAD_TEKST1 = 'BHP' AND KAD_DATA_ZMI IS NULL"_s,
                       alphaEntry),
                 1);
        // The dictionary kind's names are the column's pick list.
        const int evaluation = entries->fieldIndex(u"KAD_TEKST2"_s);
        QCOMPARE(entries->columnSpec(evaluation).pickList.texts, QStringList{u"Egzamin"_s});

        // Moving to "Beta" shows Beta's entries in every tab; back to "Alfa" the entry is there.
        standOnKey(window.XDBGrid1, beta);
        // `entries` was fetched under "Alfa" and is read again here: the tab's model is refilled
        // in place when the template changes, not replaced.
        QCOMPARE(entries->totalRowCount(), 0);
        QCOMPARE(window.tabOf(courses)->grid->model()->totalRowCount(), 0);
        standOnKey(window.XDBGrid1, alpha);
        QCOMPARE(entries->totalRowCount(), 1);

        // A title with a dictionary kind opens it, named by schema and caption.
        window.TitleClicked(trainings, entries->fieldIndex(u"KAD_TEKST1"_s));
        // KAD_TEKST1 has no dictionary kind in this schema, so a click on its title opens nothing.
        QVERIFY(opened.isEmpty());
        window.TitleClicked(trainings, evaluation);
        QCOMPARE(opened, (QList<std::pair<int, QString>>{{265, u"SzkoleniaOcena"_s}}));

        // "Potwierdzenie wykonania" confirms the name of the active tab's entry.
        window.PT->setCurrentWidget(tab->page);
        QStringList confirmed;
        // The confirmation gets the date field, the name field, the name to look for and the
        // schema. It is rejected, so this test checks the handover alone.
        test::answerModal<TPRACOWF7>([&confirmed](TPRACOWF7 &confirmation) {
            confirmed << confirmation.Poledaty << confirmation.PoleNazwy << confirmation.WartoscNazwy
                      << QString::number(confirmation.KAS_ID);
            return QDialog::Rejected;
        });
        window.BPotwierdzenie->click();
        QCOMPARE(confirmed, (QStringList{u"KAD_DATA1"_s, u"KAD_TEKST1"_s, u"BHP"_s, QString::number(trainings)}));

        // "Przenieś do pracownika" hands the current template back.
        window.PrzeniesDoPracownika();
        // The result code and ID form the answer together: Chosen says that a template was picked,
        // ID says which.
        QCOMPARE(window.result(), int(TPRACOWF6::Chosen));
        QCOMPARE(window.ID, alpha);
    }

    void copyOfATemplate()
    {
        const int trainings = addSchema(1, EntryListSchema, u"Szkolenia"_s, {{u"KAS_TEKST1"_s, u"Nazwa"_s}});
        const int courses = addSchema(2, EntryListSchema, u"Kursy"_s, {{u"KAS_TEKST1"_s, u"Kurs"_s}});
        const int source = addTemplate(u"Produkcja"_s);
        // The values cover a fraction, a date and a date with a time, so a copy that rounds 8.5 or
        // drops the 07:30 would be noticed.
        addEntry(trainings, TemplateEntry, source,
                 {{u"KAD_TEKST1"_s, u"BHP"_s}, {u"KAD_LICZBA1"_s, 8.5}, {u"KAD_DATA"_s, QDate(2024, 1, 2)},
                  {u"KAD_TERMIN"_s, QDateTime(QDate(2024, 5, 6), QTime(7, 30))}});
        addEntry(trainings, TemplateEntry, source, {{u"KAD_TEKST1"_s, u"Pierwsza pomoc"_s}});
        addEntry(courses, TemplateEntry, source, {{u"KAD_TEKST1"_s, u"Wózki"_s}, {u"KAD_CYKL"_s, u"1/r"_s}});
        const QDateTime now(QDate(2024, 3, 4), QTime(10, 11, 12));
        // The stamp is compared for equality down to the second, which needs a fixed server time,
        // set before Kopiuj runs.
        setServerNowSource([now] { return now; });

        TPRACOWF6 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        standOnKey(window.XDBGrid1, source);
        window.Kopiuj();

        // Kopiuj makes the new template current, and its key is higher because its row was
        // inserted after the source.
        const int copy = window.currentTemplate();
        QVERIFY(copy > source);
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_NAZWA FROM slownik WHERE SLO_ID = :ID AND SLO_SLOWNIK = 252"_s,
                                 {{u":ID"_s, copy}})
                     .toString(),
                 u"Nowy szablon"_s);
        // Copies in both schemas, value for value, stamped; the source unchanged.
        QCOMPARE(count(u"SELECT COUNT(*) FROM zkart WHERE KAD_TYP = 2 AND KAD_KON_ID = :ID AND KAD_NICK_ZMI = 'ANNA'"_s,
                       {{u":ID"_s, copy}}),
                 3);
        // The source has a "BHP" entry as well; KAD_KON_ID keeps the query to the copy.
        db::Query copied(db(), u"SELECT * FROM zkart WHERE KAD_KON_ID = :ID AND KAD_TEKST1 = 'BHP'"_s);
        copied.bind(u":ID"_s, copy).exec();
        QVERIFY(copied.next());
        QCOMPARE(copied.value(u"KAD_LICZBA1"_s).toDouble(), 8.5);
        QCOMPARE(copied.dateValue(u"KAD_DATA"_s), QDate(2024, 1, 2));
        QCOMPARE(copied.dateTimeValue(u"KAD_TERMIN"_s), QDateTime(QDate(2024, 5, 6), QTime(7, 30)));
        QCOMPARE(copied.dateTimeValue(u"KAD_DATA_ZMI"_s), now);
        QCOMPARE(copied.value(u"KAD_KAS_ID"_s).toInt(), trainings);
        // The three source entries were inserted without a stamp and must still have none: copying
        // stamps the new rows alone.
        QCOMPARE(count(u"SELECT COUNT(*) FROM zkart WHERE KAD_KON_ID = :ID AND KAD_DATA_ZMI IS NULL"_s,
                       {{u":ID"_s, source}}),
                 3);
        // The copy is current: the tabs show its entries.
        QCOMPARE(window.tabOf(trainings)->grid->model()->totalRowCount(), 2);
        QCOMPARE(window.tabOf(courses)->grid->model()->totalRowCount(), 1);
        window.reject();
    }

    void noListSchemaNoTab()
    {
        addSchema(1, SingleEntrySchema, u"Badania"_s);
        // Type 5 is no list schema either, so neither of the two schemas gives a tab.
        addSchema(2, 5, u"Inne"_s);
        addTemplate(u"Alfa"_s);
        TPRACOWF6 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.PT->count(), 0);
        QCOMPARE(window.XDBGrid1->model()->totalRowCount(), 1);
        // Without a tab there is no entry to confirm: no window opens (an
        // unanswered one would fail the test).
        window.PotwierdzenieWykonania();
        window.reject();
    }

    // --- TPRACOWF7 -------------------------------------------------------------------

    void confirmationOfMarkedEntries()
    {
        const int schema = addSchema(1, EntryListSchema, u"Szkolenia"_s);
        const int other = addSchema(2, EntryListSchema, u"Kursy"_s);
        const QDate old(2023, 2, 1);
        // Inserted in the order Zielińska, Adamski, Łukasik, so that the expected order by name
        // differs from the key order. "Łukasik" has to come before "Zielińska", which a plain
        // comparison of character codes would reverse.
        const int zielinska = addEntry(schema, EmployeeEntry, addEmployee(u"Zielińska"_s, u"Ewa"_s),
                                       {{u"KAD_TEKST1"_s, u"BHP"_s}, {u"KAD_DATA1"_s, old}});
        const int adamski = addEntry(schema, EmployeeEntry, addEmployee(u"Adamski"_s, u"Jan"_s),
                                     {{u"KAD_TEKST1"_s, u"BHP"_s}, {u"KAD_DATA1"_s, old}});
        const int lis = addEntry(schema, EmployeeEntry, addEmployee(u"Łukasik"_s, u"Ola"_s),
                                 {{u"KAD_TEKST1"_s, u"BHP"_s}, {u"KAD_DATA1"_s, old}});
        const int employee = addEmployee(u"Bąk"_s, u"Jan"_s);
        // Three near misses, each failing one condition: another name, another schema, and a
        // template entry instead of an employee's.
        addEntry(schema, EmployeeEntry, employee, {{u"KAD_TEKST1"_s, u"Pierwsza pomoc"_s}});
        addEntry(other, EmployeeEntry, employee, {{u"KAD_TEKST1"_s, u"BHP"_s}});
        addEntry(schema, TemplateEntry, employee, {{u"KAD_TEKST1"_s, u"BHP"_s}});

        // A leap day on purpose: the proposed date is one year on, and as 2025 has no 29 February
        // it becomes 2025-02-28.
        FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
        TPRACOWF7 window;
        // The same four values that TPRACOWF6 hands over, set before the window is shown and its
        // list read.
        window.Poledaty = u"KAD_DATA1"_s;
        window.PoleNazwy = u"KAD_TEKST1"_s;
        window.WartoscNazwy = u"BHP"_s;
        window.KAS_ID = schema;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.EDATA->text(), u"2025-02-28"_s);
        // The schema's employee entries of the name, by KON_SKROT, all marked.
        GridQueryModel *qs = window.DS->model();
        QCOMPARE(keys(*qs, u"KAD_ID"_s), QList<int>({adamski, lis, zielinska}));
        QCOMPARE(qs->markedCount(), 3);

        // One entry loses its mark, so that the run shows both a changed and an untouched row.
        qs->setMarked(*qs->rowOfKey(lis), false);
        window.Wykonaj();
        QVERIFY(window.isVisible());
        // Reads the date from the table, not from the grid, to prove that it was written.
        const auto dateOf = [this](int id) {
            return db::toDate(db::selectValue(db(), u"SELECT KAD_DATA1 FROM zkart WHERE KAD_ID = :ID"_s, {{u":ID"_s, id}}));
        };
        QCOMPARE(dateOf(adamski), QDate(2025, 2, 28));
        QCOMPARE(dateOf(zielinska), QDate(2025, 2, 28));
        QCOMPARE(dateOf(lis), old);
        // Confirming sets the date field but leaves no change stamp, not even on the two rows it
        // wrote.
        QCOMPARE(count(u"SELECT COUNT(*) FROM zkart WHERE KAD_DATA_ZMI IS NOT NULL"_s), 0);
        // The marks outlast the run: three less the one taken off.
        QCOMPARE(qs->markedCount(), 2);

        // The calendar's date goes into EDATA.
        test::answerModal<TDATAF>([](TDATAF &picker) {
            // The picker starts from the date in EDATA, so 2025-02-28 plus three days gives
            // 2025-03-03.
            picker.DATA = picker.DATA.addDays(3);
            return QDialog::Accepted;
        });
        window.EDS1Click();
        QCOMPARE(window.EDATA->text(), u"2025-03-03"_s);
        window.reject();

        // A field name that is not a column of zkart is refused.
        QVERIFY_THROWS_EXCEPTION(std::exception, ConfirmationSql(u"KAD_TEKST1; DROP TABLE zkart"_s, u"KAD_DATA1"_s));
    }

    // --- Plan and statement ------------------------------------------------------------

    void planAndStatementOfFebruary()
    {
        const int schema = addSchema(1, EntryListSchema, u"Szkolenia"_s,
                                     {{u"KAS_TEKST1"_s, u"Nazwa"_s}, {u"KAS_TEKST2"_s, u"  "_s}, {u"KAS_TERMIN"_s, 1}});
        const int employee = addEmployee(u"Nowak"_s, u"Jan"_s);
        // Due at 17:30 on the last day: it belongs to the plan, so the upper limit has to take in
        // the whole of 29 February and not just its midnight. Its KAD_DATA lies in 2023 and keeps
        // it out of the statement.
        const int lastDay = addEntry(schema, EmployeeEntry, employee,
                                     {{u"KAD_TERMIN"_s, QDateTime(QDate(2024, 2, 29), QTime(17, 30))},
                                      {u"KAD_DATA"_s, QDate(2023, 5, 5)}});
        // The opposite case: due at midnight on 1 March, the first moment outside the plan, but
        // with a KAD_DATA on the first day of the statement.
        const int nextMonth = addEntry(schema, EmployeeEntry, employee,
                                       {{u"KAD_TERMIN"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                                        {u"KAD_DATA"_s, QDate(2024, 2, 1)}});
        // Lies on a limit of the month in both fields, so it is expected in both lists.
        const int firstDay = addEntry(schema, EmployeeEntry, employee,
                                      {{u"KAD_TERMIN"_s, QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
                                       {u"KAD_DATA"_s, QDate(2024, 2, 29)}});
        // This entry and the next have both dates in the middle of February. Only the entry type
        // keeps the first out, and only the schema key the second.
        addEntry(schema, TemplateEntry, employee,
                 {{u"KAD_TERMIN"_s, QDateTime(QDate(2024, 2, 15), QTime(0, 0))}, {u"KAD_DATA"_s, QDate(2024, 2, 15)}});
        addEntry(schema + 1, EmployeeEntry, employee,
                 {{u"KAD_TERMIN"_s, QDateTime(QDate(2024, 2, 15), QTime(0, 0))}, {u"KAD_DATA"_s, QDate(2024, 2, 15)}});

        // A day within the month is enough: the range offered runs from the first to the last day,
        // here the 29th.
        FixedClock clock(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        // With `plan` set the list picks entries by KAD_TERMIN, otherwise by KAD_DATA. The title
        // is the same for both.
        for (const bool plan : {true, false}) {
            TSYSF &list = PrepareHrCardPlan(schema, plan);
            QCOMPARE(list.objectName(), u"PRACOWF7"_s);
            QCOMPARE(list.TYTUL, u"Plan Szkolenia"_s);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            QCOMPARE(list.EOD->text(), u"2024-02-01"_s);
            QCOMPARE(list.EDO->text(), u"2024-02-29"_s);
            QVERIFY(!list.Sterowanie1->isVisible());
            QVERIFY(list.Sterowanie2->isVisible());
            for (QAction *a : {list.Action1, list.Action2, list.Action3, list.Action4, list.Action5, list.Action6})
                QVERIFY(!a->isVisible());
            QList<int> ids = keys(*list.QS);
            // The order of the list is not under test here. Sorted keys follow the order of
            // insertion: lastDay, nextMonth, firstDay.
            std::sort(ids.begin(), ids.end());
            if (plan)
                QCOMPARE(ids, QList<int>({lastDay, firstDay}));
            else
                QCOMPARE(ids, QList<int>({nextMonth, firstDay}));
            // A caption of blanks shows its column in the plan.
            QVERIFY(list.DS->isColumnVisible(u"KAD_TEKST2"_s));
            // Text 3 has no caption at all, unlike the two blanks of text 2, and stays hidden.
            QVERIFY(!list.DS->isColumnVisible(u"KAD_TEKST3"_s));
            QVERIFY(list.DS->isColumnVisible(u"KAD_TERMIN"_s));
            // Closed before the next pass prepares the list with the other setting.
            list.reject();
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc code is included after it, where the
// full definition is known.
TMR_TEST_MAIN(HrCardsTest)
#include "test_hr_cards.moc"
