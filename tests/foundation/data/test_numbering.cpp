/*
 * Draws the next number of a register's series, builds the document's symbol from the register's
 * mask and hands both to a function that writes the document. Tests add registers to hrejestry and
 * earlier documents to hglowka, number a new document through numberDocument() or a RecordBuffer,
 * and read the stored row back. The composing functions also run alone, on documents that are no
 * more than look-ups in a map. Where a symbol has to be typed, ScriptedNumberPrompt answers
 * instead of the dialog, and the prompt it replaces returns when it goes out of scope.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "foundation/data/data_module.h"
#include "foundation/data/document_numbering.h"
#include "foundation/grid/buffer_numbering.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "platform/error.h"
#include "registers/schema.h"

#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// A document row of hglowka as a form holds it: every column present,
// NULL unless given.
DocumentFields documentOf(const QVariantMap &values)
{
    // The look-up gives two kinds of "nothing": a null QVariant for a column the table has but the
    // document leaves empty, and nullopt for a column that does not exist. Names are upper-cased
    // on both sides, so case does not matter.
    QVariantMap row;
    for (const QString &column : db::catalogue().columnNames(u"hglowka"_s))
        row.insert(column, QVariant());
    // Runs after the NULLs are in, so given values replace them; the other way round they would be
    // wiped.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key().toUpper(), it.value());
    // The map is captured by value because the function outlives this call.
    return [row](const QString &column) -> std::optional<QVariant> {
        const auto it = row.constFind(column.toUpper());
        if (it == row.cend())
            return std::nullopt;
        return it.value();
    };
}

// The columns a company letter is numbered by.
NumberingColumns letterColumns()
{
    // The year, month and parent columns stay unset, so periods are taken from GLO_DATA_WYS.
    // periodColumns() and underParent() set the others on a copy.
    NumberingColumns c;
    c.table = u"hglowka"_s;
    c.number = u"GLO_NUMER"_s;
    c.date = u"GLO_DATA_WYS"_s;
    c.kind = u"GLO_OZN"_s;
    c.registerColumn = u"GLO_REJESTR"_s;
    c.symbol = u"GLO_SYMBOL"_s;
    return c;
}

// Installs a scripted answer of the number dialog for its lifetime and
// remembers what the dialog was given.
class ScriptedNumberPrompt
{
public:
    // The installed function writes to shown through this, so the object has to stay alive and in
    // place while numbering runs. Installing the new prompt returns the old one, which is kept for
    // the destructor.
    explicit ScriptedNumberPrompt(QString answer)
        : m_previous(setDocumentNumberPrompt([this, answer](const QString &current) {
              shown << current;
              return answer;
          }))
    {
    }
    // Prompts that are nested or follow each other must end in reverse order, as local variables
    // do, or the wrong one would be put back.
    ~ScriptedNumberPrompt() { setDocumentNumberPrompt(m_previous); }
    QStringList shown;

private:
    DocumentNumberPrompt m_previous;
};

} // namespace

// Numbering of register documents: series of every counter kind, symbols
// from masks, failures, the lock against duplicate numbers, and TSYSF5.
class NumberingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    // The kind serves as the register's name too. Kinds are three characters long in these tests,
    // so "PF " carries a trailing blank that has to match GLO_OZN. Returns the id of the new row.
    int addRegister(const QString &kind, int numerator, const QString &mask)
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, kind}, {u"REJ_FIR_ID"_s, 1},
                          {u"REJ_NUMERATOR"_s, numerator}, {u"REJ_WZOR"_s, mask}})
            .toInt();
    }

    // Numbers a new document and writes it in the numbering transaction.
    DrawnNumber numberDocument(int registerId, QVariantMap values,
                               const NumberingColumns &columns = letterColumns())
    {
        // The register goes into the values as well as the argument, because the same map serves
        // as the document being numbered and as the row written below. A test may give its own
        // GLO_REJESTR.
        if (!values.contains(u"GLO_REJESTR"_s))
            values.insert(u"GLO_REJESTR"_s, registerId);
        return NextDocumentNumber(db(), registerId, columns, documentOf(values), [&](const DrawnNumber &drawn) {
            QVariantMap row = values;
            // There is no number when the user types the symbol or when numbering failed. The
            // column is then left out of the row, and the tests read it back as 0.
            if (drawn.number)
                row.insert(u"GLO_NUMER"_s, *drawn.number);
            // Replaces a GLO_SYMBOL given in the values with the one numbering decided on.
            row.insert(u"GLO_SYMBOL"_s, drawn.symbol);
            insertRow(db(), u"hglowka"_s, row);
        });
    }

    int documentCount()
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hglowka"_s).toInt();
    }

private slots:
    void initTestCase()
    {
        registers::registerSchema();
    }

    void init()
    {
        wSYSTEM.clear();
        // A new fixture for each test, so documents written by one test do not raise the numbers
        // in the next.
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_fixture.reset();
        // Clears slots set during a test, such as slot 16 in numberDialog(), so they do not change
        // window titles later.
        wSYSTEM.clear();
    }

    // ---- masks

    void composeEx_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantMap>("document");
        QTest::addColumn<bool>("periodColumns"); // GLO_ROK and GLO_MC named
        QTest::addColumn<QString>("symbol");

        // Case matters in the period tokens: [MC] is the Roman month and [mc] the one in digits,
        // [ROK] the full year and [rok] its last two digits. For this document they give III, 03,
        // 2024 and 24.
        const QVariantMap march2024{{u"GLO_NUMER"_s, 7}, {u"GLO_DATA_WYS"_s, QDateTime(QDate(2024, 3, 15), QTime(9, 0))}};
        const QVariantMap april2007{{u"GLO_NUMER"_s, 4}, {u"GLO_DATA_WYS"_s, QDate(2007, 4, 2)}};
        QTest::newRow("Roman month") << u"[(999)NUMER]/[MC]/[ROK]"_s << march2024 << false << u"007/III/2024"_s;
        QTest::newRow("two-digit month from the date") << u"[(999)NUMER]/[mc]/[ROK]"_s << march2024 << false << u"007/03/2024"_s;
        QTest::newRow("April 2007") << u"[(999)NUMER]/[mc]/[ROK]"_s << april2007 << false << u"004/04/2007"_s;
        QTest::newRow("plain number, two-digit year") << u"[NUMER]/[MC]/[rok]"_s << april2007 << false << u"4/IV/07"_s;
        QTest::newRow("preset of six digits") << u"[(999999)NUMER]"_s << april2007 << false << u"000004"_s;
        // Each # is a place filled with a blank where a 9 would give a zero: 7 in three places
        // becomes two blanks and a 7.
        QTest::newRow("blanks for #") << u"[(###)NUMER]"_s << march2024 << false << u"  7"_s;
        // 123 does not fit two places. The symbol shows the mask characters themselves, not a
        // shortened number that could be mistaken for another document's.
        QTest::newRow("too long for the mask") << u"[(##)NUMER]"_s << QVariantMap{{u"GLO_NUMER"_s, 123}} << false << u"##"_s;
        QTest::newRow("cash companion prefix") << u"KP [(999999)NUMER]/[ROK]"_s << march2024 << false << u"KP 000007/2024"_s;
        QTest::newRow("no tokens") << u"PISMO/A"_s << march2024 << false << u"PISMO/A"_s;
        QTest::newRow("empty mask") << u""_s << march2024 << false << u""_s;

        // These columns disagree with the date on purpose: 2023 against 2024 shows that named
        // period columns win over the date. The month is given back as stored, "3" and not "03",
        // while [MC] still turns it into III.
        QVariantMap stored = march2024;
        stored.insert(u"GLO_MC"_s, u"3"_s);
        stored.insert(u"GLO_ROK"_s, u"2023"_s);
        QTest::newRow("month as stored") << u"[mc]|[MC]|[ROK]|[rok]"_s << stored << true << u"3|III|2023|23"_s;

        QVariantMap parent = march2024;
        parent.insert(u"GLO_TYT1"_s, u"002/07/2009"_s);
        parent.insert(u"GLO_DEC1"_s, 5);
        QTest::newRow("other column") << u"[TYT1]-[(99)NUMER]"_s << parent << false << u"002/07/2009-07"_s;
        // The braces hold a signed offset added to the column's value: 7 + 10 = 17 and 5 - 1 = 4.
        QTest::newRow("column plus offset") << u"[NUMER{10}]/[DEC1{-1}]"_s << parent << false << u"17/4"_s;
        // Both tokens vanish without an error, XYZ because GLO_XYZ is not a column and NUMER{x}
        // because its offset is not a number. The plain text around them stays.
        QTest::newRow("unknown column left out") << u"A[XYZ]B[NUMER{x}]C"_s << parent << false << u"ABC"_s;
        // A closing bracket without an opening one is dropped, and so is an opening bracket with
        // the text after it when it is not closed.
        QTest::newRow("stray brackets") << u"A]B[NUMER"_s << parent << false << u"AB"_s;
        // Only the tokens are left out, not the separators between them, so the number 1 is
        // followed by all four slashes.
        QTest::newRow("no date: period tokens left out")
            << u"[(9)NUMER]/[mc]/[MC]/[ROK]/[rok]"_s << QVariantMap{{u"GLO_NUMER"_s, 1}} << false << u"1////"_s;
    }

    void composeEx()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantMap, document);
        QFETCH(bool, periodColumns);
        // Empty names mean that the document has no period columns, and year and month then come
        // from GLO_DATA_WYS.
        const QString year = periodColumns ? u"GLO_ROK"_s : QString();
        const QString month = periodColumns ? u"GLO_MC"_s : QString();
        QTEST(ComposeDocumentNumberEx(documentOf(document), pattern, u"GLO_"_s, u"GLO_DATA_WYS"_s,
                                      u"GLO_NUMER"_s, year, month),
              "symbol");
    }

    void compose_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantMap>("document");
        QTest::addColumn<QString>("symbol");

        // No date is given: ComposeDocumentNumber() gets only the prefix and finds the period in
        // GLO_ROK and GLO_MC by itself.
        const QVariantMap april2007{{u"GLO_NUMER"_s, 4}, {u"GLO_MC"_s, u"04"_s}, {u"GLO_ROK"_s, u"2007"_s},
                                    {u"GLO_TYT1"_s, u"ZZ/1"_s}};
        QTest::newRow("two-digit month") << u"[(999)NUMER]/[mc]/[ROK]"_s << april2007 << u"004/04/2007"_s;
        QTest::newRow("Roman month") << u"[NUMER]/[MC]/[rok]"_s << april2007 << u"4/IV/07"_s;
        QTest::newRow("other column") << u"[TYT1]-[NUMER{1}]"_s << april2007 << u"ZZ/1-5"_s;

        QVariantMap unnumbered = april2007;
        // 0 counts as not numbered yet. Tokens with NUMER then give nothing, even with an offset,
        // so no misleading 1 appears for NUMER{1}; the year and GLO_TYT1 are still filled in.
        unnumbered.insert(u"GLO_NUMER"_s, 0);
        QTest::newRow("no number yet") << u"[(999)NUMER]/[ROK]/[NUMER{1}]/[TYT1]"_s << unnumbered << u"/2007//ZZ/1"_s;
    }

    void compose()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantMap, document);
        QTEST(ComposeDocumentNumber(documentOf(document), pattern, u"GLO_"_s), "symbol");
    }

    // ---- series

    void series_data()
    {
        // In these rows the expected number is one above the highest in the same series. The
        // existing documents outside the series mostly carry higher numbers, so counting one of
        // them by mistake changes the result.
        QTest::addColumn<int>("numerator");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("kind");      // of register A and the new document
        QTest::addColumn<QString>("otherKind"); // of register B
        QTest::addColumn<QVariantList>("existing"); // {register A/B, kind, number, date}
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("symbol");

        // Registers are named by letter because their ids are not known until series() has added
        // them.
        const auto doc = [](const QString &reg, const QString &kind, int number, const QDateTime &date) {
            return QVariantMap{{u"reg"_s, reg}, {u"kind"_s, kind}, {u"number"_s, number}, {u"date"_s, date}};
        };
        const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); };
        const QString six = u"[(999999)NUMER]"_s;

        // 5 and 9 belong to the series although register and year differ; 20 is of another kind.
        // The highest is 9, so the next is 10.
        QTest::newRow("1 global: same kind, any register and year")
            << 1 << six << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 5, day(2023, 1, 1)), doc(u"B"_s, u"PF "_s, 9, day(2024, 1, 1)),
                            doc(u"A"_s, u"ZZ "_s, 20, day(2024, 1, 1))}
            << day(2024, 6, 1) << 10 << u"000010"_s;
        // The 5 counts even though it is from the year before, because this series does not
        // restart. The 9 sits in the other register and is ignored, which gives 6.
        QTest::newRow("2 continuous: same register")
            << 2 << six << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 5, day(2023, 1, 1)), doc(u"B"_s, u"PF "_s, 9, day(2024, 1, 1))}
            << day(2024, 6, 1) << 6 << u"000006"_s;
        QTest::newRow("2 continuous: first document")
            << 2 << six << u"PF "_s << u"PF "_s << QVariantList{} << day(2024, 6, 1) << 1 << u"000001"_s;
        // The document with 250 is dated one second before the new year, so it closes the old
        // series and 2024 starts at 1.
        QTest::newRow("3 yearly: first of a year after 250")
            << 3 << u"[(999999)NUMER]/[ROK]"_s << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 250, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)))}
            << day(2024, 1, 5) << 1 << u"000001/2024"_s;
        // 7 is in the other register and 250 in the previous year, which leaves 4 and gives 5.
        QTest::newRow("3 yearly: same year and register")
            << 3 << six << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 4, day(2024, 2, 1)), doc(u"B"_s, u"PF "_s, 7, day(2024, 2, 1)),
                            doc(u"A"_s, u"PF "_s, 250, day(2023, 5, 1))}
            << day(2024, 6, 1) << 5 << u"000005"_s;
        // Tests both ends of the period at once: 31 December 23:59:59 still belongs to 2024,
        // midnight of 1 January does not. So 8 counts, 30 does not, and the result is 9.
        QTest::newRow("3 yearly: the year's last moment counts")
            << 3 << six << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 8, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                            doc(u"A"_s, u"PF "_s, 30, QDateTime(QDate(2025, 1, 1), QTime(0, 0)))}
            << day(2024, 6, 1) << 9 << u"000009"_s;
        // 9 is from the last day of February and 11 from March a year earlier. Month and year must
        // both match, which leaves 3 and gives 4.
        QTest::newRow("4 monthly: same month")
            << 4 << u"[(999)NUMER]/[mc]/[ROK]"_s << u"PF "_s << u"PF "_s
            << QVariantList{doc(u"A"_s, u"PF "_s, 3, day(2024, 3, 1)), doc(u"A"_s, u"PF "_s, 9, day(2024, 2, 29)),
                            doc(u"A"_s, u"PF "_s, 11, day(2023, 3, 10))}
            << day(2024, 3, 20) << 4 << u"004/03/2024"_s;
        QTest::newRow("4 monthly: Roman month")
            << 4 << u"[(999)NUMER]/[MC]/[ROK]"_s << u"PF "_s << u"PF "_s << QVariantList{}
            << day(2024, 3, 20) << 1 << u"001/III/2024"_s;
        // FSE and FSK share one series across registers, so 12 beats 10 and the next is 13. The 15
        // is from 2023, and KFS with its 40 is not part of the series.
        QTest::newRow("7 yearly global: FSE after FSK")
            << 7 << u"[(999)NUMER]/[rok]"_s << u"FSE"_s << u"FSK"_s
            << QVariantList{doc(u"B"_s, u"FSK"_s, 12, day(2024, 5, 1)), doc(u"B"_s, u"FSU"_s, 15, day(2023, 5, 1)),
                            doc(u"A"_s, u"FSE"_s, 10, day(2024, 1, 1)), doc(u"B"_s, u"KFS"_s, 40, day(2024, 1, 1))}
            << day(2024, 6, 1) << 13 << u"013/24"_s;
        // Across registers the 6 counts; the 30 is of kind PF and the 40 is a year older, so the
        // next is 7.
        QTest::newRow("7 yearly global: ZZ has its own series")
            << 7 << six << u"ZZ "_s << u"ZZ "_s
            << QVariantList{doc(u"B"_s, u"ZZ "_s, 6, day(2024, 5, 1)), doc(u"A"_s, u"PF "_s, 30, day(2024, 5, 1)),
                            doc(u"B"_s, u"ZZ "_s, 40, day(2023, 5, 1))}
            << day(2024, 6, 1) << 7 << u"000007"_s;
        // The new FSK continues after the FSU of the other register: 5 in March gives 6, while the
        // 11 belongs to April.
        QTest::newRow("8 monthly global: sales invoices of the month")
            << 8 << six << u"FSK"_s << u"FSU"_s
            << QVariantList{doc(u"B"_s, u"FSU"_s, 5, day(2024, 3, 2)), doc(u"B"_s, u"FSU"_s, 11, day(2024, 4, 2))}
            << day(2024, 3, 20) << 6 << u"000006"_s;
        // The number is drawn and stored even though the symbol does not show it.
        QTest::newRow("mask without tokens")
            << 2 << u"PISMO"_s << u"PF "_s << u"PF "_s << QVariantList{} << day(2024, 6, 1) << 1 << u"PISMO"_s;
    }

    void series()
    {
        QFETCH(int, numerator);
        QFETCH(QString, mask);
        QFETCH(QString, kind);
        QFETCH(QString, otherKind);
        QFETCH(QVariantList, existing);
        QFETCH(QDateTime, date);
        QFETCH(int, number);
        QFETCH(QString, symbol);

        const int a = addRegister(kind, numerator, mask);
        // Register B has the same counter kind and mask as A, so the two differ only in id and
        // possibly in document kind.
        const int b = addRegister(otherKind, numerator, mask);
        for (const QVariant &entry : existing) {
            const QVariantMap d = entry.toMap();
            insertRow(db(), u"hglowka"_s,
                      {{u"GLO_REJESTR"_s, d[u"reg"_s] == u"A"_s ? a : b}, {u"GLO_OZN"_s, d[u"kind"_s]},
                       {u"GLO_NUMER"_s, d[u"number"_s]}, {u"GLO_DATA_WYS"_s, d[u"date"_s]}});
        }
        const DrawnNumber drawn = numberDocument(a, {{u"GLO_OZN"_s, kind}, {u"GLO_DATA_WYS"_s, date}});
        QVERIFY(!drawn.failed);
        QCOMPARE(drawn.number, std::optional<qint64>(number));
        QCOMPARE(drawn.symbol, symbol);
        // Reads the row with the highest id, the one just posted, to show that the stored values
        // equal the returned ones.
        db::Query stored(db(), u"SELECT GLO_NUMER, GLO_SYMBOL FROM hglowka WHERE GLO_ID = (SELECT MAX(GLO_ID) FROM hglowka)"_s);
        stored.exec();
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), number);
        QCOMPARE(stored.value(1).toString(), symbol);
    }

    void underParent()
    {
        const int reg = addRegister(u"ZZ "_s, 6, u"[TYT1]/[NUMER]"_s);
        NumberingColumns columns = letterColumns();
        columns.parent = u"GLO_NAD_ID"_s;
        const auto child = [&](int parent) {
            // GLO_TYT1 carries the parent's text, which the mask puts before the number: parent
            // 100 gives "ZZ100/0". The explicit QString makes sure the map gets a string even
            // where + yields a string builder.
            return numberDocument(reg, {{u"GLO_OZN"_s, u"ZZ "_s}, {u"GLO_NAD_ID"_s, parent},
                                        {u"GLO_TYT1"_s, QString(u"ZZ"_s + QString::number(parent))}},
                                  columns);
        };
        // The first child of a parent gets 0, the next ones count on.
        DrawnNumber drawn = child(100);
        QCOMPARE(drawn.number, std::optional<qint64>(0));
        QCOMPARE(drawn.symbol, u"ZZ100/0"_s);
        QCOMPARE(child(100).number, std::optional<qint64>(1));
        QCOMPARE(child(100).number, std::optional<qint64>(2));
        // Another parent has its own count, so it begins at 0 again although the register already
        // has three documents.
        QCOMPARE(child(200).number, std::optional<qint64>(0));
    }

    void periodColumns()
    {
        // Year and month taken from the document's own columns, not its date.
        const int reg = addRegister(u"PF "_s, 4, u"[(99)NUMER]/[mc]/[ROK]"_s);
        NumberingColumns columns = letterColumns();
        columns.year = u"GLO_ROK"_s;
        columns.month = u"GLO_MC"_s;
        // Dated 2023, but its columns say March 2024, so it counts for the new document. The next
        // row is the opposite case: dated in March 2024 with month 04 in its column, so its 20
        // must not count.
        insertRow(db(), u"hglowka"_s, {{u"GLO_REJESTR"_s, reg}, {u"GLO_OZN"_s, u"PF "_s}, {u"GLO_NUMER"_s, 7},
                                       {u"GLO_ROK"_s, u"2024"_s}, {u"GLO_MC"_s, u"03"_s},
                                       {u"GLO_DATA_WYS"_s, QDate(2023, 1, 1)}});
        insertRow(db(), u"hglowka"_s, {{u"GLO_REJESTR"_s, reg}, {u"GLO_OZN"_s, u"PF "_s}, {u"GLO_NUMER"_s, 20},
                                       {u"GLO_ROK"_s, u"2024"_s}, {u"GLO_MC"_s, u"04"_s},
                                       {u"GLO_DATA_WYS"_s, QDate(2024, 3, 1)}});
        // The date lies in April, yet series and symbol follow the columns: 7 + 1 = 8 in March.
        // The year is passed as a number here and stored as text above, and the two still have to
        // match.
        const DrawnNumber drawn = numberDocument(reg, {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_ROK"_s, 2024},
                                                       {u"GLO_MC"_s, u"03"_s}, {u"GLO_DATA_WYS"_s, QDate(2024, 4, 9)}},
                                                 columns);
        QCOMPARE(drawn.number, std::optional<qint64>(8));
        QCOMPARE(drawn.symbol, u"08/03/2024"_s);
    }

    // ---- symbols typed by the user

    void freeNumbering()
    {
        // Counter kind 5 draws no number: the symbol is whatever the user types, and the mask is
        // not used although there is one.
        const int reg = addRegister(u"PF "_s, 5, u"[NUMER]"_s);
        {
            // The block ends this prompt's life before the second one is installed further down.
            ScriptedNumberPrompt prompt(u"R/1"_s);
            const DrawnNumber drawn = numberDocument(reg, {{u"GLO_OZN"_s, u"PF "_s}});
            // One entry that is empty: the dialog was shown once, and with no symbol to start
            // from.
            QCOMPARE(prompt.shown, QStringList{QString()});
            QVERIFY(!drawn.failed);
            QVERIFY(!drawn.number);
            QCOMPARE(drawn.symbol, u"R/1"_s);
        }
        // Needs no condition, as this is still the only document in the table.
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_SYMBOL FROM hglowka"_s).toString(), u"R/1"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_NUMER FROM hglowka"_s).toInt(), 0);

        // A document that has its symbol already is not asked about.
        ScriptedNumberPrompt prompt(u"never"_s);
        // Had the dialog been asked, "never" would have become the symbol.
        const DrawnNumber kept = numberDocument(reg, {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_SYMBOL"_s, u"S/9"_s}});
        QVERIFY(prompt.shown.isEmpty());
        QCOMPARE(kept.symbol, u"S/9"_s);
    }

    void emptyMaskAsksForSymbol()
    {
        // Unlike counter kind 5, a numbered register with an empty mask still draws its number;
        // only the symbol is asked for.
        const int reg = addRegister(u"PF "_s, 2, u""_s);
        ScriptedNumberPrompt prompt(u"X/1"_s);
        // An empty GLO_SYMBOL counts as having none, so it does not keep the dialog away.
        const DrawnNumber drawn = numberDocument(reg, {{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_SYMBOL"_s, u""_s}});
        QCOMPARE(prompt.shown, QStringList{QString()});
        QCOMPARE(drawn.number, std::optional<qint64>(1));
        QCOMPARE(drawn.symbol, u"X/1"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_NUMER FROM hglowka"_s).toInt(), 1);
    }

    // ---- failures

    void failures_data()
    {
        QTest::addColumn<int>("numerator"); // 0: no register row at all
        QTest::addColumn<bool>("withDate");
        QTest::newRow("no register") << 0 << true;
        QTest::newRow("register without a counter kind") << -1 << true;
        QTest::newRow("yearly series of a document without a date") << 3 << false;
    }

    void failures()
    {
        QFETCH(int, numerator);
        QFETCH(bool, withDate);
        // An id under which this test adds no register, for the case with numerator 0.
        int reg = 250;
        // -1 in the data stands for a register that exists but has 0 as its counter kind; 0 itself
        // was already taken for "no register".
        if (numerator != 0)
            reg = addRegister(u"PF "_s, numerator < 0 ? 0 : numerator, u"[NUMER]"_s);
        // Gives the table one numbered document, so the count of 2 below includes the new one, and
        // the condition GLO_NUMER = 0 finds the new one alone.
        insertRow(db(), u"hglowka"_s, {{u"GLO_REJESTR"_s, reg}, {u"GLO_OZN"_s, u"PF "_s}, {u"GLO_NUMER"_s, 5},
                                       {u"GLO_DATA_WYS"_s, QDate(2024, 1, 1)}});
        QVariantMap document{{u"GLO_OZN"_s, u"PF "_s}};
        if (withDate)
            document.insert(u"GLO_DATA_WYS"_s, QDate(2024, 2, 1));

        test::ScriptedMessages messages;
        // Announced before the call, since the message appears while the document is being
        // numbered.
        messages.expectError(u"Błęd numeratora. Błąd Rejestru."_s);
        ScriptedNumberPrompt prompt(u"RĘCZNY"_s);
        const DrawnNumber drawn = numberDocument(reg, document);
        // The failed flag is what sets this apart from free numbering, which also returns a typed
        // symbol without a number.
        QVERIFY(drawn.failed);
        QVERIFY(!drawn.number);
        // The document is still written, with the symbol the user typed.
        QCOMPARE(prompt.shown, QStringList{QString()});
        QCOMPARE(documentCount(), 2);
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_SYMBOL FROM hglowka WHERE GLO_NUMER = 0"_s).toString(),
                 u"RĘCZNY"_s);
    }

    void failedPostWritesNothing()
    {
        const int reg = addRegister(u"PF "_s, 2, u"[NUMER]"_s);
        // The first insert succeeds and the second names a column that hglowka does not have. The
        // error therefore comes when a row has already been written, which is the case a rollback
        // must undo.
        const auto failingPost = [&](const DrawnNumber &drawn) {
            insertRow(db(), u"hglowka"_s, {{u"GLO_NUMER"_s, *drawn.number}});
            insertRow(db(), u"hglowka"_s, {{u"GLO_NIEMA"_s, 1}});
        };
        bool thrown = false;
        // An error in the post function leaves NextDocumentNumber() as an exception; it is not
        // turned into a result marked as failed.
        try {
            NextDocumentNumber(db(), reg, letterColumns(),
                               documentOf({{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, reg}}), failingPost);
        } catch (const db::DbError &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // The first insert is gone as well, so drawing the number and writing the document are
        // undone together.
        QCOMPARE(documentCount(), 0);
        // The connection is usable again, and the number was not used up.
        QCOMPARE(numberDocument(reg, {{u"GLO_OZN"_s, u"PF "_s}}).number, std::optional<qint64>(1));
    }

    // ---- a letter held in a record buffer

    void recordBuffer()
    {
        const int reg = addRegister(u"PF "_s, 3, u"[(999)NUMER]/[ROK]"_s);
        // One buffer serves all three rounds below, so each starts from the state the previous one
        // left.
        RecordBuffer letter(u"hglowka"_s);
        letter.setDatabase(db());
        const auto newLetter = [&] {
            letter.append();
            letter.setValue(u"GLO_OZN"_s, u"PF "_s);
            letter.setValue(u"GLO_REJESTR"_s, reg);
            letter.setValue(u"GLO_DATA_WYS"_s, QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
        };
        // This overload has no post function: it writes number and symbol into the buffer's own
        // columns, posts the buffer and tells by its result whether that worked.
        const auto number = [&] {
            return NextDocumentNumber(letter, reg, u"hglowka"_s, u"GLO_NUMER"_s, u"GLO_DATA_WYS"_s, u"GLO_OZN"_s,
                                      u"GLO_REJESTR"_s, u"GLO_SYMBOL"_s, {}, {}, {}, true);
        };

        newLetter();
        QVERIFY(number());
        // Browse shows that the buffer was really posted, and the id checked below was given to it
        // by that post.
        QCOMPARE(letter.state(), BufferState::Browse);
        QCOMPARE(letter.integer(u"GLO_NUMER"_s), 1);
        QCOMPARE(letter.text(u"GLO_SYMBOL"_s), u"001/2024"_s);
        QVERIFY(letter.currentId().toInt() > 0);

        // A stored letter being edited is numbered and posted as well.
        letter.setValue(u"GLO_SYMBOL"_s, QString());
        // The letter's own stored number is part of the series, so it moves from 1 to 2 although
        // the register holds no other document.
        QVERIFY(number());
        QCOMPARE(letter.text(u"GLO_SYMBOL"_s), u"002/2024"_s);

        // A refused post leaves the letter as it was, and nothing is stored.
        newLetter();
        // The handler stays installed on the buffer, which is why the refused post comes last in
        // this test.
        letter.onBeforePost([] { return false; });
        QVERIFY(!number());
        QCOMPARE(letter.state(), BufferState::Insert);
        // Number and symbol had to be in the buffer for the post; after the refusal they are taken
        // out again, so a later attempt starts without a leftover number.
        QVERIFY(letter.isNull(u"GLO_NUMER"_s));
        QVERIFY(letter.isNull(u"GLO_SYMBOL"_s));
        // Only the letter from the first round is in the table, since editing it did not add a
        // row.
        QCOMPARE(documentCount(), 1);
    }

    void recordBufferTypedSymbol()
    {
        // The letter gets neither a date nor a GLO_REJESTR value. The register comes from the
        // argument, and a typed symbol needs no period.
        const int reg = addRegister(u"PF "_s, 5, u""_s);
        RecordBuffer letter(u"hglowka"_s);
        letter.setDatabase(db());
        letter.append();
        letter.setValue(u"GLO_OZN"_s, u"PF "_s);
        ScriptedNumberPrompt prompt(u"PF/7"_s);
        QVERIFY(NextDocumentNumber(letter, reg, u"hglowka"_s, u"GLO_NUMER"_s, u"GLO_DATA_WYS"_s, u"GLO_OZN"_s,
                                   u"GLO_REJESTR"_s, u"GLO_SYMBOL"_s, {}, {}, {}, true));
        QCOMPARE(prompt.shown, QStringList{QString()});
        QCOMPARE(db::selectValue(db(), u"SELECT GLO_SYMBOL FROM hglowka"_s).toString(), u"PF/7"_s);
    }

    // ---- two workstations at once

    void concurrentNumbering()
    {
        // A yearly series with one date for all documents, so both threads compete for the same
        // next number on every draw.
        const int reg = addRegister(u"PF "_s, 3, u"[(999)NUMER]/[ROK]"_s);
        constexpr int perWorker = 200;
        QMutex mutex;
        QStringList errors;
        // Only the name goes to the threads, because Qt allows a QSqlDatabase connection to be
        // used only in the thread that created it.
        const QString connectionName = m_fixture->database().connectionName();
        const auto worker = [&] {
            try {
                // Each thread opens its own connection to the database.
                const QSqlDatabase connection = db::connection(connectionName);
                const QVariantMap values{{u"GLO_OZN"_s, u"PF "_s}, {u"GLO_REJESTR"_s, reg},
                                         {u"GLO_DATA_WYS"_s, QDate(2024, 5, 6)}};
                for (int i = 0; i < perWorker; ++i) {
                    NextDocumentNumber(connection, reg, letterColumns(), documentOf(values),
                                       [&](const DrawnNumber &drawn) {
                                           // Throwing from the post function ends this worker and
                                           // puts the reason into errors; a test macro used here
                                           // would return from the lambda only.
                                           if (drawn.failed || !drawn.number)
                                               throw Error(u"not numbered"_s);
                                           QVariantMap row = values;
                                           row.insert(u"GLO_NUMER"_s, *drawn.number);
                                           row.insert(u"GLO_SYMBOL"_s, drawn.symbol);
                                           insertRow(connection, u"hglowka"_s, row);
                                       });
                }
            } catch (const std::exception &e) {
                // Both threads may append at the same time. The exception must also be caught
                // inside the thread, since one that leaves a thread function ends the program.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            // Runs in the thread that opened the connection and after the try block, where the
            // local QSqlDatabase has already gone out of scope. It is reached after an error too.
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        // Both joins come before errors is read, so reading it below needs no lock.
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

        // Had one worker stopped early, there would be fewer than 2 * 200 = 400 rows.
        QCOMPARE(documentCount(), 2 * perWorker);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT GLO_NUMER) FROM hglowka"_s).toInt(), 2 * perWorker);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT GLO_SYMBOL) FROM hglowka"_s).toInt(), 2 * perWorker);
        // 400 different numbers counted from 1 with 400 as the highest leave no gap, so no draw
        // lost a number.
        QCOMPARE(db::selectValue(db(), u"SELECT MAX(GLO_NUMER) FROM hglowka"_s).toInt(), 2 * perWorker);
    }

    // ---- the number dialog

    void numberDialog()
    {
        TSYSF5 form;
        QCOMPARE(form.findChild<QLabel *>(u"Label1"_s)->text(), u"Podaj nowy numer :"_s);
        QCOMPARE(form.findChild<QPushButton *>(u"Anuluj"_s)->text(), u"Anuluj"_s);
        QPushButton *confirm = form.findChild<QPushButton *>(u"Zatwierdz"_s);
        QCOMPARE(confirm->text(), u"Zatwierdź"_s);

        // NowyNumer carries the text both ways: open() copies it into the edit, and closing the
        // dialog copies the edit back. It must be set before open().
        form.NowyNumer = u"A/1"_s;
        form.open();
        QCOMPARE(form.windowTitle(), u"Zmiana numeru"_s);
        QCOMPARE(form.edit()->text(), u"A/1"_s);
        QVERIFY(form.edit()->isVisible());
        // The form has a second edit for masked input, which stays hidden here.
        QVERIFY(!form.maskEdit()->isVisible());
        // Cancelling hands back the edited text as well.
        form.edit()->setText(u"B/2"_s);
        // A caller has to look at result() to learn whether the user agreed, because NowyNumer
        // changes on cancelling too.
        form.Anuluj();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(form.NowyNumer, u"B/2"_s);

        // With "1" in slot 16 the title begins with the form's class name in brackets. The same
        // form object is opened again, so the title is built on opening and not once in the
        // constructor.
        wSYSTEM.set(16, u"1"_s);
        form.NowyNumer = u"C/3"_s;
        form.open();
        QCOMPARE(form.windowTitle(), u"[TSYSF5] Zmiana numeru"_s);
        QCOMPARE(form.edit()->text(), u"C/3"_s);
        form.edit()->setText(u"D/4"_s);
        // Goes through the button and not a method call, so the connection between the button and
        // accepting is tested as well.
        confirm->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.NowyNumer, u"D/4"_s);
        QVERIFY(!form.isVisible());
    }
};

TMR_TEST_MAIN(NumberingTest)
#include "test_numbering.moc"
