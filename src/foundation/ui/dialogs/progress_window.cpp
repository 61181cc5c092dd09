/*
 * Shows the progress of long work that runs in the user interface's own thread. Start opens the
 * window and Postep advances it by one; Start2 and Postep2 drive a second bar for a nested task,
 * and the FTP calls use the first bar for byte counts. The steps process pending events, which
 * keeps the window alive and lets a click on "Anuluj" set the flag that Postep and Postep2 return.
 * The program reaches the shared window through the Progress adapter or the line printing
 * callbacks.
 */
#include "foundation/ui/dialogs/progress_window.h"

#include "foundation/ui/print/line_print_window.h"
#include "platform/clock.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A bar at `position` of `maximum`; a maximum beyond what the bar holds is
// scaled down with the position.
void showOnBar(QProgressBar *bar, qint64 position, qint64 maximum)
{
    // QProgressBar counts in int. For a maximum of 5,000,000,000 the divisor is 2 + 1 = 3, giving
    // a range of 1,666,666,666; the + 1 keeps the quotient within the limit. A maximum of 0 gives
    // the range 0 to 0, which Qt shows as a busy bar.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    const qint64 divisor = maximum > limit ? maximum / limit + 1 : 1;
    bar->setRange(0, int(maximum / divisor));
    bar->setValue(int(position / divisor));
}

// One step of a bar: past the maximum it goes back to its minimum.
qint64 stepped(qint64 position, qint64 maximum)
{
    // With a maximum of 10, position 9 goes to 10 and position 10 back to 0. With a maximum of 0
    // it stays at 0.
    ++position;
    return position > maximum ? 0 : position;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TPRACA::TPRACA(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"PRACA"_s);
    setWindowTitle(u"Postęp ..."_s);
    // The caller's work goes on while the window is visible, so it must not block.
    setModal(false);

    Etytul = label(this, u"Etytul"_s);
    EIlosc = label(this, u"EIlosc"_s);
    EIlosc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pasek = new QProgressBar(this);
    pasek->setObjectName(u"pasek"_s);
    pasek->setTextVisible(true);
    pasek->setFormat(u"%p%"_s);
    pasek->setRange(0, 0);
    pasek->setMinimumWidth(380);
    Etytul2 = label(this, u"Etytul2"_s);
    EIlosc2 = label(this, u"EIlosc2"_s);
    EIlosc2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Pasek2 = new QProgressBar(this);
    Pasek2->setObjectName(u"Pasek2"_s);
    Pasek2->setTextVisible(false);
    Pasek2->setFixedHeight(8);
    Label1 = label(this, u"Label1"_s, u"Pozostały czas :"_s);
    XFBitBtn1 = new QPushButton(u"Anuluj"_s, this);
    XFBitBtn1->setObjectName(u"XFBitBtn1"_s);
    XFBitBtn1->setAutoDefault(false);
    connect(XFBitBtn1, &QPushButton::clicked, this, &TPRACA::XFBitBtn1Click);
    showOnBar(pasek, 0, 0);
    showOnBar(Pasek2, 0, 0);

    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(Etytul, 1);
    titleRow->addWidget(EIlosc);
    layout->addLayout(titleRow);
    layout->addWidget(pasek);
    auto *titleRow2 = new QHBoxLayout;
    titleRow2->addWidget(Etytul2, 1);
    titleRow2->addWidget(EIlosc2);
    layout->addLayout(titleRow2);
    layout->addWidget(Pasek2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(XFBitBtn1);
    layout->addLayout(bottom);
    // A fixed border: the window takes the size of what it shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The optional parts start hidden: Start2 brings the second row, Start the button when
    // cancelling is allowed, and Postep the remaining time.
    Etytul2->hide();
    EIlosc2->hide();
    Pasek2->hide();
    Label1->hide();
    XFBitBtn1->hide();
}

void TPRACA::bringToFront()
{
    // Centred only when it was hidden, so a window the user has moved stays where it is. One
    // closed during the work comes back at the next step.
    if (!isVisible()) {
        adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
    }
    raise();
}

void TPRACA::Start(const QString &title, int count, bool cancellable)
{
    m_estimate.restart(workstationNow());
    Etytul->setText(title);
    EIlosc->setText(QString::number(count));
    // A negative count is treated as 0, though the label shows the number as given.
    m_maximum = qMax(count, 0);
    m_position = 0;
    showOnBar(pasek, m_position, m_maximum);
    Etytul2->hide();
    EIlosc2->hide();
    Pasek2->hide();
    Label1->hide();
    XFBitBtn1->setVisible(cancellable);
    // A cancel from earlier work must not stop this one.
    m_cancelled = false;
    bringToFront();
    // Paints at once, since the caller may work for long before events are processed again.
    repaint();
}

bool TPRACA::Postep()
{
    m_position = stepped(m_position, m_maximum);
    showOnBar(pasek, m_position, m_maximum);
    // Runs waiting events, clicks on "Anuluj" among them, so the flag is read afterwards. Other
    // handlers may run here too, and callers must bear with that.
    QCoreApplication::processEvents();
    const bool result = m_cancelled;
    bringToFront();
    // Without a new estimate the label stays as it was.
    if (const std::optional<QString> text = m_estimate.update(m_position, m_maximum, workstationNow())) {
        Label1->setText(*text);
        Label1->show();
    }
    return result;
}

void TPRACA::Stop()
{
    // The cancel flag is left alone; it holds until the next Start or FTPSTART.
    m_position = 0;
    showOnBar(pasek, m_position, m_maximum);
    hide();
}

void TPRACA::showBars()
{
    Etytul2->show();
    EIlosc2->show();
    Pasek2->show();
}

void TPRACA::Start2(const QString &title, int count)
{
    // Call it after Start, which hides this row. The first bar, the time estimate and the cancel
    // flag are not touched, so a cancel already made still counts.
    Etytul2->setText(title);
    EIlosc2->setText(QString::number(count));
    m_maximum2 = qMax(count, 0);
    m_position2 = 0;
    showOnBar(Pasek2, m_position2, m_maximum2);
    showBars();
    bringToFront();
    repaint();
}

bool TPRACA::Postep2()
{
    Pasek2->show();
    m_position2 = stepped(m_position2, m_maximum2);
    showOnBar(Pasek2, m_position2, m_maximum2);
    QCoreApplication::processEvents();
    bringToFront();
    // The same flag as for the first bar: a cancel during the nested task also ends the outer one
    // if its loop heeds Postep.
    return m_cancelled;
}

void TPRACA::Stop2()
{
    m_position2 = 0;
    showOnBar(Pasek2, m_position2, m_maximum2);
    Etytul2->hide();
    EIlosc2->hide();
    Pasek2->hide();
}

void TPRACA::FTPSTART(qint64 bytes)
{
    // Unlike Start, this leaves the title and the second row as they are and offers no cancelling.
    m_estimate.restartStart(workstationNow());
    EIlosc->setText(QString::number(bytes));
    m_maximum = qMax<qint64>(bytes, 0);
    m_position = 0;
    showOnBar(pasek, m_position, m_maximum);
    Label1->hide();
    XFBitBtn1->hide();
    m_cancelled = false;
    bringToFront();
    repaint();
}

void TPRACA::FTPPRACA(qint64 bytes)
{
    // bytes is the total so far, not a step, so repeated values do no harm. It is held within the
    // maximum: 1200 of 1000 shows as 1000. FTPSTART keeps the maximum at 0 or more, as qBound
    // needs.
    m_position = qBound<qint64>(0, bytes, m_maximum);
    showOnBar(pasek, m_position, m_maximum);
    QCoreApplication::processEvents();
}

void TPRACA::FTPSTOP()
{
    Stop();
}

void TPRACA::XFBitBtn1Click()
{
    // Stops nothing by itself; the work ends when its loop acts on the true returned by a step.
    m_cancelled = true;
}

TPRACA &PRACA()
{
    return keptWindow<TPRACA>();
}

namespace {

// progress() in the program: the shared window, created when first used.
class SharedProgressWindow : public Progress
{
public:
    // PRACA() is asked for in each call, so installing the adapter does not yet create the window.
    void Start(const QString &title, int count, bool cancellable) override { PRACA().Start(title, count, cancellable); }
    bool Postep() override { return PRACA().Postep(); }
    void Stop() override { PRACA().Stop(); }
    void Start2(const QString &title, int count) override { PRACA().Start2(title, count); }
    bool Postep2() override { return PRACA().Postep2(); }
    void Stop2() override { PRACA().Stop2(); }
    void FTPSTART(qint64 bytes) override { PRACA().FTPSTART(bytes); }
    void FTPPRACA(qint64 bytes) override { PRACA().FTPPRACA(bytes); }
    void FTPSTOP() override { PRACA().FTPSTOP(); }
    bool cancelled() const override { return PRACA().cancelled(); }
};

} // namespace

void installProgressWindow()
{
    // Static, because setProgress is given its address and the object must outlive this call.
    static SharedProgressWindow shared;
    setProgress(&shared);
}

void installProgressForLinePrinting(DesktopLinePrintServices &services)
{
    // Printing offers no "Anuluj" button, so the step below can drop Postep's result. The lambdas
    // capture nothing and do not depend on how long services lives.
    services.onProgressStart = [](const QString &title, int maximum) { PRACA().Start(title, maximum, false); };
    services.onProgressStep = [] { PRACA().Postep(); };
    services.onProgressStop = [] { PRACA().Stop(); };
}

} // namespace tmr
