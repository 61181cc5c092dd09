/*
 * Shows contact counts per user and period in one kept list window, and the contacts behind a
 * chosen count in a second one. Preparing the analysis list sets its columns and three hooks: one
 * fills the panels, one runs the count query, one opens the detail. Opening a row stores its user
 * and period in s_opened; the detail's query hook joins these with the choices standing in the
 * analysis list's panels at that moment, so it needs the analysis window to exist.
 */
#include "registers/ui/calendar/activity_analysis_window.h"

#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/polish_formats.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/modal/prepared_modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {


// The count the detail list shows, taken when the count was opened.
struct OpenedCount
{
    QString nick;
    QString period;
};
// Written by openCount before the detail is shown and read by openDetail when that list asks for
// its query.
OpenedCount s_opened;

TKolumna activityAnalysisColumn(const QString &field, const QString &caption, int width, bool visible = true)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = true;
    return k;
}

QList<TKolumna> analysisColumns()
{
    return {activityAnalysisColumn(u"ID"_s, u"ID"_s, 30, false), activityAnalysisColumn(u"OKRES"_s, u"Okres"_s, 100),
            activityAnalysisColumn(u"UZY_NICK"_s, u"Użytkownik"_s, 100), activityAnalysisColumn(u"UZY_NAZWISKO"_s, u"Użytkownik"_s, 200),
            activityAnalysisColumn(u"ILOSC"_s, u"Ilość"_s, 60)};
}

QList<TKolumna> detailColumns()
{
    return {activityAnalysisColumn(u"ID"_s, u"ID"_s, 30, false),          activityAnalysisColumn(u"KOK_DATA"_s, u"Data"_s, 120),
            activityAnalysisColumn(u"KOK_SPRAWA"_s, u"Sprawa"_s, 100),    activityAnalysisColumn(u"KOK_STATUS"_s, u"Status"_s, 100),
            activityAnalysisColumn(u"KON_SKROT"_s, u"kontrahent - skrót"_s, 100),
            activityAnalysisColumn(u"KON_NAZWA1"_s, u"kontrahent - nazwa"_s, 100)};
}

// The two kept lists.
struct AnalysisList;
// Both tags stay incomplete here and serve only as template arguments, which lets keptWindow tell
// two windows of the same class TSYSF apart.
struct DetailList;

// What both lists share, after their own title, key, columns and hooks.
void placeList(TSYSF &list)
{
    for (QAction *a : {list.Action1, list.Action2, list.Action3, list.Action4, list.Action5, list.Action6})
        a->setVisible(false);
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(QRect(10, 80, ScaledWidth(700), 570));
    // Loaded last, so that a remembered placement can replace the default position and size set
    // just before.
    LoadSaveWindowPlacement(&list, true, list.PARAM);
}

void analysisPanels(TSYSF &w)
{
    w.Sterowanie1->show();
    for (QWidget *control : std::initializer_list<QWidget *>{w.SROK, w.EROK, w.SMC, w.EMC})
        control->hide();
    w.Sterowanie2->show();
    w.SOKRES->setChecked(false);
    w.SOKRES->hide();
    for (QWidget *control : std::initializer_list<QWidget *>{w.LOD, w.EOD, w.SOD, w.LDO, w.EDO, w.SDO})
        control->show();
    // The range starts as the twelve months up to today: on 15 March 2024 it reads from 15 March
    // 2023 to 15 March 2024. ActivityAnalysisChoice falls back to the same two dates.
    const QDate today = workstationToday();
    w.EOD->setText(formatShortDate(today.addMonths(-12)));
    w.EDO->setText(formatShortDate(today));
    w.CB1->setText(u"Miesiąc"_s);
    w.CB2->setText(u"Kwartał"_s);
    w.CB3->setText(u"Rok"_s);
    for (QRadioButton *option : {w.CB1, w.CB2, w.CB3})
        option->show();
    w.CB1->setChecked(true);
    w.XFLabel3->setText(u"Sprawa:"_s);
    w.XFLabel3->show();
    w.EREJ->show();
    QList<RegisterQuery::Row> matters;
    // The picker takes register rows, so the matters are fitted into that shape;
    // ActivityAnalysisChoice reads the chosen one back from the same picker QG.
    for (const Matter &matter : Matters(dataModule().POLACZENIE()))
        matters.append({QString(), matter.id, matter.code, 0});
    w.QG->OpenRows(std::move(matters));
}

void openCounts(TSYSF &w)
{
    const AnalysisQuery query = CountQuery(dataModule().POLACZENIE(), ActivityAnalysisChoice(w));
    w.OpenQS(query.sql, query.bindings, QString::fromUtf16(AnalysisOrder));
}

void openDetail(TSYSF &w)
{
    // Only looks the analysis list up. Without it there are no panels to read the range from, and
    // no query is opened.
    TSYSF *analysis = existingKeptWindow<TSYSF, AnalysisList>();
    if (!analysis)
        return;
    const AnalysisQuery query =
        DetailQuery(dataModule().POLACZENIE(), ActivityAnalysisChoice(*analysis), s_opened.nick, s_opened.period);
    w.OpenQS(query.sql, query.bindings, QString::fromUtf16(DetailOrder));
}

void hidePanels(TSYSF &w)
{
    w.Sterowanie1->hide();
    w.Sterowanie2->hide();
}

// Opening a count: the detail list of its contacts.
void openCount(TSYSF &w)
{
    const int row = w.DS->currentRow();
    // The row test keeps value() from being asked for a row outside the result, for instance when
    // the count came back empty.
    if (w.TRYB == 0 || !w.QS->isOpen() || row < 0 || row >= w.QS->totalRowCount())
        return;
    // Must be set before showModal, because the detail's query hook takes user and period from
    // here and not from the current row.
    s_opened = {w.QS->value(row, u"UZY_NICK"_s).toString(), w.QS->value(row, u"OKRES"_s).toString()};
    const AnalysisChoice choice = ActivityAnalysisChoice(w);
    TSYSF &detail = keptWindow<TSYSF, DetailList>();
    detail.TYTUL = DetailTitle(w.QS->value(row, u"UZY_NAZWISKO"_s).toString(), choice.period, s_opened.period);
    // The window is kept between openings, so its title, columns and hooks are set again for the
    // count opened now. Otwarcie is null because the detail has no further level.
    detail.setObjectName(u"TERMINARZA"_s);
    detail.KOLUMNY = detailColumns();
    detail.UstawQS = openDetail;
    detail.UstawPasek = hidePanels;
    detail.Otwarcie = nullptr;
    try {
        placeList(detail);
        showModal(detail);
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace

AnalysisChoice ActivityAnalysisChoice(const TSYSF &analysis)
{
    AnalysisChoice choice;
    const QDate today = workstationToday();
    // An empty or unreadable date does not stop the query; it is replaced by the default for that
    // end of the range.
    choice.from = parseDate(analysis.EOD->text().trimmed()).value_or(today.addMonths(-12));
    choice.to = parseDate(analysis.EDO->text().trimmed()).value_or(today);
    // Month also stands for the case that none of the three options is checked.
    choice.period = analysis.CB2->isChecked()   ? AnalysisPeriod::Quarter
                    : analysis.CB3->isChecked() ? AnalysisPeriod::Year
                                                : AnalysisPeriod::Month;
    // Unticked, the matter keeps the value of a fresh AnalysisChoice; ticked without a current
    // row, it becomes an empty string.
    if (analysis.EREJ->isChecked()) {
        const RegisterQuery::Row *matter = analysis.QG->currentRow();
        choice.matter = matter ? matter->REJ_NAZWA : QString();
    }
    return choice;
}

TSYSF &PrepareActivityAnalysis()
{
    TSYSF &list = keptWindow<TSYSF, AnalysisList>();
    list.TYTUL = u"Analiza działań"_s;
    list.setObjectName(u"TERMINARZ"_s);
    list.KOLUMNY = analysisColumns();
    list.UstawQS = openCounts;
    list.UstawPasek = analysisPanels;
    list.Otwarcie = openCount;
    placeList(list);
    return list;
}

void ShowActivityAnalysis()
{
    showPreparedModal(PrepareActivityAnalysis);
}

} // namespace tmr::registers
