/*
 * Runs the exchange rate worker against a loopback HTTP server that hands out two canned
 * documents: a directory naming one table, and the table that becomes the row of 4 June 2025. The
 * server and the setting that points at it last for the whole class, while each test gets its own
 * database, a clock fixed on that same day and reset worker state. A test sets parameter 119,
 * stores one row as the newest day and then asks for the start.
 */
#include "test_main.h"
#include "connected_database.h"
#include "mail_test_support.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "registers/exchange_rates/exchange_rates.h"
#include "registers/exchange_rates/rate_publishers.h"
#include "registers/exchange_rates/rate_worker.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The background download: parameter 119 and the newest stored day decide
// whether the worker starts, at most once per run; its rows appear while
// the main thread goes on working on its own connection.
class RateWorkerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<FixedClock> m_clock;
    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_server;

    QSqlDatabase db() const { return m_database->db(); }

    void serve(const QString &path, const QByteArray &body)
    {
        // The path and its query become one flat file name, since percent encoding also covers the
        // slashes, the question mark and the equals sign: /kursy/xml/a104z250604.xml is stored as
        // %2Fkursy%2Fxml%2Fa104z250604.xml.
        QFile file(m_root.filePath(QString::fromLatin1(QUrl::toPercentEncoding(path))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    void storedRow(const QDate &day)
    {
        insertRow(db(), u"hkursy"_s, {{u"KUR_WALUTA"_s, u"PLN"_s}, {u"KUR_DATA"_s, day.startOfDay()}});
    }

    int rows()
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hkursy"_s).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QString error;
        const int port = test::startLoopbackServer(
            m_server, {QStringLiteral(TMR_RATE_SERVER), u"--root"_s, m_root.path()},
            u"HTTP"_s, error);
        QVERIFY2(port > 0, qPrintable(error));
        serve(u"/kursy/xml/dir.aspx?tt=A"_s, "<a>a104z250604.xml</a>");
        serve(u"/kursy/xml/a104z250604.xml"_s, "<numer_tabeli>104/A/NBP/2025</numer_tabeli>");
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, u"127.0.0.1:"_s + QString::number(port));
    }

    void cleanupTestCase() { test::stopLoopbackServer(m_server.get()); }

    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(30, u"PLN"_s);
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 6, 4), QTime(10, 0)));
        m_database = std::make_unique<test::ConnectedDatabase>();
        ResetSystemParameterCache();
        ResetExchangeRateWorker();
    }

    void cleanup()
    {
        // The worker goes first: after a test that failed halfway it may still be running, and it
        // must not outlive the database and the clock released below.
        StopExchangeRateWorker();
        ResetExchangeRateWorker();
        m_database.reset();
        m_clock.reset();
    }

    // Newest row yesterday: one worker, whose row of today appears while
    // this thread keeps writing and reading.
    void startsOnce()
    {
        SystemParameter(119, u"1"_s);
        storedRow(QDate(2025, 6, 3));
        QVERIFY(StartExchangeRateAutoUpdate());
        QVERIFY(!StartExchangeRateAutoUpdate());
        for (int i = 0; i < 20; ++i) {
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, QString(u"X"_s + QString::number(i))}});
            QVERIFY(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik"_s).toInt() > i);
        }
        // The two rows are the stored one of yesterday and the downloaded one. The worker finishes
        // in its own time, so the count is polled for up to 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(rows(), 2, 15000);
        StopExchangeRateWorker();
        QCOMPARE(db::selectValue(db(), u"SELECT KUR_TABELA FROM hkursy WHERE KUR_DATA = :D"_s,
                                 {{u":D"_s, QDate(2025, 6, 4).startOfDay()}})
                     .toString(),
                 u"Tabela kursów 104/A/NBP/2025"_s);
    }

    void noWorker_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QDate>("newest");
        // Each row breaks one condition alone: the first has an old newest day but the parameter
        // at 0, the second has the parameter at 1 but already holds the day the fixed clock shows.
        QTest::newRow("parameter 0") << u"0"_s << QDate(2025, 6, 3);
        QTest::newRow("a row of today") << u"1"_s << QDate(2025, 6, 4);
    }

    void noWorker()
    {
        QFETCH(QString, parameter);
        QFETCH(QDate, newest);
        SystemParameter(119, parameter);
        storedRow(newest);
        QVERIFY(!StartExchangeRateAutoUpdate());
        QVERIFY(!ExchangeRateWorkerStarted());
    }
};

TMR_TEST_MAIN(RateWorkerTest)
#include "test_rate_worker.moc"
