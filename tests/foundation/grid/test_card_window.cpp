/*
 * Drives a card window, a form that edits one record of t_card through a RecordBuffer, with
 * simulated key presses and clicks, then compares controls, buffer state and database rows. Values
 * travel from control to binder to buffer and reach the table on a save; a cancel or a reopen
 * sends them the other way. Two things steer what the user may change: the card's mode and the
 * level held in wSYSTEM slot 0. The table must be declared before a database is built, and the
 * level must be set before a card is opened.
 */
#include "scripted_messages.h"
#include "test_database.h"
#include "test_main.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/widgets/rights_by_tag.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// A card over t_card with one control of each kind and each rights class.
class TestCard : public CardWindow
{
public:
    // Builds controls, binds them, tags them and then lays them out. The buffer comes first
    // because the bind calls take a reference to it, and it is a child of the card, so it goes
    // away with the card.
    TestCard(const QSqlDatabase &db, QWidget *parent = nullptr)
        : CardWindow(parent)
    {
        buffer = new RecordBuffer(u"t_card"_s, this);
        buffer->setDatabase(db);
        name = new QLineEdit(this);
        note = new QPlainTextEdit(this);
        kind = new QComboBox(this);
        kind->addItems({u"A Alfa"_s, u"B Beta"_s});
        flag = new QCheckBox(this);
        date = new QLineEdit(this);
        quantity = new QLineEdit(this);
        postCode = new QLineEdit(this);
        // Five optional digits around a fixed dash, with an underscore for each blank. A full code
        // such as 00-950 is six characters, which is the width of TC_KOD.
        postCode->setInputMask(u"00-000;_"_s);
        picture = new QLabel(this);
        command = new QPushButton(u"Zatwierdź"_s, this);
        // The action sits in no menu or layout. It is a child of the card so that the rights pass
        // can find it.
        approve = new QAction(u"Odtwierdź"_s, this);

        bindField(*buffer, u"TC_NAZWA"_s, name);
        bindField(*buffer, u"TC_UWAGI"_s, note);
        // Stores the leading character of the chosen item rather than its whole text, so "B Beta"
        // is saved as "B", which fits the one-character TC_RODZAJ.
        bindField(*buffer, u"TC_RODZAJ"_s, kind, ComboValue::Prefix, 1);
        bindField(*buffer, u"TC_FLAGA"_s, flag);
        // The caption is the field name that appears in the warning about an invalid date.
        bindDate(*buffer, u"TC_DATA"_s, date)->setCaption(u"Data"_s);
        bindField(*buffer, u"TC_ILOSC"_s, quantity); // untagged
        bindField(*buffer, u"TC_KOD"_s, postCode);
        image = bindField(*buffer, u"TC_ZDJECIE"_s, picture);
        // Tags 1 and 11 follow mode and level alone; tags 2 and 12 are also locked once the record
        // is approved. The quantity, post code and picture carry no tag and are left alone by the
        // rights pass.
        setRightsTag(name, 1);
        setRightsTag(kind, 1);
        setRightsTag(date, 1);
        setRightsTag(note, 2);
        setRightsTag(flag, 2);
        setRightsTag(command, 11);
        setRightsTag(approve, 12);

        auto *layout = new QVBoxLayout(this);
        // The casts give the braced list one element type; without them the different widget
        // pointers would not deduce to a common type.
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(note),
                           static_cast<QWidget *>(kind), static_cast<QWidget *>(flag),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(quantity), static_cast<QWidget *>(postCode),
                           static_cast<QWidget *>(picture), static_cast<QWidget *>(command)})
            layout->addWidget(w);
        layout->addLayout(createStandardButtons());
        // Hands the buffer to the base class, whose saving, cancelling and closing act on it from
        // then on.
        addBuffer(buffer);
    }

    // A record counts as approved once TC_NICK_ZATW holds a name. The open and empty checks come
    // first so that the text is read only when there is a current row; a new record with no name
    // is not approved.
    bool approved() const override
    {
        return buffer->isOpen() && !buffer->isEmpty() && !buffer->text(u"TC_NICK_ZATW"_s).isEmpty();
    }

    RecordBuffer *buffer;
    QLineEdit *name;
    QPlainTextEdit *note;
    QComboBox *kind;
    QCheckBox *flag;
    QLineEdit *date;
    QLineEdit *quantity;
    QLineEdit *postCode;
    QLabel *picture;
    // Kept because the fit size is set on the binder, not on the label.
    ImageBinder *image;
    QPushButton *command;
    QAction *approve;
};

// The opener's list as a plain list of ids.
class FakeNavigator : public ListNavigator
{
public:
    QList<int> ids;
    // Index into ids. It must stay within the list whenever the list is not empty, since currentId
    // reads that position directly.
    int at = 0;

    // At either end the position stays put and false is returned, so the card can tell that there
    // was nothing to move to. An empty list gives false in both directions.
    bool previous() override
    {
        if (at == 0)
            return false;
        --at;
        return true;
    }
    bool next() override
    {
        if (at + 1 >= ids.size())
            return false;
        ++at;
        return true;
    }
    QVariant currentId() const override { return ids.isEmpty() ? QVariant() : QVariant(ids.at(at)); }
};

// Returns an encoded PNG, the form in which the picture column is filled here, not raw pixels. The
// buffer device writes straight into the returned array.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "PNG");
    return bytes;
}

} // namespace

// Card windows: rights classes by tag, binders, ZAPISZ, refused close,
// "Poprzedni"/"Następny", copy and reuse.
class CardWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    // Inserts behind the card's back and gets the new id from the same statement. Empty approvedBy
    // and unique become NULL, so rows made without a unique value do not share an empty string
    // under the unique index. The quantity is fixed at 1, which later checks rely on.
    int insertRow(const QString &name, const QString &approvedBy = {}, const QString &unique = {})
    {
        return db::selectValue(db(),
                               u"INSERT INTO t_card (TC_NAZWA, TC_NICK_ZATW, TC_UNIK, TC_ILOSC) "
                               u"VALUES (:N, :Z, :U, 1)"_s
                                   + db::dialectOf(db()).returning(u"TC_ID"_s),
                               {{u":N"_s, name},
                                {u":Z"_s, approvedBy.isEmpty() ? QVariant() : QVariant(approvedBy)},
                                {u":U"_s, unique.isEmpty() ? QVariant() : QVariant(unique)}})
            .toInt();
    }

    // Reads the table directly, past the card's buffer, so a check sees what was really saved. The
    // column name becomes part of the SQL text, because a name cannot be bound as a parameter.
    QVariant stored(const QString &column, int id)
    {
        return db::selectValue(db(), u"SELECT "_s + column + u" FROM t_card WHERE TC_ID = :ID"_s,
                               {{u":ID"_s, id}});
    }

    // Id 0 opens a new record. A navigator must outlive the card, so callers declare it first.
    std::unique_ptr<TestCard> openCard(int id, int mode, ListNavigator *navigator = nullptr)
    {
        auto card = std::make_unique<TestCard>(db());
        card->prepare(id, mode, navigator);
        card->show();
        return card;
    }

private slots:
    // Qt Test runs this once, ahead of the first init, so the table is in the catalogue before a
    // test database is created.
    void initTestCase()
    {
        db::catalogue().declare(db::TableDef(u"t_card"_s)
                                    .identity(u"TC_ID"_s)
                                    .varchar(u"TC_NAZWA"_s, 20)
                                    .memo(u"TC_UWAGI"_s)
                                    .varchar(u"TC_RODZAJ"_s, 1)
                                    .varchar(u"TC_FLAGA"_s, 1)
                                    .integer(u"TC_ILOSC"_s)
                                    .date(u"TC_DATA"_s)
                                    .varchar(u"TC_NICK_ZATW"_s, 10)
                                    .varchar(u"TC_UNIK"_s, 10)
                                    .varchar(u"TC_KOD"_s, 6)
                                    .blob(u"TC_ZDJECIE"_s)
                                    .uniqueIndex({u"TC_UNIK"_s}));
    }

    // Runs before each test function and each data row, so none sees rows left by another.
    void init() { m_database = std::make_unique<test::TestDatabase>(); }
    void cleanup()
    {
        // Clears the level so that a value set by one test does not lock controls in the next.
        // With no level set, mode 2 still unlocks the fields, as the other tests expect.
        wSYSTEM.set(0, {});
        m_database.reset();
    }

    // Each row gives mode, approval and level, then the expected lock per tag. Level 1 locks
    // everything even in mode 2. Mode 3 passed here directly counts as locked; a card turns it
    // into mode 2 before it is edited.
    void rightsByTag_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("tag1ReadOnly");
        QTest::addColumn<bool>("tag2ReadOnly");
        QTest::addColumn<bool>("tag11Enabled");
        QTest::addColumn<bool>("tag12Enabled");
        QTest::newRow("view") << 1 << false << u"4"_s << true << true << false << false;
        QTest::newRow("edit") << 2 << false << u"4"_s << false << false << true << true;
        QTest::newRow("edit, approved") << 2 << true << u"4"_s << false << true << true << false;
        QTest::newRow("copy mode") << 3 << false << u"4"_s << true << true << false << false;
        QTest::newRow("read-only user") << 2 << false << u"1"_s << true << true << false << false;
    }

    // Works on a bare window instead of a card, so the rights pass is checked apart from buffers
    // and binders.
    void rightsByTag()
    {
        QFETCH(int, mode);
        QFETCH(bool, approved);
        QFETCH(QString, level);
        QFETCH(bool, tag1ReadOnly);
        QFETCH(bool, tag2ReadOnly);
        QFETCH(bool, tag11Enabled);
        QFETCH(bool, tag12Enabled);

        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *combo = new QComboBox(&window);
        auto *memo = new QPlainTextEdit(&window);
        auto *grid = new QTableView(&window);
        auto *button = new QPushButton(&window);
        auto *action = new QAction(&window);
        auto *untagged = new QLineEdit(&window);
        auto *label = new QLabel(&window);
        // An explicit value to compare with later: locking replaces it with NoEditTriggers, and
        // unlocking has to bring back this one rather than some default.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        setRightsTag(edit, 1);
        setRightsTag(combo, 1);
        setRightsTag(memo, 2);
        setRightsTag(grid, 2);
        setRightsTag(button, 11);
        setRightsTag(action, 12);
        setRightsTag(label, 1);

        // First everything locked, then the row's case: what is unlocked comes back.
        wSYSTEM.set(0, u"4"_s);
        ApplyReadOnlyByRights(&window, 1, false);
        wSYSTEM.set(0, level);
        ApplyReadOnlyByRights(&window, mode, approved);

        QCOMPARE(edit->isReadOnly(), tag1ReadOnly);
        // A combo box has no read-only state, so locking disables it, while edits and memos stay
        // enabled and their text can still be selected.
        QCOMPARE(combo->isEnabled(), !tag1ReadOnly);
        QCOMPARE(memo->isReadOnly(), tag2ReadOnly);
        QCOMPARE(grid->editTriggers(), tag2ReadOnly ? QAbstractItemView::NoEditTriggers
                                                    : QAbstractItemView::DoubleClicked);
        QCOMPARE(button->isEnabled(), tag11Enabled);
        QCOMPARE(action->isEnabled(), tag12Enabled);
        // An edit without a tag stays open in the locked rows too, and a label is not disabled
        // even though it carries tag 1.
        QVERIFY(!untagged->isReadOnly());
        QVERIFY(label->isEnabled());
    }

    // Opens a card for viewing and switches the same window to editing, without preparing it
    // again.
    void viewModeCardAndEdytuj()
    {
        const int id = insertRow(u"Kowalski"_s);
        auto card = openCard(id, 1);
        QCOMPARE(card->name->text(), u"Kowalski"_s);
        QVERIFY(card->name->isReadOnly());
        QVERIFY(card->date->isReadOnly());
        QVERIFY(!card->kind->isEnabled());
        QVERIFY(card->note->isReadOnly());
        QVERIFY(!card->flag->isEnabled());
        QVERIFY(!card->command->isEnabled());
        QVERIFY(!card->approve->isEnabled());
        QVERIFY(!card->actionZapisz()->isEnabled());
        QVERIFY(card->actionEdytuj()->isEnabled());
        // No navigator was given, so the button for the next record is hidden.
        QVERIFY(!card->findChild<QPushButton *>(u"buttonNastepny"_s)->isVisible());
        // With auto edit off, typing cannot move the buffer out of Browse, which also covers
        // controls that carry no tag.
        QVERIFY(!card->buffer->autoEdit());

        card->Edytuj();
        QCOMPARE(card->TRYB, 2);
        QVERIFY(!card->name->isReadOnly());
        QVERIFY(!card->note->isReadOnly());
        QVERIFY(card->flag->isEnabled());
        QVERIFY(card->command->isEnabled());
        QVERIFY(card->approve->isEnabled());
        QVERIFY(card->actionZapisz()->isEnabled());
        QVERIFY(!card->actionEdytuj()->isEnabled());
        QVERIFY(card->buffer->autoEdit());

        // An approved record: tag 2 and 12 stay locked in mode 2.
        auto approvedCard = openCard(insertRow(u"Nowak"_s, u"ANNA"_s), 2);
        QVERIFY(!approvedCard->name->isReadOnly());
        QVERIFY(approvedCard->note->isReadOnly());
        QVERIFY(!approvedCard->approve->isEnabled());
        // Approval also locks saving, although the tag 1 fields of the same card remain editable.
        QVERIFY(!approvedCard->actionZapisz()->isEnabled());
    }

    // A user who may only view (level 1) is not offered "Edytuj", which
    // would open none of the fields for him.
    void viewOnlyUserGetsNoEdytuj()
    {
        // Set before opening, because the rights are applied while the card is being prepared and
        // shown.
        wSYSTEM.set(0, u"1"_s);
        auto card = openCard(insertRow(u"Kowalski"_s), 1);
        QVERIFY(!card->actionEdytuj()->isEnabled());
        QVERIFY(card->name->isReadOnly());
        wSYSTEM.set(0, u"2"_s);
        auto writer = openCard(insertRow(u"Nowak"_s), 1);
        QVERIFY(writer->actionEdytuj()->isEnabled());
    }

    void typingStartsEditOnlyWhereAllowed()
    {
        const int id = insertRow(u"Kowalski"_s);
        auto card = openCard(id, 2);
        QCOMPARE(card->buffer->state(), BufferState::Browse);
        // The cursor stands at the end of the loaded text, so the keys are appended: "Kowalski"
        // becomes "Kowalskiego". The first key takes the buffer from Browse to Edit.
        QTest::keyClicks(card->name, u"ego"_s);
        QCOMPARE(card->buffer->state(), BufferState::Edit);
        QCOMPARE(card->name->text(), u"Kowalskiego"_s);
        QVERIFY(card->ZAPISZ(false));
        QCOMPARE(stored(u"TC_NAZWA"_s, id).toString(), u"Kowalskiego"_s);
        QCOMPARE(card->buffer->state(), BufferState::Browse);

        // View mode: a bound control left editable takes its value back.
        card->TRYB = 1;
        // Setting TRYB alone changes no control; this call applies the new mode. The quantity has
        // no tag and still accepts keys, so "5" would make "15", but the buffer refuses the edit
        // and the binder restores "1".
        card->UstawKontrolki();
        QTest::keyClicks(card->quantity, u"5"_s);
        QCOMPARE(card->quantity->text(), u"1"_s);
        QCOMPARE(card->buffer->state(), BufferState::Browse);
    }

    void bindersWriteEachKind()
    {
        test::ScriptedMessages messages;
        auto card = openCard(0, 2);
        QCOMPARE(card->buffer->state(), BufferState::Insert);
        QTest::keyClicks(card->name, u"Zajac"_s);
        QTest::keyClicks(card->note, u"uwaga"_s);
        card->kind->setCurrentIndex(1);
        // Changing the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the test emits it itself.
        emit card->kind->activated(1);
        card->flag->click();
        QTest::keyClicks(card->quantity, u"1 234"_s);
        // Keys fill the mask from the cursor onwards, so it has to start at the first digit.
        // Typing 00950 skips the dash and gives 00-950.
        card->postCode->setCursorPosition(0);
        QTest::keyClicks(card->postCode, u"00950"_s);
        QTest::keyClicks(card->date, u"2024-02-30"_s);

        // A date that does not exist stays as typed and stops the save.
        messages.expectWarning(u"Niepoprawna data w polu „Data”: 2024-02-30"_s);
        // The refused save leaves the buffer in Insert with the other fields intact, so correcting
        // the date and saving again is enough.
        QVERIFY(!card->ZAPISZ(false));
        QCOMPARE(card->date->text(), u"2024-02-30"_s);
        QCOMPARE(card->buffer->state(), BufferState::Insert);

        // Selects the old text so that typing replaces it; otherwise the new date would be
        // appended. 2024 is a leap year, so 29 February is accepted where the 30th was not.
        card->date->selectAll();
        QTest::keyClicks(card->date, u"2024-02-29"_s);
        QVERIFY(card->ZAPISZ(false));
        QVERIFY(card->ID > 0);
        QCOMPARE(stored(u"TC_NAZWA"_s, card->ID).toString(), u"Zajac"_s);
        QCOMPARE(stored(u"TC_UWAGI"_s, card->ID).toString(), u"uwaga"_s);
        QCOMPARE(stored(u"TC_RODZAJ"_s, card->ID).toString(), u"B"_s);
        QCOMPARE(stored(u"TC_FLAGA"_s, card->ID).toString(), u"1"_s);
        QCOMPARE(stored(u"TC_ILOSC"_s, card->ID).toInt(), 1234);
        QCOMPARE(db::toDate(stored(u"TC_DATA"_s, card->ID)), QDate(2024, 2, 29));
        // The space typed as a thousands separator is gone: "1 234" was stored as 1234, and the
        // control now shows the stored form.
        QCOMPARE(card->quantity->text(), u"1234"_s);
        QCOMPARE(stored(u"TC_KOD"_s, card->ID).toString(), u"00-950"_s);

        // An emptied date is NULL; the check box writes "0" when cleared.
        card->date->selectAll();
        QTest::keyClick(card->date, Qt::Key_Delete);
        card->flag->click();
        // The dash belongs to the mask, so deleting the selection still leaves it in the edit's
        // text. The binder must not store that lone dash.
        card->postCode->selectAll();
        QTest::keyClick(card->postCode, Qt::Key_Delete);
        QVERIFY(card->ZAPISZ(false));
        QVERIFY(stored(u"TC_DATA"_s, card->ID).isNull());
        QCOMPARE(stored(u"TC_KOD"_s, card->ID).toString(), u""_s); // the bare mask is empty
        QCOMPARE(stored(u"TC_FLAGA"_s, card->ID).toString(), u"0"_s);
        QVERIFY(!card->flag->isChecked());

        // The image follows the blob, scaled to fit and never enlarged.
        QVERIFY(card->picture->pixmap().isNull());
        // A 40 by 20 picture in a 10 by 10 box is scaled by a quarter to 10 by 5. Widening the box
        // afterwards gives the full 40 by 20 again, so scaling starts from the blob and not from
        // the reduced pixmap.
        card->image->setFitSize(QSize(10, 10));
        card->buffer->setValue(u"TC_ZDJECIE"_s, pngOf(40, 20));
        QCOMPARE(card->picture->pixmap().size(), QSize(10, 5));
        card->image->setFitSize(QSize(100, 100));
        QCOMPARE(card->picture->pixmap().size(), QSize(40, 20));
        card->buffer->cancel();
        QVERIFY(card->picture->pixmap().isNull());
    }

    // A hook on one field writes another field. The second control must show the new value, and
    // that refresh must not count as a user's edit, or the quantity hook would run twice.
    void hookWritesRefreshControlsWithoutRunningHooksAgain()
    {
        const int id = insertRow(u"Kot"_s);
        auto card = openCard(id, 2);
        int nameRuns = 0, quantityRuns = 0;
        RecordBuffer *buffer = card->buffer;
        // The buffer pointer is captured by value and the counter by reference; both outlive the
        // hook's use within this test.
        buffer->onFieldChange(u"TC_NAZWA"_s, [&nameRuns, buffer](const QString &) {
            ++nameRuns;
            buffer->setValue(u"TC_ILOSC"_s, buffer->text(u"TC_NAZWA"_s).size());
        });
        card->buffer->onFieldChange(u"TC_ILOSC"_s, [&](const QString &) { ++quantityRuns; });

        QTest::keyClicks(card->name, u"lina"_s);
        QCOMPARE(nameRuns, 0); // handed over when the user leaves the edit
        // The edit still has its text pending, so posting first hands it over, which runs the name
        // hook before the row is written. "Kotlina" has seven letters, hence the quantity 7.
        QVERIFY(card->buffer->post());
        QCOMPARE(nameRuns, 1);
        QCOMPARE(quantityRuns, 1);
        QCOMPARE(card->quantity->text(), u"7"_s);
        QCOMPARE(stored(u"TC_ILOSC"_s, id).toInt(), 7);

        // Cancel shows the stored values again, no hook runs.
        card->buffer->setValue(u"TC_NAZWA"_s, u"Pies"_s);
        QCOMPARE(card->quantity->text(), u"4"_s);
        card->buffer->cancel();
        QCOMPARE(card->name->text(), u"Kotlina"_s);
        QCOMPARE(card->quantity->text(), u"7"_s);
        QCOMPARE(nameRuns, 2);
        QCOMPARE(quantityRuns, 2);
    }

    void zapiszAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No drops the changes") << false;
        QTest::newRow("Yes saves") << true;
    }

    // Both answers make ZAPISZ return true, since declining is not a failure and the caller may go
    // on. They differ in the outcome: "przed!" is kept after Yes, "przed" comes back after No.
    void zapiszAsks()
    {
        QFETCH(bool, answer);
        const int id = insertRow(u"przed"_s);
        auto card = openCard(id, 2);
        test::ScriptedMessages messages;
        QVERIFY(card->ZAPISZ(true)); // nothing to save: no question

        QTest::keyClicks(card->name, u"!"_s);
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, answer);
        QVERIFY(card->ZAPISZ(true));
        QCOMPARE(card->buffer->state(), BufferState::Browse);
        const QString expected = answer ? u"przed!"_s : u"przed"_s;
        QCOMPARE(stored(u"TC_NAZWA"_s, id).toString(), expected);
        QCOMPARE(card->name->text(), expected);
    }

    // Closing asks, tries to save and stays open if the save fails, so typed data is not lost. The
    // unique index supplies the failure: a first row already holds "X".
    void closeRefusedWhileTheSaveFails()
    {
        insertRow(u"pierwszy"_s, {}, u"X"_s);
        // The program's own words for the duplicate (the engine's only for the service account).
        const QString refusal = u"Nie można zapisać danych.\nTaka wartość już istnieje w bazie danych."_s;

        test::ScriptedMessages messages;
        auto card = openCard(0, 2);
        QTest::keyClicks(card->name, u"drugi"_s);
        // No control is bound to TC_UNIK, so the value is put into the buffer directly.
        card->buffer->setValue(u"TC_UNIK"_s, u"X"_s);
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, true).expectError(refusal);
        QVERIFY(!card->close());
        QVERIFY(card->isVisible());
        QCOMPARE(card->buffer->state(), BufferState::Insert);
        QCOMPARE(card->name->text(), u"drugi"_s);
        // The id stays 0 until the insert succeeds, so the next attempt is still an insert and not
        // an update.
        QCOMPARE(card->ID, 0);

        card->buffer->setValue(u"TC_UNIK"_s, u"Y"_s);
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
        QVERIFY(card->close());
        QVERIFY(!card->isVisible());
        QVERIFY(card->ID > 0);
        QCOMPARE(stored(u"TC_NAZWA"_s, card->ID).toString(), u"drugi"_s);
        QVERIFY(!card->buffer->isOpen()); // hiding closes the buffers

        // "Anuluj" drops the edits and closes without a question.
        const int id = card->ID;
        // The window was only hidden, so the same object can be prepared again, now with the id it
        // received from the insert.
        card->prepare(id, 2);
        card->show();
        QTest::keyClicks(card->name, u"xx"_s);
        card->Anuluj();
        QVERIFY(!card->isVisible());
        QCOMPARE(stored(u"TC_NAZWA"_s, id).toString(), u"drugi"_s);
    }

    // The card moves the opener's position and then loads the id found there. Starting at b, the
    // calls lead to c, stay at c, and go back through b to a.
    void poprzedniNastepnyOverTheOpenersList()
    {
        const int a = insertRow(u"a"_s);
        const int b = insertRow(u"b"_s);
        const int c = insertRow(u"c"_s);
        FakeNavigator list;
        list.ids = {a, b, c};
        list.at = 1;
        auto card = openCard(b, 2, &list);
        QVERIFY(card->findChild<QPushButton *>(u"buttonNastepny"_s)->isVisible());
        QCOMPARE(card->name->text(), u"b"_s);

        // Moving saves without a question.
        QTest::keyClicks(card->name, u"2"_s);
        card->Nastepny();
        QCOMPARE(stored(u"TC_NAZWA"_s, b).toString(), u"b2"_s);
        QCOMPARE(card->ID, c);
        QCOMPARE(card->name->text(), u"c"_s);
        card->Nastepny(); // the last row: the same record again
        QCOMPARE(card->ID, c);
        QCOMPARE(card->name->text(), u"c"_s);
        card->Poprzedni();
        card->Poprzedni();
        QCOMPARE(card->ID, a);
        QCOMPARE(card->name->text(), u"a"_s);

        // A save that is refused keeps the card where it is.
        test::ScriptedMessages messages;
        QTest::keyClicks(card->date, u"2024-13-01"_s);
        messages.expectWarning(u"Niepoprawna data w polu „Data”: 2024-13-01"_s);
        card->Nastepny();
        QCOMPARE(card->ID, a);
        // The list has not moved either, so the save is tried before the navigator is asked for
        // the next row, and the card and the list stay on the same record.
        QCOMPARE(list.at, 0);
        QCOMPARE(card->date->text(), u"2024-13-01"_s);
    }

    // Mode 3 loads the source row but opens it as a new record: the mode becomes 2, the id 0 and
    // the buffer goes to Insert. Saving therefore adds a row and leaves the source as it was.
    void copyModeAndReuse()
    {
        const int a = insertRow(u"wzór"_s);
        const int b = insertRow(u"inny"_s);
        auto card = openCard(a, 3);
        QCOMPARE(card->TRYB, 2);
        QCOMPARE(card->ID, 0);
        QCOMPARE(card->buffer->state(), BufferState::Insert);
        QCOMPARE(card->name->text(), u"wzór"_s);
        QVERIFY(!card->name->isReadOnly());
        QVERIFY(card->ZAPISZ(false));
        // Ids grow with each insert, so one above b proves that a new row was made.
        QVERIFY(card->ID > b);
        QCOMPARE(stored(u"TC_NAZWA"_s, card->ID).toString(), u"wzór"_s);

        card->accept();
        QVERIFY(!card->isVisible());
        // The copied record and its edit mode must leave no trace: the reused window shows b,
        // locked and in Browse.
        card->prepare(b, 1);
        card->show();
        QCOMPARE(card->ID, b);
        QCOMPARE(card->name->text(), u"inny"_s);
        QVERIFY(card->name->isReadOnly());
        QCOMPARE(card->buffer->state(), BufferState::Browse);
    }
};

// The test class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be
// included here, after the class.
TMR_TEST_MAIN(CardWindowTest)
#include "test_card_window.moc"
