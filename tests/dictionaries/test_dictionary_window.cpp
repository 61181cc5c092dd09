#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "dictionaries/ui/install_windows.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/shell/main_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

// The dictionary window offscreen: as editor (insert with the proposed
// code, delete, copy, memo and colour cells), as picker (result 6 with ID
// and NAZWA, multiple choice), and its layout and placement per kind.
class DictionaryWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    int entry(int kind, const QString &code, const QString &name = {}, const QVariantMap &more = {})
    {
        QVariantMap values = more;
        values.insert(u"SLO_SLOWNIK"_s, kind);
        values.insert(u"SLO_KOD"_s, code);
        values.insert(u"SLO_NAZWA"_s, name);
        return insertRow(db(), u"slownik"_s, values).toInt();
    }

    QVariant stored(int id, const QString &field)
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}});
    }

    int count(int kind)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = :K"_s, {{u":K"_s, kind}})
            .toInt();
    }

    static QString cell(TSLOWNIKF &w, const QString &field)
    {
        return w.DS->model()->value(w.DS->currentRow(), field).toString();
    }

    static void standOn(TSLOWNIKF &w, int id)
    {
        const std::optional<int> row = w.DS->model()->rowOfKey(id);
        QVERIFY(row);
        w.DS->setCurrentRow(*row);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s); // a user who may write
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        setModalRunner({});
        m_database.reset();
    }

    // "Wstaw" shows one new row with the proposed code and writes nothing;
    // the row is written as a whole when the window closes (or it is left).
    void editorInsertsProposedCode()
    {
        entry(83, u"01"_s, u"Jeden"_s);
        entry(83, u"02"_s, u"Dwa"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 83;
        w.show();
        QCOMPARE(w.windowTitle(), u"Punkty kontrolne"_s);
        QCOMPARE(w.DS->model()->totalRowCount(), 2);
        w.NavInsert->click();
        w.NavInsert->click();
        QCOMPARE(w.DS->model()->rowCount(), 3);
        QCOMPARE(count(83), 2);
        QCOMPARE(cell(w, u"SLO_KOD"_s), u"03"_s);
        QCOMPARE(w.currentId(), 0);
        QVERIFY(w.DS->model()->setData(w.DS->model()->index(w.DS->currentRow(), w.DS->columnOf(u"SLO_NAZWA"_s)),
                                       u"Trzy"_s, Qt::EditRole));
        QCOMPARE(count(83), 2);
        QCOMPARE(cell(w, u"SLO_NAZWA"_s), u"Trzy"_s);
        {
            // Typed into: closing asks, and "Tak" writes it.
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.reject();
        }
        QCOMPARE(count(83), 3);
        const int id = w.ID;
        QVERIFY(id > 0);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(stored(id, u"SLO_KOD"_s).toString(), u"03"_s);
        QCOMPARE(stored(id, u"SLO_NAZWA"_s).toString(), u"Trzy"_s);
        // The result of a closing without choice is still the current row's.
        QCOMPARE(w.ID, id);
        QCOMPARE(w.NAZWA, u"Trzy"_s);
    }

    // A new row left without code and name is never written; the Insert
    // key shows it as the button does, and Ctrl+Delete drops it unasked.
    void blankNewRowIsDropped()
    {
        entry(41, QString(), u"szt"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 41;
        w.show();
        w.NavInsert->click();
        QCOMPARE(w.DS->model()->rowCount(), 2);
        QCOMPARE(count(41), 1);
        w.reject();
        QCOMPARE(count(41), 1);
        QCOMPARE(w.ID, 0);

        w.show();
        w.DS->view()->setFocus();
        QTest::keyClick(w.DS->view(), Qt::Key_Insert);
        QCOMPARE(w.DS->model()->rowCount(), 2);
        QTest::keyClick(w.DS->view(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w.DS->model()->rowCount(), 1);
        w.PrzywrocUklad();
        w.reject();
        QCOMPARE(count(41), 1);
    }

    // Countries: a code the kind has is refused in Polish, typed over a row
    // or in a new row, and nothing is written; "Kopiuj wiersz" writes nothing
    // until the copy, its code changed, is left.
    void duplicateCodeRefused()
    {
        entry(4, u"PL"_s, u"Polska"_s);
        const int czech = entry(4, u"CZ"_s, u"Czechy"_s);
        const QString refused = u"Kod „PL” jest już w słowniku „Kraj”. Wpisz inny kod."_s;
        TSLOWNIKF w;
        w.SLOWNIK = 4;
        w.show();
        standOn(w, czech);
        {
            test::ScriptedMessages messages;
            messages.expectError(refused);
            QVERIFY(!w.DS->model()->setData(
                w.DS->model()->index(w.DS->currentRow(), w.DS->columnOf(u"SLO_KOD"_s)), u"PL"_s, Qt::EditRole));
        }
        QCOMPARE(stored(czech, u"SLO_KOD"_s).toString(), u"CZ"_s);

        // The copy of "PL Polska": pending, refused when left (the cursor
        // goes back to it), then written with a code of its own.
        const std::optional<int> poland = w.DS->model()->locate(u"SLO_KOD"_s, u"PL"_s);
        QVERIFY(poland);
        w.DS->setCurrentRow(*poland);
        w.NavRefresh->click();
        QCOMPARE(count(4), 2);
        QCOMPARE(cell(w, u"SLO_NAZWA"_s), u"Polska"_s);
        const int copy = w.DS->currentRow();
        QVERIFY(w.DS->model()->setData(w.DS->model()->index(copy, w.DS->columnOf(u"SLO_NAZWA"_s)), u"Polska 2"_s,
                                       Qt::EditRole));
        {
            test::ScriptedMessages messages;
            messages.expectError(refused);
            w.DS->setCurrentRow(*poland);
            QTRY_COMPARE(messages.pending(), 0);
        }
        QTRY_COMPARE(w.DS->currentRow(), copy);
        QCOMPARE(count(4), 2);
        QVERIFY(w.DS->model()->setData(w.DS->model()->index(copy, w.DS->columnOf(u"SLO_KOD"_s)), u"SK"_s,
                                       Qt::EditRole));
        QCOMPARE(count(4), 2);
        w.DS->setCurrentRow(*poland);
        QTRY_COMPARE(count(4), 3);
        QTRY_COMPARE(w.DS->model()->totalRowCount(), 3);
        // The cursor stays on the row it went to.
        QCOMPARE(cell(w, u"SLO_KOD"_s), u"PL"_s);
        const std::optional<int> slovakia = w.DS->model()->locate(u"SLO_KOD"_s, u"SK"_s);
        QVERIFY(slovakia);
        QCOMPARE(w.DS->model()->value(*slovakia, u"SLO_NAZWA"_s).toString(), u"Polska 2"_s);

        // A copy closed without a change is dropped without a word (no
        // refusal of its code), and not kept.
        w.DS->setCurrentRow(*w.DS->model()->locate(u"SLO_KOD"_s, u"PL"_s));
        w.KopiujWiersz();
        w.reject();
        QCOMPARE(count(4), 3);
        QCOMPARE(w.ID, 0);
    }

    void pickerReturnsChosenRow()
    {
        entry(4, u"PL"_s, u"Polska"_s);
        const int germany = entry(4, u"DE"_s, u"Niemcy"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 4;
        w.show();
        standOn(w, germany);
        w.BPrzenies->click();
        QCOMPARE(w.result(), TSLOWNIKF::Chosen);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.ID, germany);
        QCOMPARE(w.NAZWA, u"DE"_s);

        // A double click on a plain cell chooses as well; kind 49 hands back the name.
        const int managers = entry(49, u"Kierownik"_s, u"Kierownictwo"_s);
        w.SLOWNIK = 49;
        w.show();
        standOn(w, managers);
        w.DSDblClick(w.DS->currentRow(), w.DS->columnOf(u"SLO_NAZWA"_s));
        QCOMPARE(w.result(), TSLOWNIKF::Chosen);
        QCOMPARE(w.ID, managers);
        QCOMPARE(w.NAZWA, u"Kierownictwo"_s);

        // So does a real double click on the check box "Domyślny", which
        // leaves the flag as it was; a single click there still changes it,
        // once the double-click time has passed.
        entry(41, u"kg"_s, u"kilogram"_s);
        const int pieces = entry(41, u"szt"_s, u"sztuka"_s, {{u"SLO_PAR9"_s, u"1"_s}});
        w.SLOWNIK = 41;
        w.show();
        standOn(w, pieces);
        const int standard = w.DS->columnOf(u"SLO_PAR9"_s);
        QCOMPARE(w.DS->captionOf(standard), u"Domyślny"_s);
        QVERIFY(w.DS->model()->columnSpec(standard).checkBox);
        QWidget *viewport = w.DS->view()->viewport();
        const auto cell = [&] {
            return w.DS->view()->visualRect(w.DS->model()->index(w.DS->currentRow(), standard)).center();
        };
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell());
        QTRY_COMPARE(stored(pieces, u"SLO_PAR9"_s).toString(), u"0"_s);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell());
        QTRY_COMPARE(stored(pieces, u"SLO_PAR9"_s).toString(), u"1"_s);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // A double click as the window system delivers it: press, release,
        // press, double click, release.
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell());
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell());
        QCOMPARE(w.result(), TSLOWNIKF::Chosen);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.ID, pieces);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QCOMPARE(stored(pieces, u"SLO_PAR9"_s).toString(), u"1"_s);
    }

    // "Kraje" and "jednostki miary" for a user whose level allows viewing
    // only (or who has no level): entries are browsed and chosen, never changed.
    void viewOnlyUserChangesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("level");
        QTest::newRow("Kraje, read") << 4 << u"1"_s;
        QTest::newRow("jednostki miary, no level") << 41 << QString();
    }

    void viewOnlyUserChangesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, level);
        wSYSTEM.set(0, level);
        const int id = entry(kind, u"PL"_s, u"Polska"_s);
        TSLOWNIKF w;
        w.SLOWNIK = kind;
        w.show();
        QVERIFY(w.viewOnly());
        QVERIFY(!w.NavInsert->isEnabled());
        QVERIFY(!w.NavDelete->isEnabled());
        QVERIFY(!w.NavRefresh->isEnabled());
        standOn(w, id);
        w.Wstaw();
        w.KopiujWiersz();
        w.Skasuj();
        QCOMPARE(count(kind), 1);
        w.DS->model()->setData(w.DS->model()->index(w.DS->currentRow(), w.DS->columnOf(u"SLO_NAZWA"_s)),
                               u"Niemcy"_s, Qt::EditRole);
        QCoreApplication::processEvents();
        QCOMPARE(stored(id, u"SLO_NAZWA"_s).toString(), u"Polska"_s);
        w.PrzeniesDane();
        QCOMPARE(w.result(), TSLOWNIKF::Chosen);
        QCOMPARE(w.ID, id);
    }

    void multipleChoice()
    {
        entry(387, u"DE"_s, u"niemieckie"_s);
        const int pl = entry(387, u"PL"_s, u"polskie"_s);
        const int ua = entry(387, u"UA"_s, u"ukraińskie"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 387;
        w.OZNACZONE_KOD = u"PL;"_s;
        w.show();
        QVERIFY(w.DS->isColumnVisible(u"DS_OZN"_s));
        QCOMPARE(w.DS->model()->markedKeys(), QVariantList{pl});
        w.DS->model()->setKeyMarked(ua, true);
        w.PrzeniesDane();
        QCOMPARE(w.result(), TSLOWNIKF::Chosen);
        QCOMPARE(w.OZNACZONE_KOD, u"polskie;ukraińskie;"_s);

        w.OZNACZONE_KOD.clear();
        w.show();
        QVERIFY(!w.DS->isColumnVisible(u"DS_OZN"_s));
        w.reject();
    }

    // The shift schemes with the default row of the module action.
    void shiftSchemeDefaultRow()
    {
        entry(90, u"R1"_s, u"Zmiana I"_s, {{u"SLO_PAR1"_s, u"6-14"_s}, {u"SLO_PAR2"_s, u"r12345"_s}});
        TSLOWNIKF w;
        w.SLOWNIK = 90;
        w.NAZWA = u"U;Umysłowi;7-15;r"_s;
        w.show();
        QVERIFY(w.NAZWA.isEmpty());
        QCOMPARE(w.width(), std::max(ScaledWidth(550), w.sizeHint().width()));
        QCOMPARE(w.DS->fieldsInDisplayOrder(true),
                 (QStringList{u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s}));
        QCOMPARE(w.DS->captionOf(w.DS->columnOf(u"SLO_PAR1"_s)), u"Godziny"_s);
        QCOMPARE(cell(w, u"SLO_KOD"_s), u"U"_s);
        QCOMPARE(cell(w, u"SLO_PAR1"_s), u"7-15"_s);
        QCOMPARE(cell(w, u"SLO_PAR2"_s), u"r"_s);
        w.reject();
        QCOMPARE(count(90), 2);
        QCOMPARE(w.NAZWA, u"Umysłowi"_s);
    }

    void layoutAndPlacementPerKind()
    {
        entry(4, u"PL"_s, u"Polska"_s);
        entry(58, u"331"_s, u"Choroba"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 4;
        w.show();
        QCOMPARE(w.width(), std::max(ScaledWidth(600), w.sizeHint().width()));
        QCOMPARE(w.DS->columnWidth(u"SLO_NAZWA"_s), ScaledWidth(200));
        w.DS->setColumnWidth(u"SLO_NAZWA"_s, 150);
        w.DS->setColumnVisible(u"SLO_PAR3"_s, false);
        w.resize(640, 480);
        w.reject();

        w.SLOWNIK = 58;
        w.show();
        QCOMPARE(w.windowTitle(), u"Kody przerwy RSA"_s);
        QCOMPARE(w.width(), std::max(ScaledWidth(350), w.sizeHint().width()));
        QCOMPARE(w.DS->columnWidth(u"SLO_NAZWA"_s), ScaledWidth(200));
        QVERIFY(w.DS->isColumnVisible(u"SLO_PAR1"_s));
        w.reject();

        w.SLOWNIK = 4;
        w.show();
        QCOMPARE(w.DS->columnWidth(u"SLO_NAZWA"_s), 150);
        QVERIFY(!w.DS->isColumnVisible(u"SLO_PAR3"_s));
        QVERIFY(w.DS->isColumnVisible(u"SLO_PAR2"_s));
        QCOMPARE(w.size(), QSize(640, 480));
        w.reject();
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 40 AND SLO_KOD = 'SLOWNIKF4' "
                                       u"AND SLO_NAZWA = 'JAN'"_s)
                     .toInt(),
                 1);

        // "Przywróć domyślny układ ekranu": the kind's own layout again.
        w.show();
        w.APrzywroc->trigger();
        QCOMPARE(w.DS->columnWidth(u"SLO_NAZWA"_s), ScaledWidth(200));
        QVERIFY(w.DS->isColumnVisible(u"SLO_PAR3"_s));
        w.reject();
    }

    void deleteAndCopy()
    {
        entry(83, u"01"_s, u"Jeden"_s);
        const int two = entry(83, u"02"_s, u"Dwa"_s, {{u"SLO_PAR3"_s, u"x"_s}});
        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(u"Usunąć rekord?"_s, false).expectAskDefaultNo(u"Usunąć rekord?"_s, true);
        TSLOWNIKF w;
        w.SLOWNIK = 83;
        w.show();
        w.NavDelete->click();
        QCOMPARE(count(83), 2);
        w.NavDelete->click();
        QCOMPARE(count(83), 1);
        QCOMPARE(w.currentId(), two);
        // The copy waits in the list with the source's code and values;
        // given a code of its own it is written when the window closes
        // and the question is answered "Tak".
        w.NavRefresh->click();
        QCOMPARE(count(83), 1);
        QCOMPARE(cell(w, u"SLO_KOD"_s), u"02"_s);
        QVERIFY(w.DS->model()->setData(w.DS->model()->index(w.DS->currentRow(), w.DS->columnOf(u"SLO_KOD"_s)),
                                       u"03"_s, Qt::EditRole));
        QCOMPARE(count(83), 1);
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
        w.reject();
        QCOMPARE(count(83), 2);
        QVERIFY(w.ID != two);
        QCOMPARE(stored(w.ID, u"SLO_KOD"_s).toString(), u"03"_s);
        QCOMPARE(stored(w.ID, u"SLO_PAR3"_s).toString(), u"x"_s);
    }

    // A memo kind's double click edits SLO_TEXT; the "Kolor" column's the colour.
    void memoAndColourCells()
    {
        const int terms = entry(299, QString(), u"Przelew 14 dni"_s);
        test::answerModal<TSYSF34>([](TSYSF34 &editor) {
            editor.ZRODLO->setValue(editor.POLE, u"Płatne w ciągu 14 dni"_s);
            return QDialog::Accepted;
        });
        TSLOWNIKF w;
        w.SLOWNIK = 299;
        w.show();
        QVERIFY(w.memoKind());
        w.DSDblClick(0, w.DS->columnOf(u"SLO_NAZWA"_s));
        QVERIFY(w.isVisible());
        QCOMPARE(stored(terms, u"SLO_TEXT"_s).toString(), u"Płatne w ciągu 14 dni"_s);
        w.reject();

        const int status = entry(17, u"1"_s, u"Nowe"_s, {{u"SLO_KOLOR"_s, 0}});
        // The colour dialog opens on the row's colour; the colour is stored
        // as the suite stores colours (blue, green, red from the high byte).
        QColor offered;
        test::answerModal<QColorDialog>([&offered](QColorDialog &dialog) {
            offered = dialog.currentColor();
            dialog.setCurrentColor(Qt::red);
            return QDialog::Accepted;
        });
        w.SLOWNIK = 17;
        w.show();
        QVERIFY(!w.memoKind());
        QVERIFY(w.DS->isColumnVisible(u"SLO_KOLOR"_s));
        w.DSDblClick(0, w.DS->columnOf(u"SLO_KOLOR"_s));
        QVERIFY(w.isVisible());
        QCOMPARE(offered, QColor(Qt::black));
        QCOMPARE(stored(status, u"SLO_KOLOR"_s).toInt(), 0x0000FF);
        // Cancelled: the colour stays.
        test::answerModal<QColorDialog>([](QColorDialog &dialog) {
            dialog.setCurrentColor(Qt::green);
            return QDialog::Rejected;
        });
        w.DSDblClick(0, w.DS->columnOf(u"SLO_KOLOR"_s));
        QCOMPARE(w.DS->model()->value(0, w.DS->columnOf(u"SLO_KOLOR"_s)).toInt(), 0x0000FF);
        w.reject();
    }

    // Two selected rows print alone; one selected row prints the whole list.
    void print()
    {
        const int pl = entry(4, u"PL"_s, u"Polska"_s);
        const int de = entry(4, u"DE"_s, u"Niemcy"_s);
        entry(4, u"CZ"_s, u"Czechy"_s);
        TSLOWNIKF w;
        w.SLOWNIK = 4;
        w.show();
        w.DS->model()->setKeyMarked(pl, true);
        QStringList texts = w.buildPrint().pageTexts(0);
        QVERIFY(texts.contains(u"ORB - Kraj"_s));
        QVERIFY(texts.contains(u"Czechy"_s));
        w.DS->model()->setKeyMarked(de, true);
        texts = w.buildPrint().pageTexts(0);
        QVERIFY(texts.contains(u"Polska"_s));
        QVERIFY(texts.contains(u"Niemcy"_s));
        QVERIFY(!texts.contains(u"Czechy"_s));
        QCOMPARE(w.DS->model()->markedCount(), 2);
        w.reject();
    }

    // The memo editor's ready texts and the main window's dictionary
    // actions come from this window.
    void installsOpeners()
    {
        installWindows();
        QVERIFY(bool(dictionaryTextPicker()));
        // The memo editor's picker shows this window on the kind; the chosen
        // row's name is the text, nothing when none is chosen.
        entry(600, u"A"_s, u"Gotowy tekst"_s);
        int shownKind = 0;
        test::answerModal<TSLOWNIKF>([&shownKind](TSLOWNIKF &w) {
            shownKind = w.SLOWNIK;
            w.PrzeniesDane();
        });
        QCOMPARE(dictionaryTextPicker()(600, u"Teksty standardowe"_s), std::optional<QString>(u"Gotowy tekst"_s));
        QCOMPARE(shownKind, 600);
        test::answerModal<TSLOWNIKF>([](TSLOWNIKF &) { return QDialog::Rejected; });
        QCOMPARE(dictionaryTextPicker()(600, u"Teksty standardowe"_s), std::nullopt);
        for (const QString &action : {u"ActPar1"_s, u"ActSlo15"_s, u"Action5"_s, u"Action9"_s, u"Action18"_s}) {
            QVERIFY2(hasOpener<MainWindowActionOpener>(action), qPrintable(action));
            setOpener<MainWindowActionOpener>(action, {});
        }
        setDictionaryTextPicker({});
    }
};

TMR_TEST_MAIN(DictionaryWindowTest)
#include "test_dictionary_window.moc"
