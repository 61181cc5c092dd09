#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/absences/absence_editor.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/absences/absence_list_windows.h"
#include "employees/ui/install_windows.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "modulelib/emergency_opening.h"
#include "modulelib/ui/emergency_opening_window.h"
#include "modulelib/ui/group_schedules_window.h"
#include "platform/clock.h"
#include "timerecords/presence/emergency_shift.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/ui/calendar/company_calendar_window.h"
#include "timerecords/ui/presence/emergency_shift_window.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QSpinBox>

#include <functional>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;
using namespace tmr::modulelib;
using namespace tmr::timerecords;

// The one rule of writing the working-time data: a user whose level only
// views ("1") stores nothing through any window that writes month rows,
// absences or reader events, and is told so; a user who writes ("2") stores
// through the same entry points. The ribbon's batches are driven in
// timerecords.module_actions_window, the library's exports in
// modulelib.write_rights_host.
class WriteRightsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    int m_nowak = 0;
    int m_kowalski = 0; // no reader event
    int m_absence = 0;
    int m_event = 0;

    QSqlDatabase db() const { return m_database->db(); }

    // Every stored row of the month rows, the absences and the reader
    // events, as text.
    QString stored() const
    {
        QString text;
        for (const QString &table : {u"ztmr"_s, u"zprze"_s, u"zczytnik"_s}) {
            db::Query q(db(), u"SELECT * FROM "_s + table + u" ORDER BY 1"_s);
            q.exec();
            while (q.next()) {
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    text += record.fieldName(i) + u'=' + q.value(i).toString() + u';';
                text += u'\n';
            }
        }
        return text;
    }

    static bool typeCell(TTMRF7 &w, const QString &field, const QString &text)
    {
        const QModelIndex index = w.DS->model()->index(0, w.DS->columnOf(field));
        return w.DS->model()->setData(index, text, Qt::EditRole);
    }

    // One entry point that writes: what a user of each level does there.
    // `writer` is false for the view-only user; the messages expected are
    // scripted by the entry itself.
    using Entry = std::function<void(WriteRightsTest &, bool writer, test::ScriptedMessages &)>;
    static const QMap<QString, Entry> &entries();

private slots:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 20)));
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->standardAbsenceKinds();
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_kowalski = m_fixture->employee(u"Kowalski"_s);
        m_fixture->contract(m_nowak, QDate(2020, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"6-14"_s, u"12345"_s);
        timerecords::TimeRow month = m_fixture->monthRow(m_nowak, 2024, 3);
        month.TMR_ZMIANA = u"R1"_s;
        m_fixture->save(month);
        m_absence = m_fixture->absence(m_nowak, test::TimeFixture::Vacation, {2024, 3, 4}, {2024, 3, 4}, 1, 8);
        m_event = m_fixture->readerEvent(m_nowak, QDateTime(QDate(2024, 3, 14), QTime(6, 0)));
        ChosenIdList() = {m_nowak};
        tmr::employees::installWindows();
        wSYSTEM.set(SystemSlot::Administrator, u"0"_s);
        wSYSTEM.set(SystemSlot::Nick, u"ANNA"_s);
    }

    void cleanup()
    {
        wSYSTEM.set(SystemSlot::AccessLevel, u"4"_s);
        setModalRunner({});
        ChosenIdList().clear();
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
    }

    void writingEntryPoints_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("level");
        for (const QString &entry : entries().keys())
            for (const QString &level : {u"1"_s, u"2"_s})
                QTest::newRow(qPrintable(entry + u" level "_s + level)) << entry << level;
    }

    void writingEntryPoints()
    {
        QFETCH(QString, entry);
        QFETCH(QString, level);
        wSYSTEM.set(SystemSlot::AccessLevel, level);
        const bool writer = level != u"1"_s;
        const QString before = stored();
        {
            test::ScriptedMessages messages;
            entries().value(entry)(*this, writer, messages);
            QCOMPARE(messages.pending(), 0);
        }
        if (writer)
            QVERIFY2(stored() != before, "a user who writes stored nothing");
        else
            QCOMPARE(stored(), before);
    }

    // The gate itself: whatever calls the writers of month rows and
    // absences, a view-only user gets the refusal and nothing is written.
    void writersRefuseTheViewOnlyUser()
    {
        wSYSTEM.set(SystemSlot::AccessLevel, u"1"_s);
        const QString before = stored();
        timerecords::TimeRowRepository rows(db());
        timerecords::TimeRow month = *rows.find(m_nowak, 2024, 3);
        month.day(5).HG = u"7-15"_s;
        QVERIFY_THROWS_EXCEPTION(WriteRefused, rows.save(month));
        QVERIFY_THROWS_EXCEPTION(WriteRefused, rows.findOrCreate(m_nowak, 2024, 4));
        QVERIFY_THROWS_EXCEPTION(WriteRefused, employees::DeleteAbsence(db(), m_absence, {}));
        QCOMPARE(stored(), before);
        // Reading is not writing: an existing row is still found.
        QCOMPARE(rows.findOrCreate(m_nowak, 2024, 3).TMR_ZMIANA, u"R1"_s);
        // The level decides, as the windows' read-only rule has it (the
        // access gate gives an administrator "4").
        for (const QString &level : {u"0"_s, u""_s, u"x"_s, u"1"_s})
            QVERIFY2(!(wSYSTEM.set(SystemSlot::AccessLevel, level), MayWriteData()), qPrintable(level));
        for (const QString &level : {u"2"_s, u"3"_s, u"4"_s, u"112"_s})
            QVERIFY2((wSYSTEM.set(SystemSlot::AccessLevel, level), MayWriteData()), qPrintable(level));
    }
};

const QMap<QString, WriteRightsTest::Entry> &WriteRightsTest::entries()
{
    const QString refused = QString::fromUtf16(WriteRefusedText);
    static const QMap<QString, Entry> table{
        // "Harmonogramowanie" (TMR7): "Generuj harmonogram" disabled for the
        // viewer, and refused when called all the same.
        {u"group schedules generation"_s,
         [refused](WriteRightsTest &, bool writer, test::ScriptedMessages &messages) {
             TTMRF7 w;
             w.show();
             QCOMPARE(w.BitBtn7->isEnabled(), writer);
             if (!writer)
                 messages.expectWarning(refused);
             w.GenerujHarmonogram();
         }},
        // A day typed into the group schedules' grid.
        {u"group schedules cell"_s,
         [](WriteRightsTest &, bool writer, test::ScriptedMessages &) {
             TTMRF7 w;
             w.show();
             QCOMPARE(w.DS->isReadOnly(), !writer);
             QCOMPARE(typeCell(w, u"TMR_5HG"_s, u"7-15"_s), writer);
         }},
        // "Weryfikuj" of the group schedules posts the year's absences (the
        // vacation of 4 March) into the months.
        {u"group schedules verification"_s,
         [refused](WriteRightsTest &, bool writer, test::ScriptedMessages &messages) {
             TTMRF7 w;
             w.show();
             QCOMPARE(w.XFBitBtn2->isEnabled(), writer);
             if (!writer)
                 messages.expectWarning(refused);
             w.Weryfikuj();
         }},
        // A new vacation from one employee's absences: Insert, the editor, save.
        {u"new absence"_s,
         [refused](WriteRightsTest &t, bool writer, test::ScriptedMessages &messages) {
             TPLACEF16 w;
             w.KON_ID = t.m_nowak;
             w.show();
             QCOMPARE(w.ANowyUrlop->isEnabled(), writer);
             test::answerModal<TPLACEF17>([](TPLACEF17 &editor) {
                 RecordBuffer &qs = *editor.rules()->QS;
                 qs.setValue(u"UPR_KOD_D"_s, int(test::TimeFixture::Vacation));
                 qs.setValue(u"UPR_OD"_s, QDateTime(QDate(2024, 3, 6), QTime()));
                 qs.setValue(u"UPR_DO"_s, QDateTime(QDate(2024, 3, 6), QTime()));
                 editor.Zapisz();
                 return QDialog::Accepted;
             });
             if (!writer)
                 messages.expectWarning(refused);
             w.NowyUrlop();
         }},
        // "Edytuj" on an absence: the viewer gets it for viewing only.
        {u"absence edited"_s,
         [refused](WriteRightsTest &t, bool writer, test::ScriptedMessages &messages) {
             TPLACEF17 w;
             w.KON_ID = t.m_nowak;
             w.prepare(t.m_absence, 2, nullptr);
             w.show();
             QCOMPARE(w.TRYB, writer ? 2 : 1);
             QCOMPARE(w.actionZapisz()->isEnabled(), writer);
             QCOMPARE(w.actionEdytuj()->isEnabled(), false);
             w.rules()->QS->setValue(u"UPR_DO"_s, QDateTime(QDate(2024, 3, 5), QTime()));
             if (!writer)
                 messages.expectError(refused);
             w.ZAPISZ(false);
         }},
        // "Kasuj" (Ctrl+Delete) in one employee's absences.
        {u"absence deleted"_s,
         [refused](WriteRightsTest &t, bool writer, test::ScriptedMessages &messages) {
             TPLACEF16 w;
             w.KON_ID = t.m_nowak;
             w.show();
             w.RWszystkie->click();
             QCOMPARE(w.AKasuj->isEnabled(), writer);
             if (writer)
                 messages.expectAskDefaultNo(AbsenceDeleteQuestion(QDateTime(QDate(2024, 3, 4), QTime()),
                                                                   QDateTime(QDate(2024, 3, 4), QTime())),
                                             true);
             else
                 messages.expectWarning(refused);
             w.Kasuj();
         }},
        // "Awaryjne Wejście / Wyjście pracownika": entry and exit.
        {u"emergency entry and exit"_s,
         [refused](WriteRightsTest &t, bool writer, test::ScriptedMessages &messages) {
             TTMRF16 w;
             w.show();
             QCOMPARE(w.BWejscie->isEnabled(), writer);
             QCOMPARE(w.BWyjscie->isEnabled(), writer);
             timerecords::EmergencyShift shift;
             shift.chooseById(t.db(), t.m_nowak);
             if (!writer)
                 messages.expectWarning(refused);
             QCOMPARE(shift.closeShift(t.db(), u"2024-03-14 14:00"_s), writer);
         }},
        // "Awaryjne otwarcie zmiany na RCP" of the library (TMR14).
        {u"emergency opening"_s,
         [refused](WriteRightsTest &t, bool writer, test::ScriptedMessages &messages) {
             TTMRF14 w;
             w.show();
             QCOMPARE(w.BitBtn1->isEnabled(), writer);
             if (writer)
                 messages.expectAsk(u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s, true);
             else
                 messages.expectWarning(refused);
             const modulelib::OpeningEmployee employee{t.m_kowalski, u"P2"_s, u"Kowalski"_s, u"Jan"_s};
             modulelib::OpenEmergencyShifts(t.db(), QDate(2024, 3, 16), u"06:00"_s, {employee});
         }},
        // "Kalendarz firmowy": "Edytuj", then a day made a holiday; a year
        // shown for the first time is created only for a user who writes.
        {u"company calendar"_s,
         [refused](WriteRightsTest &, bool writer, test::ScriptedMessages &messages) {
             TTMRF2 w;
             w.show();
             QCOMPARE(w.BitBtn3->isEnabled(), writer);
             if (!writer)
                 messages.expectWarning(refused);
             w.Edytuj();
             w.EROK->setValue(2025);
         }},
    };
    return table;
}

TMR_TEST_MAIN(WriteRightsTest)
#include "test_write_rights.moc"
