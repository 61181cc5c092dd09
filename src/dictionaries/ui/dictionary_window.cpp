#include "dictionaries/ui/dictionary_window.h"

#include "dictionaries/dictionary_import.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/attachments/attachments.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_print.h"
#include "foundation/login/maker_service.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/grid/grid_item_delegate.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

const QString markField = QString::fromUtf16(MarkField);
const QString codeField = u"SLO_KOD"_s;
const QString nameField = u"SLO_NAZWA"_s;
const QString colourField = u"SLO_KOLOR"_s;
const QString attachmentField = u"SLO_PAR6"_s; // the file of kind 137
const QString gridName = u"DS"_s;

// The frozen-column option, remembered across showings and kinds.
QString &rememberedFixedField()
{
    static QString field;
    return field;
}

QString fieldOf(const QModelIndex &index)
{
    return index.model() ? index.model()->headerData(index.column(), Qt::Horizontal, GridQueryModel::FieldNameRole)
                               .toString()
                         : QString();
}

// The cells of the dictionary grid: the colour column painted in the row's
// colour (its number does not show), and editors bounded by the kind's
// field lengths and edit masks, with the kind's editor hints.
class DictionaryDelegate : public GridItemDelegate
{
public:
    DictionaryDelegate(DataGrid *grid, TSLOWNIKF *window)
        : GridItemDelegate(grid), m_window(window)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant colour = index.data(Qt::EditRole);
        if (fieldOf(index) == colourField && !colour.isNull()) {
            painter->fillRect(option.rect, toQColor(WindowsColor(colour.toLongLong()), option.palette));
            return;
        }
        GridItemDelegate::paint(painter, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = GridItemDelegate::createEditor(parent, option, index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        const DictionaryColumn *column = m_window->layout().column(fieldOf(index));
        if (!edit || !column)
            return editor;
        if (!column->mask.isEmpty())
            edit->setInputMask(InputMaskOf(column->mask));
        else if (column->length > 0)
            edit->setMaxLength(column->length);
        if (m_window->layout().editorHints && !column->hint.isEmpty())
            edit->setToolTip(column->hint);
        return editor;
    }

private:
    TSLOWNIKF *m_window;
};

QToolButton *navigatorButton(QWidget *parent, const QString &name, const QIcon &icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Two overlapping sheets: "Kopiuj wiersz" where the icon theme has no
// "edit-copy" (a reload arrow would promise a refresh).
QIcon copyIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    for (const QPoint corner : {QPoint(1, 1), QPoint(6, 5)}) {
        painter.setBrush(Qt::white);
        painter.drawRect(QRect(corner, QSize(8, 9)));
        for (int line = 3; line <= 7; line += 2)
            painter.drawLine(corner + QPoint(2, line), corner + QPoint(6, line));
    }
    return QIcon(pixmap);
}

// The fixed first line of the printout: the suite and the maker's contact.
QString suiteLine()
{
    const QString contact = makerService().supportContact;
    return contact.isEmpty() ? u"System ORB"_s : u"System ORB - "_s + contact;
}

} // namespace

TSLOWNIKF::TSLOWNIKF(QWidget *parent)
    : QDialog(parent),
      ID(m_call.ID),
      SLOWNIK(m_call.SLOWNIK),
      TRYB(m_call.TRYB),
      NAZWA(m_call.NAZWA),
      OZNACZONE_KOD(m_call.OZNACZONE_KOD),
      KOD(m_call.KOD)
{
    setObjectName(u"SLOWNIKF"_s);
    m_caption = dictionaryWindowCaption();
    setWindowTitle(m_caption);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    const QStyle *look = DBNavigator1->style();
    NavFirst = navigatorButton(DBNavigator1, u"NavFirst"_s, look->standardIcon(QStyle::SP_MediaSkipBackward),
                               u"Pierwszy"_s);
    NavLast = navigatorButton(DBNavigator1, u"NavLast"_s, look->standardIcon(QStyle::SP_MediaSkipForward),
                              u"Ostatni"_s);
    NavInsert = navigatorButton(DBNavigator1, u"NavInsert"_s, look->standardIcon(QStyle::SP_FileDialogNewFolder),
                                u"Wstaw"_s);
    NavDelete = navigatorButton(DBNavigator1, u"NavDelete"_s, look->standardIcon(QStyle::SP_TrashIcon), u"Skasuj"_s);
    NavRefresh = navigatorButton(DBNavigator1, u"NavRefresh"_s, QIcon::fromTheme(u"edit-copy"_s, copyIcon()),
                                 u"Kopiuj wiersz"_s);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    navigator->setSpacing(0);
    for (QToolButton *button : {NavFirst, NavLast, NavInsert, NavDelete, NavRefresh})
        navigator->addWidget(button);
    // The style draws no focus on a flat tool button: Tab would go unseen.
    DBNavigator1->setStyleSheet(u"QToolButton:focus { border: 1px solid palette(highlight); }"_s);

    BPrzenies = new QPushButton(u"Przenieś dane"_s, this);
    BPrzenies->setObjectName(u"BPrzenies"_s);
    BDrukuj = new QPushButton(u"Drukuj"_s, this);
    BDrukuj->setObjectName(u"BDrukuj"_s);
    BExcel = new QPushButton(u"Excel"_s, this);
    BExcel->setObjectName(u"BExcel"_s);
    BExcel->setToolTip(u"Eksport do Excel"_s);
    BImport = new QPushButton(u"Excel"_s, this);
    BImport->setObjectName(u"BImport"_s);
    BImport->setToolTip(u"Import z Excel"_s);
    BOpis = new QPushButton(u"Opis kolumny"_s, this);
    BOpis->setObjectName(u"BOpis"_s);
    BOpis->hide();
    for (QPushButton *button : {BPrzenies, BDrukuj, BExcel, BImport, BOpis})
        button->setAutoDefault(false);

    GSzukaj = new QGroupBox(u" Szukaj :"_s, this);
    GSzukaj->setObjectName(u"GSzukaj"_s);
    EFraza = new QLineEdit(GSzukaj);
    EFraza->setObjectName(u"EFraza"_s);
    LKolumna = new QLabel(u"Kolumna : Kod"_s, GSzukaj);
    LKolumna->setObjectName(u"LKolumna"_s);
    auto *search = new QHBoxLayout(GSzukaj);
    search->addWidget(new QLabel(u"Fraza :"_s, GSzukaj));
    search->addWidget(EFraza, 1);
    search->addWidget(LKolumna);

    auto *bar = new QHBoxLayout;
    bar->addWidget(DBNavigator1);
    for (QPushButton *button : {BPrzenies, BDrukuj, BExcel, BImport, BOpis})
        bar->addWidget(button);
    bar->addStretch();

    DS = new DataGrid(this);
    DS->setObjectName(gridName);
    auto *delegate = new DictionaryDelegate(DS, this);
    DS->view()->setItemDelegate(delegate);
    DS->frozenView()->setItemDelegate(delegate);

    auto *layout = new QVBoxLayout(this);
    // Each kind gives the window its width, narrower than the bar if need be.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addLayout(bar);
    layout->addWidget(GSzukaj);
    layout->addWidget(DS, 1);

    PopupZalacznik = new QMenu(this);
    PopupZalacznik->setObjectName(u"PopupZalacznik"_s);
    APodglad = PopupZalacznik->addAction(u"Podgląd"_s);
    APodglad->setObjectName(u"APodglad"_s);
    ADodaj = PopupZalacznik->addAction(u"Dodaj"_s);
    ADodaj->setObjectName(u"ADodaj"_s);
    AKasuj = PopupZalacznik->addAction(u"Kasuj"_s);
    AKasuj->setObjectName(u"AKasuj"_s);
    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(u"PopupGrid"_s);
    AEkran = PopupGrid->addAction(u"Ekran"_s);
    AEkran->setObjectName(u"AEkran"_s);
    AZablokowane = PopupGrid->addAction(u"Zablokowane kolumny"_s);
    AZablokowane->setObjectName(u"AZablokowane"_s);
    AZablokowane->setCheckable(true);
    APrzywroc = PopupGrid->addAction(u"Przywróć domyślny układ ekranu"_s);
    APrzywroc->setObjectName(u"APrzywroc"_s);

    connect(NavFirst, &QToolButton::clicked, this, &TSLOWNIKF::Pierwszy);
    connect(NavLast, &QToolButton::clicked, this, &TSLOWNIKF::Ostatni);
    connect(NavInsert, &QToolButton::clicked, this, &TSLOWNIKF::Wstaw);
    connect(NavDelete, &QToolButton::clicked, this, &TSLOWNIKF::Skasuj);
    connect(NavRefresh, &QToolButton::clicked, this, &TSLOWNIKF::KopiujWiersz);
    connect(BPrzenies, &QPushButton::clicked, this, &TSLOWNIKF::PrzeniesDane);
    connect(BDrukuj, &QPushButton::clicked, this, &TSLOWNIKF::Drukuj);
    connect(BExcel, &QPushButton::clicked, this, [this] { EksportExcel(); });
    connect(BImport, &QPushButton::clicked, this, &TSLOWNIKF::ImportExcel);
    connect(BOpis, &QPushButton::clicked, this, &TSLOWNIKF::OpisKolumny);
    connect(EFraza, &QLineEdit::textChanged, this, &TSLOWNIKF::Szukaj);
    connect(DS, &DataGrid::sortCaptionChanged, LKolumna, &QLabel::setText);
    connect(DS->model(), &GridQueryModel::newRowWritten, this, [this](const QVariant &key) { positionOn(key.toInt()); });
    connect(DS->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
        if (DS->model()->newRow() == first)
            m_pendingShown = DS->model()->newRowValues();
    });
    connect(DS, &DataGrid::currentRowChanged, this, [this] {
        if (DS->model()->newRow())
            QTimer::singleShot(0, this, &TSLOWNIKF::newRowLeft);
    });
    connect(DS, &DataGrid::emptyAreaClicked, this, [this](const QPoint &pos) { PopupGrid->popup(pos); });
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        // Escape reaches the window's rule for a pending row before the grid.
        view->installEventFilter(this);
        // A double click chooses, on a check box too, which it leaves alone.
        SetDoubleClickChooses(view);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                DSDblClick(index.row(), index.column());
        });
    }
    connect(AEkran, &QAction::triggered, this, [this] { Ekran(); });
    connect(AZablokowane, &QAction::toggled, this, &TSLOWNIKF::ZablokowaneKolumny);
    connect(APrzywroc, &QAction::triggered, this, &TSLOWNIKF::PrzywrocUklad);
    connect(APodglad, &QAction::triggered, this, &TSLOWNIKF::ZalacznikPodglad);
    connect(ADodaj, &QAction::triggered, this, &TSLOWNIKF::ZalacznikDodaj);
    connect(AKasuj, &QAction::triggered, this, &TSLOWNIKF::ZalacznikKasuj);

    resize(ScaledWidth(350), 450);
}

TSLOWNIKF::~TSLOWNIKF() = default;

QString TSLOWNIKF::kindKey() const
{
    return QString::number(SLOWNIK);
}

int TSLOWNIKF::currentId() const
{
    if (!DS->model()->isOpen())
        return 0;
    return DS->currentKey().toInt();
}

// ---------------------------------------------------------------- showing

void TSLOWNIKF::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TSLOWNIKF::FormShow()
{
    m_memo = false;
    // A user whose access level allows only viewing browses and chooses
    // entries but changes none.
    m_viewOnly = IsViewOnlyAccessLevel();
    for (QToolButton *button : {NavInsert, NavDelete, NavRefresh})
        button->setEnabled(!m_viewOnly);
    BImport->setEnabled(!m_viewOnly);
    ADodaj->setEnabled(!m_viewOnly);
    AKasuj->setEnabled(!m_viewOnly);
    DS->model()->close();
    Showing showing;
    try {
        showing = m_call.prepareShowing(m_caption);
    } catch (...) {
        reportCurrentException();
        return;
    }
    const DictionaryLayout &kind = m_call.layout();
    m_memo = kind.memo;
    m_caption = kind.caption;
    resize(ScaledWidth(kind.width), height());

    QList<GridColumnSpec> specs;
    GridColumnSpec mark;
    mark.field = markField;
    mark.caption = QString::fromUtf16(MarkCaption);
    mark.width = 25;
    mark.visible = showing.selectionShown;
    mark.readOnly = false;
    mark.sortable = false;
    specs.append(mark);
    for (const DictionaryColumn &column : kind.columns) {
        GridColumnSpec spec;
        spec.field = column.field;
        spec.caption = column.title;
        spec.group = column.header;
        spec.width = column.width;
        spec.visible = column.visible;
        spec.readOnly = m_viewOnly || column.field == u"SLO_ID"_s;
        spec.checkBox = column.checkBox;
        spec.checkBoxValues = CheckBoxValues::parse(u"1;0"_s);
        spec.pickList = column.source == PickSource::None ? column.pickList : m_call.readPickList(column);
        specs.append(spec);
    }
    DS->setColumnSpecs(specs);
    DS->setOrderFields(u"SLO_KOD,SLO_NAZWA"_s);
    DS->setQuery(m_call.database(), m_call.listSql(), m_call.listBindings());
    DS->model()->setKeyField(u"SLO_ID"_s);
    DS->model()->setCellWriter([this](const QVariant &key, const QString &field, const QVariant &value) {
        writeCell(key, field, value);
    });
    // Insert and "Kopiuj wiersz" show a new row that is written when it is
    // left or the window closes, once it holds a code or a name; Escape drops
    // it; Ctrl+Delete deletes as "Skasuj" does.
    DS->model()->setNewRowWriter([this](const QVariantMap &values) -> QVariant {
        const int id = m_call.insertEntry(values);
        return id > 0 ? QVariant(id) : QVariant();
    });
    DS->model()->setRowDeleter([this](const QVariant &key) { m_call.removeRow(key.toInt()); });
    DS->setRowInsertDelete(!m_viewOnly);
    DS->setNewRowValues([this] { return proposedRow(); });
    try {
        DS->open(DictionaryCall::defaultOrder());
    } catch (...) {
        reportCurrentException();
        return;
    }
    DS->applyColumnSpecs();
    for (const int id : std::as_const(showing.preselected))
        DS->model()->setKeyMarked(id, true);
    positionOn(showing.positionId);

    setWindowTitle(ServiceCaption(m_caption, objectName()));
    DS->loadSaveLayout(objectName(), gridName, GridLoad, kindKey());
    // The caller decides the selection column, whatever the stored layout says.
    DS->setColumnVisible(markField, showing.selectionShown);
    SyncGridMarkOption(*DS);
    for (const DictionaryColumn &column : kind.columns)
        setColumnHint(*DS, column.field, column.field);
    TSYSF38::LadujUstawienia(this, DS, kindKey());
    DS->setFixedField(AZablokowane->isChecked() ? rememberedFixedField() : QString());

    BOpis->setVisible(wSYSTEM.get(SystemSlot::SiteVariant) == QString::fromUtf16(SiteBredmor));
    LKolumna->setText(u"Kolumna : Kod"_s);
    const QSignalBlocker blocker(EFraza);
    EFraza->clear();

    FitAndCentre(this);
    QString state;
    try {
        LoadSaveWindowPlacement(this, true, state, kindKey());
    } catch (...) {
        reportCurrentException();
    }
    // Every showing starts in the grid, wherever the last one left the focus.
    DS->view()->setFocus();
}

void TSLOWNIKF::positionOn(int id)
{
    if (DS->model()->totalRowCount() == 0)
        return;
    const std::optional<int> row = id > 0 ? DS->model()->rowOfKey(id) : std::nullopt;
    DS->setCurrentRow(row.value_or(0));
}

void TSLOWNIKF::reload(int keepId)
{
    const QVariantList marks = DS->model()->markedKeys();
    DS->open(DictionaryCall::defaultOrder());
    for (const QVariant &key : marks)
        DS->model()->setKeyMarked(key, true);
    positionOn(keepId);
}

void TSLOWNIKF::scheduleReload()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadPending = false;
        if (DS->model()->isOpen())
            reload(currentId());
    });
}

// ---------------------------------------------------------------- editing

void TSLOWNIKF::writeCell(const QVariant &key, const QString &field, const QVariant &value)
{
    const int id = key.toInt();
    if (m_viewOnly) {
        scheduleReload();
        return;
    }
    const std::optional<QVariant> accepted = m_call.acceptedValue(id, field, value);
    if (!accepted) {
        // Refused without a word: the grid shows the stored row again.
        scheduleReload();
        return;
    }
    m_call.writeField(id, field, *accepted);
    // The grid shows what was stored: a cut or trimmed value, or the
    // composed name rebuilt with this change.
    if (*accepted != value || m_call.rebuildsComposedName(field))
        scheduleReload();
}

void TSLOWNIKF::Pierwszy()
{
    if (DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(0);
}

void TSLOWNIKF::Ostatni()
{
    if (DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(DS->model()->totalRowCount() - 1);
}

QVariantMap TSLOWNIKF::proposedRow() const
{
    try {
        return m_call.newRowValues();
    } catch (...) {
        // Without a proposed code the row starts empty.
        reportCurrentException();
        return {};
    }
}

void TSLOWNIKF::Wstaw()
{
    if (m_viewOnly || !DS->model()->isOpen())
        return;
    DS->showNewRow(proposedRow());
}

void TSLOWNIKF::Skasuj()
{
    if (m_viewOnly || !DS->model()->isOpen())
        return;
    DS->deleteCurrentRow();
}

void TSLOWNIKF::KopiujWiersz()
{
    const int source = currentId();
    if (m_viewOnly || source <= 0)
        return;
    QVariantMap values;
    try {
        values = m_call.copyValues(source);
    } catch (...) {
        reportCurrentException();
        return;
    }
    if (!values.isEmpty())
        DS->showNewRow(values);
}

void TSLOWNIKF::newRowLeft()
{
    const std::optional<int> row = DS->model()->newRow();
    if (!row || DS->currentRow() == *row)
        return;
    // Written as a whole now it is left; the cursor stays on the row it went to.
    const int target = currentId();
    if (DS->model()->postNewRow()) {
        positionOn(target);
        return;
    }
    // Refused (the reason was shown): back to it, so it can be put right.
    // One without code and name stays pending and is not kept.
    if (const std::optional<int> pending = DS->model()->newRow();
        pending && !m_call.isBlankEntry(DS->model()->newRowValues()))
        DS->setCurrentRow(*pending);
}

void TSLOWNIKF::DSDblClick(int row, int column)
{
    if (row < 0 || column < 0)
        return;
    if (DS->captionOf(column) == u"Kolor"_s) {
        chooseColour(row);
        return;
    }
    if (m_memo) {
        editMemo();
        return;
    }
    if (DS->captionOf(column) == u"Załącznik"_s) {
        if (!PopupZalacznik->actions().isEmpty())
            PopupZalacznik->popup(QCursor::pos());
        return;
    }
    PrzeniesDane();
}

std::optional<WindowsColor> TSLOWNIKF::ChooseColour(WindowsColor current)
{
    const std::optional<QColor> chosen = askColor(this, toQColor(current));
    if (!chosen)
        return std::nullopt;
    return fromQColor(*chosen);
}

void TSLOWNIKF::chooseColour(int row)
{
    const int column = DS->columnOf(colourField);
    if (m_viewOnly || column < 0)
        return;
    const WindowsColor current = WindowsColor(DS->model()->value(row, column).toLongLong());
    const std::optional<WindowsColor> chosen = ChooseColour(current);
    if (chosen)
        DS->model()->setData(DS->model()->index(row, column), int(*chosen), Qt::EditRole);
}

// ---------------------------------------------------------------- attachments

void TSLOWNIKF::ZalacznikPodglad()
{
    const int id = currentId();
    if (id <= 0)
        return;
    QString path = m_call.readRow(id).value(attachmentField).toString();
    if (path.isEmpty())
        return;
    ObjectAttachments(OpenAttachment, DictionaryObjectKind, id, {}, path, 0, {});
}

void TSLOWNIKF::ZalacznikDodaj()
{
    const int id = currentId();
    if (m_viewOnly || id <= 0)
        return;
    QString path;
    const QString name = m_call.readRow(id).value(u"SLO_NAZWA"_s).toString();
    if (ObjectAttachments(AttachChosenFiles, DictionaryObjectKind, id, {}, path, 0, name) <= 0)
        return;
    try {
        m_call.writeField(id, attachmentField, path);
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"wpisu słownika"_s);
    }
    reload(id);
}

void TSLOWNIKF::ZalacznikKasuj()
{
    const int id = currentId();
    if (m_viewOnly || id <= 0)
        return;
    try {
        m_call.writeField(id, attachmentField, QString());
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"wpisu słownika"_s);
    }
    reload(id);
}

void TSLOWNIKF::editMemo()
{
    const int id = currentId();
    if (id <= 0)
        return;
    RecordBuffer row(u"slownik"_s);
    row.setDatabase(m_call.database());
    row.openKey(id);
    TSYSF34 &editor = SYSF34();
    editor.ZRODLO = &row;
    editor.POLE = u"SLO_TEXT"_s;
    editor.TRYB = m_viewOnly ? 1 : 2;
    editor.OPIS = u"Tekst"_s;
    showModal(editor);
    editor.ZRODLO = nullptr;
    if (row.isEditing()) {
        DefaultNullFields(row);
        try {
            row.post();
        } catch (...) {
            ReportWriteError(WriteAction::Save, u"tekstu wpisu słownika"_s);
        }
    }
}

// ---------------------------------------------------------------- choosing and closing

void TSLOWNIKF::PrzeniesDane()
{
    QList<int> selected;
    if (DS->model()->isOpen()) {
        for (const QVariant &key : DS->model()->markedKeys())
            selected.append(key.toInt());
    }
    ChoiceColumns columns;
    columns.selection = DS->isColumnVisible(markField);
    columns.code = DS->isColumnVisible(codeField);
    columns.name = DS->isColumnVisible(nameField);
    m_call.choose(selected, currentId(), columns);
    done(Chosen);
}

bool TSLOWNIKF::pendingRowTyped() const
{
    if (!DS->model()->newRow())
        return false;
    const QVariantMap values = DS->model()->newRowValues();
    return values != m_pendingShown && !m_call.isBlankEntry(values);
}

void TSLOWNIKF::dropPendingRow()
{
    const std::optional<int> row = DS->model()->newRow();
    if (!row)
        return;
    m_currentDropped = m_currentDropped || DS->currentRow() == *row;
    DS->model()->dropNewRow();
    if (DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(DS->model()->totalRowCount() - 1);
}

bool TSLOWNIKF::escapePendingRow()
{
    if (!DS->model()->newRow())
        return false;
    // Typing is not dropped without the question; "Tak" writes the row as
    // leaving it does (refused: the cursor back on it).
    if (pendingRowTyped() && askSaveChanges()) {
        if (!DS->model()->postNewRow()) {
            if (const std::optional<int> pending = DS->model()->newRow())
                DS->setCurrentRow(*pending);
        }
    } else {
        dropPendingRow();
        m_currentDropped = false;
    }
    DS->view()->setFocus();
    return true;
}

void TSLOWNIKF::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && escapePendingRow())
        return;
    QDialog::keyPressEvent(event);
}

bool TSLOWNIKF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == DS->view() || watched == DS->frozenView())) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && escapePendingRow())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSLOWNIKF::done(int result)
{
    // Closing without a choice: a pending row nobody typed into goes; one
    // typed into is written or dropped as the user answers.
    if (result != Chosen && DS->model()->newRow()) {
        if (!pendingRowTyped() || !askSaveChanges()) {
            dropPendingRow();
        } else if (!DS->model()->postNewRow()) {
            // Refused (the reason was shown): the window stays on the row.
            if (const std::optional<int> pending = DS->model()->newRow())
                DS->setCurrentRow(*pending);
            return;
        }
    }
    FormClose();
    QDialog::done(result);
    FormHide();
}

void TSLOWNIKF::FormClose()
{
    try {
        // A new row is written as it stands; one without code and name, or
        // refused, is not kept (nothing is chosen when it was current).
        if (DS->model()->newRow()) {
            const bool onNewRow = DS->currentRow() == *DS->model()->newRow();
            const std::optional<QVariant> written = DS->model()->postNewRow();
            if (!written)
                DS->model()->dropNewRow();
            m_currentDropped = onNewRow && !written;
        }
        QString state;
        LoadSaveWindowPlacement(this, false, state, kindKey());
    } catch (...) {
        reportCurrentException();
    }
}

void TSLOWNIKF::FormHide()
{
    const bool dropped = std::exchange(m_currentDropped, false);
    try {
        const QString order = DS->model()->isOpen() ? DS->orderBy(DictionaryCall::defaultOrder()) : QString();
        m_call.hide(dropped ? 0 : currentId(), order);
        if (DS->model()->isOpen())
            DS->loadSaveLayout(objectName(), gridName, GridStore, kindKey());
    } catch (...) {
        reportCurrentException();
    }
    if (!m_call.layout().keepOpen)
        DS->model()->close();
}

// ---------------------------------------------------------------- published operations

void TSLOWNIKF::SprawdzOznaczone()
{
    if (!DS->model()->isOpen())
        return;
    const QList<int> ids = m_call.SprawdzOznaczone();
    DS->model()->clearMarks();
    for (const int id : ids)
        DS->model()->setKeyMarked(id, true);
    positionOn(0);
}

void TSLOWNIKF::SprawdzDomyslny()
{
    if (!DS->model()->isOpen())
        return;
    if (m_call.SprawdzDomyslny(DS->orderBy(DictionaryCall::defaultOrder())) > 0)
        reload(0);
    positionOn(0);
}

bool TSLOWNIKF::Domyslny(int n)
{
    return m_call.Domyslny(n);
}

// ---------------------------------------------------------------- search, menu, print, export

void TSLOWNIKF::Szukaj(const QString &text)
{
    LocateInSortColumn(*DS, text);
}

void TSLOWNIKF::Ekran()
{
    DS->setFixedField({});
    DS->showVisibleColumnsDialog();
    if (AZablokowane->isChecked())
        DS->setFixedField(rememberedFixedField());
    SyncGridMarkOption(*DS);
}

void TSLOWNIKF::ZablokowaneKolumny(bool on)
{
    if (on) {
        const QModelIndex current = DS->view()->currentIndex();
        rememberedFixedField() = current.isValid() ? DS->model()->fieldName(current.column()) : QString();
    } else {
        rememberedFixedField().clear();
    }
    DS->setFixedField(rememberedFixedField());
}

void TSLOWNIKF::PrzywrocUklad()
{
    DS->loadSaveLayout(objectName(), gridName, GridResetToForm, kindKey());
    FormShow();
}

void TSLOWNIKF::OpisKolumny()
{
    TSYSF38 &form = SYSF38();
    form.EKRAN = this;
    form.DS = DS;
    form.WERSJA = kindKey();
    showModal(form);
}

ReportDocument TSLOWNIKF::buildPrint() const
{
    const PrintTable table = DS->printTableUnlessOneMarked();
    GridPrintOptions options;
    options.title = u"ORB - "_s + windowTitle();
    options.signature = suiteLine();
    return buildGridPrint(table, options, QtTextMeasure());
}

void TSLOWNIKF::Drukuj()
{
    previewReport(buildPrint(), this);
}

bool TSLOWNIKF::EksportExcel()
{
    return ExportGridToExcel(*DS, false);
}

void TSLOWNIKF::ImportExcel()
{
    if (m_viewOnly)
        return;
    FileDialogRequest request;
    request.filter = dictionaryImportFilter();
    request.defaultSuffix = u"xlsx"_s;
    const std::optional<QString> path = askOpenFileName(this, request);
    if (!path)
        return;
    try {
        ImportDictionaryFile(m_call.database(), SLOWNIK, *path);
    } catch (...) {
        reportCurrentException();
    }
}

// ---------------------------------------------------------------- the window of the program

TSLOWNIKF &SLOWNIKF()
{
    return keptWindow<TSLOWNIKF>();
}

void OpenDictionary(int kind)
{
    TSLOWNIKF &form = SLOWNIKF();
    form.call().newCall(kind);
    showModal(form);
}

} // namespace tmr::dictionaries
