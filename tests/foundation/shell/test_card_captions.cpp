// Every card window names each bound field as the user sees it: a refused
// value's message names the field's label, never its column. Each card
// window (every subclass of CardWindow) is built on an empty database and
// every field binder of a control the user types into must resolve a
// caption other than its field's name.

#include "test_main.h"
#include "connected_database.h"

#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/pay/payroll_component_windows.h"
#include "employees/ui/pay/sickness_base_window.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attachment_description_window.h"
#include "foundation/ui/attachments/attribute_binding_window.h"
#include "foundation/ui/grid/field_binders.h"
#include "registers/ui/calendar/contact_entry_window.h"
#include "registers/ui/companies/bank_account_dialog.h"
#include "registers/ui/companies/company_card_window.h"
#include "registers/ui/documents/company_letter_window.h"
#include "registers/ui/documents/journal_entry_window.h"
#include "registers/ui/register_cards/production_register_card_window.h"
#include "registers/ui/register_cards/register_card_window.h"

#include <QLineEdit>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;
using namespace tmr::registers;

using CardFactory = std::function<std::unique_ptr<CardWindow>()>;
Q_DECLARE_METATYPE(CardFactory)

namespace {

template<typename Card>
CardFactory card()
{
    return [] { return std::unique_ptr<CardWindow>(new Card); };
}

} // namespace

class CardCaptionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        wSYSTEM.set(8, u"TMR"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup() { m_db.reset(); }

    // The card windows of every area; a new subclass of CardWindow joins
    // this table.
    void everyBoundFieldHasACaption_data()
    {
        QTest::addColumn<CardFactory>("factory");
        QTest::newRow("TPRACOWF1 employee") << card<TPRACOWF1>();
        QTest::newRow("TPLACEF17 absence") << card<TPLACEF17>();
        QTest::newRow("TPLACEF11 payroll component") << card<TPLACEF11>();
        QTest::newRow("TPLACEF19 sickness base") << card<TPLACEF19>();
        QTest::newRow("TFIRMAF1 company") << card<TFIRMAF1>();
        QTest::newRow("TKONTRAHF5 bank account") << card<TKONTRAHF5>();
        QTest::newRow("TKALMOF3 register") << card<TKALMOF3>();
        QTest::newRow("TKALMOF31 production register") << card<TKALMOF31>();
        QTest::newRow("TTERMINARZF1 contact") << card<TTERMINARZF1>();
        QTest::newRow("TKALMOF30 company letter") << card<TKALMOF30>();
        QTest::newRow("TKALMOF37 journal entry") << card<TKALMOF37>();
        QTest::newRow("TZALF3 attribute binding") << card<TZALF3>();
        QTest::newRow("TZALF5 attachment description") << card<TZALF5>();
    }

    void everyBoundFieldHasACaption()
    {
        QFETCH(CardFactory, factory);
        const std::unique_ptr<CardWindow> window = factory();
        const QList<FieldBinder *> binders = window->findChildren<FieldBinder *>();
        QStringList missing;
        for (const FieldBinder *binder : binders) {
            // A picture and a shown-only value (stamps, numbers) are never
            // typed into, so never refused.
            // Nor is a control its window hid for good (a feature turned off).
            const QWidget *control = binder->control();
            const auto *line = qobject_cast<const QLineEdit *>(control);
            if (qobject_cast<const ImageBinder *>(binder) || (line && line->isReadOnly())
                || (control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden()))
                continue;
            const QString caption = binder->caption();
            if (caption.isEmpty() || caption.compare(binder->field(), Qt::CaseInsensitive) == 0)
                missing.append(binder->field() + u" ("_s + binder->control()->objectName() + u')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"bez etykiety: "_s + missing.join(u", "_s)));
        QVERIFY(!binders.isEmpty());
    }

    // Fields whose labels are no buddies of theirs: named by the label
    // beside them, never by the column.
    void namedByTheLabelBeside_data()
    {
        QTest::addColumn<CardFactory>("factory");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("register Lp.") << card<TKALMOF3>() << u"REJ_DEC10"_s << u"Lp."_s;
        QTest::newRow("contact date") << card<TTERMINARZF1>() << u"KOK_DATA"_s << u"Data"_s;
        QTest::newRow("contact reminder") << card<TTERMINARZF1>() << u"KOK_PRZYPOMINACZ"_s << u"Przypomnij"_s;
        QTest::newRow("letter deadline") << card<TKALMOF30>() << u"GLO_DATA_ZAK"_s << u"Termin"_s;
        QTest::newRow("house number") << card<TPRACOWF1>() << u"KON_NRDOM"_s << u"dom"_s;
        QTest::newRow("sickness month") << card<TPLACEF19>() << u"UPO_DNI3"_s << u"Dni pracy, miesiąc 3"_s;
    }

    void namedByTheLabelBeside()
    {
        QFETCH(CardFactory, factory);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        const std::unique_ptr<CardWindow> window = factory();
        QStringList found;
        for (const FieldBinder *binder : window->findChildren<FieldBinder *>()) {
            if (binder->field() == field)
                found.append(binder->caption());
        }
        QCOMPARE(found, QStringList{caption});
    }
};

TMR_TEST_MAIN(CardCaptionsTest)
#include "test_card_captions.moc"
