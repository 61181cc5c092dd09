#pragma once

// The progress window TPRACA ("Postęp ...") that every long operation shows,
// its shared instance, and its wiring as the program's progress() and as the
// progress of line printing.

#include "foundation/text/progress.h"
#include "foundation/text/remaining_time.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tmr {

class DesktopLinePrintServices;

// TPRACA: a title, the step count, the main bar with its percentage, an
// optional second bar of an inner loop, the remaining time and, when the
// caller allows it, "Anuluj". Shown not modal; each step processes pending
// events, so the window repaints and a click on "Anuluj" arrives. Cancelling
// only sets the flag the caller polls.
class TPRACA : public QDialog, public Progress
{
    Q_OBJECT

public:
    explicit TPRACA(QWidget *parent = nullptr);

    void Start(const QString &title, int count, bool cancellable) override;
    bool Postep() override;
    void Stop() override;
    void Start2(const QString &title, int count) override;
    bool Postep2() override;
    void Stop2() override;
    void FTPSTART(qint64 bytes) override;
    void FTPPRACA(qint64 bytes) override;
    void FTPSTOP() override;
    bool cancelled() const override { return m_cancelled; }

    // The bars' positions and maximums (a transfer's bytes may pass what a
    // QProgressBar holds; the bar shows them scaled).
    qint64 position() const { return m_position; }
    qint64 maximum() const { return m_maximum; }
    qint64 position2() const { return m_position2; }
    qint64 maximum2() const { return m_maximum2; }

    // Controls, named as the program names them.
    QLabel *Etytul = nullptr;
    QLabel *EIlosc = nullptr;
    QProgressBar *pasek = nullptr;
    QLabel *Etytul2 = nullptr;
    QLabel *EIlosc2 = nullptr;
    QProgressBar *Pasek2 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *XFBitBtn1 = nullptr;

public slots:
    // "Anuluj": the cancel flag is set.
    void XFBitBtn1Click();

private:
    // Shows the window when hidden (centred on the screen), brings it to the front.
    void bringToFront();
    void showBars();

    qint64 m_position = 0;
    qint64 m_maximum = 0;
    qint64 m_position2 = 0;
    qint64 m_maximum2 = 0;
    bool m_cancelled = false;
    RemainingTimeEstimate m_estimate;
};

// The shared progress window, created on first use and kept.
TPRACA &PRACA();

// Makes the shared progress window (created when first needed) what
// progress() returns. Program start calls it.
void installProgressWindow();

// Connects line printing's progress hooks to the shared progress window:
// started without a cancel button, stepped, stopped. Program start calls it
// after installLinePrintServices().
void installProgressForLinePrinting(DesktopLinePrintServices &services);

} // namespace tmr
