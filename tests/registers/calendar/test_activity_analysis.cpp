#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/clock.h"
#include "registers/calendar/activity_analysis.h"
#include "registers/ui/calendar/activity_analysis_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The activity analysis over hkontrahk: counts per owner and month,
// quarter or year, only owners who are users, within the range and the
// matter; the detail of a count lists exactly its contacts; the period
// texts are the same on both engines. Then the two list windows.
class ActivityAnalysisTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    QList<int> m_ewa;     // 15 January, 3 and 20 February 2025
    int m_jan = 0;        // 11 February 2025

    QSqlDatabase db() const { return m_fixture->db(); }

    int addContact(const QString &owner, const QDateTime &time, const QString &matter)
    {
        return insertRow(db(), u"hkontrahk"_s,
                         {{u"KOK_PRZEDSTAW"_s, owner}, {u"KOK_DATA"_s, time}, {u"KOK_SPRAWA"_s, matter},
                          {u"KOK_KON_ID"_s, 0}})
            .toInt();
    }

    // "owner period count" per row, in period and nick order.
    QStringList counts(const AnalysisChoice &choice) const
    {
        const AnalysisQuery query = CountQuery(db(), choice);
        db::Query q(db(), db::dialectOf(db()).translateBrackets(query.sql) + u"\n ORDER BY OKRES, UZY_NICK"_s);
        q.bind(query.bindings).exec();
        QStringList rows;
        while (q.next())
            rows << q.value(u"UZY_NICK"_s).toString() + u' ' + q.value(u"OKRES"_s).toString() + u' '
                        + q.value(u"ILOSC"_s).toString();
        return rows;
    }

    QList<int> detail(const AnalysisChoice &choice, const QString &nick, const QString &period) const
    {
        const AnalysisQuery query = DetailQuery(db(), choice, nick, period);
        db::Query q(db(), db::dialectOf(db()).translateBrackets(query.sql) + u"\n ORDER BY KOK_DATA"_s);
        q.bind(query.bindings).exec();
        QList<int> ids;
        while (q.next())
            ids << q.value(u"ID"_s).toInt();
        return ids;
    }

    static AnalysisChoice year2025(AnalysisPeriod period)
    {
        return {QDate(2025, 1, 1), QDate(2025, 12, 31), period, std::nullopt};
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"EWA"_s}, {u"UZY_NAZWISKO"_s, u"Kowalska Ewa"_s}});
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}, {u"UZY_NAZWISKO"_s, u"Nowak Jan"_s}});
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, MatterKind}, {u"SLO_KOD"_s, u"Telefon"_s}});
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, MatterKind}, {u"SLO_KOD"_s, u"Spotkanie"_s}});
        m_ewa = {addContact(u"EWA"_s, QDateTime(QDate(2025, 1, 15), QTime(9, 0)), u"Telefon"_s),
                 addContact(u"ewa"_s, QDateTime(QDate(2025, 2, 3), QTime(10, 0)), u"Spotkanie"_s),
                 addContact(u"EWA"_s, QDateTime(QDate(2025, 2, 20), QTime(23, 59, 59)), u"Telefon"_s)};
        m_jan = addContact(u"JAN"_s, QDateTime(QDate(2025, 2, 11), QTime(12, 0)), u"Telefon"_s);
        addContact(u"OBCY"_s, QDateTime(QDate(2025, 2, 12), QTime(12, 0)), u"Telefon"_s);
        addContact(QString(), QDateTime(QDate(2025, 2, 13), QTime(12, 0)), u"Telefon"_s);
        addContact(u"EWA"_s, QDateTime(QDate(2024, 12, 31), QTime(23, 0)), u"Telefon"_s);
    }

    void cleanup()
    {
        m_fixture.reset();
    }

    void countsPerPeriod()
    {
        QCOMPARE(counts(year2025(AnalysisPeriod::Month)),
                 QStringList({u"EWA 2025 01 1"_s, u"EWA 2025 02 2"_s, u"JAN 2025 02 1"_s}));
        QCOMPARE(counts(year2025(AnalysisPeriod::Quarter)), QStringList({u"EWA 2025 1 3"_s, u"JAN 2025 1 1"_s}));
        QCOMPARE(counts(year2025(AnalysisPeriod::Year)), QStringList({u"EWA 2025 3"_s, u"JAN 2025 1"_s}));
        // Quarters and months of the whole year, on both engines alike.
        for (int month = 1; month <= 12; ++month)
            addContact(u"JAN"_s, QDateTime(QDate(2026, month, 1), QTime(0, 0)), u"Telefon"_s);
        const AnalysisChoice year2026{QDate(2026, 1, 1), QDate(2026, 12, 31), AnalysisPeriod::Quarter, std::nullopt};
        QCOMPARE(counts(year2026),
                 QStringList({u"JAN 2026 1 3"_s, u"JAN 2026 2 3"_s, u"JAN 2026 3 3"_s, u"JAN 2026 4 3"_s}));
        QCOMPARE(counts({QDate(2026, 10, 1), QDate(2026, 12, 31), AnalysisPeriod::Month, std::nullopt}),
                 QStringList({u"JAN 2026 10 1"_s, u"JAN 2026 11 1"_s, u"JAN 2026 12 1"_s}));
        // The range runs from the start of its first day to the end of its last.
        QCOMPARE(counts({QDate(2025, 2, 3), QDate(2025, 2, 20), AnalysisPeriod::Month, std::nullopt}),
                 QStringList({u"EWA 2025 02 2"_s, u"JAN 2025 02 1"_s}));
        QCOMPARE(counts({QDate(2025, 2, 4), QDate(2025, 2, 19), AnalysisPeriod::Month, std::nullopt}),
                 QStringList({u"JAN 2025 02 1"_s}));
        QCOMPARE(PeriodPhrase(AnalysisPeriod::Quarter), u" za kwartał :"_s);
        QCOMPARE(DetailTitle(u"Kowalska Ewa"_s, AnalysisPeriod::Month, u"2025 02"_s),
                 u"Analiza działań - Kowalska Ewa za miesiąc :2025 02"_s);
    }

    void detailListsTheCountedContacts()
    {
        QCOMPARE(detail(year2025(AnalysisPeriod::Month), u"EWA"_s, u"2025 02"_s), QList<int>({m_ewa[1], m_ewa[2]}));
        QCOMPARE(detail(year2025(AnalysisPeriod::Quarter), u"EWA"_s, u"2025 1"_s), m_ewa);
        QCOMPARE(detail(year2025(AnalysisPeriod::Year), u"JAN"_s, u"2025"_s), QList<int>({m_jan}));

        // The matter narrows both.
        AnalysisChoice meetings = year2025(AnalysisPeriod::Month);
        meetings.matter = u"Spotkanie"_s;
        QCOMPARE(counts(meetings), QStringList({u"EWA 2025 02 1"_s}));
        QCOMPARE(detail(meetings, u"EWA"_s, u"2025 02"_s), QList<int>({m_ewa[1]}));
        // Ticked without a matter chosen: nothing.
        meetings.matter = QString();
        QCOMPARE(counts(meetings), QStringList());
    }

    void analysisWindows()
    {
        const FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        TSYSF &list = PrepareActivityAnalysis();
        QList<QString> titles;
        QList<int> detailRows;
        test::answerModal<TSYSF>([&](TSYSF &detail) {
            detail.show();
            titles << detail.TYTUL << detail.objectName();
            detailRows << detail.QS->totalRowCount();
            detail.hide();
        });
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.objectName(), u"TERMINARZ"_s);
        QCOMPARE(list.EOD->text(), u"2024-03-10"_s);
        QCOMPARE(list.EDO->text(), u"2025-03-10"_s);
        QVERIFY(list.CB1->isChecked());
        QCOMPARE(list.XFLabel3->text(), u"Sprawa:"_s);
        QVERIFY(list.EREJ->isVisible() && !list.SROK->isVisible() && !list.SOKRES->isVisible());
        QVERIFY(!list.Action1->isVisible() && !list.Action5->isVisible());
        QCOMPARE(list.SREJ->count(), 2);
        QCOMPARE(list.QS->totalRowCount(), 4);   // the December 2024 contact too

        // By quarter; the count of EWA opens her three contacts.
        list.CB2->setChecked(true);
        QCOMPARE(list.QS->totalRowCount(), 3);
        int ewa = -1;
        for (int r = 0; r < list.QS->totalRowCount(); ++r) {
            if (list.QS->value(r, u"UZY_NICK"_s) == u"EWA"_s && list.QS->value(r, u"OKRES"_s) == u"2025 1"_s)
                ewa = r;
        }
        QVERIFY(ewa >= 0);
        QCOMPARE(list.QS->value(ewa, u"ILOSC"_s).toInt(), 3);
        list.DS->setCurrentRow(ewa);
        list.OKNO(nullptr);
        QCOMPARE(titles, QList<QString>({u"Analiza działań - Kowalska Ewa za kwartał :2025 1"_s, u"TERMINARZA"_s}));
        QCOMPARE(detailRows, QList<int>({3}));

        // "Sprawa:" ticked with the first matter (by code: "Spotkanie").
        list.EREJ->setChecked(true);
        QCOMPARE(list.SREJ->currentText(), u"Spotkanie"_s);
        QCOMPARE(list.QS->totalRowCount(), 1);
        list.DS->setCurrentRow(0);
        list.OKNO(nullptr);
        QCOMPARE(detailRows.last(), 1);
        list.EREJ->setChecked(false);
        list.hide();
        setModalRunner({});
    }
};

TMR_TEST_MAIN(ActivityAnalysisTest)
#include "test_activity_analysis.moc"
