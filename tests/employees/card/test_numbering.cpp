/*
 * Checks how an employee number is chosen, saved and kept unique. Each function works on a new
 * database, fills hkontrah with parties of several kinds, then either draws a number inside a
 * transaction or lets NextEmployeeNumber hand one to a callback that inserts the row. The table of
 * draw cases covers the proposal, the step past held numbers and the overflow. The other functions
 * look at what reaches the table after a good, a full or a failed save, at the numbering
 * parameters and at two threads saving in parallel.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "employees/card/employee_numbering.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "platform/error.h"

#include <QMutex>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The automatic employee number: the suite's text-maximum proposal, the step
// over numbers already held, the overflow of the mask and the lock.
class EmployeeNumberingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    void addParty(const QString &kind, const QString &number)
    {
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, kind}, {u"KON_KONTO"_s, number}});
    }

    // Draws a number and writes an employee with it, as the card's save does.
    QString saveNewEmployee(const QString &mask, const QSqlDatabase &connection)
    {
        // The lambda inserts through the same connection that draws the number, so both belong to
        // one unit of work; failedSaveWritesNothing relies on a throw in such a lambda taking the
        // row back. The result is empty when the mask is full.
        return NextEmployeeNumber(connection, mask, [&](const QString &number) {
            insertRow(connection, u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_KONTO"_s, number}});
        });
    }

private slots:
    void init()
    {
        // The parameter cache is not tied to one database, so it is emptied here and in cleanup;
        // values set in parameters() could otherwise be read by the next function.
        ResetSystemParameterCache();
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    void draw_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("stored"); // "P:00042": kind and number
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("overflow");

        QTest::newRow("no employees, no mask") << QString() << QStringList() << u"1"_s << false;
        QTest::newRow("no employees, default mask") << u"99999"_s << QStringList() << u"00001"_s << false;
        // As text "7" is greater than "00042", so 7 + 1 = 8 is proposed and padded to the mask's
        // five places: 00008, not 00043.
        QTest::newRow("mask: the text maximum decides")
            << u"99999"_s << QStringList{u"P:00042"_s, u"P:7"_s} << u"00008"_s << false;
        // The six-digit 123456 is left out, so the result follows from 9 and 10: 11, not 123457.
        QTest::newRow("no mask: longer numbers not considered")
            << QString() << QStringList{u"P:9"_s, u"P:10"_s, u"P:123456"_s} << u"11"_s << false;
        QTest::newRow("mask: unreadable maximum counts 0")
            << u"99999"_s << QStringList{u"P:ABC"_s, u"P:00005"_s} << u"00001"_s << false;
        QTest::newRow("no mask: unreadable maxima count 0") << QString() << QStringList{u"P:X1"_s} << u"1"_s << false;
        QTest::newRow("other kinds neither decide nor hold")
            << u"99999"_s << QStringList{u"P:00003"_s, u"J:00009"_s, u"F:00004"_s} << u"00004"_s << false;

        QTest::newRow("held proposal steps on")
            << u"99999"_s << QStringList{u"P:00042"_s, u"P:7"_s, u"P:00008"_s, u"P:00009"_s} << u"00010"_s << false;
        QTest::newRow("unreadable maximum, 1 held")
            << u"99999"_s << QStringList{u"P:ABC"_s, u"P:00001"_s} << u"00002"_s << false;
        // Longer numbers are left out of the maximum but still count as held: 99999 + 1 = 100000
        // is taken, 100001 too, which leaves 100002.
        QTest::newRow("no mask: after 99999 the next free number")
            << QString() << QStringList{u"P:99999"_s, u"P:100000"_s, u"P:100001"_s} << u"100002"_s << false;

        QTest::newRow("mask overflow") << u"99999"_s << QStringList{u"P:99999"_s} << QString() << true;
        // X sorts after the digits and reads as 0, so the draw starts at 1, finds 1 to 9 held and
        // reaches 10, which does not fit a mask of one place.
        QStringList full{u"P:X"_s};
        for (int i = 1; i <= 9; ++i)
            full << u"P:"_s + QString::number(i);
        QTest::newRow("stepping into the overflow") << u"9"_s << full << QString() << true;
    }

    void draw()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, stored);
        for (const QString &entry : stored)
            addParty(entry.section(u':', 0, 0), entry.section(u':', 1));

        // The commit comes before the comparisons because a failed comparison returns from the
        // function at once.
        db::Transaction transaction(db());
        const DrawnEmployeeNumber drawn = DrawEmployeeNumber(transaction, db(), mask);
        transaction.commit();
        QTEST(drawn.number, "number");
        QTEST(drawn.overflow, "overflow");
    }

    // The save writes the drawn number; when the mask is full the employee is
    // saved without one and the user is told after the commit.
    void saveWithNumber()
    {
        QCOMPARE(saveNewEmployee(u"99999"_s, db()), u"00001"_s);
        QCOMPARE(saveNewEmployee(u"99999"_s, db()), u"00002"_s);

        addParty(u"P"_s, u"99999"_s);
        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(EmployeeNumberOverflowText));
        QCOMPARE(saveNewEmployee(u"99999"_s, db()), QString());
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrah WHERE KON_KONTO = ''"_s).toInt(), 1);
    }

    // A failed save writes nothing and tells nothing.
    void failedSaveWritesNothing()
    {
        QVERIFY_THROWS_EXCEPTION(Error, NextEmployeeNumber(db(), u"99999"_s, [&](const QString &number) {
            // The row is inserted before the throw, so a count of 0 shows that it was taken back,
            // not that it was never written.
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_KONTO"_s, number}});
            throw Error(u"odmowa"_s);
        }));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrah"_s).toInt(), 0);
    }

    void parameters()
    {
        const EmployeeNumbering defaults = EmployeeNumberingFromParameters();
        QVERIFY(defaults.automatic);
        QCOMPARE(defaults.mask, u"99999"_s);

        // Parameter 103 at 0 turns the automatic number off and 108 supplies the mask; the
        // defaults were already read above, so the second read must not repeat them.
        SystemParameter(103, u"0"_s);
        SystemParameter(108, u"999"_s);
        const EmployeeNumbering set = EmployeeNumberingFromParameters();
        QVERIFY(!set.automatic);
        QCOMPARE(set.mask, u"999"_s);
    }

    // Two workstations saving employees at once never get the same number.
    void concurrentSaves()
    {
        constexpr int perWorker = 40;
        QMutex mutex;
        QStringList errors;
        const QString connectionName = m_fixture->database().connectionName();
        // An exception leaving a std::thread ends the program, so a failure is caught and kept as
        // text, under the mutex because both workers append to one list. Each worker also needs a
        // connection of its own, as a QSqlDatabase may be used only in the thread that opened it.
        const auto worker = [&] {
            try {
                const QSqlDatabase connection = db::connection(connectionName);
                for (int i = 0; i < perWorker; ++i) {
                    if (saveNewEmployee(u"99999"_s, connection).isEmpty())
                        throw Error(u"no number"_s);
                }
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Two workers with 40 saves each give 80 different numbers. Zero padding makes text order
        // equal to number order, so a maximum of 00080 also means that no number was skipped.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT KON_KONTO) FROM hkontrah"_s).toInt(), 2 * perWorker);
        QCOMPARE(db::selectValue(db(), u"SELECT MAX(KON_KONTO) FROM hkontrah"_s).toString(), u"00080"_s);
    }
};

TMR_TEST_MAIN(EmployeeNumberingTest)
#include "test_numbering.moc"
