#pragma once

// TMATRYCAF1 "Słownik umiejetności": the skill categories as a tree at the
// left, the skills in a grid at the right. Categories are added, renamed,
// deleted and moved in the tree; skills are edited in the grid and dragged
// onto a category. As a picker its "Przenieś" hands back the marked skills
// in ChosenIdList.

#include "foundation/ui/shell/openers.h"

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::employees {

// The skills dictionary, shown modally; the caller empties ChosenIdList
// first and reads it afterwards.
inline constexpr OpenerKey<void(QWidget *owner)> SkillsDictionaryOpener{u"TMATRYCAF1"};

// The category tree: a node's Qt::UserRole holds its TRE_ID (0 none). It
// reports the end of a label edit, a node dropped on another node (or on
// nothing) and grid skills dropped on a node.
class CategoryTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CategoryTreeWidget(QWidget *parent = nullptr);

    static constexpr char SkillsMimeType[] = "application/x-tmr-skills";

signals:
    void labelEdited(QTreeWidgetItem *item);
    void nodeDropped(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    void skillsDropped(QTreeWidgetItem *target);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPersistentModelIndex m_editing;
};

class TMATRYCAF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TMATRYCAF1(QWidget *parent = nullptr);

    static constexpr int CategoryRole = Qt::UserRole;
    static QString othersCaption() { return QStringLiteral("Pozostałe"); }

    CategoryTreeWidget *TREE = nullptr;
    QMenu *MenuTree = nullptr;
    QAction *ANowy = nullptr;            // "Nowy"
    QAction *ANowyPodrzedny = nullptr;   // "Nowy podrzędny"
    QAction *AKasuj = nullptr;           // "Kasuj"
    QLineEdit *EFraza = nullptr;         // " Szukaj :" / "Fraza :"
    DataGrid *DS = nullptr;              // the skills (key PMU_ID)
    QWidget *DBNavigator1 = nullptr;
    QToolButton *NavFirst = nullptr;
    QToolButton *NavPrior = nullptr;
    QToolButton *NavNext = nullptr;
    QToolButton *NavLast = nullptr;
    QToolButton *NavInsert = nullptr;
    QToolButton *NavDelete = nullptr;
    QToolButton *NavEdit = nullptr;
    QToolButton *NavPost = nullptr;
    QToolButton *NavCancel = nullptr;
    QPushButton *BPrzenies = nullptr;    // "Przenieś"
    QRadioButton *RStruktura = nullptr;  // "Sruktura"
    QRadioButton *RWszystkie = nullptr;  // "Wszystkie"
    QPushButton *BProgram = nullptr;     // "Program szkolenia"

    // A new node opens its label editor at once (tests switch it off and
    // end the edit through EdycjaZakonczona).
    bool editNewNodes = true;

    // The category of a node (0: none, also for "Pozostałe" and no node).
    static int categoryOf(const QTreeWidgetItem *item);
    // The category the list is filtered by: the selected node's under
    // "Sruktura", nothing otherwise.
    std::optional<int> listCategory() const;

public slots:
    // Builds the tree, then the list.
    void FormShow();
    void BudujDrzewo();
    void OdswiezListe();
    void Nowy();
    void NowyPodrzedny();
    void Kasuj();
    // The label edit of the node ended with its present text.
    void EdycjaZakonczona(QTreeWidgetItem *item);
    // A node dropped on the target (nullptr: on no node).
    void PrzeniesKategorie(QTreeWidgetItem *dragged, QTreeWidgetItem *target);
    // The grid's marked skills (else the current one) dropped on the node.
    void PrzypiszUmiejetnosci(QTreeWidgetItem *target);
    void ProgramSzkolenia();
    void Przenies();
    void SzukajChanged(const QString &phrase);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startSkillsDrag();
    void finishGridEdit();

    QPoint m_pressPos;
    bool m_pressed = false;
};

// The shared window, created at first use and kept until the program ends.
TMATRYCAF1 &MATRYCAF1();
void ShowSkillsDictionary(QWidget *owner);

} // namespace tmr::employees
