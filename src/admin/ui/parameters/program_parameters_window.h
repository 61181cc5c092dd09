#pragma once

// The program parameters window TSYSF31 ("Parametry programu"): the program
// parameters of the whole database, a few registry settings, the current
// company's options and envelope text, the print options of its trade
// registers and the default contract register, in 18 tabs. The controls of
// the parameters are built from the binding table (admin/program_parameters.h);
// the controls of most tabs are built when the tab is first shown, and until
// then the window keeps their values itself.
// It has no OK or Cancel: every way of closing it saves.

#include "admin/parameters/program_parameters.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPageLayout;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace tmr {

class RecordBuffer;

class TSYSF31 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF31(QWidget *parent = nullptr);
    ~TSYSF31() override;

    QTabWidget *PageControl1;
    // The page of each tab, 1 to 18 (index 0 unused).
    std::array<QWidget *, admin::ParameterPageCount + 1> pages{};

    // "Ogólne"
    QCheckBox *CBSerwis;              // "Tryb serwisowy :"
    std::array<QPushButton *, 3> SBH{}; // "Ustaw termin" of KALMO, FENTRA, OBLIVA
    QPlainTextEdit *MSystem;          // the service nick's memo

    // "Wydruku dokumentów Handlowych": QS1 and the controls of its current row
    RecordBuffer *QS1;
    QTableWidget *GRejestry;          // "OZN", "Nazwa"
    QComboBox *CBOpis;                // "Sposób opisania dokumentu :" REJ_PAR1
    QComboBox *CBRodzajWydruku;       // "Rodzaj wydruku :" REJ_PAR2
    QLineEdit *EKopie;                // "Ilość kopii :" REJ_PAR3
    QLineEdit *ESymbol;               // "Symbol dokumentu ( np. księgi jakości ) :" REJ_NAZ1
    QComboBox *CBKoperta;             // "Automatyczny wydruk koperty :" REJ_DEC3
    QComboBox *CBPodpisy;             // "Opcje podpisów :" REJ_PAR4

    // "Sprzedaż / Zakupy": QS2, the company row
    RecordBuffer *QS2;
    QGroupBox *RGPowiazanie;          // KON_CRM1
    QGroupBox *RGRozrachunki;         // KON_CRM2
    QCheckBox *CBKasowa;              // KON_CRM3

    // "Katalog Kontrahentów": QS3, the company's envelope text
    RecordBuffer *QS3;
    QPlainTextEdit *MKoperta;         // "Dodatkowy tekst na kopertę :"

    // "Lunex"
    QComboBox *CBRejestrUmow;         // "Domyślny rejestr umów :"

    // The control of field `field` of parameter `id` (a choice: its group
    // box); nullptr when the window has none. These accessors build the
    // control's tab first when it has not been shown yet.
    QWidget *control(int id, int field = 0);
    // The caption label of that field; nullptr for a check box or a choice.
    QLabel *caption(int id, int field = 0);
    // Selects item `item` of a choice or list field (-1: none).
    void choose(int id, int field, int item);
    // The item chosen in a choice or list field (-1: none).
    int chosen(int id, int field = 0);

    // The dictionary buttons (each opens the dictionary window TSLOWNIKF
    // on its kind): kind and button.
    QList<std::pair<int, QPushButton *>> dictionaryButtons;
    // The control's button with that caption beside field `field` of a
    // row (a registry setting with registry set); nullptr when none.
    QPushButton *fieldButton(int id, int field, const QString &caption, bool registry = false);
    // The control of a registry setting's field.
    QWidget *registryControl(int number, int field = 0);

    // FormShow, then the modal loop (showModal); saved on close.
    int ShowModal();
    // Tab visibility, then loading in blocks.
    void FormShow();
    // Saving in steps; errors are shown and the next step still runs.
    void FormClose();

public slots:
    // "Ustaw termin" of closed period 0 (KALMO), 1 (FENTRA) or 2 (OBLIVA).
    void SBHClick(int period);
    // "Tekst e-mail": the reminder template "PPT" or "POT" in the memo editor.
    void Tekst296(const QString &code);
    // "Potwierdzenie zlecenia przez działy :" ticked outside loading.
    void CB209Click(bool ticked);
    // The carrier field of forwarding orders chosen outside loading.
    void RG213Click(int item, bool checked);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape with changes asks "Czy zapisać zmiany ?" before closing: "Nie"
    // closes without storing anything, "Tak" stores as closing does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Bound
    {
        const admin::ParameterBinding *row = nullptr;
        QList<QWidget *> widgets; // one per field (none for a grid)
        QList<QLabel *> labels;   // one per field (nullptr where none)
        QTableWidget *grid = nullptr; // a grid row's cells
        QStringList loaded;
        QStringList held; // the field texts while its tab is not built
    };

    // Builds the controls of a tab (once); the tab shows the values held so far.
    void buildPage(int page);
    void buildBoundControls(int page);
    void connectPage(int page);
    void showForAdministrator(int page, bool administrator);
    bool built(const Bound &bound) const { return m_built[bound.row->page]; }
    // The control of a field when its tab is built; nullptr otherwise.
    QWidget *builtControl(int id, int field = 0) const;
    QWidget *createField(const admin::ParameterBinding &row, int index, QWidget *parent);
    void addFieldButtons(const admin::ParameterBinding &row, int index, QHBoxLayout *layout, QWidget *line);
    void buildGeneralPage();
    void buildPrintingPage();
    void buildSalesPage();
    void buildContractorsPage();
    void buildLunexPage();
    QWidget *pageContent(int page);

    bool blockActive(admin::ParameterBlock block) const;
    void show(Bound &bound, const QStringList &values);
    QStringList shown(const Bound &bound) const;
    // A field of a shown tab differs from what was loaded.
    bool hasChanges() const;
    const Bound *find(int id, admin::ParameterStore store = admin::ParameterStore::Parameter) const;
    void fieldButtonClicked(const admin::ParameterBinding *row, int index, const QString &caption);
    void buildDictionaryButtons(int page);
    void followComPort();
    void saveExtendedDescription();
    void saveRoadCards();

    void loadBlock(admin::ParameterBlock block);
    void saveBlock(admin::ParameterBlock block);
    void openRegisters();
    void openCompany();
    void openCompanyText();
    void saveCompany();
    void saveCompanyText();
    void showRegisterRows();

    QList<Bound> m_bound;
    std::array<bool, admin::ParameterPageCount + 1> m_visible{};
    std::array<QWidget *, admin::ParameterPageCount + 1> m_content{};
    std::array<QFormLayout *, admin::ParameterPageCount + 1> m_forms{};
    std::array<bool, admin::ParameterPageCount + 1> m_built{};
    std::optional<bool> m_administrator; // as the last show set the controls of administrators
    bool m_loading = false;
    QHash<QWidget *, std::pair<int, int>> m_growing; // memo → height while focused, height otherwise
    QHash<std::pair<const admin::ParameterBinding *, int>, QList<QPushButton *>> m_fieldButtons;
    bool m_shown = false;
    bool m_loadFailed = false; // loading at show failed: nothing is saved at close
    bool m_discard = false;    // "Nie" to the closing question: nothing is saved at close
    QString m_companyText; // the envelope text as loaded
};

// The program parameters window of the process, created on first use and
// kept until the program ends.
TSYSF31 &programParametersWindow();

// The envelope printer kept for a printer set up by the dialog: its name,
// the paper's Windows number (0 when unknown) and its orientation.
QString EnvelopePrinterValue(const QString &printerName, const QPageLayout &layout);

} // namespace tmr
