/*
 * Lets the user pick or type a date in a window that opens at the mouse. The edit EDATA holds the
 * answer in progress: showEvent fills it from DATA, and dayClicked and daysChanged write into it.
 * When the window closes, done parses that text back into DATA. FilterDate applies the same
 * parsing to an edit outside the picker.
 */
#include "foundation/ui/dialogs/date_picker.h"

#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

QPoint datePickerPosition(const QPoint &mouse, const QSize &size, const QRect &screen)
{
    // On a screen 1920 × 1080 at 0,0 with a window 300 × 250, the mouse at 1900,900 gives x = 1920
    // - 300 - 5 = 1615 and y = 1040 - 250 = 790.
    QPoint position = mouse;
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height() - 40;
    if (position.x() + size.width() > right)
        position.setX(right - size.width() - 5);
    if (position.y() + size.height() > bottom)
        position.setY(bottom - size.height());
    return position;
}

TDATAF::TDATAF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"DATAF"_s);
    setWindowTitle(u"Kalendarz"_s);

    kalendarz = new QCalendarWidget(this);
    kalendarz->setObjectName(u"MonthCalendar1"_s);
    kalendarz->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    kalendarz->setGridVisible(false);
    kalendarz->setFirstDayOfWeek(Qt::Monday);
    EDATA = new QLineEdit(this);
    EDATA->setObjectName(u"EDATA"_s);
    EDATA->setInputMask(u"9999-99-99;_"_s);
    EDNI = new QLineEdit(this);
    EDNI->setObjectName(u"EDNI"_s);
    EDNI->setFixedWidth(40);
    BOK = new QPushButton(u"OK"_s, this);
    BOK->setObjectName(u"BOK"_s);
    BOK->setDefault(true);

    auto *row = new QHBoxLayout;
    row->addWidget(EDATA, 1);
    row->addWidget(new QLabel(u"+"_s, this));
    row->addWidget(EDNI);
    row->addWidget(BOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kalendarz);
    layout->addLayout(row);

    connect(kalendarz, &QCalendarWidget::clicked, this, &TDATAF::dayClicked);
    connect(kalendarz, &QCalendarWidget::activated, this, [this](const QDate &date) {
        // EDATA must hold the day before accept(), because done reads the date from there.
        dayClicked(date);
        accept();
    });
    connect(EDNI, &QLineEdit::textChanged, this, &TDATAF::daysChanged);
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TDATAF::showEvent(QShowEvent *event)
{
    const QDate shown = DATA.isValid() ? DATA : QDate::currentDate();
    kalendarz->setSelectedDate(shown);
    EDATA->setText(DATA.isValid() ? formatShortDate(DATA) : QString());
    // The size must be settled before the position is worked out from it.
    adjustSize();
    const QPoint mouse = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(mouse);
    // screenAt gives null when no screen contains the point.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(datePickerPosition(mouse, frameGeometry().size(), screen->geometry()));
    QDialog::showEvent(event);
}

void TDATAF::dayClicked(const QDate &date)
{
    EDATA->setText(formatShortDate(date));
}

void TDATAF::daysChanged()
{
    // A text that is no number counts as 0. The calendar's selected day stays the base and does
    // not move, so typing 15 digit by digit adds 1 and then 15, not 16: from 2024-01-30 that ends
    // at 2024-02-14.
    const int days = ReadInteger(EDNI->text()).value_or(0);
    EDATA->setText(formatShortDate(kalendarz->selectedDate().addDays(days)));
}

void TDATAF::done(int result)
{
    // DATA is settled before QDialog::done, so whoever learns of the closing finds it up to date.
    // The message uses displayText() because text() drops the mask's blanks.
    const QString text = EDATA->text();
    if (const std::optional<QDate> date = parseDate(text))
        DATA = *date;
    else
        error(invalidDateText(EDATA->displayText()));
    QDialog::done(result);
}

std::optional<QDate> FilterDate(QLineEdit *edit)
{
    // The result has three cases: no value for a wrong text, an invalid QDate for an empty edit,
    // and a valid date. Callers test for a value first, then isValid().
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return QDate();
    if (const std::optional<QDate> date = parseDate(text))
        return date;
    error(invalidDateText(text));
    edit->setFocus();
    return std::nullopt;
}

TDATAF &DATAF()
{
    return keptWindow<TDATAF>();
}

} // namespace tmr
