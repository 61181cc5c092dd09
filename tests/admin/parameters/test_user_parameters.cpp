#include "test_main.h"
#include "connected_database.h"

#include "admin/users/record_images.h"
#include "admin/parameters/user_parameters.h"
#include "db/query.h"
#include "foundation/data/font_setting.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/user_settings.h"
#include "foundation/data/window_placement.h"
#include "foundation/records/records.h"
#include "platform/settings.h"

using namespace Qt::StringLiterals;
using namespace tmr;

// The rules behind the user parameters window: settings to controls and
// back, the user's reminder rows, the layout reset, and the stored images.
class UserParametersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

    QSqlDatabase db() const { return m_db->db(); }

    int count(const QString &sql, const db::Bindings &values = {}) const
    {
        return db::selectValue(db(), sql, values).toInt();
    }

private slots:
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(2, u"JAN"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup() { m_db.reset(); }

    void messenger_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("shownTicked");
        QTest::newRow("0 ticked") << u"0"_s << true << u"150"_s << false;
        QTest::newRow("49 ticked") << u"49"_s << true << u"150"_s << true;
        QTest::newRow("50 ticked") << u"50"_s << true << u"50"_s << true;
        QTest::newRow("200 ticked") << u"200"_s << true << u"200"_s << true;
        QTest::newRow("not a number ticked") << u"dużo"_s << true << u"150"_s << false;
        QTest::newRow("200 unticked") << u"200"_s << false << u"0"_s << true;
        QTest::newRow("negative ticked") << u"-5"_s << true << u"150"_s << false;
    }
    void messenger()
    {
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        QFETCH(QString, saved);
        QFETCH(bool, shownTicked);
        QCOMPARE(admin::MessengerToStore(stored, ticked), saved);
        QCOMPARE(admin::MessengerTicked(stored), shownTicked);
    }

    void loadingReminder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("saved");
        QTest::newRow("default without ;") << u"0,60"_s << 0 << 60 << u"0;60"_s;
        QTest::newRow("both numbers") << u"15;45"_s << 15 << 45 << u"15;45"_s;
        QTest::newRow("first unreadable") << u"x;30"_s << 0 << 30 << u"0;30"_s;
        QTest::newRow("five characters after ;") << u"5;1234567"_s << 5 << 12345 << u"5;12345"_s;
        QTest::newRow("empty") << QString() << 0 << 60 << u"0;60"_s;
    }
    void loadingReminder()
    {
        QFETCH(QString, stored);
        QFETCH(int, interval);
        QFETCH(int, before);
        QFETCH(QString, saved);
        const admin::LoadingReminder reminder = admin::ParseLoadingReminder(stored);
        QCOMPARE(reminder.interval, interval);
        QCOMPARE(reminder.before, before);
        QCOMPARE(admin::LoadingReminderText(reminder), saved);
    }

    void mailMethod()
    {
        QCOMPARE(admin::MailMethodItem(u"LOTUS"_s), 0);
        QCOMPARE(admin::MailMethodText(admin::MailMethodItem(u"LOTUS"_s)), u"MAPI"_s);
        QCOMPARE(admin::MailMethodItem(u"SMTP"_s), 2);
        const QStringList words = {u"MAPI"_s, u"OUTLOOK"_s, u"SMTP"_s, u"THUNDERBIRD"_s};
        for (int item = 0; item < words.size(); ++item) {
            QCOMPARE(admin::MailMethodItem(words[item]), item);
            QCOMPARE(admin::MailMethodText(item), words[item]);
        }
    }

    // The bits no item of a group shows survive a save; the items' own
    // bits follow the boxes.
    void masks()
    {
        QCOMPARE(admin::MaskToStore(127, 63, admin::ContactOptionCount), 127);
        QCOMPARE(admin::MaskToStore(127, 63 & ~16, admin::ContactOptionCount), 111);
        QCOMPARE(admin::MaskToStore(0, 5, admin::ActivityOptionCount), 5);
        QCOMPARE(admin::MaskToStore(0x30, 0, admin::ActivityOptionCount), 0x30);
        QCOMPARE(admin::ReadMask(u"abc"_s), std::nullopt);
    }

    void fontSetting()
    {
        FontSetting font;
        font.name = u"DejaVu Serif"_s;
        font.size = 12;
        font.color = 32768;
        font.underline = true;
        const QString text = FontSettingText(font);
        QCOMPARE(text, uR"(name="DejaVu Serif";size="12";color="32768";style="fsUnderline";)"_s);
        const std::optional<FontSetting> read = ParseFontSetting(text);
        QVERIFY(read);
        QCOMPARE(read->name, font.name);
        QCOMPARE(read->size, font.size);
        QCOMPARE(read->color, font.color);
        QVERIFY(read->underline && !read->bold && !read->italic && !read->strikeOut);

        FontSetting all;
        all.name = u"Arial"_s;
        all.size = 8;
        all.bold = all.italic = all.underline = all.strikeOut = true;
        QVERIFY(FontSettingText(all).endsWith(uR"(style="fsBoldfsItalicfsUnderlinefsStrikeOut";)"_s));
        const std::optional<FontSetting> allRead = ParseFontSetting(FontSettingText(all));
        QVERIFY(allRead && allRead->bold && allRead->italic && allRead->underline && allRead->strikeOut);
    }

    // A user without reminder rows gets both, off, under the nick; a save
    // of a reminder that is off stores "0" everywhere, one that is on its values.
    void reminderRows()
    {
        const QString nick = u"O'Hara"_s;
        for (const QString &code : {u"2"_s, u"7"_s}) {
            const admin::ReminderRow row = admin::LoadReminderRow(db(), code, nick);
            QVERIFY(!row.on);
            QCOMPARE(row.values.size(), code == u"2"_s ? 3 : 1);
            admin::StoreReminderRow(db(), code, nick, row);
            // Loading again finds the row instead of adding one.
            admin::LoadReminderRow(db(), code, nick);
        }
        const auto rowValues = [this, &nick](const QString &code) {
            db::Query q(db(), u"SELECT * FROM slownik WHERE SLO_SLOWNIK = 501 AND SLO_KOD = :K AND SLO_NAZWA = :N"_s);
            q.bind(u":K"_s, code).bind(u":N"_s, nick).exec();
            QStringList values;
            int rows = 0;
            while (q.next()) {
                ++rows;
                for (int i = 1; i <= 5; ++i)
                    values.append(q.value(u"SLO_PAR"_s + QString::number(i)).toString());
            }
            values.prepend(QString::number(rows));
            return values;
        };
        QCOMPARE(rowValues(u"2"_s), (QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(rowValues(u"7"_s), (QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s, QString(), QString()}));

        admin::StoreReminderRow(db(), u"2"_s, nick, {true, u"5"_s, {u"3"_s, u"1"_s, u"1000"_s}});
        QCOMPARE(rowValues(u"2"_s), (QStringList{u"1"_s, u"1"_s, u"5"_s, u"3"_s, u"1"_s, u"1000"_s}));
        const admin::ReminderRow read = admin::LoadReminderRow(db(), u"2"_s, nick);
        QVERIFY(read.on);
        QCOMPARE(read.mask, u"5"_s);
        QCOMPARE(read.values, (QStringList{u"3"_s, u"1"_s, u"1000"_s}));
    }

    // The reset binds the nick: an apostrophe deletes exactly her layouts
    // and placements.
    void layoutReset()
    {
        const QString nick = u"O'Hara"_s;
        for (const QString &user : {nick, u"JAN"_s}) {
            insertRow(db(), u"sgrid"_s, {{u"DBS_USER"_s, user}, {u"DBS_FORM"_s, u"TF"_s}, {u"DBS_NAME"_s, u"G"_s}});
            insertRow(db(), u"slownik"_s,
                      {{u"SLO_SLOWNIK"_s, WindowPlacementKind}, {u"SLO_KOD"_s, u"TF"_s}, {u"SLO_NAZWA"_s, user}});
            insertRow(db(), u"slownik"_s,
                      {{u"SLO_SLOWNIK"_s, UserSettingKind}, {u"SLO_KOD"_s, u"1"_s}, {u"SLO_NAZWA"_s, user}});
        }
        admin::ResetWindowLayouts(db(), nick);
        const db::Bindings her{{u":N"_s, nick}};
        QCOMPARE(count(u"SELECT COUNT(*) FROM sgrid WHERE DBS_USER = :N"_s, her), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 40 AND SLO_NAZWA = :N"_s, her), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 501 AND SLO_NAZWA = :N"_s, her), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sgrid"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 40"_s), 1);
    }

    // A second store for the same owner edits the row; owners apart by
    // id or nick keep their own rows.
    void images()
    {
        const QDateTime first(QDate(2024, 9, 16), QTime(8, 5));
        const QDateTime second(QDate(2024, 9, 17), QTime(9, 30, 15));
        const admin::ImageOwner jan{u"UZY"_s, 0, u"JAN"_s};
        QCOMPARE(admin::StoredImage(db(), jan), std::nullopt);
        admin::StoreImage(db(), jan, QByteArray("BM first"), u"ADMIN"_s, first);
        admin::StoreImage(db(), jan, QByteArray("BM second\0bytes", 15), u"ADMIN"_s, second);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sbmp"_s), 1);
        QCOMPARE(admin::StoredImage(db(), jan), std::optional(QByteArray("BM second\0bytes", 15)));
        db::Query q(db(), u"SELECT BMP_NICK, BMP_IDN, BMP_DATA FROM sbmp"_s);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"JAN"_s);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.dateTimeValue(u"BMP_DATA"_s), second);

        // An owner by id without a nick is stored under the logged-in user.
        const admin::ImageOwner record{u"KON"_s, 7, QString()};
        admin::StoreImage(db(), record, QByteArray("BM kon"), u"ADMIN"_s, first);
        admin::StoreImage(db(), {u"UZY"_s, 0, u"EWA"_s}, QByteArray("BM ewa"), u"ADMIN"_s, first);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sbmp"_s), 3);
        QCOMPARE(db::selectValue(db(), u"SELECT BMP_NICK FROM sbmp WHERE BMP_IDN = 7"_s).toString(), u"ADMIN"_s);
        QCOMPARE(admin::StoredImage(db(), record), std::optional(QByteArray("BM kon")));

        admin::DeleteImage(db(), jan);
        QCOMPARE(admin::StoredImage(db(), jan), std::nullopt);
        QCOMPARE(count(u"SELECT COUNT(*) FROM sbmp"_s), 2);
    }
};

TMR_TEST_MAIN(UserParametersTest)
#include "test_user_parameters.moc"
