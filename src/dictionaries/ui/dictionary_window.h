#pragma once

// The dictionary window TSLOWNIKF ("Słowniki"): browses and edits the rows
// of one dictionary kind at a time and doubles as the modal picker other
// windows open from their "..." buttons. Created once (SLOWNIKF()) and
// reused for every kind; each showing lays the window out for the kind in
// SLOWNIK.
//
// Calling protocol: set SLOWNIK and, where the kind needs them, NAZWA,
// ID, KOD, TRYB and OZNACZONE_KOD; exec(). Result 6 means a row was
// chosen: ID is its SLO_ID, NAZWA the kind's result text and, for a
// multiple choice, OZNACZONE_KOD the choice. Any other result: nothing
// chosen.
//
// The grid writes every change of a stored row at once. A new row (Insert,
// with its proposed code) or a copied one ("Kopiuj wiersz") stays in the
// list only, written when it is left or when the window closes while it
// holds a code or a name; a code the kind already has is refused where the
// code identifies the entry. Escape, wherever the focus is, drops such a
// row nobody typed into; one typed into only after "Czy zapisać zmiany ?"
// ("Tak" writes it as leaving it does). Closing (Escape with no pending
// row, the close button) asks the same for a row typed into: "Tak" writes
// it (a refused one keeps the window open on it), "Nie" drops it; a row
// nobody typed into is dropped on closing without a word.
// Each showing puts the focus in the grid.

#include "dictionaries/dictionary_call.h"
#include "foundation/text/colors.h"
#include "foundation/print/report_document.h"
#include "foundation/ui/grid/data_grid.h"

#include <QDialog>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tmr::dictionaries {

// The dictionary window.
class TSLOWNIKF : public QDialog
{
    Q_OBJECT

public:
    // The modal result of a choice.
    static constexpr int Chosen = 6;

    explicit TSLOWNIKF(QWidget *parent = nullptr);
    ~TSLOWNIKF() override;

    // The rules behind the window (the list's query QS and the protocol).
    DictionaryCall &call() { return m_call; }

    // The calling protocol (see DictionaryCall).
    int &ID;
    int &SLOWNIK;
    int &TRYB;
    QString &NAZWA;
    QString &OZNACZONE_KOD;
    QString &KOD;

    // The layout of the current showing.
    const DictionaryLayout &layout() const { return m_call.layout(); }
    // Whether a double click edits SLO_TEXT (set by the memo kinds' layout).
    bool memoKind() const { return m_memo; }
    // The user may only view: the entries cannot be changed, added or removed.
    bool viewOnly() const { return m_viewOnly; }
    // The row the grid stands on (0 without one).
    int currentId() const;

    // The colour dialog (askColor) opened on a colour; the chosen colour,
    // nothing when cancelled. Other lists with a "Kolor" column use it too.
    std::optional<WindowsColor> ChooseColour(WindowsColor current);

    // The grid printout: title "ORB - " + caption, the suite's line first,
    // the selected rows when at least two are selected, otherwise all.
    ReportDocument buildPrint() const;

    // Components, named as the window names them.
    DataGrid *DS = nullptr;
    QWidget *DBNavigator1 = nullptr;
    QToolButton *NavFirst = nullptr;
    QToolButton *NavLast = nullptr;
    QToolButton *NavInsert = nullptr;
    QToolButton *NavDelete = nullptr;
    QToolButton *NavRefresh = nullptr;   // "Kopiuj wiersz"
    QPushButton *BPrzenies = nullptr;     // "Przenieś dane"
    QPushButton *BDrukuj = nullptr;
    QPushButton *BExcel = nullptr;        // "Eksport do Excel"
    QPushButton *BImport = nullptr;       // "Import z Excel"
    QPushButton *BOpis = nullptr;         // "Opis kolumny" (BREDMOR only)
    QGroupBox *GSzukaj = nullptr;         // " Szukaj :"
    QLineEdit *EFraza = nullptr;          // "Fraza :"
    QLabel *LKolumna = nullptr;           // "Kolumna : Kod"
    QMenu *PopupZalacznik = nullptr;      // the attachment menu of kind 137
    QAction *APodglad = nullptr;          // "Podgląd"
    QAction *ADodaj = nullptr;            // "Dodaj"
    QAction *AKasuj = nullptr;            // "Kasuj"
    QMenu *PopupGrid = nullptr;           // the grid menu
    QAction *AEkran = nullptr;            // "Ekran"
    QAction *AZablokowane = nullptr;      // "Zablokowane kolumny"
    QAction *APrzywroc = nullptr;         // "Przywróć domyślny układ ekranu"

public slots:
    // FormShow: lays the window out for SLOWNIK and opens the kind's rows
    // (showEvent runs it).
    void FormShow();
    // "Przenieś dane": the choice, then the window closes with result 6.
    void PrzeniesDane();
    // The navigator.
    void Pierwszy();
    void Ostatni();
    void Wstaw();
    // Deletes the current row after "Usunąć rekord?" (a new row not yet
    // written is dropped).
    void Skasuj();
    // "Kopiuj wiersz": a new row with every value of the current one,
    // pending as Insert's is.
    void KopiujWiersz();
    // A double click on a cell of the column (by its title): "Kolor" the
    // colour, a memo kind the text editor, "Załącznik" the attachment
    // menu, anything else the choice.
    void DSDblClick(int row, int column);
    // "Fraza :": locates the text in the sort column.
    void Szukaj(const QString &text);
    // The grid menu.
    void Ekran();
    void ZablokowaneKolumny(bool on);
    void PrzywrocUklad();
    // "Opis kolumny".
    void OpisKolumny();
    // The print button: the printout in preview.
    void Drukuj();
    // "Excel": the grid's export.
    bool EksportExcel();
    // "Excel" ("Import z Excel"): the kind's rows from the first sheet of a
    // workbook chosen in the file dialog. The list is not read again.
    void ImportExcel();

    // The attachment menu (kind 137, the file in SLO_PAR6, object kind 95).
    // "Podgląd": the row's file opened. "Dodaj": files added to the entry
    // (its name the description), the stored link into SLO_PAR6. "Kasuj":
    // SLO_PAR6 cleared; the stored attachment stays.
    void ZalacznikPodglad();
    void ZalacznikDodaj();
    void ZalacznikKasuj();

    // SprawdzOznaczone: selects the rows whose codes OZNACZONE_KOD names.
    void SprawdzOznaczone();
    // SprawdzDomyslny: the single-default rule on the list.
    void SprawdzDomyslny();
    // Domyslny(n): the kind's default row as the result, without showing.
    bool Domyslny(int n);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The values a new row starts with (the proposed code); a proposal that
    // cannot be read is shown and leaves the row empty.
    QVariantMap proposedRow() const;
    // The pending new row was left: it is written as it stands.
    void newRowLeft();
    // The pending new row holds typing: it differs from the values it was
    // shown with and has a code or a name.
    bool pendingRowTyped() const;
    // Drops the pending new row (noting when the grid stood on it).
    void dropPendingRow();
    // Escape with a pending new row: dropped when untouched, else written
    // or dropped as the user answers the question. False without one.
    bool escapePendingRow();
    void FormClose();
    void FormHide();
    void reload(int keepId);
    void scheduleReload();
    void positionOn(int id);
    void writeCell(const QVariant &key, const QString &field, const QVariant &value);
    QString kindKey() const;
    void chooseColour(int row);
    void editMemo();

    DictionaryCall m_call;
    bool m_memo = false;
    bool m_viewOnly = false; // the user's access level allows viewing only
    bool m_reloadPending = false;
    bool m_currentDropped = false; // the closing dropped the new row the grid stood on
    QString m_caption;          // the caption without the service prefix
    QVariantMap m_pendingShown; // the values the pending new row was shown with
};

// The dictionary window of the program, created on first use.
TSLOWNIKF &SLOWNIKF();

// Opens a kind for editing (the main window's dictionary actions).
void OpenDictionary(int kind);

} // namespace tmr::dictionaries
