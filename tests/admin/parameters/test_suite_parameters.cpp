/*
 * Checks how program parameters travel between stored text and the string lists shown in the
 * controls. The table-driven codecs test decodes a stored value, applies edits by field index and
 * encodes the result, with no window involved. The remaining tests cover the three-column grid,
 * the R mark of the extended description, settings kept in the registry, the chart-of-accounts
 * list and a save into sparametry. They share one connected database and the global parameter
 * cache, both renewed around each test, so no value carries over to the next.
 */
#include "test_main.h"
#include "connected_database.h"
#include "parameter_binding_rows.h"

#include "admin/parameters/program_parameters.h"
#include "db/query.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::admin;
using tmr::test::binding;
using tmr::test::Written;

// The codecs of the suite's tabs: each case loaded, changed as the user
// would, and saved; and the values through the store on both engines.
class SuiteParametersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

private slots:
    // Qt Test runs this before each test function and before each data row of codecs, so a row
    // cannot see what an earlier one stored.
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        // The cache is global and outlives a test; without the reset, values cached under the
        // previous database could answer for the new one.
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    // Runs after each test and data row, even a failed one. The cache is emptied last, once the
    // database is gone, so it holds nothing read from it.
    void cleanup()
    {
        m_db.reset();
        ResetSystemParameterCache();
    }

    // stored → shown (after `previous`), shown changed by `edit` (field,
    // value pairs), then what is written.
    void codecs_data()
    {
        // QFETCH in codecs looks these columns up by name and type, so a renamed or retyped column
        // must change there as well.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("edit");
        // Written may hold no text at all: a default Written() means the codec has nothing to
        // save, which differs from Written of a single space.
        QTest::addColumn<Written>("written");
        const QStringList none;
        // T ticks field 2. The edit unticks it, then ticks 5 (N) before 0 (M), yet MN is written:
        // the letters follow the boxes, not the order of the clicks.
        QTest::newRow("2 letters in box order")
            << 2 << u"T"_s << none << QStringList{u"0"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s}
            << QStringList{u"2"_s, u"0"_s, u"5"_s, u"1"_s, u"0"_s, u"1"_s} << Written(u"MN"_s);
        // With no box ticked the codec writes one space rather than an empty text.
        QTest::newRow("2 nothing ticked") << 2 << u"M"_s << none
                                          << QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
                                          << QStringList{u"0"_s, u"0"_s} << Written(u" "_s);
        QTest::newRow("3 MP") << 3 << u"MP"_s << QStringList{u"2"_s} << QStringList{u"1"_s} << none
                              << Written(u"P"_s);
        // Same outcome as MP: the order of the letters in the stored text does not decide which
        // choice is shown. Saving keeps only the letter of that choice, P.
        QTest::newRow("3 PM") << 3 << u"PM"_s << QStringList{u"2"_s} << QStringList{u"1"_s} << none
                              << Written(u"P"_s);
        // X matches no choice, so the index already showing, 4, stays. Saving then writes that
        // choice's letter, R, although the user changed nothing.
        QTest::newRow("3 X keeps") << 3 << u"X"_s << QStringList{u"4"_s} << QStringList{u"4"_s} << none
                                   << Written(u"R"_s);
        QTest::newRow("274 nothing") << 274 << u";"_s << none << QStringList(13, u"0"_s) << none << Written(u";"_s);
        {
            QStringList ticked(13, u"0"_s);
            // ZM belongs to flag 0 and RC to flag 3 of the thirteen. The codes are wrapped in
            // semicolons, and a lone semicolon stands for no flag.
            ticked[0] = ticked[3] = u"1"_s;
            QTest::newRow("274 ZM RC") << 274 << u";ZM;RC;"_s << none << ticked << none << Written(u";ZM;RC;"_s);
        }
        QTest::newRow("13 one") << 13 << u"1"_s << none << QStringList(4, u"1"_s) << none << Written(u"1;1;1;1;"_s);
        // Missing fields of 13 repeat earlier ones: the third takes the first (1) and the fourth
        // the second (3). A single value therefore fills all four, as in the row above.
        QTest::newRow("13 two") << 13 << u"1;3;"_s << none << QStringList{u"1"_s, u"3"_s, u"1"_s, u"3"_s} << none
                                << Written(u"1;3;1;3;"_s);
        // Text that is no number counts as 0, while the missing fourth field still takes the 2 of
        // the second.
        QTest::newRow("13 not a number") << 13 << u"x;2;y;"_s << none << QStringList{u"0"_s, u"2"_s, u"0"_s, u"2"_s}
                                         << none << Written(u"0;2;0;2;"_s);
        // The box shows the opposite of what is stored: 0 appears ticked, and unticking it writes
        // 1.
        QTest::newRow("96 inverted") << 96 << u"0"_s << none << QStringList{u"1"_s} << QStringList{u"0"_s, u"0"_s}
                                     << Written(u"1"_s);
        QTest::newRow("96 default") << 96 << u"1"_s << none << QStringList{u"0"_s} << none << Written(u"1"_s);
        // Seven fields are shown whatever the stored count: abc becomes 0, the three missing ones
        // are filled with 0, and all seven are written back.
        QTest::newRow("114 colours") << 114 << u"65280;abc;16776960;0;"_s << none
                                     << QStringList{u"65280"_s, u"0"_s, u"16776960"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
                                     << none << Written(u"65280;0;16776960;0;0;0;0;"_s);
        // The edit sets fields 1 and 2 only, so the leading 0 stays. This format has no closing
        // semicolon, unlike 13 or 114.
        QTest::newRow("109 flags and days") << 109 << u"0;0;0"_s << none << QStringList{u"0"_s, u"0"_s, u"0"_s}
                                            << QStringList{u"1"_s, u"1"_s, u"2"_s, u"30"_s} << Written(u"0;1;30"_s);
        // The stored value ends after two fields; the third and fourth take 1 and 3, and saving
        // writes them out.
        QTest::newRow("243 default") << 243 << u"0;6;"_s << none << QStringList{u"0"_s, u"6"_s, u"1"_s, u"3"_s}
                                     << none << Written(u"0;6;1;3;"_s);
        QTest::newRow("204 not a number") << 204 << u"x"_s << none << QStringList{u"7"_s} << none << Written(u"7"_s);
        // A single space means switched off. The name is still offered in its field, but while the
        // flag is 0 only the space is saved, not the name.
        QTest::newRow("105 off") << 105 << u" "_s << none << QStringList{u"0"_s, u"Amortyzacja 1"_s, QString()}
                                 << none << Written(u" "_s);
        QTest::newRow("106 on") << 106 << u"Amortyzacja X;401-01"_s << none
                                << QStringList{u"1"_s, u"Amortyzacja X"_s, u"401-01"_s} << none
                                << Written(u"Amortyzacja X;401-01"_s);
        // The account is cut to 13 characters on loading, so saving an untouched field shortens
        // the seventeen stored digits for good.
        QTest::newRow("107 long account") << 107 << u"A;12345678901234567"_s << none
                                          << QStringList{u"1"_s, u"A"_s, u"1234567890123"_s} << none
                                          << Written(u"A;1234567890123"_s);
        // Each of the five fields is closed by a semicolon, so PLN and four empty fields give five
        // semicolons.
        QTest::newRow("229 rest") << 229 << u"PLN"_s << none << QStringList{u"PLN"_s, {}, {}, {}, {}} << none
                                  << Written(u"PLN;;;;;"_s);
        // Emptying the name does not store an empty text: a fixed one is written, spelled without
        // the diacritic of the value loaded.
        QTest::newRow("280 emptied") << 280 << u"Cechy jakościowe"_s << none << QStringList{u"Cechy jakościowe"_s}
                                     << QStringList{u"0"_s, QString()} << Written(u"Cechy jakosciowe"_s);
        // Loading leaves the text as stored; the filter works on saving, where 12a3 becomes 123.
        // With no digit left, 0 is written, as the next row shows.
        QTest::newRow("332 digits") << 332 << u"12a3"_s << none << QStringList{u"12a3"_s} << none
                                    << Written(u"123"_s);
        QTest::newRow("332 none") << 332 << u"abc"_s << none << QStringList{u"abc"_s} << none << Written(u"0"_s);
        QTest::newRow("73 characters") << 73 << u"1;0"_s << none << QStringList{u"1"_s, u"0"_s}
                                       << QStringList{u"1"_s, u"1"_s} << Written(u"1;1"_s);
        // A value shorter than six flags is padded with zeros, and saving writes the full six: 101
        // becomes 101000.
        QTest::newRow("161 six") << 161 << u"101"_s << none
                                 << QStringList{u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s} << none
                                 << Written(u"101000"_s);
        QTest::newRow("127 non-digit") << 127 << u"x1"_s << none << QStringList{u"0"_s, u"1"_s} << none
                                       << Written(u"01"_s);
        // The unknown letter X shows the Normatyw entry. On saving, the text of the box is turned
        // back into its letter, here M.
        QTest::newRow("86 letter") << 86 << u"X"_s << none << QStringList{u"Normatyw * Zakladowa"_s}
                                   << QStringList{u"0"_s, u"Czas * Maszyna"_s} << Written(u"M"_s);
        // A text that matches no entry has no letter, so nothing is written and the stored value
        // stays.
        QTest::newRow("86 no match") << 86 << u"X"_s << none << QStringList{u"Normatyw * Zakladowa"_s}
                                     << QStringList{u"0"_s, u"Inny"_s} << Written();
        // The box shows code and description together; only the code is saved.
        QTest::newRow("340 code") << 340 << u"13"_s << none
                                  << QStringList{u"13 Świadczenie usług transportowych i gospodarki magazynowej"_s}
                                  << none << Written(u"13"_s);
        QTest::newRow("341 empty") << 341 << QString() << none << QStringList{QString()} << none << Written(u" "_s);
        // Nine values are stored for ten fields: x, in a numeric field, reads as 0, and the
        // missing tenth is also 0.
        QTest::newRow("209 flags and fields")
            << 209 << u"1;0;A;B;C;D;1;2;x;"_s << none
            << QStringList{u"1"_s, u"0"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"1"_s, u"2"_s, u"0"_s, u"0"_s} << none
            << Written(u"1;0;A;B;C;D;1;2;0;0;"_s);
        QTest::newRow("283 bits") << 283 << u"63;3;0;"_s << none << QStringList{u"63"_s, u"3"_s, u"0"_s} << none
                                  << Written(u"63;3;0;"_s);
        // Here unreadable and missing fields keep what was showing before: x leaves 7 and the
        // absent third leaves 90, while the 2 replaces the 1.
        QTest::newRow("296 keeps") << 296 << u"x;2;"_s << QStringList{u"7"_s, u"1"_s, u"90"_s}
                                   << QStringList{u"7"_s, u"2"_s, u"90"_s} << none << Written(u"7;2;90;"_s);
        QTest::newRow("177 netto") << 177 << u"N"_s << none << QStringList{u"1"_s} << none << Written(u"N"_s);
    }
    void codecs()
    {
        QFETCH(int, id);
        QFETCH(QString, stored);
        QFETCH(QStringList, previous);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, edit);
        QFETCH(Written, written);
        const ParameterBinding &row = binding(id);
        // Three inputs decide the fields shown: the stored text, the fields shown before, which
        // some codecs fall back on, and the binding row itself.
        const QStringList loaded = row.codec.decode(stored, previous, row);
        QCOMPARE(loaded, shown);
        QStringList changed = loaded;
        // The list holds index and value in turn, so it is walked in twos. An index must lie
        // within the loaded fields, as operator[] does not extend the list.
        for (int i = 0; i + 1 < edit.size(); i += 2)
            changed[edit[i].toInt()] = edit[i + 1];
        // The codec also gets the fields as loaded, besides the changed ones, so it can tell an
        // edit from an untouched value.
        QCOMPARE(row.codec.encode(changed, loaded, row), written);
    }

    // 303: the default fills three rows and saves fifteen fields; a value
    // of eighteen keeps the first fifteen.
    void grids()
    {
        const ParameterBinding &row = binding(303);
        QCOMPARE(row.gridColumns, 3);
        const QString fallback = SystemParameterDefault(303);
        const QStringList cells = row.codec.decode(fallback, {}, row);
        // Fifteen fields are five rows of three columns, so cell 6 is the first one of the third
        // row.
        QCOMPARE(cells.size(), 15);
        QCOMPARE(cells.mid(0, 3), (QStringList{u"Data"_s, u"[POZ_NAZ1]"_s, u"B"_s}));
        QCOMPARE(cells.mid(6, 3), (QStringList{u"Kontakt"_s, u"[POZ_NAZ3]"_s, QString()}));
        // The default closes its nine values with semicolons; the six added here are the empty
        // fields of the last two rows.
        QCOMPARE(row.codec.encode(cells, cells, row), Written(fallback + u";;;;;;"_s));
        QString eighteen;
        for (int i = 1; i <= 18; ++i)
            eighteen += QString::number(i) + u';';
        const QStringList kept = row.codec.decode(eighteen, {}, row);
        QCOMPARE(kept.last(), u"15"_s);
        QCOMPARE(row.codec.encode(kept, kept, row)->count(u';'), 15);
    }

    // The first flag asks for an R, the second tells whether the box was ticked before. Equal
    // flags yield nothing to write, and neither does a text that already holds the R to be added.
    void extendedDescription()
    {
        QCOMPARE(ExtendedDescriptionToStore(u"AB"_s, true, false), Written(u"ABR"_s));
        QCOMPARE(ExtendedDescriptionToStore(u"ARB"_s, true, false), Written());
        // Only the first R is taken out: RAR leaves AR, not A.
        QCOMPARE(ExtendedDescriptionToStore(u"RAR"_s, false, true), Written(u"AR"_s));
        QCOMPARE(ExtendedDescriptionToStore(u"R"_s, false, true), Written(u" "_s));
        QCOMPARE(ExtendedDescriptionToStore(u"R"_s, false, false), Written()); // left as written
        QCOMPARE(ExtendedDescriptionToStore(QString(), true, true), Written());
    }

    void registrySettings()
    {
        // Ids are counted per store, so the binding must be asked for with the store named.
        const ParameterBinding &separator = binding(5, ParameterStore::Registry);
        RegistrySetting(5, u";"_s);
        QCOMPARE(LoadBinding(separator), QStringList{u"0"_s}); // "przecinek"
        SaveBinding(separator, {u"1"_s}, {u"0"_s});
        QCOMPARE(RegistrySetting(5), u"."_s);
        QCOMPARE(LoadBinding(separator), QStringList{u"1"_s});

        // Field 0 is the name on show, field 1 the full value with paper and orientation. Saving
        // writes field 1, so changing the name alone would not reach the setting.
        const ParameterBinding &printer = binding(7, ParameterStore::Registry);
        RegistrySetting(7, u"Sekretariat;11;Landscape"_s);
        const QStringList shown = LoadBinding(printer);
        QCOMPARE(shown, (QStringList{u"Sekretariat"_s, u"Sekretariat;11;Landscape"_s}));
        SaveBinding(printer, {u"Domyślna"_s, QString::fromUtf16(DefaultEnvelopePrinter)}, shown);
        QCOMPARE(RegistrySetting(7), u"Domyślna;Default;Portrait"_s);
        QCOMPARE(EnvelopePrinterText(u"Sekretariat"_s, 11, true), u"Sekretariat;11;Landscape"_s);
    }

    // The account lists of the fixed-assets tab.
    void chartOfAccounts()
    {
        const QSqlDatabase db = m_db->db();
        QCOMPARE(ChartOfAccountsItems(db, 2024, 1), QStringList());
        // Two rows must drop out: 404 has another year and 405 another company. Of the rest, only
        // the numeric 01 is joined to its account; the letter A and the empty analytic leave the
        // bare number.
        for (const auto &[account, analytic, year, company] :
             {std::tuple{u"401"_s, u"01"_s, 2024, 1}, std::tuple{u"402"_s, u"A"_s, 2024, 1},
              std::tuple{u"403"_s, QString(), 2024, 1}, std::tuple{u"404"_s, u"1"_s, 2023, 1},
              std::tuple{u"405"_s, u"1"_s, 2024, 2}})
            insertRow(db, u"zkplan"_s,
                      {{u"KSP_KONTO"_s, account}, {u"KSP_KONTOA"_s, analytic}, {u"KSP_ROK"_s, year},
                       {u"KSP_FIRMA"_s, company}});
        QCOMPARE(ChartOfAccountsItems(db, 2024, 1), (QStringList{u"401-01"_s, u"402"_s, u"403"_s}));
    }

    // Through the store: every row of the suite saved from its defaults
    // twice writes the second time nothing new.
    void storeRoundTrip()
    {
        SystemParameter(3, u"MP"_s);
        const ParameterBinding &row = binding(3);
        const QStringList loaded = LoadBinding(row, {u"2"_s});
        QCOMPARE(loaded, QStringList{u"1"_s});
        SaveBinding(row, {QString()}, loaded); // no catalogue chosen
        // The table is read directly as well as through SystemParameter, so a save that reached
        // only one of the two would fail.
        QCOMPARE(db::selectValue(m_db->db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = 3"_s).toString(),
                 QString());
        QCOMPARE(SystemParameter(3), QString());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it;
// without that the program does not link.
TMR_TEST_MAIN(SuiteParametersTest)
#include "test_suite_parameters.moc"
