#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QToolButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

namespace {

// Types into the grid as a user does: the first key opens the cell's
// editor, the others go to whatever has the focus then.
void typeKeys(QTableView *view, const QString &text)
{
    view->setFocus();
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// A key to whatever has the focus; an editor hands its text over on Enter
// once the events queued by the key have run.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}

// Types into whatever has the focus (an open cell editor, or the grid,
// whose first key opens one).
void typeHere(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

// The dictionary grid by keyboard on the countries: Escape drops the typing
// of a cell, and then what was written into the row since the cursor came
// to it; Tab on the last column leaves the grid instead of running into the
// next country. A new row (Insert, "Kopiuj wiersz") is typed cell by cell
// and written when it is left; Escape drops it, after "Czy zapisać zmiany ?"
// once it was typed into.
class DictionaryKeyboardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    int m_czech = 0;
    int m_germany = 0;

    QSqlDatabase db() const { return m_database->db(); }

    int countries()
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 4"_s).toInt();
    }

    int entry(const QString &code, const QString &name)
    {
        return insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 4}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, name}})
            .toInt();
    }

    QString stored(int id, const QString &field)
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}})
            .toString();
    }

    // The window on the countries, active, with the cursor on a cell of Czechy.
    void open(TSLOWNIKF &w, const QString &field)
    {
        w.SLOWNIK = 4;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const std::optional<int> row = w.DS->model()->rowOfKey(m_czech);
        QVERIFY(row);
        w.DS->setCurrentRow(*row);
        w.DS->view()->setCurrentIndex(w.DS->model()->index(*row, w.DS->columnOf(field)));
        w.DS->view()->setFocus();
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        entry(u"PL"_s, u"Polska"_s);
        m_czech = entry(u"CZ"_s, u"Czechy"_s);
        m_germany = entry(u"DE"_s, u"Niemcy"_s);
    }

    void cleanup()
    {
        m_database.reset();
        wSYSTEM.clear();
    }

    void escapeLeavesTheStoredRow()
    {
        TSLOWNIKF w;
        open(w, u"SLO_NAZWA"_s);
        QTableView *view = w.DS->view();

        // Escape in the open cell drops its typing.
        typeKeys(view, u"Xyz"_s);
        QVERIFY(w.DS->isEditing());
        press(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(stored(m_czech, u"SLO_NAZWA"_s), u"Czechy"_s);

        // A cell handed over (written), then Escape: the row as it was.
        typeKeys(view, u"Xyz"_s);
        press(Qt::Key_Return);
        QCOMPARE(stored(m_czech, u"SLO_NAZWA"_s), u"Xyz"_s);
        press(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(stored(m_czech, u"SLO_NAZWA"_s), u"Czechy"_s);
        QCOMPARE(stored(m_czech, u"SLO_KOD"_s), u"CZ"_s);
        QCOMPARE(stored(m_germany, u"SLO_NAZWA"_s), u"Niemcy"_s);

        // With nothing to undo Escape closes the window.
        press(Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Tab on the last shown column (and Ctrl+Tab anywhere) moves the focus
    // out of the grid; the row stays current and no other row is opened.
    void tabLeavesTheGridAtItsEnd()
    {
        TSLOWNIKF w;
        open(w, u"SLO_KOD"_s);
        QTableView *view = w.DS->view();
        QHeaderView *header = view->horizontalHeader();
        int last = -1;
        for (int visual = 0; visual < header->count(); ++visual) {
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                last = header->logicalIndex(visual);
        }
        QVERIFY(last >= 0);

        QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!view->hasFocus());

        view->setFocus();
        view->setCurrentIndex(w.DS->model()->index(view->currentIndex().row(), last));
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(!view->hasFocus());
        QCOMPARE(w.DS->currentKey().toInt(), m_czech);
        QVERIFY(!w.DS->isEditing());
        w.reject();
    }

    // Insert, "FR", Tab, "Francja", Enter: the cursor stays in the new row,
    // from the code to "Nazwa", and nothing is written until the row is
    // left; then it is stored with both and the cursor stays where it went.
    void newRowTypedCellByCell()
    {
        TSLOWNIKF w;
        open(w, u"SLO_KOD"_s);
        QTableView *view = w.DS->view();
        press(Qt::Key_Insert);
        const std::optional<int> fresh = w.DS->model()->newRow();
        QVERIFY(fresh);
        QCOMPARE(view->currentIndex().row(), *fresh);
        QCOMPARE(view->currentIndex().column(), w.DS->columnOf(u"SLO_KOD"_s));

        typeKeys(view, u"FR"_s);
        press(Qt::Key_Tab);
        QCOMPARE(view->currentIndex().row(), *fresh);
        QCOMPARE(view->currentIndex().column(), w.DS->columnOf(u"SLO_NAZWA"_s));
        QCOMPARE(countries(), 3);
        typeHere(u"Francja"_s);
        press(Qt::Key_Return);
        QCOMPARE(countries(), 3);
        QCOMPARE(w.DS->model()->newRow(), fresh);

        view->setFocus();
        press(Qt::Key_Up);
        QTRY_COMPARE(countries(), 4);
        const QVariant france = db::selectValue(
            db(), u"SELECT SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = 4 AND SLO_KOD = 'FR'"_s);
        QCOMPARE(france.toString(), u"Francja"_s);
        QVERIFY(!w.DS->model()->newRow());
        QVERIFY(w.DS->currentKey().toInt() > 0);
        QCOMPARE(w.DS->model()->value(w.DS->currentRow(), u"SLO_KOD"_s).toString().trimmed(), u"PL"_s);
        w.reject();
        QCOMPARE(countries(), 4);
    }

    // A new row with a name and no code is refused in Polish when it is
    // left, the cursor going back to it; Escape then drops it unwritten.
    void newRowWithoutCodeRefused()
    {
        TSLOWNIKF w;
        open(w, u"SLO_KOD"_s);
        QTableView *view = w.DS->view();
        press(Qt::Key_Insert);
        const std::optional<int> fresh = w.DS->model()->newRow();
        QVERIFY(fresh);
        view->setCurrentIndex(w.DS->model()->index(*fresh, w.DS->columnOf(u"SLO_NAZWA"_s)));
        typeKeys(view, u"Hiszpania"_s);
        press(Qt::Key_Return);
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Wiersz bez kodu nie może być zapisany w słowniku „Kraj”. Wpisz kod."_s);
            view->setFocus();
            press(Qt::Key_Up);
            QTRY_COMPARE(messages.pending(), 0);
        }
        QTRY_COMPARE(w.DS->currentRow(), *fresh);
        QCOMPARE(countries(), 3);

        view->setFocus();
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            press(Qt::Key_Escape);
        }
        QVERIFY(w.isVisible());
        QVERIFY(!w.DS->model()->newRow());
        QCOMPARE(w.DS->model()->rowCount(), 3);
        w.reject();
        QCOMPARE(countries(), 3);
    }

    // A finished new row (Insert, "FR", Tab, "Francja", Enter) is not
    // dropped by Escape without "Czy zapisać zmiany ?": "Tak" writes it as
    // leaving it does and the window stays; closing with one asks the same,
    // "Nie" dropping it.
    void escapeAsksBeforeDroppingATypedRow()
    {
        TSLOWNIKF w;
        open(w, u"SLO_KOD"_s);
        QTableView *view = w.DS->view();
        const auto typeRow = [&](const QString &code, const QString &name) {
            view->setFocus();
            press(Qt::Key_Insert);
            typeKeys(view, code);
            press(Qt::Key_Tab);
            typeHere(name);
            press(Qt::Key_Return);
            QVERIFY(w.DS->model()->newRow());
        };
        typeRow(u"FR"_s, u"Francja"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            press(Qt::Key_Escape);
        }
        QVERIFY(w.isVisible());
        QCOMPARE(countries(), 4);
        QVERIFY(!w.DS->model()->newRow());

        // The focus on a button: Escape is the window's, with the same question.
        typeRow(u"ES"_s, u"Hiszpania"_s);
        w.BDrukuj->setFocus();
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            press(Qt::Key_Escape);
        }
        QVERIFY(w.isVisible());
        QVERIFY(!w.DS->model()->newRow());
        QCOMPARE(countries(), 4);

        typeRow(u"IT"_s, u"Italia"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.close();
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(countries(), 5);
    }

    // "Kopiuj wiersz" with the focus kept on its button: Escape drops the
    // copy without a word (no refusal of its code) and the window stays;
    // the next showing starts in the grid on the first row, wherever the
    // focus was at the close.
    void copyDroppedWhereverTheFocusIs()
    {
        TSLOWNIKF w;
        open(w, u"SLO_NAZWA"_s);
        w.NavRefresh->setFocus();
        w.NavRefresh->click();
        QVERIFY(w.DS->model()->newRow());
        QVERIFY(w.NavRefresh->hasFocus());
        press(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!w.DS->model()->newRow());
        QCOMPARE(countries(), 3);

        w.NavLast->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        w.SLOWNIK = 4;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(QApplication::focusWidget(), w.DS->view());
        QCOMPARE(w.DS->currentRow(), 0);
        w.reject();
        QCOMPARE(countries(), 3);
        QCOMPARE(stored(m_czech, u"SLO_KOD"_s), u"CZ"_s);
    }

    // "Kopiuj wiersz" wears a copy icon, not the reload arrow; Escape on
    // the copy drops it without a word and the window stays open.
    void escapeDropsACopy()
    {
        TSLOWNIKF w;
        open(w, u"SLO_NAZWA"_s);
        const QImage reload = w.style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16).toImage();
        const QImage copy = w.NavRefresh->icon().pixmap(16).toImage();
        QVERIFY(!copy.isNull());
        QVERIFY(copy != reload);

        w.NavRefresh->click();
        QVERIFY(w.DS->model()->newRow());
        QCOMPARE(w.DS->model()->value(w.DS->currentRow(), u"SLO_NAZWA"_s).toString(), u"Czechy"_s);
        w.DS->view()->setFocus();
        press(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!w.DS->model()->newRow());
        QCOMPARE(w.DS->model()->rowCount(), 3);
        w.reject();
        QCOMPARE(countries(), 3);
    }
};

TMR_TEST_MAIN(DictionaryKeyboardTest)
#include "test_keyboard.moc"
