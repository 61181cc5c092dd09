/*
 * Drives the extra-field labels window and checks what reaches slownik under kind 110. Each test
 * shows the window through showFor(), types or clicks in it, and reads the outcome with rowCount()
 * and storedRow(), which query the table directly and so see only what was really written.
 * Repeated calls of SLOWNIKF1() reach the same window, so a test can show it again through the
 * reference it already holds. init() gives each test its own database and data module, and
 * cleanup() takes them down in reverse order.
 */
#include "test_main.h"
#include "test_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "dictionaries/ui/extra_field_labels_window.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

// The extra-field labels editor on SQLite and PostgreSQL: the row of an
// object code prepared from the caller's defaults and stored only by
// "Zapisz", found again on the next call, and dropped by "Anuluj".
class ExtraLabelsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;
    // Connected with the settings of m_database and declared after it, so it is also destroyed
    // first.
    std::unique_ptr<TDANE> m_dane;

    QSqlDatabase db() const { return m_database->db(); }

    int rowCount()
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 110"_s).toInt();
    }

    // Returns an empty map when no row has the code. Field names are upper-cased because
    // PostgreSQL folds unquoted names to lower case, and the tests look values up as SLO_....
    QVariantMap storedRow(const QString &code)
    {
        db::Query query(db(), u"SELECT * FROM slownik WHERE SLO_SLOWNIK = 110 AND SLO_KOD = :KOD"_s);
        query.bind({{u":KOD"_s, code}}).exec();
        QVariantMap row;
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i).toUpper(), record.value(i));
        }
        return row;
    }

    static QStringList labels(const TSLOWNIKF1 &window)
    {
        QStringList texts;
        for (const QLineEdit *edit : window.EOPIS)
            texts.append(edit->text());
        return texts;
    }

    // The fields are set before show(), which takes the defaults from NAZWA and leaves it empty;
    // they must therefore be given again for each showing.
    static TSLOWNIKF1 &showFor(const QString &code, const QString &nazwa)
    {
        TSLOWNIKF1 &window = SLOWNIKF1();
        window.SLOWNIK = 110;
        window.KOD = code;
        window.NAZWA = nazwa;
        window.show();
        return window;
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        m_database = std::make_unique<test::TestDatabase>();
        m_dane = std::make_unique<TDANE>();
        QVERIFY(m_dane->connectWith(m_database->settings()));
    }

    void cleanup()
    {
        // The window is hidden while its connection still exists; only then do the data module and
        // the database go.
        SLOWNIKF1().hide();
        m_dane.reset();
        m_database.reset();
    }

    void firstCallPreparesTheRowAndZapiszStoresIt()
    {
        TSLOWNIKF1 &window = showFor(u"O"_s, u"Katalog Pracowników"_s);
        QCOMPARE(window.windowTitle(), u"Słownik pól dodatkowych : Katalog Pracowników"_s);
        // QStringList(6) is six empty strings: defaults without a semicolon give the name only.
        QCOMPARE(labels(window), QStringList(6));
        QVERIFY(window.NAZWA.isEmpty());
        QCOMPARE(rowCount(), 0);
        // The labels count from 0 and the columns from 1, so EOPIS[1] ends up in SLO_PAR2.
        QTest::keyClicks(window.EOPIS[1], u"Rozmiar obuwia"_s);
        window.BZAPISZ->click();
        QVERIFY(window.isHidden());
        const QVariantMap stored = storedRow(u"O"_s);
        QCOMPARE(stored.value(u"SLO_NAZWA"_s).toString(), u"Katalog Pracowników"_s);
        QCOMPARE(stored.value(u"SLO_PAR2"_s).toString(), u"Rozmiar obuwia"_s);

        // The next call finds the row and ignores its defaults.
        showFor(u"O"_s, u"Inna;x;y"_s);
        QCOMPARE(window.windowTitle(), u"Słownik pól dodatkowych : Katalog Pracowników"_s);
        QCOMPARE(labels(window), QStringList({{}, u"Rozmiar obuwia"_s, {}, {}, {}, {}}));
        QVERIFY(window.NAZWA.isEmpty());
        QVERIFY(!window.entry().isEditing());
        window.BZAPISZ->click();
        QCOMPARE(rowCount(), 1);
        QCOMPARE(storedRow(u"O"_s).value(u"SLO_PAR1"_s).toString(), QString());
    }

    void defaultsArePositionalAndStopAtTheSixthLabel()
    {
        TSLOWNIKF1 &window = showFor(u"KOK"_s, u"Kontakty;a;;c;d;e;f;g;h"_s);
        // The first part, "Kontakty", is the name; the next six fill the labels in order. The
        // empty second part keeps its place, so "c" lands in the third label, and "g" and "h" are
        // left over.
        QCOMPARE(labels(window), QStringList({u"a"_s, {}, u"c"_s, u"d"_s, u"e"_s, u"f"_s}));
        window.BZAPISZ->click();
        const QVariantMap stored = storedRow(u"KOK"_s);
        QCOMPARE(stored.value(u"SLO_NAZWA"_s).toString(), u"Kontakty"_s);
        QCOMPARE(stored.value(u"SLO_PAR6"_s).toString(), u"f"_s);
    }

    void anulujAndTheCloseBoxStoreNothing()
    {
        TSLOWNIKF1 &window = showFor(u"O"_s, u"Katalog Pracowników"_s);
        window.BANULUJ->click();
        QVERIFY(window.isHidden());
        QCOMPARE(rowCount(), 0);

        showFor(u"O"_s, u"Katalog Pracowników"_s);
        window.close();
        QCOMPARE(rowCount(), 0);

        // A stored row keeps its labels when the typing is cancelled.
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 110}, {u"SLO_KOD"_s, u"O"_s}, {u"SLO_PAR1"_s, u"Buty"_s}});
        showFor(u"O"_s, {});
        // Cleared first, since the keys would otherwise add to the stored "Buty".
        window.EOPIS[0]->clear();
        QTest::keyClicks(window.EOPIS[0], u"Kask"_s);
        window.BANULUJ->click();
        QCOMPARE(storedRow(u"O"_s).value(u"SLO_PAR1"_s).toString(), u"Buty"_s);
    }

    void withoutRowOrDefaultsNothingIsEditable()
    {
        // With neither a stored row nor defaults there is nothing to edit, and even "Zapisz" must
        // not create a row.
        TSLOWNIKF1 &window = showFor(u"X"_s, {});
        QVERIFY(window.EOPIS[0]->isReadOnly());
        window.BZAPISZ->click();
        QCOMPARE(rowCount(), 0);
        // Labels are at most 50 characters, as the column holds.
        showFor(u"O"_s, u"Katalog Pracowników"_s);
        // The read-only state of the previous showing must not linger in the reused window.
        QVERIFY(!window.EOPIS[0]->isReadOnly());
        QCOMPARE(window.EOPIS[0]->maxLength(), 50);
        window.BANULUJ->click();
    }
};

TMR_TEST_MAIN(ExtraLabelsTest)
#include "test_extra_labels.moc"
