#include "test_main.h"
#include "connected_database.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "registers/exchange_rates/exchange_rates.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The exchange-rate table: the mapping row (found and excluded by its date,
// whatever its currency), the rate columns' titles and the rate a chosen
// row hands back, the three-day back-off to a date, and the conversion of
// the earlier layout on connect, which changes nothing when it fails.
class ExchangeRatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int currency(const QString &code)
    {
        return insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, code}})
            .toInt();
    }

    void rate(const QString &base, const QDate &date, const QVariantMap &rates = {})
    {
        QVariantMap values = rates;
        values.insert(u"KUR_WALUTA"_s, base);
        values.insert(u"KUR_DATA"_s, date.startOfDay());
        values.insert(u"KUR_TABELA"_s, QString(u"Tabela kursów "_s + date.toString(u"dd"_s)));
        insertRow(db(), u"hkursy"_s, values);
    }

    // The listed rows' dates for a base currency.
    QList<QDate> listed(const QString &base)
    {
        db::Query query(db(), RateListSql() + u" ORDER BY "_s + RateListOrder());
        query.bind(u":DATA"_s, MappingRowDate()).bind(u":WALUTA"_s, base).exec();
        QList<QDate> dates;
        while (query.next())
            dates.append(query.value(u"KUR_DATA"_s).toDateTime().date());
        return dates;
    }

    int count(const QString &table)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    // The earlier layout, without KUR_WALUTA and without a key.
    void makeLegacyTable()
    {
        db::executeDirect(db(), u"DROP TABLE hkursy"_s);
        QString sql = u"CREATE TABLE hkursy (KUR_DATA TIMESTAMP NOT NULL, KUR_TABELA VARCHAR(50)"_s;
        for (int n = 1; n <= RateColumnCount; ++n)
            sql += u", "_s + RateColumn(n) + u" NUMERIC(19,4)"_s;
        db::executeDirect(db(), sql + u')');
    }

    void legacyRow(const QDateTime &date, const QString &tableName, double rate1)
    {
        db::execute(db(), u"INSERT INTO hkursy (KUR_DATA, KUR_TABELA, KUR_KOL1) VALUES (:D, :T, :K)"_s,
                    {{u":D"_s, date}, {u":T"_s, tableName}, {u":K"_s, rate1}});
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup() { m_database.reset(); }

    // KUR_KOL2 and KUR_KOL6 both mapped to CHF: both titled "CHF", the rate
    // comes from the higher column; an unknown code gives none; the mapping
    // row is never listed, also when its currency is "PLN".
    void mappedColumns()
    {
        const int eur = currency(u"EUR"_s);
        const int chf = currency(u"CHF"_s);
        QVERIFY(EnsureMappingRow(db()));
        QVERIFY(!EnsureMappingRow(db()));
        MapRateColumn(db(), 1, eur);
        MapRateColumn(db(), 2, chf);
        MapRateColumn(db(), 6, chf);
        MapRateColumn(db(), 3, 9999); // a currency deleted since
        const RateMapping mapping = ReadRateMapping(db());
        const QList<Currency> currencies = ReadCurrencies(db());
        QCOMPARE(RateColumnTitles(mapping, currencies),
                 (QStringList{u"EUR"_s, u"CHF"_s, QString(), QString(), QString(), u"CHF"_s, QString(), QString(),
                              QString()}));
        QCOMPARE(RateColumnOf(mapping, CurrencyId(currencies, u"CHF"_s)), 6);
        QCOMPARE(RateColumnOf(mapping, CurrencyId(currencies, u"EUR"_s)), 1);
        QCOMPARE(CurrencyId(currencies, u"JPY"_s), 0);
        QCOMPARE(RateColumnOf(mapping, CurrencyId(currencies, u"JPY"_s)), 0);

        rate(u"PLN"_s, QDate(2025, 6, 10), {{u"KUR_KOL2"_s, 4.2}, {u"KUR_KOL6"_s, 4.25}});
        db::execute(db(), u"UPDATE hkursy SET KUR_WALUTA = :W WHERE KUR_DATA = :D"_s,
                    {{u":W"_s, u"PLN"_s}, {u":D"_s, MappingRowDate()}});
        QCOMPARE(listed(u"PLN"_s), QList<QDate>{QDate(2025, 6, 10)});
        QCOMPARE(ReadRateMapping(db())[5], chf);

        // "Przenieś" on that row.
        QVariantMap row;
        db::Query query(db(), RateListSql());
        query.bind(u":DATA"_s, MappingRowDate()).bind(u":WALUTA"_s, u"PLN"_s).exec();
        QVERIFY(query.next());
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toUpper(), query.value(i));
        const ChosenRate franc = ChooseRate(row, u"CHF"_s, mapping, currencies);
        QCOMPARE(franc.DATA.date(), QDate(2025, 6, 10));
        QCOMPARE(franc.TABELA, u"Tabela kursów 10"_s);
        QCOMPARE(franc.KURS.toText(), u"4.2500"_s);
        QCOMPARE(ChooseRate(row, u"JPY"_s, mapping, currencies).KURS.toText(), u"0.0000"_s);
        QCOMPARE(ChooseRate(row, u"EUR"_s, mapping, currencies).KURS.toText(), u"0.0000"_s); // KUR_KOL1 empty
    }

    void emptyTable()
    {
        const RateMapping mapping = ReadRateMapping(db());
        QCOMPARE(RateColumnTitles(mapping, ReadCurrencies(db())), QStringList(RateColumnCount, QString()));
        QVERIFY(listed(u"PLN"_s).isEmpty());
        const ChosenRate none = ChooseRate({}, u"PLN"_s, mapping, ReadCurrencies(db()));
        QCOMPARE(none.DATA, MappingRowDate());
        QCOMPARE(none.TABELA, QString());
        QVERIFY(none.KURS.isZero());
        QVERIFY(EnsureMappingRow(db()));
        QCOMPARE(db::selectValue(db(), u"SELECT KUR_TABELA FROM hkursy"_s).toString(),
                 u"Powiązanie Kursów z Walutą"_s);
        QVERIFY(listed(u"PLN"_s).isEmpty());
    }

    void positionOnDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("row");
        QTest::addColumn<QDate>("dateAfter");
        QTest::newRow("the day itself") << QDate(2025, 6, 11) << 1 << QDate(2025, 6, 11);
        QTest::newRow("three days back") << QDate(2025, 6, 15) << 2 << QDate(2025, 6, 12);
        QTest::newRow("four days back: none") << QDate(2025, 6, 16) << -1 << QDate(2025, 6, 13);
        QTest::newRow("before the first row") << QDate(2025, 6, 1) << -1 << QDate(2025, 5, 29);
        QTest::newRow("the mapping row's date") << QDate(1899, 12, 30) << -1 << QDate(1899, 12, 30);
    }

    void positionOnDate()
    {
        QFETCH(QDate, date);
        QFETCH(int, row);
        QFETCH(QDate, dateAfter);
        for (const int day : {10, 11, 12})
            rate(u"PLN"_s, QDate(2025, 6, day));
        rate(u"CZK"_s, QDate(2025, 6, 13));
        QCOMPARE(PositionOnDate(listed(u"PLN"_s), date), row);
        QCOMPARE(date, dateAfter);
    }

    void listedCurrency()
    {
        wSYSTEM.set(30, u"CZK"_s);
        QCOMPARE(ListedCurrency(QString()), u"CZK"_s);
        QCOMPARE(ListedCurrency(u"EUR"_s), u"EUR"_s);
    }

    // The earlier layout is converted on connect: every row PLN, the
    // mapping row found by its date, the key in place.
    void legacyTableIsConverted()
    {
        makeLegacyTable();
        legacyRow(MappingRowDate(), u"Powiązanie Kursów z Walutą"_s, 7);
        legacyRow(QDateTime(QDate(2025, 6, 10), QTime(0, 0)), u"Tabela kursów 110"_s, 4.2);
        legacyRow(QDateTime(QDate(2025, 6, 11), QTime(0, 0)), u"Tabela kursów 111"_s, 4.25);
        QVERIFY(db::ensureSchema(db()));
        QCOMPARE(count(u"hkursy"_s), 3);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkursy WHERE KUR_WALUTA = :W"_s, {{u":W"_s, u"PLN"_s}})
                     .toInt(),
                 3);
        QCOMPARE(ReadRateMapping(db())[0], 7);
        QCOMPARE(listed(u"PLN"_s), (QList<QDate>{QDate(2025, 6, 10), QDate(2025, 6, 11)}));
        QVERIFY(!db().record(u"hkursy_kopia"_s).count());
        // The key: a second PLN row of a day is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, rate(u"PLN"_s, QDate(2025, 6, 10)));
        // Connecting again converts nothing more.
        QVERIFY(!db::ensureSchema(db()));
        QCOMPARE(count(u"hkursy"_s), 3);
    }

    // A conversion that fails while copying (two rows of one day cannot
    // both become PLN rows) leaves the earlier table and its rows, and says
    // in Polish which table failed and what the administrator can do.
    void failedConversionChangesNothing()
    {
        makeLegacyTable();
        const QDateTime day(QDate(2025, 6, 10), QTime(0, 0));
        legacyRow(day, u"Tabela kursów A"_s, 4.2);
        legacyRow(day, u"Tabela kursów B"_s, 4.3);
        try {
            db::ensureSchema(db());
            QFAIL("the conversion should have failed");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QString::fromUtf16(LegacyRatesConversionMessage));
            QVERIFY(!e.detail().isEmpty());
        }
        QCOMPARE(count(u"hkursy"_s), 2);
        QCOMPARE(db().record(u"hkursy"_s).indexOf(u"KUR_WALUTA"_s), -1);
        QVERIFY(!db().record(u"hkursy_kopia"_s).count());
    }
};

TMR_TEST_MAIN(ExchangeRatesTest)
#include "test_exchange_rates.moc"
