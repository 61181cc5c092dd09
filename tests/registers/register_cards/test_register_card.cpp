/*
 * Exercises the register card and the windows reached from it on a temporary database. A typical
 * test opens the card on a new or stored register, picks entries and clicks boxes, saves, and
 * reads the columns of hrejestry back through SQL instead of trusting the card's own buffer. The
 * company's accounting mode has to be set before the card is opened, since captions and stored
 * option values depend on it. Windows that the card's buttons open modally are answered by
 * handlers installed beforehand, and messages by a script. The remaining tests open the follow-up,
 * column and text windows directly.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "registers/register_cards/register_card.h"
#include "registers/ui/register_cards/register_card_extras.h"
#include "registers/ui/register_cards/posting_scheme_window.h"
#include "registers/ui/register_cards/register_card_window.h"
#include "registers/ui/texts/standard_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The register card TKALMOF3 on a database: what its options store, its
// checks and mends, and the follow-up, column and text windows.
class RegisterCardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // One card serves a whole test: open() creates it once and later only prepares it again, so
    // references to it survive a second open().
    std::unique_ptr<TKALMOF3> m_card;
    int m_company = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    // The accounting mode is kept in KON_CRM1. The tests use 1 for the books and 2 for the tax
    // book (KPiR).
    int addCompany(int accountingMode, const QString &name = u"Firma testowa"_s)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, name}, {u"KON_SKROT"_s, name},
                          {u"KON_CRM1"_s, accountingMode}, {u"KON_WALUTA"_s, u"PLN"_s}})
            .toInt();
    }

    // Changes the mode of the test's own company in place. It is called before the next open(), so
    // that the card is prepared under the new mode.
    void setAccountingMode(int mode)
    {
        db::execute(db(), u"UPDATE hkontrah SET KON_CRM1 = :M WHERE KON_ID = :ID"_s,
                    {{u":M"_s, mode}, {u":ID"_s, m_company}});
    }

    // Entries of `more` are inserted after the defaults and replace those with the same key, so a
    // test can override the numbering or the company as well as add columns.
    int addRegister(const QString &code, const QString &name, const QVariantMap &more = {})
    {
        QVariantMap values{{u"REJ_OZN"_s, code}, {u"REJ_NAZWA"_s, name}, {u"REJ_NUMERATOR"_s, 2},
                           {u"REJ_FIR_ID"_s, m_company}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        return insertRow(db(), u"hrejestry"_s, values).toInt();
    }

    // A column name cannot be a bound parameter, so it is joined into the statement; only the key
    // is bound. The value comes from the table, so unsaved changes of the card do not show here.
    QVariant field(int id, const QString &name) const
    {
        return db::selectValue(db(), u"SELECT "_s + name + u" FROM hrejestry WHERE REJ_REJESTR = :ID"_s,
                               {{u":ID"_s, id}});
    }

    // Prepares the card for a register key, where 0 stands for a new register. Mode 2 opens it for
    // editing and mode 1 for viewing; the navigator is needed only for stepping between registers.
    TKALMOF3 &open(int id, int mode, ListNavigator *navigator = nullptr)
    {
        if (!m_card)
            m_card = std::make_unique<TKALMOF3>();
        TKALMOF3 &card = *m_card;
        // A card still shown from an earlier call is hidden first, so that show() opens it anew
        // after prepare().
        if (card.isVisible())
            card.hide();
        card.PROG = u'H';
        card.TREJ_SYMBOL.clear();
        card.prepare(id, mode, navigator);
        card.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&card)); }();
        return card;
    }

    // Selects the first entry that starts with the given text. A trailing blank matters: "PP "
    // cannot match an entry of the kind PPZ.
    static void choose(QComboBox *combo, const QString &beginning)
    {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(beginning)) {
                combo->setCurrentIndex(i);
                // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so
                // the signal is sent by hand to make the card react.
                emit combo->activated(i);
                return;
            }
        }
        // QFAIL only leaves this helper. The test is marked as failed but carries on with the
        // entry that was selected before.
        QFAIL(qPrintable(u"no entry "_s + beginning));
    }

    // A new register of the kind with "Roczny" numbering, set up further by
    // `more`, saved; its id.
    int saveNew(const QString &kind, const std::function<void(TKALMOF3 &)> &more = {})
    {
        TKALMOF3 &card = open(0, 2);
        choose(card.CRodzaj, kind);
        choose(card.CNumerator, u"Roczny"_s);
        if (more)
            more(card);
        // The lambda absorbs the plain return of QVERIFY, which a function returning int could not
        // contain. After a failed save the card's current ID is still returned.
        [&] { QVERIFY(card.ZAPISZ(false)); }();
        return card.ID;
    }

private slots:
    // Runs before each test. The company starts in mode 1, the books; slot 9 needs its key and so
    // comes after the insert.
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_company = addCompany(1);
        wSYSTEM.set(9, QString::number(m_company));
    }

    void cleanup()
    {
        // A handler may hold references to locals of the test that has just ended, so it is
        // dropped before the windows are closed.
        setModalRunner({});
        if (m_card)
            m_card->hide();
        m_card.reset();
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        m_fixture.reset();
    }

    // Saves one new register per kind and checks how its boxes and lists are packed into REJ_PAR5
    // and REJ_PAR6.
    void savedOptions()
    {
        int id = saveNew(u"KFS"_s, [](TKALMOF3 &c) {
            c.CKS->click();
            QVERIFY(!c.CDekret->isHidden());
            c.CKPKW->click();
        });
        // The posting box alone stores 1, and the cash document box adds 10, which gives 11.
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 11);

        setAccountingMode(2);
        id = saveNew(u"FZ "_s, [](TKALMOF3 &c) {
            QCOMPARE(c.CKS->text(), u"Wpływa do KPiR :"_s);
            c.CKS->click();
            c.CKPKW->click();
        });
        // In tax book mode the posting box counts 2 instead of 1, so the same two clicks give 12.
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 12);

        setAccountingMode(1);
        id = saveNew(u"KSI"_s, [](TKALMOF3 &c) {
            c.CRodzajRej[0]->click(); // "bank / kasa"
            c.CRodzajRej[3]->click(); // "handlowy"
            QVERIFY(!c.CLista[0]->isHidden());
            QCOMPARE(c.LLista[0]->text(), u"Konto wpłaty:"_s);
            c.CLista[0]->setCurrentText(u"131-01"_s);
            c.CLista[1]->setCurrentText(u"131-02"_s);
        });
        // For KSI the boxes are bits: the first is 1 and the fourth is 8, together 9.
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 9);
        // Each account fills a slot of 15 characters: the 6 of 131-01 are followed by 9 blanks, so
        // the second account starts at position 15.
        QCOMPARE(field(id, u"REJ_PAR6"_s).toString(), u"131-01"_s + QString(9, u' ') + u"131-02"_s + QString(9, u' '));

        id = saveNew(u"PP "_s, [](TKALMOF3 &c) { c.CPlace->click(); });
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 1);
        id = saveNew(u"ZS "_s, [](TKALMOF3 &c) { c.CNadrzedne->click(); });
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 1);
        id = saveNew(u"OS "_s, [](TKALMOF3 &c) { c.CBrutto->click(); });
        QCOMPARE(field(id, u"REJ_PAR6"_s).toString(), u"1"_s);
        QCOMPARE(field(id, u"REJ_FIR_ID"_s).toInt(), m_company);
        // No name was entered in this test; the card took it from the chosen kind.
        QCOMPARE(field(id, u"REJ_NAZWA"_s).toString(), u"Oferta Sprzedaży"_s);
    }

    // REJ_PAR6 of a cash register holds text of its own that the card has no control for, so
    // saving another field must write it back unchanged.
    void cashRegisterKeepsItsTextOptions()
    {
        const int id = addRegister(u"RK "_s, u"Kasa główna"_s, {{u"REJ_PAR6"_s, u"własne"_s}, {u"REJ_WZOR"_s, u"[NUMER]"_s}});
        TKALMOF3 &card = open(id, 2);
        card.QS->setValue(u"REJ_NAZWA"_s, u"Kasa"_s);
        QVERIFY(card.ZAPISZ(false));
        QCOMPARE(field(id, u"REJ_PAR6"_s).toString(), u"własne"_s);
        QCOMPARE(field(id, u"REJ_NAZWA"_s).toString(), u"Kasa"_s);
        // The test inserted only the cash register itself, so the three registers that point to it
        // through REJ_PAR1 were added by the card.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry WHERE REJ_PAR1 = :ID"_s, {{u":ID"_s, id}}).toInt(),
                 3);
    }

    // A refused save must leave everything ready for another try: the buffer stays in insert
    // state, the ID stays 0 and no row is written.
    void refusesAMissingNumberingKind()
    {
        TKALMOF3 &card = open(0, 2);
        choose(card.CRodzaj, u"FZ "_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Proszę uzupełnić rodzaj numeratora"_s);
            QVERIFY(!card.ZAPISZ(false));
        }
        QCOMPARE(card.QS->state(), BufferState::Insert);
        QCOMPARE(card.ID, 0);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry"_s).toInt(), 0);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Proszę uzupełnić pole rodzaj"_s);
            // The numbering kind is still blank here, yet the message expected is the one about
            // the register's kind, so that check comes first.
            card.QS->setValue(u"REJ_OZN"_s, QString());
            QVERIFY(!card.ZAPISZ(false));
        }
        // Drops the unsaved register without the closing question, for which no answer is
        // scripted.
        card.Anuluj();
    }

    void storesTheChosenBankAccount()
    {
        const auto account = [this](const QString &bank) {
            return insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, m_company}, {u"KOB_BANK"_s, bank}}).toInt();
        };
        // Two accounts share a bank name on purpose: the stored value must come from the chosen
        // position, since the text cannot tell them apart.
        const int first = account(u"Bank Spółdzielczy"_s);
        const int second = account(u"Bank Spółdzielczy"_s);
        account(u"Bank Handlowy"_s);
        const int id = addRegister(u"FSK"_s, u"Faktury"_s);

        TKALMOF3 &card = open(id, 2);
        QVERIFY(!card.CBank->isHidden());
        QCOMPARE(card.CBank->count(), 3);
        card.CBank->setCurrentIndex(0);
        // The index is 0 and may have been 0 before, so only the activated signal tells the card
        // that an account was chosen.
        emit card.CBank->activated(0);
        QVERIFY(card.ZAPISZ(false));
        QCOMPARE(field(id, u"REJ_DEC1"_s).toInt(), first);

        // Another account, then No when closing: the register is unchanged.
        open(id, 2);
        // The stored key has to lead back to the first entry, even though the second has the same
        // bank name.
        QCOMPARE(card.CBank->currentIndex(), 0);
        card.CBank->setCurrentIndex(1);
        emit card.CBank->activated(1);
        // The choice reaches the card's buffer at once, while the table keeps the first account
        // until a save.
        QCOMPARE(card.QS->integer(u"REJ_DEC1"_s), second);
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            card.done(QDialog::Rejected);
        }
        QVERIFY(!card.isVisible());
        QCOMPARE(field(id, u"REJ_DEC1"_s).toInt(), first);

        // "Anuluj" drops a clicked box too, without asking.
        open(id, 2);
        card.CKS->click();
        card.Anuluj();
        QVERIFY(!card.isVisible());
        QCOMPARE(field(id, u"REJ_PAR5"_s).toInt(), 0);
    }

    // Follows a register from its creation to viewing, stepping and editing, with the kind open to
    // change only before the first save.
    void newRegisterInTheCard()
    {
        const int before = addRegister(u"FSE"_s, u"Eksport"_s);
        TKALMOF3 &card = open(0, 2);
        QCOMPARE(card.CRodzaj->count(), 51);
        QVERIFY(card.CRodzaj->isEnabled());
        choose(card.CRodzaj, u"FZ "_s);
        choose(card.CRodzaj, u"FSK"_s);
        QVERIFY(card.CRodzaj->isEnabled()); // until the first save
        // The name was filled in for the first kind, FZ, and choosing FSK does not replace it.
        // Only a blank name is taken from the kind, as the next lines show.
        QCOMPARE(card.ENazwa->text(), u"Faktura Zakupu"_s);
        card.QS->setValue(u"REJ_NAZWA"_s, QString());
        card.UstawKontrolki();
        QCOMPARE(card.ENazwa->text(), u"Faktura Sprzedaży kraj"_s);
        QVERIFY(card.windowTitle().endsWith(u"Rejestr : Faktura Sprzedaży kraj"_s));
        choose(card.CNumerator, u"Roczny"_s);
        // Choosing the numbering also fills the number pattern.
        QCOMPARE(card.EWzor->text(), u"[(999999)NUMER]/[ROK]"_s);
        QVERIFY(!card.LLista[3]->isHidden());
        QCOMPARE(card.CLista[3]->count(), 2);
        QVERIFY(card.BDekret->isHidden());
        QVERIFY(card.ZAPISZ(false));
        const int id = card.ID;
        QVERIFY(id > 0);
        QVERIFY(!card.CRodzaj->isEnabled());

        // Serves as the list behind the card. Ordered by key, it holds the older register first
        // and the new one last, and last() puts it on the row the card is opened for.
        RecordBuffer list(u"hrejestry"_s);
        list.setDatabase(db());
        list.setSql(u"SELECT * FROM hrejestry ORDER BY REJ_REJESTR"_s);
        list.open();
        QVERIFY(list.last());
        open(id, 1, &list);
        for (QWidget *control : card.optionControls())
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(card.actionEdytuj()->isEnabled());
        card.Nastepny();
        // The list already stands on its last row, so stepping forward leaves the card on the same
        // register.
        QCOMPARE(card.ID, id);
        card.Poprzedni();
        QCOMPARE(card.ID, before);
        QCOMPARE(card.QS->text(u"REJ_NAZWA"_s), u"Eksport"_s);
        card.Edytuj();
        QVERIFY(card.CKPKW->isEnabled());
        // Editing frees the options but not the kind, because this register is already stored.
        QVERIFY(!card.CRodzaj->isEnabled());
    }

    // The scheme button appears once the posting box is checked. For a register not yet stored a
    // click must save it first, since the scheme window needs its key.
    void postingSchemeButton()
    {
        TKALMOF3 &card = open(0, 2);
        choose(card.CRodzaj, u"FSK"_s);
        choose(card.CNumerator, u"Ciągły"_s);
        QVERIFY(card.BDekret->isHidden());
        card.CKS->click();
        QVERIFY(!card.BDekret->isHidden());
        QVERIFY(card.BDekret->isEnabled());
        int shownFor = -1;
        // Stands in for running a window modally. It records the register of the scheme window, or
        // -2 for a window of another type, while -1 would mean that no window was run.
        setModalRunner([&shownFor](QDialog &window) {
            shownFor = qobject_cast<TKSIEGAF8 *>(&window) ? static_cast<TKSIEGAF8 &>(window).ID_REJ : -2;
            return 0;
        });
        // The save behind this click succeeds only because a numbering kind was chosen above.
        card.BDekret->click();
        QVERIFY(card.ID > 0);
        QCOMPARE(shownFor, card.ID);
        QCOMPARE(field(card.ID, u"REJ_PAR5"_s).toInt(), 1);
    }

    void dictionaryAndTextButtons()
    {
        TKALMOF3 &card = open(0, 2);
        QList<int> kinds;
        // Records which dictionary each button asks for. Only number 12, the currency, gets a
        // choice; the others are closed with 0, so nothing is taken from them.
        test::answerModal<dictionaries::TSLOWNIKF>([&kinds](dictionaries::TSLOWNIKF &form) {
            kinds.append(form.SLOWNIK);
            if (form.SLOWNIK != 12)
                return 0;
            form.NAZWA = u"EUR"_s;
            return dictionaries::TSLOWNIKF::Chosen;
        });
        card.StanClick(); // a blank kind: nothing
        QVERIFY(kinds.isEmpty());
        choose(card.CRodzaj, u"ZZ "_s);
        QVERIFY(!card.BKolory->isHidden());
        card.BStan->click();
        card.BKolory->click();
        card.BWaluta->click();
        // The numbers follow the clicks: 24 for the status, 824 for the colours and 12 for the
        // currency, whose chosen name goes into the buffer.
        QCOMPARE(kinds, (QList<int>{24, 824, 12}));
        QCOMPARE(card.QS->text(u"REJ_WALUTA"_s), u"EUR"_s);

        // The printout texts of a new register: it is saved first.
        choose(card.CNumerator, u"Ciągły"_s);
        bool listed = false;
        test::answerModal<TSYSF>([&listed](TSYSF &) {
            listed = true;
            return 0;
        });
        card.BTekst->click();
        setModalRunner({});
        QVERIFY(listed);
        QVERIFY(card.ID > 0);
        QCOMPARE(field(card.ID, u"REJ_WALUTA"_s).toString(), u"EUR"_s);
    }

    void followUpDocuments()
    {
        const int id = addRegister(u"FSK"_s, u"Faktury"_s);
        // A second company, to check that the suggestions are not limited to the registers of one
        // company.
        const int other = addCompany(1, u"Druga"_s);
        const int letters = insertRow(db(), u"hrejestry"_s,
                                      {{u"REJ_OZN"_s, u"PF "_s}, {u"REJ_NAZWA"_s, u"Pisma"_s}, {u"REJ_FIR_ID"_s, other}})
                                .toInt();
        const PickList choices = FollowUpChoices(db());
        QCOMPARE(choices.values.first(), u"0"_s);
        QCOMPARE(choices.texts.first(), u"Dokument - ZOS - Zapytanie Ofertowe Sprzedaż"_s);
        QCOMPARE(choices.texts.filter(u"Dokument - "_s).size(), 54);
        // The 54 document kinds take positions 0 to 53, so the first register stands at 54.
        QCOMPARE(choices.values.at(54), QString::number(id));
        QCOMPARE(choices.texts.at(54), u"Rejestr - FSK - Faktury"_s);
        QCOMPARE(choices.values.last(), QString::number(letters));
        // The code keeps its padding blank, hence the two blanks before the dash.
        QCOMPARE(choices.texts.last(), u"Rejestr - PF  - Pisma"_s);

        TKALMOF3P window;
        window.REJESTR = id;
        window.NAZWA = u"FSK - Faktura Sprzedaży kraj   Faktury"_s;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"FSK - Faktura Sprzedaży kraj   Faktury - Sugerowany dokument pochodny"_s);
        QVERIFY(window.Wstaw());
        GridQueryModel *model = window.DS->model();
        QCOMPARE(model->totalRowCount(), 1);
        QVERIFY(model->setData(model->index(0, model->fieldNames().indexOf(u"REP_POW"_s)), -2, Qt::EditRole));
        window.done(0);
        // The test never set REP_REJESTR; the window filled it from REJESTR for the inserted row.
        QCOMPARE(db::selectValue(db(), u"SELECT REP_REJESTR FROM hrejestrypow"_s).toInt(), id);
        QCOMPARE(db::selectValue(db(), u"SELECT REP_POW FROM hrejestrypow"_s).toInt(), -2);
    }

    void registerColumns()
    {
        const int id = addRegister(u"PRK"_s, u"Kontrola"_s);
        TKALMOF32 window;
        window.REJESTR = id;
        window.NAZWA = u"Kontrola"_s;
        window.WYDRUK = 3;
        // The list has the same name as the namespace. Lookup of a name before :: ignores
        // variables, so dictionaries::TSLOWNIKF still names the type.
        QList<std::pair<int, QString>> dictionaries;
        test::answerModal<dictionaries::TSLOWNIKF>([&](dictionaries::TSLOWNIKF &form) {
            dictionaries.append({form.ID, form.NAZWA});
            // The handler returns int, so the comparison with its plain return sits in a lambda of
            // its own.
            [&] { QCOMPARE(form.SLOWNIK, 200); }();
            return 0;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.EWydruk->value(), 3);
        QCOMPARE(window.NavRefresh->toolTip(), u"Odświerz"_s);
        QVERIFY(window.Wstaw());
        QVERIFY(window.Wstaw());
        // Reads one numeric column of the stored rows in key order, so the values can be compared
        // with the order of the inserts.
        const auto columns = [this, id](const QString &name) {
            QList<int> values;
            db::Query q(db(), u"SELECT "_s + name + u" FROM prejs WHERE PRS_IDN = :ID ORDER BY PRS_ID"_s);
            q.bind(u":ID"_s, id).exec();
            while (q.next())
                values.append(q.value(0).toInt());
            return values;
        };
        // Both rows are read from the table without a save call in between: each insert is stored
        // at once, with the next column number and a width of 60.
        QCOMPARE(columns(u"PRS_KOL"_s), (QList<int>{1, 2}));
        QCOMPARE(columns(u"PRS_SZER"_s), (QList<int>{60, 60}));
        // A width of 0 is written as 60.
        GridQueryModel *model = window.DS->model();
        QVERIFY(model->setData(model->index(0, model->fieldNames().indexOf(u"PRS_SZER"_s)), 0, Qt::EditRole));
        QCOMPARE(columns(u"PRS_SZER"_s), (QList<int>{60, 60}));
        QVERIFY(model->setData(model->index(0, model->fieldNames().indexOf(u"PRS_NAZWA"_s)), u"Wymiar"_s,
                               Qt::EditRole));
        // The dictionary opens for the current row, so row 0 is selected to get a known key and
        // name.
        window.DS->setCurrentRow(0);
        window.BSlownik->click();
        QCOMPARE(dictionaries.size(), 1);
        QCOMPARE(dictionaries.first().first, columns(u"PRS_ID"_s).first());
        QCOMPARE(dictionaries.first().second, u"Wymiar"_s);
        window.EWydruk->setValue(7);
        window.done(0);
        // The printout number goes in through WYDRUK before show() and comes back through it when
        // the window closes.
        QCOMPARE(window.WYDRUK, 7);
    }

    void printoutTextEditor()
    {
        const int id = addRegister(u"PRK"_s, u"Kontrola"_s);
        RecordBuffer row(u"hrejestry"_s);
        row.setDatabase(db());
        row.openKey(id);
        // The editor is reached by reference and lives outside this test, so source, field, mode
        // and caption are set here instead of being taken as defaults.
        TKALMOF9 &editor = KALMOF9();
        editor.ZRODLO = &row;
        editor.POLE = u"REJ_TEKST"_s;
        editor.TRYB = 2;
        editor.OPIS.clear();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // With OPIS empty the title falls back to this general text.
        QVERIFY(editor.windowTitle().endsWith(u"Dodatkowy opis pozycji"_s));
        editor.RichEdit1->setFocus();
        QTest::keyClicks(editor.RichEdit1, u"Uwagi"_s);
        editor.done(0);
        QVERIFY(editor.zlAKT);
        // Closing has posted the typed text: the buffer is back in browse state, and the text can
        // be read from the table.
        QCOMPARE(row.state(), BufferState::Browse);
        QVERIFY(field(id, u"REJ_TEKST"_s).toString().contains(u"Uwagi"_s));

        // Mode 1 shows the same text for reading only, so typing must change neither the editor
        // nor the stored field.
        editor.TRYB = 1;
        editor.OPIS = u"Tekst wydruku"_s;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.RichEdit1->isReadOnly());
        QTest::keyClicks(editor.RichEdit1, u"xyz"_s);
        QVERIFY(!editor.RichEdit1->toPlainText().contains(u"xyz"_s));
        editor.done(0);
        // The buffer is a local of this test while the editor lives on, so the pointer is taken
        // back before the buffer goes out of scope.
        editor.ZRODLO = nullptr;
        QVERIFY(!field(id, u"REJ_TEKST"_s).toString().contains(u"xyz"_s));
    }
};

TMR_TEST_MAIN(RegisterCardTest)
#include "test_register_card.moc"
