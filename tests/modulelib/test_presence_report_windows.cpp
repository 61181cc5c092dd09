#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "../foundation/print/report_test_support.h"

#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/print/line_print_window.h"
#include "foundation/ui/print/report_renderer.h"
#include "modulelib/ui/presence_report_dialogs.h"
#include "platform/clock.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/period_dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

namespace {

const QString dateConversionWarning = u"Bład konwersji daty"_s;

} // namespace

// The presence reports from the desktop: TSYSF25's checks and calendar
// button, the two procedures cancelled, and the moment report ending in the
// modal print window or, with direct output, in the closed file. Bąk Piotr
// is scheduled 6-14 on 2024-03-12 and has no presence event.
class PresenceReportWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    test::FakeLinePrintServices m_services;
    LinePrintServices *m_previousServices = nullptr;
    LinePrintSettings m_storedSettings;
    QStringList m_shown;   // the modal windows shown, by object name

    // Plays the person at every modal window: records it, lets `answer`
    // fill it in and returns its result (Rejected without an answer).
    void answerWith(const std::function<int(QDialog &)> &answer)
    {
        setModalRunner([this, answer](QDialog &dialog) {
            m_shown << dialog.objectName();
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
    }

    // TSYSF25 answered with the moment, the print window recorded.
    void answerMoment(const QString &date, const QString &hour)
    {
        answerWith([date, hour](QDialog &dialog) {
            if (auto *moment = qobject_cast<TSYSF25 *>(&dialog)) {
                moment->EOD->setText(date);
                moment->EH->setText(hour);
                return TSYSF25::Yes;
            }
            return int(QDialog::Rejected);
        });
    }

private slots:
    void initTestCase()
    {
        m_previousServices = setLinePrintServices(&m_services);
        m_storedSettings = TDRUK::instance().settings();
        // The print window warns once, when created, that no printer is installed.
        test::ScriptedMessages messages;
        if (!printerInstalled())
            messages.expectWarning(noPrinterWarningText());
        linePrintWindow();
    }

    void cleanupTestCase()
    {
        TDRUK::instance().applySettings(m_storedSettings);
        setLinePrintServices(m_previousServices);
    }

    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        test::TimeFixture fixture(m_database->db());
        fixture.company();
        const int bak = fixture.employee(u"Bąk"_s);
        timerecords::TimeRow row = fixture.monthRow(bak, 2024, 3);
        row.day(12).HG = u"6-14"_s;
        fixture.save(row);
        m_services = {};
        m_shown.clear();
        TDRUK::instance().applySettings({});
    }

    void cleanup()
    {
        setModalRunner({});
        m_database.reset();
    }

    // A date that does not exist or an hour past 23:59 is refused, and the
    // dialog keeps what was typed.
    void refusesNoMoment_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hour");
        QTest::newRow("30 February") << u"2024-02-30"_s << u"10:00"_s;
        QTest::newRow("hour 24") << u"2024-03-12"_s << u"24:10"_s;
        QTest::newRow("minute 60") << u"2024-03-12"_s << u"10:60"_s;
    }

    void refusesNoMoment()
    {
        QFETCH(QString, date);
        QFETCH(QString, hour);
        TSYSF25 dialog;
        dialog.show();
        dialog.EOD->setText(date);
        dialog.EH->setText(hour);
        test::ScriptedMessages messages;
        messages.expectWarning(dateConversionWarning);
        dialog.BTak->click();
        QCOMPARE(messages.pending(), 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EOD->text(), date);
        QCOMPARE(dialog.EH->text(), hour);

        dialog.EOD->setText(u"2024-03-12"_s);
        dialog.EH->setText(u"07:30"_s);
        dialog.BTak->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), TSYSF25::Yes);
    }

    // The calendar opens on the typed date (today when it is none) and
    // writes the picked date back.
    void calendarButton()
    {
        TSYSF25 dialog;
        QList<QDate> opened;
        answerWith([&opened](QDialog &dialog) {
            auto &picker = static_cast<TDATAF &>(dialog);
            opened << picker.DATA;
            picker.DATA = QDate(2024, 5, 6);
            return int(QDialog::Accepted);
        });
        dialog.EOD->setText(u"2024-03-12"_s);
        dialog.SOD->click();
        QCOMPARE(dialog.EOD->text(), u"2024-05-06"_s);
        dialog.EOD->setText(u"2024-99-99"_s);
        dialog.SOD->click();
        QCOMPARE(opened, QList<QDate>({QDate(2024, 3, 12), workstationToday()}));
        QCOMPARE(m_shown, QStringList({u"DATAF"_s, u"DATAF"_s}));
    }

    // Cancelled dialogs print nothing.
    void cancelledPrintsNothing()
    {
        answerWith({});
        FixedClock clock(QDateTime(QDate(2024, 3, 12), QTime(9, 41)));
        PrintPresenceAtMoment();
        QCOMPARE(SYSF25().EOD->text(), u"2024-03-12"_s);
        QCOMPARE(SYSF25().EH->text(), u"09:41"_s);
        PrintMonthlyPresenceReport();
        QCOMPARE(m_shown, QStringList({u"TSYSF25"_s, u"TSYSF6"_s}));
        QVERIFY(m_services.progressMaxima.isEmpty());
        QCOMPARE(m_services.windowsShown, 0);
    }

    // Buffered: the print window is shown modally with the report.
    void momentShownInThePrintWindow()
    {
        answerMoment(u"2024-03-12"_s, u"10:00"_s);
        PrintPresenceAtMoment();
        QCOMPARE(m_shown, QStringList({u"TSYSF25"_s, u"TDRUK"_s}));
        const QString preview = linePrintWindow()->EDRUK->toPlainText();
        QVERIFY(preview.contains(u"Wydruk : Raport obecności w pracy w dniu : 2024-03-12 o godzinie : 10:00\n\n"
                                 "Bąk Jan - pracownik nieobecny\n"_s));
        QVERIFY(preview.endsWith(u"Pracowników nieobecnych : 1"_s));
        QCOMPARE(m_services.windowsShown, 0);
    }

    // Direct output: the report is written, the file closed, no window shown.
    void momentToAFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"obecnosc.txt"_s);
        m_services.exportFileName = path;
        TDRUK &druk = TDRUK::instance();
        druk.TypWydruku = drBW;
        druk.Bufor = true;
        answerMoment(u"2024-03-12"_s, u"10:00"_s);
        PrintPresenceAtMoment();
        QCOMPARE(m_shown, QStringList{u"TSYSF25"_s});
        QCOMPARE(m_services.windowsShown, 0);
        QVERIFY(!druk.outputOpen());
        QVERIFY(test::readAll(path).contains("Jan - pracownik nieobecny\r\n"));
    }

    // The monthly report takes the dialog's year and month; a wrong one is
    // refused.
    void monthFromTheDialog()
    {
        answerWith([](QDialog &dialog) {
            auto &period = static_cast<timerecords::TSYSF6 &>(dialog);
            period.EROK->setText(u"2024"_s);
            period.EMIES->setCurrentText(u"00"_s);
            return int(QDialog::Accepted);
        });
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Błądnie wybrany okres analizy."_s);
            PrintMonthlyPresenceReport();
        }
        QCOMPARE(m_services.windowsShown, 0);
        answerWith([](QDialog &dialog) {
            auto &period = static_cast<timerecords::TSYSF6 &>(dialog);
            period.EROK->setText(u"2024"_s);
            period.EMIES->setCurrentText(u"03"_s);
            return int(QDialog::Accepted);
        });
        PrintMonthlyPresenceReport();
        QCOMPARE(m_services.windowsShown, 1);
        QVERIFY(TDRUK::instance().preview().join(u'\n').contains(u"|0001|Bąk Jan "_s));
    }
};

TMR_TEST_MAIN(PresenceReportWindowsTest)
#include "test_presence_report_windows.moc"
