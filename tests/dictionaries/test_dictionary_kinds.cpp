/*
 * Checks the dictionary layout rules as plain calls, with no database or window: each test builds
 * a LayoutContext, passes it with a kind number to layoutFor and compares the DictionaryLayout
 * that comes back, while resultFields asks resultField directly. Contexts start from plain() and
 * change just the fields a case is about, so a difference in the result can be traced to that
 * field. Slots ending in _data fill a table, and Qt Test runs the slot of the same name once per
 * row. The tests share no state, so rows and slots can be added or reordered freely.
 */
#include "test_main.h"

#include "dictionaries/dictionary_kinds.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/data/named_dictionary_kinds.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

namespace {

// The baseline context. Its previousCaption is a recognisable word so that callerCaptions() can
// tell when a layout fell back to it: kind 3000 must come out captioned "Waluta". Fields not set
// here keep the defaults of LayoutContext.
LayoutContext plain()
{
    LayoutContext c;
    c.moduleCode = u"TMR"_s;
    c.previousCaption = u"Waluta"_s;
    return c;
}

// Keeps the order of layout.columns, so comparing the result with a list checks the sequence of
// the visible columns as well as which ones they are.
QStringList visibleFields(const DictionaryLayout &layout)
{
    QStringList fields;
    for (const DictionaryColumn &c : layout.columns) {
        if (c.visible)
            fields.append(c.field);
    }
    return fields;
}

} // namespace

// The catalogue of kinds: captions as the program shows them, the layouts
// the other areas rely on, and the conditions inside layouts.
class DictionaryKindsTest : public QObject
{
    Q_OBJECT

private slots:
    // Captions are compared letter for letter, so the misspelled ones and the trailing blank of
    // kind 191 are fixed by these rows: tidying one in the catalogue fails its row. A kind range
    // is sampled by one number inside it, for example 224 for 222-226.
    void captions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("151 typo") << 151 << u"Potencjalne przyczyny / maechanizmy Usterki"_s;
        QTest::newRow("191 trailing blank") << 191 << u"Miejsce odprawy / dostawy "_s;
        QTest::newRow("234 typo") << 234 << u"Opertorzy kolejowi"_s;
        QTest::newRow("253 typo") << 253 << u"Stcje"_s;
        QTest::newRow("380 typo") << 380 << u"Słownik dokumentóww TrimoMobile"_s;
        QTest::newRow("90") << 90 << u"Wzorcowy harmonogram czasu pracy"_s;
        QTest::newRow("range 222-226") << 224 << u"Technika wykonania"_s;
        QTest::newRow("range 303-320") << 311 << u"Technika wykonania"_s;
        QTest::newRow("range 1531-1540") << 1535 << u"Słownik"_s;
        QTest::newRow("caption only, reset layout") << 5 << u"Źródło kontaktu"_s;
    }

    void captions()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        const DictionaryLayout layout = layoutFor(kind, plain());
        QCOMPARE(layout.caption, caption);
        // A kind without a layout also gets a caption and usable columns, so known is what tells a
        // catalogued kind from the fallback.
        QVERIFY(layout.known);
    }

    // Kinds captioned by the caller, kind 117, and a kind without layout.
    void callerCaptions()
    {
        // One context is changed step by step here, so the order of the statements matters: the
        // name serves kinds 200 and 1200, is cleared before 330, and the code is set last for 117.
        LayoutContext c = plain();
        c.callerName = u"Grupy cennika"_s;
        QCOMPARE(layoutFor(200, c).caption, u"Grupy cennika"_s);
        QCOMPARE(layoutFor(1200, c).caption, u"Grupy cennika"_s);
        // With no caller name, kind 330 must show the general caption "Słowniki" and not an empty
        // one.
        c.callerName.clear();
        QCOMPARE(layoutFor(330, c).caption, u"Słowniki"_s);
        c.callerCode = u"MAT"_s;
        QCOMPARE(layoutFor(117, c).caption, u"Podgrupy dla MAT"_s);

        // An uncatalogued kind still gives a layout that can be shown: the previous caption, width
        // 350, and code and name as the visible columns.
        const DictionaryLayout unknown = layoutFor(3000, plain());
        QVERIFY(!unknown.known);
        QCOMPARE(unknown.caption, u"Waluta"_s);
        QCOMPARE(unknown.width, 350);
        QCOMPARE(visibleFields(unknown), (QStringList{u"SLO_KOD"_s, u"SLO_NAZWA"_s}));
        QCOMPARE(unknown.column(u"SLO_KOD"_s)->title, u"Kod"_s);
        QCOMPARE(unknown.column(u"SLO_KOD"_s)->length, 200);
    }

    // The shift schemes the schedule generation reads: three free text
    // columns of the widths the generation's texts need, no mask.
    void shiftSchemes()
    {
        const DictionaryLayout l = layoutFor(ShiftSchemeKind, plain());
        QCOMPARE(l.width, 550);
        QCOMPARE(visibleFields(l), (QStringList{u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s}));
        QCOMPARE(l.column(u"SLO_KOD"_s)->length, 5);
        QCOMPARE(l.codeMask(), QString());
        QCOMPARE(l.column(u"SLO_NAZWA"_s)->length, 30);
        QCOMPARE(l.column(u"SLO_PAR1"_s)->title, u"Godziny"_s);
        QCOMPARE(l.column(u"SLO_PAR1"_s)->length, 30);
        QCOMPARE(l.column(u"SLO_PAR2"_s)->title, u"Rodzaj"_s);
        QCOMPARE(l.column(u"SLO_PAR2"_s)->length, 8);
        // The two default settings are independent: this kind takes its default row from the
        // caller and yet has no single default.
        QVERIFY(l.defaultRowFromCaller);
        QVERIFY(!l.hasSingleDefault());
        QVERIFY(l.column(u"SLO_PAR1"_s)->pickList.isEmpty());
    }

    // A row names one column of one kind and the title and visibility it must have. A column the
    // layout leaves alone is hidden and titled with its own field name, as SLO_PAR7 is for kind 2
    // in TMR. Hidden does not imply untitled, though: SLO_LICZBA1 of kind 49 is hidden under the
    // title "Stanowisk".
    void conditions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("parameter299");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header");

        QTest::newRow("2 in TMR") << 2 << u"TMR"_s << QString() << false << 0 << u"SLO_PAR7"_s << false
                                  << u"SLO_PAR7"_s << QString();
        QTest::newRow("2 in TRIMO") << 2 << u"TRIMO"_s << QString() << false << 0 << u"SLO_PAR8"_s << true
                                    << u"transportowego"_s << u"Domyślny dla zlecenia"_s;
        // This row and the next differ in parameter299 alone: switching it on turns SLO_PAR2 from
        // hidden and untitled into a visible "TrimoMobile" column.
        QTest::newRow("33 without 299") << 33 << u"TMR"_s << QString() << false << 0 << u"SLO_PAR2"_s << false
                                        << u"SLO_PAR2"_s << QString();
        QTest::newRow("33 with 299") << 33 << u"TMR"_s << QString() << true << 0 << u"SLO_PAR2"_s << true
                                     << u"TrimoMobile"_s << QString();
        QTest::newRow("266 with 299") << 266 << u"TMR"_s << QString() << true << 0 << u"SLO_PAR3"_s << true
                                      << u"TrimoMobile"_s << QString();
        // Paired with the next row: the site alone makes the code column visible and changes its
        // title from "Kod" to "Stanowisko".
        QTest::newRow("49 plain code") << 49 << u"TMR"_s << QString() << false << 0 << u"SLO_KOD"_s << false
                                       << u"Kod"_s << QString();
        QTest::newRow("49 BREDMOR code") << 49 << u"TMR"_s << u"BREDMOR"_s << false << 0 << u"SLO_KOD"_s << true
                                         << u"Stanowisko"_s << QString();
        QTest::newRow("49 BREDMOR manager") << 49 << u"TMR"_s << u"BREDMOR"_s << false << 0 << u"SLO_PAR9"_s
                                            << true << u"Kierownik"_s << QString();
        QTest::newRow("49 BREDMOR posts hidden") << 49 << u"TMR"_s << u"BREDMOR"_s << false << 0
                                                 << u"SLO_LICZBA1"_s << false << u"Stanowisk"_s << QString();
        QTest::newRow("51 mode 0") << 51 << u"TMR"_s << QString() << false << 0 << u"SLO_PAR1"_s << false
                                   << u"SLO_PAR1"_s << QString();
        // The one row with a caller mode other than 0.
        QTest::newRow("52 mode 1") << 52 << u"TMR"_s << QString() << false << 1 << u"SLO_PAR2"_s << true
                                   << u"Konto 5"_s << QString();
        QTest::newRow("3 plain") << 3 << u"TMR"_s << QString() << false << 0 << u"SLO_PAR1"_s << false
                                 << u"SLO_PAR1"_s << QString();
        QTest::newRow("3 BREDMOR") << 3 << u"TMR"_s << u"BREDMOR"_s << false << 0 << u"SLO_PAR1"_s << true
                                   << u"Typ transportu"_s << QString();
        QTest::newRow("259 header") << 259 << u"TMR"_s << QString() << false << 0 << u"SLO_PAR3"_s << true
                                    << u"jeżeli w pracy"_s << u"Powiadomienie sms"_s;
    }

    void conditions()
    {
        QFETCH(int, kind);
        QFETCH(QString, module);
        QFETCH(QString, site);
        QFETCH(bool, parameter299);
        QFETCH(int, mode);
        QFETCH(QString, field);
        // Every condition is overwritten from the row, so nothing but the previous caption is left
        // from plain().
        LayoutContext c = plain();
        c.moduleCode = module;
        c.siteVariant = site;
        c.parameter299 = parameter299;
        c.callerMode = mode;
        const DictionaryLayout l = layoutFor(kind, c);
        const DictionaryColumn *column = l.column(field);
        // QVERIFY leaves the slot on failure, so the lines below never dereference a null column.
        QVERIFY(column);
        QTEST(column->visible, "visible");
        QTEST(column->title, "title");
        QTEST(column->header, "header");
    }

    void singleDefault_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("single");
        QTest::newRow("2 payment") << 2 << QString() << true;
        QTest::newRow("41 units") << 41 << QString() << true;
        QTest::newRow("299 terms") << 299 << QString() << true;
        QTest::newRow("1522") << 1522 << QString() << true;
        QTest::newRow("12 retitled") << 12 << QString() << false;
        QTest::newRow("248 no check box") << 248 << QString() << false;
        // conditions_data() expects SLO_PAR9 to be visible as "Kierownik" for this kind and site;
        // that visible column must not count as a single default.
        QTest::newRow("49 BREDMOR manager flag") << 49 << u"BREDMOR"_s << false;
        QTest::newRow("4 hidden") << 4 << QString() << false;
    }

    void singleDefault()
    {
        QFETCH(int, kind);
        QFETCH(QString, site);
        LayoutContext c = plain();
        c.siteVariant = site;
        QTEST(layoutFor(kind, c).hasSingleDefault(), "single");
    }

    // Columns the currency list and the production kinds lay out.
    void columns()
    {
        const DictionaryLayout currency = layoutFor(CurrencyKind, plain());
        QVERIFY(currency.column(u"SLO_PAR9"_s)->visible);
        QCOMPARE(currency.column(u"SLO_PAR9"_s)->title, u"Do rozrachunków"_s);
        QVERIFY(currency.column(u"SLO_PAR8"_s)->checkBox);
        QCOMPARE(currency.column(u"SLO_PAR8"_s)->width, 20);
        QCOMPARE(currency.column(u"SLO_LICZBA1"_s)->title, u"Kurs rozliczeniowy"_s);
        QVERIFY(!currency.column(u"SLO_LICZBA1"_s)->visible);

        const DictionaryLayout thread = layoutFor(161, plain());
        const DictionaryColumn *index = thread.column(u"SLO_PN1"_s);
        // The null test comes first, so a missing column fails the check instead of crashing it.
        QVERIFY(index && index->added && index->visible);
        QCOMPARE(index->title, u"Indeks"_s);
        QCOMPARE(index->header, u"PN1"_s);
        QCOMPARE(thread.column(u"SLO_KOL4"_s)->width, 30);
        QCOMPARE(thread.column(u"SLO_PAR2"_s)->pickList.mode(), PickList::Mode::ValuesOnly);
        // The counterpart to kind 161: an added column exists just in the layouts that add it, and
        // column() gives null elsewhere.
        QVERIFY(!layoutFor(4, plain()).column(u"SLO_PN1"_s));

        const DictionaryLayout statuses = layoutFor(21, plain());
        QCOMPARE(statuses.codeMask(), u"09;1;_"_s);
        QVERIFY(statuses.isVisible(u"SLO_KOLOR"_s));
        QCOMPARE(statuses.column(u"SLO_KOLOR"_s)->title, u"Kolor"_s);
        QVERIFY(statuses.column(u"SLO_PAR1"_s)->checkBox);

        const DictionaryLayout objects = layoutFor(ExtraFieldKind, plain());
        QCOMPARE(objects.column(u"SLO_KOD"_s)->pickList.values.size(), 27);
        QCOMPARE(objects.column(u"SLO_KOD"_s)->pickList.displayText(u"Ś"_s), u"Środki Trwałe"_s);
        QCOMPARE(objects.column(u"SLO_PAR6"_s)->title, u"Dodatkowe 6"_s);

        // Kind 117 filters its rows by the caller's code, the same value its caption is built from
        // in callerCaptions().
        QCOMPARE(layoutFor(117, plain()).filter, RowFilter::CallerCode);
        QCOMPARE(layoutFor(334, plain()).filter, RowFilter::CallerId);
        QVERIFY(layoutFor(195, plain()).selectionColumn);
        QVERIFY(layoutFor(264, plain()).keepOpen);
        QVERIFY(layoutFor(363, plain()).memo);
        QVERIFY(layoutFor(379, plain()).seedRows);
    }

    // The enum is carried as int, so the expected value here and the actual one in resultFields()
    // are both cast. Kind 49 appears twice because the site changes its answer from name to code.
    void resultFields_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("site");
        QTest::addColumn<int>("field");
        QTest::newRow("4 country") << 4 << QString() << int(ResultField::Code);
        QTest::newRow("58 insurance code") << 58 << QString() << int(ResultField::Code);
        QTest::newRow("49 group") << 49 << QString() << int(ResultField::Name);
        QTest::newRow("49 BREDMOR position") << 49 << u"BREDMOR"_s << int(ResultField::Code);
        QTest::newRow("71 status") << 71 << QString() << int(ResultField::CodeAndName);
        QTest::newRow("335 instruction") << 335 << QString() << int(ResultField::Text);
        QTest::newRow("90 scheme") << 90 << QString() << int(ResultField::Name);
        // Together with the next row this pins the upper edge of the range: 226 still gives the
        // code, 227 already gives the name.
        QTest::newRow("226 range end") << 226 << QString() << int(ResultField::Code);
        QTest::newRow("227 after range") << 227 << QString() << int(ResultField::Name);
        QTest::newRow("1523") << 1523 << QString() << int(ResultField::Code);
    }

    void resultFields()
    {
        QFETCH(int, kind);
        QFETCH(QString, site);
        QTEST(int(resultField(kind, site)), "field");
    }
};

TMR_TEST_MAIN(DictionaryKindsTest)
#include "test_dictionary_kinds.moc"
