/*
 * Exercises the employee card without its window, by setting fields in its record buffers and
 * reading the results back from the buffers or the database. Employee data lives in QS and the
 * current contract in QS1, where setting a field can fill others. A save is confirmSave(), which
 * asks the questions, followed by write(), which stores the records. The server and workstation
 * clocks are fixed at different moments, so a stored stamp shows which one it came from. The
 * database, clocks and login values are set up anew for every test.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/card/employee_card.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The two times differ by more than two hours on the same day, so swapping the clocks fails the
// stamp checks.
const QDateTime WorkstationTime(QDate(2025, 3, 14), QTime(9, 15, 0));
const QDateTime ServerTime(QDate(2025, 3, 14), QTime(11, 40, 5));

} // namespace

// The employee card's rules on both engines: the save with its questions,
// number, defaults and stamps; the PESEL and post-office fills; the
// contract defaults, settlement type, copy and delete; the pay captions.
class EmployeeCardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<FixedClock> m_clock; // the workstation's clock, fixed at one moment
    // The time source that was active before init(), put back by cleanup().
    ServerClock m_previousServer;
    // Id of the login's company, created anew by init() and expected in KON_FIRMA of new
    // employees.
    int m_company = 0;

    QSqlDatabase db() const { return m_database->db(); }

    int count(const QString &sql, const db::Bindings &values = {})
    {
        return db::selectValue(db(), sql, values).toInt();
    }
    QVariant value(const QString &sql, const db::Bindings &values = {})
    {
        return db::selectValue(db(), sql, values);
    }
    // Writes the row straight to the table, past the card, so no numbering, defaults or stamps are
    // applied to it.
    int party(const QString &kind, const QString &surname, const QString &firstName, const QString &nip = {},
              const QString &number = {})
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, kind}, {u"KON_NAZWA1"_s, surname}, {u"KON_NAZWA2"_s, firstName},
                          {u"KON_NIP"_s, nip}, {u"KON_KONTO"_s, number}})
            .toInt();
    }
    // A saved employee with its contracts open, and a new contract of the kind.
    void newContract(EmployeeCard &card, QChar kind)
    {
        // The employee is stored first, because the card refuses a new contract without a saved
        // one. The kind comes last, as choosing it fills the defaults into the contract just
        // started.
        const int id = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        card.open(id);
        card.openContracts();
        QVERIFY(card.newContract());
        card.chooseContractKind(kind);
    }
    // Returns the id of a contract inserted past the card. The employee and kind replace the same
    // keys in the given values; columns not given keep whatever the table puts there.
    int storedContract(int employee, const QString &kind, QVariantMap values = {})
    {
        values.insert(u"UMO_KON_ID"_s, employee);
        values.insert(u"UMO_TYP"_s, kind);
        return insertRow(db(), u"zumowy"_s, values).toInt();
    }

private slots:
    void init()
    {
        ResetSystemParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}}).toInt();
        // Slot 2 is the nick written into the change stamps and slot 9 the id of the login's
        // company.
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(9, QString::number(m_company));
        m_clock = std::make_unique<FixedClock>(WorkstationTime);
        // Setting the source returns the former one, which is kept for cleanup().
        m_previousServer = setServerNowSource([] { return ServerTime; });
    }

    void cleanup()
    {
        // The global time source and login slots are put back, so they do not carry into the next
        // test.
        setServerNowSource(m_previousServer);
        m_clock.reset();
        wSYSTEM.set(2, {});
        wSYSTEM.set(9, {});
        m_database.reset();
        ResetSystemParameterCache();
    }

    // A new employee gets the next number of the mask in the save's own
    // transaction, the login's company, "visible", the acronym surname +
    // first name and the server's stamp with the nick.
    void newEmployeeIsNumberedAndDefaulted()
    {
        // These two parameters have to be in place before EmployeeNumberingFromParameters() reads
        // them below; they switch numbering on and give a mask of five digits.
        SystemParameter(103, u"1"_s);
        SystemParameter(108, u"99999"_s);
        // The highest number in use is 00018, so the new employee should get 00019, still padded
        // to five digits.
        party(u"P"_s, u"Nowak"_s, u"Jan"_s, {}, u"00017"_s);
        party(u"P"_s, u"Kos"_s, u"Ola"_s, {}, u"00018"_s);
        EmployeeCard card;
        card.numbering = EmployeeNumberingFromParameters();
        // Opening id 0 starts a new employee.
        card.open(0);
        card.QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
        card.QS->setValue(u"KON_NAZWA2"_s, u"Ewa"_s);
        // Nothing is scripted, because both names are filled in and no other party has them, so
        // the save has no question to ask.
        test::ScriptedMessages messages;
        QVERIFY(card.confirmSave());
        QVERIFY(card.write());
        const int id = card.employeeId();
        QVERIFY(id > 0);
        const db::Bindings key = {{u":ID"_s, id}};
        QCOMPARE(value(u"SELECT KON_KONTO FROM hkontrah WHERE KON_ID = :ID"_s, key).toString(), u"00019"_s);
        QCOMPARE(value(u"SELECT KON_SKROT FROM hkontrah WHERE KON_ID = :ID"_s, key).toString(), u"Wrona Ewa"_s);
        // Trimmed, so that padding of a fixed-width column does not matter.
        QCOMPARE(value(u"SELECT KON_TYP FROM hkontrah WHERE KON_ID = :ID"_s, key).toString().trimmed(), u"P"_s);
        QCOMPARE(value(u"SELECT KON_FIRMA FROM hkontrah WHERE KON_ID = :ID"_s, key).toInt(), m_company);
        QCOMPARE(value(u"SELECT KON_WIDOK FROM hkontrah WHERE KON_ID = :ID"_s, key).toInt(), 0);
        QCOMPARE(value(u"SELECT KON_NICK_ZMI FROM hkontrah WHERE KON_ID = :ID"_s, key).toString(), u"ADAM"_s);
        // The buffer has to show the stamp after the save too: 11:40:05 from the server, not 9:15
        // from the workstation.
        QCOMPARE(card.QS->dateTime(u"KON_DATA_ZMI"_s), ServerTime);
        QVERIFY(!card.hasChanges());
    }

    // A number typed by the user stays; numbering off gives none.
    void typedNumberAndNumberingOff()
    {
        EmployeeCard card;
        // The mask is given but numbering is off, so the empty number shows that the switch
        // decides and not the mask.
        card.numbering = {false, u"99999"_s};
        card.open(0);
        card.QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
        card.QS->setValue(u"KON_NAZWA2"_s, u"Ewa"_s);
        QVERIFY(card.write());
        QVERIFY(card.QS->text(u"KON_KONTO"_s).isEmpty());

        // A second card with numbering on and a number already typed. The first name is missing as
        // well, which write() lets pass, since the question about it belongs to confirmSave().
        EmployeeCard typed;
        typed.numbering = {true, u"99999"_s};
        typed.open(0);
        typed.QS->setValue(u"KON_NAZWA1"_s, u"Sowa"_s);
        typed.QS->setValue(u"KON_KONTO"_s, u"A-7"_s);
        QVERIFY(typed.write());
        QCOMPARE(typed.QS->text(u"KON_KONTO"_s), u"A-7"_s);
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("question");
        QTest::newRow("no first name") << u"Wrona"_s << QString() << u"Błędne pole „Imię”\rCzy zapisać pracownika ?"_s;
        QTest::newRow("no surname") << QString() << u"Ewa"_s << u"Błędne pole „Nazwisko”\rCzy zapisać pracownika ?"_s;
        // A first name of two blanks counts as missing. With both names missing, the wording
        // changes to the plural and lists the surname first.
        QTest::newRow("neither")
            << QString() << u"  "_s << u"Błędne pola „Nazwisko”, „Imię”\rCzy zapisać pracownika ?"_s;
    }

    // A missing name asks; No refuses the save and posts nothing, Yes goes on.
    void nameCheck()
    {
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        QFETCH(QString, question);
        QCOMPARE(MissingNameQuestion(surname, firstName), question);

        EmployeeCard card;
        card.open(0);
        card.QS->setValue(u"KON_NAZWA1"_s, surname);
        card.QS->setValue(u"KON_NAZWA2"_s, firstName);
        // Taken before the refused save, so that the same count afterwards shows nothing was
        // inserted.
        const int before = count(u"SELECT COUNT(*) FROM hkontrah"_s);
        {
            // Each answer has its own scripted messages in its own block, so the expected No does
            // not mix with the Yes that follows.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(question, false);
            QVERIFY(!card.confirmSave());
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah"_s), before);
        // After No the entered data is still on the card, waiting to be corrected or confirmed.
        QVERIFY(card.hasChanges());
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(question, true);
            QVERIFY(card.confirmSave());
        }
        // With both names present the question is empty, which means there is nothing to ask.
        QVERIFY(MissingNameQuestion(u"Wrona"_s, u"Ewa"_s).isEmpty());
    }

    // A new employee whose NIP a party of any kind holds asks about the NIP;
    // the names are asked about only when the NIP is empty.
    void duplicateQuestions()
    {
        // The existing parties are of kinds K and F, not employees, to show that the search for
        // duplicates is not limited to kind P.
        party(u"K"_s, u"Wrona"_s, u"Ewa"_s, u"123-456"_s);
        party(u"F"_s, u"Sowa"_s, u"Iga"_s);
        {
            EmployeeCard card;
            card.open(0);
            // The names match nobody, so the question can come from the NIP alone.
            card.QS->setValue(u"KON_NAZWA1"_s, u"Inna"_s);
            card.QS->setValue(u"KON_NAZWA2"_s, u"Osoba"_s);
            card.QS->setValue(u"KON_NIP"_s, u"123-456"_s);
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Pracownik z NIP : 123-456 istnieje\rCzy założyć po raz drugi ?"_s, false);
            QVERIFY(!card.confirmSave());
        }
        {
            // The names stand on a contractor row, but the NIP differs.
            EmployeeCard card;
            card.open(0);
            card.QS->setValue(u"KON_NAZWA1"_s, u"Wrona"_s);
            card.QS->setValue(u"KON_NAZWA2"_s, u"Ewa"_s);
            card.QS->setValue(u"KON_NIP"_s, u"999"_s);
            // No question is scripted: the filled NIP matches nobody, and it also keeps the
            // matching names from being asked about.
            test::ScriptedMessages messages;
            QVERIFY(card.confirmSave());
        }
        {
            EmployeeCard card;
            card.open(0);
            card.QS->setValue(u"KON_NAZWA1"_s, u"Sowa"_s);
            card.QS->setValue(u"KON_NAZWA2"_s, u"Iga"_s);
            test::ScriptedMessages messages;
            // The question puts the first name before the surname, the reverse of the order in the
            // acronym. Answering Yes permits the second entry.
            messages.expectAskDefaultNo(u"Pracownik : Iga Sowa istnieje\rCzy założyć po raz drugi ?"_s, true);
            QVERIFY(card.confirmSave());
            QVERIFY(card.write());
        }
        // The party of kind F and the new employee now share the surname.
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_NAZWA1 = 'Sowa'"_s), 2);
    }

    // A saved contract carries the workstation's time (the employee the
    // server's), the nick, the employee and zeros for its empty numbers.
    void contractStamp()
    {
        EmployeeCard card;
        newContract(card, u'P');
        // The symbol is the one field typed by hand; the values checked below come from the card.
        card.QS1->setValue(u"UMO_SYMBOL"_s, u"1/2025"_s);
        QVERIFY(card.write());
        const int id = card.QS1->integer(u"UMO_ID"_s);
        QVERIFY(id > 0);
        const db::Bindings key = {{u":ID"_s, id}};
        // Contracts are stamped at 9:15 from the workstation clock, although the server clock
        // reads 11:40:05.
        QCOMPARE(db::toDateTime(value(u"SELECT UMO_DATA_ZMI FROM zumowy WHERE UMO_ID = :ID"_s, key)),
                 WorkstationTime);
        QCOMPARE(value(u"SELECT UMO_NICK_ZMI FROM zumowy WHERE UMO_ID = :ID"_s, key).toString(), u"ADAM"_s);
        QCOMPARE(value(u"SELECT UMO_KON_ID FROM zumowy WHERE UMO_ID = :ID"_s, key).toInt(), card.employeeId());
        // A new contract of kind P leaves the costs empty on the card, as kindDefaults() checks,
        // so the stored zero was put in during the save.
        QCOMPARE(value(u"SELECT UMO_KOSZTY FROM zumowy WHERE UMO_ID = :ID"_s, key).toDouble(), 0.0);
        // The filling with zeros stops at numbers: an empty end date remains NULL and the contract
        // open-ended.
        QVERIFY(value(u"SELECT UMO_DATA_DO FROM zumowy WHERE UMO_ID = :ID"_s, key).isNull());
    }

    void pesel_data()
    {
        QTest::addColumn<QString>("pesel");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("birth");
        // The first six digits are year, month and day: 92, 07, 15.
        QTest::newRow("1900s") << u"92071512345"_s << QDate() << QDate(1992, 7, 15);
        // Births from 2000 on carry 20 added to the month, so 27 stands for July: 27 - 20 = 7.
        QTest::newRow("2000s") << u"02270812345"_s << QDate() << QDate(2002, 7, 8);
        // 33 - 20 = 13 is not a month, so the birth date stays empty.
        QTest::newRow("no such month") << u"02330112345"_s << QDate() << QDate();
        QTest::newRow("a letter") << u"9207A512345"_s << QDate() << QDate();
        QTest::newRow("85-03-15") << u"85031512345"_s << QDate() << QDate(1985, 3, 15);
        // The number would give 15 July 1992, but the date already on the card wins.
        QTest::newRow("existing date kept") << u"92071512345"_s << QDate(1990, 1, 2) << QDate(1990, 1, 2);
    }

    // The PESEL fills an empty birth date; anything it cannot read leaves it.
    void pesel()
    {
        QFETCH(QString, pesel);
        QFETCH(QDate, stored);
        QFETCH(QDate, birth);
        EmployeeCard card;
        card.open(0);
        // Entered before the PESEL, because setting that field is what triggers the fill.
        if (stored.isValid())
            card.QS->setValue(u"KON_DATAUR"_s, stored);
        card.QS->setValue(u"KON_PESEL"_s, pesel);
        QCOMPARE(card.QS->date(u"KON_DATAUR"_s), birth);
    }

    // A post office fills the empty address fields and a zero tax office
    // from the newest other party with it; a typed field stays.
    void postOfficeFill()
    {
        // Two parties share the post office with different codes and tax offices. The later one is
        // expected to be the source, and its kind plays no part.
        insertRow(db(), u"hkontrah"_s,
                  {{u"KON_TYP"_s, u"K"_s}, {u"KON_POCZTA"_s, u"Kraków"_s}, {u"KON_KOD"_s, u"30-000"_s},
                   {u"KON_GMINA"_s, u"Stara"_s}, {u"KON_IDN"_s, 4}});
        insertRow(db(), u"hkontrah"_s,
                  {{u"KON_TYP"_s, u"P"_s}, {u"KON_POCZTA"_s, u"Kraków"_s}, {u"KON_KOD"_s, u"30-001"_s},
                   {u"KON_WOJ"_s, u"małopolskie"_s}, {u"KON_GMINA"_s, u"Kraków"_s}, {u"KON_MIEJSC"_s, u"Kraków"_s},
                   {u"KON_IDN"_s, 7}});
        EmployeeCard card;
        card.open(0);
        // The typed commune has to be there before the post office is set, since that assignment
        // fills the fields still empty.
        card.QS->setValue(u"KON_GMINA"_s, u"Wieliczka"_s);
        card.QS->setValue(u"KON_POCZTA"_s, u"Kraków"_s);
        QCOMPARE(card.QS->text(u"KON_KOD"_s), u"30-001"_s);
        QCOMPARE(card.QS->text(u"KON_WOJ"_s), u"małopolskie"_s);
        QCOMPARE(card.QS->text(u"KON_MIEJSC"_s), u"Kraków"_s);
        QCOMPARE(card.QS->text(u"KON_GMINA"_s), u"Wieliczka"_s);
        // The new card has no tax office, so it takes 7 from the newer party and not 4 from the
        // older.
        QCOMPARE(card.QS->integer(u"KON_IDN"_s), 7);
    }

    // A new 'Z' copies the newest 'Z' of any employee; 'D' without one
    // gets the defaults; 'P' its own.
    void kindDefaults()
    {
        const int other = party(u"P"_s, u"Kot"_s, u"Jan"_s);
        // The older contract differs in these two columns, so copying from the wrong one would
        // give 1 and 20 in place of 3 and 50.
        storedContract(other, u"Z"_s, {{u"UMO_KR"_s, 1}, {u"UMO_KOSZTY"_s, u"20"_s}});
        storedContract(other, u"Z"_s,
                       {{u"UMO_KR"_s, 3}, {u"UMO_KOSZTY"_s, u"50"_s}, {u"UMO_WYMM"_s, 1}, {u"UMO_ZUS"_s, u"041100"_s},
                        {u"UMO_WEP"_s, 1}, {u"UMO_NAZ7"_s, u"8-16"_s}, {u"UMO_PIT"_s, 9}});
        {
            EmployeeCard card;
            newContract(card, u'Z');
            RecordBuffer &c = *card.QS1;
            QCOMPARE(c.integer(u"UMO_KR"_s), 3);
            QCOMPARE(c.money(u"UMO_KOSZTY"_s), Money::fromDouble(50));
            QCOMPARE(c.integer(u"UMO_WYMM"_s), 1);
            QCOMPARE(c.text(u"UMO_NAZ7"_s), u"8-16"_s);
            QCOMPARE(c.integer(u"UMO_WEP"_s), 1);
            // The source contract has no value here, and the new one shows zero.
            QCOMPARE(c.integer(u"UMO_WEZ"_s), 0);
            // The dates are not copied; they come from the workstation's fixed clock, 14 March
            // 2025.
            QCOMPARE(c.date(u"UMO_DATA_OD"_s), WorkstationTime.date());
            QCOMPARE(c.date(u"UMO_DATA_RP"_s), WorkstationTime.date());
        }
        {
            // No contract of kind D is stored, so built-in defaults apply. Costs of 20 and a zero
            // UMO_KR show that the stored Z, with 50 and 3, was not used instead.
            EmployeeCard card;
            newContract(card, u'D');
            RecordBuffer &c = *card.QS1;
            QCOMPARE(c.integer(u"UMO_PIT"_s), 9);
            QCOMPARE(c.integer(u"UMO_RK"_s), 0);
            QCOMPARE(c.integer(u"UMO_RU"_s), 0);
            QCOMPARE(c.integer(u"UMO_WP"_s), 1);
            QCOMPARE(c.money(u"UMO_KOSZTY"_s), Money::fromDouble(20));
            QCOMPARE(c.text(u"UMO_ZUS"_s), QString());
            QCOMPARE(c.integer(u"UMO_CH"_s), 0);
            QCOMPARE(c.integer(u"UMO_KR"_s), 0);
            QCOMPARE(c.integer(u"UMO_LP"_s), 0);
            QCOMPARE(c.date(u"UMO_DATA_OD"_s), WorkstationTime.date());
        }
        {
            EmployeeCard card;
            newContract(card, u'P');
            RecordBuffer &c = *card.QS1;
            QCOMPARE(c.text(u"UMO_ZUS"_s), u"011000"_s);
            QCOMPARE(c.integer(u"UMO_FG"_s), 1);
            QCOMPARE(c.integer(u"UMO_KR"_s), 1);
            // The daily hours agree with the text: from 7 to 15 is 8 hours.
            QCOMPARE(c.text(u"UMO_NAZ7"_s), u"7-15"_s);
            QCOMPARE(c.number(u"UMO_KP"_s), 8.0);
            QVERIFY(c.isNull(u"UMO_KOSZTY"_s));
        }
    }

    // A contract that has a kind only changes its kind.
    void kindChangeOnExistingContract()
    {
        const int employee = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        // The kind is already set, so choosing another must not run the defaults that a new
        // contract gets. The value 2 and the empty start date would both be overwritten by them.
        storedContract(employee, u"P"_s, {{u"UMO_KR"_s, 2}, {u"UMO_ZUS"_s, u"011000"_s}});
        EmployeeCard card;
        card.open(employee);
        card.openContracts();
        card.chooseContractKind(u'Z');
        QCOMPARE(card.QS1->text(u"UMO_TYP"_s), u"Z"_s);
        QCOMPARE(card.QS1->integer(u"UMO_KR"_s), 2);
        QCOMPARE(card.QS1->text(u"UMO_ZUS"_s), u"011000"_s);
        QVERIFY(card.QS1->isNull(u"UMO_DATA_OD"_s));
    }

    // The settlement type drives the hours, period and daily hours only
    // while the contract is being edited.
    void settlementTypes()
    {
        const int employee = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        // Starts with zeros and no hours text, so that whatever the settlement type fills in
        // becomes visible.
        storedContract(employee, u"P"_s, {{u"UMO_LP"_s, 0}, {u"UMO_KP"_s, 0}});
        EmployeeCard card;
        card.open(employee);
        card.openContracts();
        RecordBuffer &c = *card.QS1;

        card.chooseSettlementType(u'K'); // the contract is not being edited
        // The type itself is stored on the employee, so it changes even though the contract is
        // left alone.
        QCOMPARE(card.QS->text(u"KON_CENA"_s), u"K"_s);
        QVERIFY(!c.isEditing());
        QCOMPARE(c.text(u"UMO_NAZ7"_s), QString());

        // From here on the contract is being edited, and the same choice now reaches its fields.
        c.edit();
        card.chooseSettlementType(u'K');
        QCOMPARE(c.text(u"UMO_NAZ7"_s), u"7-15"_s);
        QCOMPARE(c.number(u"UMO_KP"_s), 8.0);
        QCOMPARE(c.integer(u"UMO_LP"_s), 1);

        // Changing the hours text recalculates the daily hours at once: from 6 to 10 is 4.
        c.setValue(u"UMO_NAZ7"_s, u"6-10"_s);
        QCOMPARE(c.number(u"UMO_KP"_s), 4.0);
        card.chooseSettlementType(u'K'); // a text is kept
        QCOMPARE(c.text(u"UMO_NAZ7"_s), u"6-10"_s);

        // Put back to zero, so that the 1 expected below must come from the choice of R.
        c.setValue(u"UMO_LP"_s, 0);
        // Unlike K, which keeps a text already there, R clears the hours and sets the daily hours
        // back to 8, replacing the 4 worked out from the text.
        card.chooseSettlementType(u'R');
        QCOMPARE(card.QS->text(u"KON_CENA"_s), u"R"_s);
        QCOMPARE(c.text(u"UMO_NAZ7"_s), QString());
        QCOMPARE(c.number(u"UMO_KP"_s), 8.0);
        QCOMPARE(c.integer(u"UMO_LP"_s), 1);
    }

    // "Kopiuj" copies the stored values exactly, without id and dates.
    void copyContract()
    {
        const int employee = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        // The amount has four decimals and is passed as text, so that rounding anywhere in the
        // copy would be noticed.
        const int source = storedContract(employee, u"Z"_s,
                                          {{u"UMO_KWOTA"_s, u"5123.4567"_s},
                                           {u"UMO_SYMBOL"_s, u"7/2024"_s},
                                           {u"UMO_DATA_OD"_s, QDate(2024, 1, 1)},
                                           {u"UMO_DATA_DO"_s, QDate(2024, 12, 31)},
                                           {u"UMO_DATA_RP"_s, QDate(2024, 1, 2)},
                                           {u"UMO_WEP"_s, 1},
                                           {u"UMO_KP"_s, 7.5}});
        EmployeeCard card;
        card.open(employee);
        card.openContracts();
        QVERIFY(card.copyContract());
        QVERIFY(card.write());
        const int copy = card.QS1->integer(u"UMO_ID"_s);
        // The copy is a row of its own: it has an id after the save, and not that of the source.
        QVERIFY(copy > 0 && copy != source);
        const db::Bindings key = {{u":ID"_s, copy}};
        // Compared as decimal text, because a conversion to a floating-point number could hide a
        // lost digit.
        QCOMPARE(db::decimalText(value(u"SELECT UMO_KWOTA FROM zumowy WHERE UMO_ID = :ID"_s, key)),
                 u"5123.4567"_s);
        QCOMPARE(value(u"SELECT UMO_SYMBOL FROM zumowy WHERE UMO_ID = :ID"_s, key).toString(), u"7/2024"_s);
        QCOMPARE(value(u"SELECT UMO_TYP FROM zumowy WHERE UMO_ID = :ID"_s, key).toString().trimmed(), u"Z"_s);
        QCOMPARE(value(u"SELECT UMO_KP FROM zumowy WHERE UMO_ID = :ID"_s, key).toDouble(), 7.5);
        QCOMPARE(value(u"SELECT UMO_WEP FROM zumowy WHERE UMO_ID = :ID"_s, key).toInt(), 1);
        // This date is kept with the other values. The dates dropped are the start and the end,
        // which are checked next.
        QCOMPARE(db::toDate(value(u"SELECT UMO_DATA_RP FROM zumowy WHERE UMO_ID = :ID"_s, key)), QDate(2024, 1, 2));
        QVERIFY(value(u"SELECT UMO_DATA_OD FROM zumowy WHERE UMO_ID = :ID"_s, key).isNull());
        QVERIFY(value(u"SELECT UMO_DATA_DO FROM zumowy WHERE UMO_ID = :ID"_s, key).isNull());
    }

    // "Kasuj" is refused while a payroll line uses the contract; otherwise
    // it asks and deletes it with its employment history.
    void deleteContract()
    {
        const int employee = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        const int paid = storedContract(employee, u"P"_s, {{u"UMO_SYMBOL"_s, u"A1"_s}});
        // A contract of another employee, whose row and history must outlive the deletion.
        const int other = storedContract(party(u"P"_s, u"Kos"_s, u"Ewa"_s), u"P"_s, {});
        // This payroll line refers to the contract and is what blocks its deletion.
        insertRow(db(), u"zlista"_s, {{u"ULI_UMO_ID"_s, paid}, {u"ULI_KON_ID"_s, employee}});
        insertRow(db(), u"zumowyh"_s, {{u"ZUH_UMO_ID"_s, paid}, {u"ZUH_STAN"_s, u"Magazynier"_s}});
        insertRow(db(), u"zumowyh"_s, {{u"ZUH_UMO_ID"_s, other}, {u"ZUH_STAN"_s, u"Kierowca"_s}});
        EmployeeCard card;
        card.open(employee);
        card.openContracts();
        {
            test::ScriptedMessages messages;
            // The refusal is a warning without a choice, and it comes before any question about
            // deleting.
            messages.expectWarning(QString::fromUtf16(ContractHasPaymentsText));
            QVERIFY(!card.deleteContract());
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zumowy"_s), 2);
        // Without the payroll line the same contract may be deleted, so the next attempt gets as
        // far as the question.
        db::execute(db(), u"DELETE FROM zlista"_s);
        {
            test::ScriptedMessages messages;
            // The first answer is No, which must leave the contract in place for the second
            // attempt with Yes.
            messages.expectAskDefaultNo(u"Czy skasować umowę : A1"_s, false);
            QVERIFY(!card.deleteContract());
            messages.expectAskDefaultNo(u"Czy skasować umowę : A1"_s, true);
            QVERIFY(card.deleteContract());
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM zumowy"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM zumowyh"_s), 1);
        // The remaining history row belongs to the other contract, so the deletion was limited to
        // the chosen one.
        QCOMPARE(db::selectValue(db(), u"SELECT ZUH_UMO_ID FROM zumowyh"_s).toInt(), other);
        // It was the employee's single contract, so the buffer has no row left.
        QVERIFY(card.QS1->isEmpty());
    }

    // Contracts belong to saved employees only; "Nowa" does nothing before.
    void noContractBeforeTheEmployeeIsSaved()
    {
        EmployeeCard card;
        // The new employee has no id yet to which a contract could be linked.
        card.open(0);
        QVERIFY(!card.contractsOpenForEmployee());
        QVERIFY(!card.newContract());
    }

    // The payment toggles between cash and transfer; another value becomes cash.
    void payment()
    {
        const int employee = party(u"P"_s, u"Lis"_s, u"Adam"_s);
        // 5 is neither cash, 0, nor transfer, 1, and has no caption.
        storedContract(employee, u"P"_s, {{u"UMO_KK"_s, 5}});
        EmployeeCard card;
        card.open(employee);
        card.openContracts();
        QVERIFY(!PaymentCaption(5));
        // The steps are 5 to 0, then 0 to 1: a value that is not one of the two goes to cash first
        // and joins the toggle from there.
        card.togglePayment();
        QCOMPARE(card.QS1->integer(u"UMO_KK"_s), 0);
        card.togglePayment();
        QCOMPARE(card.QS1->integer(u"UMO_KK"_s), 1);
        QCOMPARE(PaymentCaption(1).value_or(QString()), u"PRZELEW"_s);
    }

    void payCaptions_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QStringList>("captions"); // "-": the field keeps its own
        // Items end with a semicolon and keep their position, so the two empty ones in front make
        // Nadgodziny the third, with the suffix {U2}. Positions that are empty or absent give no
        // caption.
        QTest::newRow("empty items")
            << u";;Nadgodziny;Premia;"_s << QStringList{u"-"_s, u"-"_s, u"Nadgodziny {U2}"_s, u"Premia {U3}"_s, u"-"_s, u"-"_s};
        // Dodatek has no semicolon after it, so it does not count as an item and the second field
        // keeps its own caption.
        QTest::newRow("text after the last ; ignored")
            << u"Stawka;Dodatek"_s << QStringList{u"Stawka {U0}"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s};
        // The seventh item has no field, as there are six captions numbered from U0 to U5.
        QTest::newRow("beyond the sixth ignored")
            << u"a;b;c;d;e;f;g;"_s << QStringList{u"a {U0}"_s, u"b {U1}"_s, u"c {U2}"_s, u"d {U3}"_s, u"e {U4}"_s, u"f {U5}"_s};
        QTest::newRow("none") << QString() << QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s};
    }

    void payCaptions()
    {
        QFETCH(QString, parameter);
        QFETCH(QStringList, captions);
        const auto got = PayCaptions(parameter);
        // A position without a caption is turned into the dash used in the expected lists, so all
        // six can be compared as text.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(got[size_t(i)].value_or(u"-"_s), captions.at(i));
    }
};

TMR_TEST_MAIN(EmployeeCardTest)
#include "test_employee_card.moc"
