#pragma once

// Line printing: the system's plain-text report channel. A report is a
// sequence of fixed-pitch text lines, each of which may begin with a density
// prefix ("&G" condensed, "&N" normal, "&R" expanded, "&W" new page). The
// lines go to the preview buffer of the print window "Moduł wydruku" (the
// default) or straight to one of four outputs: the printer (drawn through
// the report layer), a port (a device or file path, raw text with printer
// control codes), the text export file (rules and headers left out) and the
// raw text file "Bez wycinania" (every line).
//
// Every report follows one contract: take TDRUK::instance(), START, fill
// TextNag and write it once with PISZ when the report repeats column
// headers, PISZ every line (Postep per unit of work), STOP.
//
// The rules here need no widgets. What they need of the desktop (the
// printer, the file dialog, the title dialog, the print window, the progress
// window) comes through LinePrintServices, which the program installs at
// start (foundation/ui/line_print_window.h) and tests replace.

#include "foundation/print/line_print_settings.h"
#include "foundation/print/report_document.h"

#include <QByteArray>
#include <QFile>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tmr {

class TDRUK;

// The printable area of a printer's page, in millimetres from the paper's
// top left corner.
struct PrinterPage
{
    QSizeF paper{210, 297};
    QRectF printable{6.35, 6.35, 210 - 12.7, 297 - 12.7};
};

// What line printing needs outside the rules. The defaults stand for a
// machine without a desktop: no printer, every dialog cancelled, no window.
class LinePrintServices
{
public:
    virtual ~LinePrintServices();

    // Whether a printer is installed.
    virtual bool printerInstalled() const;
    // The installed printers, and the default one (empty: none).
    virtual QStringList printerNames() const;
    virtual QString defaultPrinterName() const;
    // The page of the named printer (empty: the default printer).
    virtual PrinterPage printerPage(const QString &printer) const;
    // Prints a finished document on the named printer; false when it failed
    // (the service has told the user).
    virtual bool printDocument(const ReportDocument &document, const QString &printer);

    // The device or file a port writes to: /dev/lp0, /dev/lp1, /dev/lp2.
    virtual QString portDevice(TPort port) const;

    // The save dialog of the export files, proposing a name ("eksport.txt",
    // default extension ".txt"); nullopt when the user cancelled.
    virtual std::optional<QString> askExportFileName(const QString &proposedName);

    // The title dialog "Nazwa wydruku" preset to the title; the edited text,
    // whatever closed the dialog.
    virtual QString askTitle(const QString &title);

    // Shows the print window with the buffered report (not modal) and
    // focuses it.
    virtual void showPrintWindow(TDRUK &printer);

    // The shared progress window: started without a cancel button.
    virtual void progressStart(const QString &title, int maximum);
    virtual void progressStep();
    virtual void progressStop();
};

// The lines of a preview text (all of it, or the part the user selected):
// cut at line breaks (CR LF, CR, LF, or the paragraph separators of a
// selection); the break ending the last line opens no further line.
QStringList previewTextLines(const QString &text);

// A report line as the preview shows it: without the density and page
// prefixes ("&G", "&N", "&R", "&W") at its start, which are codes for the
// output, not text.
QString previewShownLine(const QString &line);

// The warning of printing without an installed printer.
QString noPrinterWarningText();

// Installs the services every TDRUK without its own uses and returns the
// ones replaced; nullptr restores the defaults. The caller keeps ownership.
LinePrintServices *setLinePrintServices(LinePrintServices *services);
LinePrintServices &linePrintServices();

// Line printing: the settings of the outputs, the report under way and its
// preview buffer. One instance serves the program (and one the module
// library), one report at a time.
class TDRUK
{
public:
    // Loads the stored settings. Without services of its own the object
    // uses the installed ones (setLinePrintServices) at each call.
    explicit TDRUK(LinePrintServices *services = nullptr);
    TDRUK(const TDRUK &) = delete;
    TDRUK &operator=(const TDRUK &) = delete;
    ~TDRUK();

    // The process-wide instance, created on first use.
    static TDRUK &instance();

    // Public fields, as reports and the print window use them.
    TTypWydruku TypWydruku = drWINDOWS;
    TPort Port = drLPT1;
    TEKSPORT Eksport = drTXT;
    TRODZAJ Rodzaj = drAUTO;
    TPL Pl = drBRAK;
    bool Podzial = false;
    bool Bufor = false;            // true: direct output; false: the preview buffer
    int IlLinNag = 0;              // repeated header lines, TextNag[1..IlLinNag]
    std::array<QString, 12> TextNag;   // entries 1 to 11 are used
    bool NagSys = false;
    QString Tytul;
    int Strona = 0;
    int Linia = 0;
    int MarG = 0;
    int MarL = 0;
    int MaxLiniaDOS = 70;
    // The printer chosen in the print window (empty: the default printer).
    QString Drukarka;

    static constexpr int MaxHeaderLines = 11;

    // START (TYT, ZlTyt, MaxLicz, LinNag, ZlNaGSyS): begins a report.
    void START(const QString &TYT, bool ZlTyt, int MaxLicz, int LinNag, bool ZlNaGSyS);
    // PISZ (x): one line of the report.
    void PISZ(const QString &x);
    // One unit of work done (the progress window's cancel is ignored).
    void Postep();
    // STOP (ZlStopka): ends the report; buffered, shows the print window.
    void STOP(bool ZlStopka);

    // The system header: page number, top margin, header and title lines.
    void Naglowek();
    // Opens the current output; false when it could not be opened or the
    // user cancelled (the report then writes nothing).
    bool StartWydruku();
    // Closes the current output; false when the report did not reach it
    // whole: the output never opened, a write failed (the first failure is
    // reported and ends the output), or the printer refused the document.
    bool KoniecWydruku();

    // "DRUKUJ": sends lines of the preview (all, or the selected part) to
    // the current output, carrying on from the density state the previous
    // printing left; false when they were not all printed.
    bool DrukujPodglad(const QStringList &lines);

    // The top margin the header writes: MarG, on the printer no more than
    // leaves room for the rest of the header and one line.
    int topMargin() const;
    // The page length of the port with page division: MaxLiniaDOS, and at
    // least one line more than the page header.
    int portPageLength() const;

    // The preview buffer: the lines of the last buffered report, prefixes
    // included.
    const QStringList &preview() const { return m_preview; }

    // The header line of the system header for the current page.
    QString systemHeaderLine() const;
    // The closing line STOP writes.
    QString closingLine() const;

    // The settings fields as a set, and the set written into the fields.
    LinePrintSettings settings() const;
    void applySettings(const LinePrintSettings &settings);
    // "ZAPISZ USTAWIENIA": stores the settings fields; false when the
    // settings file could not be written.
    bool saveSettings() const;

    // Whether an output is open (direct output, or while printing the preview).
    bool outputOpen() const { return m_output != Output::None; }
    // The document the printer output is drawing (for tests and the print
    // service); empty when no printer output ran.
    const ReportDocument &printerDocument() const { return m_printerDocument; }

    // The services this object uses.
    LinePrintServices &services() const;

private:
    enum class Output { None, Printer, Port, File };

    void writeLine(const QString &line);
    void writePrinterLine(const QString &line);
    void writePortLine(const QString &line);
    void writeExportLine(const QString &line);
    void writeRawLine(const QString &line);
    void newPortPage();
    void newPrinterPage();
    void writePageHeader();
    void writeBytes(const QByteArray &bytes);
    void writeFailed();
    QByteArray encoded(const QString &text) const;
    bool openTextFile(const QString &path, bool existingOnly = false);

    LinePrintServices *m_services;
    QStringList m_preview;

    // Job state, carried from line to line and from one printing to the next.
    QByteArray m_portControl;
    int m_fontSize = 8;
    int m_recoding = -1;          // RecodePolishLetters code; -1: none
    int m_pageHeight = 0;         // printable height, 1/300 inch
    int m_verticalPosition = 0;   // 1/300 inch
    PrinterPage m_printerPage;
    ReportDocument m_printerDocument;
    QFile m_file;
    Output m_output = Output::None;
    bool m_inPageHeader = false;
    bool m_writeFailed = false;
};

} // namespace tmr
