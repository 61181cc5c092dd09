#include "connected_database.h"
#include "test_main.h"
#include "library_person.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "timerecords/rows/time_row.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tmr;
using test::Person;

namespace {

QString text(QWidget *window, const QString &name)
{
    if (auto *label = window->findChild<QLabel *>(name))
        return label->text();
    if (auto *edit = window->findChild<QLineEdit *>(name))
        return edit->text();
    return u"(no "_s + name + u')';
}

int count(const QSqlDatabase &db, const QString &sql)
{
    return db::selectValue(db, sql).toInt();
}

// What a period window shows that tells its exports apart: the range a
// date window proposes; the unit's caption, when a month window asks for one.
QString periodMark(QWidget *window)
{
    if (window->objectName() == u"TSYSF13"_s)
        return text(window, u"EOD"_s) + u" - "_s + text(window, u"EDO"_s);
    if (auto *unit = window->findChild<QLabel *>(u"Label3"_s))
        return unit->isVisible() ? unit->text() : u"(bez jednostki)"_s;
    return {};
}

// The connection string of wSYSTEM slot 45 for a test database.
QString slot45(const db::ConnectionSettings &settings, const QString &application)
{
    ConnectionString c;
    c.settings = settings;
    c.settings.applicationName = application;
    c.workstation = u"GOSC (host)"_s;
    return c.toString();
}

} // namespace

// Another program of the suite loading the module library: its own
// application object, connection and records; the library's windows found
// by name, the person played by a timer. The library stays loaded for the
// whole process and keeps its connection, so the cases run in order.
class LibraryHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;   // A: the host's own connection
    std::unique_ptr<test::TestDatabase> m_library;      // B: the library's
    std::unique_ptr<test::TestDatabase> m_other;        // C
    int m_employee = 0;
    int m_firstCompany = 0;
    int m_secondCompany = 0;

private slots:
    void initTestCase()
    {
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        m_other = std::make_unique<test::TestDatabase>(u"other"_s);
        test::TimeFixture fixture(m_library->db());
        m_secondCompany = fixture.company(u"Beta"_s);
        m_firstCompany = fixture.company(u"Alfa"_s);
        fixture.calendarYear(2024);
        fixture.calendarYear(QDate::currentDate().year());
        m_employee = fixture.employee(u"Nowak"_s);
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(2, u"GOSC"_s);
        wSYSTEM.set(8, u"KADRY"_s);
        wPARAM.clear();
    }

    void cleanupTestCase()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    // Without a connection string nothing is shown; the next call tries again.
    void withoutConnectionNothingOpens()
    {
        wPARAM.set(0, QString::number(m_employee));
        wPARAM.set(1, u"1"_s);
        Person person;
        QCOMPARE(person.call(u"TMR3"_s), 0);
        QCOMPARE(person.seen().windows, QStringList());
        QCOMPARE(person.seen().messages, QStringList());
        QVERIFY(!QSqlDatabase::connectionNames().join(u' ').contains(u"ORB_TMR"_s));
    }

    // Slot 45 names B while the host works on A: the card reads and saves
    // B, and the host's connection stays open on A.
    void worksOnTheDatabaseOfSlot45()
    {
        wSYSTEM.set(45, slot45(m_library->settings(), u"KADRY-LIB"_s));
        wPARAM.set(0, QString::number(m_employee));
        wPARAM.set(1, u"2"_s);
        wPARAM.set(11, u"2024"_s);
        wPARAM.set(12, u"3"_s);
        QStringList sessions;
        Person person;
        const int result = person.call(u"TMR3"_s, [&](QWidget *card) {
            QVERIFY(card->inherits("tmr::timerecords::TTMRF3"));
            QCOMPARE(card->windowTitle(), u"TMR - Nowak Jan"_s);
            auto *planned = card->findChild<QLineEdit *>(u"A2"_s);
            QVERIFY(planned);
            planned->setText(u"6-14"_s);
            emit planned->editingFinished();
            bool saved = false;
            QVERIFY(QMetaObject::invokeMethod(card, "Zapisz", Q_RETURN_ARG(bool, saved)));
            QVERIFY(saved);
            if (m_host->engine() == db::Engine::Postgres) {
                db::Query q(m_host->db(), u"SELECT application_name FROM pg_stat_activity WHERE datname = :d"_s);
                q.bind(u":d"_s, m_library->settings().database).exec();
                while (q.next())
                    sessions.append(q.value(0).toString());
            }
        });
        QCOMPARE(result, 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF3"_s});
        QCOMPARE(person.seen().messages, QStringList());
        const QString saved = u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = "_s + QString::number(m_employee)
            + u" AND TMR_ROK = 2024 AND TMR_MC = 3"_s;
        QCOMPARE(count(m_library->db(), saved), 1);
        QCOMPARE(count(m_host->db(), u"SELECT COUNT(*) FROM ztmr"_s), 0);
        QVERIFY(m_host->dane().DatabaseOpen());
        QVERIFY(m_host->db().isOpen());
        if (m_host->engine() == db::Engine::Postgres)
            QVERIFY2(sessions.contains(u"KADRY-LIB|GOSC (host)"_s), qPrintable(sessions.join(u", "_s)));
    }

    // The card of slots 0, 1, 11 and 12; a new card on every call; an
    // empty month keeps the current one; a slot that is no integer, or a
    // year or month out of range, warns and opens nothing.
    void timeCardFromTheSlots()
    {
        QPointer<QWidget> first;
        wPARAM.set(1, u"1"_s);
        wPARAM.set(11, u"2024"_s);
        wPARAM.set(12, u"3"_s);
        Person person;
        QCOMPARE(person.call(u"TMR3"_s, [&](QWidget *card) {
            first = card;
            QCOMPARE(card->findChild<QSpinBox *>(u"EROK"_s)->value(), 2024);
            QCOMPARE(card->findChild<QComboBox *>(u"EMC"_s)->currentIndex(), 2);
            QVERIFY(card->findChild<QLineEdit *>(u"A1"_s)->isReadOnly()); // view mode
        }), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF3"_s});
        QVERIFY(first.isNull()); // freed when it closed

        wPARAM.set(12, u" "_s);
        QCOMPARE(person.call(u"TMR3"_s, [&](QWidget *card) {
            QCOMPARE(card->findChild<QSpinBox *>(u"EROK"_s)->value(), 2024);
            QCOMPARE(card->findChild<QComboBox *>(u"EMC"_s)->currentIndex(), QDate::currentDate().month() - 1);
        }), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF3"_s});

        // A slot that is no integer, or a year or month out of range: the
        // same warning, and no card.
        const QList<std::pair<int, QString>> refused{
            {0, u"abc"_s}, {12, u"13"_s}, {12, u"-1"_s}, {11, u"99999"_s}, {11, u"-5"_s}};
        for (const auto &[slot, text] : refused) {
            const QString kept = wPARAM[slot];
            wPARAM.set(slot, text);
            QCOMPARE(person.call(u"TMR3"_s), 0);
            QCOMPARE(person.seen().windows, QStringList());
            QCOMPARE(person.seen().messages, QStringList{u"Funkcja TMR3 biblioteki ORB_TMR.dll otrzymała \""_s + text
                                                         + u"\" w miejsce liczby całkowitej."_s});
            wPARAM.set(slot, kept);
        }
    }

    // The module code of the host's slot 8 chooses the card's variant.
    void shopHostGetsTheShopCard()
    {
        wSYSTEM.set(8, u"TMR_SKLEP"_s);
        QStringList visible;
        Person person;
        person.call(u"TMR3"_s, [&](QWidget *card) {
            for (QPushButton *button : card->findChildren<QPushButton *>())
                if (button->isVisible())
                    visible.append(button->text().remove(u'&'));
        });
        wSYSTEM.set(8, u"KADRY"_s);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF3"_s});
        QVERIFY(!visible.isEmpty());
        for (const QString &caption : {u"Przenieś harmonogram"_s, u"Księguj Karty Pracy"_s, u"Księguj Przerwy"_s,
                                       u"Księguj RCP"_s, u"Karty Pracy"_s, u"Karty RCP"_s, u"Przerwy"_s,
                                       u"Zatwierdź"_s})
            QVERIFY2(!visible.contains(caption), qPrintable(caption));
    }

    // Slot 45 changed later: the open connection stays on B.
    void connectionStaysOnceOpen()
    {
        wSYSTEM.set(45, slot45(m_other->settings(), u"KADRY-LIB"_s));
        QString title;
        Person person;
        QCOMPARE(person.call(u"TMR3"_s, [&](QWidget *card) { title = card->windowTitle(); }), 0);
        QCOMPARE(title, u"TMR - Nowak Jan"_s);
    }

    // The company calendar is kept, and shows the company of slot 9 at
    // every showing.
    void calendarFollowsTheCompanyOfSlot9()
    {
        QPointer<QWidget> first;
        QString company;
        wSYSTEM.set(9, QString::number(m_firstCompany));
        Person person;
        QCOMPARE(person.call(u"TMR2"_s, [&](QWidget *w) {
            first = w;
            company = text(w, u"LFirma"_s);
        }), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF2"_s});
        QCOMPARE(company, u"Alfa"_s);
        QVERIFY(first);

        wSYSTEM.set(9, QString::number(m_secondCompany));
        QWidget *second = nullptr;
        QCOMPARE(person.call(u"TMR2"_s, [&](QWidget *w) {
            second = w;
            company = text(w, u"LFirma"_s);
        }), 0);
        QCOMPARE(second, first.data());
        QCOMPARE(company, u"Beta"_s);
        wSYSTEM.set(9, QString::number(m_firstCompany));
    }

    // A batch export runs its procedure with its own dialog; an export
    // not in the library answers -99.
    void batchExportsAndMissingOnes()
    {
        Person person;
        QCOMPARE(person.call(u"TMR13"_s), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TSYSF13"_s});
        QCOMPARE(person.call(u"TMR8"_s), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TSYSF6"_s});
        QCOMPARE(person.call(u"TMR11"_s), TMR_NOT_HANDLED);
        QCOMPARE(person.call(u"TMR10"_s), TMR_NOT_HANDLED);
    }

    // One employee's absences and the reader-event windows open kept.
    void keptWindows()
    {
        Person person;
        QCOMPARE(person.call(u"PRZERWA"_s), 0);
        QCOMPARE(person.seen().windows, QStringList{u"PLACEF16"_s});
        QCOMPARE(person.call(u"TMR5"_s), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF5"_s});
        QCOMPARE(person.call(u"TMR6"_s), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF6"_s});
    }

    // The emergency opening marks one employee and opens his shift in the
    // database of slot 45.
    void emergencyOpening()
    {
        Person person;
        QCOMPARE(person.call(u"TMR14"_s, [&](QWidget *window) {
            QVERIFY(window->inherits("tmr::modulelib::TTMRF14"));
            auto *view = window->findChild<QTableView *>();
            QVERIFY(view);
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Space);
            QVERIFY(QMetaObject::invokeMethod(window, "OtworzZmiane"));
        }), 0);
        QCOMPARE(person.seen().windows, QStringList{u"TTMRF14"_s});
        QCOMPARE(person.seen().messages,
                 QStringList{u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s});
        QCOMPARE(count(m_library->db(), u"SELECT COUNT(*) FROM zczytnik WHERE ZCZ_CZASDO IS NULL AND ZCZ_KON_ID = "_s
                                            + QString::number(m_employee)),
                 1);
        QCOMPARE(count(m_host->db(), u"SELECT COUNT(*) FROM zczytnik"_s), 0);
    }

    // The second connection gets fresh parameters on every call and stays
    // closed until its user opens it.
    void secondConnectionParameters_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("password");
        QTest::newRow("password ended by ;") << u"1;MSSQL;2;ala;tajne;"_s << u"tajne"_s;
        QTest::newRow("password without ;") << u"1;MSSQL;2;ala;tajne"_s << QString();
    }

    void secondConnectionParameters()
    {
        QFETCH(QString, descriptor);
        QFETCH(QString, password);
        wSYSTEM.set(3, m_library->settings().server);
        wSYSTEM.set(4, m_library->settings().database);
        wSYSTEM.set(36, descriptor);
        Person person;
        QCOMPARE(person.call(u"TMR6"_s), 0);
        QString name;
        for (const QString &n : QSqlDatabase::connectionNames())
            if (n.startsWith(u"ORB_TMR_MODULE-FD@"_s))
                name = n;
        QVERIFY(!name.isEmpty());
        const QSqlDatabase fd = QSqlDatabase::database(name, false);
        QCOMPARE(fd.userName(), u"ala"_s);
        QCOMPARE(fd.password(), password);
        QVERIFY(!fd.isOpen());
        if (m_host->engine() == db::Engine::Postgres)
            QVERIFY2(fd.connectOptions().contains(u"application_name='DLL-KADRY|GOSC ("_s)
                         || fd.connectOptions().contains(u"application_name=DLL-KADRY|GOSC ("_s),
                     qPrintable(fd.connectOptions()));
    }

    // Every export of the library opens its own window or starts its own
    // procedure (its first window or question): an opener missing inside
    // the library would otherwise do nothing at all. Exports that share a
    // window are told apart by what it shows: the dates a range proposes,
    // whether a month asks for the unit; the two exports asking for a month
    // and a unit by what their procedure then tells for January 2024 and
    // every unit (generating asks first, and is answered no).
    void everyExportOpensItsWindow_data()
    {
        QTest::addColumn<QString>("exportName");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("told");
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const QString day = yesterday.toString(u"yyyy-MM-dd"_s);
        const QString monthStart = QDate(yesterday.year(), yesterday.month(), 1).toString(u"yyyy-MM-dd"_s);
        const QString unit = u"Jednostka :"_s;
        const QString noUnit = u"(bez jednostki)"_s;
        QTest::newRow("TMR2") << u"TMR2"_s << u"TTMRF2"_s << QString() << QString();
        QTest::newRow("TMR3") << u"TMR3"_s << u"TTMRF3"_s << QString() << QString();
        QTest::newRow("TMR4") << u"TMR4"_s << u"TTMRF4"_s << QString() << QString();
        QTest::newRow("TMR5") << u"TMR5"_s << u"TTMRF5"_s << QString() << QString();
        QTest::newRow("TMR6") << u"TMR6"_s << u"TTMRF6"_s << QString() << QString();
        QTest::newRow("TMR7") << u"TMR7"_s << u"TTMRF7"_s << QString() << QString();
        QTest::newRow("TMR8") << u"TMR8"_s << u"TSYSF6"_s << unit << u"Wybrano jednostkę wszystkie.\rCzy kontynuować generowanie"_s;
        QTest::newRow("TMR9") << u"TMR9"_s << u"TSYSF13"_s << day + u" - "_s + day << QString();
        QTest::newRow("TMR12") << u"TMR12"_s << u"Procedura ustalenia urlopu na rok "_s << QString() << QString();
        QTest::newRow("TMR13") << u"TMR13"_s << u"TSYSF13"_s << monthStart + u" - "_s + day << QString();
        QTest::newRow("TMR14") << u"TMR14"_s << u"TTMRF14"_s << QString() << QString();
        QTest::newRow("TMR15") << u"TMR15"_s << u"TSYSF25"_s << QString() << QString();
        QTest::newRow("TMR16") << u"TMR16"_s << u"TSYSF6"_s << noUnit << QString();
        QTest::newRow("TMR17") << u"TMR17"_s << u"TSYSF6"_s << unit << u"Przeniesiono harmonogram na wykonanie "_s;
        QTest::newRow("TMR18") << u"TMR18"_s << u"TTMRF15"_s << QString() << QString();
        QTest::newRow("PRZERWA") << u"PRZERWA"_s << u"PLACEF16"_s << QString() << QString();
    }

    void everyExportOpensItsWindow()
    {
        QFETCH(QString, exportName);
        QFETCH(QString, first);
        QFETCH(QString, mark);
        QFETCH(QString, told);
        wPARAM.clear();
        wPARAM.set(0, QString::number(m_employee));
        wPARAM.set(1, u"1"_s);
        Person person;
        QString shown;
        QCOMPARE(person.call(exportName, [&](QWidget *window) {
            if (mark.isEmpty() || window->objectName() != first || !shown.isEmpty())
                return;
            shown = periodMark(window);
            if (told.isEmpty())
                return;
            window->findChild<QLineEdit *>(u"EROK"_s)->setText(u"2024"_s);
            auto *month = window->findChild<QComboBox *>(u"EMIES"_s);
            month->setCurrentIndex(month->findText(u"01"_s));
            window->findChild<QPushButton *>(u"BOtworz"_s)->click();
        }), 0);
        const QStringList seen = person.seen().windows + person.seen().messages;
        QVERIFY2(!seen.isEmpty(), qPrintable(exportName));
        // A window by its name, a question by its opening words.
        QVERIFY2(seen.first().startsWith(first), qPrintable(seen.first()));
        if (!mark.isEmpty())
            QCOMPARE(shown, mark);
        const QStringList &messages = person.seen().messages;
        if (!told.isEmpty())
            QVERIFY2(std::any_of(messages.begin(), messages.end(),
                                 [&told](const QString &message) { return message.startsWith(told); }),
                     qPrintable(messages.join(u" | "_s)));
    }

    // The batch exports ask before replacing days typed by hand, "Nie" the
    // default, so the person's Enter keeps them: Nowak's plan "6-14" on
    // Monday 4 March 2024 against the scheme 7-15 (TMR8, his unit), his
    // actual "8-16" on 14 February against a reader event 7:00-15:00 (TMR9).
    void batchExportsKeepTypedDays()
    {
        const QSqlDatabase db = m_library->db();
        test::TimeFixture fixture(db);
        insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"Produkcja"_s}});
        fixture.contract(m_employee, QDate(2020, 1, 1));
        fixture.shiftScheme(u"R1"_s, u"7-15"_s, u"12345"_s);
        timerecords::TimeRow march = fixture.monthRow(m_employee, 2024, 3);
        march.TMR_ZMIANA = u"R1"_s;
        for (int d = 1; d <= 31; ++d)
            march.day(d) = {}; // whatever earlier cases typed
        march.day(4).HG = u"6-14"_s;
        fixture.save(march);
        timerecords::TimeRow february = fixture.monthRow(m_employee, 2024, 2);
        february.day(14).CG = u"8-16"_s;
        february.day(14).C1 = 8;
        fixture.save(february);
        fixture.readerEvent(m_employee, QDateTime(QDate(2024, 2, 14), QTime(7, 0)),
                            QDateTime(QDate(2024, 2, 14), QTime(15, 0)));
        wSYSTEM.set(9, QString::number(m_firstCompany));
        const auto day = [&](int month, int d, const QString &column) {
            return db::selectValue(db, u"SELECT TMR_"_s + QString::number(d) + column
                                           + u" FROM ztmr WHERE TMR_ROK = 2024 AND TMR_MC = "_s
                                           + QString::number(month) + u" AND TMR_IDN = "_s
                                           + QString::number(m_employee))
                .toString();
        };

        Person person;
        QCOMPARE(person.call(u"TMR8"_s, [](QWidget *window) {
            window->findChild<QLineEdit *>(u"EROK"_s)->setText(u"2024"_s);
            auto *month = window->findChild<QComboBox *>(u"EMIES"_s);
            month->setCurrentIndex(month->findText(u"03"_s));
            auto *unit = window->findChild<QComboBox *>(u"ComboBox1"_s);
            unit->setCurrentIndex(unit->findText(u"Produkcja"_s));
            window->findChild<QPushButton *>(u"BOtworz"_s)->click();
        }), 0);
        QCOMPARE(person.seen().messages,
                 QStringList{u"Generowanie zastąpi wpisany harmonogram w 1 dniu u 1 pracownika.\rCzy kontynuować ?"_s});
        QCOMPARE(day(3, 4, u"HG"_s), u"6-14"_s);
        QCOMPARE(day(3, 5, u"HG"_s), QString());

        QCOMPARE(person.call(u"TMR9"_s, [](QWidget *window) {
            window->findChild<QLineEdit *>(u"EOD"_s)->setText(u"2024-02-14"_s);
            window->findChild<QLineEdit *>(u"EDO"_s)->setText(u"2024-02-14"_s);
            window->findChild<QPushButton *>(u"BTak"_s)->click();
        }), 0);
        QCOMPARE(person.seen().messages,
                 QStringList{u"Import zastąpi wpisany czas pracy w 1 dniu u 1 pracownika.\rCzy kontynuować ?"_s});
        QCOMPARE(day(2, 14, u"CG"_s), u"8-16"_s);
    }

    // Another application pointer on a later call changes nothing.
    void anotherApplicationPointer()
    {
        QLibrary library(QDir(qEnvironmentVariable("TMR_TEST_BIN")).filePath(u"libORB_TMR.so"_s));
        auto tmr6 = reinterpret_cast<Typ_DLL>(library.resolve("TMR6"));
        QVERIFY(tmr6);
        QObject stranger;
        QCoreApplication *before = QCoreApplication::instance();
        QStringList seen;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal() && w->objectName() == u"TTMRF6"_s) {
                    seen.append(w->objectName());
                    QMetaObject::invokeMethod(w, "reject");
                }
        });
        timer.start(20);
        QCOMPARE(tmr6(wSYSTEM.data(), wPARAM.data(), &stranger), 0);
        timer.stop();
        QCOMPARE(seen, QStringList{u"TTMRF6"_s});
        QCOMPARE(QCoreApplication::instance(), before);
    }
};

TMR_TEST_MAIN(LibraryHostTest)
#include "test_library_host.moc"
