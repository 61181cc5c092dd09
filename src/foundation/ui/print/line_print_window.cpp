/*
 * Builds the print window over a TDRUK and supplies the desktop services that line printing calls.
 * TDRUK holds the settings: each control writes its change there at once, and loadControls copies
 * the fields back into the controls with m_loading set, so that loading does not count as a user's
 * change. The preview is filled by loadReport and printed by KDRUKClick, which compares it with
 * the text as loaded. The services reach printers through Qt, and windows and file dialogs through
 * the modal runner and the file dialog functions.
 */
#include "foundation/ui/print/line_print_window.h"

#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/print/print_title_dialog.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Two characters and the range 0 to 99 bound what can be typed. The box can still be emptied while
// editing, so the handlers on textChanged also receive an empty text.
QLineEdit *numberField(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(2);
    edit->setValidator(new QIntValidator(0, 99, edit));
    edit->setFixedWidth(40);
    return edit;
}

// Each button's id is its position in items, and the click handlers cast that id to an enum, so
// the order of the texts must follow the enum's values. For "EPL" the second text, "MAZOVIA", has
// id 1 and is stored as TPL(1). The box owns the group returned through the last parameter.
QGroupBox *radioGroup(QWidget *parent, const QString &name, const QString &title, const QStringList &items,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    group->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        button->setObjectName(name + QString::number(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

// The printer of a name; the default printer for an empty name or one no
// longer installed.
QPrinterInfo printerInfo(const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() ? QPrinterInfo::defaultPrinter() : info;
}

} // namespace

// Keeps a reference to the TDRUK, which must therefore outlive the window. The controls are filled
// with their choices first, connected next and set from the fields last.
LinePrintWindow::LinePrintWindow(TDRUK &printer, QWidget *parent) : QDialog(parent), m_printer(printer)
{
    setObjectName(u"TDRUK"_s);
    setWindowTitle(u"Moduł wydruku"_s);
    if (!printerInstalled())
        warning(noPrinterWarningText());

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    // The output buttons sit in different group boxes, and Qt makes radio buttons exclude each
    // other by themselves only under the same parent. This shared group keeps one output chosen
    // across the boxes.
    m_outputs = new QButtonGroup(this);
    m_outputs->setExclusive(true);

    // Printer.
    auto *windowsBox = new QGroupBox(u"Wydruk WINDOWS"_s, this);
    auto *windowsLayout = new QGridLayout(windowsBox);
    EWINDOWS = new QRadioButton(windowsBox);
    EWINDOWS->setObjectName(u"EWINDOWS"_s);
    EDRUKARKA = new QComboBox(windowsBox);
    EDRUKARKA->setObjectName(u"EDRUKARKA"_s);
    // Filling the empty combo selects its first entry and emits a change signal. The handler is
    // connected further down, so this does not overwrite the printer name held by TDRUK.
    EDRUKARKA->addItems(m_printer.services().printerNames());
    printerSetup = new QToolButton(windowsBox);
    printerSetup->setObjectName(u"printerSetup"_s);
    printerSetup->setText(u"..."_s);
    printerSetup->setEnabled(EDRUKARKA->count() > 0);
    windowsLayout->addWidget(EWINDOWS, 0, 0);
    windowsLayout->addWidget(new QLabel(u"Drukarka :"_s, windowsBox), 0, 1);
    windowsLayout->addWidget(EDRUKARKA, 1, 0, 1, 2);
    windowsLayout->addWidget(printerSetup, 1, 2);
    top->addWidget(windowsBox);

    // Port.
    auto *dosBox = new QGroupBox(u"Wydruk DOS"_s, this);
    auto *dosLayout = new QGridLayout(dosBox);
    EDOS = new QRadioButton(dosBox);
    EDOS->setObjectName(u"EDOS"_s);
    EPORT = new QComboBox(dosBox);
    EPORT->setObjectName(u"EPORT"_s);
    // The position in this list is cast to TPort, so "LPT2" at index 1 is stored as TPort(1). Keep
    // the order in step with that enum.
    EPORT->addItems({u"LPT1"_s, u"LPT2"_s, u"LPT3"_s});
    dosLayout->addWidget(EDOS, 0, 0);
    dosLayout->addWidget(new QLabel(u"Port wydruku :"_s, dosBox), 0, 1);
    dosLayout->addWidget(EPORT, 1, 0, 1, 2);
    top->addWidget(dosBox);

    // Files.
    auto *exportBox = new QGroupBox(u"EXPORT"_s, this);
    auto *exportLayout = new QVBoxLayout(exportBox);
    EEXPORT = new QRadioButton(exportBox);
    EEXPORT->setObjectName(u"EEXPORT"_s);
    BW = new QRadioButton(u"Bez wycinania"_s, exportBox);
    BW->setObjectName(u"BW"_s);
    textFile = new QCheckBox(u"Plik tekstowy  - TXT"_s, exportBox);
    textFile->setChecked(true);
    textFile->setEnabled(false);
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(EEXPORT);
    exportRow->addWidget(textFile);
    exportLayout->addLayout(exportRow);
    exportLayout->addWidget(BW);
    top->addWidget(exportBox);

    // The enum values serve as button ids, so a click casts the id straight to TTypWydruku and
    // loadControls finds the button by the stored value.
    m_outputs->addButton(EWINDOWS, drWINDOWS);
    m_outputs->addButton(EDOS, drDOS);
    m_outputs->addButton(EEXPORT, drEKSPORT);
    m_outputs->addButton(BW, drBW);

    // Parameters.
    auto *parameters = new QGroupBox(u"PARAMETRY"_s, this);
    auto *parametersLayout = new QHBoxLayout(parameters);
    parametersLayout->addWidget(radioGroup(parameters, u"ERD"_s, u"Rodzaj wydruku :"_s,
                                           {u"automatyczny"_s, u"zagęszczony"_s, u"normalny"_s, u"rozstrzelony"_s},
                                           ERD));
    parametersLayout->addWidget(radioGroup(parameters, u"EPL"_s, u"Kodowanie polskich liter :"_s,
                                           {u"brak"_s, u"MAZOVIA"_s, u"LATIN"_s, u"WINDOWS"_s}, EPL));
    auto *numbers = new QFormLayout;
    MARGINESG = numberField(parameters, u"MARGINESG"_s);
    MARGINESL = numberField(parameters, u"MARGINESL"_s);
    WIERSZY = numberField(parameters, u"WIERSZY"_s);
    numbers->addRow(u"margines górny :"_s, MARGINESG);
    numbers->addRow(u"margines lewy :"_s, MARGINESL);
    numbers->addRow(u"wierszy :"_s, WIERSZY);
    EPodzial = new QCheckBox(u"podział strony"_s, parameters);
    EPodzial->setObjectName(u"EPodzial"_s);
    EBUFOR = new QCheckBox(u"bez bufora"_s, parameters);
    EBUFOR->setObjectName(u"EBUFOR"_s);
    numbers->addRow(EPodzial);
    numbers->addRow(EBUFOR);
    parametersLayout->addLayout(numbers);
    auto *buttons = new QVBoxLayout;
    KDRUK = new QPushButton(u"DRUKUJ"_s, parameters);
    KDRUK->setObjectName(u"KDRUK"_s);
    KZAPISZ = new QPushButton(u"ZAPISZ USTAWIENIA"_s, parameters);
    KZAPISZ->setObjectName(u"KZAPISZ"_s);
    buttons->addWidget(KDRUK);
    buttons->addWidget(KZAPISZ);
    buttons->addStretch();
    parametersLayout->addLayout(buttons);
    layout->addWidget(parameters);

    // The preview.
    EDRUK = new QPlainTextEdit(this);
    EDRUK->setObjectName(u"EDRUK"_s);
    EDRUK->setLineWrapMode(QPlainTextEdit::NoWrap);
    EDRUK->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EDRUK->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This font holds until the first loadReport, which sets its own.
    ReportFont previewFont;
    previewFont.family = u"Lucida Console"_s;
    previewFont.pointSize = 10;
    previewFont.fixedPitch = true;
    EDRUK->setFont(reportQFont(previewFont));
    layout->addWidget(EDRUK, 1);
    resize(900, 650);

    // One handler for the four output buttons of the three groups.
    connect(m_outputs, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_loading)
            m_printer.TypWydruku = TTypWydruku(id);
    });
    // The guard matters when the stored printer is not installed: loadControls then selects the
    // default printer in the combo, and without the guard that name would replace the stored one.
    connect(EDRUKARKA, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!m_loading)
            m_printer.Drukarka = name;
    });
    connect(printerSetup, &QToolButton::clicked, this, &LinePrintWindow::printerSetupClick);
    // The index is -1 when the combo has no current entry, which is no port.
    connect(EPORT, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index >= 0)
            m_printer.Port = TPort(index);
    });
    connect(ERD, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_loading)
            m_printer.Rodzaj = TRODZAJ(id);
    });
    connect(EPL, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_loading)
            m_printer.Pl = TPL(id);
    });
    // Makes one handler for each number box. The captured reference binds to the member of TDRUK
    // itself, not to the parameter, so it stays valid after numberChanged returns.
    const auto numberChanged = [this](int &field) {
        return [this, &field](const QString &text) {
            if (!m_loading)
                field = marginFieldValue(text);
        };
    };
    connect(MARGINESG, &QLineEdit::textChanged, this, numberChanged(m_printer.MarG));
    connect(MARGINESL, &QLineEdit::textChanged, this, numberChanged(m_printer.MarL));
    connect(WIERSZY, &QLineEdit::textChanged, this, numberChanged(m_printer.MaxLiniaDOS));
    connect(EPodzial, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_printer.Podzial = on;
    });
    connect(EBUFOR, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_printer.Bufor = on;
    });
    connect(KDRUK, &QPushButton::clicked, this, &LinePrintWindow::KDRUKClick);
    connect(KZAPISZ, &QPushButton::clicked, this, &LinePrintWindow::KZAPISZClick);

    // Runs after the connections are made, so m_loading is what keeps these first values from
    // being written back.
    loadControls();
}

// Text, combo and check box setters emit their change signals before they return, so every
// assignment has to stay between the two changes of m_loading.
void LinePrintWindow::loadControls()
{
    m_loading = true;
    // A value without a button gives null and leaves the present choice as it is.
    if (QAbstractButton *button = m_outputs->button(m_printer.TypWydruku))
        button->setChecked(true);
    // The combo shows the printer that prints: the chosen one while it is
    // installed, else the default one.
    int printerIndex = EDRUKARKA->findText(m_printer.Drukarka);
    // If the default printer is not in the list either, the index stays negative and the combo
    // keeps its entry.
    if (printerIndex < 0)
        printerIndex = EDRUKARKA->findText(m_printer.services().defaultPrinterName());
    if (printerIndex >= 0)
        EDRUKARKA->setCurrentIndex(printerIndex);
    EPORT->setCurrentIndex(m_printer.Port);
    if (QAbstractButton *button = ERD->button(m_printer.Rodzaj))
        button->setChecked(true);
    if (QAbstractButton *button = EPL->button(m_printer.Pl))
        button->setChecked(true);
    EPodzial->setChecked(m_printer.Podzial);
    EBUFOR->setChecked(m_printer.Bufor);
    MARGINESG->setText(QString::number(m_printer.MarG));
    MARGINESL->setText(QString::number(m_printer.MarL));
    WIERSZY->setText(QString::number(m_printer.MaxLiniaDOS));
    m_loading = false;
}

// The fields can change while the window is hidden, so each showing reads them again. Typed values
// are not lost by this, because the handlers have already stored them.
void LinePrintWindow::showEvent(QShowEvent *event)
{
    loadControls();
    QDialog::showEvent(event);
}

// The lines are joined with '\n', the separator toPlainText also uses, so that KDRUKClick can tell
// an untouched preview from an edited one.
void LinePrintWindow::loadReport()
{
    QStringList shown;
    for (const QString &line : m_printer.preview())
        shown.append(previewShownLine(line));
    m_shownText = shown.join(u'\n');
    EDRUK->setPlainText(m_shownText);
    ReportFont font;
    font.family = u"Courier New"_s;
    font.pointSize = 8;
    font.fixedPitch = true;
    EDRUK->setFont(reportQFont(font));
}

// The window is kept between reports and may already be open behind another one, hence raise and
// activateWindow after show.
void LinePrintWindow::showReport()
{
    loadReport();
    show();
    raise();
    activateWindow();
    EDRUK->setFocus();
}

void LinePrintWindow::KDRUKClick()
{
    // This cursor is a copy, so clearing its selection below shows in the preview only once
    // setTextCursor hands it back. After a successful print, the next press prints the whole text
    // again.
    QTextCursor cursor = EDRUK->textCursor();
    // selectedText separates lines with U+2029 and toPlainText with '\n', so previewTextLines can
    // receive either form. Selecting everything still counts as a selection and prints the lines
    // as shown, without codes.
    const QString text = cursor.hasSelection() ? cursor.selectedText() : EDRUK->toPlainText();
    // A printing that failed keeps the selection, for printing it again.
    // The whole report as loaded keeps its codes; a selection or an edited
    // text prints as it stands.
    const bool whole = !cursor.hasSelection() && text == m_shownText;
    if (!m_printer.DrukujPodglad(whole ? m_printer.preview() : previewTextLines(text)))
        return;
    cursor.clearSelection();
    EDRUK->setTextCursor(cursor);
}

// No control is read here: the handlers have kept TDRUK's fields up to date, so saving them is
// enough.
void LinePrintWindow::KZAPISZClick()
{
    if (!m_printer.saveSettings())
        error(u"Błąd zapisu ustawień : "_s + settingsFilePath());
}

// Checks again at each click, because the printers may have changed since the window was built.
void LinePrintWindow::printerSetupClick()
{
    if (!printerInstalled()) {
        warning(noPrinterWarningText());
        return;
    }
    QPrinter printer(printerInfo(m_printer.Drukarka));
    QPrintDialog dialog(&printer, this);
    // Only the printer's name is taken over; other choices made in the dialog end with the local
    // QPrinter. A cancel changes nothing.
    if (showModal(dialog) == QDialog::Accepted) {
        m_printer.Drukarka = printer.printerName();
        loadControls();
    }
}

// A window cannot be rebound to another TDRUK, since it holds a reference, so a different one
// means deleting the window and building a new one. The delete clears the QPointer, which leads
// into the creation below. A pointer from an earlier call is invalid after such a change.
LinePrintWindow *linePrintWindow(TDRUK &printer)
{
    static QPointer<LinePrintWindow> window;
    if (window && &window->printer() != &printer)
        delete window.data();
    if (!window) {
        window = new LinePrintWindow(printer);
        keepUntilQuit(window);
    }
    return window;
}

void showLinePrintWindowModal()
{
    LinePrintWindow *window = linePrintWindow();
    // An installed runner may answer without showing the window, and showEvent would then not run,
    // so the controls are loaded here as well.
    window->loadControls();
    showModal(*window);
}

// The qualifier selects the free function; the bare name would find this method and call itself
// without end.
bool DesktopLinePrintServices::printerInstalled() const
{
    return tmr::printerInstalled();
}

QStringList DesktopLinePrintServices::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString DesktopLinePrintServices::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

// Both sizes are in millimetres, and the printable area is placed relative to the paper's corner.
// An A4 sheet with 5 mm margins gives paper 210 x 297 and a printable area of 200 x 287 starting
// at (5, 5).
PrinterPage DesktopLinePrintServices::printerPage(const QString &name) const
{
    QPrinter printer(printerInfo(name), QPrinter::HighResolution);
    const QPageLayout layout = printer.pageLayout();
    PrinterPage page;
    page.paper = layout.fullRect(QPageLayout::Millimeter).size();
    page.printable = layout.paintRect(QPageLayout::Millimeter);
    return page;
}

bool DesktopLinePrintServices::printDocument(const ReportDocument &document, const QString &name)
{
    QPrinter printer(printerInfo(name), QPrinter::HighResolution);
    // A count of zero or less still prints one copy.
    printer.setCopyCount(std::max(1, document.copies));
    if (!printReportDocument(document, printer)) {
        warning(noPrinterWarningText());
        return false;
    }
    return true;
}

// Title and filter stay empty, which leaves the dialog's own title and no file type limit. A
// cancel comes back as nullopt.
std::optional<QString> DesktopLinePrintServices::askExportFileName(const QString &proposedName)
{
    FileDialogRequest request;
    request.proposedName = proposedName;
    request.defaultSuffix = u"txt"_s;
    return askSaveFileName(nullptr, request);
}

// The dialog's result is not examined: the text in the field is returned however the dialog was
// closed.
QString DesktopLinePrintServices::askTitle(const QString &title)
{
    TDRUKTYT dialog;
    dialog.Etytul->setText(title);
    showModal(dialog);
    return dialog.Etytul->text();
}

// Returns while the window is still open, since showReport does not wait for it.
void DesktopLinePrintServices::showPrintWindow(TDRUK &printer)
{
    linePrintWindow(printer)->showReport();
}

// An unset hook is skipped, as calling an empty std::function would throw. The other two progress
// methods follow the same rule.
void DesktopLinePrintServices::progressStart(const QString &title, int maximum)
{
    if (onProgressStart)
        onProgressStart(title, maximum);
}

void DesktopLinePrintServices::progressStep()
{
    if (onProgressStep)
        onProgressStep();
}

void DesktopLinePrintServices::progressStop()
{
    if (onProgressStop)
        onProgressStop();
}

// The static object lives until the program exits, so the installed pointer stays valid. A
// repeated call installs the same object, with any hooks already set on it.
DesktopLinePrintServices &installLinePrintServices()
{
    static DesktopLinePrintServices services;
    setLinePrintServices(&services);
    return services;
}

} // namespace tmr
