/*
 * Drives the parameter window through its real controls and then checks what reached the
 * sparametry table or the registry settings. A test stores starting values, hands
 * openProgramParameters a callback that works the open window, and reads the results once the call
 * returns. Modal dialogs would block the run, so their answers are set up before the click that
 * opens them. The tests share the global parameter cache, the modal runner and the window itself,
 * which cleanup resets or deletes.
 */
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_file_dialogs.h"
#include "program_parameters_run.h"
#include "scripted_modals.h"

#include "admin/ui/admin_windows.h"
#include "admin/ui/parameters/program_parameters_window.h"
#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Stands in for the style dialogs as long as it lives: the constructor installs it and keeps the
// one it replaced, the destructor puts that one back. Nested instances must therefore end in
// reverse order, which local variables do.
class ChosenColour : public StyleDialogs
{
public:
    ChosenColour() : m_previous(setStyleDialogs(this)) {}
    ~ChosenColour() override { setStyleDialogs(m_previous); }

    QColor colour;

    // Returns the preset colour as if the user had accepted it, whatever the initial colour; an
    // empty optional, as from font, means no choice was made.
    std::optional<QColor> color(QWidget *, const QColor &) override { return colour; }
    std::optional<QFont> font(QWidget *, const QFont &) override { return std::nullopt; }

private:
    StyleDialogs *m_previous;
};

} // namespace

// The suite's tabs of TSYSF31 through their controls: letter sets, the
// envelope printer, colours, file pickers, the dictionary buttons, the COM
// port, the growing memos and the digits-only boxes.
class SuiteParametersWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    // Asks the table itself rather than SystemParameter, so the tests see what was really saved
    // and not a cached value.
    QString stored(int id) const
    {
        return db::selectValue(m_db->db(), u"SELECT PAR_WARTOSC FROM sparametry WHERE PAR_ID = :ID"_s,
                               {{u":ID"_s, id}})
            .toString();
    }

private slots:
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"JAN"_s);
        wSYSTEM.set(9, u"1"_s);
        ResetSystemParameterCache();
        m_db = std::make_unique<test::ConnectedDatabase>();
        // Comes last, when the settings, cache and database of this test are in place.
        admin::installWindows();
    }

    void cleanup()
    {
        // Drops the answers set up by the test, so a dialog opened later cannot be met by a
        // leftover one.
        setModalRunner({});
        // The window outlives the run that showed it, so it is deleted by hand, and before the
        // database it works on is released.
        delete &programParametersWindow();
        m_db.reset();
        ResetSystemParameterCache();
    }

    void letterSetsAndRadios()
    {
        SystemParameter(2, u"T"_s);
        SystemParameter(3, u"X"_s);
        // A QCOMPARE that fails in the callback leaves only the callback, so the checks on stored
        // values below still run.
        test::openProgramParameters([](TSYSF31 &w) {
            QCOMPARE(w.chosen(3), 2); // "Towary" while no letter is found
            // Boxes 2, 5 and 0 stand for T, N and M. N is ticked before M, yet MN is saved, since
            // the letters follow the boxes.
            const QList<QCheckBox *> catalogues = {qobject_cast<QCheckBox *>(w.control(2, 2)),
                                                   qobject_cast<QCheckBox *>(w.control(2, 5)),
                                                   qobject_cast<QCheckBox *>(w.control(2, 0))};
            catalogues[0]->setChecked(false);
            catalogues[1]->setChecked(true); // "Narzędzia"
            catalogues[2]->setChecked(true); // "Materiały"
            w.choose(4, 0, 4);
        });
        QCOMPARE(stored(2), u"MN"_s);
        QCOMPARE(stored(4), u"R"_s);
        // Nobody touched parameter 3, but saving wrote the letter of the choice on show, T, over
        // the unknown X.
        QCOMPARE(stored(3), u"T"_s);
    }

    void envelopePrinter()
    {
        // A5 in landscape yields paper number 11 and the word Landscape in the saved value.
        const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF());
        QCOMPARE(EnvelopePrinterValue(u"Sekretariat"_s, a5), u"Sekretariat;11;Landscape"_s);

        RegistrySetting(RegEnvelopePrinter, u"Biuro;9;Portrait"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            auto *box = qobject_cast<QLineEdit *>(w.registryControl(RegEnvelopePrinter));
            QCOMPARE(box->text(), u"Biuro"_s);
            QVERIFY(box->isReadOnly());
            // The button changes only the box for now; the full default value is found in the
            // registry once the run has ended.
            w.fieldButton(RegEnvelopePrinter, 0, u"Kasuj drukarkę"_s, true)->click();
            QCOMPARE(box->text(), u"Domyślna"_s);
        });
        QCOMPARE(RegistrySetting(RegEnvelopePrinter), u"Domyślna;Default;Portrait"_s);

        // "Ustaw drukarkę" keeps the printer and paper set up in the printer
        // dialog; cancelled, it changes nothing.
        QString chosenPrinter;
        test::openProgramParameters([&](TSYSF31 &w) {
            auto *box = qobject_cast<QLineEdit *>(w.registryControl(RegEnvelopePrinter));
            QPushButton *setUp = w.fieldButton(RegEnvelopePrinter, 0, u"Ustaw drukarkę"_s, true);
            // Must be set before the click, which does not return until the dialog has closed.
            test::answerModal<QPrintDialog>([](QPrintDialog &) { return QDialog::Rejected; });
            setUp->click();
            QCOMPARE(box->text(), u"Domyślna"_s);
            // The same button again, now accepted. The layout is set on the dialog's own printer,
            // where the window picks it up.
            test::answerModal<QPrintDialog>([&](QPrintDialog &dialog) {
                dialog.printer()->setPageLayout(a5);
                // The printer's name depends on the machine the test runs on, so it is noted here
                // and compared later instead of being written out.
                chosenPrinter = dialog.printer()->printerName();
                return QDialog::Accepted;
            });
            setUp->click();
            QCOMPARE(box->text(), chosenPrinter);
        });
        QCOMPARE(RegistrySetting(RegEnvelopePrinter), EnvelopePrinterValue(chosenPrinter, a5));
    }

    void coloursFilesAndDictionaries()
    {
        // Has to stay alive for the whole run below, since the double-click asks it for the
        // colour.
        ChosenColour colours;
        colours.colour = QColor(255, 0, 0);
        test::ScriptedFileDialogs files;
        files.answer(u"/tmp/terminal.txt"_s);
        QList<int> kinds;
        test::openProgramParameters([&](TSYSF31 &w) {
            // The page constants count from one, the tab control from zero.
            w.PageControl1->setCurrentIndex(admin::PageFentraOrders2 - 1);
            QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.control(114, 1), &doubleClick);
            // Red sits in the lowest byte, so 255, 0, 0 becomes 255; with red in the highest byte
            // it would be 16711680.
            QCOMPARE(qobject_cast<QLineEdit *>(w.control(114, 1))->text(), u"255"_s);
            w.fieldButton(57, 0, u"..."_s)->click();
            QCOMPARE(qobject_cast<QLineEdit *>(w.control(57))->text(), u"/tmp/terminal.txt"_s);
            // One answer serves all five dictionary buttons: it notes which dictionary was asked
            // for and closes the window with 0.
            test::answerModal<dictionaries::TSLOWNIKF>([&](dictionaries::TSLOWNIKF &dictionary) {
                kinds.append(dictionary.call().SLOWNIK);
                return 0;
            });
            // The three tabs with dictionary buttons are visited before the list of buttons is
            // walked.
            for (int page : {admin::PageFentraDocs, admin::PageAccounting, admin::PageTrimoMobile})
                w.PageControl1->setCurrentIndex(page - 1);
            for (const auto &[kind, button] : w.dictionaryButtons)
                button->click();
        });
        // The comparison includes the order, so it also fixes the sequence in which
        // dictionaryButtons is walked.
        QCOMPARE(kinds, (QList<int>{83, 365, 229, 379, 380}));
        // Only field 1 took the red; its six neighbours are saved as they were loaded.
        QCOMPARE(stored(114), u"65280;255;16776960;0;0;0;0;"_s);
        QCOMPARE(stored(57), u"/tmp/terminal.txt"_s);
    }

    void comPortAndMemos()
    {
        // Two values are stored for four fields, so they repeat as 3;0;3;0. Clicking the first
        // group's second button then changes field 0 alone, giving 1;0;3;0 at the end.
        SystemParameter(13, u"3;0;"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            w.PageControl1->setCurrentIndex(admin::PageRental - 1);
            // isHidden tells whether the control itself was hidden; isVisible would also depend on
            // its parents and the current tab.
            QVERIFY(!w.control(128)->isHidden());
            QVERIFY(!w.caption(128)->isHidden());
            auto *first = qobject_cast<QGroupBox *>(w.control(13, 0));
            first->findChildren<QAbstractButton *>().value(1)->click();
            QVERIFY(w.control(128)->isHidden());
            QVERIFY(w.caption(128)->isHidden());

            QWidget *memo = w.control(334);
            QCOMPARE(memo->maximumHeight(), 82);
            // The focus events are sent straight to the memo, so the test does not depend on the
            // window being active on the desktop.
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(memo, &in);
            QCOMPARE(memo->maximumHeight(), 300);
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(memo, &out);
            QCOMPARE(memo->maximumHeight(), 82);
        });
        QCOMPARE(stored(13), u"1;0;3;0;"_s);
    }

    // The mend: the debt limit and the overdue days take digits only.
    void digitsOnly()
    {
        test::openProgramParameters([](TSYSF31 &w) {
            w.PageControl1->setCurrentIndex(admin::PageContractors - 1);
            auto *limit = qobject_cast<QLineEdit *>(w.control(332));
            limit->clear();
            // Typed key by key, because the filter works on input: the comma is dropped and
            // 1000,50 becomes 100050.
            QTest::keyClicks(limit, u"1000,50"_s);
            QCOMPARE(limit->text(), u"100050"_s);
            // Sets the text that is expected in the table after the run, in place of the typed
            // one.
            limit->setText(u"1000"_s);
            QCOMPARE(w.control(340)->objectName(), u"P340"_s);
        });
        QCOMPARE(stored(332), u"1000"_s);
    }

    void extendedDescription()
    {
        SystemParameter(40, u"AB"_s);
        test::openProgramParameters([](TSYSF31 &w) {
            QVERIFY(!qobject_cast<QCheckBox *>(w.control(40))->isChecked());
            // The box starts unticked because AB holds no R; ticking it appends the letter and
            // leaves the rest of the text as it was.
            qobject_cast<QCheckBox *>(w.control(40))->setChecked(true);
        });
        QCOMPARE(stored(40), u"ABR"_s);
    }


    // The grids of TrimoMobile show the default in three rows.
    void grids()
    {
        test::openProgramParameters([](TSYSF31 &w) {
            w.PageControl1->setCurrentIndex(admin::PageTrimoMobile - 1);
            auto *grid = w.findChild<QTableWidget *>(u"P303"_s);
            QVERIFY(grid);
            // Five rows of three make the fifteen fields of 303; the default fills the first three
            // rows, so row 3 is the first empty one.
            QCOMPARE(grid->rowCount(), 5);
            QCOMPARE(grid->item(2, 0)->text(), u"Kontakt"_s);
            grid->item(3, 0)->setText(u"Uwagi"_s);
        });
        // Checks four rows only. The empty third cell of Kontakt must keep its semicolon, or Uwagi
        // would slip into the row above.
        QVERIFY(stored(303).startsWith(u"Data;[POZ_NAZ1];B;Adres;[POZ_NAZ2];B;Kontakt;[POZ_NAZ3];;Uwagi;;;"_s));
    }
};

TMR_TEST_MAIN(SuiteParametersWindowTest)
#include "test_suite_parameters_window.moc"
