/*
 * Fills slots of a Record with id texts, has RebuildChosenIdList read them and compares the global
 * ChosenIdList with the expected ids. That list is shared state, so each test gives it known
 * contents first.
 */
#include "test_main.h"

#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "modulelib/employee_id_list.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The employee-id list of wPARAM: the runs of ";"-terminated ids in slots
// 0 to 50 become the library's ChosenIdList.
class EmployeeIdListTest : public QObject
{
    Q_OBJECT

private slots:
    void rebuildsTheList_data()
    {
        QTest::addColumn<QStringList>("filled"); // "index=text"
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("two slots, a gap between") << QStringList{u"0=5;8;"_s, u"3=13;"_s} << QList<int>{5, 8, 13};
        // "5;x;;9" gives 5, then 0 for "x" and 0 for the empty item; the 9 has no ";" after it and
        // is dropped.
        QTest::newRow("bad and empty items, text after the last ;")
            << QStringList{u"0=5;x;;9"_s} << QList<int>{5, 0, 0};
        QTest::newRow("three in one slot") << QStringList{u"0=12;7;153;"_s} << QList<int>{12, 7, 153};
        // An id too large for an int becomes 0 and keeps its place in the list.
        QTest::newRow("beyond 32 bits") << QStringList{u"0=99999999999;4;"_s} << QList<int>{0, 4};
        QTest::newRow("the last slot") << QStringList{u"50=-3; 21 ;"_s} << QList<int>{-3, 21};
        QTest::newRow("every slot empty") << QStringList{} << QList<int>{};
    }

    void rebuildsTheList()
    {
        QFETCH(QStringList, filled);
        QFETCH(QList<int>, expected);
        TmrRecord raw{};
        Record param(&raw);
        for (const QString &item : filled)
            param.set(item.section(u'=', 0, 0).toInt(), item.section(u'=', 1));
        // Leftover ids, so that the row with every slot empty proves the list is emptied and not
        // just left alone.
        ChosenIdList() = {77, 78};
        modulelib::RebuildChosenIdList(param);
        QCOMPARE(ChosenIdList(), expected);
        param.clear();
    }

    void secondCallReplacesTheList()
    {
        TmrRecord raw{};
        Record param(&raw);
        param.set(0, u"1;2;3;"_s);
        modulelib::RebuildChosenIdList(param);
        // Overwrites slot 0; a call that appended would give 1, 2, 3, 4.
        param.set(0, u"4;"_s);
        modulelib::RebuildChosenIdList(param);
        QCOMPARE(ChosenIdList(), QList<int>{4});
        param.clear();
    }
};

TMR_TEST_MAIN(EmployeeIdListTest)
#include "test_employee_id_list.moc"
