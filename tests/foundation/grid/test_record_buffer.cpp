/*
 * Checks RecordBuffer on a live table, t_buf, by writing through the buffer and then comparing two
 * sides: what the buffer holds, and what a direct query finds in the table. The table is declared
 * once for the run, and a database object is made before each test and released after it. A test
 * usually opens a buffer, by key or by its own query, changes or appends a row and posts it. Rows
 * made or altered by direct SQL stand for other users' work, so the buffer has to learn of them by
 * reading.
 */
#include "test_main.h"
#include "test_database.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/grid/typed_value.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using db::Nullability;

// The record buffer on both engines: states, hooks, post with the identity
// read back, cancel, widths, null-field defaults, failures, navigation.
class RecordBufferTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    // Usable only between init() and cleanup(), because m_database is null outside them;
    // initTestCase() runs too early for it.
    QSqlDatabase db() const { return m_database->db(); }

    // Each call makes a separate buffer on the same connection, so one test can hold several. The
    // buffer is not open yet: the caller chooses openKey(), or setSql() with open().
    std::unique_ptr<RecordBuffer> buffer()
    {
        auto b = std::make_unique<RecordBuffer>(u"t_buf"_s);
        b->setDatabase(db());
        return b;
    }

    // Goes round the buffer: the dialect's returning clause is appended to the INSERT, so the one
    // statement also yields the new TB_ID. Rows inserted without a unique value can stand side by
    // side under the unique index on TB_UNIK, as the navigation test's rows do.
    int insertRow(const QString &name, int quantity = 0, const QVariant &unique = {})
    {
        return db::selectValue(db(),
                               u"INSERT INTO t_buf (TB_NAZWA, TB_ILOSC, TB_UNIK) VALUES (:N, :I, :U)"_s
                                   + db::dialectOf(db()).returning(u"TB_ID"_s),
                               {{u":N"_s, name}, {u":I"_s, quantity}, {u":U"_s, unique}})
            .toInt();
    }

    // The column name is joined into the SQL text, so it must be a plain name from the test
    // itself; only the id is bound. The result is null for a row that is gone as well as for a
    // null column, and the navigation test uses this to prove a deletion.
    QVariant stored(const QString &column, int id)
    {
        return db::selectValue(db(), u"SELECT "_s + column + u" FROM t_buf WHERE TB_ID = :ID"_s,
                               {{u":ID"_s, id}});
    }

    // Counts the rows in the table, while b->rowCount() counts those in the buffer. The two differ
    // while an appended row is unposted.
    int rowCount()
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM t_buf"_s).toInt();
    }

private slots:
    // QtTest runs this once, before the first init(), so the table is declared before the first
    // test database is made.
    void initTestCase()
    {
        // The tests lean on the widths 10 and 3, on the one unique index and on there being a
        // column of each kind. GLO_NAD_ID and TBLICZBA are integers like TB_ILOSC, yet
        // DefaultNullFields() must leave them null, so they cannot be renamed freely.
        db::catalogue().declare(db::TableDef(u"t_buf"_s)
                                    .identity(u"TB_ID"_s)
                                    .varchar(u"TB_NAZWA"_s, 10)
                                    .fixedChar(u"TB_KOD"_s, 3)
                                    .integer(u"TB_ILOSC"_s)
                                    .hours(u"TB_GODZ"_s)
                                    .doublePrecision(u"TB_ILE"_s)
                                    .percent(u"TB_PROC"_s)
                                    .money(u"TB_KWOTA"_s)
                                    .date(u"TB_DATA"_s)
                                    .dateTime(u"TB_DATA_ZMI"_s)
                                    .memo(u"TB_UWAGI"_s)
                                    .flag(u"TB_FLAGA"_s)
                                    .integer(u"GLO_NAD_ID"_s)
                                    .integer(u"TBLICZBA"_s)
                                    .blob(u"TB_ZDJECIE"_s)
                                    .varchar(u"TB_UNIK"_s, 10)
                                    .uniqueIndex({u"TB_UNIK"_s}));
    }

    // A new database object for each test matters because several tests compare whole-table row
    // counts, which rows left by another test would upset.
    void init() { m_database = std::make_unique<test::TestDatabase>(); }
    // The buffers are locals of the test functions, so they are destroyed before the database they
    // use is released.
    void cleanup() { m_database.reset(); }

    void insertReadsBackTheNewIdentity()
    {
        // A row that already has an id gives the new id something to be compared with: it must be
        // greater, not merely nonzero.
        const int existing = insertRow(u"stary"_s);
        auto b = buffer();
        // No row has the key 0, so the buffer is open but empty, ready for append(). Other tests
        // use the same way to start an insert.
        b->openKey(0);
        QVERIFY(b->isOpen());
        QVERIFY(b->isEmpty());
        b->append();
        QCOMPARE(b->state(), BufferState::Insert);
        b->setValue(u"TB_NAZWA"_s, u"Łódź"_s);
        b->setValue(u"TB_KWOTA"_s, 12.5);
        b->setValue(u"TB_DATA"_s, u"2024-03-05"_s);
        b->setValue(u"TB_GODZ"_s, 7.5);
        QVERIFY(b->post());

        QCOMPARE(b->state(), BufferState::Browse);
        const int id = b->integer(u"TB_ID"_s);
        QVERIFY(id > existing);
        QCOMPARE(b->currentId().toInt(), id);
        QCOMPARE(stored(u"TB_NAZWA"_s, id).toString(), u"Łódź"_s);
        // Compared as text with four decimals, so that 12.5 has to come back as exactly 12.5000
        // whatever type the engine's driver returns.
        QCOMPARE(db::decimalText(stored(u"TB_KWOTA"_s, id)), u"12.5000"_s);
        // The row read back holds one form of each value on both engines.
        QCOMPARE(b->value(u"TB_DATA"_s), QVariant(QDate(2024, 3, 5)));
        // The buffer holds money as decimal text, not as a double; money() turns the same value
        // into a Money equal to 12.5.
        QCOMPARE(b->value(u"TB_KWOTA"_s), QVariant(u"12.5000"_s));
        QCOMPARE(b->money(u"TB_KWOTA"_s), Money::fromText(u"12.5"));
        QCOMPARE(b->number(u"TB_GODZ"_s), 7.5);

        // A second new row gets a new number; the first keeps its own.
        b->append();
        b->setValue(u"TB_NAZWA"_s, u"drugi"_s);
        QVERIFY(b->post());
        QVERIFY(b->integer(u"TB_ID"_s) > id);
        // Both posted rows stay in the buffer, although it was opened on a key that matched none.
        QCOMPARE(b->rowCount(), 2);
    }

    void updateWritesOnlyChangedColumnsByKey()
    {
        // The quantity 5 is what the buffer reads and goes on holding after the table has moved on
        // to 99.
        const int id = insertRow(u"przed"_s, 5);
        auto b = buffer();
        b->openKey(id);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"przed"_s);
        // Another workstation changes a column the card does not touch.
        db::execute(db(), u"UPDATE t_buf SET TB_ILOSC = 99 WHERE TB_ID = :ID"_s, {{u":ID"_s, id}});
        b->setValue(u"TB_NAZWA"_s, u"po"_s);
        QCOMPARE(b->state(), BufferState::Edit);
        // The value read from the table stays available beside the edited one until a post
        // succeeds.
        QCOMPARE(b->originalValue(u"TB_NAZWA"_s).toString(), u"przed"_s);
        // Only TB_NAZWA was changed, so only it is written. If the whole row were written, the
        // buffer's old 5 would replace the 99 stored meanwhile.
        QVERIFY(b->post());
        QCOMPARE(stored(u"TB_NAZWA"_s, id).toString(), u"po"_s);
        QCOMPARE(stored(u"TB_ILOSC"_s, id).toInt(), 99);
        QCOMPARE(b->integer(u"TB_ILOSC"_s), 99); // read back after the post

        // A row deleted meanwhile is not reported as saved.
        b->setValue(u"TB_NAZWA"_s, u"znowu"_s);
        db::execute(db(), u"DELETE FROM t_buf WHERE TB_ID = :ID"_s, {{u":ID"_s, id}});
        // An UPDATE that matches no row is not an SQL error in itself, so the buffer has to notice
        // it and throw. The typed text then survives in Edit state.
        QVERIFY_THROWS_EXCEPTION(db::DbError, b->post());
        QCOMPARE(b->state(), BufferState::Edit);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"znowu"_s);
    }

    // Traces one write through the hooks. Setting 150 runs the quantity hook, which lowers its own
    // field to 100 without running again and then sets the hours to 100 * 0.5 = 50. That runs the
    // hours hook once, while the write to the name runs none.
    void hookWritingAnotherFieldDoesNotReenter()
    {
        auto b = buffer();
        b->openKey(insertRow(u"a"_s));
        int quantityRuns = 0, hoursRuns = 0, nameRuns = 0;
        b->onFieldChange(u"TB_ILOSC"_s, [&](const QString &field) {
            QCOMPARE(field, u"TB_ILOSC"_s);
            ++quantityRuns;
            if (b->integer(u"TB_ILOSC"_s) > 100)
                b->setValue(u"TB_ILOSC"_s, 100); // the hook's own field: no second run
            b->setValue(u"TB_GODZ"_s, b->integer(u"TB_ILOSC"_s) * 0.5); // its hook runs in turn
            // Blocks hooks from here to the end of the lambda. It has to come after the write to
            // TB_GODZ, or the hours hook would be held back too and hoursRuns would stay 0.
            const FieldHookBlocker blocker(*b);
            b->setValue(u"TB_NAZWA"_s, u"liczone"_s); // blocked: no hook
        });
        b->onFieldChange(u"TB_GODZ"_s, [&](const QString &) { ++hoursRuns; });
        // Registered in lower case on purpose of the check at the end: field names match without
        // regard to case, so this hook belongs to TB_NAZWA.
        b->onFieldChange(u"tb_nazwa"_s, [&](const QString &) { ++nameRuns; });

        QStringList changed;
        // The signal is separate from the hooks, and a FieldHookBlocker does not silence it.
        connect(b.get(), &RecordBuffer::fieldChanged, this, [&](const QString &f) { changed.append(f); });
        b->setValue(u"TB_ILOSC"_s, 150);
        QCOMPARE(quantityRuns, 1);
        QCOMPARE(hoursRuns, 1);
        QCOMPARE(nameRuns, 0);
        QCOMPARE(b->integer(u"TB_ILOSC"_s), 100);
        QCOMPARE(b->number(u"TB_GODZ"_s), 50.0);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"liczone"_s);
        // Bound controls still hear of every change, the blocked one too.
        QVERIFY(changed.contains(u"TB_NAZWA"_s));

        // The same value again is no change.
        b->setValue(u"TB_ILOSC"_s, 100);
        QCOMPARE(quantityRuns, 1);
        // The blocker ended with the hook that made it, so a plain write to the name runs its hook
        // again.
        b->setValue(u"TB_NAZWA"_s, u"ręcznie"_s);
        QCOMPARE(nameRuns, 1);
    }

    void refusedBeforePostKeepsEditStateAndValues()
    {
        const int id = insertRow(u"stare"_s);
        auto b = buffer();
        bool allow = false;
        // The hook reads allow by reference, so the test can change the answer later without
        // registering another hook.
        b->onBeforePost([&] { return allow; });
        b->openKey(id);
        b->setValue(u"TB_NAZWA"_s, u"nowe"_s);
        // A refusal by the hook is reported as false, while a failure in the database is thrown as
        // DbError. Callers have to handle both.
        QVERIFY(!b->post());
        QCOMPARE(b->state(), BufferState::Edit);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"nowe"_s);
        QCOMPARE(stored(u"TB_NAZWA"_s, id).toString(), u"stare"_s);
        // Moving to another row needs the post too.
        QVERIFY(!b->next());
        allow = true;
        QVERIFY(b->post());
        QCOMPARE(stored(u"TB_NAZWA"_s, id).toString(), u"nowe"_s);
    }

    void cancelRestores()
    {
        insertRow(u"pierwszy"_s, 1);
        insertRow(u"drugi"_s, 2);
        auto b = buffer();
        b->setSql(u"SELECT * FROM t_buf ORDER BY TB_ILOSC"_s);
        b->open();
        // Moves to the second row, index 1, so that a cancel which fell back to the first row
        // would be noticed.
        QVERIFY(b->next());
        int records = 0;
        connect(b.get(), &RecordBuffer::recordChanged, this, [&] { ++records; });

        b->setValue(u"TB_NAZWA"_s, u"zmieniony"_s);
        // Nulling a field is an edit like any other, and cancel() has to bring the 2 back.
        b->setNull(u"TB_ILOSC"_s);
        b->cancel();
        QCOMPARE(b->state(), BufferState::Browse);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"drugi"_s);
        QCOMPARE(b->integer(u"TB_ILOSC"_s), 2);
        // The two edits do not announce a changed record; the cancel does so exactly once.
        QCOMPARE(records, 1);

        b->append();
        b->setValue(u"TB_NAZWA"_s, u"nowy"_s);
        // The appended row counts in the buffer at once, though the table still has two rows.
        QCOMPARE(b->rowCount(), 3);
        b->cancel();
        QCOMPARE(b->rowCount(), 2);
        // Cancelling an insert drops the new row and returns to the row that was current before
        // append().
        QCOMPARE(b->currentRow(), 1);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"drugi"_s);
        QCOMPARE(rowCount(), 2);
    }

    void textIsCutToTheColumnWidth()
    {
        auto b = buffer();
        b->openKey(0);
        b->append();
        // The text has 13 characters and the column takes 10: four letters and six digits stay.
        // The width counts characters, since those four letters alone take eight bytes in UTF-8.
        b->setValue(u"TB_NAZWA"_s, u"Żółć123456789"_s);
        b->setValue(u"TB_KOD"_s, u"ABCD"_s);
        // The cut is made by setValue(), so the user sees the final text before the post.
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"Żółć123456"_s);
        QVERIFY(b->post());
        const int id = b->integer(u"TB_ID"_s);
        QCOMPARE(stored(u"TB_NAZWA"_s, id).toString(), u"Żółć123456"_s);
        QCOMPARE(stored(u"TB_KOD"_s, id).toString(), u"ABC"_s);
    }

    void valuesTakeTheColumnsForm()
    {
        auto b = buffer();
        b->openKey(0);
        b->append();
        // The blanks around the digits are dropped and the value is held as an int, not as the
        // text that was given.
        b->setValue(u"TB_ILOSC"_s, u" 42 "_s);
        QCOMPARE(b->value(u"TB_ILOSC"_s), QVariant(42));
        b->setValue(u"TB_ILOSC"_s, u""_s); // an empty text is NULL for a number
        QVERIFY(b->isNull(u"TB_ILOSC"_s));
        // A fixed-width code is blank-padded on both engines, before and after the post.
        b->setValue(u"TB_KOD"_s, u"PF"_s);
        QCOMPARE(b->text(u"TB_KOD"_s), u"PF "_s);
        b->setValue(u"TB_DATA_ZMI"_s, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(b->dateTime(u"TB_DATA_ZMI"_s), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
        // These three are refused by setValue() itself: a word for a number, a day that February
        // does not have, and a column that does not exist.
        QVERIFY_THROWS_EXCEPTION(Error, b->setValue(u"TB_ILOSC"_s, u"dwa"_s));
        QVERIFY_THROWS_EXCEPTION(Error, b->setValue(u"TB_DATA"_s, u"2024-02-30"_s));
        QVERIFY_THROWS_EXCEPTION(Error, b->setValue(u"NIE_MA"_s, 1));
        // The refused date left the field as it was, and the post below still goes through, so a
        // refusal does not spoil the row.
        QVERIFY(b->isNull(u"TB_DATA"_s));
        QVERIFY(b->post());
        QCOMPARE(b->text(u"TB_KOD"_s), u"PF "_s);
        QCOMPARE(b->dateTime(u"TB_DATA_ZMI"_s), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    }

    // Typed texts at the edges of each kind, stored and read back on the
    // engine: a null expectation means the text is refused with the field's
    // name and nothing reaches the row.
    void typedTextAtTheEdges_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        // An invalid QVariant, which typedTextAtTheEdges() recognises by isValid().
        const QVariant refused;
        // Integers are read from their digits, never through a double.
        QTest::newRow("int fraction of nines") << u"TB_ILOSC"_s << u"0,99999999999999999"_s << refused;
        // The nearest double to this text is exactly 10, so a check made on a double would take it
        // for a whole number.
        QTest::newRow("int nines to ten") << u"TB_ILOSC"_s << u"9,9999999999999999"_s << refused;
        // Near 2147483647 neighbouring doubles are more than 0.0000001 apart, so the tiny fraction
        // would vanish and the text would pass as the largest int.
        QTest::newRow("int max and a bit") << u"TB_ILOSC"_s << u"2147483647,0000000001"_s << refused;
        QTest::newRow("int half") << u"TB_ILOSC"_s << u"1,5"_s << refused;
        QTest::newRow("int over max") << u"TB_ILOSC"_s << u"2147483648"_s << refused;
        // A fraction of zeros only leaves a whole number, so it is accepted, unlike the half
        // above.
        QTest::newRow("int zeros after comma") << u"TB_ILOSC"_s << u"12,00"_s << QVariant(12);
        QTest::newRow("int grouped max") << u"TB_ILOSC"_s << u"2 147 483 647"_s << QVariant(2147483647);
        // Written as a subtraction because 2147483648 does not fit an int. The expectation must
        // have type int, as the test chooses its comparison by that type.
        QTest::newRow("int min") << u"TB_ILOSC"_s << u"-2147483648"_s << QVariant(-2147483647 - 1);
        // Only hours take hours and minutes; a percentage is 0 to 100.
        QTest::newRow("hours as h:mm") << u"TB_GODZ"_s << u"22:30"_s << QVariant(22.5);
        QTest::newRow("number as h:mm") << u"TB_ILE"_s << u"22:30"_s << refused;
        // Blanks group the digits and the comma marks the decimals, giving 4500.5. The same text
        // is refused for a percentage below, purely for its size.
        QTest::newRow("number grouped") << u"TB_ILE"_s << u"4 500,50"_s << QVariant(4500.5);
        QTest::newRow("percent as h:mm") << u"TB_PROC"_s << u"22:30"_s << refused;
        QTest::newRow("percent below 0") << u"TB_PROC"_s << u"-1"_s << refused;
        QTest::newRow("percent above 100") << u"TB_PROC"_s << u"4 500,50"_s << refused;
        // The upper limit itself is allowed.
        QTest::newRow("percent 100") << u"TB_PROC"_s << u"100"_s << QVariant(100.0);
        QTest::newRow("percent fraction") << u"TB_PROC"_s << u"12,5"_s << QVariant(12.5);
        // A one-line text is cut at whole characters: the emoji at the limit
        // stays whole or goes whole.
        QTest::newRow("emoji inside the width") << u"TB_NAZWA"_s << u"123456789😀x"_s << QVariant(u"123456789😀"_s);
        // The ten digits fill the width, so the emoji goes. In the case above it is the tenth
        // character and stays, although it takes two UTF-16 units and makes the QString 11 units
        // long; cutting by units would split it.
        QTest::newRow("emoji past the width") << u"TB_NAZWA"_s << u"1234567890😀"_s << QVariant(u"1234567890"_s);
        // Date-times: the ISO form, QVariant's own text, milliseconds, and
        // the hour the spring change skips in Warsaw (the tests' zone).
        QTest::newRow("ISO with T") << u"TB_DATA_ZMI"_s << u"2024-02-29T08:30:00"_s
                                    << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
        // QVariant writes the text itself, and the 250 milliseconds must survive the way through
        // text and table.
        QTest::newRow("QVariant text") << u"TB_DATA_ZMI"_s
                                       << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30, 5, 250))).toString()
                                       << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30, 5, 250)));
        // The last millisecond of the year: rounding to whole seconds at any step would move it
        // into 2025.
        QTest::newRow("milliseconds") << u"TB_DATA_ZMI"_s << u"2024-12-31 23:59:59.999"_s
                                      << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));
        // On that night the clocks go from 02:00 straight to 03:00, so 02:30 does not exist and is
        // refused rather than shifted. The case depends on the time zone the tests run in.
        QTest::newRow("spring-forward gap") << u"TB_DATA_ZMI"_s << u"2028-03-26 02:30"_s << refused;
        QTest::newRow("after the gap") << u"TB_DATA_ZMI"_s << u"2028-03-26 03:30"_s
                                       << QVariant(QDateTime(QDate(2028, 3, 26), QTime(3, 30)));
        QTest::newRow("T twice") << u"TB_DATA_ZMI"_s << u"2024-02-29TT08:30"_s << refused;
    }

    // Takes one of two paths. A refused text must throw, name the field and leave it null; an
    // accepted one is posted and read back by a separate query, not from the buffer.
    void typedTextAtTheEdges()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        auto b = buffer();
        b->openKey(0);
        b->append();
        // Gives the row some content of its own; the cases for TB_NAZWA overwrite it.
        b->setValue(u"TB_NAZWA"_s, u"wiersz"_s);
        if (!expected.isValid()) {
            // Caught by hand instead of with the exception macro, because the message has to be
            // examined as well.
            try {
                b->setValue(field, text);
                QFAIL("the text was taken");
            } catch (const Error &e) {
                // The message must name the field between Polish quotation marks.
                QVERIFY2(e.message().contains(u"„"_s + field + u"”"_s), qPrintable(e.message()));
            }
            QVERIFY(b->isNull(field));
            return;
        }
        b->setValue(field, text);
        QVERIFY(b->post());
        const int id = b->integer(u"TB_ID"_s);
        const QVariant back = stored(field, id);
        // The expectation's type picks the comparison, because the value comes straight from the
        // driver and is converted before it is compared. Texts fall to the default.
        switch (expected.typeId()) {
        case QMetaType::QDateTime:
            QCOMPARE(db::toDateTime(back), expected.toDateTime());
            // The text an editor starts with reads back as the same moment.
            QCOMPARE(typedValue(TypedKind::DateTime, typedText(TypedKind::DateTime, back))->toDateTime(),
                     expected.toDateTime());
            break;
        case QMetaType::Double:
            QCOMPARE(back.toDouble(), expected.toDouble());
            break;
        case QMetaType::Int:
            QCOMPARE(back.toLongLong(), expected.toLongLong());
            break;
        default:
            QCOMPARE(back.toString(), expected.toString());
        }
    }

    // Numbers, money, flags and short texts get a zero or an empty text. The identity, dates,
    // memo, blob and the two specially named integers stay null.
    void defaultNullFieldsFollowsTheRule()
    {
        auto b = buffer();
        int hookRuns = 0;
        b->onFieldChange(u"TB_ILOSC"_s, [&](const QString &) { ++hookRuns; });
        b->openKey(0);
        b->append();
        b->setValue(u"TB_NAZWA"_s, u"x"_s);
        // A field that was filled and emptied again counts as null, just like one never touched.
        b->setValue(u"TB_NAZWA"_s, QVariant()); // emptied again
        DefaultNullFields(*b);
        // The defaults are filled in without running field hooks, although TB_ILOSC changes from
        // null to 0.
        QCOMPARE(hookRuns, 0);

        QCOMPARE(b->value(u"TB_ILOSC"_s), QVariant(0));
        QCOMPARE(b->value(u"TB_GODZ"_s), QVariant(0.0));
        QCOMPARE(b->money(u"TB_KWOTA"_s), Money());
        QVERIFY(!b->isNull(u"TB_KWOTA"_s));
        QCOMPARE(b->value(u"TB_FLAGA"_s), QVariant(0));
        QCOMPARE(b->value(u"TB_NAZWA"_s), QVariant(u""_s));
        // The empty text is padded to the column's three blanks, as with any other value of a
        // fixed-width column.
        QCOMPARE(b->value(u"TB_KOD"_s), QVariant(u"   "_s)); // CHAR(3)
        for (const QString &stays : {u"TB_ID"_s, u"TB_DATA"_s, u"TB_DATA_ZMI"_s, u"TB_UWAGI"_s,
                                     u"GLO_NAD_ID"_s, u"TBLICZBA"_s, u"TB_ZDJECIE"_s})
            QVERIFY2(b->isNull(stays), qPrintable(stays));

        QVERIFY(b->post());
        const int id = b->integer(u"TB_ID"_s);
        QVERIFY(stored(u"TB_DATA"_s, id).isNull());
        QVERIFY(stored(u"GLO_NAD_ID"_s, id).isNull());
        QCOMPARE(stored(u"TB_ILOSC"_s, id).toInt(), 0);

        // Outside edit and insert it changes nothing.
        DefaultNullFields(*b);
        // The row still has null fields, such as TB_DATA, but the call does not start an edit in
        // order to fill them.
        QCOMPARE(b->state(), BufferState::Browse);
    }

    void failedPostKeepsEditStateAndValues()
    {
        insertRow(u"pierwszy"_s, 1, u"X"_s);
        const int second = insertRow(u"drugi"_s, 2, u"Y"_s);
        auto b = buffer();
        b->openKey(second);
        // X belongs to the first row, so the unique index rejects the update.
        b->setValue(u"TB_UNIK"_s, u"X"_s);
        b->setValue(u"TB_NAZWA"_s, u"zmiana"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, b->post());
        QCOMPARE(b->state(), BufferState::Edit);
        QCOMPARE(b->text(u"TB_UNIK"_s), u"X"_s);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"zmiana"_s);
        // The original value is still Y, since nothing was stored; a later post must compare with
        // what the table really has.
        QCOMPARE(b->originalValue(u"TB_UNIK"_s).toString(), u"Y"_s);

        // The connection is usable at once and the corrected row is saved.
        b->setValue(u"TB_UNIK"_s, u"Z"_s);
        // Both changes are saved here, including the name typed before the failure, which was not
        // set again.
        QVERIFY(b->post());
        QCOMPARE(stored(u"TB_NAZWA"_s, second).toString(), u"zmiana"_s);

        // A failed insert keeps the new row without an id.
        b->append();
        b->setValue(u"TB_UNIK"_s, u"X"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, b->post());
        QCOMPARE(b->state(), BufferState::Insert);
        // An id left over here would point to a row that was never stored.
        QVERIFY(b->isNull(u"TB_ID"_s));
        QCOMPARE(rowCount(), 2);
    }

    // The header is saved, then the line fails on the duplicate X. Both must come back, including
    // the header, whose own post had succeeded.
    void failedPostInsideACallersTransaction()
    {
        insertRow(u"zajęty"_s, 0, u"X"_s);
        auto header = buffer();
        auto line = buffer();
        header->openKey(0);
        line->openKey(0);
        header->append();
        header->setValue(u"TB_NAZWA"_s, u"nagłówek"_s);
        line->append();
        line->setValue(u"TB_UNIK"_s, u"X"_s);

        try {
            // The scope is given every buffer it has to restore. When post() throws, it is
            // destroyed uncommitted before the catch block runs, so the checks below see the state
            // after the rollback.
            SaveScope save(db(), {header.get(), line.get()});
            QVERIFY(header->post());
            QVERIFY(header->integer(u"TB_ID"_s) > 0);
            line->post();
            save.commit();
            QFAIL("the duplicate was saved");
        } catch (const db::DbError &) {
        }
        // Nothing of the save stays, and both rows are as the user left them.
        QCOMPARE(rowCount(), 1);
        // If the header stayed in Browse with its id, the next save would take its row for stored
        // although the rollback removed it.
        QCOMPARE(header->state(), BufferState::Insert);
        QVERIFY(header->isNull(u"TB_ID"_s));
        QCOMPARE(header->text(u"TB_NAZWA"_s), u"nagłówek"_s);
        QCOMPARE(line->state(), BufferState::Insert);

        line->setValue(u"TB_UNIK"_s, u"W"_s);
        {
            // The same buffers are saved again in a new scope: the one row from the start plus
            // header and line make three.
            SaveScope save(db(), {header.get(), line.get()});
            QVERIFY(header->post());
            QVERIFY(line->post());
            save.commit();
        }
        QCOMPARE(rowCount(), 3);
        QCOMPARE(header->state(), BufferState::Browse);
    }

    void navigationReopenAndLocate()
    {
        const int a = insertRow(u"a"_s, 1);
        const int b2 = insertRow(u"b"_s, 2);
        const int c = insertRow(u"c"_s, 3);
        auto b = buffer();
        // DZIESIEC is computed, so it can be read like a field but has no column of the table
        // behind it; column() tells the two apart.
        b->setSql(u"SELECT TB_ID, TB_NAZWA, TB_ILOSC * 10 AS DZIESIEC FROM t_buf WHERE TB_ILOSC >= :OD ORDER BY TB_ILOSC"_s);
        b->setParameter(u"OD"_s, 1);
        b->open();
        QCOMPARE(b->rowCount(), 3);
        QCOMPARE(b->currentId().toInt(), a);
        QVERIFY(!b->previous());
        QVERIFY(b->next());
        QCOMPARE(b->integer(u"dziesiec"_s), 20);
        QVERIFY(b->column(u"TB_NAZWA"_s).has_value());
        QVERIFY(!b->column(u"DZIESIEC"_s).has_value());
        QVERIFY(b->last());
        // A move past the end returns false and stays on the last row, as previous() does on the
        // first.
        QVERIFY(!b->next());
        QCOMPARE(b->currentId().toInt(), c);

        QVERIFY(b->locateKey(b2));
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"b"_s);
        // A search that finds nothing leaves the current row alone.
        QVERIFY(!b->locate(u"TB_NAZWA"_s, u"zz"_s));
        QCOMPARE(b->currentId().toInt(), b2);

        // Reopening finds the same row among the new ones.
        insertRow(u"0"_s, 1);
        db::execute(db(), u"UPDATE t_buf SET TB_NAZWA = 'B' WHERE TB_ID = :ID"_s, {{u":ID"_s, b2}});
        // The new row has quantity 1 and sorts before this one, which moves from index 1 to 2. The
        // row is found again by its key, not by its position.
        b->reopen();
        QCOMPARE(b->rowCount(), 4);
        QCOMPARE(b->currentId().toInt(), b2);
        QCOMPARE(b->text(u"TB_NAZWA"_s), u"B"_s);

        // Editing a field of the query writes the base table only.
        b->setValue(u"TB_NAZWA"_s, u"bb"_s);
        // The computed field accepts a value, but the post leaves it out, and TB_ILOSC keeps its
        // 2.
        b->setValue(u"DZIESIEC"_s, 5);
        QVERIFY(b->post());
        QCOMPARE(stored(u"TB_NAZWA"_s, b2).toString(), u"bb"_s);
        QCOMPARE(stored(u"TB_ILOSC"_s, b2).toInt(), 2);

        // Deletes the current row from the buffer and from the table alike; no post is needed.
        b->remove();
        QCOMPARE(b->rowCount(), 3);
        QVERIFY(stored(u"TB_ID"_s, b2).isNull());
    }

    void afterPostHooks()
    {
        auto b = buffer();
        int posted = 0;
        QObject context;
        // The context object bounds the hook's life; here it lives as long as the test, so the
        // hook runs.
        b->onAfterPost([&] { ++posted; }, &context);
        b->openKey(insertRow(u"x"_s));
        b->setValue(u"TB_NAZWA"_s, u"y"_s);
        QVERIFY(b->post());
        QCOMPARE(posted, 1);

        // A hook ends with its context object.
        auto gone = std::make_unique<QObject>();
        int goneRuns = 0;
        b->onFieldChange(u"TB_NAZWA"_s, [&](const QString &) { ++goneRuns; }, gone.get());
        // Destroying the context ends the hook, so a hook that captures its owner's data cannot
        // run after the owner is gone.
        gone.reset();
        b->setValue(u"TB_NAZWA"_s, u"z"_s);
        QCOMPARE(goneRuns, 0);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included here,
// after the class.
TMR_TEST_MAIN(RecordBufferTest)
#include "test_record_buffer.moc"
