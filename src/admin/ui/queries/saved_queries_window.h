#pragma once

// The saved SQL queries window TSYSF14 ("Zapytania SQL"): a statement typed
// or loaded, run against the database into a grid, printed or exported, and
// kept under a name (dictionary kind 500).

#include "foundation/print/report_document.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace tmr {

// TSYSF14: created once and shown modally from "Zapytania SQL". Every
// showing starts with a fresh list and the template.
class TSYSF14 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF14(QWidget *parent = nullptr);

    // Columns wider than this are narrowed after a run or a sort.
    static constexpr int MaxColumnWidth = 150;

    QComboBox *CBRaport;        // "Raport :" (the names; the ids in item data, the authors in AuthorRole)
    QLabel *LAutor;             // who saved the chosen statement last
    QPushButton *BNowy;
    QPushButton *BZapisz;
    QPushButton *BKasuj;
    QPushButton *BWczytaj;
    QPlainTextEdit *Memo;
    QPushButton *BWykonaj;
    QPushButton *BDrukuj;
    QPushButton *BExport;
    QList<QLabel *> LParametr;  // the five parameter labels
    QList<QLineEdit *> EParametr; // and their entries
    QTableView *Grid;
    QStandardItemModel *Wynik;  // the fetched rows of the last run

    // The id of the selected saved statement; 0 when no item is selected.
    int selectedId() const;

    // FormShow, then the modal loop (showModal).
    int ShowModal();
    void FormShow();

    // The printout of the grid as "Drukuj" builds it.
    ReportDocument buildPrint() const;

public slots:
    void Nowy();
    void Zapisz();
    void Kasuj();
    void Wczytaj();
    void Wykonaj();
    void Drukuj();
    void Export();
    // The parameter pairs for the memo's markers.
    void OdswiezParametry();

    // Closing (Escape, the close button) with the statement changed since it
    // was shown, chosen or saved asks "Czy zapisać zmiany ?" first.
    void done(int result) override;

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reloads the names; selects the row of `id` when found, else shows the template.
    void loadList(int id);
    void chooseItem(int index);
    void narrowColumns();
    // The author of the item at `index` (empty when unknown).
    QString authorAt(int index) const;
    // Shows whose the memo's statement is.
    void setLoadedAuthor(const QString &author, bool fromSaved);
    // The item and name of the statement the memo shows, remembered when it
    // is shown and as the name is typed, and put back into "Raport :".
    void rememberShown();
    void showShownName();

    // The memo holds the text of a statement saved by m_loadedAuthor (not
    // typed anew nor saved since by this user).
    bool m_fromSaved = false;
    QString m_loadedAuthor;
    // The statement as last shown, chosen or saved: closing asks when the
    // memo differs from it.
    QString m_savedText;
    int m_shownIndex = -1;
    QString m_shownName;
};

// The saved queries window of the process, created on first use.
TSYSF14 &savedQueriesWindow();

} // namespace tmr
