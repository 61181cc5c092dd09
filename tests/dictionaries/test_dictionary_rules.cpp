/*
 * Checks the dictionary rules at two levels: free functions are called directly against tables of
 * cases, and a DictionaryCall is driven against rows of slownik in a database. A row test puts its
 * entries in first, sets the caller's fields, lets show choose the kind and call prepareShowing,
 * then acts and reads back either the call's fields or the stored rows. That order matters because
 * prepareShowing itself can write: it seeds rows, adds a default row and evens out the default
 * marks. Qt Test runs init and cleanup around each test and each data row, so no case sees
 * another's rows.
 */
#include "test_main.h"
#include "connected_database.h"

#include "db/query.h"
#include "dictionaries/dictionary_call.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

namespace {

// An empty site stands for the general rules; resultAtHiding passes a variant to get a different
// result for the same kind.
LayoutContext context(const QString &site = {})
{
    LayoutContext c;
    c.moduleCode = u"TMR"_s;
    c.siteVariant = site;
    return c;
}

} // namespace

// The dictionary window's rules: the pure ones as tables of cases, the
// ones on the rows of slownik on both engines.
class DictionaryRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    // Usable only between init and cleanup, since m_database is dereferenced unchecked. The
    // returned QSqlDatabase is a handle on the same connection, not a second one.
    QSqlDatabase db() const { return m_database->db(); }

    int entry(int kind, const QString &code, const QString &name = {}, const QVariantMap &more = {})
    {
        // The extra columns are copied first and the three fixed ones inserted over them, so a
        // kind, code or name given in more is replaced. The result is the new row's SLO_ID.
        QVariantMap values = more;
        values.insert(u"SLO_SLOWNIK"_s, kind);
        values.insert(u"SLO_KOD"_s, code);
        values.insert(u"SLO_NAZWA"_s, name);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    QString value(int id, const QString &field)
    {
        // A column name cannot be bound as a parameter, so field is joined into the SQL and must
        // be a plain column name. toString turns NULL into an empty string, so this helper cannot
        // tell NULL from empty text.
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}})
            .toString();
    }

    int count(int kind)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = :K"_s, {{u":K"_s, kind}})
            .toInt();
    }

    // A call of the window's protocol on the kind, shown.
    static Showing show(DictionaryCall &call, int kind, const QString &site = {})
    {
        // SLOWNIK has to be set before prepareShowing, which takes the kind from the call and not
        // as an argument.
        call.SLOWNIK = kind;
        return call.prepareShowing(u"Słowniki"_s, context(site));
    }

private slots:
    void init()
    {
        // wSYSTEM lives outside the test object and would carry values from one case to the next,
        // so it is emptied before slot 2 is filled.
        wSYSTEM.clear();
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup() { m_database.reset(); }

    // ---------------------------------------------------------------- pure rules

    void proposeCode_data()
    {
        // An expected QString() means that no code is proposed. The proposal is the highest
        // numeric code plus one, wherever it stands in the list: 01, 02, 05, 03 gives 5 + 1,
        // padded to the mask's two digits as 06.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("99 after 05") << u"99;1;_"_s << QStringList{u"01"_s, u"02"_s, u"05"_s, u"03"_s} << u"06"_s;
        QTest::newRow("99 empty kind") << u"99;1;_"_s << QStringList{} << u"01"_s;
        // After 99 comes 100, which does not fit two positions, so nothing is proposed rather than
        // a cut or reused code.
        QTest::newRow("99 full mask") << u"99;1;_"_s << QStringList{u"98"_s, u"99"_s} << QString();
        // Codes are compared as numbers. As text "9" would come after "10" and the proposal would
        // be 10 again; as numbers the highest is 10 and the next is 11, while a leading 0 in the
        // mask brings no padding.
        QTest::newRow("09 unpadded 9 and 10") << u"09;1;_"_s << QStringList{u"9"_s, u"10"_s} << u"11"_s;
        QTest::newRow("09 empty kind") << u"09;1;_"_s << QStringList{} << u"1"_s;
        QTest::newRow("9 skips letters") << u"9;1;_"_s << QStringList{u"1"_s, u"2"_s, u"A"_s} << u"3"_s;
        QTest::newRow("9 full mask") << u"9;1;_"_s << QStringList{u"9"_s} << QString();
        // The highest code counts even when it is longer than the mask: 100 leads to 101, which
        // has three digits, so 6 is not offered although it is free.
        QTest::newRow("code longer than mask") << u"99;1;_"_s << QStringList{u"5"_s, u"100"_s} << QString();
        // Blanks around a number are ignored, so " 8" counts as 8; "1x" and the empty code do not
        // disturb the maximum, and the result is 09.
        QTest::newRow("blanks and mixed codes") << u"99;1;_"_s << QStringList{u"7"_s, u" 8"_s, u"1x"_s, QString()}
                                                << u"09"_s;
        QTest::newRow("90 pattern 9#") << u"90;1;_"_s << QStringList{u"5"_s} << u"06"_s;
        QTest::newRow("letter mask") << u">A"_s << QStringList{u"1"_s} << QString();
        QTest::newRow("no mask") << QString() << QStringList{u"1"_s} << QString();
    }

    void proposeCode()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, codes);
        QTEST(ProposeCode(mask, codes), "proposal");
    }

    void inputMask_data()
    {
        // The source mask has up to three parts divided by semicolons, of which the first and the
        // blank character in the third reach the Qt mask. The digit signs change places: 9 is
        // optional in the source and 0 required, while in Qt 0 is the optional digit and 9 the
        // required one. Without a blank character, a space is used.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qt");
        QTest::newRow("upper letter or digit") << u">A"_s << u">N; "_s;
        QTest::newRow("upper letter") << u">L"_s << u">A; "_s;
        QTest::newRow("optional digits") << u"99;1;_"_s << u"00;_"_s;
        QTest::newRow("required then optional") << u"09;1;_"_s << u"90;_"_s;
        // The leading "!" is dropped. Left in, it would be read by Qt as the sign that switches
        // case conversion off.
        QTest::newRow("date") << u"!9999/99/00;1;_"_s << u"0000/00/99;_"_s;
        QTest::newRow("digits or signs") << u"#####"_s << u"#####; "_s;
        QTest::newRow("empty blank") << u"99;2;"_s << u"00; "_s;
        // H is a mask character of its own in Qt (a hexadecimal digit), so it needs a backslash to
        // stay a fixed letter. The hyphen has no such meaning and passes unchanged.
        QTest::newRow("Qt meta as literal") << u"H-9"_s << u"\\H-0; "_s;
        QTest::newRow("none") << QString() << QString();
    }

    void inputMask()
    {
        QFETCH(QString, mask);
        QTEST(InputMaskOf(mask), "qt");
    }

    // The semicolon is what makes the text a list: "12;" is one code, while "TAK" without one
    // gives none. Empty items between semicolons are dropped.
    void preselectedCodes()
    {
        QCOMPARE(PreselectedCodes(u"12;"_s), QStringList{u"12"_s});
        QCOMPARE(PreselectedCodes(u"01;02;"_s), (QStringList{u"01"_s, u"02"_s}));
        QCOMPARE(PreselectedCodes(u"A;;B"_s), (QStringList{u"A"_s, u"B"_s}));
        QVERIFY(PreselectedCodes(u"TAK"_s).isEmpty());
        QVERIFY(PreselectedCodes(u"  "_s).isEmpty());
    }

    void codeNameItems_data()
    {
        // The code is padded or cut to the width, then one space and the name follow. At width 3,
        // "L" becomes "L" with two blanks, plus the dividing space, so three spaces stand before
        // the name; "PLNX" is cut to "PLN".
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("item");
        // The cast to int is needed because Qt Test checks each value's type against the column's
        // declared type at run time.
        QTest::newRow("currency") << u"PLN"_s << int(CurrencyCodeWidth) << u"PLN Złoty"_s;
        QTest::newRow("short code padded") << u"L"_s << int(CurrencyCodeWidth) << u"L   Złoty"_s;
        QTest::newRow("long code cut") << u"PLNX"_s << int(CurrencyCodeWidth) << u"PLN Złoty"_s;
        QTest::newRow("country") << u"PL"_s << int(CountryCodeWidth) << u"PL Złoty"_s;
    }

    void codeNameItems()
    {
        QFETCH(QString, code);
        QFETCH(int, width);
        QFETCH(QString, item);
        QCOMPARE(CodeNameItem(code, u"Złoty"_s, width), item);
    }

    void parseDefaultRow()
    {
        // The items are read by position: code, SLO_NAZWA, then SLO_PAR1 onwards. The QVERIFY on
        // the optional must come before it is dereferenced, as it leaves the test when there is no
        // value.
        const std::optional<DefaultRow> scheme = ParseDefaultRow(u"U;Umysłowi;7-15;r"_s);
        QVERIFY(scheme);
        QCOMPARE(scheme->code, u"U"_s);
        QCOMPARE(scheme->values, (QList<std::pair<QString, QString>>{
                                     {u"SLO_NAZWA"_s, u"Umysłowi"_s}, {u"SLO_PAR1"_s, u"7-15"_s}, {u"SLO_PAR2"_s, u"r"_s}}));
        // Empty items are left out rather than stored as blanks, yet still hold their place: "a"
        // is item 3 and goes to SLO_PAR1, "f" is item 8 and goes to SLO_PAR6. The ninth item has
        // no column and is dropped.
        const std::optional<DefaultRow> sparse = ParseDefaultRow(u"O;;a;;;;;f;ignored"_s);
        QCOMPARE(sparse->values, (QList<std::pair<QString, QString>>{{u"SLO_PAR1"_s, u"a"_s}, {u"SLO_PAR6"_s, u"f"_s}}));
        QVERIFY(!ParseDefaultRow(QString()));
    }

    void choiceText_data()
    {
        // With both columns visible the names win over the codes. Items end with a semicolon each,
        // except in kind 369, where a line break stands between them and none follows the last.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("code");
        QTest::addColumn<bool>("name");
        QTest::addColumn<QString>("text"); // "-": unchanged
        QTest::newRow("code and name: names") << 217 << true << true << true << u"Anna;Jan;"_s;
        QTest::newRow("code only: codes") << 213 << true << true << false << u"A1;J2;"_s;
        QTest::newRow("no selection column") << 217 << false << true << true << u"-"_s;
        QTest::newRow("369 by lines") << 369 << true << false << true << u"Anna\r\nJan"_s;
    }

    void choiceText()
    {
        QFETCH(int, kind);
        QFETCH(bool, selection);
        QFETCH(bool, code);
        QFETCH(bool, name);
        QFETCH(QString, text);
        const std::optional<QString> result =
            ChoiceText(kind, {selection, code, name}, {{u"A1"_s, u"Anna"_s}, {u"J2"_s, u"Jan"_s}});
        // The "-" replaces an absent result, which keeps "leave the caller's text alone" apart
        // from an empty text.
        QCOMPARE(result.value_or(u"-"_s), text);
    }

    // ---------------------------------------------------------------- on the rows

    // A new row's code: proposed from the mask over the whole kind, or the
    // caller's owner id or group code; nothing for hidden or unmasked codes.
    void newRowCode_data()
    {
        // The columns kod and id are what the caller passes in, and code is what the new row must
        // hold. In the row for 200 the existing code 3 would lead to 4 if the code were counted
        // on, but the owner id 57 is expected.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::newRow("83 99 mask") << 83 << QStringList{u"01"_s, u"02"_s} << QString() << 0 << u"03"_s;
        QTest::newRow("83 empty") << 83 << QStringList{} << QString() << 0 << u"01"_s;
        QTest::newRow("83 full") << 83 << QStringList{u"99"_s} << QString() << 0 << QString();
        QTest::newRow("21 09 mask") << 21 << QStringList{u"9"_s, u"10"_s} << QString() << 0 << u"11"_s;
        QTest::newRow("90 no mask") << 90 << QStringList{u"1"_s} << QString() << 0 << QString();
        QTest::newRow("200 owner id") << 200 << QStringList{u"3"_s} << QString() << 57 << u"57"_s;
        QTest::newRow("117 group code") << 117 << QStringList{} << u"MAT"_s << 0 << u"MAT"_s;
    }

    void newRowCode()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        QFETCH(QString, kod);
        QFETCH(int, id);
        for (const QString &c : codes)
            entry(kind, c, u"Wpis "_s + c);
        DictionaryCall call;
        call.KOD = kod;
        call.ID = id;
        show(call, kind);
        const int inserted = call.insertRow();
        QTEST(value(inserted, u"SLO_KOD"_s), "code");
        QCOMPARE(value(inserted, u"SLO_SLOWNIK"_s).toInt(), kind);
        // Empty fields are defaulted as before every post.
        QCOMPARE(value(inserted, u"SLO_PAR3"_s), QString());
        // Read directly instead of through value(), because only the raw QVariant shows whether
        // the column holds empty text or NULL.
        QVERIFY(!db::selectValue(db(), u"SELECT SLO_PAR3 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, inserted}})
                     .isNull());
    }

    // Kinds 117 and 200 list only the caller's rows.
    void filteredKinds()
    {
        const int mat = entry(117, u"MAT"_s, u"Blachy"_s);
        entry(117, u"TOW"_s, u"Farby"_s);
        const int owner = entry(200, u"57"_s, u"Cena A"_s);
        entry(200, u"58"_s, u"Cena B"_s);
        DictionaryCall call;
        call.KOD = u"MAT"_s;
        show(call, 117);
        QVERIFY(call.listSql().contains(u"SLO_KOD = :KOD"_s));
        QCOMPARE(call.listBindings().last().second.toString(), u"MAT"_s);
        call.hide(mat);
        QCOMPARE(call.NAZWA, u"Blachy"_s);
        // ID has two meanings over one call: the owner on the way in, the chosen row on the way
        // out. The hide above has overwritten it, so the owner is set again before the next
        // showing.
        call.ID = 57;
        show(call, 200);
        QCOMPARE(call.listBindings().last().second.toString(), u"57"_s);
        call.hide(owner);
        QCOMPARE(call.ID, owner);
    }

    // Kinds 90 and 110 take a default row from NAZWA, once.
    void defaultRowFromCaller()
    {
        DictionaryCall call;
        call.NAZWA = u"U;Umysłowi;7-15;r"_s;
        const Showing first = show(call, ShiftSchemeKind);
        // The text is used up by the showing. Were it left in place, it would be taken for a
        // default row again the next time, which is why each later step below sets NAZWA anew.
        QVERIFY(call.NAZWA.isEmpty());
        QVERIFY(first.positionId > 0);
        QCOMPARE(value(first.positionId, u"SLO_KOD"_s), u"U"_s);
        QCOMPARE(value(first.positionId, u"SLO_NAZWA"_s), u"Umysłowi"_s);
        QCOMPARE(value(first.positionId, u"SLO_PAR1"_s), u"7-15"_s);
        QCOMPARE(value(first.positionId, u"SLO_PAR2"_s), u"r"_s);

        // The scheme exists: nothing changes, the list stands on it.
        db::execute(db(), u"UPDATE slownik SET SLO_NAZWA = 'Biuro' WHERE SLO_ID = :ID"_s, {{u":ID"_s, first.positionId}});
        // A second scheme makes the position check meaningful: the list must stand on the row
        // whose code matched, not just on a sole row. The name changed to "Biuro" shows that a
        // found row is not overwritten.
        entry(ShiftSchemeKind, u"A"_s, u"Zmiana A"_s);
        call.NAZWA = u"U;Umysłowi;7-15;r"_s;
        const Showing again = show(call, ShiftSchemeKind);
        QCOMPARE(again.positionId, first.positionId);
        QCOMPARE(count(ShiftSchemeKind), 2);
        QCOMPARE(value(first.positionId, u"SLO_NAZWA"_s), u"Biuro"_s);

        // A code longer than the kind's codes is found as it was stored (cut).
        call.NAZWA = u"ABCDEFG;Długi kod;7-15"_s;
        const Showing longCode = show(call, ShiftSchemeKind);
        call.NAZWA = u"ABCDEFG;Długi kod;7-15"_s;
        QCOMPARE(show(call, ShiftSchemeKind).positionId, longCode.positionId);
        // Three rows: U, A and the one with the cut code. Comparing the full "ABCDEFG" with the
        // stored code would find nothing and add a fourth. The row is then deleted, so the count
        // of 3 below is U, A and u.
        QCOMPARE(count(ShiftSchemeKind), 3);
        db::execute(db(), u"DELETE FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, longCode.positionId}});

        // Codes are matched exactly: "u" is another scheme than "U".
        call.NAZWA = u"u;Umysłowi małe"_s;
        const Showing lower = show(call, ShiftSchemeKind);
        QVERIFY(lower.positionId != first.positionId);
        QCOMPARE(count(ShiftSchemeKind), 3);

        call.NAZWA = u"O;Katalog Pracowników;Imię ojca"_s;
        const Showing labels = show(call, ExtraFieldKind);
        QCOMPARE(value(labels.positionId, u"SLO_PAR1"_s), u"Imię ojca"_s);

        // Other kinds read NAZWA as their caption and keep it.
        call.NAZWA = u"U;x"_s;
        show(call, 58);
        QCOMPARE(call.NAZWA, u"U;x"_s);
    }

    void seedRows()
    {
        DictionaryCall call;
        // Showing the empty kind is what inserts the six rows; the second showing further down
        // must find them and add nothing.
        show(call, TrimoMobileStatusKind);
        db::Query rows(db(), u"SELECT SLO_KOD, SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = 379 ORDER BY SLO_KOD"_s);
        rows.exec();
        QStringList seeded;
        while (rows.next())
            seeded.append(rows.value(0).toString() + u' ' + rows.value(1).toString());
        QCOMPARE(seeded, (QStringList{u"01 Zlecenie dostarczone"_s, u"02 Potwierdzenie odczytu zlecenia"_s,
                                      u"10 Rozpoczęcie trasy"_s, u"20 Towar załadowany"_s,
                                      u"30 Towar rozładowany"_s, u"99 Zlecenie zakończone"_s}));
        show(call, TrimoMobileStatusKind);
        QCOMPARE(count(TrimoMobileStatusKind), 6);
        QCOMPARE(count(380), 0);
    }

    // Whole items: "12;" selects code 12, not 2 or 121.
    void preselection()
    {
        // The codes 2, 12, 121 and 1 contain one another, so a search for a part of the text would
        // select too many rows.
        entry(387, u"2"_s, u"dwa"_s);
        const int twelve = entry(387, u"12"_s, u"dwanaście"_s);
        entry(387, u"121"_s, u"sto dwadzieścia jeden"_s);
        const int one = entry(387, u"1"_s, u"jeden"_s);
        DictionaryCall call;
        call.OZNACZONE_KOD = u"12;"_s;
        Showing s = show(call, 387);
        QVERIFY(s.selectionShown);
        QCOMPARE(s.preselected, QList<int>{twelve});
        call.OZNACZONE_KOD = u"12;1;"_s;
        s = show(call, 387);
        // The order is neither that of the text "12;1;" nor that of insertion, as row 12 was added
        // before row 1.
        QCOMPARE(s.preselected, (QList<int>{one, twelve}));
        call.OZNACZONE_KOD = u"TAK"_s;
        s = show(call, 387);
        QVERIFY(s.selectionShown);
        QVERIFY(s.preselected.isEmpty());
        // The showing empties the field after using it, so the next one, with nothing set, has no
        // selection column. A caller who wants the column has to ask each time.
        QVERIFY(call.OZNACZONE_KOD.isEmpty());
        s = show(call, 387);
        QVERIFY(!s.selectionShown);
    }

    // At most one "1" in SLO_PAR9 of a kind with the single default.
    void singleDefault()
    {
        // Rows a and b both claim the default, c is empty and d holds a foreign value. The showing
        // keeps the first "1" in list order, which is a, and writes "0" to the other three.
        const int a = entry(41, QString(), u"a"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        const int b = entry(41, QString(), u"b"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        const int c = entry(41, QString(), u"c"_s, {{u"SLO_PAR9"_s, QString()}});
        const int d = entry(41, QString(), u"d"_s, {{u"SLO_PAR9"_s, u"x"_s}});
        const int currency = entry(CurrencyKind, u"PLN"_s, u"złoty"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        const int euro = entry(CurrencyKind, u"EUR"_s, u"euro"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        DictionaryCall call;
        show(call, 41);
        QCOMPARE(value(a, u"SLO_PAR9"_s), u"1"_s);
        QCOMPARE(value(b, u"SLO_PAR9"_s), u"0"_s);
        QCOMPARE(value(c, u"SLO_PAR9"_s), u"0"_s);
        QCOMPARE(value(d, u"SLO_PAR9"_s), u"0"_s);
        // At hiding, in the list's order then in force (names descending).
        db::execute(db(), u"UPDATE slownik SET SLO_PAR9 = '1' WHERE SLO_ID = :ID"_s, {{u":ID"_s, d}});
        // Both a and d hold "1" here. With names descending d comes before a, so d keeps the mark
        // and a loses it; in the showing's order it would be the other way round.
        call.hide(a, u"[SLO_NAZWA] DESC"_s);
        QCOMPARE(value(d, u"SLO_PAR9"_s), u"1"_s);
        QCOMPARE(value(a, u"SLO_PAR9"_s), u"0"_s);
        // A kind that uses SLO_PAR9 otherwise keeps every value.
        show(call, CurrencyKind);
        QCOMPARE(value(currency, u"SLO_PAR9"_s), u"1"_s);
        QCOMPARE(value(euro, u"SLO_PAR9"_s), u"1"_s);
    }

    void resultAtHiding_data()
    {
        // The kind decides whether NAZWA returns the code, the name, both or SLO_TEXT, and for
        // kind 49 the site variant also has a say.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("result");
        QTest::newRow("4 code") << 4 << QString() << u"K1"_s;
        QTest::newRow("58 code") << 58 << QString() << u"K1"_s;
        QTest::newRow("49 name") << 49 << QString() << u"Nazwa wpisu"_s;
        QTest::newRow("49 BREDMOR code") << 49 << u"BREDMOR"_s << u"K1"_s;
        QTest::newRow("71 code and name") << 71 << QString() << u"K1 Nazwa wpisu"_s;
        QTest::newRow("335 text") << 335 << QString() << u"Tekst\r\nwpisu"_s;
        QTest::newRow("90 name") << 90 << QString() << u"Nazwa wpisu"_s;
    }

    void resultAtHiding()
    {
        QFETCH(int, kind);
        QFETCH(QString, site);
        const int id = entry(kind, u"K1"_s, u"Nazwa wpisu"_s, {{u"SLO_TEXT"_s, u"Tekst\r\nwpisu"_s}});
        DictionaryCall call;
        show(call, kind, site);
        call.hide(id);
        QCOMPARE(call.ID, id);
        QTEST(call.NAZWA, "result");
        // Row 0 means that nothing was chosen. The previous result must be cleared, or the caller
        // would take the old row for a new choice.
        call.hide(0);
        QCOMPARE(call.ID, 0);
        QVERIFY(call.NAZWA.isEmpty());
    }

    void choose()
    {
        const int anna = entry(369, QString(), u"Anna"_s);
        const int jan = entry(369, QString(), u"Jan"_s);
        DictionaryCall call;
        show(call, 369);
        // The arguments are the marked rows, the current row and the visible columns (selection,
        // code, name). With no row marked, the current one is taken.
        call.choose({}, jan, {true, false, true});
        QCOMPARE(call.OZNACZONE_KOD, u"Jan"_s);
        // The text follows the order of the marked rows, Jan before Anna, although Anna was
        // inserted first.
        call.choose({jan, anna}, jan, {true, false, true});
        QCOMPARE(call.OZNACZONE_KOD, u"Jan\r\nAnna"_s);

        const int pl = entry(387, u"PL"_s, u"polskie"_s);
        const int ua = entry(387, u"UA"_s, u"ukraińskie"_s);
        call.OZNACZONE_KOD = u"TAK"_s;
        show(call, 387);
        call.choose({ua, pl}, pl, {true, true, true});
        QCOMPARE(call.OZNACZONE_KOD, u"ukraińskie;polskie;"_s);
    }

    // The copy keeps the source row's code (not a new proposal).
    void copyRow()
    {
        entry(83, u"01"_s, u"Pierwszy"_s);
        const int source = entry(83, u"05"_s, u"Piąty"_s, {{u"SLO_PAR1"_s, u"x"_s}, {u"SLO_LICZBA2"_s, 2.5}});
        DictionaryCall call;
        show(call, 83);
        // The mask of this kind would propose 06 after 05, so an equal code shows that the copy
        // does not go through the proposal.
        const int copy = call.copyRow(source);
        QVERIFY(copy > source);
        QCOMPARE(value(copy, u"SLO_KOD"_s), u"05"_s);
        QCOMPARE(value(copy, u"SLO_NAZWA"_s), u"Piąty"_s);
        QCOMPARE(value(copy, u"SLO_PAR1"_s), u"x"_s);
        QCOMPARE(value(copy, u"SLO_LICZBA2"_s).toDouble(), 2.5);
        // A source row that does not exist gives 0 and no new row id.
        QCOMPARE(call.copyRow(source + 1000), 0);
    }

    // Checks before a change is written.
    void acceptedValues()
    {
        const int status = entry(83, u"01"_s, u"Stary"_s);
        const int invoice = entry(21, u"1"_s, u"Faktura"_s);
        DictionaryCall call;
        show(call, 83);
        // In this kind blanks around the code are removed before writing. The name below is cut to
        // 20 characters, which ends it inside the third word's successor, at "dw".
        QVERIFY(call.writeField(status, u"SLO_KOD"_s, u" 7 "_s));
        QCOMPARE(value(status, u"SLO_KOD"_s), u"7"_s);
        QVERIFY(call.writeField(status, u"SLO_NAZWA"_s, u"Nazwa dłuższa niż dwadzieścia znaków"_s));
        QCOMPARE(value(status, u"SLO_NAZWA"_s), u"Nazwa dłuższa niż dw"_s);
        // Neither code nor name: refused, nothing written.
        QVERIFY(call.writeField(status, u"SLO_KOD"_s, QString()));
        // The code was emptied one step earlier, which was allowed because the name remained.
        // Blanks count as empty, so this write would leave the row with neither and is refused.
        QVERIFY(!call.writeField(status, u"SLO_NAZWA"_s, u"  "_s));
        QCOMPARE(value(status, u"SLO_NAZWA"_s), u"Nazwa dłuższa niż dw"_s);
        // The row's key is not a field that can be written through the call.
        QVERIFY(!call.writeField(status, u"SLO_ID"_s, 5));
        // A mask beginning with "0" keeps the code as typed.
        show(call, 21);
        QVERIFY(call.writeField(invoice, u"SLO_KOD"_s, u" 2"_s));
        QCOMPARE(value(invoice, u"SLO_KOD"_s), u" 2"_s);
        // A new row without code and name is blank and is not kept.
        QVERIFY(!call.removeIfBlank(invoice));
        show(call, 41);
        const int blank = call.insertRow();
        QVERIFY(call.isBlank(blank));
        QVERIFY(call.removeIfBlank(blank));
        QCOMPARE(count(41), 0);
    }

    void pickLists()
    {
        entry(CurrencyKind, u"PLN"_s);
        entry(CurrencyKind, u"EUR"_s);
        DictionaryCall call;
        show(call, CountryKind);
        // The column comes from the layout of the kind shown last, so show must run first; the
        // pointer is dereferenced without a check. The values come back sorted, EUR before PLN,
        // against the order of insertion.
        const PickList currencies = call.readPickList(*call.layout().column(u"SLO_PAR1"_s));
        QCOMPARE(currencies.values, (QStringList{u"EUR"_s, u"PLN"_s}));
        QCOMPARE(currencies.mode(), PickList::Mode::ValuesAndTexts);

        // The chart of accounts is not in this database: an empty list.
        call.KOD = u"MAT"_s;
        show(call, 117);
        QVERIFY(call.readPickList(*call.layout().column(u"SLO_PAR3"_s)).isEmpty());
        QVERIFY(call.readPickList(*call.layout().column(u"SLO_PAR4"_s)).isEmpty());
        QCOMPARE(call.readPickList(*call.layout().column(u"SLO_PAR5"_s)).mode(), PickList::Mode::TextsOnly);

        // These rows are added after the showing and still appear below, so readPickList queries
        // at each call. KON_PROG sets the number of entries: "MW" gives the name twice, "W" once,
        // and an empty value leaves the row out.
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Magazyn A"_s}, {u"KON_PROG"_s, u"MW"_s}});
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Wypożyczalnia"_s}, {u"KON_PROG"_s, u"W"_s}});
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Biuro"_s}, {u"KON_PROG"_s, QString()}});
        QCOMPARE(call.readPickList(*call.layout().column(u"SLO_PAR4"_s)).values,
                 (QStringList{u"Magazyn A"_s, u"Magazyn A"_s, u"Wypożyczalnia"_s}));

        // Registers of the kinds with printing options only.
        show(call, 363);
        QVERIFY(call.readPickList(*call.layout().column(u"SLO_KOD"_s)).isEmpty());
        const int invoices = insertRow(db(), u"hrejestry"_s,
                                       {{u"REJ_OZN"_s, u"FSK"_s}, {u"REJ_NAZWA"_s, u"Faktury"_s}, {u"REJ_NUMERATOR"_s, 1}})
                                 .toInt();
        insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"RK"_s}, {u"REJ_NAZWA"_s, u"Kasa"_s}, {u"REJ_NUMERATOR"_s, 1}});
        const int letters = insertRow(db(), u"hrejestry"_s,
                                      {{u"REJ_OZN"_s, u"PF"_s}, {u"REJ_NAZWA"_s, u"Pisma"_s}, {u"REJ_NUMERATOR"_s, 1}})
                                .toInt();
        // The three registers differ in REJ_OZN while REJ_NUMERATOR is the same, and RK is the one
        // left out. The value stored is the register's id as text; the name is only for display.
        const PickList registers = call.readPickList(*call.layout().column(u"SLO_KOD"_s));
        QCOMPARE(registers.values, (QStringList{QString::number(invoices), QString::number(letters)}));
        QCOMPARE(registers.texts, (QStringList{u"Faktury"_s, u"Pisma"_s}));

        // Statuses of kind 379 by their integer code; other codes skipped.
        entry(TrimoMobileStatusKind, u"01"_s, u"Dostarczone"_s);
        entry(TrimoMobileStatusKind, u"x1"_s, u"Błędny"_s);
        // show() builds its own context and has no way to pass parameter299, so the kind and
        // prepareShowing are handled here directly. Code "01" becomes the value "1", and "x1" is
        // skipped as it is no integer.
        LayoutContext trimo = context();
        trimo.parameter299 = true;
        call.SLOWNIK = 33;
        call.prepareShowing(QString(), trimo);
        const PickList statuses = call.readPickList(*call.layout().column(u"SLO_PAR2"_s));
        QCOMPARE(statuses.values, QStringList{u"1"_s});
        QCOMPARE(statuses.texts, QStringList{u"Dostarczone"_s});
    }

    void Domyslny()
    {
        entry(2, QString(), u"Gotówka"_s, {{u"SLO_PAR9"_s, u"0"_s}});
        const int transfer = entry(2, QString(), u"Przelew"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        DictionaryCall call;
        // No showing is needed: the kind alone is enough. The number 9 picks SLO_PAR9, and only
        // "1" there marks the default, so the row with "0" is passed over.
        call.SLOWNIK = 2;
        QVERIFY(call.Domyslny(9, context()));
        QCOMPARE(call.ID, transfer);
        QCOMPARE(call.NAZWA, u"Przelew"_s);
        // No row is marked in SLO_PAR8, so the result is false, and the ID and NAZWA found before
        // are cleared instead of being left as a stale answer.
        QVERIFY(!call.Domyslny(8, context()));
        QCOMPARE(call.ID, 0);
        QVERIFY(call.NAZWA.isEmpty());
        QVERIFY(!call.Domyslny(13, context()));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// the definition; without it the meta-object code would be missing at link time.
TMR_TEST_MAIN(DictionaryRulesTest)
#include "test_dictionary_rules.moc"
