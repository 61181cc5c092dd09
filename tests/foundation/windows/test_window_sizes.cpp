#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/ui/users/user_card_window.h"
#include "admin/ui/users/users_window.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/list_window_rules.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/login/login_window.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/status_bar.h"
#include "platform/settings.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

QString describe(const QWidget *window, const QString &text, int width, int needed)
{
    return window->objectName() + u": \""_s + text + u"\" "_s + QString::number(width) + u" < "_s
        + QString::number(needed);
}

// Every button the window shows holds its whole text.
void buttonsFit(const QWidget *window)
{
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        if (const auto *tool = qobject_cast<const QToolButton *>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        const int needed = button->minimumSizeHint().width();
        QVERIFY2(button->width() >= needed, qPrintable(describe(window, button->text(), button->width(), needed)));
    }
}

// Every visible column of the grid holds its whole title.
void titlesFit(const QWidget *window, const DataGrid *grid, const QStringList &skipped = {})
{
    const QFontMetrics metrics(grid->header()->font());
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString field = grid->model()->fieldName(column);
        const QString title = grid->captionOf(column);
        if (grid->header()->isSectionHidden(column) || title.isEmpty() || skipped.contains(field)
            || grid->model()->columnSpec(column).checkBox)
            continue;
        const int needed = metrics.horizontalAdvance(title) + 6;
        const int width = grid->header()->sectionSize(column);
        QVERIFY2(width >= needed, qPrintable(describe(window, title, width, needed)));
    }
}

} // namespace

// Windows open wide enough for their own texts in our font: the widths the
// program gives (windows, columns, panels) are scaled from the original
// 8-point font, and a window opens at least at its layout's size hint.
class WindowSizesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

private slots:

    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        wSYSTEM.set(3, u"(local)\\KO"_s);
        wSYSTEM.set(4, u"FIRMA"_s);
        wSYSTEM.set(5, u"Wersja Demonstracyjna"_s);
        wSYSTEM.set(6, u"Użytkownik Demonstracyjny"_s);
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        wSYSTEM.set(23, u"ORB OBLIVA TMR 2020.11.1"_s);
        wSYSTEM.set(24, u"2024-03-05"_s);
        wSYSTEM.set(25, u"0"_s);
        ResetSystemParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        setModalRunner({});
        m_database.reset();
    }

    // One factor from the application's font, applied to every given width.
    void scaleFollowsTheFont()
    {
        const QFont font = QApplication::font();
        QVERIFY(WidthScale() > 0);
        QCOMPARE(ScaledWidth(100), qRound(100 * WidthScale()));
        QFont wider = font;
        wider.setPointSizeF(font.pointSizeF() * 2);
        QApplication::setFont(wider);
        const double doubled = WidthScale();
        QApplication::setFont(font);
        QVERIFY(doubled > WidthScale() * 1.5);
    }

    void dictionaryWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("jednostki miary") << 41;
        QTest::newRow("kraje") << 4;
        QTest::newRow("zmiany") << 90;
        QTest::newRow("pola uniwersalne") << 110;
    }

    void dictionaryWindow()
    {
        QFETCH(int, kind);
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, u"A"_s}, {u"SLO_NAZWA"_s, u"B"_s}});
        dictionaries::TSLOWNIKF w;
        w.SLOWNIK = kind;
        w.show();
        QVERIFY(w.width() >= w.sizeHint().width());
        buttonsFit(&w);
        titlesFit(&w, w.DS);

        // The printout's column titles fit their columns too (wrapped where
        // the page is narrower than the grid).
        const ReportDocument report = w.buildPrint();
        QVERIFY(report.pageCount() > 0);
        const QtTextMeasure measure;
        for (int column = 0; column < w.DS->model()->columnCount(); ++column) {
            const QString title = w.DS->captionOf(column);
            if (!w.DS->isColumnVisible(w.DS->model()->fieldName(column)) || title.isEmpty()
                || w.DS->model()->columnSpec(column).checkBox)
                continue;
            const ReportItem *item = report.pages.first().findText(title);
            QVERIFY2(item, qPrintable(title));
            const QSizeF needed = measure.textSize(title, item->font, item->rect.width());
            QVERIFY2(needed.width() <= item->rect.width() + 0.01 && needed.height() <= item->rect.height() + 0.01,
                     qPrintable(title + u" %1 < %2"_s.arg(item->rect.width()).arg(needed.width())));
        }
        w.reject();
    }

    void listWindow()
    {
        TSYSF w;
        w.setObjectName(u"LISTAF1"_s);
        w.TYTUL = u"Lista"_s;
        QList<TKolumna> columns;
        for (const auto &[field, title, width] : {std::tuple{u"SLO_ID"_s, u"Id"_s, 30},
                                                  std::tuple{u"SLO_KOD"_s, u"Miesiąc"_s, 60},
                                                  std::tuple{u"SLO_NAZWA"_s, u"Nazwisko i Imię"_s, 100}}) {
            TKolumna c;
            c.Pole = field;
            c.Nazwa = title;
            c.Width = width;
            columns.append(c);
        }
        w.KOLUMNY = columns;
        w.UstawQS = [](TSYSF &list) {
            list.OpenQS(u"SELECT SLO_ID AS [ID], SLO_KOD, SLO_NAZWA FROM slownik"_s, {}, u"SLO_KOD"_s);
        };
        w.show();
        QVERIFY(w.width() >= w.sizeHint().width());
        buttonsFit(&w);
        titlesFit(&w, w.DS);
        w.reject();
    }

    void usersListAndCard()
    {
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"DEMO"_s}, {u"UZY_U0"_s, 1}});
        TSYSF7 list;
        bool cardShown = false;
        test::answerModal<TSYSF7>([&](TSYSF7 &w) {
            [&] {
                QVERIFY(w.width() >= w.sizeHint().width());
                buttonsFit(&w);
                titlesFit(&w, w.DS);
            }();
            test::answerModal<TSYSF12>([&](TSYSF12 &card) {
                cardShown = true;
                [&] {
                    // At least its size hint, as far as the screen goes: a
                    // card never opens past the screen's edge.
                    const QSize room = card.screen()->availableGeometry().size()
                        - (card.frameGeometry().size() - card.size());
                    QVERIFY(card.width() >= std::min(card.sizeHint().width(), room.width()));
                    QVERIFY(card.height() >= std::min(card.sizeHint().height(), room.height()));
                    QVERIFY(card.screen()->availableGeometry().contains(card.frameGeometry()));
                    // Its texts whole where the screen holds the card (the
                    // test's screen is narrower than a workstation's).
                    if (card.sizeHint().width() <= room.width())
                        buttonsFit(&card);
                    // Over the list, its top left corner on the screen.
                    QVERIFY(card.frameGeometry().intersects(w.frameGeometry()));
                    QVERIFY(card.screen()->availableGeometry().contains(card.frameGeometry().topLeft()));
                }();
                card.BPrzerwij->click();
                return card.result();
            });
            w.Action5->trigger();
            return w.result();
        });
        list.ShowModal();
        QVERIFY(cardShown);
    }

    // A window opens centred over the window that owns it.
    void centredOverOwner()
    {
        QDialog owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        QDialog window(&owner);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QPushButton(u"Przenieś dane do zaznaczonych wierszy"_s, &window));
        window.resize(10, 10);
        FitAndCentre(&window);
        QVERIFY(window.width() >= window.sizeHint().width());
        window.show();
        const QPoint offset = window.frameGeometry().center() - owner.frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
        buttonsFit(&window);
    }

    void loginWindow()
    {
        TSYSF1 w;
        w.show();
        QVERIFY(w.width() >= w.sizeHint().width());
        buttonsFit(&w);
        w.reject();
    }

    void mainWindow()
    {
        TOKNOF w;
        w.show();
        buttonsFit(&w);
        // Each status-bar cell: its given width in our font, and its whole text.
        for (int panel = 0; panel < StatusPanelCount; ++panel) {
            const QLabel *label = w.StatusBar1->panel(panel);
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(describe(&w, label->text(), label->width(), label->sizeHint().width())));
        }
        w.close();
    }
};

TMR_TEST_MAIN(WindowSizesTest)
#include "test_window_sizes.moc"
