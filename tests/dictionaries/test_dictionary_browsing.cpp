#include "test_main.h"
#include "connected_database.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

// Browsing kinds one after another through the program's one dictionary
// window, as the main window's actions open them: what one kind left
// behind (its result, an open cell editor) never becomes a row of the next.
class DictionaryBrowsingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    void entry(int kind, const QString &code, const QString &name)
    {
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, code}, {u"SLO_NAZWA"_s, name}});
    }

    QStringList rows(const QString &where = u"1 = 1"_s)
    {
        QStringList texts;
        db::Query query(db(), u"SELECT SLO_SLOWNIK, SLO_KOD, SLO_NAZWA FROM slownik WHERE "_s + where
                                  + u" ORDER BY SLO_ID"_s);
        query.exec();
        while (query.next())
            texts.append(query.value(0).toString() + u'|' + query.value(1).toString() + u'|' + query.value(2).toString());
        return texts;
    }

    // Opens the kind as the main window does; `steps` run inside its modal loop.
    static void open(int kind, const std::function<void(TSLOWNIKF &)> &steps)
    {
        TSLOWNIKF &w = SLOWNIKF();
        QTimer::singleShot(0, &w, [&w, steps] {
            steps(w);
            if (w.isVisible())
                w.reject();
        });
        OpenDictionary(kind);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s); // a user who may write
        wSYSTEM.set(2, u"JAN"_s);
        // The grid's two views share one delegate: an editor is handed only
        // to the view that opened it.
        QTest::failOnWarning(QRegularExpression(u"does not belong to this view"_s));
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        delete &SLOWNIKF();
        m_database.reset();
    }

    void browsingWritesNothing_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::newRow("countries") << CountryKind << false << QString() << false;
        QTest::newRow("units") << 41 << false << QString() << false;
        QTest::newRow("editor left open") << CountryKind << true << QString() << false;
        QTest::newRow("editor typed into") << 41 << true << u"kg"_s << false;
        QTest::newRow("editor closed by Enter") << 41 << true << u"kg"_s << true;
    }

    void browsingWritesNothing()
    {
        QFETCH(int, first);
        QFETCH(bool, editorOpen);
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        entry(CountryKind, u"CZ"_s, u"Czechy"_s);
        entry(CountryKind, u"PL"_s, u"Polska"_s);
        entry(41, QString(), u"godz"_s);
        entry(41, QString(), u"szt"_s);
        // Window placements (kind 40) and the user's grid settings (kind 501)
        // are the window's own; no other row may change.
        const QString entries = u"SLO_SLOWNIK NOT IN (40, 501)"_s;
        const QStringList before = rows(entries);

        QString editedField;
        open(first, [&](TSLOWNIKF &w) {
            QVERIFY(w.DS->model()->totalRowCount() > 0);
            if (!editorOpen)
                return;
            // A cell editor on the first row's first visible column, left open.
            QTableView *view = w.DS->view();
            for (const QString &field : w.DS->fieldsInDisplayOrder(true)) {
                if (field == u"SLO_KOD"_s || field == u"SLO_NAZWA"_s) {
                    editedField = field;
                    break;
                }
            }
            const QModelIndex cell = w.DS->model()->index(0, w.DS->columnOf(editedField));
            view->setCurrentIndex(cell);
            view->edit(cell);
            auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
            QVERIFY(editor);
            if (!typed.isEmpty()) {
                editor->selectAll();
                QTest::keyClicks(editor, typed);
            }
            if (enter)
                QTest::keyClick(editor, Qt::Key_Return);
        });
        int shown = -1;
        open(ExtraFieldKind, [&](TSLOWNIKF &w) { shown = w.DS->model()->totalRowCount(); });
        QCOMPARE(shown, 0);
        QCOMPARE(rows(u"SLO_SLOWNIK = 110"_s), QStringList());

        // What was typed went into the row the editor was opened on (the
        // first unit, by name); nothing else changed.
        QStringList expected = before;
        if (!typed.isEmpty()) {
            QCOMPARE(editedField, u"SLO_NAZWA"_s);
            expected.replace(expected.indexOf(u"41||godz"_s), u"41||"_s + typed);
        }
        QCOMPARE(rows(entries).join(u", "_s), expected.join(u", "_s));
    }
};

TMR_TEST_MAIN(DictionaryBrowsingTest)
#include "test_dictionary_browsing.moc"
