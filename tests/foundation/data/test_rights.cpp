/*
 * Runs the rights functions against a made-up user and made-up data. The user lives in slots of
 * the global wSYSTEM record, which logIn() fills; registers, form objects and companies are rows
 * inserted into a test database. init() clears the record and builds a new database fixture where
 * the test needs one, and cleanup() drops both, so a test has to log in before it asks for a
 * right. In the data-driven tests the _data method lists the cases and the method of the same name
 * fills slots and tables, then compares. Rights come back as numbers: 0 for none, a positive
 * level, or the same level negated for own entries only.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "foundation/data/contractor_header.h"
#include "foundation/data/data_module.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/records.h"
#include "foundation/data/rights.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "platform/error.h"
#include "registers/schema.h"

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The login context of the system record: administrator flag, access level, nick.
void logIn(const QString &nick, const QString &level, const QString &administrator = u"0"_s)
{
    // The slots are in another order than the parameters: level goes to slot 0, administrator to
    // slot 1, nick to slot 2. The level is a text, so a test can also store something that is no
    // number.
    wSYSTEM.set(0, level);
    wSYSTEM.set(1, administrator);
    wSYSTEM.set(2, nick);
}

// The columns of hkontrah the company header reads, added to whatever
// declaration of the table the build has (the employee area declares it whole).
void declareCompanyColumns()
{
    db::SchemaCatalogue &c = db::catalogue();
    // table is a separate copy, so the columns added below reach the catalogue only through
    // declare() at the end. Starting from the existing declaration keeps the columns this test
    // does not know of.
    db::TableDef table = c.table(u"hkontrah"_s).value_or(db::TableDef(u"hkontrah"_s));
    // Each column is added only when it is missing, so a type or length declared elsewhere stays
    // as it was.
    if (!table.findColumn(u"KON_ID"_s))
        table.identity(u"KON_ID"_s);
    const QStringList texts{u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"KON_ULICA"_s, u"KON_KOD"_s,
                            u"KON_POCZTA"_s, u"KON_NIP"_s,    u"KON_KRS"_s,   u"KON_REGON"_s,
                            u"KON_TEL"_s,    u"KON_FAX"_s,    u"KON_WWW"_s,   u"KON_EMAIL"_s,
                            u"KON_BANK"_s,   u"KON_NUMER"_s};
    for (const QString &name : texts) {
        if (!table.findColumn(name))
            table.varchar(name, 100);
    }
    if (!table.findColumn(u"KON_LIMIT"_s))
        table.money(u"KON_LIMIT"_s);
    if (!table.findColumn(u"KON_UWAGI"_s))
        table.memo(u"KON_UWAGI"_s);
    c.declare(table);
}

} // namespace

// Rights of the logged-in user (access level, restriction bits, register and
// form-object lists) and the shared database helpers around queries.
class RightsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    // Inserts one register and returns its id. The lists fill REJ_UPR1 upwards in order, so a
    // single list sets only REJ_UPR1 and the columns after it are left out of the insert; extra
    // goes to REJ_UPR9.
    int addRegister(const QString &kind, const QStringList &lists, const QString &extra = {})
    {
        QVariantMap row{{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, kind}, {u"REJ_FIR_ID"_s, 1},
                        {u"REJ_NUMERATOR"_s, 2}, {u"REJ_UPR9"_s, extra}};
        for (int i = 0; i < lists.size(); ++i)
            row.insert(u"REJ_UPR"_s + QString::number(i + 1), lists.at(i));
        return insertRow(db(), u"hrejestry"_s, row).toInt();
    }

private slots:
    void initTestCase()
    {
        // Runs once before the first init(), so the tables are declared before any fixture is
        // built. The company columns come second because they extend whatever declaration of
        // hkontrah exists at that moment.
        registers::registerSchema();
        declareCompanyColumns();
    }

    void init()
    {
        wSYSTEM.clear();
        // These tests never touch m_fixture, which stays null for them; db() would then
        // dereference a null pointer. The names are plain texts, so renaming a test function means
        // changing it here as well.
        if (test::withoutDatabase({"permissionBits", "accessLevel", "checkRights", "checkRightsMessage",
                                   "checkRightsBadAccessLevel", "nickRightInList", "userInSymbolList"}))
            return;
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        // Does nothing when the pointer is already empty, as after the tests named in init() or
        // after serverNow(), which drops the fixture itself.
        m_fixture.reset();
        wSYSTEM.clear();
    }

    // ---- restriction bits

    void permissionBits_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("has");
        QTest::newRow("empty slot") << u""_s << 0 << 0 << false;
        // Text in this slot counts as no bits at all and raises no error, unlike text in slot 0
        // when CheckRights() reads it.
        QTest::newRow("not a number") << u"abc"_s << 1 << 0 << false;
        QTest::newRow("copy exemption") << u"262144"_s << 262144 << 262144 << true;
        // 262149 is 262144 + 4 + 1. Masked with 262144 it leaves 262144, so the other two bits do
        // not disturb the answer.
        QTest::newRow("among other bits") << u"262149"_s << 262144 << 262149 << true;
        // 1 masked with 3 leaves 1, which is not the whole mask, so the answer is false. A test
        // for a nonzero result would wrongly say true.
        QTest::newRow("all bits of the mask needed") << u"1"_s << 3 << 1 << false;
        // A leading $ marks a hexadecimal number: $40000 is 4 * 65536 = 262144, the same bit as in
        // the decimal row above.
        QTest::newRow("hexadecimal") << u"$40000"_s << 262144 << 262144 << true;
        QTest::newRow("bit missing") << u"4"_s << 262144 << 4 << false;
    }

    void permissionBits()
    {
        QFETCH(QString, slot);
        QFETCH(int, mask);
        wSYSTEM.set(25, slot);
        // QTEST takes the expected value from the column named in its second argument, so bits and
        // has are not fetched above.
        QTEST(PermissionBits(), "bits");
        QTEST(HasPermissionBits(mask), "has");
    }

    // ---- the access level as windows read it

    // Slot 0 read as a number: the restricted kinds of work are told apart
    // by name; blanks around the number do not count, text is no level.
    void accessLevel_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("isNumber");
        QTest::newRow("read") << u"1"_s << int(AccessLevel::Read) << true;
        QTest::newRow("no identity data") << u"110"_s << int(AccessLevel::NoIdentityData) << true;
        QTest::newRow("unit keeping with blanks") << u" 111 "_s << int(AccessLevel::UnitKeeping) << true;
        QTest::newRow("catalogue only") << u"112"_s << int(AccessLevel::CatalogueOnly) << true;
        QTest::newRow("empty slot") << u""_s << 0 << false;
        // The leading digits must not be taken for level 112: one stray letter makes the whole
        // text no number.
        QTest::newRow("text") << u"112a"_s << 0 << false;
    }

    void accessLevel()
    {
        QFETCH(QString, slot);
        QFETCH(int, level);
        QFETCH(bool, isNumber);
        wSYSTEM.set(SystemSlot::AccessLevel, slot);
        const AccessLevel current = CurrentAccessLevel();
        QCOMPARE(current.number().has_value(), isNumber);
        if (isNumber)
            QVERIFY(current == level);
        // A level equals its own name and no other: 112 matches CatalogueOnly and none of the
        // other four. A slot without a number matches nothing, not even AccessLevel::None,
        // although the row carries 0 as a filler.
        for (int named : {AccessLevel::None, AccessLevel::Read, AccessLevel::NoIdentityData,
                          AccessLevel::UnitKeeping, AccessLevel::CatalogueOnly})
            QCOMPARE(current == named, isNumber && named == level);
    }

    // ---- CheckRights

    void checkRights_data()
    {
        // Operations are 1 view, 2 edit, 3 approve and 4 delete; levels 1 to 4 allow the
        // operations up to their own number. A negative level such as -3 adds the condition that
        // the entry is the user's own, and -10 stands for the level held in slot 0.
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<QString>("slot0");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("allowed");

        QTest::newRow("administrator deletes at level 0") << u"1"_s << u"0"_s << u"JAN"_s << 4 << 0 << u""_s << true;
        QTest::newRow("empty administrator slot is no administrator") << u""_s << u"0"_s << u"JAN"_s << 1 << 0 << u""_s << false;
        QTest::newRow("level 0 views nothing") << u"0"_s << u"0"_s << u"JAN"_s << 1 << 0 << u""_s << false;
        QTest::newRow("level 1 views") << u"0"_s << u"0"_s << u"JAN"_s << 1 << 1 << u""_s << true;
        QTest::newRow("level 1 does not edit") << u"0"_s << u"0"_s << u"JAN"_s << 2 << 1 << u""_s << false;
        QTest::newRow("level 2 edits") << u"0"_s << u"0"_s << u"JAN"_s << 2 << 2 << u""_s << true;
        QTest::newRow("level 2 does not approve") << u"0"_s << u"0"_s << u"JAN"_s << 3 << 2 << u""_s << false;
        QTest::newRow("level 3 approves") << u"0"_s << u"0"_s << u"JAN"_s << 3 << 3 << u""_s << true;
        QTest::newRow("level 3 does not delete") << u"0"_s << u"0"_s << u"JAN"_s << 4 << 3 << u""_s << false;
        QTest::newRow("level 4 deletes") << u"0"_s << u"0"_s << u"JAN"_s << 4 << 4 << u""_s << true;
        // Levels are not simply compared with the operation: 5 is above 1 and still refuses
        // viewing, while level 6 in the next row allows even deleting.
        QTest::newRow("level 5 views nothing") << u"0"_s << u"0"_s << u"JAN"_s << 1 << 5 << u""_s << false;
        QTest::newRow("level 6 deletes") << u"0"_s << u"0"_s << u"JAN"_s << 4 << 6 << u""_s << true;
        QTest::newRow("unknown operation refused") << u"0"_s << u"0"_s << u"JAN"_s << 5 << 4 << u""_s << false;
        QTest::newRow("level 112 for anyone") << u"0"_s << u"0"_s << u"ewa"_s << 4 << 112 << u"anna"_s << true;
        // The minus sign does not restrict this level to own entries: ewa may delete an entry of
        // anna. Only the ordinary levels take the sign that way.
        QTest::newRow("level -112 for anyone") << u"0"_s << u"0"_s << u"ewa"_s << 4 << -112 << u"anna"_s << true;
        // Two conditions hold here: operation 2 is within level 3, and the owner matches the nick
        // when letter case is ignored.
        QTest::newRow("own entries: owner anna, nick ANNA") << u"0"_s << u"0"_s << u"ANNA"_s << 2 << -3 << u"anna"_s << true;
        QTest::newRow("own entries: owner anna, nick ewa") << u"0"_s << u"0"_s << u"ewa"_s << 2 << -3 << u"anna"_s << false;
        // An entry without an owner counts as the user's own, so only the level decides.
        QTest::newRow("own entries without an owner") << u"0"_s << u"0"_s << u"ewa"_s << 2 << -3 << u""_s << true;
        // The owner matches, but deleting is operation 4 and the level reaches 3, so ownership
        // alone does not help.
        QTest::newRow("own entries still need the level") << u"0"_s << u"0"_s << u"ANNA"_s << 4 << -3 << u"anna"_s << false;
        QTest::newRow("access level of slot 0 edits") << u"0"_s << u"2"_s << u"JAN"_s << 2 << -10 << u""_s << true;
        QTest::newRow("access level of slot 0 approves not") << u"0"_s << u"2"_s << u"JAN"_s << 3 << -10 << u""_s << false;
        // The sign also works when it comes from slot 0: -10 is replaced by -2, editing is within
        // level 2, but the entry belongs to EWA and the user is JAN.
        QTest::newRow("slot 0 own entries of another") << u"0"_s << u"-2"_s << u"JAN"_s << 2 << -10 << u"EWA"_s << false;
        QTest::newRow("slot 0 restricted kind 112") << u"0"_s << u"112"_s << u"JAN"_s << 4 << -10 << u""_s << true;
    }

    void checkRights()
    {
        QFETCH(QString, administrator);
        QFETCH(QString, slot0);
        QFETCH(QString, nick);
        QFETCH(int, operation);
        QFETCH(int, level);
        QFETCH(QString, owner);
        logIn(nick, slot0, administrator);
        // The third argument is the flag that shows a warning on refusal. It is false here, so the
        // refused rows need no scripted message.
        QTEST(CheckRights(operation, level, false, owner), "allowed");
    }

    void checkRightsMessage()
    {
        logIn(u"JAN"_s, u"1"_s);
        {
            test::ScriptedMessages messages;
            // The expectation is set before the call that shows the box. Slot 0 holds 1, so
            // operation 2 is refused, and the true flag turns the refusal into this warning.
            messages.expectWarning(u"Brak uprawnień."_s);
            QVERIFY(!CheckRights(2, -10, true));
        }
        // Allowed, or refused without the flag: nothing is shown.
        QVERIFY(CheckRights(1, -10, true));
        QVERIFY(!CheckRights(2, -10, false));
    }

    void checkRightsBadAccessLevel()
    {
        logIn(u"JAN"_s, u"x"_s);
        // With the level left out, slot 0 is read, and a text there raises an Error instead of
        // counting as level 0.
        QVERIFY_THROWS_EXCEPTION(Error, CheckRights(1));
        // A level given by the caller does not read slot 0.
        QVERIFY(CheckRights(1, 1));
    }

    // ---- rights lists

    void nickRightInList_data()
    {
        // The result is 1 for a nick in the list, -1 for a nick marked with ! and 0 for a nick
        // that is not there. Whole items are compared, so AN is not found inside JAN.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<int>("right");
        QTest::newRow("named") << u"ANNA;EWA!;"_s << u"ANNA"_s << 1;
        QTest::newRow("own entries") << u"ANNA;EWA!;"_s << u"EWA"_s << -1;
        QTest::newRow("letter case ignored") << u"ANNA;EWA!;"_s << u"anna"_s << 1;
        QTest::newRow("AN is not JAN") << u"JAN;"_s << u"AN"_s << 0;
        QTest::newRow("JAN is not AN") << u"AN;"_s << u"JAN"_s << 0;
        QTest::newRow("not named") << u"ANNA;EWA!;"_s << u"JAN"_s << 0;
        // Blanks are dropped inside an item as well as around it: " AN NA " is read as ANNA.
        QTest::newRow("blanks ignored") << u" AN NA ; EWA ;"_s << u"ANNA"_s << 1;
        QTest::newRow("picker's leading semicolon") << u";ANNA;EWA;"_s << u"EWA"_s << 1;
        QTest::newRow("last item without semicolon") << u"EWA;ANNA"_s << u"ANNA"_s << 1;
        // The search may not stop at the first match: EWA! alone would give -1, but the later
        // plain EWA lifts the result to 1.
        QTest::newRow("plain entry wins over !") << u"EWA!;EWA;"_s << u"EWA"_s << 1;
        QTest::newRow("Polish letters in any case") << u"łucja;"_s << u"ŁUCJA"_s << 1;
        QTest::newRow("empty list") << u""_s << u"ANNA"_s << 0;
        // The two semicolons at the end enclose an empty item. It must not match an empty nick, or
        // a session without a nick would get the right.
        QTest::newRow("empty nick is in no list") << u";ANNA;;"_s << u""_s << 0;
    }

    void nickRightInList()
    {
        QFETCH(QString, list);
        QFETCH(QString, nick);
        logIn(nick, u"4"_s);
        QTEST(NickRightInList(list), "right");
    }

    void userInSymbolList_data()
    {
        // A stricter reading of the same lists than NickRightInList(): letter case counts, and an
        // item with ! is no match at all, where the other function answers -1.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("in");
        QTest::newRow("named") << u"ANNA;EWA!;"_s << u"ANNA"_s << true;
        QTest::newRow("letter case exact") << u"ANNA;EWA!;"_s << u"anna"_s << false;
        QTest::newRow("! items do not count") << u"ANNA;EWA!;"_s << u"EWA"_s << false;
        QTest::newRow("AN is not JAN") << u"JAN;"_s << u"AN"_s << false;
        QTest::newRow("last item without semicolon") << u"EWA;ANNA"_s << u"ANNA"_s << true;
        QTest::newRow("empty list") << u""_s << u"ANNA"_s << false;
        QTest::newRow("empty nick") << u";;"_s << u""_s << false;
    }

    void userInSymbolList()
    {
        QFETCH(QString, list);
        QFETCH(QString, nick);
        logIn(nick, u"4"_s);
        QTEST(UserInSymbolList(list), "in");
    }

    // ---- register rights

    void registerRights_data()
    {
        // Lists 1 to 4 stand for view, edit, approve and delete, and the answer is the level
        // reached, negated for own entries. needed is the level the caller asks for, at which the
        // search may end. With extra set, only REJ_UPR9 is read and the answer is 1, -1 or 0.
        QTest::addColumn<QStringList>("lists"); // REJ_UPR1 .. REJ_UPR4
        QTest::addColumn<QString>("extraList"); // REJ_UPR9
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("slot0");
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<bool>("extra");
        QTest::addColumn<int>("needed");
        QTest::addColumn<int>("level");

        const QStringList annaEwa{u"ANNA;EWA!;"_s, u""_s, u""_s, u""_s};
        QTest::newRow("view list, named") << annaEwa << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 4 << 1;
        QTest::newRow("view list, own entries") << annaEwa << u""_s << u"EWA"_s << u"4"_s << u"0"_s << false << 4 << -1;
        QTest::newRow("view list, not named") << annaEwa << u""_s << u"JAN"_s << u"4"_s << u"0"_s << false << 4 << 0;
        QTest::newRow("AN against JAN") << QStringList{u"JAN;"_s} << u""_s << u"AN"_s << u"4"_s << u"0"_s << false << 4 << 0;
        QTest::newRow("letter case ignored") << QStringList{u"anna;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 4 << 1;
        // A list holding just a blank counts as empty. When all four are empty the register
        // restricts nobody, and the user keeps the access level of slot 0, here 3.
        QTest::newRow("all lists empty") << QStringList{u""_s, u" "_s, u""_s, u""_s} << u""_s << u"JAN"_s << u"3"_s << u"0"_s << false << 4 << 3;
        QTest::newRow("edit list only") << QStringList{u""_s, u"ANNA;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 4 << 2;
        QTest::newRow("edit list own entries") << QStringList{u""_s, u"ANNA!;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 4 << -2;
        // EWA in the edit list shuts ANNA out of editing, so she stays at 1 although her access
        // level is 4.
        QTest::newRow("view only while edit list is set") << QStringList{u"ANNA;"_s, u"EWA;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 4 << 1;
        // ANNA is in no list, yet she gets 1, her access level, because the view list is empty. In
        // the row "view list, not named" the view list is filled, and the result there is 0.
        QTest::newRow("not above the access level") << QStringList{u""_s, u""_s, u"EWA;"_s} << u""_s << u"ANNA"_s << u"1"_s << u"0"_s << false << 4 << 1;
        // ANNA is in both lists, but level 1 was asked for and is found in the first one, so the
        // answer is 1. The next row asks for 2 and gets 2 from the same lists.
        QTest::newRow("stops at the level asked") << QStringList{u"ANNA;"_s, u"ANNA;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 1 << 1;
        QTest::newRow("goes on below the level asked") << QStringList{u"ANNA;"_s, u"ANNA;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 2 << 2;
        // The sign is ignored when the level found is compared with the one asked: -1 satisfies 1,
        // so the full edit right in the second list is never reached.
        QTest::newRow("stops on own entries too") << QStringList{u"ANNA!;"_s, u"ANNA;"_s} << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << false << 1 << -1;
        QTest::newRow("administrator") << annaEwa << u""_s << u"JAN"_s << u"0"_s << u"1"_s << false << 4 << 4;
        QTest::newRow("extra right named") << annaEwa << u"ANNA;"_s << u"ANNA"_s << u"4"_s << u"0"_s << true << 1 << 1;
        QTest::newRow("extra right own entries") << annaEwa << u"EWA;ANNA!;"_s << u"ANNA"_s << u"4"_s << u"0"_s << true << 1 << -1;
        // An empty extra list gives the right to nobody, the opposite of four empty ordinary
        // lists, which leave the access level. An administrator gets 1 regardless of the list, as
        // the next row shows.
        QTest::newRow("extra right empty list") << annaEwa << u""_s << u"ANNA"_s << u"4"_s << u"0"_s << true << 1 << 0;
        QTest::newRow("extra right of administrator") << annaEwa << u""_s << u"JAN"_s << u"0"_s << u"1"_s << true << 1 << 1;
    }

    void registerRights()
    {
        QFETCH(QStringList, lists);
        QFETCH(QString, extraList);
        QFETCH(QString, nick);
        QFETCH(QString, slot0);
        QFETCH(QString, administrator);
        QFETCH(bool, extra);
        QFETCH(int, needed);
        addRegister(u"RK "_s, {u"ZZZ;"_s}); // another register, never asked
        // The kind is stored with a blank at its end and asked for below without it, so the search
        // by code must not depend on that blank.
        const int id = addRegister(u"PF "_s, lists, extraList);
        logIn(nick, slot0, administrator);
        QTEST(RegisterRights({}, id, extra, needed), "level");
        // The same register found by its kind code.
        QTEST(RegisterRights(u"PF"_s, 0, extra, needed), "level");
    }

    void registerRightsWithoutRegister()
    {
        logIn(u"ANNA"_s, u"3"_s);
        // The two registers of one kind differ in both answers. The first gives ANNA viewing and
        // the extra right; the second names her for approval only and has an empty extra list, so
        // taking it by mistake would turn the last check into 0.
        addRegister(u"KKO"_s, {u"ANNA;"_s}, u"ANNA;"_s);
        addRegister(u"KKO"_s, {u""_s, u""_s, u"ANNA;"_s}, u""_s);
        // No id and no code.
        QCOMPARE(RegisterRights(u"  "_s, 0, false, 4), 0);
        QCOMPARE(RegisterRights({}, -1, true, 1), 0);
        // No such register: the access level; the extra right for nobody.
        QCOMPARE(RegisterRights(u"KTO"_s, 0, false, 4), 3);
        // Compare with -1 above, which counts as no id given and yields 0. Here 250 is a proper id
        // without a row, so nothing restricts the user and the access level 3 remains.
        QCOMPARE(RegisterRights({}, 250, false, 4), 3);
        QCOMPARE(RegisterRights(u"KTO"_s, 0, true, 1), 0);
        // By kind code, the first register of the kind counts.
        QCOMPARE(RegisterRights(u"KKO"_s, 0, false, 4), 1);
        QCOMPARE(RegisterRights(u"KKO"_s, 0, true, 1), 1);
    }

    // ---- form-object rights

    void formObjectRights_data()
    {
        // Lists 1 to 4 mean the same levels as for registers, but nicks are matched by the strict
        // rules of userInSymbolList(), and there is no level asked for and no result for own
        // entries.
        QTest::addColumn<QStringList>("lists"); // SLO_PAR1 .. SLO_PAR4
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("slot0");
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("level");

        const QString form = u"TTMRF3"_s;
        QTest::newRow("administrator") << QStringList{u"EWA;"_s} << u"ANNA"_s << u"1"_s << u"1"_s << form << 4;
        // Without a form key the answer is 0 even for access level 4, whereas a key that has no
        // row, as in the last case, leaves the access level.
        QTest::newRow("no form key") << QStringList{u"EWA;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << u""_s << 0;
        QTest::newRow("edit list names the user") << QStringList{u""_s, u"ANNA;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << form << 2;
        QTest::newRow("view list only while approve list is set") << QStringList{u"ANNA;"_s, u""_s, u"EWA;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << form << 1;
        // The same two lists give 1 in registerRights() when level 1 is asked for. Here the search
        // goes through to the highest list naming the user, so the answer is 2.
        QTest::newRow("no early stop") << QStringList{u"ANNA;"_s, u"ANNA;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << form << 2;
        QTest::newRow("! does not name the user") << QStringList{u"ANNA!;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << form << 0;
        QTest::newRow("nicks compared exactly") << QStringList{u"anna;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << form << 0;
        QTest::newRow("AN against JAN") << QStringList{u"JAN;"_s} << u"AN"_s << u"4"_s << u"0"_s << form << 0;
        QTest::newRow("all lists empty") << QStringList{u""_s, u""_s, u""_s, u""_s} << u"ANNA"_s << u"3"_s << u"0"_s << form << 3;
        // Only the form key ignores letter case; the nick anna in the row "nicks compared exactly"
        // does not match ANNA.
        QTest::newRow("form key in any letter case") << QStringList{u""_s, u"ANNA;"_s} << u"ANNA"_s << u"4"_s << u"0"_s << u"ttmrf3"_s << 2;
        QTest::newRow("another form keeps the access level") << QStringList{u"EWA;"_s} << u"ANNA"_s << u"2"_s << u"0"_s << u"TTMRF4"_s << 2;
    }

    void formObjectRights()
    {
        QFETCH(QStringList, lists);
        QFETCH(QString, nick);
        QFETCH(QString, slot0);
        QFETCH(QString, administrator);
        QFETCH(QString, form);
        // SLO_PAR9 names ANNA in every case and must not count: the row with ANNA! still expects
        // 0.
        QVariantMap row{{u"SLO_SLOWNIK"_s, 10000}, {u"SLO_KOD"_s, u"TTMRF3"_s}, {u"SLO_NAZWA"_s, u"Zapisz"_s},
                        {u"SLO_PAR9"_s, u"ANNA;"_s}};
        for (int i = 0; i < lists.size(); ++i)
            row.insert(u"SLO_PAR"_s + QString::number(i + 1), lists.at(i));
        insertRow(db(), u"slownik"_s, row);
        // Another object of the same form, naming everyone.
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 10000}, {u"SLO_KOD"_s, u"TTMRF3"_s},
                                       {u"SLO_NAZWA"_s, u"Drukuj"_s}, {u"SLO_PAR4"_s, u"ANNA;EWA;AN;"_s}});
        logIn(nick, slot0, administrator);
        // Both the form key and the object name have to select the row. If the name were ignored,
        // the delete list of Drukuj could lift ANNA to 4.
        QTEST(FormObjectRights(form, u"Zapisz"_s), "level");
    }

    // ---- server time

    void serverNow()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        QDateTime now = ServerNow();
        QVERIFY(now.isValid());
        // SQLite runs inside the test process and shares its clock, so the time can be checked
        // against bounds. The clock of a separate server may differ, and there only validity is
        // checked. The five seconds on either side leave room for a time cut to whole seconds.
        if (m_fixture->engine() == db::Engine::Sqlite)
            QVERIFY(now >= before && now <= QDateTime::currentDateTime().addSecs(5));

        const QDateTime fixed(QDate(2024, 3, 15), QTime(10, 30));
        const ServerClock previous = setServerNowSource([&] { return fixed; });
        QCOMPARE(ServerNow(), fixed);
        // The former source has to be back before the checks below, since the replacement would go
        // on giving a valid time without any database. The lambda also refers to the local
        // variable fixed and must not be called after this function ends.
        setServerNowSource(previous);

        // Without a database: no time, and no error escapes.
        m_fixture->dane().Close();
        // Two states are tried in turn: a data module that still exists with its connection
        // closed, and then no fixture at all.
        QVERIFY(!ServerNow().isValid());
        m_fixture.reset();
        QVERIFY(!ServerNow().isValid());
    }

    // ---- busy shared query

    void reportQueryError()
    {
        QSqlQuery &q = m_fixture->dane().Q();
        // finish() makes the shared query inactive, so there is nothing to report and the answer
        // is false even for the nick KO.
        q.finish();
        logIn(u"KO"_s, u"4"_s);
        QVERIFY(!ReportQueryError(u"Odczyt"_s));

        // The SELECT is left open on purpose: an active shared query is the condition being
        // reported. From here the answer is true for any of the nicks, and the nick decides only
        // whether a box appears.
        QVERIFY(q.exec(u"SELECT SLO_ID FROM slownik"_s));
        logIn(u"ANNA"_s, u"4"_s);
        QVERIFY(ReportQueryError(u"Odczyt"_s)); // nothing shown to an ordinary user

        logIn(u"KO"_s, u"4"_s);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd Q Odczyt\r\nProszę zgłosić ten błąd do serwisu producenta programu."_s,
                                 u"Błąd składni programu"_s);
            QVERIFY(ReportQueryError(u"Odczyt"_s));
            // value(0) gives a default entry when nothing was shown, so an empty list does not end
            // in an access out of range.
            QVERIFY(messages.shown().value(0).taskModal);
        }
        // The service nick is exact.
        logIn(u"ko"_s, u"4"_s);
        QVERIFY(ReportQueryError(u"Odczyt"_s));
        // Closes the open SELECT before cleanup() drops the database under it.
        q.finish();
    }

    // ---- company header

    void contractorHeader_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QStringList>("lines");

        // Every part is filled, so the first case shows the full layout of the four lines. The
        // amount 50000.5 has to come out grouped in thousands, with a decimal comma and two
        // decimals.
        const QVariantMap full{
            {u"KON_NAZWA1"_s, u"Firma"_s}, {u"KON_NAZWA2"_s, u"Sp. z o.o."_s}, {u"KON_ULICA"_s, u"Długa 5"_s},
            {u"KON_KOD"_s, u"00-950"_s}, {u"KON_POCZTA"_s, u"Warszawa"_s}, {u"KON_NIP"_s, u"525-000-00-00"_s},
            {u"KON_KRS"_s, u"0000012345"_s}, {u"KON_REGON"_s, u"012345678"_s}, {u"KON_LIMIT"_s, 50000.5},
            {u"KON_TEL"_s, u"22 111 22 33"_s}, {u"KON_FAX"_s, u"22 111 22 34"_s}, {u"KON_WWW"_s, u"www.firma.pl"_s},
            {u"KON_EMAIL"_s, u"biuro@firma.pl"_s}, {u"KON_BANK"_s, u"Bank Polski"_s},
            {u"KON_NUMER"_s, u"12 1020 0000"_s}};
        QTest::newRow("every part")
            << full
            << QStringList{u"Firma Sp. z o.o. * Długa 5, 00-950 Warszawa"_s,
                           u"NIP 525-000-00-00 * KRS 0000012345 * REGON 012345678 * Wartość kapitału zakładowego 50 000,50"_s,
                           u"Telefon 22 111 22 33 * FAX 22 111 22 34 * www.firma.pl * biuro@firma.pl"_s,
                           u"Bank Polski 12 1020 0000"_s};

        QVariantMap sparse = full;
        // Two blanks have to count as empty, and the capital of 0 set below drops its part with
        // the label. The second line then shrinks to the NIP alone. FAX keeps the separator in
        // front of it even with no telephone, so the third line starts with " * ".
        for (const QString &column : {u"KON_KRS"_s, u"KON_REGON"_s, u"KON_TEL"_s, u"KON_WWW"_s})
            sparse.insert(column, u"  "_s);
        sparse.insert(u"KON_LIMIT"_s, 0);
        QTest::newRow("empty parts left out")
            << sparse
            << QStringList{u"Firma Sp. z o.o. * Długa 5, 00-950 Warszawa"_s, u"NIP 525-000-00-00"_s,
                           u" * FAX 22 111 22 34 * biuro@firma.pl"_s, u"Bank Polski 12 1020 0000"_s};

        QVariantMap remarks = full;
        // Once KON_UWAGI has text, none of the other columns appear. The two remark lines fill the
        // first two places, and the rest stay empty, so there are still four lines.
        remarks.insert(u"KON_UWAGI"_s, u"Linia 1\r\nLinia 2"_s);
        QTest::newRow("remarks replace the lines")
            << remarks << QStringList{u"Linia 1"_s, u"Linia 2"_s, u""_s, u""_s};

        // A bare line feed separates lines just as the pair \r\n does above. The fifth line, e, is
        // dropped.
        remarks.insert(u"KON_UWAGI"_s, u"a\nb\nc\nd\ne"_s);
        QTest::newRow("at most four remark lines") << remarks << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    }

    void contractorHeader()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QStringList, lines);
        // Another company goes in first, so a header that ignored the id and took the first row
        // would show Inna.
        insertRow(db(), u"hkontrah"_s, {{u"KON_NAZWA1"_s, u"Inna"_s}});
        const int id = insertRow(db(), u"hkontrah"_s, row).toInt();
        const HeaderLines header = ContractorHeader(id);
        QCOMPARE(QStringList(header.begin(), header.end()), lines);
        // Company 0: the own company of slot 9.
        wSYSTEM.set(9, QString::number(id));
        // The header read through slot 9 is compared with the one read by id, so both ways must
        // give the same four lines.
        QCOMPARE(ContractorHeader(0), header);
    }

    void contractorHeaderWithoutRow()
    {
        // No company has this id. The result still has its four lines, all of them empty, and no
        // error is raised, so a caller can print it without asking whether the row exists.
        const HeaderLines header = ContractorHeader(999);
        QCOMPARE(QStringList(header.begin(), header.end()), QStringList(4, QString()));
    }
};

TMR_TEST_MAIN(RightsTest)
#include "test_rights.moc"
