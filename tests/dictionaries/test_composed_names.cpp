/*
 * The first tests call the naming and layout rules directly, without a window. The later ones
 * insert an entry, open the dictionary window on its kind and type through the grid's model, then
 * compare the cell shown with the row stored in the database. Together they check that the source
 * columns feed SLO_PAR11 in a fixed order and that the layout of one kind does not leak into
 * another.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "dictionaries/dictionary_kinds.h"
#include "dictionaries/dictionary_rules.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"

#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

// The production kinds 131, 133, 158 and 162: the composed name in
// SLO_PAR11 (rebuilt from the source columns of 131, 133 and 162 when one
// of them is written, never for 158), the columns they add and their
// fixed positions, and the window keeping the composed name as the user
// types.
class ComposedNamesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int entry(int kind, const QVariantMap &more)
    {
        QVariantMap values = more;
        // The kind goes in last, so it replaces any SLO_SLOWNIK the caller passed in the map.
        values.insert(u"SLO_SLOWNIK"_s, kind);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    QString stored(int id, const QString &field)
    {
        // A column name cannot be bound as a parameter, so the field is joined into the statement
        // and must be a plain column name; the id is bound.
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}})
            .toString();
    }

    static void type(TSLOWNIKF &w, const QString &field, const QString &text)
    {
        GridQueryModel *model = w.DS->model();
        // Writing with EditRole takes the same path as a cell editor handing over its text, and it
        // always hits the current row. A failed QVERIFY leaves only this helper, so the calling
        // test goes on to its next line.
        QVERIFY(model->setData(model->index(w.DS->currentRow(), w.DS->columnOf(field)), text, Qt::EditRole));
    }

    static QString cell(TSLOWNIKF &w, const QString &field)
    {
        // This reads the value the grid holds, while stored() reads the database; the window tests
        // use both, because the two can change at different moments.
        return w.DS->model()->value(w.DS->currentRow(), field).toString();
    }

private slots:
    void init()
    {
        // wSYSTEM is shared by the whole program, so it is emptied before the values are set and
        // nothing from an earlier test remains.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup() { m_database.reset(); }

    void composition_data()
    {
        QTest::addColumn<int>("kind");
        // The texts stand in the order of the kind's source columns, one for each source, with
        // empty ones included.
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("name");
        QTest::newRow("131: empty and blank sources left out")
            << 131 << QStringList{u"Hartowanie"_s, QString(), u"PN EN 10083"_s, u"   "_s}
            << u"Hartowanie PN EN 10083"_s;
        QTest::newRow("131: every source blank") << 131 << QStringList{QString(), u" "_s, QString(), QString()}
                                                 << QString();
        QTest::newRow("162: the name among the sources")
            << 162 << QStringList{u"epoksyd"_s, QString(), u"K-200"_s, u"szary"_s, u"mat"_s}
            << u"epoksyd K-200 szary mat"_s;
        // Six empty sources lie between the two filled ones, yet only one space joins them. The
        // double space inside the first text stays, so the parts are not tidied internally.
        QTest::newRow("133: inner blanks kept, last source only")
            << 133
            << QStringList{u"cynk  galw."_s, QString(), QString(), QString(), QString(), QString(), QString(), u"tak"_s}
            << u"cynk  galw. tak"_s;
        QTest::newRow("158: no composed name") << 158 << QStringList{} << QString();
    }

    void composition()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(QString, name);
        // ComposeName() is not told the kind, so this check ties each data row to the kind's real
        // source list. For 158 both sizes are 0, meaning that the kind has no sources at all.
        QCOMPARE(ComposedNameSources(kind).size(), values.size());
        QCOMPARE(ComposeName(values), name);
    }

    // Positions as the grid counts them: 0 is the selection column.
    void positions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("placed"); // "position field"
        // Only some columns are listed, chosen as samples along the row; the general checks in
        // positions() cover the rest for gaps such as repeated fields.
        QTest::newRow("131") << 131 << 1050
                             << QStringList{u"1 SLO_ID"_s,     u"2 SLO_PAR6"_s,    u"6 SLO_PAR11"_s,
                                            u"9 SLO_NAZWA"_s,  u"11 SLO_PAR9"_s,   u"12 SLO_POZZAK"_s,
                                            u"20 SLO_GRUPA"_s, u"22 SLO_KONTO"_s,  u"23 SLO_NORMA1"_s,
                                            u"34 SLO_NORMA12"_s, u"35 SLO_PN1"_s,  u"42 SLO_KOL4"_s,
                                            u"43 SLO_KOLOR"_s};
        QTest::newRow("133") << 133 << 1000
                             << QStringList{u"2 SLO_KOD"_s,     u"4 SLO_PN3"_s,     u"12 SLO_PN4"_s,
                                            u"13 SLO_PAR12"_s,  u"14 SLO_PAR11"_s,  u"16 SLO_NAZWA"_s,
                                            u"19 SLO_PN1"_s,    u"20 SLO_GRUPA"_s,  u"23 SLO_POZZAK"_s,
                                            u"24 SLO_NORMA1"_s, u"36 SLO_KOL1"_s,   u"39 SLO_KOL4"_s};
        // The two kinds share one set of expectations, so a change to the column order of either
        // must also be made to the other or split here.
        for (const int kind : {158, 162}) {
            QTest::addRow("%d", kind) << kind << 1000
                                      << QStringList{u"2 SLO_PAR6"_s,   u"7 SLO_PAR11"_s,  u"8 SLO_PN1"_s,
                                                     u"9 SLO_GRUPA"_s,  u"12 SLO_PAR2"_s,  u"16 SLO_KOD"_s,
                                                     u"19 SLO_PAR12"_s, u"22 SLO_PAR5"_s,  u"23 SLO_NORMA1"_s,
                                                     u"34 SLO_NORMA12"_s, u"38 SLO_KOL4"_s};
        }
    }

    void positions()
    {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(QStringList, placed);
        const DictionaryLayout layout = layoutFor(kind, {});
        QCOMPARE(layout.width, width);
        QStringList fields = layout.fields();
        for (const QString &p : std::as_const(placed)) {
            // The text "6 SLO_PAR11" gives position 6, which is index 5 in fields, since that list
            // leaves out the selection column. value() returns an empty string beyond the end, so
            // a list that is too short fails the comparison instead of crashing.
            const int position = p.section(u' ', 0, 0).toInt();
            QCOMPARE(u"%1 %2"_s.arg(position).arg(fields.value(position - 1)), p);
        }
        QCOMPARE(fields.last(), u"SLO_KOLOR"_s);
        QVERIFY(!layout.isVisible(u"SLO_KOLOR"_s));
        // removeDuplicates() returns how many entries it removed, so 0 means that no field is
        // placed twice. It changes the local list, so it comes after the checks that use
        // positions.
        QCOMPARE(fields.removeDuplicates(), 0);
        QVERIFY(!layout.hasSingleDefault());
        QCOMPARE(layout.column(u"SLO_PAR11"_s)->title, u"Opis usługi"_s);
        QCOMPARE(layout.column(u"SLO_NORMA11"_s)->title, u"Norma Volvo"_s);
    }

    // The kinds' own titles and widths, whichever kind showed before.
    void ownTitles()
    {
        // Both layouts are built before either is checked, so settings of 133 that spilled into
        // 131 would show up below.
        const DictionaryLayout part = layoutFor(131, {});
        const DictionaryLayout coating = layoutFor(133, {});
        QCOMPARE(part.column(u"SLO_PN1"_s)->title, u"Indeks"_s);
        QCOMPARE(part.column(u"SLO_PN1"_s)->header, u"PN1"_s);
        QCOMPARE(coating.column(u"SLO_PN1"_s)->title, u"Indeks operacji VOR TECHNO"_s);
        QCOMPARE(coating.column(u"SLO_POZZAK"_s)->title, u"Nr.PN w VOR Operacje USŁUGA"_s);
        QCOMPARE(part.column(u"SLO_POZZAK"_s)->title, u"Poz.zakładowa INDEKS"_s);
        QCOMPARE(part.column(u"SLO_PAR9"_s)->title, u"Odwodorowywanie"_s);
        QVERIFY(!part.column(u"SLO_PAR9"_s)->checkBox);
        QVERIFY(!part.isVisible(u"SLO_KOD"_s));
        // A hidden column is still part of the layout: it can be looked up and has a width, but
        // its title is empty.
        QCOMPARE(part.column(u"SLO_KOD"_s)->title, QString());
        QCOMPARE(part.column(u"SLO_KOD"_s)->width, 30);
        QVERIFY(!part.isVisible(u"SLO_PAR12"_s));
        QVERIFY(coating.isVisible(u"SLO_PAR12"_s));
        QCOMPARE(coating.column(u"SLO_PAR9"_s)->title, u"Nazwa pasywacji"_s);
    }

    // Typing into a source updates "Opis usługi" at once; typing into
    // "Opis usługi" changes nothing else; kind 158 composes nothing.
    void windowKeepsComposedName()
    {
        // SLO_PAR11 is left unset and SLO_PAR7 is missing, so the typing below has a gap to fill.
        // The name "Wałek" never appears in the result, because SLO_NAZWA is not a source for 131.
        const int part = entry(131, {{u"SLO_NAZWA"_s, u"Wałek"_s},
                                     {u"SLO_PAR6"_s, u"Hartowanie"_s},
                                     {u"SLO_PAR3"_s, u"58 HRC"_s}});
        TSLOWNIKF w;
        w.call().newCall(131);
        w.show();
        QCOMPARE(w.DS->captionOf(w.DS->columnOf(u"SLO_PAR7"_s)), u"Norma"_s);
        QCOMPARE(w.DS->fieldsInDisplayOrder().last(), u"SLO_KOLOR"_s);
        QVERIFY(!w.DS->isColumnVisible(u"SLO_KOLOR"_s));
        type(w, u"SLO_PAR7"_s, u"PN EN 10083"_s);
        // The new text lands between the two existing parts, by source order and not by the order
        // of typing. The cell is polled because the grid may refresh only once events are
        // processed; the stored value is then compared directly.
        QTRY_COMPARE(cell(w, u"SLO_PAR11"_s), u"Hartowanie PN EN 10083 58 HRC"_s);
        QCOMPARE(stored(part, u"SLO_PAR11"_s), u"Hartowanie PN EN 10083 58 HRC"_s);
        QCOMPARE(w.currentId(), part);

        type(w, u"SLO_PAR11"_s, u"Własny opis"_s);
        QCOMPARE(stored(part, u"SLO_PAR11"_s), u"Własny opis"_s);
        QCOMPARE(stored(part, u"SLO_PAR7"_s), u"PN EN 10083"_s);
        // Clearing a source rebuilds the name from what is left and overwrites "Własny opis". A
        // description typed by hand therefore lasts only until the next change to a source.
        type(w, u"SLO_PAR3"_s, QString());
        QTRY_COMPARE(cell(w, u"SLO_PAR11"_s), u"Hartowanie PN EN 10083"_s);
        w.reject();

        // The same window object is reused for 158. SLO_PAR6 feeds the name in 131, so writing it
        // here shows that the rule follows the current kind and leaves "ręcznie" alone.
        const int service = entry(158, {{u"SLO_NAZWA"_s, u"Cynkowanie"_s}, {u"SLO_PAR11"_s, u"ręcznie"_s}});
        w.call().newCall(158);
        w.show();
        QCOMPARE(w.DS->captionOf(w.DS->columnOf(u"SLO_PAR11"_s)), u"Opis usługi"_s);
        type(w, u"SLO_PAR6"_s, u"Opis"_s);
        QCOMPARE(stored(service, u"SLO_PAR6"_s), u"Opis"_s);
        QCOMPARE(stored(service, u"SLO_PAR11"_s), u"ręcznie"_s);
        w.reject();
    }

    // A composition longer than SLO_PAR11 is cut to the column's width.
    void longCompositionIsCut()
    {
        const int id = entry(133, {{u"SLO_NAZWA"_s, u"Powłoka"_s}});
        TSLOWNIKF w;
        w.call().newCall(133);
        w.show();
        QCOMPARE(w.DS->captionOf(w.DS->columnOf(u"SLO_PN1"_s)), u"Indeks operacji VOR TECHNO"_s);
        // Each source gets its own letter, so a part in the wrong place would show in the
        // comparison.
        type(w, u"SLO_PAR7"_s, QString(200, u'n'));
        type(w, u"SLO_PAR2"_s, QString(100, u'k'));
        type(w, u"SLO_PAR3"_s, QString(100, u'p'));
        type(w, u"SLO_PAR12"_s, QString(200, u'o'));
        const QString full =
            QString(200, u'n') + u' ' + QString(100, u'k') + u' ' + QString(100, u'p') + u' ' + QString(200, u'o');
        // The full text has 200 + 1 + 100 + 1 + 100 + 1 + 200 = 603 characters. The first 500 hold
        // the n, k and p parts with their spaces, 403 in all, and then 97 of the 200 letters o.
        const QString expected = full.left(500);
        QCOMPARE(stored(id, u"SLO_PAR11"_s), expected);
        w.reject();
    }
};

TMR_TEST_MAIN(ComposedNamesTest)
#include "test_composed_names.moc"
