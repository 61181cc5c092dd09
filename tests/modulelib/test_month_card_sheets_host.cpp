/*
 * Calls the library's TMR4 as a host program would and follows the windows it opens up to the
 * preview. initTestCase() prepares two databases and puts the connection to the second one, with
 * the host's identity, into wSYSTEM; the test then adds its window handle to slot 50 and lets
 * test::Person answer the dialogs. The slots must be filled before the call.
 */
#include "library_person.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "foundation/data/row_insert.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tmr;

// Another program of the suite calling TMR4: the print dialog chooses unit
// A1 and March 2024, and the month card's preview opens over the host's
// window named in slot 50.
class MonthCardSheetsHostTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_host;
    // Holds the employees to be printed; the connection string in slot 45 leads here and not to
    // m_host.
    std::unique_ptr<test::TestDatabase> m_library;

private slots:
    void initTestCase()
    {
        setModuleDirectory(qEnvironmentVariable("TMR_TEST_BIN"));
        m_host = std::make_unique<test::ConnectedDatabase>();
        m_library = std::make_unique<test::TestDatabase>(u"library"_s);
        const QSqlDatabase db = m_library->db();
        // Only the fixture is local; the rows it writes stay in m_library for the test.
        test::TimeFixture fixture(db);
        fixture.company(u"Alfa"_s);
        fixture.calendarYear(2024);
        insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"A1"_s}, {u"KON_NAZWA1"_s, u"Dział produkcji"_s}});
        insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"B2"_s}, {u"KON_NAZWA1"_s, u"Magazyn"_s}});
        for (const auto &[surname, unit] : {std::pair{u"Kowalska"_s, u"A1"_s}, std::pair{u"Nowak"_s, u"B2"_s}}) {
            test::TimeFixture::Employee e;
            e.surname = surname;
            e.unit = unit;
            fixture.scheduledMonth(fixture.employee(e), 2024, 3);
        }
        ConnectionString c;
        c.settings = m_library->settings();
        // The settings are a copy, so the host's program name does not alter those of m_library.
        c.settings.applicationName = u"KADRY"_s;
        c.workstation = u"GOSC (host)"_s;
        wSYSTEM.set(2, u"GOSC"_s);
        wSYSTEM.set(8, u"KADRY"_s);
        wSYSTEM.set(45, c.toString());
        wPARAM.clear();
    }

    void cleanupTestCase()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    void previewOverTheHostWindow()
    {
        QWidget hostWindow;
        hostWindow.setObjectName(u"HostMain"_s);
        hostWindow.show();
        // The handle travels as decimal text. Asking for winId() also makes Qt create the native
        // window.
        wSYSTEM.set(50, QString::number(quint64(hostWindow.winId())));

        QString parentName;
        QString pageLabel;
        test::Person person;
        // The callback gets each window in turn and tells them apart by object name.
        const int result = person.call(u"TMR4"_s, [&](QWidget *window) {
            if (window->objectName() == u"TTMRF4"_s) {
                auto *units = window->findChild<QComboBox *>(u"ESKAD"_s);
                // The entries carry the unit's name after the short one, so only the start can
                // match.
                units->setCurrentIndex(units->findText(u"A1"_s, Qt::MatchStartsWith));
                // The dialog opens on the current year and month, for which no rows exist.
                window->findChild<QSpinBox *>(u"EROK"_s)->setValue(2024);
                window->findChild<QComboBox *>(u"EMC"_s)->setCurrentText(u"3"_s);
                // Called by name because the dialog is known here only as a QWidget.
                QMetaObject::invokeMethod(window, "accept");
            } else if (window->objectName() == u"TQRStandardPreview"_s) {
                // Without a parent the name stays empty, and the comparison below fails instead of
                // the test crashing.
                parentName = window->parentWidget() ? window->parentWidget()->objectName() : QString();
                // The page shown: the card of one page.
                if (auto *pages = window->findChild<QLabel *>(u"PageLabel"_s))
                    pageLabel = pages->text();
            }
        });
        QCOMPARE(result, 0);
        QVERIFY2(person.seen().messages.isEmpty(), qPrintable(person.seen().messages.join(u'|')));
        // The exact list also rules out a further window or another order.
        QCOMPARE(person.seen().windows, (QStringList{u"TTMRF4"_s, u"TQRStandardPreview"_s}));
        QCOMPARE(parentName, u"HostMain"_s);
        QCOMPARE(pageLabel, u"1 / 1"_s);
    }
};

TMR_TEST_MAIN(MonthCardSheetsHostTest)
#include "test_month_card_sheets_host.moc"
