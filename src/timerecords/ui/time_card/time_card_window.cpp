/*
 * Shows one employee's month as an editable sheet over a TimeCard, which holds the figures. The
 * constructor only builds the controls; showing the window creates and opens the card, so the
 * handlers test m_card first. A finished edit is checked and handed to the card, and refresh()
 * writes the card's values back into the controls. m_settingUp mutes the handlers while the window
 * fills itself, and m_refused keeps texts that were not accepted and that block saving. Changing
 * the month, stepping to another employee, printing and closing go through postShowingErrors()
 * first.
 */
#include "timerecords/ui/time_card/time_card_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "platform/messages.h"
#include "timerecords/time_card/month_sheet.h"
#include "timerecords/ui/window_openers.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The position gives the month: index 0 is month 1, so the window adds or subtracts 1 whenever it
// converts between EMC and a month number.
const QStringList monthNames{u"Styczeń"_s,   u"Luty"_s,     u"Marzec"_s,   u"Kwiecień"_s,
                             u"Maj"_s,       u"Czerwiec"_s, u"Lipiec"_s,   u"Sierpień"_s,
                             u"Wrzesień"_s,  u"Październik"_s, u"Listopad"_s, u"Grudzień"_s};

// The caption of the card: the monthly record of working time.
constexpr char16_t CardCaption[] = u"Miesięczna ewidencja czasu pracy";

// The host module that gets the card without booking and approval.
constexpr char16_t ShopModule[] = u"TMR_SKLEP";

// Once an edit has a palette of its own the early return no longer applies to it, so a highlighted
// edit can be painted back to the normal colour by a plain call with that colour.
void setBackground(QWidget *widget, const QColor &color)
{
    // An edit of the window's own palette already shows its base colour: a
    // palette of its own would only polish it again (the day grid has two
    // hundred and fifty of them).
    if (!widget->testAttribute(Qt::WA_SetPalette) && qobject_cast<QLineEdit *>(widget)
        && widget->palette().color(QPalette::Base) == color)
        return;
    QPalette palette = widget->palette();
    // Both roles are needed: an edit paints its field with Base, a label takes its background from
    // Window.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A label paints no background of its own unless this is on, so the coloured day numbers
    // depend on it.
    widget->setAutoFillBackground(true);
}

// Back to the colours the widget had before any calendar colour.
void clearBackground(QWidget *widget)
{
    // An empty palette makes the widget inherit from its parent again and clears WA_SetPalette, so
    // the early return in setBackground() can apply to the edit once more.
    widget->setPalette(QPalette());
    widget->setAutoFillBackground(false);
}

// refresh() calls this for eight edits of every day, so an unchanged weight leaves the widget's
// font alone.
void setBold(QWidget *widget, bool bold)
{
    QFont font = widget->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        widget->setFont(font);
    }
}

// The validator of every hours edit of a window, made once: Qt's validator
// compiles its own copy of the expression, which each of the card's three
// hundred edits paid for at opening, at every text set and at closing.
QValidator *hoursValidator(QWidget *parent)
{
    // The group boxes are built with the dialog as an ancestor, so window() is the dialog for
    // every caller here. The validator is its direct child, found again by name, and is deleted
    // with it.
    QWidget *window = parent->window();
    const QString name = u"hoursValidator"_s;
    auto *validator = window->findChild<QValidator *>(name, Qt::FindDirectChildrenOnly);
    if (!validator) {
        // Up to four digits, then optionally a separator and up to four more: "1234,5678" passes,
        // "12345" does not. The empty text passes too; typedNumber() reads it as 0.
        static const QRegularExpression number(u"^\\d{0,4}([.,]\\d{0,4})?$"_s);
        validator = new QRegularExpressionValidator(number, window);
        validator->setObjectName(name);
    }
    return validator;
}

// The parent owns the edit; the caller puts it into a layout and connects its editingFinished,
// since nothing is handed to the card from here.
QLineEdit *hoursEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The validator stops what can never be a number. A lone "," still
    // passes it, so that leaving the edit reaches the check that refuses it
    // with a message (an edit whose validator finds its text unfinished
    // finishes no editing and would keep the text without a word).
    edit->setValidator(hoursValidator(parent));
    edit->setMaximumWidth(ScaledWidth(48));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Also the starting state of the two month overtime edits, TMR_C2 and TMR_C3, whose read-only
// state applyRules() can lift later.
QLineEdit *readOnlyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(ScaledWidth(80));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

TTMRF3::TTMRF3(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TTMRF3"_s);
    buildControls();
    // The current year and month until the opener names others.
    m_settingUp = true;
    // FormShow() falls back on the period shown here when the opener leaves ROK or MC at 0.
    EROK->setValue(QDate::currentDate().year());
    EMC->setCurrentIndex(QDate::currentDate().month() - 1);
    m_settingUp = false;
}

// The lambdas were connected with this window as their context object, so one disconnect per edit
// cuts them as well. It has to happen here, before the base class deletes the child edits.
TTMRF3::~TTMRF3()
{
    // An edit deleted with the focus still in it finishes its editing:
    // the card is gone by then, so its handlers must not run.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        disconnect(edit, nullptr, this, nullptr);
}

// Compares the trimmed code as text: "1 " counts as "1", while "01" or an empty type gives no
// colour and the caller leaves the widget as it is. Type "1" follows the palette passed in, the
// other types have fixed colours.
std::optional<QColor> TTMRF3::dayTypeColor(const QString &dayType, const QPalette &palette)
{
    const QString type = dayType.trimmed();
    if (type == u"100"_s)
        return QColor(192, 192, 192);
    if (type == u"0"_s)
        return QColor(128, 128, 128);
    if (type == u"1"_s)
        return palette.color(QPalette::Button);
    if (type == u"2"_s)
        return QColor(255, 0, 0);
    if (type == u"3"_s)
        return QColor(0, 128, 0);
    return std::nullopt;
}

// Used by applyChecks() for the month's planned totals and for days marked CheckMark::Orange.
QColor TTMRF3::checkColor()
{
    return QColor(255, 128, 0);
}

// Differs from checkColor() only in its blue part, 64 instead of 0. The two do not meet on one
// edit: refresh() leaves out column B, the only day column applyChecks() paints.
QColor TTMRF3::highValueColor()
{
    return QColor(255, 128, 64);
}

// Builds three blocks from left to right (schedule, actual time, month) with the bar of buttons
// below, then connects them. It runs once, before a card exists, so it fills in no card values;
// those come with refresh().
void TTMRF3::buildControls()
{
    // ---- the day grid
    auto *schedule = new QGroupBox(u" HARMONOGRAM : "_s, this);
    auto *scheduleGrid = new QGridLayout(schedule);
    scheduleGrid->setVerticalSpacing(0);
    // Row 0 holds the captions, so day d sits in grid row d without any shift.
    scheduleGrid->addWidget(new QLabel(u"Godziny pracy:"_s, schedule), 0, 1);
    scheduleGrid->addWidget(new QLabel(u"Czas:"_s, schedule), 0, 2);

    auto *actual = new QGroupBox(u" CZAS PRACY : "_s, this);
    auto *actualGrid = new QGridLayout(actual);
    actualGrid->setVerticalSpacing(0);
    // Nine captions for columns 1 to 9, in the same order as the edits of a day are added below.
    // Column 0 stays free for the day number; a new column has to be added in both places.
    const QStringList actualCaptions{u"Godziny pracy:"_s, u"Czas:"_s, u"50%:"_s,   u"100%:"_s, u"Nocne:"_s,
                                     u"Szko.:"_s,         u"Inne :"_s, u"Urlop:"_s, u"Chor."_s};
    for (int c = 0; c < actualCaptions.size(); ++c)
        actualGrid->addWidget(new QLabel(actualCaptions[c], actual), 0, c + 1);

    for (int d = 1; d <= DaysPerRow; ++d) {
        // The array counts from 0 and the days from 1, so day 5 is days[4].
        DayControls &row = days[std::size_t(d - 1)];
        const QString n = QString::number(d);
        row.E = new QLabel(n, schedule);
        row.E->setObjectName(u"E"_s + n);
        row.A = new QLineEdit(schedule);
        row.A->setObjectName(u"A"_s + n);
        // The text edits have no validator: only their length is limited here, and the content is
        // checked by TypedTimeTextError() once the editing is finished.
        row.A->setMaxLength(TimeTextWidth);
        row.B = hoursEdit(schedule, u"B"_s + n);
        scheduleGrid->addWidget(row.E, d, 0);
        scheduleGrid->addWidget(row.A, d, 1);
        scheduleGrid->addWidget(row.B, d, 2);

        row.D = new QLabel(n, actual);
        row.D->setObjectName(u"D"_s + n);
        row.CG = new QLineEdit(actual);
        row.CG->setObjectName(u"CG"_s + n);
        row.CG->setMaxLength(TimeTextWidth);
        row.C1 = hoursEdit(actual, u"C1_"_s + n);
        row.C2 = hoursEdit(actual, u"C2"_s + n);
        row.C3 = hoursEdit(actual, u"C3"_s + n);
        row.C4 = hoursEdit(actual, u"C4_"_s + n);
        row.C5 = hoursEdit(actual, u"C5_"_s + n);
        row.C6 = hoursEdit(actual, u"C6_"_s + n);
        row.U = hoursEdit(actual, u"U"_s + n);
        row.Z = hoursEdit(actual, u"Z"_s + n);
        actualGrid->addWidget(row.D, d, 0);
        int column = 1;
        for (QLineEdit *edit : {row.CG, row.C1, row.C2, row.C3, row.C4, row.C5, row.C6, row.U, row.Z})
            actualGrid->addWidget(edit, d, column++);
        // The filter gives these edits the Escape, Up and Down handling of eventFilter(), which
        // works out the day and column from the edit itself.
        for (QLineEdit *edit : {row.A, row.B, row.CG, row.C1, row.C2, row.C3, row.C4, row.C5, row.C6, row.U, row.Z})
            edit->installEventFilter(this);

        // d is captured by value, so each edit keeps its own day after the loop has moved on.
        connect(row.A, &QLineEdit::editingFinished, this, [this, d] { textEdited(d, DayField::HG); });
        connect(row.CG, &QLineEdit::editingFinished, this, [this, d] { textEdited(d, DayField::CG); });
        const std::pair<QLineEdit *, DayField> values[] = {
            {row.B, DayField::H},   {row.C1, DayField::C1}, {row.C2, DayField::C2}, {row.C3, DayField::C3},
            {row.C4, DayField::C4}, {row.C5, DayField::C5}, {row.C6, DayField::C6}, {row.U, DayField::U},
            {row.Z, DayField::Z}};
        for (const auto &[edit, field] : values) {
            // A lambda could not capture a structured binding before C++20; the plain copy works
            // either way.
            const DayField f = field;
            connect(edit, &QLineEdit::editingFinished, this, [this, d, f] { valueEdited(d, f); });
        }
        for (const auto &[edit, field] : {std::pair{row.C4, DayField::C4}, std::pair{row.C5, DayField::C5},
                                          std::pair{row.C6, DayField::C6}}) {
            QLineEdit *columnEdit = edit;
            const DayField column = field;
            // Only C4, C5 and C6 get the menu with the copy actions; the other edits keep Qt's
            // standard context menu.
            columnEdit->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(columnEdit, &QWidget::customContextMenuRequested, this,
                    [this, columnEdit, column](QPoint at) { showColumnMenu(columnEdit, column, at); });
        }
    }

    // ---- the month
    auto *month = new QWidget(this);
    auto *monthGrid = new QGridLayout(month);
    // The month's rows stand as close as the day rows beside them, so that
    // the whole column (its yearly vacation box last) keeps every edit's text
    // height within a 768-pixel screen.
    monthGrid->setContentsMargins(0, 0, 0, 0);
    monthGrid->setVerticalSpacing(1);
    EROK = new QSpinBox(month);
    EROK->setObjectName(u"EROK"_s);
    EROK->setRange(2000, 2050);
    EROK->setKeyboardTracking(false); // a year typed digit by digit loads once
    EMC = new QComboBox(month);
    EMC->setObjectName(u"EMC"_s);
    EMC->addItems(monthNames);
    S1 = new QToolButton(month);
    S1->setObjectName(u"S1"_s);
    S1->setArrowType(Qt::LeftArrow);
    S2 = new QToolButton(month);
    S2->setObjectName(u"S2"_s);
    S2->setArrowType(Qt::RightArrow);
    auto *period = new QHBoxLayout;
    period->addWidget(S1);
    period->addWidget(EROK);
    period->addWidget(EMC);
    period->addWidget(S2);
    monthGrid->addLayout(period, 0, 0, 1, 4);
    EZMIANA = new QComboBox(month);
    EZMIANA->setObjectName(u"EZMIANA"_s);
    // Only listed codes can be chosen. FormShow() puts an empty entry at index 0, which stands for
    // a month without a scheme.
    EZMIANA->setEditable(false);
    monthGrid->addWidget(new QLabel(u"Schemat :"_s, month), 1, 0);
    monthGrid->addWidget(EZMIANA, 1, 1, 1, 2);

    int r = 2;
    // Adds one caption with its read-only edits from column 1 on, then moves r to the next row.
    // Each edit goes into totals under its name, by which refresh() fills it; Edit1 is kept as a
    // member instead, because it shows nominalHours() and no field of the row.
    auto addFigure = [&](const QString &caption, const QStringList &names) {
        monthGrid->addWidget(new QLabel(caption, month), r, 0);
        int c = 1;
        for (const QString &name : names) {
            QLineEdit *edit = name == u"Edit1"_s ? (Edit1 = readOnlyEdit(month, name)) : readOnlyEdit(month, name);
            if (name != u"Edit1"_s)
                totals.insert(name, edit);
            monthGrid->addWidget(edit, r, c++);
        }
        ++r;
    };
    addFigure(u"Kalendarz :"_s, {u"KAL_C1"_s});
    addFigure(u"Harmonogram :"_s, {u"TMR_HG"_s, u"TMR_H"_s, u"Edit1"_s});
    addFigure(u"Wykonanie :"_s, {u"TMR_C1"_s, u"TMR_C"_s});
    addFigure(u"Czas pracy :"_s, {u"TMR_WG"_s, u"TMR_WD"_s});
    addFigure(u"Godziny nadliczbowe \"50\" :"_s, {u"TMR_C2"_s});
    addFigure(u"Godziny nadliczbowe \"100\" :"_s, {u"TMR_C3"_s});
    addFigure(u"Godziny nocne :"_s, {u"TMR_C4"_s});
    addFigure(u"Godziny szkodliwe :"_s, {u"TMR_C5"_s});
    addFigure(u"Inne :"_s, {u"TMR_C6"_s});
    monthGrid->addWidget(new QLabel(u"Dni"_s, month), r, 1);
    monthGrid->addWidget(new QLabel(u"Godziny"_s, month), r, 2);
    monthGrid->addWidget(new QLabel(u"Wynagrodzenie"_s, month), r, 3);
    ++r;
    // Piecework and day wage have no days: their figures sit under hours and pay.
    monthGrid->addWidget(new QLabel(u"Akord :"_s, month), r, 0);
    for (const auto &[name, column] : {std::pair{u"TMR_AG"_s, 2}, std::pair{u"TMR_AW"_s, 3}}) {
        totals.insert(name, readOnlyEdit(month, name));
        monthGrid->addWidget(totals.value(name), r, column);
    }
    ++r;
    monthGrid->addWidget(new QLabel(u"Dniówka :"_s, month), r, 0);
    for (const auto &[name, column] : {std::pair{u"TMR_DG"_s, 2}, std::pair{u"TMR_DW"_s, 3}}) {
        totals.insert(name, readOnlyEdit(month, name));
        monthGrid->addWidget(totals.value(name), r, column);
    }
    ++r;
    // Three names fill columns 1 to 3, right under the captions for days, hours and pay set above.
    addFigure(u"Urlop :"_s, {u"TMR_UD"_s, u"TMR_UG"_s, u"TMR_UW"_s});
    addFigure(u"Zwolnienie :"_s, {u"TMR_ZD"_s, u"TMR_ZG"_s, u"TMR_ZW"_s});
    // Month overtime typed by hand outside settlement mode 0.
    for (const QString &name : {u"TMR_C2"_s, u"TMR_C3"_s}) {
        QLineEdit *edit = totals.value(name);
        // A month's sum may have five digits before the separator, where a day's edit takes four.
        static const QRegularExpression number(u"^\\d{0,5}([.,]\\d{0,4})?$"_s);
        edit->setValidator(new QRegularExpressionValidator(number, edit));
        // Both edits share one handler, which is told the edit that finished but reads the pair.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { monthOvertimeEdited(edit); });
        edit->installEventFilter(this);
    }

    // The actions of the month (their work is done by the card's actions).
    auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, month);
        b->setObjectName(name);
        return b;
    };
    BPrzeniesHarmonogram = button(u"Przenieś harmonogram"_s, u"BPrzeniesHarmonogram"_s);
    BGenerujHarmonogram = button(u"&Generuj harmonogram"_s, u"BGenerujHarmonogram"_s);
    BKsiegujKartyPracy = button(u"Księguj Karty Pracy"_s, u"BKsiegujKartyPracy"_s);
    BKsiegujPrzerwy = button(u"Księguj Przerwy"_s, u"BKsiegujPrzerwy"_s);
    BKsiegujRCP = button(u"Księguj RCP"_s, u"BKsiegujRCP"_s);
    BKartyPracy = button(u"Karty Pracy"_s, u"BKartyPracy"_s);
    BKartyRCP = button(u"Karty RCP"_s, u"BKartyRCP"_s);
    BPrzerwy = button(u"P&rzerwy"_s, u"BPrzerwy"_s);
    auto *actions = new QGridLayout;
    actions->setVerticalSpacing(1);
    const QList<QPushButton *> actionButtons{BPrzeniesHarmonogram, BGenerujHarmonogram, BKsiegujKartyPracy,
                                             BKsiegujPrzerwy,      BKsiegujRCP,         BKartyPracy,
                                             BKartyRCP,            BPrzerwy};
    // Two buttons to a row: index 5, BKartyPracy, lands in row 2, column 1. A button hidden later
    // leaves the others in their cells.
    for (int i = 0; i < actionButtons.size(); ++i)
        actions->addWidget(actionButtons[i], i / 2, i % 2);
    monthGrid->addLayout(actions, r++, 0, 1, 4);

    // The yearly vacation box.
    auto *vacation = new QGroupBox(u" Urlop : "_s, month);
    vacation->setObjectName(u"GUrlop"_s);
    auto *vacationGrid = new QGridLayout(vacation);
    vacationGrid->setVerticalSpacing(1);
    vacationGrid->setContentsMargins(6, 2, 6, 4);
    // The first three boxes are typed and reach the yearly row through yearEdited(); E1C6 only
    // shows vacationToUse().
    E1C1 = hoursEdit(vacation, u"TMR_1C1"_s);
    E1C2 = hoursEdit(vacation, u"TMR_1C2"_s);
    E1C3 = hoursEdit(vacation, u"TMR_1C3"_s);
    E1C6 = readOnlyEdit(vacation, u"TMR_1C6"_s);
    // The two captions stay empty until refresh() writes the years before the shown one into them:
    // 2023 and 2022 when 2024 is shown.
    L1C2 = new QLabel(vacation);
    L1C2->setObjectName(u"L1C2"_s);
    L1C3 = new QLabel(vacation);
    L1C3->setObjectName(u"L1C3"_s);
    BUrlop = new QPushButton(u"Przel&icz"_s, vacation);
    BUrlop->setObjectName(u"BUrlop"_s);
    vacationGrid->addWidget(new QLabel(u"Limit roczny :"_s, vacation), 0, 0);
    vacationGrid->addWidget(E1C1, 0, 1);
    vacationGrid->addWidget(L1C2, 1, 0);
    vacationGrid->addWidget(E1C2, 1, 1);
    vacationGrid->addWidget(L1C3, 2, 0);
    vacationGrid->addWidget(E1C3, 2, 1);
    vacationGrid->addWidget(new QLabel(u"Do wykorzystania :"_s, vacation), 3, 0);
    vacationGrid->addWidget(E1C6, 3, 1);
    vacationGrid->addWidget(BUrlop, 4, 0, 1, 2);
    monthGrid->addWidget(vacation, r++, 0, 1, 4);
    // r now points past the last row; that empty row takes the spare height, so the rows above
    // stay close together.
    monthGrid->setRowStretch(r, 1);
    for (QLineEdit *edit : {E1C1, E1C2, E1C3})
        edit->installEventFilter(this);
    connect(E1C1, &QLineEdit::editingFinished, this, [this] { yearEdited(DayField::C1); });
    connect(E1C2, &QLineEdit::editingFinished, this, [this] { yearEdited(DayField::C2); });
    connect(E1C3, &QLineEdit::editingFinished, this, [this] { yearEdited(DayField::C3); });
    connect(BUrlop, &QPushButton::clicked, this, [this] {
        if (!m_card)
            return;
        try {
            // The new figures reach the boxes only through the refresh() after the try block.
            m_card->recalcYearVacation();
        } catch (...) {
            // The card read the stored yearly row again: shown with the message.
            refresh();
            reportCurrentException();
        }
        refresh();
    });

    // ---- the bottom bar
    BZapisz = new QPushButton(u"&Zapisz"_s, this);
    BZapisz->setObjectName(u"BZapisz"_s);
    BEdytuj = new QPushButton(u"&Edytuj"_s, this);
    BEdytuj->setObjectName(u"BEdytuj"_s);
    BZatwierdz = new QPushButton(u"Za&twierdź"_s, this);
    BZatwierdz->setObjectName(u"BZatwierdz"_s);
    BWydruk = new QPushButton(u"&Wydruk"_s, this);
    BWydruk->setObjectName(u"BWydruk"_s);
    BPoprzedni = new QPushButton(u"&Poprzedni"_s, this);
    BPoprzedni->setObjectName(u"BPoprzedni"_s);
    BNastepny = new QPushButton(u"&Następny"_s, this);
    BNastepny->setObjectName(u"BNastepny"_s);
    LZmiana = new QLabel(this);
    LZmiana->setObjectName(u"LZmiana"_s);
    LZatwierdzil = new QLabel(this);
    LZatwierdzil->setObjectName(u"LZatwierdzil"_s);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {BZapisz, BEdytuj, BZatwierdz, BWydruk, BPoprzedni, BNastepny})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(new QLabel(u"Ostatnia zmiana :"_s, this));
    bottom->addWidget(LZmiana);
    bottom->addWidget(new QLabel(u"Zatwierdził :"_s, this));
    bottom->addWidget(LZatwierdzil);

    auto *top = new QHBoxLayout;
    top->addWidget(schedule);
    top->addWidget(actual);
    top->addWidget(month);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    // Enter finishes the typing in an edit and clicks no button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    connect(BZapisz, &QPushButton::clicked, this, &TTMRF3::Zapisz);
    connect(BEdytuj, &QPushButton::clicked, this, &TTMRF3::Edytuj);
    connect(BWydruk, &QPushButton::clicked, this, &TTMRF3::Wydruk);
    connect(BZatwierdz, &QPushButton::clicked, this, &TTMRF3::Zatwierdz);
    connect(BPrzeniesHarmonogram, &QPushButton::clicked, this, &TTMRF3::PrzeniesHarmonogram);
    connect(BGenerujHarmonogram, &QPushButton::clicked, this, &TTMRF3::GenerujHarmonogram);
    connect(BKsiegujKartyPracy, &QPushButton::clicked, this, &TTMRF3::KsiegujKartyPracy);
    connect(BKsiegujPrzerwy, &QPushButton::clicked, this, &TTMRF3::KsiegujPrzerwy);
    connect(BKsiegujRCP, &QPushButton::clicked, this, &TTMRF3::KsiegujRCP);
    connect(BKartyPracy, &QPushButton::clicked, this, &TTMRF3::KartyPracy);
    connect(BKartyRCP, &QPushButton::clicked, this, &TTMRF3::KartyRCP);
    connect(BPrzerwy, &QPushButton::clicked, this, &TTMRF3::Przerwy);
    connect(BPoprzedni, &QPushButton::clicked, this, &TTMRF3::Poprzedni);
    connect(BNastepny, &QPushButton::clicked, this, &TTMRF3::Nastepny);
    // Alt + the underlined letter presses a button; Ctrl+PgUp / Ctrl+PgDn
    // step to the previous / next employee as the card windows do.
    SetButtonKey(BPoprzedni, PreviousRecordKey);
    SetButtonKey(BNastepny, NextRecordKey);
    connect(S1, &QToolButton::clicked, this, &TTMRF3::S1Click);
    connect(S2, &QToolButton::clicked, this, &TTMRF3::S2Click);
    // Only the year changes and the month is kept: showPeriod() posts the shown month before it
    // loads the same month of the other year.
    connect(EROK, &QSpinBox::valueChanged, this, [this](int year) {
        if (!m_settingUp)
            showPeriod(year, EMC->currentIndex() + 1);
    });
    // An index of -1 means that nothing is selected and must not be turned into month 0.
    connect(EMC, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_settingUp && index >= 0)
            showPeriod(EROK->value(), index + 1);
    });
    // Text equal to the month's own code is not sent to the card, so selecting what the card
    // already holds changes nothing there.
    connect(EZMIANA, &QComboBox::currentTextChanged, this, [this](const QString &code) {
        if (!m_settingUp && m_card && code != m_card->month().TMR_ZMIANA)
            m_card->setScheme(code);
    });
}

void TTMRF3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Running FormShow() then would replace the card and lose what had been typed
    // into it.
    if (!event->spontaneous()) {
        FitAndCentre(this);
        FormShow();
    }
}

// Makes a new card from the fields the opener set, fills the scheme list, decides which buttons
// this installation offers and then opens the card. Errors are shown one by one and do not stop
// the rest, so the window always ends with refresh() and applyRules() on the state the card has
// reached.
void TTMRF3::FormShow()
{
    // The program's connection, taken again after it broke off and was opened anew.
    m_card = std::make_unique<TimeCard>([] { return dataModule().POLACZENIE(); });
    // Refusals left from an earlier showing would keep showText() from filling those edits and
    // would block saving.
    m_refused.clear();
    m_card->KON_ID = KON_ID;
    m_card->TRYB = TRYB;
    // Year and month are decided separately, 0 meaning that the opener named none: with ROK 2024
    // and MC 0 the card opens 2024 in the month EMC shows.
    m_card->ROK = ROK != 0 ? ROK : EROK->value();
    m_card->MC = MC != 0 ? MC : EMC->currentIndex() + 1;
    m_card->loadStepListFromParam();
    // A general title for the time of loading; the card's own caption replaces it below.
    setWindowTitle(ServiceCaption(QString::fromUtf16(CardCaption), objectName()));

    // Clearing and filling the list changes its current text, and without the guard that would
    // hand the card a scheme nobody chose.
    m_settingUp = true;
    EZMIANA->clear();
    EZMIANA->addItem(QString());
    try {
        for (const QString &code : DictionaryTexts(dataModule().POLACZENIE(), ShiftSchemeKind,
                                                   u"SLO_KOD"_s, DictionaryOrder::ByCode))
            EZMIANA->addItem(code.trimmed());
    } catch (...) {
        // Without the dictionary the list holds only its empty entry; refresh() still adds the
        // code of the month shown.
        reportCurrentException();
    }
    m_settingUp = false;

    // Without a reader module the schedule is copied by hand; with one the
    // reader events are booked.
    const bool reader = SystemParameter(66) != u"0"_s;
    // Any value of the parameter other than "0", an empty one included, counts as having a reader.
    BPrzeniesHarmonogram->setVisible(!reader);
    BKartyRCP->setVisible(reader);
    BKsiegujRCP->setVisible(reader);
    // The employee's absences come with the employees area.
    BPrzerwy->setVisible(hasOpener(employees::EmployeeAbsencesOpener));
    // Has to follow the tests above, since it hides again what they may have shown.
    if (wSYSTEM.get(SystemSlot::ModuleCode) == QStringView(ShopModule)) {
        for (QPushButton *b : {BPrzeniesHarmonogram, BKsiegujKartyPracy, BKsiegujPrzerwy, BKsiegujRCP, BKartyPracy,
                               BKartyRCP, BPrzerwy, BZatwierdz})
            b->setVisible(false);
    }
    try {
        m_card->open();
    } catch (...) {
        // A failed opening leaves the window on screen, and the steps below work with the card as
        // it stands.
        reportCurrentException();
    }
    setWindowTitle(m_card->caption());
    refresh();
    applyRules();
}

// Maps a day, counted from 1, and a field to the edit that shows it. TYP has no edit and gives
// nullptr, so code that loops over all fields may compare the result but not dereference it.
QLineEdit *TTMRF3::dayEdit(int day, DayField field) const
{
    const DayControls &row = days[std::size_t(day - 1)];
    switch (field) {
    case DayField::HG: return row.A;
    case DayField::H: return row.B;
    case DayField::CG: return row.CG;
    case DayField::C1: return row.C1;
    case DayField::C2: return row.C2;
    case DayField::C3: return row.C3;
    case DayField::C4: return row.C4;
    case DayField::C5: return row.C5;
    case DayField::C6: return row.C6;
    case DayField::U: return row.U;
    case DayField::Z: return row.Z;
    case DayField::TYP: break;
    }
    return nullptr;
}

// Writes the card's state into the controls: period, scheme, days, totals, yearly box and stamps,
// then the check colours through applyChecks(). Typed text that the card has not taken yet is
// overwritten, so callers commit it first or mean to drop it; only refused texts stay, because
// showText() passes them over.
void TTMRF3::refresh()
{
    if (!m_card)
        return;
    // Without the guard, EROK and EMC would start a load for a period halfway between two. Going
    // from December 2023 to January 2024 sets the year first, which would ask for December 2024.
    m_settingUp = true;
    const TimeCard &card = *m_card;
    EROK->setValue(card.shownYear());
    EMC->setCurrentIndex(card.shownMonth() - 1);
    const TimeRow &row = card.month();
    // Trimmed as the entries were in FormShow(), otherwise a code padded with blanks would not be
    // found.
    const int index = EZMIANA->findText(row.TMR_ZMIANA.trimmed());
    if (index >= 0)
        EZMIANA->setCurrentIndex(index);
    else if (!row.TMR_ZMIANA.trimmed().isEmpty()) {
        // A code no longer in the dictionary is still shown.
        EZMIANA->addItem(row.TMR_ZMIANA.trimmed());
        EZMIANA->setCurrentIndex(EZMIANA->count() - 1);
    } else {
        EZMIANA->setCurrentIndex(0);
    }

    // The normal colours come from the window's palette, because an edit's own palette may hold a
    // highlight from the month shown before.
    const QPalette base = palette();
    for (int d = 1; d <= DaysPerRow; ++d) {
        const TimeDay &day = row.day(d);
        DayControls &c = days[std::size_t(d - 1)];
        showText(c.A, day.HG);
        showText(c.CG, day.CG);
        const std::pair<QLineEdit *, double> values[] = {{c.B, day.H},   {c.C1, day.C1}, {c.C2, day.C2},
                                                         {c.C3, day.C3}, {c.C4, day.C4}, {c.C5, day.C5},
                                                         {c.C6, day.C6}, {c.U, day.U},   {c.Z, day.Z}};
        for (const auto &[edit, value] : values) {
            showText(edit, formatHours(value));
            // Column B takes its colour and weight from applyChecks() at the end, not from the
            // rule for high values.
            if (edit == c.B)
                continue;
            // Set in both directions: the same edit may still carry the colour of a high value
            // that is gone.
            setBackground(edit, TimeCard::isHighDayValue(value) ? highValueColor() : base.color(QPalette::Base));
            setBold(edit, value > 0);
        }
        // Calendar colours; a day of another type keeps its colour. A month
        // without its calendar row shows none (not the last month's).
        if (!card.calendar().isStored()) {
            for (QWidget *w : std::initializer_list<QWidget *>{c.E, c.D, c.A})
                clearBackground(w);
        } else if (const auto color = dayTypeColor(card.calendarDayType(d), base)) {
            setBackground(c.E, *color);
            setBackground(c.D, *color);
            setBackground(c.A, *color);
        }
    }
    auto number = [](double v) { return formatHours(v); };
    // Comes from the calendar and not from the month's row, so it stays out of the list of figures
    // below.
    totals.value(u"KAL_C1"_s)->setText(QString::number(card.calendarWorkingDays()));
    Edit1->setText(number(card.nominalHours()));
    // Each name serves twice, as the key in totals and as the field name for row.value(), so the
    // two must stay equal.
    const QStringList figures{u"TMR_HG"_s, u"TMR_H"_s,  u"TMR_C1"_s, u"TMR_C"_s,  u"TMR_WG"_s, u"TMR_WD"_s,
                              u"TMR_C2"_s, u"TMR_C3"_s, u"TMR_C4"_s, u"TMR_C5"_s, u"TMR_C6"_s, u"TMR_AG"_s,
                              u"TMR_DG"_s, u"TMR_UD"_s, u"TMR_UG"_s, u"TMR_ZD"_s, u"TMR_ZG"_s};
    for (const QString &name : figures)
        showText(totals.value(name), number(row.value(name).toDouble()));
    // The pay figures pass through text; one that does not read as a number is shown as 0.
    for (const QString &name : {u"TMR_AW"_s, u"TMR_DW"_s, u"TMR_UW"_s, u"TMR_ZW"_s})
        totals.value(name)->setText(formatNumber(row.value(name).toString().toDouble(), 2));

    const TimeRow &year = card.year();
    showText(E1C1, number(year.vacationLimit()));
    showText(E1C2, number(year.vacationCarriedOver()));
    showText(E1C3, number(year.vacationCarriedOlder()));
    E1C6->setText(number(year.vacationToUse()));
    L1C2->setText(u"Zaległy "_s + QString::number(card.shownYear() - 1));
    L1C3->setText(u"Zaległy "_s + QString::number(card.shownYear() - 2));

    LZmiana->setText(ChangeStampText(row.TMR_DATA_ZMI, row.TMR_NICK_ZMI));
    LZatwierdzil->setText(ChangeStampText(row.TMR_DATA_ZATW, row.TMR_NICK_ZATW));
    // Released before applyChecks(), which changes only colours and fonts and so sets off no
    // handler.
    m_settingUp = false;
    applyChecks();
}

// Paints what the card's checks found: the two planned month totals and column B. A check that no
// longer holds puts the normal colour back, so the method can be repeated at will and needs no
// clearing before it.
void TTMRF3::applyChecks()
{
    if (!m_card)
        return;
    const TimeCardChecks &checks = m_card->checks();
    const QColor window = palette().color(QPalette::Base);
    setBackground(totals.value(u"TMR_HG"_s), checks.plannedHoursHigh ? checkColor() : window);
    setBackground(totals.value(u"TMR_H"_s), checks.plannedDaysHigh ? checkColor() : window);
    for (int d = 1; d <= DaysPerRow; ++d) {
        QLineEdit *edit = days[std::size_t(d - 1)].B;
        const CheckMark mark = checks.days[std::size_t(d - 1)];
        setBackground(edit, mark == CheckMark::Orange   ? checkColor()
                            : mark == CheckMark::Yellow ? QColor(255, 255, 0)
                                                        : window);
        // The weight comes from a list of its own, so a day can be bold without being coloured,
        // and the other way round.
        setBold(edit, checks.bold[std::size_t(d - 1)]);
    }
}

// Turns the card's permissions into the state of the controls. It has to run again when the mode,
// the month, the employee or the approval may have changed, which is why loading and the actions
// end with it. The handlers test isReadOnly(), so what is set here also decides which typed values
// reach the card.
void TTMRF3::applyRules()
{
    if (!m_card)
        return;
    const TimeCard &card = *m_card;
    // The window's field follows the card's mode, so a later showing starts in the mode reached
    // here.
    TRYB = card.TRYB;
    const bool actual = card.isEditable(CardControl::ActualDay);
    const bool overtime = card.isEditable(CardControl::OvertimeDay);
    const bool planned = card.isEditable(CardControl::PlannedDay);
    for (DayControls &c : days) {
        for (QLineEdit *edit : {c.CG, c.C1, c.C4, c.C5, c.C6, c.U, c.Z})
            edit->setReadOnly(!actual);
        // C2 and C3 of a day are typed only where the day settles overtime.
        const bool dayOvertime = card.settlementMode() == 0 || card.settlementMode() == 4;
        // Two separate conditions: the settlement mode enables the edits, the permission only
        // lifts read-only. In mode 4 without the permission they take the focus but no typing; in
        // a mode other than 0 and 4 they are greyed out.
        for (QLineEdit *edit : {c.C2, c.C3}) {
            edit->setEnabled(dayOvertime);
            edit->setReadOnly(!overtime);
        }
        c.A->setReadOnly(!planned);
        c.B->setReadOnly(!planned);
    }
    // A combo box has no read-only state, so it is disabled as a whole.
    EZMIANA->setEnabled(planned);
    const bool monthOvertime = card.isEditable(CardControl::MonthOvertime);
    totals.value(u"TMR_C2"_s)->setReadOnly(!monthOvertime);
    totals.value(u"TMR_C3"_s)->setReadOnly(!monthOvertime);
    const bool vacation = card.isEditable(CardControl::YearVacation);
    for (QLineEdit *edit : {E1C1, E1C2, E1C3})
        edit->setReadOnly(!vacation);
    BUrlop->setEnabled(vacation);
    const bool dayActions = card.isEditable(CardControl::DayActions);
    for (QPushButton *b : {BPrzeniesHarmonogram, BKsiegujKartyPracy, BKsiegujPrzerwy, BKsiegujRCP})
        b->setEnabled(dayActions);
    // Asked for apart from DayActions, so generating a schedule may be allowed where booking is
    // not, or the reverse.
    BGenerujHarmonogram->setEnabled(card.isEditable(CardControl::ScheduleActions));

    // A user who may only view is never offered editing.
    BEdytuj->setEnabled(!TimeCard::viewOnlyUser());
    // The caption names the next step, and toggleApproval() serves both. The Alt letter changes
    // with it: T to approve, O to withdraw.
    BZatwierdz->setText(card.isApproved() ? u"&Odtwierdź"_s : u"Za&twierdź"_s);
    // For the shop module the visibility is left alone; setting it here would undo the hiding done
    // in FormShow().
    if (wSYSTEM.get(SystemSlot::ModuleCode) != QStringView(ShopModule))
        BZatwierdz->setVisible(TimeCard::approvalOffered());
    // Offered for any list the opener gave, also an empty one: stepping then
    // stays on the employee shown, as it does at either end of the list.
    const bool stepping = ZS_Przewin != nullptr || card.stepListOpen();
    BPoprzedni->setVisible(stepping);
    BNastepny->setVisible(stepping);
    applyChecks();
}

// Finds the day and column of an edit by comparing it with what dayEdit() gives for each pair, so
// no second table has to be kept in step with the controls. A control outside the day grid gives
// no value.
std::optional<std::pair<int, DayField>> TTMRF3::dayFieldOf(const QObject *edit) const
{
    for (int d = 1; d <= DaysPerRow; ++d) {
        for (int f = 0; f < DayFieldCount; ++f) {
            if (dayEdit(d, DayField(f)) == edit)
                return std::pair{d, DayField(f)};
        }
    }
    return std::nullopt;
}

// Sees a key before the edit does: returning true uses the key up, anything else lets the edit
// handle it as usual. Only key presses are looked at, and only while there is a card to restore
// values from.
bool TTMRF3::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_card)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto at = dayFieldOf(watched);
    // The month's overtime and the yearly vacation boxes are typed as days are.
    const bool box = watched == E1C1 || watched == E1C2 || watched == E1C3
        || watched == totals.value(u"TMR_C2"_s) || watched == totals.value(u"TMR_C3"_s);
    // Arrows on the numeric keypad carry KeypadModifier, so that one is masked out. With Shift,
    // Ctrl or Alt the key stays with the edit, for marking text for example.
    if ((!at && !box) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    // Either test above proves that the object is one of the window's line edits, so the cast
    // fits.
    auto *edit = static_cast<QLineEdit *>(watched);
    switch (key->key()) {
    case Qt::Key_Escape:
        // Escape first drops what was typed into the edit; on one showing
        // its stored value it closes the card (which posts). A box keeps the
        // focus after Enter: what it shows then is what the card holds.
        if (box && !isRefused(edit)) {
            // A box is judged by its text before and after refresh(), not by isModified(). With
            // "26" typed over a stored "20" the text changes back, and the card stays open; an
            // unchanged text lets Escape go on and close it.
            const QString typed = edit->text();
            refresh();
            edit->setModified(false);
            if (edit->text() == typed)
                break;
            edit->selectAll();
            return true;
        }
        if (edit->isModified() || isRefused(edit)) {
            // The refusal must go first: showText() passes over a refused edit, and the stored
            // value would not come back.
            acceptText(edit);
            refresh();
            edit->setModified(false);
            edit->selectAll();
            return true;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // The boxes have no next or previous day, so they keep their own handling of the arrows.
        if (!at)
            break;
        moveToDay(edit, at->first, at->second, key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the cursor to the nearest day in the given direction (1 or -1) whose edit in the same
// column is enabled and visible. If there is none, as with Down on the last day, the focus stays
// where it is.
void TTMRF3::moveToDay(QLineEdit *edit, int day, DayField field, int direction)
{
    // What was typed is taken first; a refused text keeps the cursor.
    if (!commitFocusedEdit() || isRefused(edit))
        return;
    for (int d = day + direction; d >= 1 && d <= DaysPerRow; d += direction) {
        QLineEdit *target = dayEdit(d, field);
        if (target->isEnabled() && target->isVisible()) {
            // Moving the focus finishes the editing of the old edit a second time; its text now
            // matches the card, so the handler returns early.
            target->setFocus(Qt::TabFocusReason);
            target->selectAll();
            return;
        }
    }
}

// Gets the keys that the focused control did not use up. A spin box and a combo box handle PgUp
// and PgDn themselves, so with the focus in EROK or EMC those keys do not arrive here.
void TTMRF3::keyPressEvent(QKeyEvent *event)
{
    // The month moves like a sheet: PgUp and PgDn change the month, Ctrl+S
    // saves.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_PageUp) {
        S1Click();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_PageDown) {
        S2Click();
        return;
    }
    if (event->matches(QKeySequence::Save)) {
        Zapisz();
        return;
    }
    // Enter in a day edit: the edit has taken its text (or refused it) and
    // passed the key on; the cursor goes to the same column of the next day.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (const auto at = dayFieldOf(focusWidget())) {
            auto *edit = static_cast<QLineEdit *>(focusWidget());
            if (!isRefused(edit))
                moveToDay(edit, at->first, at->second, 1);
            // The key ends here even after a refusal or on the last day, so Enter in the grid goes
            // on neither to a button nor to QDialog.
            return;
        }
    }
    // What is left is offered to the focused button, then to QDialog, where Escape rejects the
    // dialog and so arrives in done().
    if (!PressFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

// Hands the text of the focused edit to the card as if the edit had lost the focus, and says
// whether it was accepted. True also means that there was nothing to take, for example with the
// focus on a button.
bool TTMRF3::commitFocusedEdit()
{
    auto *edit = qobject_cast<QLineEdit *>(focusWidget());
    if (!edit)
        return true;
    for (int d = 1; d <= DaysPerRow; ++d) {
        for (int f = 0; f < DayFieldCount; ++f) {
            const auto field = DayField(f);
            if (dayEdit(d, field) != edit)
                continue;
            // HG and CG are texts with a check of their own; the other day columns are numbers.
            if (field == DayField::HG || field == DayField::CG)
                return textEdited(d, field);
            return valueEdited(d, field);
        }
    }
    if (edit == totals.value(u"TMR_C2"_s) || edit == totals.value(u"TMR_C3"_s))
        return monthOvertimeEdited(edit);
    if (edit == E1C1)
        return yearEdited(DayField::C1);
    if (edit == E1C2)
        return yearEdited(DayField::C2);
    if (edit == E1C3)
        return yearEdited(DayField::C3);
    return true;
}

// Leaves the typed text in the edit for correction and records it with its message; from then on
// showText() skips the edit and saving stops. Calling acceptText() first keeps one entry per edit,
// with the latest message.
void TTMRF3::refuse(QLineEdit *edit, const QString &message)
{
    acceptText(edit);
    m_refused.append({edit, message});
    showRefusal(message);
}

void TTMRF3::showRefusal(const QString &message)
{
    // The edit loses the focus to the message: that finishes no editing.
    const bool settingUp = std::exchange(m_settingUp, true);
    error(message);
    // Puts the earlier state back instead of clearing the flag, so a caller that had the handlers
    // muted keeps them muted.
    m_settingUp = settingUp;
}

// Only removes the edit's refusal, if there is one. It neither changes the text nor stores a
// value, which is why Escape can use it to drop typed text.
void TTMRF3::acceptText(QLineEdit *edit)
{
    m_refused.removeIf([edit](const std::pair<QLineEdit *, QString> &refused) { return refused.first == edit; });
}

bool TTMRF3::isRefused(const QLineEdit *edit) const
{
    return std::any_of(m_refused.cbegin(), m_refused.cend(),
                       [edit](const std::pair<QLineEdit *, QString> &refused) { return refused.first == edit; });
}

// An empty edit gives 0.0, so clearing an edit means zero hours. No value means that the refusal
// has already been recorded and shown; callers have to test the optional itself, since 0 is a
// valid result.
std::optional<double> TTMRF3::typedNumber(QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return 0.0;
    const std::optional<double> value = parseNumber(text);
    if (!value)
        refuse(edit, invalidNumberText(edit->text()));
    return value;
}

void TTMRF3::showText(QLineEdit *edit, const QString &text)
{
    // A refused text stays for correction even when a change elsewhere refreshes the whole window.
    if (isRefused(edit))
        return;
    // Setting a text lays it out again; most of the card's three hundred
    // edits already show theirs (empty at the first showing). An edit typed
    // into or being edited gets it set anyway, which resets its cursor and undo.
    if (edit->text() == text && !edit->isModified() && !edit->hasFocus())
        return;
    edit->setText(text);
}

// The gate that the month passes before it is left, printed or closed: take the focused edit, stop
// at a refused text, post, refresh. False tells the caller to stay where it is. m_saveFailed
// separates the two reasons: it is set only when an exception was caught, and done() offers to
// close without saving only then.
bool TTMRF3::postShowingErrors()
{
    m_saveFailed = false;
    if (!m_card)
        return true;
    try {
        // What was typed into the edit that still has the focus counts too:
        // the month arrows take no focus, and closing posts before the edit
        // loses it.
        if (!commitFocusedEdit())
            return false;
        if (!m_refused.isEmpty()) {
            // Only the first refusal is shown and gets the focus; another one comes up at the next
            // attempt.
            const auto [edit, message] = m_refused.first();
            showRefusal(message);
            edit->setFocus();
            return false;
        }
        m_card->post();
        // The window then shows what the card holds after posting, including the stamp of the last
        // change.
        refresh();
        return true;
    } catch (...) {
        // The try block also covers taking the focused edit, so an exception from the card at that
        // point counts as a failed save too.
        ReportWriteError(WriteAction::Save, u"karty czasu pracy"_s);
        m_saveFailed = true;
        return false;
    }
}

bool TTMRF3::Zapisz()
{
    return postShowingErrors();
}

void TTMRF3::Edytuj()
{
    if (!m_card)
        return;
    // The result is read back from the card: applyRules() takes over its mode and opens only what
    // the card then allows.
    m_card->edit();
    applyRules();
}

void TTMRF3::Wydruk()
{
    // The sheet is built over the database connection and not from the edits, so the month is
    // posted first; a refused text or a failed save stops the print.
    if (!m_card || !postShowingErrors())
        return;
    TTMRW3 sheet;
    sheet.KON_TID = {m_card->KON_ID};
    sheet.ROK = m_card->shownYear();
    sheet.MC = m_card->shownMonth();
    try {
        const ReportDocument document = sheet.build(dataModule().POLACZENIE(), QtTextMeasure());
        previewReport(document, this);
    } catch (...) {
        reportCurrentException();
    }
}

// The common frame of the card's actions: pending typing goes in first, so the action works on
// what the clerk sees. Afterwards the window is refreshed and the rules applied even if the action
// threw, because it may have changed part of the card by then.
void TTMRF3::runAction(const std::function<void(TimeCard &)> &action)
{
    if (!m_card || !commitFocusedEdit())
        return;
    // commitFocusedEdit() answers only for the edit with the focus; refusals left behind in other
    // edits are caught here.
    if (!m_refused.isEmpty()) {
        const auto [edit, message] = m_refused.first();
        showRefusal(message);
        edit->setFocus();
        return;
    }
    try {
        action(*m_card);
    } catch (...) {
        reportCurrentException();
    }
    refresh();
    applyRules();
}

void TTMRF3::PrzeniesHarmonogram()
{
    runAction([](TimeCard &card) { card.copyScheduleToActual(); });
}

void TTMRF3::GenerujHarmonogram()
{
    runAction([](TimeCard &card) { card.generateSchedule(); });
}

void TTMRF3::Zatwierdz()
{
    runAction([](TimeCard &card) { card.toggleApproval(); });
}

void TTMRF3::KsiegujPrzerwy()
{
    runAction([](TimeCard &card) { card.postAbsences(); });
}

void TTMRF3::KsiegujRCP()
{
    runAction([](TimeCard &card) { card.bookReaderEvents(); });
}

void TTMRF3::KsiegujKartyPracy()
{
    runAction([](TimeCard &card) { card.bookWorkCards(); });
}

void TTMRF3::Przerwy()
{
    // Posted before the other window opens, so that the reopening afterwards meets no pending
    // changes.
    if (!m_card || !postShowingErrors())
        return;
    runOpener(employees::EmployeeAbsencesOpener, this, m_card->KON_ID);
    // Going through runAction() brings the error report, the refresh and the rules along with the
    // reopening.
    runAction([](TimeCard &card) { card.reopen(); });
}

void TTMRF3::KartyRCP()
{
    if (!m_card)
        return;
    // The shown period is passed and not ROK and MC, which keep the opener's values while the
    // clerk moves from month to month.
    runOpener(OpenEmployeeEvents, this, m_card->KON_ID, m_card->shownYear(), m_card->shownMonth());
}

void TTMRF3::KartyPracy()
{
    if (!m_card)
        return;
    // For this site variant the button leads to the task hours report, whose opener takes no owner
    // window; otherwise to the work cards.
    if (wSYSTEM.get(SystemSlot::SiteVariant) == QStringView(TaskHoursVariant))
        runOpener(OpenTaskHoursReportFor, m_card->KON_ID, m_card->shownYear(), m_card->shownMonth());
    else
        runOpener(OpenWorkCards, this, m_card->KON_ID, m_card->shownYear(), m_card->shownMonth());
}

void TTMRF3::showColumnMenu(QLineEdit *edit, DayField column, const QPoint &at)
{
    // The pointer owns the menu and with it the added actions, so they stay alive for the
    // comparison after showMenu() has returned.
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    QList<std::pair<QAction *, DayField>> copies;
    // The copy entries appear only where actual days may be edited; the standard entries are there
    // in any case.
    if (m_card && m_card->isEditable(CardControl::ActualDay)) {
        menu->addSeparator();
        copies.append({menu->addAction(u"Przenieś harmonogram"_s), DayField::H});
        copies.append({menu->addAction(u"Przenieś czas pracy"_s), DayField::C1});
    }
    const QAction *chosen = showMenu(*menu, edit->mapToGlobal(at));
    // The choice is matched by address: a standard entry is not in the list, so nothing more is
    // done for it here.
    for (const auto &[action, source] : std::as_const(copies)) {
        if (action == chosen) {
            const DayField from = source;
            // No day is passed: the copy concerns the column, not just the edit that was clicked.
            runAction([column, from](TimeCard &card) { card.copyIntoColumn(column, from); });
        }
    }
}

// Leaves the shown month only after it has been posted. If loading then fails, refresh() sets EROK
// and EMC to the period the card reports, so they do not keep the one that was asked for.
void TTMRF3::showPeriod(int year, int month)
{
    if (!m_card)
        return;
    if (!postShowingErrors()) {
        refresh(); // the edits stay; so does the month
        return;
    }
    try {
        m_card->loadMonth(year, month);
    } catch (...) {
        reportCurrentException();
    }
    refresh();
    applyRules();
}

void TTMRF3::S1Click()
{
    if (!m_card)
        return;
    // Counting from the first of the month carries over the year's end: 1 January 2024 becomes 1
    // December 2023. Year and month then go to showPeriod() together.
    const QDate previous = QDate(m_card->shownYear(), m_card->shownMonth(), 1).addMonths(-1);
    showPeriod(previous.year(), previous.month());
}

void TTMRF3::S2Click()
{
    if (!m_card)
        return;
    const QDate next = QDate(m_card->shownYear(), m_card->shownMonth(), 1).addMonths(1);
    showPeriod(next.year(), next.month());
}

// Goes to the previous (-1) or next (1) employee. The opener's list leads if there is one, else
// the card's own step list is asked. Without a neighbour the employee stays, although the month
// has been posted by then.
void TTMRF3::step(int direction)
{
    if (!m_card || !postShowingErrors())
        return;
    std::optional<int> employee;
    if (ZS_Przewin) {
        // This moves the opener's own list, not a copy of its position, so a failed load below has
        // to move it back.
        const bool moved = direction < 0 ? ZS_Przewin->previous() : ZS_Przewin->next();
        if (moved && ZS_Przewin->currentId().isValid())
            employee = ZS_Przewin->currentId().toInt();
    } else {
        employee = m_card->neighbour(direction);
    }
    if (!employee)
        return;
    try {
        m_card->loadEmployee(*employee);
        // Reached only when the load did not throw, so KON_ID keeps naming the employee on screen.
        KON_ID = *employee;
    } catch (...) {
        // The card keeps the employee it showed; so does the opener's list.
        if (ZS_Przewin && direction < 0)
            ZS_Przewin->next();
        else if (ZS_Przewin)
            ZS_Przewin->previous();
        reportCurrentException();
    }
    setWindowTitle(m_card->caption());
    refresh();
    applyRules();
}

void TTMRF3::Poprzedni()
{
    step(-1);
}

void TTMRF3::Nastepny()
{
    step(1);
}

// Takes a typed HG or CG text into the card; false means that it was refused. It can run twice for
// one text, from commitFocusedEdit() and again when the focus leaves; the second time the text
// equals the stored one and nothing is written.
bool TTMRF3::textEdited(int day, DayField field)
{
    if (m_settingUp || !m_card)
        return true;
    QLineEdit *edit = dayEdit(day, field);
    if (edit->isReadOnly())
        return true;
    const TimeDay &current = m_card->month().day(day);
    const QString text = edit->text();
    if (text == (field == DayField::HG ? current.HG : current.CG)) {
        // Typing the stored text back also lifts an earlier refusal.
        acceptText(edit);
        return true;
    }
    if (const std::optional<QString> message = TypedTimeTextError(text)) {
        refuse(edit, *message);
        return false;
    }
    // Has to come before refresh(), which would otherwise leave this edit out as refused.
    acceptText(edit);
    if (field == DayField::HG)
        m_card->setPlanned(day, text);
    else
        m_card->setActual(day, text);
    // The totals and check colours are shown again along with the edit, not the edit alone.
    refresh();
    return true;
}

// The counterpart of textEdited() for the nine number columns, with the same meaning of the
// result. Read-only and disabled edits count as accepted, since nothing can have been typed into
// them.
bool TTMRF3::valueEdited(int day, DayField field)
{
    if (m_settingUp || !m_card)
        return true;
    QLineEdit *edit = dayEdit(day, field);
    if (edit->isReadOnly() || !edit->isEnabled())
        return true;
    const TimeDay &current = m_card->month().day(day);
    // Z is what remains at the end of the chain, so the field has to be one of the nine number
    // columns; any other would be read as Z.
    const double stored = field == DayField::H    ? current.H
                          : field == DayField::C1 ? current.C1
                          : field == DayField::C2 ? current.C2
                          : field == DayField::C3 ? current.C3
                          : field == DayField::C4 ? current.C4
                          : field == DayField::C5 ? current.C5
                          : field == DayField::C6 ? current.C6
                          : field == DayField::U  ? current.U
                                                  : current.Z;
    // The edit still shows the stored value (rounded to two decimals): nothing
    // was typed, and the exact value stays.
    if (edit->text() == formatHours(stored)) {
        acceptText(edit);
        return true;
    }
    const std::optional<double> value = typedNumber(edit);
    if (!value)
        return false;
    acceptText(edit);
    // The same number in another spelling, such as "8,000" for 8, is not written, but refresh()
    // puts the usual form back.
    if (*value != stored)
        m_card->setDayValue(day, field, *value);
    refresh();
    return true;
}

// The three typed boxes live in day 1 of the yearly row: C1 is the yearly limit, C2 what was
// carried over from last year, C3 from the year before it. True is returned even if writing
// failed, because the box then shows the card's figure again and nothing stays pending.
bool TTMRF3::yearEdited(DayField field)
{
    if (m_settingUp || !m_card)
        return true;
    QLineEdit *edit = field == DayField::C1 ? E1C1 : field == DayField::C2 ? E1C2 : E1C3;
    if (edit->isReadOnly())
        return true;
    const TimeDay &current = m_card->year().day(1);
    const double stored = field == DayField::C1 ? current.C1 : field == DayField::C2 ? current.C2 : current.C3;
    if (edit->text() == formatHours(stored)) {
        acceptText(edit);
        return true;
    }
    // The box is written at once: a text that is no number writes nothing.
    const std::optional<double> value = typedNumber(edit);
    if (!value)
        return false;
    acceptText(edit);
    // An equal number ends here, before the write, which for this box would take place at once.
    if (*value == stored)
        return true;
    try {
        m_card->setYearVacation(field, *value);
    } catch (...) {
        // The card read the stored yearly row again: the box shows it, not
        // the refused figure, while the message is on screen.
        refresh();
        reportCurrentException();
    }
    refresh();
    return true;
}

// The card takes the month's two overtime figures as a pair, so finishing either edit reads both.
// Called by editingFinished and by commitFocusedEdit(); false means that a text was refused.
bool TTMRF3::monthOvertimeEdited(QLineEdit *edit)
{
    if (m_settingUp || !m_card)
        return true;
    QLineEdit *at50Edit = totals.value(u"TMR_C2"_s);
    QLineEdit *at100Edit = totals.value(u"TMR_C3"_s);
    // Both edits are read-only together (view mode, settlement mode 0).
    if (at50Edit->isReadOnly())
        return true;
    const TimeRow &month = m_card->month();
    // An edit still showing its stored value (rounded) keeps the exact value;
    // so does the other edit while it holds a refused text.
    auto typed = [&](QLineEdit *box, double stored) -> std::optional<double> {
        // With a refused "," in TMR_C3 and 10 typed into TMR_C2, the card gets 10 and the stored
        // TMR_C3; the "," stays marked and still blocks saving.
        if (box != edit && isRefused(box))
            return stored;
        if (box->text() == formatHours(stored)) {
            acceptText(box);
            return stored;
        }
        const std::optional<double> value = typedNumber(box);
        if (value)
            acceptText(box);
        return value;
    };
    // A refusal ends the method before the second edit is read, so one message appears at a time
    // and neither figure is written.
    const std::optional<double> at50 = typed(at50Edit, month.TMR_C2);
    if (!at50)
        return false;
    const std::optional<double> at100 = typed(at100Edit, month.TMR_C3);
    if (!at100)
        return false;
    if (*at50 != month.TMR_C2 || *at100 != month.TMR_C3)
        m_card->setMonthOvertime(*at50, *at100);
    return true;
}

// Accepting, rejecting and the window's close box all arrive here, as QDialog turns a close into a
// reject. Returning without calling the base method therefore keeps the card open.
void TTMRF3::done(int result)
{
    // Closing posts what is pending. A refused text keeps the card open; so
    // does a failed save, unless the clerk closes it knowing that what he
    // typed is dropped (a question that Enter answers No).
    if (!postShowingErrors()) {
        // The flag is down when a refused text was the reason: its message has been shown already,
        // and closing is not offered.
        if (!m_saveFailed)
            return;
        Message question{MessageKind::Question, QString::fromUtf16(CloseWithoutSavingText), {},
                         MessageIcon::Warning};
        question.deliberate = true;
        question.defaultNo = true;
        if (!showMessage(question))
            return;
    }
    QDialog::done(result);
}

// Sets the fields before showing, because the show event reads them in FormShow(); year or month 0
// leaves the choice to that method. The opener's list is taken over only while it stands on this
// employee, otherwise stepping would start from another person's place.
void openTimeCard(QWidget *owner, int employeeId, int mode, int year, int month)
{
    auto *card = new TTMRF3(owner);
    // The card is deleted below, after showModal() has returned; deleting on close as well would
    // free it twice.
    card->setAttribute(Qt::WA_DeleteOnClose, false);
    card->KON_ID = employeeId;
    card->TRYB = mode;
    card->ROK = year;
    card->MC = month;
    // Opened from a card that steps through a list (the employee card from
    // the catalogue): Ctrl+PgUp / Ctrl+PgDn step through the same list.
    if (const auto *opener = dynamic_cast<const CardWindow *>(owner);
        opener && opener->Z_Przewin && opener->Z_Przewin->currentId().toInt() == employeeId)
        card->ZS_Przewin = opener->Z_Przewin;
    showModal(*card);
    delete card;
}

} // namespace tmr::timerecords
