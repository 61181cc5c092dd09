/*
 * Maintains skill categories in a tree and skills in a grid, and joins the two by drag and drop.
 * The tree widget stores nothing itself: it turns finished label edits and drops into signals, and
 * the window's slots write to the database before they adjust the nodes. A node carries its
 * category id in CategoryRole, and 0 there makes the end of a label edit insert instead of rename.
 * Showing the window builds the tree and then opens the list; hiding it ends the cell edit and
 * closes the model. The current node and the radio buttons together decide the list's filter, so a
 * change of either reloads it.
 */
#include "employees/ui/skills/skills_dictionary_window.h"

#include "employees/skills/skills_matrix.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/record_navigator_strip.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// QTreeWidgetItem is not editable by default, so ItemIsEditable has to be set here or no label
// editor would open.
constexpr Qt::ItemFlags nodeFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                                    | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;

// The node comes back without a parent; the caller has to attach it, and from then on the tree
// owns it.
QTreeWidgetItem *newNode(const QString &text, int category)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(nodeFlags);
    item->setData(0, TMATRYCAF1::CategoryRole, category);
    return item;
}

// Recurses depth first. The parent must already be in the tree widget, because setExpanded does
// nothing on an item that belongs to no view.
void addNodes(QTreeWidgetItem *parent, const QList<CategoryNode> &nodes)
{
    for (const CategoryNode &node : nodes) {
        QTreeWidgetItem *item = newNode(node.name, node.id);
        parent->addChild(item);
        addNodes(item, node.children);
        parent->setExpanded(true);
    }
}

// Walks up the parents. A node counts as within itself, and a null item (a drop on empty space)
// gives false.
bool isWithin(const QTreeWidgetItem *item, const QTreeWidgetItem *ancestor)
{
    for (; item; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- the tree

CategoryTreeWidget::CategoryTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

// Remembers which node is being edited, since closeEditor receives only the editor widget. The
// view also asks for edits that do not start, so the index is kept only when an editor really
// opened.
bool CategoryTreeWidget::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTreeWidget::edit(index, trigger, event);
    if (started)
        m_editing = index;
    return started;
}

// RevertModelCache is the hint of an edit given up with Escape, which reports nothing. Any other
// end emits labelEdited, even when the text is unchanged. m_editing is taken over and reset before
// the base call, because that call can open the next node's editor (Tab) and edit() then stores a
// new index.
void CategoryTreeWidget::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPersistentModelIndex edited = m_editing;
    m_editing = QPersistentModelIndex();
    QTreeWidget::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::RevertModelCache && edited.isValid()) {
        if (QTreeWidgetItem *item = itemFromIndex(edited))
            emit labelEdited(item);
    }
}

void CategoryTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this || event->mimeData()->hasFormat(QString::fromLatin1(SkillsMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the test of dragEnterEvent for every position and accepts empty space too; the slots
// decide what a null target means.
void CategoryTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this || event->mimeData()->hasFormat(QString::fromLatin1(SkillsMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CategoryTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (event->source() == this) {
        // The tree moves nothing itself: the window stores the move first.
        event->setDropAction(Qt::IgnoreAction);
        // Since the drag does not end as a move, the view does not remove the dragged row on its
        // own afterwards.
        event->accept();
        emit nodeDropped(currentItem(), target);
    } else if (event->mimeData()->hasFormat(QString::fromLatin1(SkillsMimeType))) {
        // Matches the only action startSkillsDrag offers. The dropped data is not read: the
        // receiving slot takes the skills from the grid's marks.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit skillsDropped(target);
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------- the window

TMATRYCAF1::TMATRYCAF1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"MATRYCAF1"_s);
    setWindowTitle(u"Słownik umiejetności"_s);

    TREE = new CategoryTreeWidget(this);
    TREE->setObjectName(u"TREE"_s);
    TREE->setProperty("tag", SkillCategoryTree);
    TREE->setContextMenuPolicy(Qt::CustomContextMenu);
    MenuTree = new QMenu(this);
    ANowy = MenuTree->addAction(u"Nowy"_s);
    ANowyPodrzedny = MenuTree->addAction(u"Nowy podrzędny"_s);
    MenuTree->addSeparator();
    AKasuj = MenuTree->addAction(u"Kasuj"_s);

    auto *search = new QGroupBox(u" Szukaj :"_s, this);
    auto *searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(new QLabel(u"Fraza :"_s, search));
    EFraza = new QLineEdit(search);
    EFraza->setObjectName(u"EFraza"_s);
    searchLayout->addWidget(EFraza, 1);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    // The slots take currentKey and markedKeys as skill ids, so the key has to stay PMU_ID.
    DS->model()->setKeyField(u"PMU_ID"_s);
    GridColumnSpec cycle = ColumnSpec(u"PMU_CYKL"_s, u"Cykl"_s, 100, false);
    cycle.pickList = SkillCyclePickList();
    DS->setColumnSpecs({ColumnSpec(u"DS_OZN"_s, u"Ozn."_s, 40), HiddenColumnSpec(u"PMU_ID"_s),
                        ColumnSpec(u"PMU_NAZWA"_s, u"Nazwa"_s, 400, false), cycle, HiddenColumnSpec(u"PMU_TREE"_s)});
    DS->setRowInsertDelete(true);
    // Mouse events reach the viewport, not the view, so the filter that starts the skills drag has
    // to sit there.
    DS->view()->viewport()->installEventFilter(this);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    NavFirst = NavigatorButton(DBNavigator1, u"NavFirst"_s, QStyle::SP_MediaSkipBackward, u"Pierwszy"_s);
    NavPrior = NavigatorButton(DBNavigator1, u"NavPrior"_s, QStyle::SP_MediaSeekBackward, u"Poprzedni"_s);
    NavNext = NavigatorButton(DBNavigator1, u"NavNext"_s, QStyle::SP_MediaSeekForward, u"Następny"_s);
    NavLast = NavigatorButton(DBNavigator1, u"NavLast"_s, QStyle::SP_MediaSkipForward, u"Ostatni"_s);
    NavInsert = NavigatorButton(DBNavigator1, u"NavInsert"_s, QStyle::SP_FileDialogNewFolder, u"Wstaw"_s);
    NavDelete = NavigatorButton(DBNavigator1, u"NavDelete"_s, QStyle::SP_TrashIcon, u"Skasuj"_s);
    NavEdit = NavigatorButton(DBNavigator1, u"NavEdit"_s, QStyle::SP_FileDialogDetailedView, u"Edytuj"_s);
    NavPost = NavigatorButton(DBNavigator1, u"NavPost"_s, QStyle::SP_DialogApplyButton, u"Zapisz"_s);
    NavCancel = NavigatorButton(DBNavigator1, u"NavCancel"_s, QStyle::SP_DialogCancelButton, u"Przerwij"_s);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    for (QToolButton *button :
         {NavFirst, NavPrior, NavNext, NavLast, NavInsert, NavDelete, NavEdit, NavPost, NavCancel})
        navigator->addWidget(button);
    navigator->addStretch(1);

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    BPrzenies = new QPushButton(u"Przenieś"_s, bar);
    BPrzenies->setObjectName(u"BPrzenies"_s);
    RStruktura = new QRadioButton(u"Sruktura"_s, bar);
    RStruktura->setObjectName(u"RStruktura"_s);
    RWszystkie = new QRadioButton(u"Wszystkie"_s, bar);
    RWszystkie->setObjectName(u"RWszystkie"_s);
    // The two radio buttons share a parent and so exclude each other. BudujDrzewo switches to
    // RStruktura once the tree has a node.
    RWszystkie->setChecked(true);
    BProgram = new QPushButton(u"Program szkolenia"_s, bar);
    BProgram->setObjectName(u"BProgram"_s);
    barLayout->addWidget(BPrzenies);
    barLayout->addWidget(RStruktura);
    barLayout->addWidget(RWszystkie);
    barLayout->addWidget(BProgram);
    barLayout->addStretch(1);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(search);
    rightLayout->addWidget(DS, 1);
    rightLayout->addWidget(DBNavigator1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TREE);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ScaledWidth(200), ScaledWidth(480)});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
    resize(ScaledWidth(720), 480);

    // A scroll area reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen.
    connect(TREE, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { MenuTree->popup(TREE->viewport()->mapToGlobal(pos)); });
    connect(ANowy, &QAction::triggered, this, &TMATRYCAF1::Nowy);
    connect(ANowyPodrzedny, &QAction::triggered, this, &TMATRYCAF1::NowyPodrzedny);
    connect(AKasuj, &QAction::triggered, this, &TMATRYCAF1::Kasuj);
    connect(TREE, &CategoryTreeWidget::labelEdited, this, &TMATRYCAF1::EdycjaZakonczona);
    connect(TREE, &CategoryTreeWidget::nodeDropped, this, &TMATRYCAF1::PrzeniesKategorie);
    connect(TREE, &CategoryTreeWidget::skillsDropped, this, &TMATRYCAF1::PrzypiszUmiejetnosci);
    connect(TREE, &QTreeWidget::currentItemChanged, this, [this] { OdswiezListe(); });
    // clicked fires on user action only, so the setChecked in BudujDrzewo starts no extra reload.
    connect(RStruktura, &QRadioButton::clicked, this, &TMATRYCAF1::OdswiezListe);
    connect(RWszystkie, &QRadioButton::clicked, this, &TMATRYCAF1::OdswiezListe);
    connect(EFraza, &QLineEdit::textChanged, this, &TMATRYCAF1::SzukajChanged);
    connect(BPrzenies, &QPushButton::clicked, this, &TMATRYCAF1::Przenies);
    connect(BProgram, &QPushButton::clicked, this, &TMATRYCAF1::ProgramSzkolenia);

    // Moves by delta and stops at the ends: with 5 rows and row 4 current, +1 gives clamp(5, 0, 4)
    // = 4. The check for rows is needed because an empty grid would give clamp an upper bound of
    // -1, below its lower bound.
    const auto step = [this](int delta) {
        const int rows = DS->model()->totalRowCount();
        if (rows > 0)
            DS->setCurrentRow(std::clamp(DS->currentRow() + delta, 0, rows - 1));
    };
    connect(NavFirst, &QToolButton::clicked, this, [this] {
        if (DS->model()->totalRowCount() > 0)
            DS->setCurrentRow(0);
    });
    connect(NavPrior, &QToolButton::clicked, this, [step] { step(-1); });
    connect(NavNext, &QToolButton::clicked, this, [step] { step(1); });
    connect(NavLast, &QToolButton::clicked, this, [this] {
        if (DS->model()->totalRowCount() > 0)
            DS->setCurrentRow(DS->model()->totalRowCount() - 1);
    });
    connect(NavInsert, &QToolButton::clicked, this, [this] { DS->insertRow(); });
    connect(NavDelete, &QToolButton::clicked, this, [this] { DS->deleteCurrentRow(); });
    connect(NavEdit, &QToolButton::clicked, this, [this] {
        const QModelIndex index = DS->view()->currentIndex();
        if (index.isValid())
            DS->view()->edit(index);
    });
    connect(NavPost, &QToolButton::clicked, this, &TMATRYCAF1::finishGridEdit);
    connect(NavCancel, &QToolButton::clicked, this, [this] {
        // The open cell editor is dropped as Escape drops it.
        if (QWidget *editor = QApplication::focusWidget(); editor && DS->view()->isAncestorOf(editor)) {
            // isAncestorOf is false for the view itself, so a key is sent only when a widget
            // inside the grid has the focus.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(editor, &escape);
        }
    });
}

// Accepts nullptr, so the parent of a top-level node and a drop on empty space both give 0 without
// a check by the caller.
int TMATRYCAF1::categoryOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, CategoryRole).toInt() : 0;
}

// No value and 0 differ: "Pozostałe" or a node not stored yet filters by category 0, while no
// current node means no filter even under RStruktura.
std::optional<int> TMATRYCAF1::listCategory() const
{
    if (!RStruktura->isChecked() || !TREE->currentItem())
        return std::nullopt;
    return categoryOf(TREE->currentItem());
}

// Runs at each showing, so the kept window reads the tree and the list afresh when it is opened
// again.
void TMATRYCAF1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The cell edit is ended and an untouched new row dropped while the model is still open; closing
// it comes last.
void TMATRYCAF1::hideEvent(QHideEvent *event)
{
    finishGridEdit();
    DS->dropUntouchedNewRow();
    DS->model()->close();
    QDialog::hideEvent(event);
}

void TMATRYCAF1::FormShow()
{
    // The phrase has the focus, so no node is selected by the tree taking it.
    EFraza->setFocus();
    // Has to precede the list, because it may check RStruktura, which listCategory reads.
    BudujDrzewo();
    OdswiezListe();
}

void TMATRYCAF1::BudujDrzewo()
{
    // Clearing and filling the tree can change the current node, and each change would reload the
    // list through currentItemChanged. The view still updates, as it follows the model's signals,
    // not the widget's.
    const QSignalBlocker blocker(TREE);
    // Cleared before the reading, so a failed read leaves an empty tree and not an outdated one.
    TREE->clear();
    CategoryTree tree;
    try {
        tree = ReadCategoryTree(dataModule().POLACZENIE());
    } catch (...) {
        reportCurrentException();
        return;
    }
    for (const CategoryNode &node : std::as_const(tree.top)) {
        QTreeWidgetItem *item = newNode(node.name, node.id);
        // Attached before its children are added, so that addNodes can expand it.
        TREE->addTopLevelItem(item);
        addNodes(item, node.children);
    }
    if (!tree.others.isEmpty()) {
        // "Pozostałe" holds no category and keeps its name.
        QTreeWidgetItem *others = newNode(othersCaption(), 0);
        // With id 0, an edited label would be taken by EdycjaZakonczona for a new category and
        // inserted.
        others->setFlags(others->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsDragEnabled));
        TREE->addTopLevelItem(others);
        // These nodes keep the full flags, so they can be renamed or dragged onto another
        // category.
        for (const CategoryNode &node : std::as_const(tree.others))
            others->addChild(newNode(node.name, node.id));
        others->setExpanded(true);
    }
    if (TREE->topLevelItemCount() > 0)
        RStruktura->setChecked(true);
}

void TMATRYCAF1::OdswiezListe()
{
    const std::optional<int> category = listCategory();
    // The statement and its bindings are both built from the same category value, so they must not
    // be fed from separate calls of listCategory.
    DS->setQuery(dataModule().POLACZENIE(), SkillsListSql(category), SkillsListBindings(category));
    // Cell changes, new rows and deletions all go to mu_umiej by PMU_ID, whatever filter the list
    // was read with.
    DS->model()->setCellWriter(GridQueryModel::tableWriter(dataModule().POLACZENIE(), u"mu_umiej"_s, u"PMU_ID"_s));
    DS->model()->setRowInserter(GridQueryModel::tableInserter(dataModule().POLACZENIE(), u"mu_umiej"_s, u"PMU_ID"_s));
    DS->model()->setRowDeleter(GridQueryModel::tableDeleter(dataModule().POLACZENIE(), u"mu_umiej"_s, u"PMU_ID"_s));
    try {
        DS->open(u"PMU_NAZWA"_s);
    } catch (...) {
        reportCurrentException();
    }
}

// Adds a top-level node with id 0 and stores nothing; the row is inserted when the label edit
// ends. After Escape the node stays unstored until a later edit, and the next BudujDrzewo drops
// it.
void TMATRYCAF1::Nowy()
{
    QTreeWidgetItem *item = newNode(u"Nowy"_s, 0);
    TREE->addTopLevelItem(item);
    TREE->setCurrentItem(item);
    if (editNewNodes && TREE->isVisible())
        TREE->editItem(item);
}

void TMATRYCAF1::NowyPodrzedny()
{
    QTreeWidgetItem *parent = TREE->currentItem();
    if (!parent) {
        Nowy();
        return;
    }
    QTreeWidgetItem *item = newNode(u"Nowy"_s, 0);
    parent->addChild(item);
    // A node under a collapsed parent would not be visible for its label editor.
    parent->setExpanded(true);
    TREE->setCurrentItem(item);
    if (editNewNodes && TREE->isVisible())
        TREE->editItem(item);
}

void TMATRYCAF1::Kasuj()
{
    QTreeWidgetItem *item = TREE->currentItem();
    if (!item || !askDestructive(u"Czy skasować pozycję "_s + item->text(0), u"Program"_s, MessageIcon::Question))
        return;
    try {
        // A node that was never stored has no row to delete and only leaves the tree.
        if (categoryOf(item) > 0)
            DeleteCategory(dataModule().POLACZENIE(), categoryOf(item));
    } catch (...) {
        reportCurrentException();
        return;
    }
    // Reached only after the database accepted the deletion. Deleting the item takes it out of the
    // tree together with its child nodes.
    delete item;
}

void TMATRYCAF1::EdycjaZakonczona(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString text = item->text(0);
    try {
        // The id decides the statement. A new node under category 7 is inserted with parent 7; if
        // the insert returns 12, the node holds 12 and its next edit renames category 12. A failed
        // insert leaves 0, so the next edit tries again.
        const int category = categoryOf(item);
        if (category > 0) {
            RenameCategory(dataModule().POLACZENIE(), category, text);
        } else {
            const int id = InsertCategory(dataModule().POLACZENIE(), categoryOf(item->parent()), text);
            item->setData(0, CategoryRole, id);
        }
    } catch (...) {
        reportCurrentException();
    }
}

// Stores the move first and changes the tree only when MoveCategory answers Moved. With A > B > C,
// dropping A on C is refused because the walk up from C meets A, which would close a loop;
// dropping C on A goes on.
void TMATRYCAF1::PrzeniesKategorie(QTreeWidgetItem *dragged, QTreeWidgetItem *target)
{
    const int category = categoryOf(dragged);
    // A node dropped on itself or into its own subtree stays where it is.
    if (category <= 0 || isWithin(target, dragged))
        return;
    try {
        if (MoveCategory(dataModule().POLACZENIE(), category, categoryOf(target)) != CategoryMove::Moved)
            return;
    } catch (...) {
        reportCurrentException();
        return;
    }
    // Detaching the node would make another one current and reload the list for it in between.
    const QSignalBlocker blocker(TREE);
    // The node must be detached first, since addChild and addTopLevelItem ignore an item that
    // still belongs to a tree.
    if (QTreeWidgetItem *parent = dragged->parent())
        parent->removeChild(dragged);
    else
        TREE->takeTopLevelItem(TREE->indexOfTopLevelItem(dragged));
    if (target)
        target->addChild(dragged);
    else
        TREE->addTopLevelItem(dragged);
    // The tree reports its current node as the dragged one, so this restores the selection and the
    // list already shown still fits it.
    TREE->setCurrentItem(dragged);
}

// Needs a stored category as target, so a drop on "Pozostałe", on an unstored node or on empty
// space changes nothing.
void TMATRYCAF1::PrzypiszUmiejetnosci(QTreeWidgetItem *target)
{
    const int category = categoryOf(target);
    GridQueryModel *model = DS->model();
    if (category <= 0 || !model->isOpen() || model->totalRowCount() == 0)
        return;
    finishGridEdit();
    try {
        // Without marks the current row is marked, so one skill and several take the same path
        // through markedKeys.
        if (model->markedCount() == 0)
            model->setMarked(DS->currentRow(), true);
        QList<int> skills;
        for (const QVariant &key : model->markedKeys())
            skills.append(key.toInt());
        AssignSkillsToCategory(dataModule().POLACZENIE(), skills, category);
    } catch (...) {
        reportCurrentException();
    }
    // Runs after a failure too, so the marks do not carry over into the next drop or into
    // Przenies.
    model->clearMarks();
    // Under RStruktura the assigned skills may no longer belong to the category shown.
    OdswiezListe();
}

// Edits PMU_PROGRAM of the current skill in a separate record buffer, not through the grid; the
// open cell edit is ended before that buffer reads the row.
void TMATRYCAF1::ProgramSzkolenia()
{
    const QVariant key = DS->currentKey();
    if (!key.isValid())
        return;
    finishGridEdit();
    RecordBuffer source(u"mu_umiej"_s);
    source.setDatabase(dataModule().POLACZENIE());
    try {
        source.openKey(key);
    } catch (...) {
        reportCurrentException();
        return;
    }
    TSYSF34 &dialog = SYSF34();
    dialog.OPIS = u"Program szkolenia"_s;
    dialog.ZRODLO = &source;
    dialog.POLE = u"PMU_PROGRAM"_s;
    dialog.TRYB = 2;
    showModal(dialog);
    try {
        // Posts only when the buffer is in editing state after the dialog closes; otherwise there
        // is nothing to write.
        if (source.isEditing()) {
            DefaultNullFields(source);
            source.post();
        }
    } catch (...) {
        reportCurrentException();
    }
    // source lives only for this call, so the dialog must not keep its address.
    dialog.ZRODLO = nullptr;
}

// Hands over the marked skills only; unlike a drop on the tree, the current row does not stand in
// for missing marks. Clearing first keeps ids of an earlier choice out of the result.
void TMATRYCAF1::Przenies()
{
    finishGridEdit();
    ChosenIdList().clear();
    try {
        if (DS->model()->isOpen())
            ChooseIds(DS->model()->markedKeys());
    } catch (...) {
        reportCurrentException();
    }
    // Hides the window, and hideEvent closes the model, so the marks have to be read before this.
    accept();
}

// Searches only the rows the list currently holds. Without a match the current row stays where it
// is.
void TMATRYCAF1::SzukajChanged(const QString &phrase)
{
    if (!DS->model()->isOpen())
        return;
    if (const std::optional<int> row = DS->model()->locate(u"PMU_NAZWA"_s, phrase))
        DS->setCurrentRow(*row);
}

void TMATRYCAF1::finishGridEdit()
{
    DS->finishEditing();
}

// Watches the grid's viewport for a left-button drag. Presses and releases go on to the grid, so
// selecting and editing work as usual.
bool TMATRYCAF1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DS->view()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_pressed = mouse->button() == Qt::LeftButton;
            m_pressPos = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        } else if (event->type() == QEvent::MouseMove && m_pressed) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // manhattanLength adds both axes: a press at (100, 50) and a move to (106, 54) gives 6
            // + 4 = 10, which reaches Qt's default distance of 10.
            if ((mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // Reset before the drag starts, because the drag takes the mouse over and the
                // release may never reach this filter.
                m_pressed = false;
                startSkillsDrag();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMATRYCAF1::startSkillsDrag()
{
    if (!DS->model()->isOpen() || DS->model()->totalRowCount() == 0)
        return;
    auto *drag = new QDrag(DS);
    auto *data = new QMimeData;
    // The tree checks only that this format is present; the content names the key column and
    // carries no ids.
    data->setData(QString::fromLatin1(CategoryTreeWidget::SkillsMimeType), QByteArrayLiteral("PMU_ID"));
    drag->setMimeData(data);
    // Returns only when the drag has ended, so a drop on the tree runs PrzypiszUmiejetnosci inside
    // this call.
    drag->exec(Qt::CopyAction);
}

TMATRYCAF1 &MATRYCAF1()
{
    return keptWindow<TMATRYCAF1>();
}

// Closing the window other than through Przenies leaves ChosenIdList as it was, which is why the
// caller has to empty it first.
void ShowSkillsDictionary(QWidget *owner)
{
    TMATRYCAF1 &form = MATRYCAF1();
    FitAndCentre(&form, owner);
    showModal(form);
}

} // namespace tmr::employees
