#pragma once

// The print window "Moduł wydruku" of line printing and the desktop services
// line printing runs on (printer, file dialog, title dialog, this window).

#include "foundation/print/line_printer.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tmr {

// TDRUK's window: the output and its settings, and the preview of the last
// buffered report, which "DRUKUJ" sends to the chosen output (the selected
// part only when the user selected some). The preview shows the lines
// without their density codes; the whole report, unedited, is printed
// with them.
class LinePrintWindow : public QDialog
{
    Q_OBJECT

public:
    // Warns when no printer is installed; the settings stay as loaded.
    explicit LinePrintWindow(TDRUK &printer, QWidget *parent = nullptr);

    TDRUK &printer() const { return m_printer; }

    // Controls, named as the program names them.
    QRadioButton *EWINDOWS = nullptr;
    QComboBox *EDRUKARKA = nullptr;
    QToolButton *printerSetup = nullptr;
    QRadioButton *EDOS = nullptr;
    QComboBox *EPORT = nullptr;
    QRadioButton *EEXPORT = nullptr;
    QRadioButton *BW = nullptr;
    QCheckBox *textFile = nullptr;     // "Plik tekstowy  - TXT", ticked and disabled
    QButtonGroup *ERD = nullptr;       // "Rodzaj wydruku :"
    QButtonGroup *EPL = nullptr;       // "Kodowanie polskich liter :"
    QLineEdit *MARGINESG = nullptr;
    QLineEdit *MARGINESL = nullptr;
    QLineEdit *WIERSZY = nullptr;
    QCheckBox *EPodzial = nullptr;
    QCheckBox *EBUFOR = nullptr;
    QPushButton *KDRUK = nullptr;
    QPushButton *KZAPISZ = nullptr;
    QPlainTextEdit *EDRUK = nullptr;

    // Sets every control from TDRUK's fields.
    void loadControls();
    // Puts the buffered report into the preview and shows the window (not
    // modal), focused.
    void showReport();
    // Puts the buffered report into the preview, in the preview's font,
    // without showing the window (a caller showing it modally).
    void loadReport();

public slots:
    // "DRUKUJ"
    void KDRUKClick();
    // "ZAPISZ USTAWIENIA"
    void KZAPISZClick();
    // The printer set-up dialog of the chosen printer.
    void printerSetupClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDRUK &m_printer;
    QButtonGroup *m_outputs = nullptr;
    bool m_loading = false;
    // The preview's text as loaded, its lines shown without their codes.
    QString m_shownText;
};

// The program's print window, bound to the given TDRUK (TDRUK::instance()
// by default), created on first use and kept.
LinePrintWindow *linePrintWindow(TDRUK &printer = TDRUK::instance());

// The main window's action "Moduł wydruku": the print window shown modally
// for settings and for printing the last buffered report.
void showLinePrintWindowModal();

// The services of line printing on the desktop: the installed printers,
// the file dialog seam, TDRUKTYT and the print window. The progress hooks
// are empty until the progress window is wired to them.
class DesktopLinePrintServices : public LinePrintServices
{
public:
    bool printerInstalled() const override;
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    PrinterPage printerPage(const QString &printer) const override;
    bool printDocument(const ReportDocument &document, const QString &printer) override;
    std::optional<QString> askExportFileName(const QString &proposedName) override;
    QString askTitle(const QString &title) override;
    void showPrintWindow(TDRUK &printer) override;
    void progressStart(const QString &title, int maximum) override;
    void progressStep() override;
    void progressStop() override;

    std::function<void(const QString &title, int maximum)> onProgressStart;
    std::function<void()> onProgressStep;
    std::function<void()> onProgressStop;
};

// Installs the desktop services for TDRUK (call once at program start) and
// returns them.
DesktopLinePrintServices &installLinePrintServices();

} // namespace tmr
