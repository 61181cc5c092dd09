/*
 * Drives the register list and the cards it opens as a user would, on a database filled by the
 * test. Before each slot a new fixture and one company are made, and the company's key goes into
 * wSYSTEM, where the list and cards find the current company. Dialogs are answered by a modal
 * runner, a function that receives the window in place of a person, so it must be set before the
 * action that opens the window. The windows are reached through functions such as KALMOF2() and
 * are reused, so the helpers hide them before showing them again. Results are read both from the
 * window's buffer and from the hrejestry table, which tells an edit from a saved change.
 */
#include "test_main.h"
#include "connected_database.h"
#include "foundation/ui/modal/modal_runner.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "registers/register_cards/register_list.h"
#include "registers/sample_registers.h"
#include "registers/ui/install_windows.h"
#include "registers/ui/register_cards/production_register_card_window.h"
#include "registers/ui/register_cards/register_card_extras.h"
#include "registers/ui/register_cards/register_card_window.h"
#include "registers/ui/register_cards/register_list_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTest>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The register list TKALMOF2 on a database, with the cards it opens, and
// the production and quality register card TKALMOF31.
class RegisterListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Key of the company made in init(); addRegister() gives it to the registers it inserts, so it
    // must be set first.
    int m_company = 0;

    // The handle is copied, but copies of a QSqlDatabase share one connection. It can be used only
    // between init() and cleanup(), while the fixture exists.
    QSqlDatabase db() const { return m_fixture->db(); }

    // Returns the key of the new row. The type "F" is also what sampleDatabase() selects companies
    // by.
    int addCompany(const QString &name)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, name}, {u"KON_SKROT"_s, name},
                          {u"KON_CRM1"_s, 1}, {u"KON_WALUTA"_s, u"PLN"_s}})
            .toInt();
    }

    // The code is stored as given, so a two-letter kind needs its padding blank from the caller,
    // as in "FZ ".
    int addRegister(const QString &code, const QString &name, int numbering = 2)
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, code}, {u"REJ_NAZWA"_s, name}, {u"REJ_NUMERATOR"_s, numbering},
                          {u"REJ_FIR_ID"_s, m_company}})
            .toInt();
    }

    // A document points to its register by kind and id together, and deleting() relies on this
    // pair.
    void addDocument(const QString &code, int registerId)
    {
        insertRow(db(), u"hglowka"_s, {{u"GLO_OZN"_s, code}, {u"GLO_REJESTR"_s, registerId}});
    }

    // The condition is pasted into the SQL text, so variable values belong in the bindings. The
    // default condition counts the registers of all companies.
    int registerCount(const QString &where = u"1 = 1"_s, const db::Bindings &values = {}) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry WHERE "_s + where, values).toInt();
    }

    // A column name cannot be bound, so it is joined into the query; only the id is a parameter.
    // The value comes from the table, not from a card's buffer, and so shows what has really been
    // saved.
    QVariant field(int id, const QString &name) const
    {
        return db::selectValue(db(), u"SELECT "_s + name + u" FROM hrejestry WHERE REJ_REJESTR = :ID"_s,
                               {{u":ID"_s, id}});
    }

    // Replaces the modal runner with one that returns 0 at once. A test that needs its own runner
    // must set it after this call.
    TKALMOF2 &showList(const QString &symbol = {})
    {
        TKALMOF2 &list = KALMOF2();
        // Showing a visible window sends no new show event, so a changed SYMBOL needs the window
        // hidden first.
        if (list.isVisible())
            list.hide();
        list.SYMBOL = symbol;
        setModalRunner([](QDialog &) { return 0; });
        list.show();
        // QVERIFY returns without a value, which a function returning a reference cannot do, hence
        // the lambda. A failure leaves only the lambda; the helper still returns the list.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&list)); }();
        return list;
    }

    // False means that the list does not show the register, so callers check the result before
    // they trigger an action on the current row.
    static bool standOn(TKALMOF2 &list, int registerId)
    {
        const std::optional<int> row = list.DS->model()->rowOfKey(registerId);
        if (!row)
            return false;
        list.DS->setCurrentRow(*row);
        return true;
    }

    // Gives the text as the user sees it, after captions have replaced stored numbers. The marker
    // for a missing row makes a failed comparison explain itself.
    static QString cellText(TKALMOF2 &list, int registerId, const QString &fieldName)
    {
        GridQueryModel *model = list.DS->model();
        const std::optional<int> row = model->rowOfKey(registerId);
        if (!row)
            return u"<no row>"_s;
        return model->data(model->index(*row, model->fieldNames().indexOf(fieldName)), Qt::DisplayRole).toString();
    }

    // Picks the first entry with this beginning, so a kind can be chosen by its code alone and a
    // longer caption by its first word.
    static void choose(QComboBox *combo, const QString &beginning)
    {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(beginning)) {
                combo->setCurrentIndex(i);
                // Setting the index in code does not emit activated(), which Qt sends only for a
                // choice by the user, so it is sent by hand.
                emit combo->activated(i);
                return;
            }
        }
        // Ends only this helper: the calling test goes on with the old choice, although it is
        // already marked as failed.
        QFAIL(qPrintable(u"no entry "_s + beginning));
    }

    // Id 0 with an empty kind starts a new register. Mode 2 is used for editing and mode 1 for
    // viewing. The card is prepared while hidden, so that it is shown with the right register.
    TKALMOF31 &openProduction(const QString &kind, int id, int mode)
    {
        TKALMOF31 &card = KALMOF31();
        if (card.isVisible())
            card.hide();
        card.prepareRegister(kind, id, mode);
        card.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&card)); }();
        return card;
    }

private slots:
    // Qt Test runs this before each test slot, so rows added by one test are not counted by the
    // next.
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_company = addCompany(u"Firma testowa"_s);
        // Set last because the key exists only once the company has been inserted.
        wSYSTEM.set(9, QString::number(m_company));
    }

    // Runs after a failed slot too, so a test that stops early leaves no window open and no runner
    // behind.
    void cleanup()
    {
        // Runners capture local variables of a slot by reference; one left in place would reach
        // variables that no longer exist.
        setModalRunner({});
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        // The windows are hidden first, while the connection they work on is still there.
        m_fixture.reset();
    }

    // Opens one register of each case with the edit action and notes which card appears, in which
    // mode and on which register.
    void categoryOfTheCurrentRow()
    {
        struct Case
        {
            QString kind;
            QChar opened; // 0 nothing, 'P' the production card, else the register card's PROG
        };
        // An empty character means that no card may open, as for KKO. The codes keep their
        // padding, as in "ZT ".
        const QList<Case> cases{{u"KKO"_s, QChar()},  {u"ZT "_s, u'H'}, {u"WSW"_s, u'H'}, {u"ROZ"_s, u'R'},
                                {u"SZK"_s, u'Z'},     {u"WWY"_s, u'W'}, {u"DZG"_s, u'P'}};
        QHash<QString, int> ids;
        for (const Case &c : cases)
            ids.insert(c.kind, addRegister(c.kind, u"Rejestr "_s + c.kind.trimmed()));

        TKALMOF2 &list = showList();
        QCOMPARE(list.Panel2->text(), u"Ilość : 7"_s);
        QVERIFY(list.DS->header()->height() >= 2 * list.DS->header()->lineHeight());
        // The list was opened without a symbol, so there is nothing to hand a choice back to;
        // picker() covers the other case.
        QVERIFY(!list.ActPrzenies->isVisible());
        QVERIFY(list.TREJ_SYMBOL.isEmpty());
        for (const Case &c : cases) {
            QChar opened;
            int mode = 0;
            bool statusButton = true;
            int seen = 0;
            // Set again on each turn because it writes to variables that live for one turn only.
            // If the window is neither card, or none opens, the character stays empty.
            setModalRunner([&](QDialog &window) {
                if (auto *production = qobject_cast<TKALMOF31 *>(&window)) {
                    opened = u'P';
                    mode = production->TRYB;
                    seen = production->REJ_REJESTR;
                } else if (auto *card = qobject_cast<TKALMOF3 *>(&window)) {
                    opened = card->PROG;
                    mode = card->TRYB;
                    card->show();
                    // isHidden() gives the button's own state, whereas isVisible() would also be
                    // false because of a hidden parent.
                    statusButton = !card->BStan->isHidden();
                    seen = card->QS->integer(u"REJ_REJESTR"_s);
                    card->hide();
                }
                return 0;
            });
            QVERIFY(standOn(list, ids.value(c.kind)));
            list.ActEdytuj->trigger();
            QCOMPARE(opened, c.opened);
            if (!c.opened.isNull()) {
                // Checked only when a card is expected, since mode and key keep their starting
                // zeros otherwise.
                QCOMPARE(mode, 2);
                QCOMPARE(seen, ids.value(c.kind));
            }
            if (c.kind == u"WWY")
                QVERIFY(!statusButton);
            // The list stands on the register again.
            QCOMPARE(list.DS->currentKey().toInt(), ids.value(c.kind));
        }
        QVERIFY(standOn(list, ids.value(u"DZG"_s)));
        QChar opened;
        int mode = 0;
        setModalRunner([&](QDialog &window) {
            opened = qobject_cast<TKALMOF31 *>(&window) ? u'P' : u'?';
            mode = static_cast<CardWindow &>(window).TRYB;
            return 0;
        });
        // The view action must reach the same card as editing did for DZG, but in mode 1.
        list.ActPodglad->trigger();
        QCOMPARE(opened, u'P');
        QCOMPARE(mode, 1);

        // The extra kinds depend on the symbol passed in: none for the first, a list starting with
        // ZT for the second.
        QCOMPARE(ExtraRegisterKindCodes(u"TMR"_s), QStringList());
        QCOMPARE(ExtraRegisterKindCodes(u"TRIMO"_s).first(), u"ZT"_s);
    }

    void columnTexts()
    {
        QCOMPARE(RegisterKindDescription(u"KNO"_s), u"Korekta Noty obciążeniowej"_s);
        QCOMPARE(RegisterKindDescription(u"XYZ"_s), QString());
        // The three numberings cover a caption, the caption with its own wording in the list, and
        // a number without one. The rows are inserted out of order, KNO first, to show that the
        // list sorts them.
        const int six = addRegister(u"KNO"_s, u"Noty"_s, 6);
        const int seven = addRegister(u"FSK"_s, u"Faktury"_s, 7);
        const int eight = addRegister(u"FZ "_s, u"Zakupy"_s, 8);
        // Another company's register is not listed.
        const int other = addCompany(u"Druga"_s);
        // Inserted directly because addRegister() would give the row to the current company. Of
        // the four rows in the table the list must show three.
        insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, u"FSK"_s}, {u"REJ_NAZWA"_s, u"Obce"_s}, {u"REJ_FIR_ID"_s, other}});

        TKALMOF2 &list = showList();
        QCOMPARE(list.DS->model()->totalRowCount(), 3);
        QCOMPARE(cellText(list, six, u"OPIS"_s), u"Korekta Noty obciążeniowej"_s);
        QCOMPARE(cellText(list, eight, u"OPIS"_s), u"Faktura Zakupu"_s);
        QCOMPARE(cellText(list, six, u"REJ_NUMERATOR"_s), u"Nadrzędny"_s);
        QCOMPARE(cellText(list, seven, u"REJ_NUMERATOR"_s), u"Rczny globalny"_s);
        QCOMPARE(cellText(list, eight, u"REJ_NUMERATOR"_s), u"8"_s);
        // Ordered by kind.
        QCOMPARE(list.DS->model()->keyAt(0).toInt(), seven);
        // KNO was added first but comes last, after FSK and FZ.
        QCOMPARE(list.DS->model()->keyAt(2).toInt(), six);
    }

    // Goes through a refusal, an answer of No and an answer of Yes, counting the rows after each
    // step.
    void deleting()
    {
        // This register has kind FSK, so the document of kind PF that carries its id must not
        // block the deletion.
        const int free = addRegister(u"FSK"_s, u"Faktury"_s);
        const int used = addRegister(u"FZ "_s, u"Zakupy"_s);
        addDocument(u"PF "_s, free); // the same id under another kind
        addDocument(u"FZ "_s, used);
        TKALMOF2 &list = showList();

        QVERIFY(standOn(list, used));
        {
            // Each script lives in its own block, so its expected message belongs to the single
            // call that follows it.
            test::ScriptedMessages messages;
            messages.expectInfo(u"W rejestrze są dokumenty.\rBrak możliwości skasowania"_s);
            list.Kasuj();
        }
        // A refused deletion leaves both rows in the table.
        QCOMPARE(registerCount(), 2);

        QVERIFY(standOn(list, free));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować rejestr ?"_s, false);
            list.Kasuj();
        }
        QCOMPARE(registerCount(), 2);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować rejestr ?"_s, true);
            list.Kasuj();
        }
        // After Yes the row is gone from the table, and the grid and the count label must follow
        // without the list being reopened.
        QCOMPARE(registerCount(), 1);
        QCOMPARE(list.DS->model()->totalRowCount(), 1);
        QCOMPARE(list.Panel2->text(), u"Ilość : 1"_s);
    }

    // With a symbol the list shows only that kind and can hand the chosen register back through ID
    // and NAZWA.
    void picker()
    {
        const int letters = addRegister(u"PF "_s, u"Pisma"_s);
        addRegister(u"FSK"_s, u"Faktury"_s);
        TKALMOF2 &list = showList(u"PF "_s);
        QVERIFY(list.ActPrzenies->isVisible());
        QCOMPARE(list.DS->model()->totalRowCount(), 1);
        QVERIFY(standOn(list, letters));
        list.ActPrzenies->trigger();
        QVERIFY(!list.isVisible());
        QCOMPARE(list.ID, letters);
        QCOMPARE(list.NAZWA, u"Pisma"_s);
        // The symbol is used up by the choice, so the next opening starts as a plain list.
        QVERIFY(list.SYMBOL.isEmpty());

        // Shown directly, not through showList(), which would set the symbol itself and hide
        // whether the list had cleared it.
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Showing the list again clears the previous answer, so a caller cannot take an old choice
        // for a new one.
        QCOMPARE(list.ID, 0);
        QVERIFY(list.NAZWA.isEmpty());
        QCOMPARE(list.DS->model()->totalRowCount(), 2);
        QVERIFY(!list.ActPrzenies->isVisible());
    }

    // After a register is added from the list, the current row must be the new one and not the row
    // that was current before.
    void standsOnANewRegister()
    {
        addRegister(u"FSK"_s, u"Faktury"_s);
        addRegister(u"ZZ "_s, u"Zamówienia"_s);
        TKALMOF2 &list = showList();
        int saved = 0;
        // Plays the user: shows the card, picks a kind and a numbering, saves and closes. The key
        // stays 0 if saving is refused, which the check after the action catches.
        setModalRunner([&](QDialog &window) {
            auto &card = static_cast<TKALMOF3 &>(window);
            card.show();
            choose(card.CRodzaj, u"FSE"_s);
            choose(card.CNumerator, u"Roczny"_s);
            if (card.ZAPISZ(false))
                saved = card.ID;
            card.hide();
            return 1;
        });
        list.ActNowyH->trigger();
        QVERIFY(saved > 0);
        QCOMPARE(list.DS->currentKey().toInt(), saved);
        QCOMPARE(list.DS->model()->totalRowCount(), 3);
    }

    // Follows one production card through a new register, viewing, cancelling, a missing company
    // and the columns window. The same card object is used throughout, so each part starts by
    // preparing it anew.
    void productionCard()
    {
        TKALMOF31 &card = openProduction({}, 0, 2);
        QStringList kinds;
        for (int i = 0; i < card.CRodzaj->count(); ++i)
            kinds.append(card.CRodzaj->itemText(i).left(3));
        QCOMPARE(kinds, (QStringList{u"ZWP"_s, u"PKP"_s, u"PKB"_s, u"PKZ"_s, u"PKK"_s, u"PRK"_s, u"PRS"_s,
                                     u"PKJ"_s, u"DZG"_s}));
        QVERIFY(card.CRodzaj->isEnabled());
        choose(card.CRodzaj, u"PRS"_s);
        // The kind decides which group is shown: PRS has the choice of type, DZG has the blocks
        // instead.
        QVERIFY(!card.GRodzaj->isHidden());
        QCOMPARE(card.RRodzaj[0]->text(), u"świadectwo wyrobu"_s);
        QVERIFY(card.GBloki->isHidden());
        choose(card.CRodzaj, u"PKJ"_s);
        // A kind with fewer types leaves a dash on the spare button.
        QCOMPARE(card.RRodzaj[4]->text(), u"-"_s);
        choose(card.CRodzaj, u"DZG"_s);
        QVERIFY(card.GRodzaj->isHidden());
        QVERIFY(!card.GBloki->isHidden());
        QVERIFY(card.BKolumny->isHidden());
        // Each block is one bit of REJ_PAR5: block 0 gives 1 and block 6 gives 64, so 65 is
        // expected after saving.
        card.CBloki[0]->click(); // "reklamacja"
        card.CBloki[6]->click(); // "cykliczne"
        choose(card.CNumerator, u"Wg indeksu"_s);
        // Numbering by index has no ready mask, so the field stays empty and saving must still
        // succeed.
        QVERIFY(card.EWzor->text().isEmpty());
        QVERIFY(card.ZAPISZ(false));
        const int id = card.REJ_REJESTR;
        QVERIFY(id > 0);
        QCOMPARE(card.REJ_OZN.trimmed(), u"DZG"_s);
        // Once saved, a register keeps its kind, so the box is locked, and it stays locked after
        // editing is turned on again.
        QVERIFY(!card.CRodzaj->isEnabled());
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 65);
        // The choice at index 5 is stored as 6, one more than its place in the box.
        QCOMPARE(field(id, u"REJ_NUMERATOR"_s).toInt(), 6);
        QCOMPARE(field(id, u"REJ_FIR_ID"_s).toInt(), m_company);
        QCOMPARE(card.LFirmaNazwa->text(), u"Firma testowa"_s);
        QCOMPARE(card.windowTitle(), u"Rejestr : "_s + field(id, u"REJ_NAZWA"_s).toString());
        QVERIFY(!card.ENazwa->text().isEmpty());
        card.hide();

        // View mode: nothing to save, blocks shown but locked until "Edytuj".
        openProduction(u"DZG"_s, id, 1);
        QVERIFY(!card.GBloki->isHidden());
        QVERIFY(card.CBloki[6]->isChecked());
        QVERIFY(!card.GBloki->isEnabled());
        QVERIFY(!card.actionZapisz()->isEnabled());
        QVERIFY(card.actionEdytuj()->isEnabled());
        card.Edytuj();
        QVERIFY(card.GBloki->isEnabled());
        QVERIFY(!card.CRodzaj->isEnabled());
        card.CBloki[1]->click(); // "kontrahent"
        // Block 1 adds 2 to 65 in the card's buffer only. Cancelling drops it, and the table still
        // holds 65.
        QCOMPARE(card.QS->integer(u"REJ_PAR5"_s), 67);
        card.Anuluj();
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 65);

        // No current company: the company is asked for until one is picked.
        wSYSTEM.set(9, u"0"_s);
        openProduction({}, 0, 2);
        choose(card.CRodzaj, u"PRK"_s);
        QVERIFY(!card.BKolumny->isHidden());
        choose(card.CNumerator, u"Roczny"_s);
        QCOMPARE(card.EWzor->text(), u"[(999999)NUMER]/[ROK]"_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Proszę uzupełnić pole Firma"_s);
            // Kind and numbering are already chosen here, so the company is the only thing the
            // card asks for.
            QVERIFY(!card.ZAPISZ(false));
        }
        {
            // Answers the company catalogue with the test company. It is limited to this block, so
            // later clicks do not meet it.
            ScopedOpener<std::optional<int>()> catalogue(CompanyCatalogueOpener,
                                                         [this]() -> std::optional<int> { return m_company; });
            card.BFirma->click();
        }
        QCOMPARE(card.LFirmaNazwa->text(), u"Firma testowa"_s);
        QVERIFY(card.ZAPISZ(false));
        const int control = card.REJ_REJESTR;
        QCOMPARE(field(control, u"REJ_FIR_ID"_s).toInt(), m_company);

        // The printout number from the columns window, saved with the card.
        setModalRunner([](QDialog &window) {
            auto &columns = static_cast<TKALMOF32 &>(window);
            columns.show();
            // The number goes from the columns window into the card's buffer first. The table
            // keeps 0 until the card is saved, which the checks below tell apart.
            columns.EWydruk->setValue(7);
            columns.done(0);
            return 0;
        });
        card.BKolumny->click();
        QCOMPARE(card.QS->integer(u"REJ_PAR5"_s), 7);
        QCOMPARE(field(control, u"REJ_PAR5"_s).toInt(), 0);
        QVERIFY(card.ZAPISZ(false));
        QCOMPARE(field(control, u"REJ_PAR5"_s).toInt(), 7);

        // Again, answering No when closing: the old number stays.
        card.BKolumny->click();
        KALMOF32().WYDRUK = 3;
        // Puts 3 into the buffer over the saved 7, so the card has an unsaved change when it is
        // closed.
        setModalRunner([](QDialog &window) {
            auto &columns = static_cast<TKALMOF32 &>(window);
            columns.show();
            columns.EWydruk->setValue(3);
            columns.done(0);
            return 0;
        });
        card.BKolumny->click();
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            // Closing with a change asks whether to save. After No the table must still hold 7.
            card.done(QDialog::Rejected);
        }
        QCOMPARE(field(control, u"REJ_PAR5"_s).toInt(), 7);
        setModalRunner({});
    }

    // The text window works on a saved row, so the button first has to save the card, and must not
    // open the window if that fails.
    void printoutTextOfANewRegister()
    {
        TKALMOF31 &card = openProduction({}, 0, 2);
        bool opened = false;
        setModalRunner([&opened](QDialog &) {
            opened = true;
            return 0;
        });
        choose(card.CRodzaj, u"PKB"_s);
        {
            test::ScriptedMessages messages;
            // The kind is chosen but the numbering is not, so saving stops here: no window opens
            // and no row is written.
            messages.expectInfo(u"Proszę uzupełnić rodzaj numeratora"_s);
            card.BTekst->click();
        }
        QVERIFY(!opened);
        QCOMPARE(registerCount(), 0);

        // Once the register can be saved the window opens on the saved row.
        choose(card.CNumerator, u"Ciągły"_s);
        card.BTekst->click();
        QVERIFY(opened);
        // The click itself saved the register; the test did not call ZAPISZ.
        QCOMPARE(registerCount(), 1);
        QCOMPARE(KALMOF9().POLE, u"REJ_TEKST"_s);
        QCOMPARE(KALMOF9().TRYB, 2);
        // The text window is reused, so its pointer is cleared before the next part starts.
        KALMOF9().ZRODLO = nullptr;

        // A name cleared on the card stays refused: the text window, which
        // posts the row as it closes, is not reached past the card's checks.
        const int id = card.REJ_REJESTR;
        const QString name = field(id, u"REJ_NAZWA"_s).toString();
        QVERIFY(!name.isEmpty());
        opened = false;
        // Unlike the first runner, this one shows and closes the window, so a text window opened
        // by mistake would really post the row.
        setModalRunner([&opened](QDialog &window) {
            opened = true;
            window.show();
            window.done(0);
            return 0;
        });
        card.ENazwa->setFocus();
        card.ENazwa->selectAll();
        QTest::keyClick(card.ENazwa, Qt::Key_Backspace);
        // Key clicks alone do not leave the field, and editingFinished() normally comes with Enter
        // or loss of focus, so it is sent by hand to bring the empty name into the buffer.
        emit card.ENazwa->editingFinished();
        QCOMPARE(card.QS->text(u"REJ_NAZWA"_s), QString());
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Proszę uzupełnić pole nazwy"_s);
            card.BTekst->click();
        }
        QVERIFY(!opened);
        // The empty name is in the buffer only; the table keeps the old one, both now and after
        // cancelling.
        QCOMPARE(field(id, u"REJ_NAZWA"_s).toString(), name);
        KALMOF9().ZRODLO = nullptr;
        setModalRunner({});
        card.Anuluj();
        QCOMPARE(field(id, u"REJ_NAZWA"_s).toString(), name);
    }

    // Runs the list on the sample data instead of rows made by the helpers, and checks that
    // installing the windows registers the action that opens it.
    void sampleDatabase()
    {
        {
            db::Transaction transaction(db());
            WriteSampleRegisters(db());
            transaction.commit();
        }
        const int sampleCompany = db::selectValue(db(), u"SELECT MIN(KON_ID) FROM hkontrah WHERE KON_TYP = 'F'"_s).toInt();
        // Replaces the company set in init(). This must come before the list is shown, since it
        // lists the registers of the current company only.
        wSYSTEM.set(9, QString::number(sampleCompany));
        installWindows();
        QVERIFY(hasOpener<MainWindowActionOpener>(u"ActSlo8"_s));

        TKALMOF2 &list = showList();
        QCOMPARE(list.DS->model()->totalRowCount(),
                 registerCount(u"REJ_FIR_ID = :F"_s, {{u":F"_s, sampleCompany}}));
        // Searches by kind alone, without the company, so it suits kinds that the sample data
        // holds once.
        const auto idOf = [this](const QString &kind) {
            return db::selectValue(db(), u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_OZN = :OZN"_s, {{u":OZN"_s, kind}})
                .toInt();
        };
        bool editing = false;
        setModalRunner([&editing](QDialog &window) {
            auto *card = qobject_cast<TKALMOF3 *>(&window);
            if (card) {
                card->show();
                // Read while the card is shown, and kept in one flag because the card is hidden
                // again before the checks run.
                editing = card->TRYB == 2 && card->QS->text(u"REJ_OZN"_s).startsWith(u"RK"_s)
                          && card->ENazwa->text() == u"Kasa główna"_s;
                card->hide();
            }
            return 0;
        });
        QVERIFY(standOn(list, idOf(u"RK "_s)));
        list.ActEdytuj->trigger();
        QVERIFY(editing);

        QVERIFY(standOn(list, idOf(u"PF "_s)));
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"W rejestrze są dokumenty.\rBrak możliwości skasowania"_s);
            // Uses the action, where deleting() calls Kasuj() directly, so the link between the
            // two is covered as well.
            list.ActKasuj->trigger();
        }
        QCOMPARE(registerCount(u"REJ_OZN = :OZN"_s, {{u":OZN"_s, u"PF "_s}}), 1);
    }
};

TMR_TEST_MAIN(RegisterListTest)
#include "test_register_list.moc"
