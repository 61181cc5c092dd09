/*
 * Fills a read-only grid with the active sessions and reloads it on every double click. ShowModal
 * runs FormShow, which sets the caption, centres the window and calls Odswiez; Odswiez rebuilds
 * the model from the rows that the member sessions returns. Only the model changes between
 * readings, so the grid keeps its settings apart from the column widths, which are set again each
 * time.
 */
#include "admin/ui/sessions/sessions_window.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

struct Column
{
    const char16_t *title;
    int width;
};

constexpr Column columns[] = {
    {u"Sesja", 40}, {u"Start sesji", 120}, {u"Użytkownik", 120},
    {u"Program", 100}, {u"Aktywność", 120}, {u"Baza", 100},
};

// An invalid time gives an empty cell, so a row without a start or activity time still shows.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(u"yyyy-MM-dd hh:mm:ss"_s) : QString();
}

} // namespace

TSYSF9::TSYSF9(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF9"_s);
    setWindowTitle(u"Aktywne sesje"_s);
    Sesje = new QStandardItemModel(this);
    Grid = new QTableView(this);
    Grid->setObjectName(u"Grid"_s);
    Grid->setModel(Sesje);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(Grid, &QTableView::doubleClicked, this, &TSYSF9::Odswiez);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    resize(657, 317);
}

int TSYSF9::ShowModal()
{
    FormShow();
    return showModal(*this);
}

void TSYSF9::FormShow()
{
    setWindowTitle(ServiceCaption(u"Aktywne sesje"_s, objectName()));
    // Half the window's size is taken from the screen's centre to get the top left corner. With
    // 1920 x 1040 available at the origin and a 657 x 317 window, (959, 519) less (328, 158) gives
    // (631, 361).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Odswiez();
}

void TSYSF9::Odswiez()
{
    // Clearing the model drops its columns and header labels along with the rows, so the titles
    // have to be set before the widths: the labels create the columns that the widths apply to.
    Sesje->clear();
    QStringList titles;
    for (const Column &column : columns)
        titles.append(QString::fromUtf16(column.title));
    Sesje->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < int(std::size(columns)); ++c)
        Grid->setColumnWidth(c, columns[c].width);
    try {
        const TDANE &data = dataModule();
        QString program = data.settings().applicationName;
        // Without a configured application name the program is called by module number and code,
        // joined by a hyphen.
        if (program.isEmpty())
            program = wSYSTEM[SystemSlot::ModuleNumber] + u'-' + wSYSTEM[SystemSlot::ModuleCode];
        const QString computer = computerName();
        const QList<admin::SessionRow> rows =
            sessions.rows(data.POLACZENIE(), data.settings(), wSYSTEM[SystemSlot::Database], program,
                          wSYSTEM[SystemSlot::Nick] + u" ("_s + computer + u')', computer, workstationNow());
        for (const admin::SessionRow &row : rows) {
            QList<QStandardItem *> items;
            // The order must match the table columns, as cells are placed by position alone.
            const QStringList texts = {QString::number(row.session), timeText(row.start), row.user,
                                       row.program, timeText(row.activity), row.database};
            for (const QString &text : texts)
                items.append(new QStandardItem(text));
            // The model takes ownership of the items, and the next clear deletes them.
            Sesje->appendRow(items);
        }
    } catch (...) {
        reportCurrentException();
    }
}

TSYSF9 &sessionsWindow()
{
    return keptWindow<TSYSF9>();
}

} // namespace tmr
