#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/ui/grid/data_grid.h"
#include "registers/ui/vat/vat_rates_window.h"
#include "registers/vat/vat_rates.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The VAT rate lookup over a fresh database, the cache emptied before each
// case: the defaults stored in an empty table, the selection by kind and
// date, the highest rate, and texts that begin with a digit but are no
// number; then the window "Stawki VAT" offscreen.
class VatRatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    void rate(const QString &text, bool sales, bool purchases, const QDate &from, const QDate &to = {})
    {
        insertRow(db(), u"svat"_s,
                  {{u"VAT_SVAT"_s, text},
                   {u"VAT_SPRZE"_s, sales ? 1 : 0},
                   {u"VAT_ZAKUP"_s, purchases ? 1 : 0},
                   {u"VAT_OD"_s, from},
                   {u"VAT_DO"_s, to.isValid() ? QVariant(to) : QVariant()}});
    }

private slots:
    void init()
    {
        ResetVatRateCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        m_database.reset();
        ResetVatRateCache();
    }

    void storesTheDefaults()
    {
        const VatRates prepared = EnsureVatRates(db(), VatRateKind::Prepare, QDate(2025, 1, 1));
        QVERIFY(prepared.rates.isEmpty());
        QStringList stored;
        db::Query q(db(), u"SELECT VAT_SVAT, VAT_SPRZE, VAT_ZAKUP, VAT_OD, VAT_DO FROM svat ORDER BY VAT_ID"_s);
        q.exec();
        while (q.next()) {
            stored << q.value(0).toString() + u' ' + QString::number(q.value(1).toInt()) + QString::number(q.value(2).toInt())
                    + u' '
                    + q.dateValue(u"VAT_OD"_s).toString(Qt::ISODate) + (q.value(4).isNull() ? u""_s : u"!"_s);
        }
        QCOMPARE(stored, QStringList({u"23 11 2011-01-01"_s, u"8 11 2011-01-01"_s, u"5 11 2011-01-01"_s,
                                      u"0 11 2005-05-01"_s, u"ZW 11 2005-05-01"_s, u"NP 11 2005-05-01"_s}));
        // Stored once: a second run (cache emptied) finds the table filled.
        ResetVatRateCache();
        EnsureVatRates(db(), VatRateKind::Prepare, QDate(2025, 1, 1));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM svat"_s).toInt(), 6);
    }

    void selection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<QString>("highest");
        QTest::newRow("purchases before accession") << 2 << QDate(2005, 4, 30) << QStringList() << u"0.0000"_s;
        QTest::newRow("all on accession day") << 3 << QDate(2005, 5, 1)
                                              << QStringList({u"0"_s, u"ZW"_s, u"NP"_s}) << u"0.0000"_s;
        QTest::newRow("sales on 2010-12-31") << 1 << QDate(2010, 12, 31)
                                             << QStringList({u"0"_s, u"ZW"_s, u"NP"_s}) << u"0.0000"_s;
        QTest::newRow("sales in 2025") << 1 << QDate(2025, 1, 1)
                                       << QStringList({u"23"_s, u"8"_s, u"5"_s, u"0"_s, u"ZW"_s, u"NP"_s})
                                       << u"23.0000"_s;
    }

    void selection()
    {
        QFETCH(int, kind);
        QFETCH(QDate, date);
        QFETCH(QStringList, rates);
        QFETCH(QString, highest);
        const VatRates found = EnsureVatRates(db(), VatRateKind(kind), date);
        QCOMPARE(found.rates, rates);
        QCOMPARE(found.highest.toText(), highest);
    }

    // Rows added to the defaults: one that ended, one for purchases only
    // with a decimal comma, one that is no number.
    void addedRates()
    {
        EnsureVatRates(db(), VatRateKind::Prepare, QDate(2025, 1, 1));
        rate(u"7"_s, true, true, QDate(2005, 5, 1), QDate(2010, 12, 31));
        rate(u"25,5"_s, false, true, QDate(2024, 1, 1));
        rate(u"12.5"_s, true, true, QDate(2005, 5, 1));
        ResetVatRateCache();

        QVERIFY(EnsureVatRates(db(), VatRateKind::All, QDate(2010, 12, 31)).rates.contains(u"7"_s));
        QVERIFY(!EnsureVatRates(db(), VatRateKind::All, QDate(2011, 1, 1)).rates.contains(u"7"_s));
        QCOMPARE(EnsureVatRates(db(), VatRateKind::Purchases, QDate(2024, 3, 1)).highest.toText(), u"25.5000"_s);
        const VatRates sales = EnsureVatRates(db(), VatRateKind::Sales, QDate(2024, 3, 1));
        QCOMPARE(sales.highest.toText(), u"23.0000"_s);
        QVERIFY(sales.rates.contains(u"12.5"_s));
        QVERIFY(!sales.rates.contains(u"25,5"_s));
    }

    // The cache is read once a run: a rate stored later is not seen.
    void cacheIsKept()
    {
        EnsureVatRates(db(), VatRateKind::Prepare, QDate(2025, 1, 1));
        rate(u"30"_s, true, true, QDate(2020, 1, 1));
        const VatRates found = EnsureVatRates(db(), VatRateKind::All, QDate(2025, 1, 1));
        QVERIFY(!found.rates.contains(u"30"_s));
        QCOMPARE(found.highest.toText(), u"23.0000"_s);
    }

    // A table that cannot be read leaves the cache empty; the next call
    // tries again.
    void failingTableIsTriedAgain()
    {
        db::executeDirect(db(), u"ALTER TABLE svat RENAME TO svat_gone"_s);
        QVERIFY(EnsureVatRates(db(), VatRateKind::All, QDate(2025, 1, 1)).rates.isEmpty());
        db::executeDirect(db(), u"ALTER TABLE svat_gone RENAME TO svat"_s);
        QCOMPARE(EnsureVatRates(db(), VatRateKind::All, QDate(2025, 1, 1)).rates.size(), 6);
    }

    // The window's creation stores the defaults, listed as text; a rate
    // that is no number is refused with the message and nothing is stored;
    // a rate written in the window is not seen by the lookup of this run.
    void window()
    {
        TKALMOF33 w;
        w.show();
        GridQueryModel *model = w.DS->model();
        QStringList listed;
        for (int row = 0; row < model->totalRowCount(); ++row)
            listed << model->value(row, u"VAT_SVAT"_s).toString();
        QCOMPARE(listed, QStringList({u"0"_s, u"23"_s, u"5"_s, u"8"_s, u"NP"_s, u"ZW"_s}));

        QVERIFY(w.DS->insertRow());
        const int row = w.DS->currentRow();
        const QModelIndex rate = model->index(row, w.DS->columnOf(u"VAT_SVAT"_s));
        {
            test::ScriptedMessages messages;
            messages.expectError(InvalidVatRateText(u"12.5"_s));
            QVERIFY(!model->setData(rate, u"12.5"_s));
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM svat WHERE VAT_SVAT = '12.5'"_s).toInt(), 0);
        QCOMPARE(w.DS->currentRow(), row);
        QVERIFY(model->setData(rate, u"7"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM svat WHERE VAT_SVAT = '7'"_s).toInt(), 1);
        QVERIFY(!EnsureVatRates(db(), VatRateKind::All, QDate(2025, 1, 1)).rates.contains(u"7"_s));
        w.hide();
    }

    // The validity period through the window: "od" may not be emptied, "do"
    // may not come before "od" (either typed), and a new rate starts valid
    // from today.
    void periodRefusals()
    {
        TKALMOF33 w;
        w.show();
        GridQueryModel *model = w.DS->model();
        int row = 0;
        while (model->value(row, u"VAT_SVAT"_s).toString() != u"23"_s)
            ++row;
        const QModelIndex from = model->index(row, w.DS->columnOf(u"VAT_OD"_s));
        const QModelIndex to = model->index(row, w.DS->columnOf(u"VAT_DO"_s));
        const auto period = [&] {
            const QString sql = u"SELECT %1 FROM svat WHERE VAT_SVAT = '23'"_s;
            return QVariantList{db::selectValue(db(), sql.arg(u"VAT_OD"_s)), db::selectValue(db(), sql.arg(u"VAT_DO"_s))};
        };
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Pole „od” nie może być puste: od tej daty obowiązuje stawka."_s);
            QVERIFY(!model->setData(from, u""_s));
            messages.expectError(u"Data w polu „do” nie może być wcześniejsza niż w polu „od”."_s);
            QVERIFY(!model->setData(to, u"2010-12-31"_s));
            QVERIFY(model->setData(to, u"2011-01-01"_s));
            messages.expectError(u"Data w polu „do” nie może być wcześniejsza niż w polu „od”."_s);
            QVERIFY(!model->setData(from, u"2011-01-02"_s));
            QCOMPARE(messages.pending(), 0);
        }
        const QVariantList stored = period();
        QCOMPARE(db::toDate(stored.at(0)), QDate(2011, 1, 1));
        QCOMPARE(db::toDate(stored.at(1)), QDate(2011, 1, 1));
        QVERIFY(model->setData(to, u""_s));
        QVERIFY(db::toDate(period().at(1)).isNull());

        QVERIFY(w.DS->insertRow());
        const QVariant id = model->value(w.DS->currentRow(), u"VAT_ID"_s);
        QCOMPARE(db::toDate(db::selectValue(db(), u"SELECT VAT_OD FROM svat WHERE VAT_ID = :ID"_s, {{u":ID"_s, id}})),
                 workstationToday());
        w.hide();
    }

    void rateNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("whole") << u"23"_s << true;
        QTest::newRow("decimal comma") << u"25,5"_s << true;
        QTest::newRow("code") << u"ZW"_s << true;
        QTest::newRow("decimal point") << u"12.5"_s << false;
        QTest::newRow("digit then letters") << u"5a"_s << false;
    }

    void rateNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidVatRateText(text), valid);
    }
};

TMR_TEST_MAIN(VatRatesTest)
#include "test_vat_rates.moc"
