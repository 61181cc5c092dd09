// Spare actions defined by the override library (Akcja2/4/5 of "TMR",
// Akcja1 of "KPR") and by three plug-ins, and running them.

#include "test_main.h"
#include "module_folder.h"
#include "foundation/modules/extension_actions.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/shell/extension_qactions.h"

#include <QAction>
#include <QTimer>

using namespace Qt::StringLiterals;
using tmr::ExtensionAction;
using tmr::wPARAM;
using tmr::wSYSTEM;

namespace {

// Actions 1 to 5 of a window; the window has no action 3.
QList<ExtensionAction> fiveActions()
{
    QList<ExtensionAction> actions;
    for (int number = 1; number <= 5; ++number) {
        ExtensionAction action;
        action.number = number;
        action.exists = number != 3;
        action.caption = u"Klawisz "_s + QString::number(number);
        action.visible = true;
        action.imageIndex = 7;
        action.category = u"Menu główne"_s;
        actions.append(action);
    }
    actions[0].helpKeyword = u"EXPORT_9.dll"_s;   // left from an earlier call
    return actions;
}

const QString threePlugins = u"EXPORT_1.dll;EXPORT_2.dll;EXPORT_3.dll;"_s;

} // namespace

class ExtensionActionsTest : public QObject
{
    Q_OBJECT

    tmr::test::ModuleFolder m_folder;

    static QString trace() { return wSYSTEM[44]; }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_folder.isValid(), qPrintable(m_folder.error()));
    }

    void init()
    {
        wSYSTEM.clear();
        wPARAM.clear();
    }

    // Actions 2 and 5 come from the override; 1 and 4 stay free (no export,
    // no caption) and go to the first two plug-ins; the third plug-in finds
    // no free action and is dropped. wPARAM comes back as it was.
    void threePluginsTwoFreeActions()
    {
        wSYSTEM.set(43, threePlugins);
        wPARAM.set(0, u"12"_s);
        wPARAM.set(6, u"zostaje"_s);
        const QList<ExtensionAction> actions = tmr::AddExtensionActions(u"TMR"_s, fiveActions(), true, true);
        QCOMPARE(trace(), u"EXPORT_1:EXPORT_TMR;EXPORT_2:EXPORT_TMR;EXPORT_3:EXPORT_TMR;"_s);

        const ExtensionAction &first = actions[0];
        QCOMPARE(first.caption, u"Wtyczka 1"_s);
        QCOMPARE(first.hint, u"Podpowiedź 1"_s);
        QCOMPARE(first.helpKeyword, u"EXPORT_1.dll"_s);
        QVERIFY(first.visible);
        QCOMPARE(first.imageIndex, -1);
        QCOMPARE(first.tag, 5);
        QCOMPARE(first.category, u"Wtyczki"_s);

        const ExtensionAction &second = actions[1];
        QCOMPARE(second.caption, u"Akcja druga"_s);
        QCOMPARE(second.hint, u"Podpowiedź akcji"_s);
        QCOMPARE(second.helpKeyword, QString());
        QVERIFY(second.visible);
        QCOMPARE(second.imageIndex, -1);
        QCOMPARE(second.tag, 17);
        QCOMPARE(second.category, u"Menu"_s);

        const ExtensionAction &third = actions[2];   // no action: untouched
        QCOMPARE(third.caption, u"Klawisz 3"_s);
        QVERIFY(third.visible);
        QCOMPARE(third.tag, 0);

        const ExtensionAction &fourth = actions[3];
        QCOMPARE(fourth.caption, u"Wtyczka 2"_s);
        QCOMPARE(fourth.helpKeyword, u"EXPORT_2.dll"_s);
        QCOMPARE(fourth.tag, tmr::ExtensionActionDefinedTag);   // "abc" is no number

        const ExtensionAction &fifth = actions[4];
        QCOMPARE(fifth.caption, u"Akcja piąta"_s);
        QCOMPARE(fifth.tag, tmr::ExtensionActionDefinedTag);   // "x1" is no number
        QCOMPARE(fifth.category, u"Menu główne"_s);      // none given: kept
        QCOMPARE(fifth.hint, QString());

        QCOMPARE(wPARAM[0], u"12"_s);
        QCOMPARE(wPARAM[6], u"zostaje"_s);
        QCOMPARE(wPARAM[5], QString());
    }

    // Without plug-ins the free actions stay hidden and reset (the help
    // keyword stays as it was); without keepParams wPARAM keeps the answer
    // slots of the last call.
    void withoutPluginsOrSavedParams()
    {
        wSYSTEM.set(43, threePlugins);
        wPARAM.set(0, u"12"_s);
        const QList<ExtensionAction> actions = tmr::AddExtensionActions(u"TMR"_s, fiveActions(), false, false);
        QCOMPARE(trace(), QString());
        // Action 1: no export, reset only. Action 4: answered without a caption.
        QCOMPARE(actions[0].caption, QString());
        QVERIFY(!actions[0].visible);
        QCOMPARE(actions[0].tag, tmr::ExtensionActionResetTag);
        QCOMPARE(actions[0].imageIndex, 7);
        QCOMPARE(actions[0].helpKeyword, u"EXPORT_9.dll"_s);
        QCOMPARE(actions[3].caption, QString());
        QVERIFY(!actions[3].visible);
        QCOMPARE(actions[3].tag, tmr::ExtensionActionDefinedTag);
        QCOMPARE(actions[3].imageIndex, -1);
        QCOMPARE(actions[1].caption, u"Akcja druga"_s);
        QCOMPARE(wPARAM[0], u"12"_s);
        QCOMPARE(wPARAM[5], u"1"_s);
        QCOMPARE(wPARAM[6], u"Akcja piąta"_s);   // Akcja5_TMR answered last
        QCOMPARE(wPARAM[9], u"x1"_s);
    }

    // Blanks in the form key do not count; slot 43 names end with ";" (the
    // rest is ignored, empty names skipped); a plug-in not installed defines nothing.
    void formKeyAndPluginList()
    {
        QList<ExtensionAction> two(2);
        two[0].number = 1;
        two[1].number = 4;
        const QList<ExtensionAction> kpr = tmr::AddExtensionActions(u" K PR "_s, two, true, false);
        QCOMPARE(kpr[0].caption, u"Kadry"_s);
        QCOMPARE(kpr[1].caption, QString());

        wSYSTEM.set(43, u"EXPORT_9.dll;;EXPORT_1.dll;EXPORT_2.dll"_s);
        const QList<ExtensionAction> tmrActions = tmr::AddExtensionActions(u"TMR"_s, two, true, true);
        QCOMPARE(trace(), u"EXPORT_1:EXPORT_TMR;"_s);
        QCOMPARE(tmrActions[0].caption, u"Wtyczka 1"_s);
        QCOMPARE(tmrActions[1].caption, QString());
        QVERIFY(!tmrActions[1].visible);
    }

    void runningActions_data()
    {
        QTest::addColumn<QString>("helpKeyword");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("trace");
        QTest::newRow("plug-in") << u"EXPORT_2.dll"_s << 4 << 2 << u"EXPORT_2:EXPORT_TMR;"_s;
        QTest::newRow("override") << QString() << 2 << 2 << u"lokor:AKCJA2_TMR;"_s;
        QTest::newRow("other keyword") << u"pomoc.html"_s << 5 << 5 << u"lokor:AKCJA5_TMR;"_s;
        QTest::newRow("lower-case prefix") << u"export_1.dll"_s << 4 << 4 << u"lokor:AKCJA4_TMR;"_s;
        QTest::newRow("undefined") << QString() << 7 << -99 << QString();
        QTest::newRow("plug-in missing") << u"EXPORT_9.dll"_s << 1 << -99 << QString();
    }

    void runningActions()
    {
        QFETCH(QString, helpKeyword);
        QFETCH(int, number);
        QFETCH(int, result);
        QFETCH(QString, trace);
        QCOMPARE(tmr::RunExtensionAction(u"TMR "_s, helpKeyword, number), result);
        QCOMPARE(this->trace(), trace);
    }

    // A second action started while the first one runs (from a window it
    // opened) answers 0 at once; afterwards actions run again.
    void reentryAnswersZero()
    {
        int inner = -1;
        QTimer::singleShot(0, this, [&inner] {
            inner = tmr::RunExtensionAction(u"TMR"_s, QString(), 5);
            wSYSTEM.set(40, QString());
        });
        wSYSTEM.set(40, u"czekaj"_s);
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, QString(), 2), 2);
        QCOMPARE(inner, 0);
        QCOMPARE(trace(), u"lokor:AKCJA2_TMR;"_s);
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, QString(), 5), 5);
    }

    // An exception from the extension gives 0 and frees the next action.
    void exceptionGivesZero()
    {
        wSYSTEM.set(40, u"wyjatek"_s);
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, QString(), 2), 0);
        wSYSTEM.set(40, QString());
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, QString(), 2), 2);
    }

    // The window's QActions get what the extensions defined and run by it.
    void qactions()
    {
        QObject window;
        QList<tmr::ExtensionActionEntry> entries;
        QList<QAction *> actions;
        for (int number = 1; number <= 5; ++number) {
            auto *action = number == 3 ? nullptr : new QAction(u"Klaw"_s + QString::number(number), &window);
            actions.append(action);
            entries.append({action, number});
        }
        wSYSTEM.set(43, threePlugins);
        tmr::AddExtensionActions(u"TMR"_s, entries, true, true);

        QCOMPARE(actions[0]->text(), u"Wtyczka 1"_s);
        QCOMPARE(actions[0]->toolTip(), u"Podpowiedź 1"_s);
        QCOMPARE(actions[0]->statusTip(), u"Podpowiedź 1"_s);
        QVERIFY(actions[0]->isVisible());
        QCOMPARE(actions[0]->property(tmr::ExtensionTagProperty).toInt(), 5);
        QCOMPARE(actions[0]->property(tmr::ExtensionCategoryProperty).toString(), u"Wtyczki"_s);
        QCOMPARE(actions[0]->property(tmr::ExtensionHelpKeywordProperty).toString(), u"EXPORT_1.dll"_s);
        QCOMPARE(actions[0]->property(tmr::ExtensionImageIndexProperty).toInt(), -1);
        QCOMPARE(actions[1]->text(), u"Akcja druga"_s);
        QCOMPARE(actions[1]->property(tmr::ExtensionTagProperty).toInt(), 17);
        QCOMPARE(actions[3]->text(), u"Wtyczka 2"_s);
        QCOMPARE(actions[4]->text(), u"Akcja piąta"_s);

        wSYSTEM.set(44, QString());
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, actions[0], 1), 1);
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, actions[1], 2), 2);
        QCOMPARE(tmr::RunExtensionAction(u"TMR"_s, static_cast<const QAction *>(nullptr), 4), 4);
        QCOMPARE(trace(), u"EXPORT_1:EXPORT_TMR;lokor:AKCJA2_TMR;lokor:AKCJA4_TMR;"_s);

        // Without plug-ins the actions they had are hidden again; the help
        // keyword is not part of the reset.
        tmr::AddExtensionActions(u"TMR"_s, entries, true, false);
        QVERIFY(!actions[0]->isVisible());
        QCOMPARE(actions[0]->text(), QString());
        QCOMPARE(actions[0]->property(tmr::ExtensionTagProperty).toInt(), tmr::ExtensionActionResetTag);
        QCOMPARE(actions[0]->property(tmr::ExtensionHelpKeywordProperty).toString(), u"EXPORT_1.dll"_s);
    }
};

TMR_TEST_MAIN(ExtensionActionsTest)
#include "test_extension_actions.moc"
