#include "test_main.h"
#include "connected_database.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "platform/settings.h"
#include "registers/exchange_rates/exchange_rates.h"
#include "registers/exchange_rates/rate_publishers.h"
#include "registers/ui/exchange_rates/currency_dictionary_window.h"
#include "registers/ui/exchange_rates/exchange_rate_window.h"
#include "registers/ui/install_windows.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The currency dictionary TKALMOF14 and the rate table TKALMOF15 driven
// offscreen: the rate columns titled by the mapped currencies, the rate
// handed back by "Przenieś", the position on a date with its three-day
// back-off, mapping mode and its popup, rows typed into a base currency's
// list, the publisher's page, and a currency added in the dictionary.
class CurrencyWindowsTest : public QObject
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

    int count(const QString &sql, const db::Bindings &bindings = {})
    {
        return db::selectValue(db(), sql, bindings).toInt();
    }

    // The rate table shown for the base currency, standing on the date.
    static TKALMOF15 &showRates(const QString &firmaWaluta, const QDate &date, const QString &waluta = {})
    {
        TKALMOF15 &form = KALMOF15();
        form.FIRMA_WALUTA = firmaWaluta;
        form.WALUTA = waluta;
        form.DATA = date;
        form.show();
        return form;
    }

    static QDate currentDate(TKALMOF15 &form)
    {
        return form.DS->model()->value(form.DS->currentRow(), u"KUR_DATA"_s).toDateTime().date();
    }

    static QAction *popupItem(TKALMOF15 &form, const QString &caption)
    {
        for (QAction *action : form.PopupMenu1->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }

    // Makes the grid's cell of the field current.
    template <typename Form>
    static void selectCell(Form &form, int row, const QString &field)
    {
        form.DS->view()->setCurrentIndex(form.DS->model()->index(row, form.DS->columnOf(field)));
    }

    template <typename Form>
    static bool write(Form &form, int row, const QString &field, const QVariant &value, int role = Qt::EditRole)
    {
        return form.DS->model()->setData(form.DS->model()->index(row, form.DS->columnOf(field)), value, role);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(30, u"PLN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        KALMOF15().hide();
        KALMOF14().hide();
        m_database.reset();
    }

    // KUR_KOL2 and KUR_KOL6 both mapped to CHF: both titled "CHF", the
    // rest hidden; "Przenieś" hands back KUR_KOL6 of the current row, 0 for
    // a code the dictionary lacks; the mapping row is never listed, also
    // when its currency is "PLN".
    void mappedColumnsAndPrzenies()
    {
        currency(u"EUR"_s);
        const int chf = currency(u"CHF"_s);
        EnsureMappingRow(db());
        MapRateColumn(db(), 2, chf);
        MapRateColumn(db(), 6, chf);
        db::execute(db(), u"UPDATE hkursy SET KUR_WALUTA = :W"_s, {{u":W"_s, u"PLN"_s}});
        rate(u"PLN"_s, QDate(2025, 6, 10), {{u"KUR_KOL2"_s, 4.2}, {u"KUR_KOL6"_s, 4.25}});
        rate(u"PLN"_s, QDate(2025, 6, 11), {{u"KUR_KOL2"_s, 4.3}, {u"KUR_KOL6"_s, 4.35}});

        TKALMOF15 &form = showRates({}, QDate(2025, 6, 10), u"CHF"_s);
        QCOMPARE(form.listedCurrency(), u"PLN"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 2);
        for (int n = 1; n <= RateColumnCount; ++n) {
            const bool mapped = n == 2 || n == 6;
            QCOMPARE(form.DS->isColumnVisible(RateColumn(n)), mapped);
            if (mapped)
                QCOMPARE(form.DS->captionOf(form.DS->columnOf(RateColumn(n))), u"CHF"_s);
        }
        QCOMPARE(form.DS->model()->data(form.DS->model()->index(0, form.DS->columnOf(u"KUR_KOL6"_s))).toString(),
                 u"4,2500"_s);
        QCOMPARE(form.PopupMenu1->actions().size(), 3);
        QCOMPARE(form.PopupMenu1->actions().first()->text(), u" <brak> "_s);

        QCOMPARE(currentDate(form), QDate(2025, 6, 10));
        form.BPrzenies->click();
        QCOMPARE(form.result(), TKALMOF15::ChosenResult);
        QCOMPARE(form.DATA, QDate(2025, 6, 10));
        QCOMPARE(form.TABELA, u"Tabela kursów 10"_s);
        QCOMPARE(form.KURS.toText(), u"4.2500"_s);

        showRates({}, QDate(2025, 6, 11), u"JPY"_s);
        QCOMPARE(currentDate(form), QDate(2025, 6, 11));
        form.Przenies();
        QCOMPARE(form.DATA, QDate(2025, 6, 11));
        QVERIFY(form.KURS.isZero());
    }

    void positionOnDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("current");
        QTest::addColumn<QDate>("dateAfter");
        QTest::newRow("three days back") << QDate(2025, 6, 15) << QDate(2025, 6, 12) << QDate(2025, 6, 12);
        QTest::newRow("none of four days: the last row")
            << QDate(2025, 6, 16) << QDate(2025, 6, 12) << QDate(2025, 6, 13);
        QTest::newRow("an earlier row") << QDate(2025, 6, 10) << QDate(2025, 6, 10) << QDate(2025, 6, 10);
    }

    // PLN rows of 10, 11 and 12 June, and a CZK row of 13 June that the
    // PLN list does not hold.
    void positionOnDate()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, current);
        QFETCH(QDate, dateAfter);
        for (const int day : {10, 11, 12})
            rate(u"PLN"_s, QDate(2025, 6, day));
        rate(u"CZK"_s, QDate(2025, 6, 13));
        TKALMOF15 &form = showRates({}, date);
        QCOMPARE(form.DS->model()->totalRowCount(), 3);
        QCOMPARE(currentDate(form), current);
        QCOMPARE(form.DATA, dateAfter);
    }

    // An empty table: every rate column hidden, "Przenieś" hands back the
    // mapping row's date, no table and rate 0; mapping mode creates the
    // mapping row once, shows every column as " <brak> ", and a popup
    // choice writes the chosen id into the selected column and retitles it.
    void emptyTableAndMappingMode()
    {
        const int chf = currency(u"CHF"_s);
        TKALMOF15 &form = showRates({}, QDate(2025, 6, 10), u"CHF"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 0);
        for (int n = 1; n <= RateColumnCount; ++n)
            QVERIFY(!form.DS->isColumnVisible(RateColumn(n)));
        form.Przenies();
        QCOMPARE(form.result(), TKALMOF15::ChosenResult);
        QCOMPARE(form.DATA, QDate(1899, 12, 30));
        QCOMPARE(form.TABELA, QString());
        QVERIFY(form.KURS.isZero());

        showRates({}, QDate(2025, 6, 10), u"CHF"_s);
        form.BPowiaz->click();
        QVERIFY(form.mappingMode());
        QCOMPARE(form.BPowiaz->text(), u"Zakończ"_s);
        QVERIFY(form.DS->isReadOnly());
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkursy"_s), 1);
        QCOMPARE(db::selectValue(db(), u"SELECT KUR_TABELA FROM hkursy"_s).toString(),
                 u"Powiązanie Kursów z Walutą"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 1);
        for (int n = 1; n <= RateColumnCount; ++n) {
            QVERIFY(form.DS->isColumnVisible(RateColumn(n)));
            QCOMPARE(form.DS->captionOf(form.DS->columnOf(RateColumn(n))), u" <brak> "_s);
        }

        selectCell(form, 0, u"KUR_KOL3"_s);
        popupItem(form, u"CHF"_s)->trigger();
        QCOMPARE(ReadRateMapping(db())[2], chf);
        QCOMPARE(form.DS->captionOf(form.DS->columnOf(u"KUR_KOL3"_s)), u"CHF"_s);
        // A popup choice on a column that holds no rate writes nothing.
        selectCell(form, 0, u"KUR_TABELA"_s);
        popupItem(form, u" <brak> "_s)->trigger();
        QCOMPARE(ReadRateMapping(db())[2], chf);
        // A double click on the mapping row hands nothing over and keeps the window.
        form.setResult(0);
        const QModelIndex cell = form.DS->model()->index(0, form.DS->columnOf(u"KUR_KOL3"_s));
        emit form.DS->view()->doubleClicked(cell);
        QVERIFY(form.isVisible());
        QVERIFY(form.mappingMode());
        QCOMPARE(form.result(), 0);

        form.BPowiaz->click();
        QVERIFY(!form.mappingMode());
        QCOMPARE(form.BPowiaz->text(), u"Powiąż waluty z kolumnami"_s);
        QVERIFY(!form.DS->isReadOnly());
        QCOMPARE(form.DS->model()->totalRowCount(), 0);
        QVERIFY(form.DS->isColumnVisible(u"KUR_KOL3"_s));
        QVERIFY(!form.DS->isColumnVisible(u"KUR_KOL1"_s));

        // Entering again finds the mapping row; a new showing starts outside mapping mode.
        form.Powiaz();
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkursy"_s), 1);
        form.hide();
        showRates({}, QDate(2025, 6, 10));
        QVERIFY(!form.mappingMode());
        QCOMPARE(form.BPowiaz->text(), u"Powiąż waluty z kolumnami"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 0);
        // Outside mapping mode the popup writes nothing.
        popupItem(form, u" <brak> "_s)->trigger();
        QCOMPARE(ReadRateMapping(db())[2], chf);
    }

    // A row typed into the CZK list gets CZK as its base currency, so it is
    // still listed there after reopening; its empty fields were defaulted.
    void typedRowStaysInItsList()
    {
        const int eur = currency(u"EUR"_s);
        EnsureMappingRow(db());
        MapRateColumn(db(), 1, eur);
        rate(u"CZK"_s, QDate(2025, 6, 10));
        TKALMOF15 &form = showRates(u"CZK"_s, QDate(2025, 6, 10), u"EUR"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 1);
        form.NavInsert->click();
        QCOMPARE(form.DS->model()->totalRowCount(), 2);
        const int row = form.DS->currentRow();
        // The date is the row's key: the new row got the first free day.
        const QDate day = currentDate(form);
        QVERIFY(day > QDate(2025, 6, 10));
        QVERIFY(write(form, row, u"KUR_KOL1"_s, u"24,85"_s));
        // Rates are exact to four decimals; a rate of zero or less, or no
        // number, is refused by the column's title and the rate stays.
        QVERIFY(write(form, row, u"KUR_KOL1"_s, u"24,12355"_s));
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Kurs w polu „EUR” musi być większy od zera."_s)
                .expectError(u"Kurs w polu „EUR” musi być większy od zera."_s)
                .expectWarning(u"Niepoprawna liczba w polu „EUR”: 1 234,5x"_s);
            QVERIFY(!write(form, row, u"KUR_KOL1"_s, u"-1"_s));
            QVERIFY(!write(form, row, u"KUR_KOL1"_s, u"0"_s));
            QVERIFY(!write(form, row, u"KUR_KOL1"_s, u"1 234,5x"_s));
        }
        QVERIFY(write(form, row, u"KUR_KOL1"_s, u"24,85"_s));
        form.hide();

        db::Query typed(db(), u"SELECT KUR_TABELA, KUR_KOL2 FROM hkursy WHERE KUR_WALUTA = :W AND KUR_DATA = :D"_s);
        typed.bind(u":W"_s, u"CZK"_s).bind(u":D"_s, day.startOfDay()).exec();
        QVERIFY(typed.next());
        QVERIFY(!typed.value(0).isNull());
        QCOMPARE(typed.value(0).toString(), QString());
        QCOMPARE(typed.value(1).toDouble(), 0.0);
        showRates(u"CZK"_s, day, u"EUR"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 2);
        QCOMPARE(currentDate(form), day);
        form.Przenies();
        QCOMPARE(form.KURS.toText(), u"24.8500"_s);
        // The PLN list does not hold it.
        showRates({}, day);
        QCOMPARE(form.DS->model()->totalRowCount(), 0);
    }

    // "WWW" opens the publisher's page of the company's currency, PLN or
    // CZK, at the configured host; any other currency opens nothing.
    void publisherPage()
    {
        writeSetting({ratePublishersKey, u"SerwerPLN", u""}, u"kursy.example.pl"_s);
        writeSetting({ratePublishersKey, u"SerwerCZK", u""}, u"kurzy.example.cz"_s);
        test::ScriptedDesktop desktop;
        TKALMOF15 &form = showRates({}, QDate(2025, 6, 10));
        for (const QString &company : {u"PLN"_s, u"CZK"_s, u"EUR"_s}) {
            wSYSTEM.set(30, company);
            form.WWW();
        }
        QCOMPARE(desktop.opened,
                 (QList<QUrl>{QUrl(u"http://kursy.example.pl/home.aspx?f=/kursy/kursya.html"_s),
                              QUrl(u"http://kurzy.example.cz/cs/financni_trhy/devizovy_trh/"
                                   "kurzy_devizoveho_trhu/denni_kurz.jsp"_s)}));
        QVERIFY(form.BPobierz->isEnabled());
    }

    // The currency window adds "NOK" with its word forms and "Rozrchunki"
    // ticked: a kind-12 row; the list, ordered by code, is read again at
    // every showing.
    void currencyDictionary()
    {
        currency(u"PLN"_s);
        TKALMOF14 &form = KALMOF14();
        form.show();
        QCOMPARE(form.windowTitle(), u"Słownik rodzajów waluty"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 1);
        QCOMPARE(form.DS->captionOf(form.DS->columnOf(u"SLO_PAR9"_s)), u"Rozrchunki"_s);
        QCOMPARE(form.DS->model()
                     ->headerData(form.DS->columnOf(u"SLO_PAR4"_s), Qt::Horizontal, GridQueryModel::GroupHeaderRole)
                     .toString(),
                 u"OPIS WALUTY"_s);

        form.NavInsert->click();
        QCOMPARE(form.DS->model()->totalRowCount(), 2);
        const int row = form.DS->currentRow();
        const QList<std::pair<QString, QString>> values = {
            {u"SLO_KOD"_s, u"NOK"_s},         {u"SLO_NAZWA"_s, u"korona norweska"_s},
            {u"SLO_PAR1"_s, u"korona"_s},     {u"SLO_PAR2"_s, u"korony"_s},
            {u"SLO_PAR3"_s, u"koron"_s},      {u"SLO_PAR4"_s, u"øre"_s}};
        for (const auto &[field, value] : values)
            QVERIFY2(write(form, row, field, value), qPrintable(field));
        QVERIFY(write(form, row, u"SLO_PAR9"_s, Qt::Checked, Qt::CheckStateRole));
        form.hide();

        db::Query query(db(), u"SELECT SLO_SLOWNIK, SLO_NAZWA, SLO_PAR3, SLO_PAR9, SLO_PAR8 FROM slownik "
                              "WHERE SLO_KOD = :KOD"_s);
        query.bind(u":KOD"_s, u"NOK"_s).exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 12);
        QCOMPARE(query.value(1).toString(), u"korona norweska"_s);
        QCOMPARE(query.value(2).toString(), u"koron"_s);
        QCOMPARE(query.value(3).toString(), u"1"_s);
        QVERIFY(query.value(4).toString() != u"1"_s);
        QVERIFY(!query.next());

        currency(u"CHF"_s);
        form.show();
        QCOMPARE(form.DS->model()->totalRowCount(), 3);
        QCOMPARE(form.DS->model()->value(0, u"SLO_KOD"_s).toString(), u"CHF"_s);
        QCOMPARE(form.DS->model()->value(1, u"SLO_KOD"_s).toString(), u"NOK"_s);
    }

    void mainWindowActions()
    {
        installWindows();
        const auto restore = qScopeGuard([] {
            for (const QString &name : {u"Action17"_s, u"Action25"_s, u"ActSlo11"_s, u"ActSlo12"_s})
                setOpener<MainWindowActionOpener>(name, {});
        });
        TOKNOF window;
        window.show();
        QCOMPARE(window.findAction(u"ActSlo11"_s)->text(), u"Waluty"_s);
        QCOMPARE(window.findAction(u"ActSlo12"_s)->text(), u"Kursy"_s);
        for (const QString &name : {u"ActSlo11"_s, u"ActSlo12"_s})
            QVERIFY2(window.findAction(name)->isVisible(), qPrintable(name));
        window.hide();
    }
};

TMR_TEST_MAIN(CurrencyWindowsTest)
#include "test_currency_windows.moc"
