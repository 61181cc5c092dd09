/*
 * Stores grid layouts in table sgrid and reads them back through LoadSaveGridLayout, whose mode
 * argument picks the operation and the row it works on. A test builds a GridLayout in memory,
 * stores it, loads it into a newly designed grid and compares columns, or the stored text through
 * storedLayout(). Slot 2 of wSYSTEM names the current user, so changing it between two calls
 * changes whose row is used. The boolean result tells whether a layout was applied as it stands;
 * after false the grid may still have taken over part of the stored settings.
 */
#include "test_main.h"
#include "connected_database.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/records/records.h"
#include "foundation/data/user_settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The caption is the field name in lower case, so a test can tell the grid's own caption from one
// that came out of a stored layout.
GridColumn column(const QString &field, int width = 80, bool visible = true)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = field.toLower();
    c.width = width;
    c.visible = visible;
    return c;
}

// The grid of the fixture as its window builds it: six columns.
GridLayout designedGrid()
{
    // Six columns are one more than the five that aSmallLayoutIsNotTakenOver() stores, so a stored
    // copy of this grid still gives its settings to a grid whose columns have changed.
    GridLayout grid;
    for (const QString &field : {u"KON_ID"_s, u"KON_KOD"_s, u"KON_NAZWA"_s, u"KON_MIASTO"_s,
                                 u"KON_NIP"_s, u"KON_UWAGI"_s})
        grid.columns.append(column(field));
    return grid;
}

// Gives the column order alone, for tests where widths, captions and visibility are checked
// separately.
QStringList fieldsOf(const GridLayout &grid)
{
    QStringList fields;
    for (const GridColumn &c : grid.columns)
        fields.append(c.fieldName);
    return fields;
}

// The rows are found under DBS_FORM = 'KONTRAHF', so the "_2" at the end is not part of the stored
// key.
const QString form = u"KONTRAHF_2"_s;
const QString gridName = u"DS"_s;

} // namespace

// Grid layouts per user, form and grid: defaults, the form's own layout,
// templates, and a layout that no longer fits its grid.
class GridLayoutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    // The user may also be one of the reserved names "Default", "Formularz" and "Szablon", under
    // which shared layouts are kept. A missing row and an emptied one both come back as an empty
    // string, so a comparison with QString() does not tell them apart.
    QString storedLayout(const QString &user, const QString &name = gridName)
    {
        return db::selectValue(db(), u"SELECT DBS_GRID FROM sgrid WHERE DBS_USER = :U AND DBS_FORM = 'KONTRAHF' AND DBS_NAME = :N"_s,
                               {{u":U"_s, user}, {u":N"_s, name}})
            .toString();
    }

    // The user's layout: order changed, one column hidden, widths and captions set.
    GridLayout customised()
    {
        GridLayout grid = designedGrid();
        // The indices below count after this move: the order is now KON_NAZWA, KON_ID, KON_KOD,
        // KON_MIASTO, KON_NIP, KON_UWAGI, which makes 3 KON_MIASTO and 5 KON_UWAGI.
        grid.columns.move(2, 0); // KON_NAZWA first
        grid.columns[0].width = 250;
        grid.columns[0].caption = u"Nazwa kontrahenta"_s;
        grid.columns[3].visible = false; // KON_MIASTO
        grid.columns[5].display = {{u"alignment"_s, u"right"_s}, {u"format"_s, u"0.00"_s}};
        return grid;
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        // Tests that switch to another user need not switch back, because the user is set again
        // before the next one.
        wSYSTEM.set(2, u"ANNA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
    }

    void serialisationKeepsEveryColumnSetting()
    {
        const GridLayout grid = customised();
        const std::optional<QList<GridColumn>> back = parseGridColumns(serializeGridColumns(grid.columns));
        QVERIFY(back);
        QCOMPARE(*back, grid.columns);
        // Text that is empty, not in the expected format or marked with format number 99 gives no
        // value at all, not an empty column list.
        QVERIFY(!parseGridColumns(QString()));
        QVERIFY(!parseGridColumns(u"<Columns>obcy format</Columns>"_s));
        QVERIFY(!parseGridColumns(u"{\"format\":99,\"columns\":[{}]}"_s));
    }

    void storedLayoutComesBackForItsUserOnly()
    {
        GridLayout grid = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, grid, GridStore));

        GridLayout loaded = designedGrid();
        QVERIFY(LoadSaveGridLayout(form, gridName, loaded, GridLoad));
        QCOMPARE(loaded.columns, customised().columns);
        QCOMPARE(loaded.appearance, GridAppearance());

        // BOGDAN has no row, and neither a form layout nor a default exists to fall back on, so
        // the load gives false and leaves the grid as designed.
        wSYSTEM.set(2, u"BOGDAN"_s);
        GridLayout other = designedGrid();
        QVERIFY(!LoadSaveGridLayout(form, gridName, other, GridLoad));
        QCOMPARE(other.columns, designedGrid().columns);
    }

    void aGridThatGainedAColumnKeepsItsOwnColumns()
    {
        GridLayout stored = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, stored, GridStore));

        GridLayout grid = designedGrid();
        grid.columns.insert(3, column(u"KON_TELEFON"_s, 90));
        // Changed after storing, so the check further down shows that a grid which no longer fits
        // keeps its own captions.
        grid.columns[1].caption = u"Kod (nowy)"_s;
        // False here means the stored layout did not fit, not that nothing happened: order, width
        // and visibility are still taken over, while captions and display settings stay the grid's
        // own. KON_TELEFON, unknown to the stored layout, goes to the end with its width of 90.
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(fieldsOf(grid), (QStringList{u"KON_NAZWA"_s, u"KON_ID"_s, u"KON_KOD"_s, u"KON_MIASTO"_s,
                                              u"KON_NIP"_s, u"KON_UWAGI"_s, u"KON_TELEFON"_s}));
        QCOMPARE(grid.columns[0].width, 250);
        QCOMPARE(grid.columns[0].caption, u"kon_nazwa"_s); // the grid's own caption
        QVERIFY(!grid.columns[3].visible);
        QVERIFY(grid.columns[2].visible);
        QCOMPARE(grid.columns[2].caption, u"Kod (nowy)"_s);
        QCOMPARE(grid.columns[6].width, 90);
        QVERIFY(grid.columns[5].display.isEmpty());
    }

    void aGridThatLostAColumnTakesTheRemainingSettings()
    {
        GridLayout stored = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, stored, GridStore));
        GridLayout grid = designedGrid();
        grid.columns.removeAt(1); // KON_KOD is gone
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(fieldsOf(grid), (QStringList{u"KON_NAZWA"_s, u"KON_ID"_s, u"KON_MIASTO"_s, u"KON_NIP"_s,
                                              u"KON_UWAGI"_s}));
        // Index 2 is KON_MIASTO, hidden in the stored layout; the missing KON_KOD does not shift
        // settings onto a neighbouring column.
        QVERIFY(!grid.columns[2].visible);
    }

    void aSmallLayoutIsNotTakenOver()
    {
        // A stored layout of five columns or fewer gives nothing to a grid it no longer fits.
        GridLayout small;
        // Width 30 and hidden, against 80 and visible in the grid below, so a setting taken over
        // by mistake would show.
        for (const QString &field : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})
            small.columns.append(column(field, 30, false));
        QVERIFY(LoadSaveGridLayout(form, gridName, small, GridStore));
        GridLayout grid;
        for (const QString &field : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s})
            grid.columns.append(column(field));
        const GridLayout own = grid;
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(grid.columns, own.columns);
    }

    void markColumnsMatchAStoredColumnWithoutField()
    {
        GridLayout stored = designedGrid();
        stored.columns.prepend(column(QString(), 25));
        QVERIFY(LoadSaveGridLayout(form, gridName, stored, GridStore));
        GridLayout grid = designedGrid();
        grid.columns.prepend(column(u"DS_OZN"_s, 20));
        // The stored column without a field name counts as a match for DS_OZN, so the layout fits
        // and the load gives true with the stored columns, width 25 included.
        QVERIFY(LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(grid.columns, stored.columns);
    }

    void newDefaultEmptiesEveryOtherLayout()
    {
        GridLayout mine = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, mine, GridStore));
        GridLayout formOwn = designedGrid();
        QVERIFY(LoadSaveGridLayout(form, gridName, formOwn, GridStoreForm));
        QVERIFY(LoadSaveGridLayout(u"INNYF"_s, gridName, mine, GridStore)); // another form keeps its layout

        GridLayout newDefault = designedGrid();
        newDefault.columns[4].width = 123;
        // Storing a default empties the user's row and the form's own row for this form and grid,
        // so the new default is what the next load finds.
        QVERIFY(LoadSaveGridLayout(form, gridName, newDefault, GridStoreDefault));
        QCOMPARE(storedLayout(u"ANNA"_s), QString());
        QCOMPARE(storedLayout(u"Formularz"_s), QString());
        QVERIFY(!db::selectValue(db(), u"SELECT DBS_GRID FROM sgrid WHERE DBS_FORM = 'INNYF'"_s).toString().isEmpty());

        // The user's next load copies the new default into the user's row.
        GridLayout grid = designedGrid();
        QVERIFY(LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(grid.columns[4].width, 123);
        QCOMPARE(storedLayout(u"ANNA"_s), storedLayout(u"Default"_s));
        // So does a user who never had one.
        wSYSTEM.set(2, u"CEZARY"_s);
        GridLayout fresh = designedGrid();
        QVERIFY(LoadSaveGridLayout(form, gridName, fresh, GridLoad));
        QCOMPARE(storedLayout(u"CEZARY"_s), storedLayout(u"Default"_s));

        // Mode 14 reads the default without checking it against the grid.
        GridLayout other;
        // One column that the default does not have; getting six back shows that the list was
        // replaced as a whole.
        other.columns.append(column(u"X"_s));
        QVERIFY(LoadSaveGridLayout(form, gridName, other, GridLoadDefault));
        QCOMPARE(other.columns.size(), 6);
    }

    void resetToTheFormsOwnLayout()
    {
        GridLayout formOwn = designedGrid();
        formOwn.columns[0].width = 11;
        QVERIFY(LoadSaveGridLayout(form, gridName, formOwn, GridStoreForm));
        GridLayout mine = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, mine, GridStore));

        // The layout passed in is overwritten: it goes in as the customised one and comes back
        // with the form's columns, first width 11, and the user's row then holds the same text.
        QVERIFY(LoadSaveGridLayout(form, gridName, mine, GridResetToForm));
        QCOMPARE(mine.columns, formOwn.columns);
        QCOMPARE(storedLayout(u"ANNA"_s), storedLayout(u"Formularz"_s));

        // Without the form's own layout the user's row is emptied and the grid kept.
        wSYSTEM.set(2, u"BOGDAN"_s);
        GridLayout other = customised();
        QVERIFY(LoadSaveGridLayout(u"INNYF"_s, gridName, other, GridStore));
        QVERIFY(!LoadSaveGridLayout(u"INNYF"_s, gridName, other, GridResetToForm));
        QCOMPARE(other.columns, customised().columns);
        QVERIFY(db::selectValue(db(), u"SELECT DBS_GRID FROM sgrid WHERE DBS_FORM = 'INNYF'"_s).toString().isEmpty());
    }

    void namedTemplates()
    {
        GridLayout t = customised();
        QVERIFY(LoadSaveGridLayout(form, gridName, t, GridStoreTemplate, u"Mój układ"_s));
        // Templates are kept under the user name "Szablon", with the template name appended to the
        // grid name: "DS" and "Mój układ" give "DSMój układ".
        QVERIFY(!storedLayout(u"Szablon"_s, u"DSMój układ"_s).isEmpty());
        GridLayout grid = designedGrid();
        QVERIFY(LoadSaveGridLayout(form, gridName, grid, GridLoadTemplate, u"Mój układ"_s));
        QCOMPARE(grid.columns, customised().columns);
        QVERIFY(LoadSaveGridLayout(form, gridName, grid, GridDeleteTemplate, u"Mój układ"_s));
        // The second delete finds no template and gives false.
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridDeleteTemplate, u"Mój układ"_s));
        GridLayout again = designedGrid();
        QVERIFY(!LoadSaveGridLayout(form, gridName, again, GridLoadTemplate, u"Mój układ"_s));
        QCOMPARE(again.columns, designedGrid().columns);
    }

    void appearanceFromTheUsersSettings()
    {
        UserSetting(UserListColor, u"255"_s);
        UserSetting(UserActiveRowColor, u"zielony"_s);
        UserSetting(UserListFont, u"name=\"Arial\";size=\"9\";"_s);
        GridLayout grid = designedGrid();
        grid.appearance.stripes = true;
        // No layout is stored, hence false, but the appearance is filled from the user's settings
        // all the same. "255" becomes the number 255, "zielony" is not a number and gives the
        // default colour, and the stripes switched on beforehand are reset.
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(grid.appearance.color, 255);
        QCOMPARE(grid.appearance.selectedColor, GridAppearance::defaultSelectedColor);
        QCOMPARE(grid.appearance.font, u"name=\"Arial\";size=\"9\";"_s);
        QVERIFY(grid.appearance.classicStyle);
        QVERIFY(!grid.appearance.stripes);
    }

    void databaseErrorsGiveFalse()
    {
        // With the connection closed, storing and loading report false instead of letting an
        // exception out, and the grid keeps its columns.
        m_fixture->dane().Close();
        GridLayout grid = designedGrid();
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridStore));
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, GridLoad));
        QCOMPARE(grid.columns, designedGrid().columns);
        QVERIFY(!LoadSaveGridLayout(form, gridName, grid, 7)); // not a mode
    }
};

TMR_TEST_MAIN(GridLayoutTest)
#include "test_grid_layout.moc"
