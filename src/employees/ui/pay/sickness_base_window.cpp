/*
 * Puts one sheet row on screen as editable fields, passes the caller's parameters to the sheet
 * that loads, recalculates and saves it, and gives the outcome back. The opener fills the public
 * members and shows the window modally; FormShow then copies them into m_sheet and opens it, while
 * binders tie the fields to the row's columns. The month headings have no binder, so showMonths
 * rewrites them when the row or a month column changes. When the window is hidden, the sheet's
 * results go into public members, from which the opener builds its return value.
 */
#include "employees/ui/pay/sickness_base_window.h"

#include "employees/ui/window_openers.h"
#include "foundation/data/data_module.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/kept_window.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// Width before scaling; the totals may grow to twice this, 140.
constexpr int MonthFieldWidth = 70;

} // namespace

TPLACEF19::TPLACEF19(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"TPLACEF19"_s);
    setWindowTitle(SicknessBaseCaption());
    RecordBuffer &row = m_sheet.row();
    addBuffer(&row);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const QStringList captions{u"Miesiąc :"_s,  u"Dni nomi.:"_s,   u"Dni pracy :"_s,
                               u"Wynagrodz.:"_s, u"% Skł.Społ.:"_s, u"Podstawa :"_s};
    for (int line = 0; line < captions.size(); ++line)
        grid->addWidget(new QLabel(captions[line], this), line, 0);

    // Makes one field of a month column. The month is both the suffix of the object name and the
    // grid column, since column 0 holds the captions: EDNI of month 3 is named "EDNI3" and stands
    // in column 3.
    const auto field = [&](const QString &name, int line, int month) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name + QString::number(month));
        edit->setMinimumWidth(ScaledWidth(MonthFieldWidth));
        edit->setAlignment(Qt::AlignRight);
        grid->addWidget(edit, line, month);
        return edit;
    };
    // k is the month number used in column names and in the grid, i the array index; k = 1 gives i
    // = 0.
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        const std::size_t i = std::size_t(k - 1);
        // The month is shown as "YYYY-MM"; "Przelicz" sets it.
        EOKRES[i] = field(u"EOKRES"_s, 0, k);
        // The heading is not bound to the row, so text typed here would go nowhere; it takes
        // neither typing nor focus.
        EOKRES[i]->setReadOnly(true);
        EOKRES[i]->setFocusPolicy(Qt::NoFocus);
        EDNIN[i] = field(u"EDNIN"_s, 1, k);
        EDNI[i] = field(u"EDNI"_s, 2, k);
        EKWOTA[i] = field(u"EKWOTA"_s, 3, k);
        ESKL[i] = field(u"ESKL"_s, 4, k);
        EPOD[i] = field(u"EPOD"_s, 5, k);
        // Each field is named by its line and its month: "Dni pracy, miesiąc 3".
        const auto named = [&](LineEditBinder *binder, int line) {
            // The colon goes first, then the space that stood before it: "Dni pracy :" becomes
            // "Dni pracy".
            QString caption = captions[line];
            caption.remove(u':');
            binder->setCaption(caption.trimmed() + u", miesiąc "_s + QString::number(k));
        };
        // The last number of each call is an index into captions and must equal the grid line the
        // field was given above, or a field would be named after another line.
        named(bindField(row, SicknessBaseColumn(u"UPO_DNIN", k), EDNIN[i], TextKind::Number), 1);
        named(bindField(row, SicknessBaseColumn(u"UPO_DNI", k), EDNI[i], TextKind::Number), 2);
        named(bindField(row, SicknessBaseColumn(u"UPO_KWOTA", k), EKWOTA[i], TextKind::Money), 3);
        named(bindField(row, SicknessBaseColumn(u"UPO_SKL", k), ESKL[i], TextKind::Number), 4);
        named(bindField(row, SicknessBaseColumn(u"UPO_POD", k), EPOD[i], TextKind::Money), 5);
        for (QLineEdit *edit : {EDNIN[i], EDNI[i], EKWOTA[i], ESKL[i], EPOD[i]})
            setRightsTag(edit, 1);
    }

    auto *totals = new QGridLayout;
    layout->addLayout(totals);
    // The totals are bound to their own columns of the row; nothing in this window adds up the
    // months.
    const auto total = [&](const QString &name, const QString &caption, const QString &column, int line,
                           TextKind kind) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(ScaledWidth(2 * MonthFieldWidth));
        bindField(row, column, edit, kind);
        setRightsTag(edit, 1);
        totals->addWidget(new QLabel(caption, this), line, 0, Qt::AlignRight);
        totals->addWidget(edit, line, 1);
        return edit;
    };
    ESUMA = total(u"ESUMA"_s, u"Suma podstaw :"_s, u"UPO_SUMA"_s, 0, TextKind::Money);
    EILM = total(u"EILM"_s, u"Ilość miesięcy :"_s, u"UPO_ILM"_s, 1, TextKind::Integer);
    EPD = total(u"EPD"_s, u"Kwota zasiłku na dzień :"_s, u"UPO_PD"_s, 2, TextKind::Money);
    // The empty third column takes the spare width, so the captions stay next to their fields.
    totals->setColumnStretch(2, 1);

    actionPrzelicz = new QAction(u"Przelicz"_s, this);
    actionPrzelicz->setObjectName(u"actionPrzelicz"_s);
    setRightsTag(actionPrzelicz, 12);
    connect(actionPrzelicz, &QAction::triggered, this, &TPLACEF19::Przelicz);
    BWydruk = new QPushButton(u"Wydruk"_s, this);
    BWydruk->setObjectName(u"BWydruk"_s);
    BWydruk->setAutoDefault(false);
    connect(BWydruk, &QPushButton::clicked, this, &TPLACEF19::Wydruk);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(actionButton(actionAnuluj(), this));
    buttons->addStretch();
    buttons->addWidget(actionButton(actionPrzelicz, this));
    buttons->addWidget(BWydruk);
    buttons->addWidget(actionButton(actionZapisz(), this));
    layout->addLayout(buttons);
    // Must follow the creation of the buttons, because findChildren returns just those that exist
    // by now. Without it, Enter in a field could press a button of the dialog.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(&row, &RecordBuffer::recordChanged, this, &TPLACEF19::showMonths);
    // The prefix covers the month column of each of the months, whatever the letter case of the
    // name.
    connect(&row, &RecordBuffer::fieldChanged, this, [this](const QString &name) {
        if (name.startsWith(u"UPO_OKRES"_s, Qt::CaseInsensitive))
            showMonths();
    });
}

// Rewrites all the headings from the row. With a closed sheet, no current row or an empty month
// the heading is cleared, so nothing remains from an earlier use.
void TPLACEF19::showMonths()
{
    const RecordBuffer &row = m_sheet.row();
    const bool hasRow = row.isOpen() && row.currentRow() >= 0;
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        const QDate month = hasRow ? row.date(SicknessBaseColumn(u"UPO_OKRES", k)) : QDate();
        EOKRES[std::size_t(k - 1)]->setText(month.isValid() ? formatDateTime(u"yyyy-MM"_s, month) : QString());
    }
}

// The parameters must reach m_sheet before open(). If opening fails, the error is reported and the
// window still finishes showing; the direct call of showMonths then clears or refreshes the
// headings without waiting for a signal of the row.
void TPLACEF19::FormShow()
{
    setWindowTitle(ServiceCaption(SicknessBaseCaption(), objectName()));
    m_sheet.ID = ID;
    m_sheet.KON_ID = KON_ID;
    m_sheet.DATAOD = DATAOD;
    m_sheet.OKRES = OKRES;
    m_sheet.KOD_ZUS = KOD_ZUS;
    try {
        m_sheet.open();
    } catch (...) {
        reportCurrentException();
    }
    showMonths();
    UstawKontrolki();
}

// When the sheet does not save, ID and the state of the controls stay as they were.
bool TPLACEF19::ZAPISZ(bool ask)
{
    if (!m_sheet.save(ask))
        return false;
    ID = m_sheet.ID;
    UstawKontrolki();
    return true;
}

void TPLACEF19::Przelicz()
{
    // The row's record is updated before the recalculation, which works on that same row.
    m_sheet.row().updateRecord();
    m_sheet.recalculate();
}

void TPLACEF19::Wydruk()
{
    try {
        // The printout is given the row itself, so its record is brought up to date first.
        m_sheet.row().updateRecord();
        const QString title = SicknessBaseSheetTitle(dataModule().POLACZENIE(), KON_ID);
        PrintSicknessBaseSheet(TDRUK::instance(), title, m_sheet.row());
    } catch (...) {
        reportCurrentException();
    }
}

void TPLACEF19::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, for example on minimising, and does not end
    // the dialog, so the results are taken just when the program hides the window. This happens
    // before showModal returns to the opener.
    if (!event->spontaneous()) {
        ID = m_sheet.resultId();
        PODSTAWA = m_sheet.resultBase();
        DATA = m_sheet.resultMonth();
    }
    CardWindow::hideEvent(event);
}

namespace {

// The window is kept between calls, so each parameter is set anew; otherwise the previous
// employee's values would be used. They are set before showModal because FormShow reads them, and
// the result is read after it, once hideEvent has filled it in.
SicknessBaseResult openSicknessBase(QWidget *owner, const SicknessBaseCall &call)
{
    TPLACEF19 &form = keptWindow<TPLACEF19>(owner);
    form.prepare(call.ID, call.TRYB);
    form.KON_ID = call.KON_ID;
    form.DATAOD = call.DATAOD;
    form.OKRES = call.OKRES;
    form.KOD_ZUS = call.KOD_ZUS;
    showModal(form);
    return SicknessBaseResult{form.ID, form.PODSTAWA, form.DATA};
}

} // namespace

void installSicknessBaseWindow()
{
    // The wrapped signature must match the one SicknessBaseOpener is declared with.
    setOpener(SicknessBaseOpener,
              std::function<SicknessBaseResult(QWidget *, const SicknessBaseCall &)>(&openSicknessBase));
}

} // namespace tmr::employees
