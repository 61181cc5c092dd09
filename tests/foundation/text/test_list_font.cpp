#include "test_main.h"
#include "test_database.h"
#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/widgets/font_from_setting.h"
#include "foundation/data/user_settings.h"

#include <QLabel>

using namespace Qt::StringLiterals;

// FontFromString with the current user's setting 9 read from the database.
class ListFontTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { tmr::wSYSTEM.clear(); }
    void cleanup() { tmr::wSYSTEM.clear(); }

    void userSetting()
    {
        tmr::test::TestDatabase database;
        tmr::TDANE dane;
        QVERIFY(dane.connectWith(database.settings()));
        tmr::wSYSTEM.set(2, u"ANNA"_s);
        tmr::UserSetting(tmr::UserListFont, u"size=\"13\";name=\"Serif\";color=\"$00FF0000\";style=\"[fsBold]\";"_s);

        QFont base(u"Sans"_s, 8);
        QColor color;
        const QFont font = tmr::FontFromString(base, &color);
        QCOMPARE(font.family(), u"Serif"_s);
        QCOMPARE(font.pointSize(), 13);
        QVERIFY(font.bold());
        QCOMPARE(color, QColor(0, 0, 255));

        QLabel label;
        tmr::FontFromString(&label);
        QCOMPARE(label.font().pointSize(), 13);
        QCOMPARE(label.palette().color(QPalette::Text), QColor(0, 0, 255));

        // Another user without the setting: the font stays.
        tmr::wSYSTEM.set(2, u"EWA"_s);
        QCOMPARE(tmr::FontFromString(base), base);
    }

    void withoutDatabase()
    {
        // No data module: the font stays and nothing is shown.
        const QFont base(u"Sans"_s, 8);
        QCOMPARE(tmr::FontFromString(base), base);
    }
};

TMR_TEST_MAIN(ListFontTest)
#include "test_list_font.moc"
