/*
 * Drives the employee card window offscreen and checks what the user sees, what the card's record
 * buffer holds and what reaches the database. Each test starts from a new database with one
 * company row, fixed system values and a fixed server time, inserts the rows it needs, and then
 * clicks the card's real buttons. Modal windows and dictionary openers are answered by handlers
 * that must be installed before the click, since the window comes up inside it. A card reads much
 * of its setup while it is constructed, so dictionary rows, schemas and system values have to be
 * in place first. Results are mostly read back with SQL, which tells saved data from data still in
 * the buffer.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "scripted_modals.h"
#include "test_main.h"

#include "db/query.h"
#include "employees/card/card_number.h"
#include "employees/card/employee_card_extras.h"
#include "dictionaries/ui/dictionary_window.h"
#include "dictionaries/ui/extra_field_labels_window.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/hr_records/hr_card_template_window.h"
#include "employees/ui/line_prompt.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "employees/ui/skills/positions_dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "employees/ui/skills/skills_dictionary_window.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/dialogs/date_descriptions_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/shell/openers.h"
#include "platform/clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <deque>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The file dialog answering with one file.
class ChosenFile : public FileDialogs
{
public:
    // The constructor installs this object and keeps the one it replaced, and the destructor puts
    // that one back. Nested instances must therefore go in reverse order of creation, which scoped
    // locals do by themselves.
    ChosenFile() : m_previous(setFileDialogs(this)) {}
    ~ChosenFile() override { setFileDialogs(m_previous); }

    // Read at the moment a dialog is asked for, so a test can change it between two clicks.
    QString file;

    // Nothing is returned here, so a save dialog counts as abandoned. Opening returns a value even
    // when the file is empty, so set the file before the click.
    std::optional<QString> saveFileName(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget *, const FileDialogRequest &) override { return file; }

private:
    // Not owned, just held to be reinstalled.
    FileDialogs *m_previous;
};

} // namespace

// The employee card's further tabs offscreen: card and password, the extra
// dates' marks, the PPK section, positions and skills, and the HR-card tabs.
class EmployeeCardTabsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // The id of the company row that init() inserts anew for each test. employee() writes it into
    // KON_FIRMA, so it must be set before the first employee is made.
    int m_company = 0;
    // The one "now" of all tests. init() gives it out as the server time, and tests that depend on
    // the platform clock also set that clock to it.
    const QDateTime m_now = QDateTime(QDate(2024, 10, 7), QTime(9, 30));

    // Usable only between init() and cleanup(), because the connection belongs to m_database.
    QSqlDatabase db() const { return m_database->db(); }

    // Reads past the card straight from the database, so a check made with it fails when a change
    // got no further than the card's buffer.
    QVariant value(const QString &sql, const db::Bindings &values = {})
    {
        return db::selectValue(db(), sql, values);
    }
    // The fixed fields go in last and QVariantMap::insert replaces existing keys, so a caller
    // cannot override the type, the names or the company through the map. The returned id is the
    // KON_ID of the new row.
    int employee(const QString &surname, QVariantMap more = {})
    {
        more.insert(u"KON_TYP"_s, u"P"_s);
        more.insert(u"KON_NAZWA1"_s, surname);
        more.insert(u"KON_NAZWA2"_s, u"Jan"_s);
        more.insert(u"KON_FIRMA"_s, m_company);
        return insertRow(db(), u"hkontrah"_s, more).toInt();
    }
    // The returned id is what the tests put into the linking columns of further rows.
    int row(const QString &table, const QVariantMap &values) { return insertRow(db(), table, values).toInt(); }
    // An id of 0 opens the card for a new employee, as hrCardTabs does. The record is prepared
    // before the window is shown.
    static void open(TPRACOWF1 &w, int id)
    {
        w.prepare(id, 2);
        w.show();
    }
    // The prompt TPRACOWF2 answers in turn (nothing: abandoned; no answer
    // left: abandoned); the prompts' (caption, label, button) are kept.
    static void script(std::deque<std::optional<QString>> answers, QList<QStringList> *asked = nullptr)
    {
        // The prompts come up after this function has returned, so the queue has to outlive it.
        // Shared ownership also keeps copies of the handler on one queue, so an answer used up
        // once is gone for all of them.
        auto queue = std::make_shared<std::deque<std::optional<QString>>>(std::move(answers));
        test::answerModal<TPRACOWF2>([queue, asked](TPRACOWF2 &prompt) {
            // Noted before the answer is chosen, so abandoned prompts are listed too. The list is
            // held by plain pointer and must live as long as prompts may come.
            if (asked)
                asked->append({prompt.windowTitle(), prompt.Label1->text(), prompt.BitBtn1->text()});
            // Emptiness is tested first because front() of an empty deque is undefined.
            if (queue->empty() || !queue->front()) {
                // A scripted abandonment uses up its entry, so the next prompt gets the answer
                // after it.
                if (!queue->empty())
                    queue->pop_front();
                // The cast gives both returns one type, which the deduced return type of the
                // lambda demands.
                return int(QDialog::Rejected);
            }
            prompt.Edit1->setText(*queue->front());
            queue->pop_front();
            return PromptConfirmed;
        });
    }

private slots:
    // Qt Test calls this before each test function and before each data row, so the seven rows of
    // passwordChange each get their own database.
    void init()
    {
        ResetSystemParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
        // Has to come before the system values, because slot 9 carries this row's id.
        m_company = row(u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}});
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(1, u"1"_s);
        // The user's short name, which hrCardTabs finds again as the author of changes and
        // confirmations.
        wSYSTEM.set(2, u"ADAM"_s);
        wSYSTEM.set(9, QString::number(m_company));
        // The source captures this object and is called later, which is why cleanup() takes it
        // away again.
        setServerNowSource([this] { return m_now; });
    }

    // Also runs after a failed check, so a test that stopped halfway leaves nothing behind for the
    // next one. The cards of the test are local and already destroyed here.
    void cleanup()
    {
        // Slot 17 is not set by init() but by single tests. Without the reset their customer
        // setting would carry over into the tests that follow.
        for (int slot : {0, 1, 2, 9, 17})
            wSYSTEM.set(slot, {});
        setServerNowSource({});
        // Scripted answers may refer to locals of the finished test, so none may stay installed.
        setModalRunner({});
        // The list is shared by the whole process, and skillsTab fills it through its openers.
        ChosenIdList().clear();
        m_database.reset();
        ResetSystemParameterCache();
    }

    // A card number another employee holds is refused; the number the same
    // employee holds is accepted; the label follows the number.
    void cardRegistration()
    {
        // The first employee holds number 4711. The second one, without a number, then tries to
        // take it.
        const int holder = employee(u"Adamski"_s, {{u"KON_EAN"_s, u"4711"_s}});
        const int other = employee(u"Bednarek"_s);
        {
            // The inner scope destroys this card before the holder's card is opened.
            TPRACOWF1 w;
            open(w, other);
            // isHidden() tells the widget's own hidden flag and not whether it is on screen, so
            // this also works for widgets on a tab that is not in front.
            QVERIFY(w.LKarta->isHidden());
            QList<QStringList> asked;
            script({u"4711"_s}, &asked);
            {
                test::ScriptedMessages messages;
                // The warning comes up inside the click, so it has to be expected beforehand.
                messages.expectWarning(QString::fromUtf16(CardNumberTakenText));
                w.BRejestracjaKarty->click();
            }
            QCOMPARE(asked, QList<QStringList>({{u"Rejestracja karty"_s, u"Karta"_s, u"Rejestruj"_s}}));
            // The refusal leaves the buffer as it was, with no number, and the label stays hidden
            // accordingly.
            QCOMPARE(w.card()->QS->text(u"KON_EAN"_s), QString());
            QVERIFY(w.LKarta->isHidden());
            // A new script takes the place of the used-up one. With no message expected, the free
            // number must be accepted silently.
            script({u"0815"_s});
            w.BRejestracjaKarty->click();
            QVERIFY(!w.LKarta->isHidden());
            w.actionZapisz()->trigger();
            // Asked from the database after the save, since the label alone would only prove that
            // the buffer changed.
            QCOMPARE(value(u"SELECT KON_EAN FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, other}}).toString(),
                     u"0815"_s);
            w.done(QDialog::Accepted);
        }
        TPRACOWF1 w;
        open(w, holder);
        QVERIFY(!w.LKarta->isHidden());
        QCOMPARE(w.LKarta->text(), u"Istnieje zarejestrowana karta"_s);
        // The same number that was refused above passes here without a message, so the search for
        // another holder must leave out the employee being edited.
        script({u"4711"_s});
        w.BRejestracjaKarty->click();
        QCOMPARE(w.card()->QS->text(u"KON_EAN"_s), u"4711"_s);
        {
            test::ScriptedMessages messages;
            // The question's default is No, and the scripted answer is Yes. The hidden label below
            // shows that the deletion went through.
            messages.expectAskDefaultNo(u"Czy skasować informacje o karcie."_s, true);
            w.BKasowanieKarty->click();
        }
        QVERIFY(w.LKarta->isHidden());
        // Drops the deletion, which was not saved, and closes without a question being scripted.
        w.Anuluj();
    }

    // The password change, step by step: an empty old password opens an
    // employee without one; a wrong one, a cancelled prompt and a differing
    // repetition stop it with their messages and nothing written.
    void passwordChange_data()
    {
        // An empty value stands for an employee without a password.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("answers"); // "<none>": the prompt abandoned
        // An empty message means that the change must succeed. The test derives from it whether
        // the card ends up in edit mode.
        QTest::addColumn<QString>("message");
        // The password in the database after the card is saved. In the rows with a message it
        // equals the stored one, since a stopped change may write nothing.
        QTest::addColumn<QString>("result");
        QTest::newRow("no password, empty old") << QString() << QStringList{u""_s, u"abc"_s, u"abc"_s} << QString()
                                                << u"abc"_s;
        // The three answers are the old password, the new one and its repetition, in the order of
        // the prompts.
        QTest::newRow("right old") << u"tajne"_s << QStringList{u"tajne"_s, u"nowe"_s, u"nowe"_s} << QString()
                                   << u"nowe"_s;
        // One answer is enough, because the check of the old password comes before the second
        // prompt.
        QTest::newRow("wrong old") << u"tajne"_s << QStringList{u"zle"_s} << u"Błądne hasło."_s << u"tajne"_s;
        QTest::newRow("empty old for a password") << u"tajne"_s << QStringList{u""_s} << u"Błądne hasło."_s
                                                  << u"tajne"_s;
        // The old password is right here, and the abandoned prompt is the one for the new
        // password. The message is the same as for an abandonment at step 1.
        QTest::newRow("abandoned at step 2") << u"tajne"_s << QStringList{u"tajne"_s, u"<none>"_s}
                                             << u"Błąd rejestracji hasła."_s << u"tajne"_s;
        QTest::newRow("abandoned at step 1") << u"tajne"_s << QStringList{u"<none>"_s}
                                             << u"Błąd rejestracji hasła."_s << u"tajne"_s;
        QTest::newRow("repetition differs") << u"tajne"_s << QStringList{u"tajne"_s, u"nowe"_s, u"nowa"_s}
                                            << u"Błądnie powtórzone hasło."_s << u"tajne"_s;
    }
    void passwordChange()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        QFETCH(QString, result);
        const int id = employee(u"Adamski"_s, {{u"KON_HASLO"_s, stored}});
        TPRACOWF1 w;
        open(w, id);
        // The label is visible exactly when a password is stored.
        QCOMPARE(w.LHaslo->isHidden(), stored.isEmpty());
        std::deque<std::optional<QString>> queue;
        for (const QString &answer : answers)
            queue.push_back(answer == u"<none>"_s ? std::nullopt : std::optional(answer));
        QList<QStringList> asked;
        script(queue, &asked);
        {
            test::ScriptedMessages messages;
            if (!message.isEmpty())
                messages.expectError(message);
            w.BZmianaHasla->click();
        }
        QCOMPARE(asked.first(), QStringList({u"Zmiana hasła"_s, u"Stare hasło :"_s, u"Dalej"_s}));
        // Three prompts come up only if the old password was right and the new one was entered.
        // Rows that stop earlier have one or two entries, whose last one is not the repetition. In
        // a full run the button changes from "Dalej" to "Rejestruj" at the last step.
        if (asked.size() == 3)
            QCOMPARE(asked.last(), QStringList({u"Zmiana hasła"_s, u"Powtórz nowe hasło :"_s, u"Rejestruj"_s}));
        // Only a completed change puts the buffer into edit mode, so a stopped one leaves nothing
        // to save.
        QCOMPARE(w.card()->QS->isEditing(), message.isEmpty());
        QCOMPARE(w.LHaslo->isHidden(), result.isEmpty());
        // Saved in the refused rows too, to show that the old password survives a save after a
        // stopped change.
        w.actionZapisz()->trigger();
        QCOMPARE(value(u"SELECT KON_HASLO FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toString(), result);
        w.done(QDialog::Accepted);
    }

    // With today 2024-10-07: monitored date 2 of today is red and gives the
    // tab its image; monitored date 8 a year back stays cream (only dates 1
    // to 6 are watched); unmonitored date 1 stays plain. Without a "KPD"
    // entry the dates 11 to 20 are hidden.
    void dueMarks()
    {
        // init() fixes the server time only. This sets the platform clock to the same moment, so
        // both agree on the day.
        FixedClock clock(m_now);
        // Title n comes from SLO_PARn, and bit n-1 of SLO_KOLOR turns on the monitoring of date n.
        // Here (1 << 1) | (1 << 7) = 130 marks dates 2 and 8.
        row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 109},
                           {u"SLO_KOD"_s, u"KPR"_s},
                           {u"SLO_PAR1"_s, u"Badanie"_s},
                           {u"SLO_PAR2"_s, u"Szkolenie"_s},
                           {u"SLO_PAR8"_s, u"Przegląd"_s},
                           {u"SLO_KOLOR"_s, (1 << 1) | (1 << 7)}});
        // Date 1 is long past but not monitored, date 2 is due today, and date 8 is a year old and
        // monitored. Each thus stands for one of the three colours.
        const int id = employee(u"Adamski"_s, {{u"KON_DATA1"_s, QDate(2024, 1, 1)},
                                               {u"KON_DATA2"_s, QDate(2024, 10, 7)},
                                               {u"KON_DATA8"_s, QDate(2023, 10, 7)}});
        const QColor plain = QApplication::palette().color(QPalette::Base);
        const QColor cream(255, 251, 240);
        TPRACOWF1 w;
        open(w, id);
        // The arrays count from 0, so index 1 is date 2. The label adds " :" to the title from the
        // dictionary.
        QCOMPARE(w.LData[1]->text(), u"Szkolenie :"_s);
        QCOMPARE(w.EData[1]->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(w.TSDodatkowe->property("imageIndex").toInt(), 14);
        QCOMPARE(w.EData[7]->palette().color(QPalette::Base), cream);
        QCOMPARE(w.EData[0]->palette().color(QPalette::Base), plain);
        // Date 3 has no title in the dictionary row, so its field is hidden.
        QVERIFY(w.EData[2]->isHidden());
        // Indexes 10 to 19 are the dates 11 to 20.
        for (int i = 10; i < 20; ++i)
            QVERIFY(w.EData[i]->isHidden());

        // A date moved into the future by the calendar loses the mark.
        test::answerModal<TDATAF>([](TDATAF &picker) {
            picker.DATA = QDate(2024, 12, 1);
            return QDialog::Accepted;
        });
        w.BData[1]->click();
        // The new date is 55 days ahead, so red goes, but the date is still monitored and keeps
        // the cream colour.
        QCOMPARE(w.EData[1]->palette().color(QPalette::Base), cream);
        // Back to no image, because no other date counts: date 1 is not monitored and date 8 lies
        // outside the watched 1 to 6.
        QCOMPARE(w.TSDodatkowe->property("imageIndex").toInt(), -1);
        w.Anuluj();
    }

    // The two text flags are captioned and stored as '1' and '0'.
    void textFlags()
    {
        // The flags start with opposite values, so one test covers both directions and would
        // notice the two being swapped.
        const int id = employee(u"Adamski"_s, {{u"KON_CRM5"_s, u"0"_s}, {u"KON_CRM6"_s, u"1"_s}});
        TPRACOWF1 w;
        open(w, id);
        QCOMPARE(w.CHCrm5->text(), u"Dopuszczalny stały depozyt:"_s);
        QCOMPARE(w.CHCrm6->text(), u"Dopuszczalna praca na wielu zleceniach w jednym czasie:"_s);
        QVERIFY(!w.CHCrm5->isChecked());
        QVERIFY(w.CHCrm6->isChecked());
        w.CHCrm5->click();
        w.CHCrm6->click();
        // Saves and leaves the card open. The result tells whether the save succeeded.
        QVERIFY(w.ZAPISZ(false));
        // A column name cannot be a bound value, so it is joined into the statement, while the id
        // is bound.
        const auto stored = [this, id](const QString &field) {
            return value(u"SELECT "_s + field + u" FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toString();
        };
        QCOMPARE(stored(u"KON_CRM5"_s), u"1"_s);
        QCOMPARE(stored(u"KON_CRM6"_s), u"0"_s);
        w.done(QDialog::Accepted);
    }

    // The extra fields follow the labels editor: a field without a title is
    // hidden; access "110" hides fields 1 and 2 whatever their titles. The
    // HALDRIN card label shows characters 15 to 30 of the number.
    void extraFieldLabels()
    {
        // The number has 34 characters: 14 zeros and the letters A to T. Characters 15 to 30 are
        // the 16 letters A to P, so both ends of the cut are checked.
        const int id = employee(u"Adamski"_s, {{u"KON_EAN"_s, u"00000000000000ABCDEFGHIJKLMNOPQRST"_s}});
        // Set before the card is made, as the label's form depends on it.
        wSYSTEM.set(17, u"HALDRIN"_s);
        TPRACOWF1 w;
        open(w, id);
        // Without a labels row in the dictionary the field has a numbered default title.
        QCOMPARE(w.LNaz[0]->text(), u"Dodatkowy opis 1 :"_s);
        QCOMPARE(w.LKarta->text(), u"Istnieje zarejestrowana karta : ABCDEFGHIJKLMNOP"_s);
        // The labels editor of the extra fields: kind 110, code "O"; the
        // user's labels are in the dictionary when it closes.
        QStringList opened;
        // The row is inserted while the editor is open, which stands for the user's work in it.
        // The editor then closes with a rejection, and the card must reread the titles all the
        // same.
        test::answerModal<dictionaries::TSLOWNIKF1>([&](dictionaries::TSLOWNIKF1 &labels) {
            opened << QString::number(labels.SLOWNIK) + u' ' + labels.KOD;
            row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 110},
                               {u"SLO_KOD"_s, u"O"_s},
                               {u"SLO_PAR1"_s, u"Rozmiar"_s},
                               {u"SLO_PAR3"_s, u"Kolor"_s}});
            labels.reject();
        });
        w.BSlownikPol->click();
        QCOMPARE(opened, QStringList{u"110 O"_s});
        QCOMPARE(w.LNaz[0]->text(), u"Rozmiar :"_s);
        QVERIFY(!w.ENaz[0]->isHidden());
        // The new row has no SLO_PAR2, so field 2 disappears, while 1 and 3 have titles and stay.
        QVERIFY(w.ENaz[1]->isHidden());
        QVERIFY(!w.ENaz[2]->isHidden());
        // One handler serves both buttons, and the code it notes tells them apart: "KPD" from
        // BSlownikDat2, then "KPR" from BSlownikDat.
        test::answerModal<TSLOWNIKF2>([&](TSLOWNIKF2 &dates) {
            opened << dates.KOD;
            dates.reject();
        });
        w.BSlownikDat2->click();
        w.BSlownikDat->click();
        QCOMPARE(opened, (QStringList{u"110 O"_s, u"KPD"_s, u"KPR"_s}));
        w.done(QDialog::Accepted);

        // Changed before the second card is made. That card is neither prepared nor shown, so the
        // hiding must already happen in its constructor. Field 1 has the title "Rozmiar" by now
        // and is hidden nevertheless.
        wSYSTEM.set(0, u"110"_s);
        TPRACOWF1 restricted;
        QVERIFY(restricted.ENaz[0]->isHidden());
        QVERIFY(restricted.ENaz[1]->isHidden());
        QVERIFY(!restricted.ENaz[2]->isHidden());
    }

    // "Dodaj" stores the file's bytes; the picture is fitted into 200 x 240
    // and never enlarged; "Kasuj" empties it.
    void photo()
    {
        QTemporaryDir dir;
        // Writes a plain PNG of the given size and returns its path.
        const auto picture = [&dir](const QString &name, int width, int height) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::blue);
            const QString path = dir.filePath(name);
            image.save(path, "PNG");
            return path;
        };
        const int id = employee(u"Adamski"_s);
        TPRACOWF1 w;
        open(w, id);
        ChosenFile file;
        // 400 x 600 must shrink by the smaller of 200/400 = 0.5 and 240/600 = 0.4, which gives 160
        // x 240.
        file.file = picture(u"duze.png"_s, 400, 600);
        w.BDodajZdjecie->click();
        QFile stored(file.file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The field holds the file exactly as it is on disk. Only the displayed picture is scaled.
        QCOMPARE(w.card()->QS->bytes(u"KON_ZDJECIE"_s), stored.readAll());
        QCOMPARE(w.IZdjecie->pixmap().size(), QSize(160, 240));
        // 50 x 40 already fits into the frame and keeps its size. It also replaces the first
        // picture without a deletion in between.
        file.file = picture(u"male.png"_s, 50, 40);
        w.BDodajZdjecie->click();
        QCOMPARE(w.IZdjecie->pixmap().size(), QSize(50, 40));
        QVERIFY(w.ZAPISZ(false));
        QVERIFY(!value(u"SELECT KON_ZDJECIE FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).isNull());
        w.BKasujZdjecie->click();
        // Looks at the buffer only, because the card is cancelled without another save.
        QVERIFY(w.card()->QS->isNull(u"KON_ZDJECIE"_s));
        w.Anuluj();
    }

    // A database without KON_DATA20 has no dates 11 to 20: they are hidden
    // and bound to nothing.
    void withoutDates11To20()
    {
        QVERIFY(HasExtraDates11To20(db()));
        db::executeDirect(db(), u"ALTER TABLE hkontrah DROP COLUMN KON_DATA20"_s);
        // Asked once before and once after the drop, so an answer remembered from the first call
        // would fail here. Losing the single column KON_DATA20 is enough to switch off all ten
        // dates.
        QVERIFY(!HasExtraDates11To20(db()));
        // Made after the column is gone and never prepared, so the missing bindings are a matter
        // of the constructor.
        TPRACOWF1 w;
        for (int i = 0; i < 20; ++i) {
            // A bound edit has its binder as a child object. The comparison checks both sides: the
            // first ten dates must have one and the last ten must not.
            QCOMPARE(w.EData[i]->findChild<FieldBinder *>() == nullptr, i >= 10);
            if (i >= 10)
                QVERIFY(w.EData[i]->isHidden());
        }
        QCOMPARE(w.PDaty->minimumHeight(), 240);
    }

    // The PPK section shows the state of the events; its button opens the
    // events and then shows the new state: after the resignation the leave
    // date shows and the rates are empty.
    void ppkSection()
    {
        const int id = employee(u"Adamski"_s);
        // An event of kind 0 with rates, a number and an account. The zero in PPK_SZD is there to
        // check how a zero rate is displayed.
        row(u"ppk"_s, {{u"PPK_KON_ID"_s, id},
                       {u"PPK_DATA"_s, QDate(2024, 1, 2)},
                       {u"PPK_RODZAJ"_s, 0},
                       {u"PPK_SPP"_s, 2},
                       {u"PPK_SPD"_s, 1.5},
                       {u"PPK_SZD"_s, 0},
                       {u"PPK_NUMER"_s, u"U-17"_s},
                       {u"PPK_RACH"_s, u"PL 10 2000"_s}});
        TPRACOWF1 w;
        open(w, id);
        w.CBPPK->setChecked(true);
        w.PT->setCurrentWidget(w.TSDodatkowe);
        QStringList texts;
        for (QLineEdit *edit : w.EPPK)
            texts.append(edit->text());
        // The second text is the leave date, still empty. The rates have two decimals and a comma,
        // so 1.5 becomes "1,50", and the zero rate shows as an empty text.
        QCOMPARE(texts, QStringList({u"2024-01-02"_s, QString(), u"2,00"_s, u"1,50"_s, QString(), u"U-17"_s,
                                     u"PL 10 2000"_s}));
        QString title;
        // Stands in for the events window and adds a resignation, kind 1, while it is "open". It
        // uses the id passed by the card, so a wrong id would leave the section unchanged.
        ScopedOpener<void(int, const QString &)> events(PpkEventsOpener, [&](int party, const QString &name) {
            title = name;
            row(u"ppk"_s, {{u"PPK_KON_ID"_s, party}, {u"PPK_DATA"_s, QDate(2024, 6, 1)}, {u"PPK_RODZAJ"_s, 1}});
        });
        w.BPPK->click();
        QCOMPARE(title, u"Adamski Jan"_s);
        // The section was read again after the opener returned. The later event carries no rates,
        // so those of the first event must no longer show.
        QCOMPARE(w.EPPK[1]->text(), u"2024-06-01"_s);
        QCOMPARE(w.EPPK[2]->text(), QString());
        QCOMPARE(w.EPPK[3]->text(), QString());
        w.Anuluj();
    }

    // Positions picked twice are linked once each; "Weryfikuj" creates the
    // missing skill rows, sets the levels and drops rows neither possessed
    // nor required; the yellow names follow the current position.
    void skillsTab()
    {
        // Positions are entries of dictionary 49. In strans, type 22 links a position to a skill
        // it requires, and type 21 links an employee to a position. mu_prac holds the employee's
        // skills, with PMP_STAN 1 for a skill held.
        const int spawacz = row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"Spawacz"_s}});
        const int monter = row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"Monter"_s}});
        const auto skill = [this](const QString &name) { return row(u"mu_umiej"_s, {{u"PMU_NAZWA"_s, name}}); };
        const int a = skill(u"A spawanie"_s), b = skill(u"B gazy"_s), c = skill(u"C montaż"_s), d = skill(u"D inne"_s);
        // Spawacz requires A and B, Monter requires C, and no position requires D.
        for (const auto &[position, required] : {std::pair(spawacz, a), std::pair(spawacz, b), std::pair(monter, c)})
            row(u"strans"_s, {{u"TRS_TYP"_s, 22}, {u"TRS_PID"_s, position}, {u"TRS_RID"_s, required}});
        const int id = employee(u"Adamski"_s);
        // C is held and required. D is neither held nor required, so it is the row a verification
        // has to drop.
        row(u"mu_prac"_s, {{u"PMP_KON_ID"_s, id}, {u"PMP_PMU_ID"_s, c}, {u"PMP_STAN"_s, 1}});
        row(u"mu_prac"_s, {{u"PMP_KON_ID"_s, id}, {u"PMP_PMU_ID"_s, d}, {u"PMP_STAN"_s, 0}});

        TPRACOWF1 w;
        open(w, id);
        w.PT->setCurrentWidget(w.TSMatryca);
        // The list must be empty whenever the picker opens. On the second click this proves that
        // the first choice was cleared after use.
        ScopedOpener<void(QWidget *)> picker(PositionsDictionaryOpener, [&](QWidget *) {
            QVERIFY(ChosenIdList().isEmpty());
            ChosenIdList() = {spawacz, monter};
        });
        w.BSlownikStanowisk->click();
        w.BSlownikStanowisk->click();
        const auto count = [this](const QString &sql, int employeeId) {
            return value(sql, {{u":ID"_s, employeeId}}).toInt();
        };
        // Two clicks brought four choices, but each position is linked once.
        QCOMPARE(count(u"SELECT COUNT(*) FROM strans WHERE TRS_TYP=21 AND TRS_PID = :ID"_s, id), 2);
        QCOMPARE(w.DGStanowiska->model()->totalRowCount(), 2);

        // The picker verified: A and B got rows, D went; Monter (C held) is 2.
        const auto level = [this, id](int position) {
            return value(u"SELECT TRS_WARTOSC FROM strans WHERE TRS_TYP=21 AND TRS_PID = :ID AND TRS_RID = :RID"_s,
                         {{u":ID"_s, id}, {u":RID"_s, position}})
                .toInt();
        };
        // Monter's only required skill, C, is held, which gives level 2. Spawacz has neither A nor
        // B.
        QCOMPARE(level(monter), 2);
        QCOMPARE(level(spawacz), 0);
        // The rows were C and D. A and B came in and D went, which leaves three.
        QCOMPARE(count(u"SELECT COUNT(*) FROM mu_prac WHERE PMP_KON_ID = :ID"_s, id), 3);
        // Now A and B are held and C is not.
        db::execute(db(), u"UPDATE mu_prac SET PMP_STAN = 1 WHERE PMP_PMU_ID IN (:A, :B)"_s,
                    {{u":A"_s, a}, {u":B"_s, b}});
        db::execute(db(), u"UPDATE mu_prac SET PMP_STAN = 0 WHERE PMP_PMU_ID = :C"_s, {{u":C"_s, c}});
        // D is put back as an unneeded row, so that the button has something to drop as well.
        row(u"mu_prac"_s, {{u"PMP_KON_ID"_s, id}, {u"PMP_PMU_ID"_s, d}, {u"PMP_STAN"_s, 0}});
        w.BWeryfikuj->click();
        QCOMPARE(level(spawacz), 2);
        QCOMPARE(level(monter), 1);
        // D is gone again. C stays although it is no longer held, because Monter still requires
        // it.
        QCOMPARE(count(u"SELECT COUNT(*) FROM mu_prac WHERE PMP_KON_ID = :ID"_s, id), 3);
        QCOMPARE(w.DGUmiejetnosci->model()->totalRowCount(), 3);

        // Monter comes first (by code): its skill C is yellow, then A and B.
        // The skills are listed A, B, C; the current row (A) has its own colour.
        const auto yellow = [&w](int skillRow) {
            const QModelIndex index =
                w.DGUmiejetnosci->model()->index(skillRow, w.DGUmiejetnosci->columnOf(u"PMU_NAZWA"_s));
            // Windows colours have red in the lowest byte, so 0x00FFFF is full red and green
            // without blue, which is yellow.
            return w.DGUmiejetnosci->cellBackground(index) == WindowsColor(0x00FFFF);
        };
        QCOMPARE(w.DGUmiejetnosci->model()->value(2, u"PMU_NAZWA"_s).toString(), u"C montaż"_s);
        w.DGStanowiska->setCurrentRow(0);
        QCOMPARE(w.requiredSkills(), QList<int>({c}));
        // Row 0 is the current one and has its own colour, so only rows 1 and 2 are asked.
        QVERIFY(!yellow(1));
        QVERIFY(yellow(2));
        w.DGStanowiska->setCurrentRow(1);
        QList<int> required = w.requiredSkills();
        // Sorted because the order of the required skills is not part of the check. A was inserted
        // before B and has the smaller id.
        std::sort(required.begin(), required.end());
        QCOMPARE(required, QList<int>({a, b}));
        QVERIFY(yellow(1));
        QVERIFY(!yellow(2));

        // Skills picked twice get one row each; a click on "Zatwierdził"
        // writes the person chosen from dictionary 374.
        const int e = skill(u"E nowa"_s);
        // A already has a row, so of the two picked skills only E is new. After both clicks the
        // count goes from 3 to 4.
        ScopedOpener<void(QWidget *)> skills(SkillsDictionaryOpener, [&](QWidget *) { ChosenIdList() = {e, a}; });
        w.BSlownikUmiejetnosci->click();
        w.BSlownikUmiejetnosci->click();
        QCOMPARE(count(u"SELECT COUNT(*) FROM mu_prac WHERE PMP_KON_ID = :ID"_s, id), 4);
        int chosenKind = 0;
        test::answerModal<dictionaries::TSLOWNIKF>([&chosenKind](dictionaries::TSLOWNIKF &form) {
            chosenKind = form.SLOWNIK;
            form.NAZWA = u"Kowalski"_s;
            return dictionaries::TSLOWNIKF::Chosen;
        });
        w.DGUmiejetnosci->setCurrentRow(0);
        // The key is taken before the click, so the database check does not depend on what the
        // grid does to its rows afterwards.
        const QVariant key = w.DGUmiejetnosci->currentKey();
        // The header's signal is emitted directly, which spares the test from working out the
        // mouse position of the column.
        emit w.DGUmiejetnosci->header()->sectionClicked(w.DGUmiejetnosci->columnOf(u"PMP_OSOBA"_s));
        QCOMPARE(chosenKind, 374);
        QCOMPARE(value(u"SELECT PMP_OSOBA FROM mu_prac WHERE PMP_ID = :ID"_s, {{u":ID"_s, key}}).toString(),
                 u"Kowalski"_s);

        // "Kasuj" of a position removes the link without asking.
        w.BKasujStanowisko->click();
        QCOMPARE(count(u"SELECT COUNT(*) FROM strans WHERE TRS_TYP=21 AND TRS_PID = :ID"_s, id), 1);
        // The skills changed: closing asks, and the save verifies them (the
        // Spawacz link is gone, so the rows of A, B and E not held go).
        db::execute(db(), u"UPDATE mu_prac SET PMP_STAN = 0 WHERE PMP_KON_ID = :ID"_s, {{u":ID"_s, id}});
        {
            test::ScriptedMessages messages;
            // The answer Yes makes the closing save the card, and this save runs the verification.
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w.done(QDialog::Accepted);
        }
        // Of A, B, C and E only C is left, since Monter is still linked and requires it.
        QCOMPARE(count(u"SELECT COUNT(*) FROM mu_prac WHERE PMP_KON_ID = :ID"_s, id), 1);
    }

    // BREDMOR: the employee's group becomes its basic position, the former
    // basic one additional; saving again adds nothing.
    void groupPositionLink()
    {
        wSYSTEM.set(17, u"BREDMOR"_s);
        const int spawacz = row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"Spawacz"_s}});
        const int monter = row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, u"Monter"_s}});
        const int id = employee(u"Adamski"_s);
        // Monter starts as the basic position. In TRS_ILOSC 1 means basic and 2 additional.
        row(u"strans"_s, {{u"TRS_TYP"_s, 21}, {u"TRS_PID"_s, id}, {u"TRS_RID"_s, monter}, {u"TRS_ILOSC"_s, 1}});
        TPRACOWF1 w;
        open(w, id);
        // The group is given by its code, the same text as SLO_KOD of the Spawacz position. No
        // link to that position exists yet, so the save has to create it.
        w.card()->QS->setValue(u"KON_SD"_s, u"Spawacz"_s);
        QVERIFY(w.ZAPISZ(false));
        // Another field is changed so that the second save has something to write while the group
        // stays the same. It must neither swap the positions again nor add a third link.
        w.card()->QS->setValue(u"KON_TEL"_s, u"123"_s);
        QVERIFY(w.ZAPISZ(false));
        // Gives 0 when the link is missing, so the checks below also prove that both links exist.
        const auto kind = [this, id](int position) {
            return value(u"SELECT TRS_ILOSC FROM strans WHERE TRS_TYP=21 AND TRS_PID = :ID AND TRS_RID = :RID"_s,
                         {{u":ID"_s, id}, {u":RID"_s, position}})
                .toInt();
        };
        QCOMPARE(kind(monter), 2);
        QCOMPARE(kind(spawacz), 1);
        QCOMPARE(value(u"SELECT COUNT(*) FROM strans WHERE TRS_TYP=21 AND TRS_PID = :ID"_s, {{u":ID"_s, id}}).toInt(),
                 2);
        w.done(QDialog::Accepted);
    }

    // The HR-card tabs of a single-entry and a list schema: the single
    // entry's texts save with the card (a new employee's too, under its new
    // id); a list entry gets its stamps; the confirmation toggles both ways;
    // "Schematy wypełnienia" copies a template's entries.
    void hrCardTabs()
    {
        // Type 0 is the schema with a single entry. Its second title consists of blanks and counts
        // as none, so that text gets no field.
        const int single = row(u"zkarts"_s, {{u"KAS_LP"_s, 1},
                                             {u"KAS_TYP"_s, 0},
                                             {u"KAS_NAZWA"_s, u"Badania lekarskie"_s},
                                             {u"KAS_TEKST1"_s, u"Lekarz"_s},
                                             {u"KAS_TEKST2"_s, u"  "_s},
                                             {u"KAS_TEKST3"_s, u"Przychodnia"_s}});
        // Type 1 is the list schema. Its second title has dictionary kind 265, the first has none.
        const int list = row(u"zkarts"_s, {{u"KAS_LP"_s, 2},
                                           {u"KAS_TYP"_s, 1},
                                           {u"KAS_NAZWA"_s, u"Szkolenia BHP"_s},
                                           {u"KAS_TEKST1"_s, u"Nazwa szkolenia"_s},
                                           {u"KAS_TEKST2"_s, u"Sposób oceny"_s},
                                           {u"KAS_SLOWNIK2"_s, 265},
                                           {u"KAS_ZATW"_s, 1}});
        // A schema of type 5 gets no tab, which is why the card has two tabs for three schemas.
        const int other = row(u"zkarts"_s, {{u"KAS_LP"_s, 3}, {u"KAS_TYP"_s, 5}, {u"KAS_NAZWA"_s, u"Inne"_s}});
        Q_UNUSED(other);
        const int tpl = row(u"slownik"_s, {{u"SLO_SLOWNIK"_s, 252}, {u"SLO_NAZWA"_s, u"Nowy"_s}});
        // Template entries share the table with those of employees: KAD_TYP 2 marks them, and
        // KAD_KON_ID then holds the template's id. An employee's entries have KAD_TYP 1.
        for (const QString &name : {u"Wstępne"_s, u"Stanowiskowe"_s})
            row(u"zkart"_s, {{u"KAD_KAS_ID"_s, list}, {u"KAD_TYP"_s, 2}, {u"KAD_KON_ID"_s, tpl},
                             {u"KAD_TEKST1"_s, name}});
        FixedClock clock(m_now);

        TPRACOWF1 w;
        // The tabs are already there before a record is prepared, so the schemas must be in the
        // database before the card is made.
        QCOMPARE(w.hrTabs().size(), 2);
        const TPRACOWF1::HrTab &first = w.hrTabs().at(0);
        const TPRACOWF1::HrTab &second = w.hrTabs().at(1);
        QCOMPARE(first.schema.KAS_ID, single);
        QVERIFY(first.edits[0] && !first.edits[1] && first.edits[2]);
        // The name is made of the prefix, the schema's id and the number of the text counted from
        // 1. With an id of 7 it would be "ESK73".
        QCOMPARE(first.edits[2]->objectName(), QString(u"ESK"_s + QString::number(single) + u"3"_s));
        QVERIFY(second.grid && second.templates);

        // A new employee: the entry waits for the employee's id.
        open(w, 0);
        // Typed as key events, so the edits pass through the fields the way a user's input does.
        QTest::keyClicks(w.ENazwisko, u"Nowak"_s);
        QTest::keyClicks(w.EImie, u"Anna"_s);
        QTest::keyClicks(first.edits[0], u"dr Lis"_s);
        // The employee has no id until this save, so the card must store the employee first and
        // then the entry under the new id.
        QVERIFY(w.ZAPISZ(false));
        const int id = w.ID;
        QVERIFY(id > 0);
        QCOMPARE(value(u"SELECT KAD_TEKST1 FROM zkart WHERE KAD_TYP=1 AND KAD_KON_ID = :ID AND KAD_KAS_ID = :KAS"_s,
                       {{u":ID"_s, id}, {u":KAS"_s, single}})
                     .toString(),
                 u"dr Lis"_s);
        QCOMPARE(value(u"SELECT KAD_NICK_ZMI FROM zkart WHERE KAD_KON_ID = :ID"_s, {{u":ID"_s, id}}).toString(),
                 u"ADAM"_s);
        // The saved employee's entry is changed in place.
        first.edits[2]->setFocus();
        QTest::keyClicks(first.edits[2], u"Centrum"_s);
        QVERIFY(w.ZAPISZ(false));
        // Counted for the schema without regard to the employee, so a second row stored under a
        // wrong id would be noticed too.
        QCOMPARE(value(u"SELECT COUNT(*) FROM zkart WHERE KAD_TYP=1 AND KAD_KAS_ID = :KAS"_s, {{u":KAS"_s, single}})
                     .toInt(),
                 1);
        QCOMPARE(value(u"SELECT KAD_TEKST3 FROM zkart WHERE KAD_KAS_ID = :KAS"_s, {{u":KAS"_s, single}}).toString(),
                 u"Centrum"_s);

        // A list entry: today's date and the stamps.
        DataGrid *grid = second.grid;
        QVERIFY(!grid->isReadOnly());
        QVERIFY(grid->insertRow());
        // Edits the cell through the model. The card is not saved before the query below, so the
        // list entry must reach the database on its own.
        grid->model()->setData(grid->model()->index(grid->currentRow(), grid->columnOf(u"KAD_TEKST1"_s)),
                               u"Okresowe"_s);
        const int entry = grid->currentKey().toInt();
        {
            db::Query q(db(), u"SELECT KAD_TYP, KAD_KON_ID, KAD_KAS_ID, KAD_DATA, KAD_NICK_ZMI, KAD_DATA_ZMI, KAD_TEKST1 "
                              u"FROM zkart WHERE KAD_ID = :ID"_s);
            q.bind(u":ID"_s, entry).exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QCOMPARE(q.value(1).toInt(), id);
            QCOMPARE(q.value(2).toInt(), list);
            // KAD_DATA holds just the day, while KAD_DATA_ZMI below holds the full moment of the
            // change.
            QCOMPARE(db::toDate(q.value(3)), m_now.date());
            QCOMPARE(q.value(4).toString(), u"ADAM"_s);
            QCOMPARE(db::toDateTime(q.value(5)), m_now);
            QCOMPARE(q.value(6).toString(), u"Okresowe"_s);
        }

        // The confirmation, twice.
        const auto confirmedBy = [this, entry] {
            return value(u"SELECT KAD_NICK_ZATW FROM zkart WHERE KAD_ID = :ID"_s, {{u":ID"_s, entry}});
        };
        // Takes the schema's id and works on the current row of that schema's grid, here the entry
        // just added.
        w.PotwierdzenieWpisu(list);
        QCOMPARE(confirmedBy().toString(), u"ADAM"_s);
        QCOMPARE(db::toDateTime(value(u"SELECT KAD_DATA_ZATW FROM zkart WHERE KAD_ID = :ID"_s, {{u":ID"_s, entry}})),
                 m_now);
        // The second time by a double click on the confirmation cell.
        w.PT->setCurrentWidget(second.page);
        QTableView *view = grid->view();
        const QModelIndex cell = grid->model()->index(grid->currentRow(), grid->columnOf(u"KAD_NICK_ZATW"_s));
        // A double click on another column must leave the confirmation alone.
        emit view->doubleClicked(grid->model()->index(grid->currentRow(), grid->columnOf(u"KAD_TEKST1"_s)));
        QCOMPARE(confirmedBy().toString(), u"ADAM"_s);
        emit view->doubleClicked(cell);
        // The second confirmation takes the first one back, and both the name and the time are
        // emptied.
        QVERIFY(confirmedBy().toString().isEmpty());
        QVERIFY(value(u"SELECT KAD_DATA_ZATW FROM zkart WHERE KAD_ID = :ID"_s, {{u":ID"_s, entry}}).isNull());

        // A title with a dictionary kind opens it; "Załącznik" opens the
        // entry's attachments.
        QList<std::pair<int, QString>> openedKinds;
        test::answerModal<dictionaries::TSLOWNIKF>([&](dictionaries::TSLOWNIKF &form) {
            openedKinds.append({form.SLOWNIK, form.NAZWA});
            return QDialog::Rejected;
        });
        // Both headers are clicked, but only the second title has a dictionary kind, so one window
        // is expected.
        emit grid->header()->sectionClicked(grid->columnOf(u"KAD_TEKST2"_s));
        emit grid->header()->sectionClicked(grid->columnOf(u"KAD_TEKST1"_s));
        // The window's name is the schema's name followed directly by the title, with no blank
        // between them.
        QCOMPARE(openedKinds, (QList<std::pair<int, QString>>{{265, u"Szkolenia BHPSposób oceny"_s}}));
        AttributesWindowCall call;
        ScopedOpener<int(const AttributesWindowCall &)> attachments(AttributesWindowOpener,
                                                                    [&call](const AttributesWindowCall &c) {
                                                                        // Copied, so that the call can be examined after the
                                                                        // opener has returned.
                                                                        call = c;
                                                                        return 0;
                                                                    });
        second.attachment->click();
        QCOMPARE(call.OBI_ID, 54);
        // The attachments belong to the list entry and not to the employee, whose account only
        // goes into the index text.
        QCOMPARE(call.DOK_ID, entry);
        QCOMPARE(call.TRYB, 2);
        QCOMPARE(call.INDEKS, std::optional(u"PRAC"_s + w.card()->QS->text(u"KON_KONTO"_s)));

        // The template's two entries become the employee's.
        test::answerModal<TPRACOWF6>([tpl](TPRACOWF6 &templates) {
            templates.ID = tpl;
            return TPRACOWF6::Chosen;
        });
        second.templates->click();
        // The entry added by hand and the two from the template make three.
        QCOMPARE(value(u"SELECT COUNT(*) FROM zkart WHERE KAD_TYP=1 AND KAD_KON_ID = :ID AND KAD_KAS_ID = :KAS"_s,
                       {{u":ID"_s, id}, {u":KAS"_s, list}})
                     .toInt(),
                 3);
        // The template keeps its two entries, so they are copied and not moved.
        QCOMPARE(value(u"SELECT COUNT(*) FROM zkart WHERE KAD_TYP=2"_s).toInt(), 2);
        // The grid shows the new rows without the card being reopened.
        QCOMPARE(w.hrTabs().at(1).grid->model()->totalRowCount(), 3);
        w.done(QDialog::Accepted);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included after it.
TMR_TEST_MAIN(EmployeeCardTabsTest)
#include "test_employee_card_tabs.moc"
