#pragma once

// TSYSF: the generic list window every area reuses for a grid over a query
// with a toolbar. Its creator describes the columns (KOLUMNY), writes the
// query in the UstawQS callback, decides which toolbar actions show and
// what they do, and reads the chosen row afterwards. The window owns what
// is the same for every list: the grid and its column set-up, the control
// panels (register, year and month, period, option buttons), the working
// date, the search box and range search, column filters, saved filters,
// stored layouts and templates, the column lock, totals, partial subtotals,
// the screen print, printer set-up and the export.
//
// A creator, once:
//   auto *w = new TSYSF(owner);
//   w->setObjectName(u"MATRYCAF7"_s);        // the key of layouts, filters, placement
//   w->TYTUL = u"..."_s;
//   w->KOLUMNY = {...};
//   w->UstawQS = [](TSYSF &w) {
//       w.OpenQS(u"SELECT NULL AS DS_OZN, KON_ID AS [ID], KON_SKROT\n"
//                u"  FROM hkontrah\n"
//                u" WHERE KON_TYP = :TYP"_s,
//                {{u":TYP"_s, u"P"_s}}, u"KON_SKROT"_s);
//   };
//   w->Otwarcie = [owner](TSYSF &w) {        // "Nowy", "Edytuj", "Podgląd", "Kopiuj"
//       keptWindow<TCard>(owner).execFor(w.ID.toInt(), w.TRYB, w.navigator());
//   };
// and then per showing: set ID and what else applies, load the placement
// (LoadSaveWindowPlacement with PARAM) and exec(). Result 6: a row was
// chosen ("Użyj"): read ID and ChosenIdList().
//
// The query is a SELECT without ORDER BY (the grid sorts it on the server
// by its order fields, else by the default order), written one field list
// line, a FROM line and the conditions, each on its own line, as the
// subtotals read it; its key is selected as [ID]. The column filters and
// the range search are not written into it: the grid applies them to the
// query's output columns.

#include "db/query.h"
#include "foundation/grid/list_query.h"
#include "foundation/grid/list_window_rules.h"
#include "foundation/grid/order_by.h"
#include "foundation/print/report_document.h"
#include "foundation/ui/grid/data_grid.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QToolBar;
class QToolButton;

namespace tmr {

class ColumnFilterButtons;
class DataGridNavigator;
class GridQueryModel;
class ListNavigator;

// The generic list window (TSYSF).
class TSYSF : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF(QWidget *parent = nullptr);
    ~TSYSF() override;

    // --- Public fields (kept between showings) -------------------------------
    QString TYTUL;                    // title: caption and print title
    bool zlDrukTytul = false;         // ask for the print's title and date first
    bool zlZmianaKolumn = false;      // "Opis kolumny" for administrators, stored descriptions applied
    bool Preview_Eksport = true;      // the print preview offers saving and mailing
    QString ZAKRES_POLE;              // field of the range search ('' none)
    QString ZAKRES_WARTOSC;           // its value; "%" in front for "contains"
    int REJESTR = 0;                  // register of the item request (0: QG closed)
    int TRYB = 0;                     // item request: 0 none, 1 view, 2 new or edit, 3 copy
    QVariant ID;                      // in: the row to stand on (> 0); out: the current or chosen row's ID
    bool zl_SQL = true;               // query rebuilds allowed
    bool zl_DS = false;               // a stored layout applies (descriptions' Width and Visible do not)
    bool zl_1raz = true;              // the next open of QS is the first of this showing
    bool zl_Action9 = false;          // closing through "Użyj"
    bool zl_ORDER = false;            // sort-order changes of the grid are ignored
    QPointer<QObject> QS_Sender;      // what caused the latest rebuild
    QString FixedField;               // field of the locked column ('' none)
    QString PARAM;                    // state text stored with the window placement
    QPointer<QWidget> OknoPodrzedne;  // the item-edit window; the list stays open while it shows
    bool Podsumy = false;             // subtotals of the print grouped by the sorted column
    PageOrientation Wydruk_Orientacja = PageOrientation::Landscape;
    bool Filtrowanie = false;         // column filters from the title drop-down buttons
    QString FiltrKolumna;             // field of the column whose filter is being typed
    QString Wydruk_Drukarka;          // printer of screen prints ('' the default printer)
    bool Szablony = false;            // named layout templates offered
    bool Filtry = false;              // saved filters offered
    int IloscLini = 1;                // row height in text lines
    TSortList SortList;               // grid field -> column to sort (and filter) by
    QList<TKolumna> KOLUMNY;          // the column descriptions

    // --- Callbacks ------------------------------------------------------------
    using Callback = std::function<void(TSYSF &)>;
    Callback UstawPasek;   // once per showing, before the first query, rebuilds suppressed
    Callback UstawQS;      // writes and opens the list query (OpenQS)
    Callback OtwarcieQS;   // after every open of QS and its column set-up
    Callback Otwarcie;     // an item was asked for: TRYB, ID, REJESTR are set

    // --- The list query -------------------------------------------------------
    // Opens QS over the query (see above), its rows within the column
    // filters and the range search, sorted by the grid's order fields, else
    // by defaultOrder; then the column set-up runs and OtwarcieQS. A failing
    // query is shown and leaves QS closed; the filters stay and apply to the
    // next open.
    void OpenQS(const QString &select, const db::Bindings &bindings = {}, const QString &defaultOrder = {});
    // The text and values of the latest opened query.
    const QString &QSText() const { return m_select; }
    const db::Bindings &QSBindings() const { return m_bindings; }

    // The grouping fields of the partial subtotals in force, and the field
    // the screen print groups its rows by ('' none).
    const QStringList &SubtotalGroupFields() const { return m_groupFields; }
    const QString &PrintGroupField() const { return m_printGroupField; }
    // The subtotal query in force (empty without subtotals).
    const QString &SubtotalSql() const { return m_subtotalSql; }
    // The current template's name ("Domyślny" for the user's own layout).
    QString TemplateName() const;
    // Columns left out of the screen print ("Drukowane kolumny").
    const QSet<QString> &UnprintedFields() const { return m_unprinted; }

    // The screen print as it would be shown (header texts, title, rows);
    // nothing when reading the rows failed (the error was shown).
    std::optional<ReportDocument> ScreenPrint(const QString &title, const QString &dateText);
    // The print title of the screen print: TYTUL and the panels' choices.
    QString PrintTitle() const;

    // --- Components, named as the callbacks use them ------------------------------
    DataGrid *DS = nullptr;               // the grid (object name "DS")
    GridQueryModel *QS = nullptr;         // the list query (DS's model)
    RegisterQuery *QG = nullptr;          // registers of one kind
    GridQueryModel *QT = nullptr;         // the subtotal query
    QTableView *PodsumyView = nullptr;    // the subtotals under the grid

    QToolBar *Pasek = nullptr;
    QAction *Action1 = nullptr;   // "Nowy"
    QAction *Action2 = nullptr;   // "Edytuj"
    QAction *Action3 = nullptr;   // "Podgląd"
    QAction *Action4 = nullptr;   // "Kopiuj"
    QAction *Action5 = nullptr;   // "Kasuj" (the creator's handler)
    QAction *Action6 = nullptr;   // "Pozycję" (the creator's handler)
    QAction *Action7 = nullptr;   // "Ekran": screen print
    QAction *Action8 = nullptr;   // "Eksport"
    QAction *Action9 = nullptr;   // "Użyj" (hidden unless shown)
    QAction *Action10 = nullptr;  // "Oznacz" (Ctrl+A)
    QAction *Action11 = nullptr;  // "Wydruku": printer set-up
    QAction *klaw1 = nullptr;     // spare actions: hidden until a creator shows them
    QAction *klaw2 = nullptr;
    QAction *klaw3 = nullptr;
    QAction *klaw4 = nullptr;
    QAction *klaw5 = nullptr;
    QAction *klaw6 = nullptr;
    QAction *klaw7 = nullptr;
    QAction *klaw8 = nullptr;
    QAction *klaw9 = nullptr;
    QAction *klaw10 = nullptr;

    QWidget *Sterowanie1 = nullptr;   // register, year and month (hidden)
    QLabel *LREJ = nullptr;           // "Rejestr :"
    QCheckBox *EREJ = nullptr;        // hidden
    QComboBox *SREJ = nullptr;        // REJ_NAZWA of QG
    QLabel *PREJ = nullptr;           // REJ_NAZWA, bold
    QWidget *DBNavigator1 = nullptr;  // previous / next register
    QToolButton *DBNavigatorPrior = nullptr;
    QToolButton *DBNavigatorNext = nullptr;
    QCheckBox *SROK = nullptr;        // "Rok :"
    QSpinBox *EROK = nullptr;
    QCheckBox *SMC = nullptr;         // "Miesiąc :"
    QSpinBox *EMC = nullptr;          // 0..13 (0 and 13 step into the next year)
    QWidget *SzablonPanel = nullptr;  // "Szablon:", in the bottom bar (with Szablony)
    QComboBox *SZABLONCB = nullptr;
    QToolButton *SZABLOND = nullptr;  // add
    QToolButton *SZABLONK = nullptr;  // delete

    QWidget *Sterowanie2 = nullptr;   // period and options (hidden)
    QCheckBox *SOKRES = nullptr;
    QLabel *LOD = nullptr;            // "Okres od :"
    QLineEdit *EOD = nullptr;
    QToolButton *SOD = nullptr;
    QLabel *LDO = nullptr;            // "okres do :"
    QLineEdit *EDO = nullptr;
    QToolButton *SDO = nullptr;
    QRadioButton *CB1 = nullptr;      // option buttons, hidden
    QRadioButton *CB2 = nullptr;
    QRadioButton *CB3 = nullptr;
    QRadioButton *CB4 = nullptr;
    QRadioButton *CB5 = nullptr;
    QRadioButton *CB6 = nullptr;
    QRadioButton *CB7 = nullptr;
    QLabel *XFLabel3 = nullptr;       // a free label of the panel, hidden

    QLineEdit *Eszu = nullptr;        // "Szukaj : "
    QLabel *Lkol = nullptr;           // "kolumna :" + the sorted column
    QToolButton *BZA = nullptr;       // range search "begins with"
    QToolButton *BZS = nullptr;       // range search "contains"
    QToolButton *BOZ = nullptr;       // clear the search and the filters
    QToolButton *BFiltry = nullptr;   // saved filters panel
    QToolButton *XFLabel1 = nullptr;  // "Data : " + the working date
    QPushButton *BOpisKolumny = nullptr; // "Opis kolumny"

    QWidget *FiltrPanel = nullptr;    // saved filters
    QComboBox *FiltrWybor = nullptr;  // the name
    QToolButton *FiltrDodaj = nullptr;
    QToolButton *FiltrUsun = nullptr;
    QPlainTextEdit *Filtr = nullptr;

    QMenu *MenuUklad = nullptr;       // layout menu (the grid's empty area)
    QAction *UkladEkran = nullptr;           // "Ekran"
    QAction *UkladDomyslny = nullptr;        // "Zapamiętaj jako domyślny"
    QAction *UkladWydruk = nullptr;          // "Wydruk"
    QAction *UkladZablokowane = nullptr;     // "Zablokowane kolumny"
    QAction *UkladPrzywroc = nullptr;        // "Przywróć domyślny układ ekranu"
    QAction *UkladPodsumowanie = nullptr;    // "Częściowe podsumowanie" (with Podsumy)
    QMenu *MenuFiltr = nullptr;       // the grid's context menu
    QMenu *MenuFiltrKolumny = nullptr; // the title drop-down's menu
    QLineEdit *FiltrEdit = nullptr;   // the typed column filter
    QMenu *MenuOkres = nullptr;       // period presets of EOD and EDO
    ColumnFilterButtons *FiltrPrzyciski = nullptr;

    // The list for "Poprzedni" and "Następny" of a card opened by Otwarcie
    // (the card's Z_Przewin): they move this list's current row.
    ListNavigator *navigator();

    // The partial-subtotal items of the layout menu (this showing).
    const QList<QAction *> &SubtotalItems() const { return m_subtotalItems; }

public slots:
    // Rebuilds the list and stays on the same row (else the one after it,
    // else the one before it).
    void Odswiez();
    // The date picking of the working-date label (XFLabel1) and of the
    // period's "od" (SOD, EOD) and "do" (SDO, EDO).
    void DATA(QObject *sender);
    // Sets the period to a preset relative to today.
    void ZmienOkres(tmr::PeriodPreset preset);
    // A panel control changed: the month steps into the next or previous
    // year at 13 and 0; the list is rebuilt when rebuilds are allowed.
    void STERQS(QObject *sender);
    // "Nowy", "Edytuj", "Podgląd" (also a double click: nullptr), "Kopiuj".
    void OKNO(QAction *action);
    // "Użyj"
    void Action9Execute();
    void BZAClick();
    void BZSClick();
    void BOZClick();
    // "Dodaj filtr" / "Kasuj filtr" of the grid's context menu (current column).
    void DodajFiltrClick();
    void KasujFiltrClick();
    // A column's drop-down: remembers the column, opens the filter menu.
    void FiltrKolumnyClick(const QString &field, const QPoint &globalPos);
    // The drop-down menu's "Dodaj filtr": the edit box at the mouse.
    void FiltrKolumnyDodajClick();
    void FiltrKolumnyKasujClick();
    // Enter in the edit box.
    void FiltrEditAccepted();
    // Saved filters.
    void FiltryClick();
    void FiltrWyborClick();
    void FiltrDodajClick();
    void FiltrUsunClick();
    // Templates.
    void SzablonWyborClick();
    void SzablonDodajClick();
    void SzablonUsunClick();
    // The layout menu.
    void UkladEkranClick();
    void ZapamietajDomyslnyClick();
    void DrukowaneKolumnyClick();
    void ZablokowaneKolumnyClick(bool checked);
    void PrzywrocDomyslnyClick();
    // "Ekran", "Wydruku", "Eksport", "Opis kolumny".
    void Action7Execute();
    void Action11Execute();
    void Action8Execute();
    void OpisKolumnyClick();
    // Typing in "Szukaj : ": the cursor goes to the first row whose sort column matches.
    void SzukajChanged();

public:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormShow();
    bool FormClose();
    void QSAfterOpen();
    void runQuery(QObject *sender);
    void loadFirstLayout();
    bool loadLayout(int mode, const QString &suffix = {});
    bool storeLayout(int mode, const QString &suffix = {});
    void applyColumnSetUp();
    void createSubtotalItems();
    void prepareSubtotals();
    void fillTemplates();
    void reloadSavedFilters();
    void rangeSearch(bool contains, QObject *sender);
    void setColumnFilterAndRebuild(const QString &field, const QString &value, QObject *sender);
    void endGridEdit();
    QList<GridRowFilter> rowFilters();
    QString currentFieldText(const QString &field) const;
    QList<GridColumnSpec> columnSpecs() const;
    const TKolumna *descriptionOf(const QString &field) const;
    void registerOpened();
    void registerScrolled();
    void registerChosen(int index);
    void updateFilterButtons();

    QString m_select;
    db::Bindings m_bindings;
    // The grid's columns at the latest rebuild with the list open: the
    // filters of a list closed by a failed open are made from them.
    QList<ListFilterColumn> m_filterColumns;
    // The search text and sort order of the latest locate.
    std::pair<QString, QString> m_located;
    std::unique_ptr<DataGridNavigator> m_navigator;
    int m_queryDepth = 0;
    bool m_queryAgain = false;
    bool m_panelBusy = false;
    QList<GridColumnSpec> m_specsSet;
    // What the list was last read with, and whether the first open's
    // second reading (in the stored order) is under way.
    struct Reading
    {
        QString select;
        db::Bindings bindings;
        QString order;
        QString keyField;
        QStringList filters;
        bool operator==(const Reading &) const = default;
    };
    Reading m_read;
    bool m_storedOrderReading = false;
    QList<QAction *> m_subtotalItems;
    QStringList m_groupFields;
    QString m_printGroupField;
    QString m_subtotalSql;
    QSet<QString> m_unprinted;
    bool m_registersFilling = false;
};

// "Drukowane kolumny": the grid's columns with a field, ticked unless in
// `unprinted`; on OK `unprinted` holds the unticked ones. Lists keep the
// printed columns apart from the screen's. True when accepted.
bool ChoosePrintedColumns(DataGrid &grid, QSet<QString> &unprinted);
// Leaves the columns of the unprinted fields out of a grid's print table.
void LeaveOutUnprinted(PrintTable &table, const QSet<QString> &unprinted);

} // namespace tmr
