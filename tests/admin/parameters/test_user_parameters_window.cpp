#include "recording_messages.h"
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_file_dialogs.h"
#include "scripted_modals.h"

#include "admin/parameters/program_parameters.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/users/image_window.h"
#include "admin/ui/users/user_card_window.h"
#include "admin/ui/parameters/user_parameters_window.h"
#include "db/query.h"
#include "foundation/data/font_setting.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/server_now.h"
#include "foundation/data/user_settings.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/settings.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

QByteArray bitmap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// The user parameters window TSYSF35 shown and hidden against the database
// and the settings file, its opener with the main window's follow-up, and
// the image window TGrafikaF1.
class UserParametersWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    QTemporaryDir m_files;

    QSqlDatabase db() const { return m_db->db(); }

    // Shows the window, lets `change` work on it, and hides it (which saves).
    void openAndClose(const std::function<void(TSYSF35 &)> &change = {})
    {
        test::answerModal<TSYSF35>([&](TSYSF35 &w) {
            if (change)
                change(w);
            return 0;
        });
        userParametersWindow().ShowModal();
        setModalRunner({});
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"JAN"_s);
        wSYSTEM.set(8, u"TMR"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
        admin::installWindows();
    }

    void cleanup()
    {
        setModalRunner({});
        setServerNowSource({});
        m_db.reset();
    }

    // An untouched window saves what it showed: the hidden bit of the
    // contacts mask, an unknown mail word as "MAPI", setting 6 joined by
    // ";", and the reminder rows off with "0" everywhere.
    void openAndCloseKeepsSettings()
    {
        UserSetting(UserMailMethod, u"LOTUS"_s);
        UserSetting(UserMessenger, u"dużo"_s);
        openAndClose([](TSYSF35 &w) {
            QVERIFY(w.RBMail[0]->isChecked());
            QVERIFY(!w.CBKomunikator->isChecked());
            QCOMPARE(w.ETrimoCoIle->value(), 0);
            QCOMPARE(w.ETrimoPrzed->value(), 60);
            QCOMPARE(w.listColor(), TSYSF35::DefaultListColor);
            QCOMPARE(w.activeColor(), TSYSF35::DefaultActiveColor);
            QCOMPARE(w.PageControl->currentIndex(), 0);
        });
        QCOMPARE(UserSetting(UserContractorContacts), u"127"_s);
        QCOMPARE(UserSetting(UserMailMethod), u"MAPI"_s);
        QCOMPARE(UserSetting(UserMessenger), u"0"_s);
        QCOMPARE(UserSetting(UserLoadingReminder), u"0;60"_s);
        QCOMPARE(UserSetting(UserListColor), u"12639424"_s);
        QCOMPARE(UserSetting(UserActiveRowColor), u"15448477"_s);
        for (const auto &[code, last] : {std::pair{u"2"_s, 5}, std::pair{u"7"_s, 3}}) {
            db::Query q(db(), u"SELECT * FROM slownik WHERE SLO_SLOWNIK = 501 AND SLO_KOD = :K AND SLO_NAZWA = 'JAN'"_s);
            q.bind(u":K"_s, code).exec();
            QVERIFY(q.next());
            for (int i = 1; i <= last; ++i)
                QCOMPARE(q.value(u"SLO_PAR"_s + QString::number(i)).toString(), u"0"_s);
            QVERIFY(!q.next());
        }

        openAndClose([](TSYSF35 &w) {
            QVERIFY(w.GKontakty->boxes[4]->isChecked());
            w.GKontakty->boxes[4]->setChecked(false); // "Faktura"
        });
        QCOMPARE(UserSetting(UserContractorContacts), u"111"_s);
    }

    // Every opening starts on the first field, also after a button had the
    // focus: Enter there deletes no window settings.
    void opensOnTheFirstField()
    {
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 40}, {u"SLO_KOD"_s, u"TSYSF7"_s}, {u"SLO_NAZWA"_s, u"JAN"_s}});
        for (int opening = 0; opening < 2; ++opening) {
            openAndClose([](TSYSF35 &w) {
                QCOMPARE(w.focusWidget(), w.EKatalog);
                QTest::keyClick(w.EKatalog, Qt::Key_Return);
                w.BKasowanie->setFocus();
            });
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 40"_s).toInt(), 1);
    }

    void changedControls()
    {
        UserSetting(UserMailMethod, u"SMTP"_s);
        UserSetting(UserLoadingReminder, u"5;1234567"_s);
        UserSetting(UserListFont, uR"(name="Arial";size="9";color="32768";style="";)"_s);
        RegistrySetting(RegScreenDirectory, u"/tmp/ekran"_s);
        openAndClose([](TSYSF35 &w) {
            QVERIFY(w.RBMail[2]->isChecked());
            QCOMPARE(w.RBMail[2]->text(), u"Wewnętrzny"_s);
            QCOMPARE(w.ETrimoPrzed->value(), 12345);
            QCOMPARE(w.EKatalog->text(), u"/tmp/ekran"_s);
            w.CBKomunikator->setChecked(true);
            w.CBPytanie->setChecked(true);
            w.CBKontrola->setChecked(false);
            w.RBMail[3]->setChecked(true);
            w.EKatalog->clear();
            w.ETrimoCoIle->setValue(15);
            w.ETrimoPrzed->setValue(45);
            w.CBMinuty->setCurrentText(u"30"_s);
            QFont font(u"DejaVu Serif"_s);
            font.setPointSize(12);
            font.setUnderline(true);
            w.BCzcionka->setFont(font);
            w.EKolor->setColor(255);
            w.CBDzialania->setChecked(true);
            w.CBDzialaniaDni->setCurrentText(u"3"_s);
            w.GDzialania->boxes[2]->setChecked(true);
        });
        QCOMPARE(UserSetting(UserMessenger), u"150"_s);
        QCOMPARE(UserSetting(UserAskOnClose), u"1"_s);
        QCOMPARE(RegistrySetting(RegStartupCheck), u"0"_s);
        QCOMPARE(UserSetting(UserMailMethod), u"THUNDERBIRD"_s);
        QCOMPARE(UserSetting(UserLoadingReminder), u"15;45"_s);
        QCOMPARE(UserSetting(UserReminderInterval), u"30"_s);
        QCOMPARE(UserSetting(UserListColor), u"255"_s);
        QCOMPARE(UserSetting(UserListFont),
                 uR"(name="DejaVu Serif";size="12";color="32768";style="fsUnderline";)"_s);
        QCOMPARE(RegistrySetting(RegScreenDirectory), QString());
        QCOMPARE(wSYSTEM[18], QString());
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR1 || '/' || SLO_PAR2 || '/' || SLO_PAR3 FROM slownik "
                                        "WHERE SLO_SLOWNIK = 501 AND SLO_KOD = '7' AND SLO_NAZWA = 'JAN'"_s)
                     .toString(),
                 u"1/4/3"_s);

        // The next showing reads all of it back.
        openAndClose([](TSYSF35 &w) {
            QVERIFY(w.CBKomunikator->isChecked());
            QVERIFY(w.RBMail[3]->isChecked());
            QCOMPARE(w.BCzcionka->font().family(), u"DejaVu Serif"_s);
            QVERIFY(w.BCzcionka->font().underline());
            QVERIFY(w.CBDzialania->isChecked());
            QVERIFY(w.GDzialania->boxes[2]->isChecked());
            QCOMPARE(w.CBDzialaniaDni->currentText(), u"3"_s);
        });
        QCOMPARE(UserSetting(UserMessenger), u"150"_s);
    }

    // A window whose reading failed stores nothing when hidden, and says so
    // rather than dropping the changes made since in silence.
    void readErrorToldAtClose()
    {
        db::executeDirect(db(), u"DROP TABLE slownik"_s);
        test::RecordingMessages messages;
        openAndClose([](TSYSF35 &w) { w.CBPytanie->setChecked(!w.CBPytanie->isChecked()); });
        QVERIFY(messages.shown.size() >= 2); // the read error, then the close
        QCOMPARE(messages.shown.last().kind, MessageKind::Warning);
        QCOMPARE(messages.shown.last().text, QString::fromUtf16(admin::UnsavedAfterLoadErrorMessage));
    }

    void trimoTabAndReminderControls()
    {
        wSYSTEM.set(8, u"TRIMO"_s);
        openAndClose([](TSYSF35 &w) {
            QVERIFY(w.PageControl->isTabVisible(w.PageControl->indexOf(w.TabTrimo)));
            w.PageControl->setCurrentWidget(w.TabPrzypominacz);
            QVERIFY(!w.CBPrzypominacz->isChecked());
            QVERIFY(w.CBDniPrzed->isHidden() && w.CBKm->isHidden() && w.GPrzypominacz->isHidden());
            w.CBPrzypominacz->setChecked(true);
            QVERIFY(!w.CBDniPrzed->isHidden() && !w.CBKm->isHidden() && !w.GPrzypominacz->isHidden());
            QCOMPARE(w.GPrzypominacz->title(), u" Opcje przypominania : "_s);
            QVERIFY(w.GDzialania->isHidden());
            w.CBDzialania->setChecked(true);
            QVERIFY(!w.GDzialania->isHidden() && !w.CBDzialaniaDni->isHidden());
            w.CBDzialania->setChecked(false);
            QVERIFY(w.GDzialania->isHidden());
        });
        wSYSTEM.set(8, u"TMR"_s);
        openAndClose([](TSYSF35 &w) {
            QVERIFY(!w.PageControl->isTabVisible(w.PageControl->indexOf(w.TabTrimo)));
            QCOMPARE(w.PageControl->currentIndex(), 0);
            QVERIFY(w.CBPrzypominacz->isChecked());
        });
    }

    // "Użytkownika" shows the window; after it closes the main window's
    // messenger follows setting 1.
    void openerFollowsMessenger()
    {
        UserSetting(UserMessenger, u"0"_s);
        TOKNOF main;
        QList<int> modes;
        ScopedOpener<void(TOKNOF &, int)> messenger(MessengerHook, [&](TOKNOF &, int mode) { modes.append(mode); });
        const std::function<MainWindowActionOpener> open = opener<MainWindowActionOpener>(u"Action11"_s);
        QVERIFY(open);
        test::answerModal<TSYSF35>([](TSYSF35 &w) {
            w.CBKomunikator->setChecked(true);
            return 0;
        });
        open(main);
        QCOMPARE(UserSetting(UserMessenger), u"150"_s);
        QCOMPARE(modes, QList<int>{0});
    }

    void images()
    {
        const QDateTime serverTime(QDate(2024, 9, 16), QTime(8, 5, 30));
        setServerNowSource([serverTime] { return serverTime; });
        QVERIFY(hasOpener(UserSignatureImageOpener));
        test::ScriptedFileDialogs chosen;
        const QString first = writeFile(u"a.bmp"_s, bitmap(800, 600));
        const QByteArray secondBytes = bitmap(200, 100);
        const QString second = writeFile(u"b.bmp"_s, secondBytes);
        const QString text = writeFile(u"tekst.bmp"_s, "to nie jest obraz\n");

        test::answerModal<TGrafikaF1>([&](TGrafikaF1 &w) {
            [&] {
                QCOMPARE(w.TYP, u"UZY"_s);
                QCOMPARE(w.NICK, u"EWA"_s);
                w.PanelObraz->setFixedSize(400, 400);
                chosen.answer(first);
                w.BDodaj->click();
                QCOMPARE(w.Obraz->size(), QSize(400, 300));
                chosen.answer(second);
                w.BDodaj->click();
                QCOMPARE(w.Obraz->size(), QSize(200, 100));
                {
                    test::ScriptedMessages messages;
                    messages.expectError(TGrafikaF1::notBitmapMessage(u"tekst.bmp"_s));
                    chosen.answer(text);
                    w.BDodaj->click();
                }
            }();
            return 0;
        });
        runOpener(UserSignatureImageOpener, u"UZY"_s, 0, u"EWA"_s);
        QCOMPARE(chosen.requests.value(0).filter, u"Bitmaps (*.bmp)"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM sbmp"_s).toInt(), 1);
        {
            db::Query q(db(), u"SELECT BMP_GRAFIKA, BMP_DATA, BMP_NICK FROM sbmp"_s);
            q.exec();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toByteArray(), secondBytes);
            QCOMPARE(q.dateTimeValue(u"BMP_DATA"_s), serverTime);
            QCOMPARE(q.value(2).toString(), u"EWA"_s);
        }

        // A new showing finds the stored picture; "Kasuj" deletes it.
        test::answerModal<TGrafikaF1>([](TGrafikaF1 &w) {
            [&] {
                QCOMPARE(w.Obraz->size(), QSize(200, 100));
                w.BKasuj->click();
                QVERIFY(w.Obraz->pixmap().isNull());
            }();
            return 0;
        });
        runOpener(UserSignatureImageOpener, u"UZY"_s, 0, u"EWA"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM sbmp"_s).toInt(), 0);
    }
};

TMR_TEST_MAIN(UserParametersWindowTest)
#include "test_user_parameters_window.moc"
