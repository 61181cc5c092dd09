/*
 * Exercises the attribute grid with real focus, key, mouse and wheel events and checks the outcome
 * in the database. The helpers define attributes and values by SQL, GridWindow shows a grid with a
 * second edit beside it, and moving the focus to that edit is what makes the grid write.
 * valueRows() then reads the table directly, so a test compares stored data and not what the grid
 * claims. Attributes and values have to be in the tables before Ready(), which builds the cells
 * from them. The last tests cover the underlying cell grid and the window that hosts the attribute
 * grid.
 */
#include "test_main.h"
#include "connected_database.h"
#include "keyboard_typing.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/login/sample_database.h"
#include "foundation/records/polish_formats.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/attribute_grid.h"
#include "foundation/ui/grid/site_attributes_window.h"
#include "platform/error.h"
#include "platform/money.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Serves as object type and as record number. The SQL in storeValue() and valueRows() spells out
// 10000, so a change here has to be made there as well.
constexpr int Company = 10000;

// Defines an attribute and attaches it to the object type by a template row.
int defineAttribute(const QSqlDatabase &db, const QString &name, const QString &kind, bool required = false,
                    int dictionary = 0, int objectType = Company)
{
    // Two rows are needed: the definition in satrdef, and in satrwar a template row with record
    // number 0 that ties it to the object type and says whether a value is required. Without the
    // template row the grid does not list the attribute.
    const int id = insertRow(db, u"satrdef"_s,
                             {{u"ATD_NAZWA"_s, name}, {u"ATD_TYP"_s, kind}, {u"ATD_SLOWNIK"_s, dictionary}})
                       .toInt();
    db::execute(db,
                u"INSERT INTO satrwar (ATW_OBI_ID, ATW_DOC_ID, ATW_ATD_ID, ATW_WYMAGANE) "
                u"VALUES (:OBI_ID, 0, :ATD_ID, :REQUIRED)"_s,
                {{u":OBI_ID"_s, objectType}, {u":ATD_ID"_s, id}, {u":REQUIRED"_s, required ? 1 : 0}});
    return id;
}

// Stores the company's value of an attribute in one column, as another program would.
void storeValue(const QSqlDatabase &db, int attribute, const QString &column, const QVariant &value)
{
    // A column name cannot be a bound value, so it is joined into the statement; callers pass
    // fixed names. The other value columns stay NULL.
    db::execute(db,
                u"INSERT INTO satrwar (ATW_OBI_ID, ATW_DOC_ID, ATW_ATD_ID, ATW_WYMAGANE, "_s + column
                    + u") VALUES (10000, 10000, :ATD_ID, 0, :VALUE)"_s,
                {{u":ATD_ID"_s, attribute}, {u":VALUE"_s, value}});
}

// The company's value rows of an attribute.
QList<QVariantMap> valueRows(const QSqlDatabase &db, int attribute)
{
    // The condition on the record number leaves out the template row with 0. The list is empty
    // before the first write, and more than one entry would mean that a change was inserted
    // instead of updated.
    QList<QVariantMap> rows;
    db::Query q(db, u"SELECT * FROM satrwar WHERE ATW_OBI_ID = 10000 AND ATW_DOC_ID = 10000 AND ATW_ATD_ID = :ID"_s);
    q.bind(u":ID"_s, attribute).exec();
    while (q.next()) {
        QVariantMap row;
        for (const QString &column : {u"ATW_OBI_ID"_s, u"ATW_DOC_ID"_s, u"ATW_ATD_ID"_s, u"ATW_WYMAGANE"_s,
                                      u"ATW_DATETIME"_s, u"ATW_INT"_s, u"ATW_MONEY"_s, u"ATW_VARCHAR"_s})
            row.insert(column, q.value(column));
        rows.append(row);
    }
    return rows;
}

// A form that counts its own clicks.
class ClickCountingForm : public QWidget
{
public:
    // Lets the calendar test tell whether a click that closes the calendar still reaches the form.
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++clicks;
        QWidget::mousePressEvent(event);
    }
};

// A window holding an attribute grid of the company and an edit to move the focus to.
struct GridWindow
{
    // The layout makes the window the parent of both widgets below, so it deletes them and the
    // plain pointers need no cleanup.
    ClickCountingForm window;
    TAttributeGrid *grid;
    QLineEdit *elsewhere;

    // Ready() comes last because it needs the connection and both numbers. The fixed size lets a
    // test decide whether the rows have to scroll.
    explicit GridWindow(const QSqlDatabase &db, QSize gridSize = {400, 300})
        : grid(new TAttributeGrid)
        , elsewhere(new QLineEdit)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(elsewhere);
        grid->setFixedSize(gridSize);
        grid->setConnection(db);
        grid->setObjectTypeId(Company);
        grid->setDocumentId(Company);
        window.show();
        window.activateWindow();
        // Focus events arrive in an active window only, and the grid's writing depends on them;
        // the warning helps to explain failures that follow when activation did not work.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
        grid->Ready();
    }

    // Null when the attribute is not in the grid or its value is shown in a list instead of an
    // edit.
    QLineEdit *edit(int attribute) const { return qobject_cast<QLineEdit *>(grid->valueControl(attribute)); }

    // Types over the value edit and leaves it, as a user does.
    void typeAndLeave(int attribute, const QString &text)
    {
        test::type(edit(attribute), text);
        // An empty text has no keys to send, so Backspace does the removing when a test wants to
        // empty a value.
        if (text.isEmpty())
            QTest::keyClick(edit(attribute), Qt::Key_Backspace);
        // Taking the focus away is the step that makes the grid check the text and store it.
        elsewhere->setFocus();
    }
};

} // namespace

// The attribute grid over satrdef and satrwar on the company's attributes
// (object type and record 10000): loading, column widths, writing each
// change at once through the row's unique key, formats and refused input,
// dictionary lists and colours, the date calendar, the type-free grid's
// wheel, and the site attributes window on the sample's attributes.
class AttributeGridTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

private slots:
    // Made anew for each test: the tests count rows, and one of them drops satrwar altogether.
    void init() { m_fixture = std::make_unique<test::ConnectedDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    // Covers the two cases in which no cells are built: no connection, which throws, and a
    // connection without attributes attached to the type.
    void readyNeedsConnectionAndAttachedAttributes()
    {
        TAttributeGrid grid;
        try {
            grid.Ready();
            QFAIL("Ready without a connection did not throw");
        } catch (const Error &e) {
            QCOMPARE(e.message(), u"Missing Connection"_s);
        }
        QVERIFY(grid.ControlsCollection().isEmpty());

        // An attribute of another object type is not attached to the company.
        defineAttribute(db(), u"Numer"_s, u"V"_s, false, 0, 50);
        grid.setConnection(db());
        grid.setObjectTypeId(Company);
        grid.setDocumentId(Company);
        grid.Ready();
        QVERIFY(grid.ControlsCollection().isEmpty());
        // Not even the heading labels are made when there is nothing to list.
        QVERIFY(grid.gridPanel()->findChildren<QLabel *>().isEmpty());
    }

    // The heading takes row 0, so two attributes give 3 rows, and attribute rows count from 1.
    void buildsHeadingAndOneRowPerAttributeInIdOrder()
    {
        const int first = defineAttribute(db(), u"Regon"_s, u"V"_s);
        const int second = defineAttribute(db(), u"Liczba"_s, u"I"_s);
        GridWindow w(db());
        QCOMPARE(w.grid->Fragmentation().rows, 3);
        QCOMPARE(w.grid->Fragmentation().columns, 2);
        QCOMPARE(qobject_cast<QLabel *>(w.grid->cellControl(0, 0))->text(), u"Atrybut"_s);
        QCOMPARE(qobject_cast<QLabel *>(w.grid->cellControl(0, 1))->text(), u"Wartość"_s);
        auto *name = qobject_cast<QLineEdit *>(w.grid->cellControl(1, 0));
        QCOMPARE(name->text(), u"Regon"_s);
        QVERIFY(name->isReadOnly());
        QCOMPARE(w.grid->cellControl(1, 1), w.grid->valueControl(first));
        QCOMPARE(w.grid->cellControl(2, 1), w.grid->valueControl(second));

        // The panel: rows x 21 + 1 high, the scaled widths + 1 wide; a rebuild frees the old cells.
        QCOMPARE(w.grid->gridPanel()->height(), 3 * 21 + 1);
        QCOMPARE(w.grid->gridPanel()->width(),
                 ScaledWidth(w.grid->ColumnsWidths().at(0)) + ScaledWidth(w.grid->ColumnsWidths().at(1)) + 1);
        // The rebuild takes the old control out of the panel at once but deletes it later, so both
        // states are checked in turn.
        const QPointer<QWidget> old = w.grid->valueControl(first);
        w.grid->Ready();
        // Still 3 rows times 2 columns; 12 would mean that the old cells were kept in the
        // collection.
        QCOMPARE(w.grid->ControlsCollection().size(), 6);
        QVERIFY(old && old->parent() == nullptr);
        // Deferred deletions normally wait for the event loop, which does not run here, so they
        // are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
    }

    // The widths fit 5.5 per character of the longest text, rounded half to even: 10 characters
    // give 55, 9 give 49.5 and so 50, 7 give 38.5 and so 38. The value column is at least as wide
    // as the name column, which is why the three-letter "abc" still gets 55; 20 characters widen
    // it to 110.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("valueWidth");
        QTest::newRow("10 characters") << u"Abcdefghij"_s << u"abc"_s << 55 << 55;
        QTest::newRow("9 characters, half to even") << u"Abcdefghi"_s << QString() << 50 << 50;
        QTest::newRow("7 characters, half to even") << u"Abcdefg"_s << u"abc"_s << 38 << 38;
        QTest::newRow("a longer value") << u"Abcdefg"_s << u"abcdefghijklmnopqrst"_s << 38 << 110;
    }

    // Uses a bare grid that is not shown, as the widths are known once Ready() has run.
    void columnWidths()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, nameWidth);
        QFETCH(int, valueWidth);
        const int id = defineAttribute(db(), name, u"V"_s);
        // A shorter second name shows that the longest one decides the width and not the last.
        defineAttribute(db(), u"Abc"_s, u"I"_s);
        // An empty value in the data row means that no value row is stored at all.
        if (!value.isEmpty())
            storeValue(db(), id, u"ATW_VARCHAR"_s, value);
        TAttributeGrid grid;
        grid.setConnection(db());
        grid.setObjectTypeId(Company);
        grid.setDocumentId(Company);
        grid.Ready();
        QCOMPARE(grid.ColumnsWidths(), (QList<int>{nameWidth, valueWidth}));
    }

    // Goes through insert, update and emptying of one text, and expects the same single row each
    // time.
    void textIsWrittenOnLeavingAndKeepsOneRow()
    {
        const int id = defineAttribute(db(), u"Regon"_s, u"V"_s);
        GridWindow w(db());
        // Loading a record without a value must not create a row for it.
        QVERIFY(valueRows(db(), id).isEmpty());

        w.typeAndLeave(id, u"abc"_s);
        QList<QVariantMap> rows = valueRows(db(), id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_OBI_ID"_s).toInt(), Company);
        QCOMPARE(rows.at(0).value(u"ATW_DOC_ID"_s).toInt(), Company);
        QCOMPARE(rows.at(0).value(u"ATW_WYMAGANE"_s).toInt(), 0);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), u"abc"_s);
        // An attribute of kind V uses ATW_VARCHAR; the three columns of the other kinds have to
        // stay NULL.
        QVERIFY(rows.at(0).value(u"ATW_INT"_s).isNull());
        QVERIFY(rows.at(0).value(u"ATW_MONEY"_s).isNull());
        QVERIFY(rows.at(0).value(u"ATW_DATETIME"_s).isNull());

        w.typeAndLeave(id, u"abd"_s);
        rows = valueRows(db(), id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), u"abd"_s);

        // Emptying a text stores an empty text.
        w.typeAndLeave(id, QString());
        rows = valueRows(db(), id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), QString());
        // An empty QString also equals the text of a NULL, so this line is what tells the two
        // apart. Dates and numbers behave differently, see emptiedDateAndNumbersStoreNull.
        QVERIFY(!rows.at(0).value(u"ATW_VARCHAR"_s).isNull());
    }

    // Both grids have seen no row, so the second one's knowledge is out of date when it writes.
    // The key of type, record and attribute has to lead it to the row of the first, and the later
    // text stays.
    void twoWorkstationsWritingAtOnceLeaveOneRow()
    {
        const int id = defineAttribute(db(), u"Regon"_s, u"V"_s);
        // Both load while the record has no value row yet.
        GridWindow first(db());
        GridWindow second(m_fixture->dane().FDPOLACZENIE());
        first.typeAndLeave(id, u"pierwszy"_s);
        second.typeAndLeave(id, u"drugi"_s);
        const QList<QVariantMap> rows = valueRows(db(), id);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), u"drugi"_s);
    }

    // Dropping the table after the grid has loaded makes the next write fail while the display is
    // intact.
    void refusedWriteIsShownAndNotRetried()
    {
        const int id = defineAttribute(db(), u"Regon"_s, u"V"_s);
        GridWindow w(db());
        db::executeDirect(db(), u"DROP TABLE satrwar"_s);
        {
            test::ScriptedMessages messages;
            // One message is announced although the edit is left twice below, so a second attempt
            // to write would bring up one that is not expected.
            messages.expectError(u"Nie można zapisać wartości atrybutu „Regon”.\nZmiany nie zostały zapisane."_s);
            w.typeAndLeave(id, u"abc"_s);
            // Entering and leaving the edit again writes nothing more.
            w.edit(id)->setFocus();
            w.elsewhere->setFocus();
        }
        // The user's text stays in the edit after the failure and is not put back to the stored
        // value.
        QCOMPARE(w.edit(id)->text(), u"abc"_s);
    }

    // Numbers are grouped while the edit lacks the focus and plain while it has it, so that
    // grouping blanks do not get in the way of typing.
    void numbersShowTheirFormats()
    {
        const int whole = defineAttribute(db(), u"Liczba"_s, u"I"_s);
        const int amount = defineAttribute(db(), u"Kwota"_s, u"M"_s);
        storeValue(db(), whole, u"ATW_INT"_s, 1234567);
        GridWindow w(db());
        QCOMPARE(w.edit(whole)->text(), u"1 234 567"_s);
        w.edit(whole)->setFocus();
        QCOMPARE(w.edit(whole)->text(), u"1234567"_s);
        w.elsewhere->setFocus();
        QCOMPARE(w.edit(whole)->text(), u"1 234 567"_s);
        // Passing through the edit without a change must not add a row.
        QVERIFY(valueRows(db(), whole).size() == 1);

        // Typed with the Polish decimal comma and stored as a number; Money compares the raw
        // amounts, so the way the database spells them does not matter.
        w.typeAndLeave(amount, u"1234,5"_s);
        QList<QVariantMap> rows = valueRows(db(), amount);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(Money::fromVariant(rows.at(0).value(u"ATW_MONEY"_s)).raw(), Money::fromText(u"1234.5").raw());
        QVERIFY(rows.at(0).value(u"ATW_VARCHAR"_s).isNull());
        QCOMPARE(w.edit(amount)->text(), u"1 234,5"_s);
        w.edit(amount)->setFocus();
        QCOMPARE(w.edit(amount)->text(), u"1234,5"_s);
        w.elsewhere->setFocus();

        // A whole number typed with blanks and the amount read again after a reload.
        w.typeAndLeave(whole, u"2 000"_s);
        QCOMPARE(valueRows(db(), whole).at(0).value(u"ATW_INT"_s).toInt(), 2000);
        w.grid->Ready();
        QCOMPARE(w.edit(amount)->text(), u"1 234,5"_s);
        QCOMPARE(w.edit(whole)->text(), u"2 000"_s);
    }

    // The five texts fail for different reasons: a letter, a fraction that is not rounded away, a
    // number above the 32-bit limit of 2147483647, a second comma, and a day that February lacks.
    void refusedTextIsKeptAndNotWritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole number") << u"I"_s << u"12x"_s << invalidIntegerText(u"12x"_s);
        QTest::newRow("fraction in a whole number") << u"I"_s << u"1,5"_s << invalidIntegerText(u"1,5"_s);
        QTest::newRow("beyond the column") << u"I"_s << u"3000000000"_s << invalidIntegerText(u"3000000000"_s);
        QTest::newRow("amount") << u"M"_s << u"12,3,4"_s << invalidNumberText(u"12,3,4"_s);
        QTest::newRow("date") << u"D"_s << u"2024-02-30"_s << invalidDateText(u"2024-02-30"_s);
    }

    // A refused text leads to one warning and no row, and stays in the edit so that the user can
    // correct it.
    void refusedTextIsKeptAndNotWritten()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const int id = defineAttribute(db(), u"Wartość"_s, kind);
        GridWindow w(db());
        {
            test::ScriptedMessages messages;
            // Announced before typing, because the warning appears while the edit is being left.
            messages.expectWarning(message);
            w.typeAndLeave(id, typed);
        }
        QVERIFY(valueRows(db(), id).isEmpty());
        QCOMPARE(w.edit(id)->text(), typed);
    }

    // One row per kind whose column can hold no empty text; `stored` is the value present before
    // the grid loads.
    void emptiedDateAndNumbersStoreNull_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("date") << u"D"_s << u"ATW_DATETIME"_s << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        QTest::newRow("whole number") << u"I"_s << u"ATW_INT"_s << QVariant(7);
        QTest::newRow("amount") << u"M"_s << u"ATW_MONEY"_s << QVariant(u"12.5000"_s);
    }

    // The row itself remains and its value becomes NULL, so the record still has exactly one row
    // for the attribute.
    void emptiedDateAndNumbersStoreNull()
    {
        QFETCH(QString, kind);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        const int id = defineAttribute(db(), u"Wartość"_s, kind);
        storeValue(db(), id, column, stored);
        GridWindow w(db());
        // Makes sure that the stored value was loaded; otherwise emptying the edit would change
        // nothing and the rest would prove little.
        QVERIFY(!w.edit(id)->text().isEmpty());
        w.typeAndLeave(id, QString());
        const QList<QVariantMap> rows = valueRows(db(), id);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.at(0).value(column).isNull());
    }

    // Here satrwar holds a value for an attribute that has no template row, as after detaching it
    // from the type. Writing a neighbouring attribute must leave that value as it is.
    void unattachedValueIsNeitherShownNorChanged()
    {
        const int attached = defineAttribute(db(), u"Regon"_s, u"V"_s);
        const int unattached = insertRow(db(), u"satrdef"_s, {{u"ATD_NAZWA"_s, u"Stary"_s}, {u"ATD_TYP"_s, u"V"_s}}).toInt();
        storeValue(db(), unattached, u"ATW_VARCHAR"_s, u"stary"_s);
        GridWindow w(db());
        // The heading and the attached attribute; the other one has no row and so no control.
        QCOMPARE(w.grid->Fragmentation().rows, 2);
        QVERIFY(!w.grid->valueControl(unattached));
        w.typeAndLeave(attached, u"nowy"_s);
        const QList<QVariantMap> rows = valueRows(db(), unattached);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), u"stary"_s);
    }

    // Dictionary 56 feeds the list and 57 must not leak into it. The colour for required values
    // applies to the edit of `code`, but not to the list of `region`, although both are required.
    void dictionaryListAndRequiredColour()
    {
        for (const QString &name : {u"lubuskie"_s, u"opolskie"_s})
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 56}, {u"SLO_NAZWA"_s, name}});
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 57}, {u"SLO_NAZWA"_s, u"inny"_s}});
        const int region = defineAttribute(db(), u"Województwo"_s, u"S"_s, true, 56);
        const int code = defineAttribute(db(), u"Kod"_s, u"V"_s, true);
        const int note = defineAttribute(db(), u"Uwagi"_s, u"V"_s);
        GridWindow w(db());

        const QColor obligatory(255, 128, 0);
        QCOMPARE(w.edit(code)->palette().color(QPalette::Base), obligatory);
        QVERIFY(w.edit(note)->palette().color(QPalette::Base) != obligatory);
        auto *list = qobject_cast<QComboBox *>(w.grid->valueControl(region));
        QVERIFY(list);
        QVERIFY(list->palette().color(QPalette::Base) != obligatory);

        list->setFocus();
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered.append(list->itemText(i));
        // The blank entry is removed and the names are sorted, so the comparison depends neither
        // on the one nor on the order.
        offered.removeAll(QString());
        offered.sort();
        QCOMPARE(offered, (QStringList{u"lubuskie"_s, u"opolskie"_s}));

        const int index = list->findText(u"opolskie"_s);
        list->setCurrentIndex(index);
        // QComboBox sends activated for a user's choice and not for setCurrentIndex(), so the
        // signal is sent by hand; the value is in the table right after it.
        emit list->activated(index);
        const QList<QVariantMap> rows = valueRows(db(), region);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value(u"ATW_VARCHAR"_s).toString(), u"opolskie"_s);
        w.grid->Ready();
        // Ready() has replaced the cells, so the earlier pointer must not be used any more.
        list = qobject_cast<QComboBox *>(w.grid->valueControl(region));
        QCOMPARE(list->currentText(), u"opolskie"_s);

        // A wheel turned over the list without the focus leaves the name alone.
        w.elsewhere->setFocus();
        // One notch down would select the next entry if the list took the event. Left unaccepted,
        // the event is free to go on to the parent, where it can scroll the grid.
        QWheelEvent turn(QPointF(5, 5), QPointF(list->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &turn);
        QVERIFY(!turn.isAccepted());
        QCOMPARE(list->currentText(), u"opolskie"_s);
        QCOMPARE(valueRows(db(), region).at(0).value(u"ATW_VARCHAR"_s).toString(), u"opolskie"_s);
    }

    // Opens the calendar over an edit by double click and closes it in five ways. Before each
    // close a different day is selected, so the table shows whether the day was taken.
    void calendarStaysInsideAndHandsOverItsDate()
    {
        // Thirty rows and the heading need 31 * 21 + 1 = 652 pixels, more than the grid's height
        // of 400, so the last edit is at the bottom edge after scrolling.
        QList<int> dates;
        for (int i = 1; i <= 30; ++i)
            dates.append(defineAttribute(db(), u"Data "_s + QString::number(i), u"D"_s));
        const int last = dates.last();
        storeValue(db(), last, u"ATW_DATETIME"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        GridWindow w(db(), {500, 400});
        w.grid->verticalScrollBar()->setValue(w.grid->verticalScrollBar()->maximum());
        QLineEdit *edit = w.edit(last);
        edit->setFocus();

        QTest::mouseDClick(edit, Qt::LeftButton);
        QVERIFY(w.grid->calendarShown());
        QCalendarWidget *calendar = w.grid->calendar();
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 5));
        // Centred over the edit it would reach past the grid's bottom and left edge.
        QVERIFY2(w.grid->rect().contains(calendar->geometry()), "the calendar leaves the grid");
        // Its place is corrected just as far as needed: the calendar touches the grid's bottom and
        // left edges.
        QCOMPARE(calendar->geometry().bottom(), w.grid->rect().bottom());
        QCOMPARE(calendar->geometry().left(), 0);

        // Escape closes without the date.
        calendar->setSelectedDate(QDate(2024, 4, 9));
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!w.grid->calendarShown());
        QCOMPARE(db::toDate(valueRows(db(), last).at(0).value(u"ATW_DATETIME"_s)), QDate(2024, 3, 5));

        // A click on the grid's panel closes it without the date.
        QTest::mouseDClick(edit, Qt::LeftButton);
        QVERIFY(w.grid->calendarShown());
        calendar->setSelectedDate(QDate(2024, 4, 10));
        QTest::mouseClick(w.grid->gridPanel(), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(!w.grid->calendarShown());
        QCOMPARE(db::toDate(valueRows(db(), last).at(0).value(u"ATW_DATETIME"_s)), QDate(2024, 3, 5));

        // So does a click on the form, whose own click still follows.
        QTest::mouseDClick(edit, Qt::LeftButton);
        QVERIFY(w.grid->calendarShown());
        w.window.clicks = 0;
        // Two pixels from the lower right corner lies the layout's margin, so the click hits the
        // form itself and not the grid or the other edit.
        QTest::mouseClick(&w.window, Qt::LeftButton, {}, QPoint(w.window.width() - 2, w.window.height() - 2));
        QVERIFY(!w.grid->calendarShown());
        QCOMPARE(w.window.clicks, 1);
        QCOMPARE(db::toDate(valueRows(db(), last).at(0).value(u"ATW_DATETIME"_s)), QDate(2024, 3, 5));

        // Enter takes it.
        QTest::mouseDClick(edit, Qt::LeftButton);
        calendar->setSelectedDate(QDate(2024, 4, 11));
        // The key goes to the edit, not to the calendar, and still confirms the selected day.
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!w.grid->calendarShown());
        QCOMPARE(db::toDate(valueRows(db(), last).at(0).value(u"ATW_DATETIME"_s)), QDate(2024, 4, 11));
        QCOMPARE(edit->text(), u"2024-04-11"_s);

        // A date of an attribute without a value inserts its row.
        const int first = dates.first();
        // Back to the top, so that the first edit is visible; there the calendar must not reach
        // above the grid.
        w.grid->verticalScrollBar()->setValue(0);
        QTest::mouseDClick(w.edit(first), Qt::LeftButton);
        QVERIFY(w.grid->calendar()->geometry().top() >= 0);
        w.grid->calendar()->setSelectedDate(QDate(2025, 1, 2));
        emit w.grid->calendar()->activated(QDate(2025, 1, 2));
        QCOMPARE(db::toDate(valueRows(db(), first).at(0).value(u"ATW_DATETIME"_s)), QDate(2025, 1, 2));
    }

    // Uses the plain cell grid with labels, so no database takes part. The callback supplies the
    // control for each cell.
    void wheelScrollsByItsDeltaInsideOnly()
    {
        TTypeFreeGrid grid;
        grid.setOnCellCreate([](TTypeFreeGrid &, int row, int column) {
            return new QLabel(QString::number(row) + u':' + QString::number(column));
        });
        grid.SetFragmentation(40, 2);
        QCOMPARE(grid.ControlsCollection().size(), 80);
        // Cells are collected row by row: (0,0), (0,1), (1,0), and so (1,1) at index 3.
        QCOMPARE(grid.ControlsCollection().at(3).row, 1);
        QCOMPARE(grid.ControlsCollection().at(3).column, 1);
        // Forty rows at 21 + 1 give 841 pixels, far more than the window's 200, so the scroll
        // values below stay clear of the upper limit.
        QCOMPARE(grid.gridPanel()->size(), QSize(2 * ScaledWidth(121) + 1, 40 * 21 + 1));
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Takes a point in grid coordinates and reports whether the event was accepted. It is sent
        // to the viewport even for a point outside, so the grid itself has to check the position.
        const auto turn = [&](QPoint at, int delta) {
            const QPointF local = grid.viewport()->mapFromGlobal(grid.mapToGlobal(at));
            QWheelEvent event(local, QPointF(grid.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grid.viewport(), &event);
            return event.isAccepted();
        };
        // The delta counts one to one as pixels: 200 - 120 = 80 when turned up, and 200 + 120 =
        // 320 when turned down.
        grid.verticalScrollBar()->setValue(200);
        QVERIFY(turn({50, 50}, 120));
        QCOMPARE(grid.verticalScrollBar()->value(), 80);
        grid.verticalScrollBar()->setValue(200);
        QVERIFY(turn({50, 50}, -120));
        QCOMPARE(grid.verticalScrollBar()->value(), 320);
        // y = 400 lies below the grid's height of 200, so the event is refused and the position
        // stays at 320.
        QVERIFY(!turn({50, 400}, 120));
        QCOMPARE(grid.verticalScrollBar()->value(), 320);
    }

    // Opens the window twice: the first time a value is stored by leaving the edit, the second
    // time by closing the window.
    void siteAttributesWindowWritesAtOnce()
    {
        WriteSampleSiteAttributes(db());
        for (const QString &name : {u"wielkopolskie"_s, u"mazowieckie"_s})
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 56}, {u"SLO_NAZWA"_s, name}});
        // Looked up by name, since the ids come from the database.
        const int code =
            db::selectValue(db(), u"SELECT ATD_ID FROM satrdef WHERE ATD_NAZWA = :N"_s, {{u":N"_s, u"Kod PKD"_s}}).toInt();

        auto window = std::make_unique<TKALMOF38>();
        QCOMPARE(window->windowTitle(), u"KALMOF38"_s);
        QCOMPARE(window->AttributeGrid->ObjectTypeId(), 10000);
        QCOMPARE(window->AttributeGrid->DocumentId(), 10000);
        // 33023 is 128 * 256 + 255, the colour 255, 128, 0 of the required edits above with red in
        // the lowest byte.
        QCOMPARE(window->AttributeGrid->ObligatoryColor(), 33023);
        QCOMPARE(window->AttributeGrid->Connection().connectionName(), m_fixture->dane().FDPOLACZENIE().connectionName());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        TAttributeGrid *grid = window->AttributeGrid;
        // The heading and the five sample attributes.
        QCOMPARE(grid->Fragmentation().rows, 6);
        QStringList shown;
        for (int row = 1; row < 6; ++row) {
            QWidget *value = grid->cellControl(row, 1);
            // A dictionary attribute is shown in a list and the others in edits, so the text is
            // read according to the control's type.
            shown.append(qobject_cast<QLineEdit *>(value) ? qobject_cast<QLineEdit *>(value)->text()
                                                          : qobject_cast<QComboBox *>(value)->currentText());
        }
        QCOMPARE(shown, (QStringList{u"2005-03-01"_s, u"25"_s, u"50 000"_s, u"wielkopolskie"_s, QString()}));

        auto *edit = qobject_cast<QLineEdit *>(grid->valueControl(code));
        test::type(edit, u"25.62.Z"_s);
        // Moves the focus to the attribute defined just before, which relies on consecutive ids in
        // the sample.
        grid->valueControl(code - 1)->setFocus();
        QCOMPARE(valueRows(db(), code).at(0).value(u"ATW_VARCHAR"_s).toString(), u"25.62.Z"_s);
        window.reset();

        // A second window has to read the code from the table, as the first one is gone.
        TKALMOF38 again;
        again.show();
        edit = qobject_cast<QLineEdit *>(again.AttributeGrid->valueControl(code));
        QCOMPARE(edit->text(), u"25.62.Z"_s);
        // Closing hands over what was typed last.
        test::type(edit, u"25.11.Z"_s);
        // No focus change comes before this, so closing itself has to store the pending text.
        again.reject();
        QCOMPARE(valueRows(db(), code).at(0).value(u"ATW_VARCHAR"_s).toString(), u"25.11.Z"_s);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, below.
TMR_TEST_MAIN(AttributeGridTest)
#include "test_attribute_grid.moc"
