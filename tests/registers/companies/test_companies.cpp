/*
 * These tests call the company rules directly on a database and a RecordBuffer, without a window.
 * Deleting asks CompanyDeleteRefusal first and calls DeleteCompany when it returns nothing. Saving
 * runs through PrepareCompanySave, StampCompanyRow and PostCompany in that order, and the result
 * is then read back by SQL, so the tests check what was stored and not just the buffer. The user
 * in wSYSTEM and a fixed server time make the stamps predictable.
 */
#include "test_main.h"
#include "connected_database.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "registers/companies/own_companies.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The own companies' rules: the delete guards in their order, the delete
// with the bank accounts, the save steps of the card (short name, the
// currency and its question, the first save making a company), and the
// account dialog's usage rule.
class CompaniesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // Inserts a finished company row of type F directly, bypassing the save steps, so a test can
    // start from a state they would not leave behind, such as a blank currency.
    int company(const QString &shortName, const QString &currency = u"PLN"_s)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, shortName}, {u"KON_WALUTA"_s, currency}})
            .toInt();
    }

    // The statement must select one number and use :ID as its single parameter.
    int count(const QString &sql, int id)
    {
        return db::selectValue(db(), sql, {{u":ID"_s, id}}).toInt();
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"EWA"_s);
        // The change stamp takes its time from this source; newCompany() expects exactly this
        // value back.
        setServerNowSource([] { return QDateTime(QDate(2025, 6, 4), QTime(9, 30)); });
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_database.reset();
        // Takes the fixed time away again, as the source is global and would outlast the test.
        setServerNowSource({});
    }

    // The table name also selects which rows deleteGuards() inserts. The \r in the messages is
    // part of the text compared.
    void deleteGuards_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("documents (and a register)") << u"hglowka"_s
                                                    << u"Firma występuje w bazie dokumentów.\rBrak możliwości skasowania."_s;
        QTest::newRow("registers") << u"hrejestry"_s
                                   << u"Firma występuje w bazie rejestrów.\rBrak możliwości skasowania."_s;
        QTest::newRow("chart of accounts") << u"zkplan"_s << u"Firma posiada Plan Kont.\rBrak możliwości skasowania."_s;
        QTest::newRow("its own footer row") << u"hkontrah"_s
                                            << u"Firma posiada Pracowników.\rBrak możliwości skasowania."_s;
    }

    void deleteGuards()
    {
        QFETCH(QString, table);
        QFETCH(QString, message);
        const int id = company(u"ALFA"_s);
        // Both a register and a document refer to the company, and the document message has to
        // win: this pins the order of the guards, which a single reference could not show.
        if (table == u"hglowka"_s) {
            insertRow(db(), u"hrejestry"_s, {{u"REJ_FIR_ID"_s, id}});
            insertRow(db(), u"hglowka"_s, {{u"GLO_FIR_ID"_s, id}});
        } else if (table == u"hrejestry"_s) {
            insertRow(db(), u"hrejestry"_s, {{u"REJ_FIR_ID"_s, id}});
        } else if (table == u"zkplan"_s) {
            insertRow(db(), u"zkplan"_s, {{u"KSP_FIRMA"_s, id}});
        } else {
            // A row of type Z that points to the company through KON_FIRMA is enough to refuse,
            // with the message about employees.
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"Z"_s}, {u"KON_FIRMA"_s, id}});
        }
        // The message is wrapped because QCOMPARE needs the same type on both sides.
        QCOMPARE(CompanyDeleteRefusal(db(), id), std::optional<QString>(message));
    }

    // A company without references is deleted with its bank accounts; the
    // accounts of another company stay.
    void deleteWithAccounts()
    {
        const int alfa = company(u"ALFA"_s);
        const int beta = company(u"BETA"_s);
        for (const int owner : {alfa, alfa, beta})
            insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, owner}, {u"KOB_BANK"_s, u"Bank"_s}});
        // Bank accounts are no reason to refuse, although ALFA has two of them; they go with the
        // company.
        QCOMPARE(CompanyDeleteRefusal(db(), alfa), std::nullopt);
        DeleteCompany(db(), alfa);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :ID"_s, alfa), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrahb WHERE KOB_KON_ID = :ID"_s, alfa), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrahb WHERE KOB_KON_ID = :ID"_s, beta), 1);
    }

    // A new company: an empty short name takes the first name line; the
    // first save makes it a company with its defaults and the stamps.
    void newCompany()
    {
        RecordBuffer row(u"hkontrah"_s);
        row.setDatabase(db());
        // Key 0 opens the buffer on no existing row; append() then starts the new one, which the
        // defaults and values below fill.
        row.openKey(0);
        row.append();
        SetNewCompanyDefaults(row);
        row.setValue(u"KON_NAZWA1"_s, u"Zakład Usług Komunalnych"_s);
        row.setValue(u"KON_NAZWA2"_s, u"Sp. z o.o."_s);
        // A value that must not survive the save: the stored column is expected to be empty.
        row.setValue(u"KON_PROG"_s, u"X"_s);
        // The result tells whether the user must be asked about the currency. Nothing was loaded
        // and the default is PLN, so a blank counted as PLN means no change and no question.
        QVERIFY(!PrepareCompanySave(row, QString()));
        StampCompanyRow(row);
        // Key 0 asks for a new company and the new id comes back; with an existing id, as in
        // currencyQuestion(), the same id is returned.
        const int id = PostCompany(row, 0);
        QVERIFY(id > 0);
        db::Query query(db(), u"SELECT KON_SKROT, KON_TYP, KON_KRAJ, KON_WALUTA, KON_CENA, KON_PROG, KON_ZGODA, "
                              "KON_ZLY, KON_NICK_ZMI, KON_DATA_ZMI FROM hkontrah WHERE KON_ID = :ID"_s);
        query.bind(u":ID"_s, id).exec();
        QVERIFY(query.next());
        // Taken from the first name line alone, without the "Sp. z o.o." of the second.
        QCOMPARE(query.value(0).toString(), u"Zakład Usług Komunalnych"_s);
        QCOMPARE(query.value(1).toString(), u"F"_s);
        QCOMPARE(query.value(2).toString(), u"PL"_s);
        QCOMPARE(query.value(3).toString(), u"PLN"_s);
        QCOMPARE(query.value(4).toString(), u"A"_s);
        QCOMPARE(query.value(5).toString(), QString());
        QCOMPARE(query.value(6).toInt(), 0);
        QCOMPARE(query.value(7).toInt(), 0);
        QCOMPARE(query.value(8).toString(), u"EWA"_s);
        QCOMPARE(query.value(9).toDateTime(), QDateTime(QDate(2025, 6, 4), QTime(9, 30)));
    }

    // A blank currency, be it empty or a space, counts as PLN on both sides. So a space against an
    // empty text is no change and PLN is stored, while an empty one against EUR is a change and
    // asks.
    void currencyQuestion_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("stored");
        QTest::newRow("PLN to CZK") << u"PLN"_s << u"CZK"_s << true << u"CZK"_s;
        QTest::newRow("both blank") << u" "_s << QString() << false << u"PLN"_s;
        QTest::newRow("blank loaded counts PLN") << QString() << u"EUR"_s << true << u"EUR"_s;
        QTest::newRow("unchanged") << u"CZK"_s << u"CZK"_s << false << u"CZK"_s;
    }

    void currencyQuestion()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(QString, stored);
        const int id = company(u"ALFA"_s, loaded);
        RecordBuffer row(u"hkontrah"_s);
        row.setDatabase(db());
        row.openKey(id);
        row.setValue(u"KON_WALUTA"_s, typed);
        // The typed currency is already in the row when the question is due; the return value only
        // tells the caller to ask. Posting without asking therefore stores it.
        QCOMPARE(PrepareCompanySave(row, loaded), asks);
        QCOMPARE(row.text(u"KON_WALUTA"_s), stored);
        QCOMPARE(PostCompany(row, id), id);
        QCOMPARE(db::selectValue(db(), u"SELECT KON_WALUTA FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}})
                     .toString(),
                 stored);
    }

    // The usage rule: an empty flag or another choice is written (a row
    // appended when there is none); the same choice leaves the row alone.
    void accountUsage()
    {
        const int alfa = company(u"ALFA"_s);
        RecordBuffer account(u"hkontrahb"_s);
        account.setDatabase(db());
        account.openKey(0);
        // With no row open the rule appends one, hence the Insert state, and even the choice false
        // is written as 0 instead of being left empty.
        ApplyAccountUsage(account, false);
        QCOMPARE(account.state(), BufferState::Insert);
        // Ties the account to its company; it must come before post(), or the row would be stored
        // without ALFA's id.
        PrepareAccountForPost(account, alfa);
        account.post();
        db::Query query(db(), u"SELECT KOB_KON_ID, KOB_OZN, KOB_BANK, KOB_RODZAJ FROM hkontrahb"_s);
        query.exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), alfa);
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QString());
        // The buffer knows the new key after post(), so the row can be reopened by it.
        const int id = account.integer(u"KOB_ID"_s);

        account.openKey(id);
        ApplyAccountUsage(account, false);
        // The stored 0 already means false, so the buffer stays in Browse and there is nothing to
        // post. The opposite choice below moves it to Edit with the flag at 1.
        QCOMPARE(account.state(), BufferState::Browse);
        ApplyAccountUsage(account, true);
        QCOMPARE(account.state(), BufferState::Edit);
        QCOMPARE(account.integer(u"KOB_OZN"_s), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it.
TMR_TEST_MAIN(CompaniesTest)
#include "test_companies.moc"
