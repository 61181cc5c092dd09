/*
 * Checks the parameter rows below the window: a stored text is decoded into field texts, and those
 * fields are encoded back into the text a save writes. The first tests call the codecs and helper
 * functions directly, without touching the table. The later ones send rows through LoadBinding and
 * SaveBinding, or run the register functions, and read the result back with plain SQL. The tests
 * share the wSYSTEM slots, the parameter cache and one database, so init and cleanup renew them
 * around each test. The cache has to be reset whenever the table is replaced or must be read
 * afresh.
 */
#include "test_main.h"
#include "connected_database.h"
#include "parameter_binding_rows.h"

#include "admin/parameters/program_parameters.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::admin;
using tmr::test::binding;
using tmr::test::Written;

namespace {

// Looks the row up by parameter id and runs its own codec. The row is passed along too, as the
// codec works from the row's description; the middle argument stays empty here.
QStringList decode(int id, const QString &stored)
{
    const ParameterBinding &row = binding(id);
    return row.codec.decode(stored, {}, row);
}

// An empty result means that nothing is to be written, which differs from a result holding an
// empty or blank text. `loaded` holds the fields as they were first shown, so that a codec can
// tell an edit from an untouched value.
std::optional<QString> encode(int id, const QStringList &shown, const QStringList &loaded = {})
{
    const ParameterBinding &row = binding(id);
    return row.codec.encode(shown, loaded, row);
}

} // namespace

// The binding table and its codecs, the blocks and tabs, and the values
// moved through the real parameter store.
class ProgramParametersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    // Reads the table itself and not the parameter cache, so a test sees what really reached the
    // database. A parameter without a row comes back as a null value.
    QVariant stored(int id) const
    {
        return db::selectValue(db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = :ID"_s, {{u":ID"_s, id}});
    }

private slots:
    // Slot 2 holds the user name that ends the change stamp in closedPeriods and shows up in
    // serviceMemo. The cache is emptied before the new database opens, so no value of the previous
    // test is taken for a stored one.
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"JAN"_s);
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_db.reset();
        ResetSystemParameterCache();
    }

    // Each case: the stored text, the field texts shown, and what a close
    // with those fields unchanged writes (nothing: the stored value stays).
    void codecs_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Written>("written");
        QTest::newRow("flag 1") << 38 << u"1"_s << QStringList{u"1"_s} << Written(u"1"_s);
        QTest::newRow("flag other") << 38 << u"x"_s << QStringList{u"0"_s} << Written(u"0"_s);
        QTest::newRow("radio item") << 51 << u"3"_s << QStringList{u"3"_s} << Written(u"3"_s);
        QTest::newRow("radio no number") << 51 << u"abc"_s << QStringList{QString()} << Written();
        // "2" is a whole number but no item of 74, so no item is selected. With nothing selected
        // nothing is written, and the stored "2" survives a close.
        QTest::newRow("radio out of range") << 74 << u"2"_s << QStringList{QString()} << Written();
        QTest::newRow("typed") << 48 << u"22"_s << QStringList{u"22"_s} << Written(u"22"_s);
        QTest::newRow("typed empty") << 48 << QString() << QStringList{QString()} << Written();
        // Unlike 48 above, an emptied 17 is written, as one blank. The two rows look alike on
        // screen and differ only in what an empty box means.
        QTest::newRow("blank when empty") << 17 << QString() << QStringList{QString()} << Written(u" "_s);
        // The box shows both stored blanks, but the save shortens them to one.
        QTest::newRow("blanks only") << 108 << u"  "_s << QStringList{u"  "_s} << Written(u" "_s);
        QTest::newRow("password days") << 291 << u"abc"_s << QStringList{u"120"_s} << Written(u"120"_s);
        QTest::newRow("catalogue days") << 236 << u"abc"_s << QStringList{u"10"_s} << Written(u"10"_s);
        QTest::newRow("decimals not a number") << 145 << u"x"_s << QStringList{u"2"_s} << Written(u"2"_s);
        // Shown and written values differ here: the field shows the stored 0, yet the save puts 2
        // in its place. A 4 goes through unchanged, as the next case shows.
        QTest::newRow("decimals 0") << 145 << u"0"_s << QStringList{u"0"_s} << Written(u"2"_s);
        QTest::newRow("decimals 4") << 145 << u"4"_s << QStringList{u"4"_s} << Written(u"4"_s);
        // The text "KX" counts as K and selects item 2, and the save keeps only the letter. R
        // selects item 1, and another text such as "P" falls to item 0, which is written as "D".
        QTest::newRow("level K") << 21 << u"KX"_s << QStringList{u"2"_s} << Written(u"K"_s);
        QTest::newRow("level R") << 21 << u"R"_s << QStringList{u"1"_s} << Written(u"R"_s);
        QTest::newRow("level other") << 21 << u"P"_s << QStringList{u"0"_s} << Written(u"D"_s);
        // Only the first five ";" separate fields. The sixth field takes the rest of the text, so
        // "tajne;x" stays one password and the text is rebuilt exactly.
        QTest::newRow("ftp six fields")
            << 67 << u"1;ftp.firma.local;2121;kadry;/rcp;tajne;x"_s
            << QStringList{u"1"_s, u"ftp.firma.local"_s, u"2121"_s, u"kadry"_s, u"/rcp"_s, u"tajne;x"_s}
            << Written(u"1;ftp.firma.local;2121;kadry;/rcp;tajne;x"_s);
        // The mode: "0" is active, anything else passive, so is no mode at all.
        QTest::newRow("ftp empty")
            << 67 << QString() << QStringList{u"1"_s, QString(), u"21"_s, QString(), QString(), QString()}
            << Written(u"1;;21;;;"_s);
        // The port is empty between its separators, so 21 is filled in and then written, although
        // the user changed nothing.
        QTest::newRow("ftp active")
            << 67 << u"0;h;;u;d;p"_s << QStringList{u"0"_s, u"h"_s, u"21"_s, u"u"_s, u"d"_s, u"p"_s}
            << Written(u"0;h;21;u;d;p"_s);
        QTest::newRow("ftp other mode")
            << 67 << u"x;h;21;u;d;p"_s << QStringList{u"1"_s, u"h"_s, u"21"_s, u"u"_s, u"d"_s, u"p"_s}
            << Written(u"1;h;21;u;d;p"_s);
        QTest::newRow("temporary folder") << 69 << u"/home/jan/wymiana"_s << QStringList{u"/home/jan/wymiana"_s}
                                          << Written(u"/home/jan/wymiana"_s);
        QTest::newRow("temporary folder emptied") << 69 << QString() << QStringList{QString()} << Written(u" "_s);
        QTest::newRow("ftp switch on") << 90 << u"1"_s << QStringList{u"1"_s} << Written(u"1"_s);
        QTest::newRow("ftp switch default") << 90 << QString() << QStringList{u"0"_s} << Written(u"0"_s);
        // Two gaps are filled: the empty fourth field becomes port 25, and the missing flag at the
        // end becomes 1. The written form also ends with a ";" after the flag.
        QTest::newRow("mail missing flag")
            << 131 << u"n;e;s;;u;p;d;"_s
            << QStringList{u"n"_s, u"e"_s, u"s"_s, u"25"_s, u"u"_s, u"p"_s, u"d"_s, u"1"_s}
            << Written(u"n;e;s;25;u;p;d;1;"_s);
        QTest::newRow("mail flag off")
            << 131 << u"n;e;s;587;u;p;d;0;"_s
            << QStringList{u"n"_s, u"e"_s, u"s"_s, u"587"_s, u"u"_s, u"p"_s, u"d"_s, u"0"_s}
            << Written(u"n;e;s;587;u;p;d;0;"_s);
        // A field without its ";" is missing: the radio takes its first item.
        QTest::newRow("envelope default")
            << 64 << u"0;0;0"_s
            << QStringList{u"0"_s, u"0"_s, QString(), u"0"_s, QString(), QString(), u"0"_s}
            << Written(u"0;0;;0;;;0;"_s);
        // Six empty fields give six separators, as each field is followed by its own ";".
        // QStringList(6) is a list of six empty texts.
        QTest::newRow("pay names") << 245 << u";;;;;;"_s << QStringList(6) << Written(u";;;;;;"_s);
    }
    // The shown fields are passed to encode as the loaded ones too, which is how a close without
    // an edit looks to the codec.
    void codecs()
    {
        QFETCH(int, id);
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        QFETCH(Written, written);
        QCOMPARE(decode(id, stored), shown);
        QCOMPARE(encode(id, shown, shown), written);
    }

    void closedPeriods()
    {
        // The fixed clock supplies both the time in the change stamp and the day the picker falls
        // back to, so both can be compared exactly.
        FixedClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 7, 33)));
        const QStringList loaded = decode(28, u"2000-01-01"_s);
        QCOMPARE(loaded, (QStringList{u"2000-01-01"_s, QString()}));
        // An untouched date gives nothing to write. Otherwise each close would put a new time and
        // user on a period nobody changed.
        QCOMPARE(encode(28, loaded, loaded), Written());
        // The stored text is the date in ten characters, directly followed by the time of the
        // change, three blanks and the user name from slot 2. Decoding splits it again after the
        // tenth character.
        QCOMPARE(encode(28, {u"2020-12-31"_s, QString()}, loaded), Written(u"2020-12-312024-05-10 09:07:33   JAN"_s));
        QCOMPARE(decode(120, u"2020-12-312024-05-10 09:07:33   JAN"_s),
                 (QStringList{u"2020-12-31"_s, u"2024-05-10 09:07:33   JAN"_s}));

        QCOMPARE(ClosedPeriodSlot({u"2020-12-31"_s, u"2000-01-01"_s, u"2000-01-01"_s}),
                 u"2020-12-312000-01-012000-01-01"_s);
        // Each date fills exactly ten characters of the slot: "2020-1-5" gets two blanks,
        // "2000-01-01xyz" loses its tail, and an empty date becomes ten blanks. A reader can
        // therefore cut the slot at positions 0, 10 and 20.
        QCOMPARE(ClosedPeriodSlot({u"2020-1-5"_s, u"2000-01-01xyz"_s, QString()}),
                 u"2020-1-5  2000-01-01          "_s);
        QCOMPARE(ClosedPeriodPickerDate(u"2020-12-31"_s), QDate(2020, 12, 31));
        QCOMPARE(ClosedPeriodPickerDate(QString()), QDate(2024, 5, 10));
        // 1899-12-30 is a valid calendar date but is treated like an empty box, so the picker
        // opens on today.
        QCOMPARE(ClosedPeriodPickerDate(u"1899-12-30"_s), QDate(2024, 5, 10));
        QCOMPARE(PriceDecimalMask(2), u"0.00"_s);
        QCOMPARE(PriceDecimalMask(4), u"0.0000"_s);
    }

    void tabsAndBlocks()
    {
        QStringList everybody;
        // Pages count from 1. The first call asks for a user with full rights, who sees each page;
        // the second collects the captions left for everybody else.
        for (int page = 1; page <= ParameterPageCount; ++page) {
            QVERIFY(ParameterPageVisible(page, true));
            if (ParameterPageVisible(page, false))
                everybody.append(ParameterPageCaption(page));
        }
        QCOMPARE(everybody, (QStringList{u"Ogólne"_s, u"Wydruku dokumentów Handlowych"_s, u"Komunikacja"_s,
                                         u"TrimoMobile"_s}));
        QCOMPARE(ParameterPageCaption(PageTmr), u"TMR i RCP"_s);
        QCOMPARE(ParameterBlockOrder().size(), 15);

        // Every row sits on an existing tab; a row of a block tied to a page
        // sits on a page that is shown to the same users as that page.
        QSet<std::pair<int, int>> seen;
        for (const ParameterBinding &row : ParameterBindings()) {
            // The id alone is no key: the same number may occur once in each store, so the pair of
            // store and id must be unique.
            QVERIFY2(!seen.contains({int(row.store), row.id}), qPrintable(QString::number(row.id)));
            seen.insert({int(row.store), row.id});
            QVERIFY(row.page >= 1 && row.page <= ParameterPageCount);
            // Even an empty stored text must give one text per field. A codec that returns fewer
            // would leave a field of the row without its value.
            QCOMPARE(row.codec.decode(QString(), {}, row).size(), row.fields.size());
            // A page of 0 means that the block is not tied to a page, and the check is skipped.
            if (const int page = ParameterBlockPage(row.block))
                QCOMPARE(ParameterPageVisible(row.page, false), ParameterPageVisible(page, false));
        }
    }

    // The mend: no field of a separated value takes a ";", except the
    // password that ends the transfer settings.
    void semicolons()
    {
        // Field numbers start at 0. In 67 only number 5, the last field, may hold a ";", because
        // decoding splits no further after it.
        QVERIFY(!binding(131).acceptsSemicolon(5));
        QVERIFY(!binding(64).acceptsSemicolon(1));
        QVERIFY(!binding(245).acceptsSemicolon(0));
        QVERIFY(!binding(67).acceptsSemicolon(1));
        QVERIFY(binding(67).acceptsSemicolon(5));
        QVERIFY(binding(113).acceptsSemicolon(0));
    }

    void printingRegisterKinds()
    {
        const BoundQuery query = PrintingRegistersQuery(7);
        QStringList kinds;
        // Only the parameters named OZN and something more carry register kinds. They are
        // collected in the order of the query, so the comparison below fixes their order as well
        // as their set.
        for (const auto &[name, value] : query.parameters)
            if (name.startsWith(u"OZN"_s))
                kinds.append(value.toString());
        QCOMPARE(kinds, QStringList({u"ZOS"_s, u"OS"_s,  u"ZS"_s,  u"WZ"_s,  u"KWZ"_s, u"FSP"_s, u"FSK"_s, u"FSE"_s,
                                     u"FSU"_s, u"FSM"_s, u"FSX"_s, u"KFS"_s, u"KFM"_s, u"KFX"_s, u"ZOZ"_s, u"OZ"_s,
                                     u"ZZ"_s,  u"PZ"_s,  u"KPZ"_s, u"FZ"_s,  u"KFZ"_s, u"FWW"_s, u"FWU"_s, u"KFW"_s,
                                     u"NK"_s,  u"NKS"_s, u"MM"_s,  u"MKS"_s, u"MRW"_s, u"MPW"_s, u"MZW"_s, u"ZT"_s,
                                     u"NO"_s,  u"NWZ"_s, u"NOO"_s, u"PF"_s,  u"RZ"_s,  u"RS"_s,  u"KNO"_s, u"MZP"_s}));
        QCOMPARE(query.parameters.first(), (std::pair<QString, QVariant>(u"FIRMA"_s, 7)));

        // Run against registers of two companies.
        const auto add = [this](int company, const QString &kind, const QString &name) {
            insertRow(db(), u"hrejestry"_s, {{u"REJ_FIR_ID"_s, company}, {u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name}});
        };
        // Only two of these four rows may come back for company 1. "RK" is not among the kinds,
        // and "Faktury B" belongs to company 2. "PF " is found in spite of its trailing blank.
        add(1, u"FSK"_s, u"Faktury"_s);
        add(1, u"RK"_s, u"Kasa"_s);
        add(2, u"FSK"_s, u"Faktury B"_s);
        add(1, u"PF "_s, u"Pisma"_s);
        const BoundQuery company1 = PrintingRegistersQuery(1);
        db::Query q(db(), company1.sql);
        // The parameter list holds bare names, while the placeholders in the SQL begin with a
        // colon, so it is added when binding.
        for (const auto &[name, value] : company1.parameters)
            q.bind(u':' + name, value);
        q.exec();
        QStringList names;
        while (q.next())
            names.append(q.value(u"REJ_NAZWA"_s).toString());
        QCOMPARE(names, (QStringList{u"Faktury"_s, u"Pisma"_s}));
    }

    // Every row loaded and saved unchanged from an empty table: a row only
    // where the saved form differs from the default (64), none for 48; a
    // second pass writes nothing.
    void firstSaveFromDefaults()
    {
        // Passing the loaded fields as the edited ones too imitates a close without any change.
        const auto pass = [] {
            for (const ParameterBinding &row : ParameterBindings()) {
                const QStringList loaded = LoadBinding(row);
                SaveBinding(row, loaded, loaded);
            }
        };
        pass();
        QCOMPARE(stored(64).toString(), u"0;0;;0;;;0;"_s);
        QVERIFY(stored(48).isNull());
        QVERIFY(stored(51).isNull());
        QVERIFY(stored(28).isNull());
        const auto snapshot = [this] {
            QStringList rows;
            db::Query q(db(), u"SELECT PAR_ID, PAR_WARTOSC FROM sparametry ORDER BY PAR_ID"_s);
            q.exec();
            while (q.next())
                rows.append(q.value(0).toString() + u'=' + q.value(1).toString());
            return rows;
        };
        const QStringList first = snapshot();
        // Without this the second pass could take its values from the cache. Emptying it makes the
        // pass decode what the first one stored, which shows that the saved form is stable.
        ResetSystemParameterCache();
        pass();
        QCOMPARE(snapshot(), first);
    }

    // A value changed by another workstation after the load is not
    // overwritten by a save that leaves it as loaded.
    void otherWorkstationsChangeKept()
    {
        SystemParameter(48, u"20"_s);
        const ParameterBinding &row = binding(48);
        const QStringList loaded = LoadBinding(row);
        // The update goes past the parameter functions, as a change from another program would,
        // after `loaded` has already taken "20".
        db::execute(db(), u"UPDATE sparametry SET PAR_WARTOSC = '22' WHERE PAR_ID = 48"_s);
        // The "typed" case in codecs shows encode giving back a value even for unchanged fields.
        // It is therefore up to SaveBinding to keep the old "20" from replacing "22".
        SaveBinding(row, loaded, loaded);
        QCOMPARE(stored(48).toString(), u"22"_s);
        // A changed value is written.
        SaveBinding(row, {u"23"_s}, loaded);
        QCOMPARE(stored(48).toString(), u"23"_s);
    }

    void contractRegisters()
    {
        QCOMPARE(LoadContractRegisters(db()).names, QStringList());
        SaveContractRegister(db(), QString()); // nothing to choose
        const auto add = [this](const QString &name, int flag) {
            return insertRow(db(), u"hrejestry"_s,
                             {{u"REJ_OZN"_s, u"SUM"_s}, {u"REJ_NAZWA"_s, name}, {u"REJ_PAR5"_s, flag}})
                .toInt();
        };
        const int a = add(u"Umowy A"_s, 0);
        const int b = add(u"Umowy B"_s, 1);
        // This row shares its name with a contract register but has another kind. Saving must
        // match the kind too, or the flag checked further down would be lost.
        insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"FSK"_s}, {u"REJ_NAZWA"_s, u"Umowy A"_s}, {u"REJ_PAR5"_s, 1}});
        ContractRegisters registers = LoadContractRegisters(db());
        QCOMPARE(registers.names, (QStringList{u"Umowy A"_s, u"Umowy B"_s}));
        QCOMPARE(registers.chosen, u"Umowy B"_s);

        // Choosing one register also clears the flag of the one chosen before, so at most one SUM
        // register stays flagged.
        SaveContractRegister(db(), u"Umowy A"_s);
        const auto flag = [this](int id) {
            return db::selectValue(db(), u"SELECT REJ_PAR5 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, {{u":ID"_s, id}})
                .toInt();
        };
        QCOMPARE(flag(a), 1);
        QCOMPARE(flag(b), 0);
        QCOMPARE(LoadContractRegisters(db()).chosen, u"Umowy A"_s);
        // The other kind's register keeps its flag.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = 'FSK' AND REJ_PAR5 = 1"_s).toInt(), 1);

        db::execute(db(), u"UPDATE hrejestry SET REJ_PAR5 = 0"_s);
        QCOMPARE(LoadContractRegisters(db()).chosen, u"Umowy A"_s); // none flagged: the first
    }

    void serviceMemo()
    {
        wSYSTEM.set(50, u"ostatni"_s);
        const QStringList lines = ServiceMemoText(u"Provider=QSQLITE;"_s).split(u'\n');
        // One line for the connection text, one for the heading and 51 for slots 0 to 50 make 53.
        // Slot n therefore stands at line n + 2, which puts slot 2 at index 4.
        QCOMPARE(lines.size(), 53);
        QCOMPARE(lines[0], u"Provider=QSQLITE;"_s);
        QCOMPARE(lines[1], u"SYSTEM:"_s);
        QCOMPARE(lines[4], u"2:JAN"_s);
        QCOMPARE(lines.last(), u"50:ostatni"_s);
        // The value 3 is turned into 0, while 2 is kept.
        QCOMPARE(NormalisedProgramLink(3), 0);
        QCOMPARE(NormalisedProgramLink(2), 2);
    }
};

// The class has Q_OBJECT in a .cpp file, so the .moc file must be included after it for its
// meta-object code to be built.
TMR_TEST_MAIN(ProgramParametersTest)
#include "test_program_parameters.moc"
