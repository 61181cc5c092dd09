#include "test_main.h"
#include "connected_database.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "platform/settings.h"
#include "registers/ui/companies/bank_account_dialog.h"
#include "registers/ui/companies/company_card_window.h"
#include "registers/ui/companies/company_catalogue_window.h"
#include "registers/ui/install_windows.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// The open dialog answering with one file.
class ChosenFile : public FileDialogs
{
public:
    ChosenFile() : m_previous(setFileDialogs(this)) {}
    ~ChosenFile() override { setFileDialogs(m_previous); }

    QString file;

    std::optional<QString> saveFileName(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget *, const FileDialogRequest &) override { return file; }

private:
    FileDialogs *m_previous;
};

} // namespace

// The company catalogue, the company card and the account dialog driven
// offscreen: a new company typed and saved, the currency question, the
// delete guards, the graphic footer posted at once and the logo kept for
// the save, the account dialog's save, and the company switch through the
// main window.
class CompanyWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    QTemporaryDir m_folder;

    QSqlDatabase db() const { return m_database->db(); }

    int company(const QString &shortName, const QString &currency = u"PLN"_s)
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, shortName}, {u"KON_WALUTA"_s, currency},
                          {u"KON_NAZWA1"_s, QString(shortName + u" S.A."_s)}, {u"KON_MIEJSC"_s, u"Gdańsk"_s}})
            .toInt();
    }

    QVariant value(const QString &sql, const db::Bindings &bindings = {})
    {
        return db::selectValue(db(), sql, bindings);
    }

    QString picture(const QString &name)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = m_folder.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    // Puts a text into an edit as typed and left: Polish letters do not
    // type reliably offscreen, so the text is set on the widget itself.
    static void enter(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->editingFinished();
    }

    // Shows the card as its opener does, leaves it to the test.
    static TFIRMAF1 &showCard(int id, int mode)
    {
        TFIRMAF1 &card = FIRMAF1();
        card.prepare(id, mode);
        card.show();
        return card;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
    }

    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(2, u"EWA"_s);
        setServerNowSource([] { return QDateTime(QDate(2025, 6, 4), QTime(9, 30)); });
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        setModalRunner({});
        m_database.reset();
        setServerNowSource({});
    }

    // A new company typed into the card with an empty "Akronim": "Zapisz"
    // saves it as a company with its defaults and stamps and closes the card;
    // leaving "Poczta :" filled the empty locality.
    void newCompanySaved()
    {
        TFIRMAF1 &card = showCard(0, 2);
        enter(card.ENazwa1, u"Zakład Usług Komunalnych"_s);
        enter(card.ENazwa2, u"Sp. z o.o."_s);
        enter(card.EPoczta, u"Gdańsk"_s);
        card.actionZapisz()->trigger();
        QVERIFY(!card.isVisible());
        QVERIFY(card.ID > 0);
        db::Query query(db(), u"SELECT KON_SKROT, KON_TYP, KON_KRAJ, KON_WALUTA, KON_CENA, KON_MIEJSC, KON_NICK_ZMI, "
                              "KON_DATA_ZMI, KON_PROG, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
        query.bind(u":ID"_s, card.ID).exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"Zakład Usług Komunalnych"_s);
        QCOMPARE(query.value(1).toString(), u"F"_s);
        QCOMPARE(query.value(2).toString(), u"PL"_s);
        QCOMPARE(query.value(3).toString(), u"PLN"_s);
        QCOMPARE(query.value(4).toString(), u"A"_s);
        QCOMPARE(query.value(5).toString(), u"Gdańsk"_s);
        QCOMPARE(query.value(6).toString(), u"EWA"_s);
        QCOMPARE(query.value(7).toDateTime(), QDateTime(QDate(2025, 6, 4), QTime(9, 30)));
        QCOMPARE(query.value(8).toString(), QString());
        QCOMPARE(query.value(9).toString(), u"Sp. z o.o."_s);
    }

    // Closing with a capital that is no number: Yes to the question shows
    // the warning naming the field, and the card stays open on it with the
    // REGON typed; nothing is stored until the capital is mended.
    void failedSaveOnCloseKeepsTheCard()
    {
        const int id = company(u"ALFA"_s);
        TFIRMAF1 &card = showCard(id, 2);
        auto *regon = card.findChild<QLineEdit *>(u"KON_REGON"_s);
        auto *capital = card.findChild<QLineEdit *>(u"KON_LIMIT"_s);
        QVERIFY(regon && capital);
        enter(regon, u"123456785"_s);
        enter(capital, u"abc"_s);
        regon->setFocus();
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            messages.expectWarning(u"Niepoprawna liczba w polu „Wartość kapitału zakładowego”: abc"_s);
            card.close();
        }
        QVERIFY(card.isVisible());
        QCOMPARE(card.focusWidget(), capital);
        QCOMPARE(regon->text(), u"123456785"_s);
        QCOMPARE(value(u"SELECT KON_REGON FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toString().trimmed(),
                 QString());

        capital->selectAll();
        enter(capital, u"5000"_s);
        card.actionZapisz()->trigger();
        QVERIFY(!card.isVisible());
        QCOMPARE(value(u"SELECT KON_REGON FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toString().trimmed(),
                 u"123456785"_s);
        QCOMPARE(value(u"SELECT KON_LIMIT FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toDouble(), 5000.0);
    }

    // The catalogue's "Nowy": after the card closes the list stands on the
    // company it saved; on an empty list "Podgląd" opens an empty card in the
    // mode the card last had.
    void catalogueNewAndEmpty()
    {
        company(u"ALFA"_s);
        company(u"OMEGA"_s);
        TFIRMAF &form = FIRMAF();
        test::answerModal<QDialog>([](QDialog &dialog) {
            dialog.show();
            auto *card = qobject_cast<TFIRMAF1 *>(&dialog);
            enter(card->ESkrot, u"MU"_s);
            card->actionZapisz()->trigger();
            return dialog.result();
        });
        form.show();
        form.ANowy->trigger();
        QCOMPARE(form.DS->model()->totalRowCount(), 3);
        QCOMPARE(form.DS->currentRow(), 1);
        QCOMPARE(form.DS->currentKey().toInt(), FIRMAF1().ID);
        form.hide();

        db::execute(db(), u"DELETE FROM hkontrah"_s);
        int id = -1;
        int mode = 0;
        test::answerModal<QDialog>([&](QDialog &dialog) {
            dialog.show();
            auto *card = qobject_cast<TFIRMAF1 *>(&dialog);
            id = card->ID;
            mode = card->TRYB;
            dialog.close();
            return dialog.result();
        });
        form.show();
        form.APodglad->trigger();
        QCOMPARE(id, 0);
        QCOMPARE(mode, 2);
        form.hide();
    }

    // An existing "PLN" company set to "CZK": No keeps "PLN", Yes stores "CZK".
    void currencyQuestion()
    {
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 12}, {u"SLO_KOD"_s, u"CZK"_s}, {u"SLO_NAZWA"_s, u"korona"_s}});
        const int id = company(u"ALFA"_s);
        const QString question = u"Została zmieniona WALUTA firmowa.\rCzy zapisać nową WALUTĘ ?"_s;
        for (const bool yes : {false, true}) {
            TFIRMAF1 &card = showCard(id, 2);
            QCOMPARE(card.loadedCurrency(), u"PLN"_s);
            card.QK->edit();
            card.QK->setValue(u"KON_WALUTA"_s, u"CZK"_s);
            test::ScriptedMessages messages;
            messages.expectAsk(question, yes, u"Dane o firmie"_s);
            card.actionZapisz()->trigger();
            QVERIFY(!card.isVisible());
            QCOMPARE(value(u"SELECT KON_WALUTA FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).toString(),
                     yes ? u"CZK"_s : u"PLN"_s);
        }
    }

    // Delete guards and the delete from the catalogue.
    void catalogueDelete()
    {
        const int alfa = company(u"ALFA"_s);
        const int beta = company(u"BETA"_s);
        const int gamma = company(u"GAMMA"_s);
        insertRow(db(), u"hrejestry"_s, {{u"REJ_FIR_ID"_s, alfa}});
        insertRow(db(), u"hglowka"_s, {{u"GLO_FIR_ID"_s, alfa}});
        insertRow(db(), u"zkplan"_s, {{u"KSP_FIRMA"_s, gamma}});
        insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, beta}});
        TFIRMAF &form = FIRMAF();
        form.show();
        QCOMPARE(form.DS->model()->totalRowCount(), 3);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Firma występuje w bazie dokumentów.\rBrak możliwości skasowania."_s);
            form.Kasuj();
        }
        form.DS->setCurrentRow(2);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Firma posiada Plan Kont.\rBrak możliwości skasowania."_s);
            form.Kasuj();
        }
        form.DS->setCurrentRow(1);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować kontrahenta ?"_s, true);
            form.Kasuj();
        }
        QCOMPARE(form.DS->model()->totalRowCount(), 2);
        QCOMPARE(form.DS->currentKey().toInt(), gamma);
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrahb"_s).toInt(), 0);
        form.hide();
    }

    // A footer picture added to a new company not yet saved: the company is
    // saved and one footer row inserted at once; No to the closing question
    // then keeps the footer and drops a logo chosen since; a file that is
    // no picture changes nothing.
    void footerAndLogo()
    {
        TFIRMAF1 &card = showCard(0, 2);
        enter(card.ENazwa1, u"Delta"_s);
        card.QK->setValue(u"KON_ULICA"_s, u"Długa 1"_s);
        ChosenFile files;
        files.file = picture(u"stopka.png"_s);
        card.DodajStopke();
        const int id = card.ID;
        QVERIFY(id > 0);
        db::Query footer(db(), u"SELECT KON_FIRMA, KON_ULICA, KON_NAZWA1, KON_RP, KON_ZDJECIE FROM hkontrah "
                               "WHERE KON_TYP = 'Z'"_s);
        footer.exec();
        QVERIFY(footer.next());
        QCOMPARE(footer.value(0).toInt(), id);
        QCOMPARE(footer.value(1).toString(), u"Długa 1"_s);
        QCOMPARE(footer.value(2).toString(), u"Delta"_s);
        QCOMPARE(footer.value(3).toInt(), 0);
        QVERIFY(!footer.value(4).toByteArray().isEmpty());
        QVERIFY(!footer.next());

        files.file = picture(u"logo.png"_s);
        card.DodajLogo();
        QVERIFY(!card.QK->isNull(u"KON_ZDJECIE"_s));
        {
            QFile text(m_folder.filePath(u"notatka.png"_s));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("to nie jest obraz");
        }
        files.file = m_folder.filePath(u"notatka.png"_s);
        const QByteArray footerPicture =
            value(u"SELECT KON_ZDJECIE FROM hkontrah WHERE KON_TYP = 'Z'"_s).toByteArray();
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Plik notatka.png nie zawiera obrazu. Obrazu nie zapisano."_s);
            card.DodajStopke();
        }
        QCOMPARE(value(u"SELECT KON_ZDJECIE FROM hkontrah WHERE KON_TYP = 'Z'"_s).toByteArray(), footerPicture);
        QVERIFY(!card.QStopka->isEditing());
        {
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            card.close();
        }
        QVERIFY(!card.isVisible());
        QVERIFY(value(u"SELECT KON_ZDJECIE FROM hkontrah WHERE KON_ID = :ID"_s, {{u":ID"_s, id}}).isNull());
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrah WHERE KON_TYP = 'Z' AND KON_ZDJECIE IS NOT NULL"_s).toInt(), 1);
    }

    // "Nowy" of the accounts works with the card in view mode; the dialog
    // closed without typing asks, and Yes stores the account; viewing an
    // account whose use is empty writes nothing.
    void accountDialog()
    {
        const int id = company(u"ALFA"_s);
        const int old = insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, id}, {u"KOB_BANK"_s, u"Stary"_s}}).toInt();
        db::execute(db(), u"UPDATE hkontrahb SET KOB_OZN = NULL"_s);
        TFIRMAF1 &card = showCard(id, 1);
        QVERIFY(card.ANowyB->isEnabled());
        QVERIFY(!card.AEdytujB->isEnabled());
        QVERIFY(card.APodgladB->isEnabled());

        bool exportShown = false;
        test::answerModal<TKONTRAHF5>([&exportShown](TKONTRAHF5 &dialog) {
            exportShown = dialog.GRodzaj->isVisible();
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            dialog.close();
        });
        card.ANowyB->trigger();
        QVERIFY(exportShown);
        db::Query query(db(), u"SELECT KOB_KON_ID, KOB_OZN, KOB_BANK, KOB_BANK_NUMER FROM hkontrahb "
                              "WHERE KOB_ID <> :OLD"_s);
        query.bind(u":OLD"_s, old).exec();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), id);
        QVERIFY(!query.value(1).isNull());
        QCOMPARE(query.value(1).toInt(), 0);
        QCOMPARE(query.value(2).toString(), QString());
        QCOMPARE(query.value(3).toString(), QString());
        QCOMPARE(card.DSB->model()->totalRowCount(), 2);

        int mode = 0;
        QString bank;
        bool import = false;
        test::answerModal<TKONTRAHF5>([&](TKONTRAHF5 &dialog) {
            mode = dialog.TRYB;
            bank = dialog.EBank->text();
            import = dialog.RImport->isChecked();
            dialog.close();
        });
        card.DSB->setCurrentRow(*card.DSB->model()->rowOfKey(old));
        card.APodgladB->trigger();
        QCOMPARE(mode, 1);
        QCOMPARE(bank, u"Stary"_s);
        QVERIFY(import);
        QVERIFY(value(u"SELECT KOB_OZN FROM hkontrahb WHERE KOB_ID = :ID"_s, {{u":ID"_s, old}}).isNull());
        card.hide();
    }

    // "Kasuj" on an account a register keeps for its documents refuses,
    // naming the register, and deletes nothing; a free account goes.
    void accountInUseNotDeleted()
    {
        const int id = company(u"ALFA"_s);
        const int used = insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, id}, {u"KOB_BANK"_s, u"PKO"_s}}).toInt();
        const int free = insertRow(db(), u"hkontrahb"_s, {{u"KOB_KON_ID"_s, id}, {u"KOB_BANK"_s, u"ING"_s}}).toInt();
        insertRow(db(), u"hrejestry"_s,
                  {{u"REJ_OZN"_s, u"FSK"_s}, {u"REJ_NAZWA"_s, u"Sprzedaż krajowa"_s}, {u"REJ_FIR_ID"_s, id},
                   {u"REJ_DEC1"_s, used}});
        TFIRMAF1 &card = showCard(id, 2);
        card.DSB->setCurrentRow(*card.DSB->model()->rowOfKey(used));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować Konto bankowe ?"_s, true);
            messages.expectWarning(u"Konto bankowe jest przypisane do rejestru FSK Sprzedaż krajowa.\r"
                                   u"Brak możliwości skasowania."_s);
            card.AKasujB->trigger();
        }
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrahb WHERE KOB_ID = :ID"_s, {{u":ID"_s, used}}).toInt(), 1);
        QCOMPARE(card.DSB->model()->totalRowCount(), 2);

        card.DSB->setCurrentRow(*card.DSB->model()->rowOfKey(free));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować Konto bankowe ?"_s, true);
            card.AKasujB->trigger();
        }
        QCOMPARE(value(u"SELECT COUNT(*) FROM hkontrahb"_s).toInt(), 1);
        card.QK->cancel();
        card.hide();
    }

    // The company switch through the main window with the real catalogue;
    // "Dane o Firmie" opens the card in view mode; the web button.
    void companySwitch()
    {
        installWindows();
        const auto restore = qScopeGuard([] {
            setOpener(CompanyCatalogueOpener, {});
            for (const QString &name : {u"Action17"_s, u"Action25"_s, u"ActSlo11"_s, u"ActSlo12"_s, u"Action21"_s})
                setOpener<MainWindowActionOpener>(name, {});
        });
        TOKNOF window;
        window.show();

        // An empty catalogue: "Przenieś" closes nothing, the switch changes nothing.
        wSYSTEM.set(9, u"7"_s);
        test::answerModal<QDialog>([](QDialog &dialog) {
            dialog.show();
            qobject_cast<TFIRMAF *>(&dialog)->Przenies();
            const bool open = dialog.isVisible();
            dialog.reject();
            return open ? int(QDialog::Rejected) : dialog.result();
        });
        window.Action2Execute();
        QCOMPARE(wSYSTEM.get(9), u"7"_s);

        company(u"ALFA"_s);
        const int beta = company(u"BETA"_s, u"EUR"_s);
        test::answerModal<QDialog>([](QDialog &dialog) {
            dialog.show();
            auto *catalogue = qobject_cast<TFIRMAF *>(&dialog);
            catalogue->DS->setCurrentRow(1);
            catalogue->Przenies();
            return dialog.result();
        });
        window.Action2Execute();
        QCOMPARE(wSYSTEM.get(9), QString::number(beta));
        QCOMPARE(wSYSTEM.get(5), u"BETA"_s);
        QCOMPARE(wSYSTEM.get(30), u"EUR"_s);
        QCOMPARE(SettingsFile().value(u"SOFTWARE\\KO\\ORB\\BAZA", u"FIRMA"), QString::number(beta));

        db::execute(db(), u"UPDATE hkontrah SET KON_WWW = :W WHERE KON_ID = :ID"_s,
                    {{u":W"_s, u"www.przyklad.pl"_s}, {u":ID"_s, beta}});
        test::ScriptedDesktop desktop;
        int mode = 0;
        bool canSave = true;
        test::answerModal<QDialog>([&mode, &canSave](QDialog &dialog) {
            dialog.show();
            auto *card = qobject_cast<TFIRMAF1 *>(&dialog);
            mode = card->TRYB;
            canSave = card->actionZapisz()->isEnabled();
            card->BWWW->click();
            dialog.close();
            return dialog.result();
        });
        window.findAction(u"Action21"_s)->trigger();
        QCOMPARE(mode, 1);
        QVERIFY(!canSave);
        QCOMPARE(desktop.opened, QList<QUrl>{QUrl(u"http://www.przyklad.pl"_s)});
        window.hide();
    }
};

TMR_TEST_MAIN(CompanyWindowsTest)
#include "test_company_windows.moc"
