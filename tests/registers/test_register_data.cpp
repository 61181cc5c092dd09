/*
 * Runs the register and document code on SQLite or PostgreSQL and compares the rows it leaves with
 * the expected ones. Qt Test calls init() before each test function and cleanup() after it, so a
 * test starts with a new fixture, one added company and an administrator logged in. Helpers either
 * insert rows directly, past the tested save code, or work through RecordBuffer; the tests read
 * back with plain SQL. The tested code also reads the global wSYSTEM: entry 0 is the access level,
 * 1 the administrator flag, 2 the login and 9 the current company. Some tests change these midway,
 * so the order of their steps matters.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/register_settings.h"
#include "foundation/grid/register_defaults.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "registers/documents/documents.h"
#include "registers/register_cards/register_save.h"
#include "registers/sample_registers.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// Registers and documents on the database: numbering of letters, kind
// codes with and without their blank, saving registers with their
// companions and defaults, deleting documents, the view-rights rule and
// the sample's rows.
class RegisterDataTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Id of the company inserted by init(), also kept in entry 9 of wSYSTEM. Registers made by
    // addRegister() belong to it.
    int m_company = 0;

    // Usable between init() and cleanup(), since m_fixture is null outside them.
    QSqlDatabase db() const { return m_fixture->db(); }

    // Reads the first value of the result as an integer, so it fetches single ids as well as
    // COUNT(*). No row or a null gives 0, which lets a test check a looked-up id with a plain > 0.
    int count(const QString &sql, const db::Bindings &values = {}) const
    {
        return db::selectValue(db(), sql, values).toInt();
    }

    // Inserts the row directly, without SaveRegister, so no companions are made and no defaults
    // filled in. An empty viewList leaves the register open to users who have an access level.
    int addRegister(const QString &kind, const QString &name, int numbering = 2, const QString &mask = {},
                    const QString &viewList = {})
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, kind},
                          {u"REJ_NAZWA"_s, name},
                          {u"REJ_FIR_ID"_s, m_company},
                          {u"REJ_NUMERATOR"_s, numbering},
                          {u"REJ_WZOR"_s, mask},
                          {u"REJ_UPR1"_s, viewList}})
            .toInt();
    }

    // Inserts a bare header without number, symbol or date, enough for the tests of deleting and
    // of rights. The author is what the view-rights rule compares with the login.
    int addDocument(int registerId, const QString &kind, const QString &author = u"DEMO"_s)
    {
        return insertRow(db(), u"hglowka"_s,
                         {{u"GLO_OZN"_s, kind}, {u"GLO_REJESTR"_s, registerId}, {u"GLO_NICK_WYS"_s, author}})
            .toInt();
    }

    // A new letter of the register issued on the date, numbered and posted; its symbol.
    QString numberedLetter(int registerId, const QDate &issued)
    {
        RecordBuffer letter(u"hglowka"_s);
        letter.setDatabase(db());
        // Key 0 stands for no existing row; append() then starts the new one. An existing row is
        // opened by its id and followed by edit(), as in resave().
        letter.openKey(0);
        letter.append();
        letter.setValue(u"GLO_OZN"_s, u"PF "_s);
        letter.setValue(u"GLO_REJESTR"_s, registerId);
        // The issue date has to be set before NumberLetter, because both the month in the symbol
        // and the counter follow from it.
        letter.setValue(u"GLO_DATA_WYS"_s, QDateTime(issued, QTime(10, 0)));
        // A refusal comes back as a text that no mask here produces, so the caller's QCOMPARE
        // prints it in place of a symbol.
        if (!registers::NumberLetter(letter))
            return u"<refused>"_s;
        return letter.text(u"GLO_SYMBOL"_s);
    }

    // A new register row of the kind, saved as the cards save it; its id.
    int saveNewRegister(const QString &kind, const QString &name, const QString &mask = {})
    {
        RecordBuffer reg(u"hrejestry"_s);
        reg.setDatabase(db());
        reg.openKey(0);
        reg.append();
        // The defaults come first so that the values set below replace them. In the reverse order
        // a default could overwrite the kind, name, numbering or mask under test.
        ApplyNewRegisterDefaults(reg, RegisterCard::Trade);
        reg.setValue(u"REJ_OZN"_s, kind);
        reg.setValue(u"REJ_NAZWA"_s, name);
        reg.setValue(u"REJ_NUMERATOR"_s, 3);
        reg.setValue(u"REJ_WZOR"_s, mask);
        if (!registers::SaveRegister(reg))
            return 0;
        return reg.integer(u"REJ_REJESTR"_s);
    }

    // Saves an existing register again without changing a field, to see what SaveRegister does on
    // a repeat. QVERIFY returns from this helper alone: a failure is recorded, but the calling
    // test runs on.
    void resave(int registerId)
    {
        RecordBuffer reg(u"hrejestry"_s);
        reg.setDatabase(db());
        reg.openKey(registerId);
        reg.edit();
        QVERIFY(registers::SaveRegister(reg));
    }

    // The documents a list of every document shows the logged-in user.
    QList<int> visibleDocuments()
    {
        const registers::SqlCondition condition = registers::ViewableDocumentsCondition(db());
        // The condition is a bare WHERE expression with parameters, so its bindings have to go to
        // the query that contains it. Sorting by id gives the order of insertion, which the
        // expected lists use.
        db::Query query(db(), u"SELECT GLO_ID FROM hglowka WHERE "_s + condition.sql + u" ORDER BY GLO_ID"_s);
        query.bind(condition.bindings).exec();
        QList<int> ids;
        while (query.next())
            ids.append(query.value(0).toInt());
        return ids;
    }

    // Makes later deletes from the table fail through a trigger that raises an error. It stays in
    // force for the rest of the test, and the fixed name keep_rows allows one call per database.
    // The table name is joined into the SQL because an identifier cannot be bound.
    void failDeletesOf(const QString &table)
    {
        if (m_fixture->engine() == db::Engine::Sqlite) {
            // RAISE(ABORT) undoes the failing statement but leaves the transaction open, so
            // rolling back earlier statements is up to the caller.
            db::executeDirect(db(), u"CREATE TRIGGER keep_rows BEFORE DELETE ON "_s + table
                                        + u" BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
        } else {
            // A PostgreSQL trigger calls a function, which has to exist before the trigger names
            // it. The exception also leaves a surrounding transaction failed until it is rolled
            // back.
            db::executeDirect(db(), u"CREATE FUNCTION keep_rows() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'kept'; END $$"_s);
            db::executeDirect(db(), u"CREATE TRIGGER keep_rows BEFORE DELETE ON "_s + table
                                        + u" FOR EACH ROW EXECUTE FUNCTION keep_rows()"_s);
        }
    }

private slots:
    void init()
    {
        // Cleared first so that no entry survives from earlier. With level 4 and the administrator
        // flag, rights do not get in the way unless a test lowers these entries itself.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_company = insertRow(db(), u"hkontrah"_s,
                              {{u"KON_TYP"_s, u"F"_s},
                               {u"KON_SKROT"_s, u"Firma"_s},
                               {u"KON_NAZWA1"_s, u"Firma Testowa"_s},
                               {u"KON_NIP"_s, u"1234567890"_s},
                               {u"KON_WALUTA"_s, u"PLN"_s}})
                        .toInt();
        // Entry 9 can be set only now, after the insert has given the company its id.
        wSYSTEM.set(9, QString::number(m_company));
    }

    void cleanup()
    {
        m_fixture.reset();
        wSYSTEM.clear();
    }

    void monthlyLetterNumbering()
    {
        const int reg = addRegister(u"PF "_s, u"Pisma"_s, 4, u"L-[MC]/[NUMER]"_s);
        // The counter runs per month: 30 October gives L-X/1, 3 November starts again with L-XI/1,
        // and 20 November goes on with L-XI/2. [MC] becomes the month as a Roman numeral and
        // [NUMER] the counter.
        QCOMPARE(numberedLetter(reg, QDate(2025, 10, 30)), u"L-X/1"_s);
        QCOMPARE(numberedLetter(reg, QDate(2025, 11, 3)), u"L-XI/1"_s);
        QCOMPARE(numberedLetter(reg, QDate(2025, 11, 20)), u"L-XI/2"_s);
        // The issuer block and the null-field defaults came with the letter.
        QCOMPARE(count(u"SELECT COUNT(*) FROM hglowka WHERE GLO_NUMER = 2 AND GLO_TYT1 = '' "
                       "AND GLO_NAD_ID IS NULL"_s),
                 1);
    }

    void kindCodesIgnoreTrailingBlanks()
    {
        // The register is stored with the blank, its two documents once with and once without it.
        // The PFX register must not be counted, so a comparison by prefix would fail here.
        const int reg = addRegister(u"PF "_s, u"Pisma"_s);
        addDocument(reg, u"PF "_s);
        addDocument(reg, u"PF"_s);
        addRegister(u"PFX"_s, u"Inne"_s);
        for (const QString &code : {u"PF"_s, u"PF "_s}) {
            QCOMPARE(count(u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = :OZN"_s, {{u":OZN"_s, code}}), 1);
            QCOMPARE(count(u"SELECT COUNT(*) FROM hglowka WHERE GLO_OZN = :OZN"_s, {{u":OZN"_s, code}}), 2);
        }
        // A literal in the SQL and a join of two columns do not go through a bound parameter, so
        // they get checks of their own. In the join, one of the two documents differs from the
        // register by the blank.
        QCOMPARE(count(u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = 'PF'"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hglowka g JOIN hrejestry r ON r.REJ_OZN = g.GLO_OZN "
                       "WHERE r.REJ_REJESTR = :R"_s,
                       {{u":R"_s, reg}}),
                 2);
    }

    void cashCompanions()
    {
        // Saving an RK register brings three companions, RKP, RKW and RKZ, which hold its id in
        // REJ_PAR1. The resave must find them and add none, so the count stays 3.
        const int parent = saveNewRegister(u"RK "_s, u"Kasa walutowa"_s, u"[(999)NUMER]/[rok]"_s);
        QVERIFY(parent > 0);
        resave(parent);
        const QString companions = u"SELECT COUNT(*) FROM hrejestry WHERE REJ_PAR1 = :P"_s;
        QCOMPARE(count(companions, {{u":P"_s, parent}}), 3);
        struct Expected
        {
            QString kind, name, mask;
        };
        for (const Expected &e : {Expected{u"RKP"_s, u"KP - Kasa walutowa"_s, u"KP [(999)NUMER]/[rok]"_s},
                                  Expected{u"RKW"_s, u"KW - Kasa walutowa"_s, u"KW [(999)NUMER]/[rok]"_s},
                                  Expected{u"RKZ"_s, u"KZ - Kasa walutowa"_s, u"KZ [(999)NUMER]/[rok]"_s}}) {
            // Name and mask are the parent's with a prefix: "KP - " before the name and "KP "
            // before the mask. Numbering 3 and the company equal the parent's.
            QCOMPARE(count(u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = :OZN AND REJ_NAZWA = :N "
                           "AND REJ_WZOR = :W AND REJ_PAR1 = :P AND REJ_NUMERATOR = 3 AND REJ_FIR_ID = :F"_s,
                           {{u":OZN"_s, e.kind}, {u":N"_s, e.name}, {u":W"_s, e.mask}, {u":P"_s, parent},
                            {u":F"_s, m_company}}),
                     1);
        }
        // Made in this order.
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_OZN FROM hrejestry WHERE REJ_PAR1 = :P ORDER BY REJ_REJESTR"_s,
                                 {{u":P"_s, parent}})
                     .toString()
                     .trimmed(),
                 u"RKP"_s);

        // With one companion gone, the next save makes just that one again: three in total and a
        // single RKW.
        db::execute(db(), u"DELETE FROM hrejestry WHERE REJ_OZN = 'RKW'"_s);
        resave(parent);
        QCOMPARE(count(companions, {{u":P"_s, parent}}), 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = 'RKW'"_s), 1);

        // A long parent name is cut to the column; another kind gets no companions.
        const int longCash = saveNewRegister(u"RK "_s, u"Kasa oddziału w Gdańsku 2"_s);
        // The expected name has 25 characters. The prefix "KZ - " takes 5 of them, so 20 of the
        // parent's 25 remain.
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_NAZWA FROM hrejestry WHERE REJ_PAR1 = :P AND REJ_OZN = 'RKZ'"_s,
                                 {{u":P"_s, longCash}})
                     .toString(),
                 u"KZ - Kasa oddziału w Gdań"_s);
        const int bank = saveNewRegister(u"PP "_s, u"Bank"_s);
        QCOMPARE(count(companions, {{u":P"_s, bank}}), 0);
    }

    void newRegisterDefaults()
    {
        // The null name is set after the defaults, so the name read below was filled in during the
        // save. Its trailing blank belongs to the expected value.
        const int id = saveNewRegister(u"FSU"_s, QString());
        db::Query row(db(), u"SELECT * FROM hrejestry WHERE REJ_REJESTR = :R"_s);
        row.bind(u":R"_s, id).exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(u"REJ_NAZWA"_s).toString(), u"Faktura Sprzedaży Unijna "_s);
        QCOMPARE(row.value(u"REJ_FIR_ID"_s).toInt(), m_company);
        QCOMPARE(row.value(u"REJ_WALUTA"_s).toString(), u"PLN"_s);
        QCOMPARE(row.value(u"REJ_PAR1"_s).toInt(), 2);
        QCOMPARE(row.value(u"REJ_PAR4"_s).toInt(), 3);
        // Null fields got their defaults.
        QCOMPARE(row.value(u"REJ_PAR5"_s).toInt(), 0);
        QVERIFY(!row.value(u"REJ_PAR6"_s).isNull());

        // Without a current company the trade card takes the smallest one.
        wSYSTEM.set(9, u"0"_s);
        // This buffer is not posted; the company is read straight from it.
        RecordBuffer reg(u"hrejestry"_s);
        reg.setDatabase(db());
        reg.openKey(0);
        reg.append();
        ApplyNewRegisterDefaults(reg, RegisterCard::Trade);
        QCOMPARE(reg.integer(u"REJ_FIR_ID"_s), m_company);
        // Applied to the same buffer, the production defaults replace the company found above with
        // 0 instead of looking one up.
        ApplyNewRegisterDefaults(reg, RegisterCard::Production);
        QCOMPARE(reg.integer(u"REJ_FIR_ID"_s), 0);
    }

    void documentNullDefaults()
    {
        RecordBuffer document(u"hglowka"_s);
        document.setDatabase(db());
        document.openKey(0);
        document.append();
        document.setValue(u"GLO_OZN"_s, u"PF "_s);
        // Has to run between append() and post(): it fills the record in the buffer, and post()
        // then writes those values.
        DefaultNullFields(document);
        QVERIFY(document.post());
        db::Query row(db(), u"SELECT * FROM hglowka WHERE GLO_ID = :ID"_s);
        row.bind(u":ID"_s, document.integer(u"GLO_ID"_s)).exec();
        QVERIFY(row.next());
        // In these four fields a null has to survive DefaultNullFields, unlike in the number and
        // the text checked below.
        for (const QString &null : {u"GLO_NAD_ID"_s, u"GLO_DATA_WYS"_s, u"GLO_DATA_TER"_s, u"GLO_UWAGI"_s})
            QVERIFY2(row.value(null).isNull(), qPrintable(null));
        // toInt() turns a null into 0 and toString() turns it into an empty text, so the value
        // checks alone would pass on a null. The isNull() checks tell the two apart.
        QCOMPARE(row.value(u"GLO_NUMER"_s).toInt(), 0);
        QVERIFY(!row.value(u"GLO_NUMER"_s).isNull());
        QVERIFY(!row.value(u"GLO_TYT1"_s).isNull());
        QCOMPARE(row.value(u"GLO_TYT1"_s).toString(), QString());
    }

    void deleteInternalOrder()
    {
        const int reg = addRegister(u"ZZ "_s, u"Zamówienia"_s);
        // Makes a header with three lines, numbered 1 to 3. It is called again for the failing
        // case, because the first order has been deleted by then.
        const auto addOrder = [&] {
            const int order = addDocument(reg, u"ZZ "_s);
            for (int i = 1; i <= 3; ++i)
                insertRow(db(), u"hpozycje"_s, {{u"POZ_GLO_ID"_s, order}, {u"POZ_POZ"_s, i}});
            return order;
        };
        const QString lines = u"SELECT COUNT(*) FROM hpozycje WHERE POZ_GLO_ID = :ID"_s;
        const QString headers = u"SELECT COUNT(*) FROM hglowka WHERE GLO_ID = :ID"_s;

        const int declined = addOrder();
        {
            // The braces end one script before the next begins. Here the answer is no, so the call
            // returns false and the three lines stay.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(QString::fromUtf16(registers::DeleteDocumentQuestion), false);
            QVERIFY(!registers::DeleteInternalOrder(db(), declined));
        }
        QCOMPARE(count(lines, {{u":ID"_s, declined}}), 3);

        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(QString::fromUtf16(registers::DeleteDocumentQuestion), true);
            QVERIFY(registers::DeleteInternalOrder(db(), declined));
        }
        QCOMPARE(count(lines, {{u":ID"_s, declined}}), 0);
        QCOMPARE(count(headers, {{u":ID"_s, declined}}), 0);

        // The header's delete fails: the lines stay with it.
        const int kept = addOrder();
        failDeletesOf(u"hglowka"_s);
        {
            test::ScriptedMessages messages;
            // The answer is yes, but the trigger stops the header's delete. The user must see the
            // error and the call must return false; three lines and one header afterwards show
            // that no part of the delete lasted.
            messages.expectAskDefaultNo(QString::fromUtf16(registers::DeleteDocumentQuestion), true)
                .expectError(QString::fromUtf16(registers::DeleteDocumentErrorText));
            QVERIFY(!registers::DeleteInternalOrder(db(), kept));
        }
        QCOMPARE(count(lines, {{u":ID"_s, kept}}), 3);
        QCOMPARE(count(headers, {{u":ID"_s, kept}}), 1);

        // A letter's delete refused the same way.
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(QString::fromUtf16(registers::DeleteDocumentQuestion), true)
                .expectError(QString::fromUtf16(registers::DeleteDocumentErrorText));
            // The trigger on hglowka is still in force, so the same header serves for
            // DeleteLetter, although its kind is ZZ.
            QVERIFY(!registers::DeleteLetter(db(), kept));
        }
    }

    void deleteLetter()
    {
        const int reg = addRegister(u"PF "_s, u"Pisma"_s);
        const int letter = addDocument(reg, u"PF "_s);
        const int other = addDocument(reg, u"PF "_s);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(QString::fromUtf16(registers::DeleteDocumentQuestion), true);
            QVERIFY(registers::DeleteLetter(db(), letter));
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM hglowka"_s), 1);
        // count() fetches an id here: the letter left must be the other one, not merely one of the
        // two.
        QCOMPARE(count(u"SELECT GLO_ID FROM hglowka"_s), other);
    }

    void viewRightsRule()
    {
        // A view list holds names ended by semicolons. "OLA;" admits OLA, an empty list leaves the
        // register open, and "OLA;marek!;" shows OLA the whole register but marek just the
        // documents he issued.
        const int closed = addRegister(u"PF "_s, u"Zarząd"_s, 2, {}, u"OLA;"_s);
        const int open = addRegister(u"PF "_s, u"Ogólne"_s);
        const int own = addRegister(u"ZZ "_s, u"Zamówienia"_s, 2, {}, u"OLA;marek!;"_s);
        const int closedDocument = addDocument(closed, u"PF "_s, u"OLA"_s);
        const int openDocument = addDocument(open, u"PF "_s, u"OLA"_s);
        const int othersOrder = addDocument(own, u"ZZ "_s, u"OLA"_s);
        const int ownOrder = addDocument(own, u"ZZ "_s, u"MAREK"_s);

        // An administrator sees every document.
        QCOMPARE(visibleDocuments(), (QList<int>{closedDocument, openDocument, othersOrder, ownOrder}));

        // No administrator from here on. MAREK is not on the first register's list, and the mark
        // after his name in the third leaves him the order issued by MAREK, not OLA's. The list
        // says marek and the login MAREK, so case does not count.
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"MAREK"_s);
        QCOMPARE(visibleDocuments(), (QList<int>{openDocument, ownOrder}));
        wSYSTEM.set(2, u"OLA"_s);
        QCOMPARE(visibleDocuments(), (QList<int>{closedDocument, openDocument, othersOrder, ownOrder}));
        // No access level: nothing.
        wSYSTEM.set(0, u"0"_s);
        // Level 0 takes away the document of the register with the empty list. The registers that
        // name OLA still show theirs, so three of the four remain.
        QCOMPARE(visibleDocuments(), (QList<int>{closedDocument, othersOrder, ownOrder}));

        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(2, u"MAREK"_s);
        // The alias passed here has to match the one in FROM. MAREK is offered the register with
        // "marek!" as well: the mark limits the documents he sees, not the register itself.
        const registers::SqlCondition pick = registers::ViewableRegistersCondition(db(), u"r"_s);
        db::Query registersQuery(db(), u"SELECT r.REJ_REJESTR FROM hrejestry r WHERE "_s + pick.sql
                                            + u" ORDER BY r.REJ_REJESTR"_s);
        registersQuery.bind(pick.bindings).exec();
        QList<int> offered;
        while (registersQuery.next())
            offered.append(registersQuery.value(0).toInt());
        QCOMPARE(offered, (QList<int>{open, own}));
    }

    void sampleRegisters()
    {
        {
            // The caller opens the transaction around WriteSampleRegisters and commits it before
            // the checks read the rows.
            db::Transaction transaction(db());
            registers::WriteSampleRegisters(db());
            transaction.commit();
        }
        // Fetches the register's id, not a number of rows; 0 would mean that no PF register was
        // written.
        const int letters = count(u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_OZN = :OZN"_s, {{u":OZN"_s, u"PF"_s}});
        QVERIFY(letters > 0);
        QCOMPARE(count(u"SELECT REJ_NUMERATOR FROM hrejestry WHERE REJ_REJESTR = :R"_s, {{u":R"_s, letters}}), 3);
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_WZOR FROM hrejestry WHERE REJ_REJESTR = :R"_s, {{u":R"_s, letters}})
                     .toString(),
                 u"PF/[NUMER]/[ROK]"_s);
        // The codes are given without a blank, so this lookup relies on the comparison checked in
        // kindCodesIgnoreTrailingBlanks().
        for (const QString &kind : {u"HDO"_s, u"ZZ"_s, u"RK"_s, u"RKP"_s, u"RKW"_s, u"RKZ"_s}) {
            QCOMPARE(count(u"SELECT COUNT(*) FROM hrejestry WHERE REJ_OZN = :OZN AND REJ_FIR_ID = :F"_s,
                           {{u":OZN"_s, kind}, {u":F"_s, m_company}}),
                     1);
        }
        db::Query sample(db(), u"SELECT GLO_SYMBOL, GLO_NUMER, GLO_FIR_ID, GLO_FIR_NAZWA1 FROM hglowka "
                               "WHERE GLO_REJESTR = :R ORDER BY GLO_ID"_s);
        sample.bind(u":R"_s, letters).exec();
        QStringList symbols;
        while (sample.next()) {
            symbols.append(sample.value(0).toString());
            QCOMPARE(sample.value(2).toInt(), m_company);
            QCOMPARE(sample.value(3).toString(), u"Firma Testowa"_s);
        }
        // The mask PF/[NUMER]/[ROK] with numbers 1 and 2 and the year 2025 gives these two
        // symbols, in the order of the ids.
        QCOMPARE(symbols, (QStringList{u"PF/1/2025"_s, u"PF/2/2025"_s}));
    }
};

// Q_OBJECT is used in a .cpp here, so the moc include below has to come after the class it refers
// to.
TMR_TEST_MAIN(RegisterDataTest)
#include "test_register_data.moc"
