/*
 * Lists the documents of one contractor and lets the user narrow them by kind, register, year,
 * month and phrase. Each showing first settles the account, then runs selectRegisters(), which
 * turns the ticked kinds into registers and calls listDocuments(); that collects the controls
 * through filter(), has the query built and opens it in the grid. The contractor's ID and the
 * optional KONTO must be set before the window is shown, because showEvent() starts this chain.
 * The window is kept between showings: hiding it stores the grid layout, closes the query and
 * clears KONTO. m_preparing holds the controls' handlers back while the code itself changes the
 * boxes.
 */
#include "registers/ui/documents/contractor_documents_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_print.h"
#include "foundation/modules/document_types.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The object name of the window, which is also the first part of the key its grid layouts are
// stored under. Changing it would cut the window off from the layouts already stored.
constexpr char16_t formName[] = u"TKONTRAHF6";
// The layout key of the line view; the header view uses an empty key, so the two keep separate
// column layouts.
constexpr char16_t analyticKey[] = u"A";
// RGB C0 DC C0, the lists' money-green, and white for the preview.
constexpr qint64 contractorDocumentsMoneyGreen = 0xC0DCC0;
constexpr qint64 white = 0xFFFFFF;
constexpr char16_t printSignature[] = u"Wydrukowano w systemie ORB";

// The month as two digits ("07"); a typed single digit is rewritten so.
class MonthSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // QSpinBox keeps lineEdit() protected; monthTextChanged() needs the editor to rewrite what was
    // typed.
    QLineEdit *editor() const { return lineEdit(); }

protected:
    QString textFromValue(int value) const override { return TwoDigitMonth(value); }
};

GridColumnSpec summed(GridColumnSpec spec)
{
    spec.total = TotalKind::Sum;
    spec.totalFormat = u"0.00"_s;
    return spec;
}

GridColumnSpec counted(GridColumnSpec spec)
{
    spec.total = TotalKind::Count;
    return spec;
}

// The columns of both views in one list; loadLayoutOfView() hides the POZ columns in the header
// view. The two id columns are invisible but must stay, since openDocument() reads GLO_ID from the
// row.
QList<GridColumnSpec> columnSpecs()
{
    GridColumnSpec id = ColumnSpec(u"GLO_ID"_s, u"GLO_ID"_s, 40);
    id.visible = false;
    GridColumnSpec lineId = ColumnSpec(u"POZ_ID"_s, u"POZ_ID"_s, 40);
    lineId.visible = false;
    GridColumnSpec quantity = ColumnSpec(u"POZ_ILOSC"_s, u"Ilość"_s, 65);
    quantity.total = TotalKind::Sum;
    return {
        id,
        counted(ColumnSpec(u"GLO_OZN"_s, u"Rozaj dokumentu"_s, 55)),
        ColumnSpec(u"GLO_SYMBOL"_s, u"Numer"_s, 70),
        ColumnSpec(u"GLO_TYT1"_s, u"Numer pisma"_s, 60),
        Grouped(ColumnSpec(u"GLO_DATA_WYS"_s, u"wystawienia"_s, 64), u"Data"_s),
        Grouped(ColumnSpec(u"GLO_DATA_DOK"_s, u"dokumentu"_s, 64), u"Data"_s),
        summed(ColumnSpec(u"GLO_PLN_WARTOSC"_s, u"Wartość"_s, 60)),
        summed(ColumnSpec(u"POZOSTALO"_s, u"Do zapłaty"_s, 60)),
        summed(ColumnSpec(u"GLO_NETTO"_s, u"Wartość NETTO w walucie"_s, 60)),
        ColumnSpec(u"GLO_DATA_TER"_s, u"Termin realizacji"_s, 64),
        ColumnSpec(u"GLO_DATA_ZAK"_s, u"Termin odpowiedzi"_s, 64),
        ColumnSpec(u"GLO_TECZKA"_s, u"Sprawa"_s, 60),
        ColumnSpec(u"POZ_MAG"_s, u"Magazyn"_s, 30),
        ColumnSpec(u"POZ_OZN"_s, u"Ozn"_s, 30),
        ColumnSpec(u"POZ_INDEKS"_s, u"Indeks"_s, 65),
        ColumnSpec(u"POZ_NAZWA"_s, u"Nazwa"_s, 120),
        ColumnSpec(u"POZ_JM"_s, u"Jm"_s, 30),
        quantity,
        lineId,
    };
}

// The first sort column of the grid's order text, without " DESC".
QString firstSortColumn(const QString &orderFields)
{
    // For "glo_symbol desc, GLO_ID" the part before the comma is "glo_symbol desc"; dropping its
    // last five characters, the space included, leaves "GLO_SYMBOL" after the upper-casing. An
    // empty order text gives an empty result, which Zawezenie() treats as nothing to narrow by.
    QString first = orderFields.section(u',', 0, 0).trimmed();
    if (first.endsWith(u" DESC"_s, Qt::CaseInsensitive))
        first.chop(5);
    return first.trimmed().toUpper();
}

// Adds "Strona : page / pages" at the right of each page's footer text.
void addPageNumbers(ReportDocument &document, const QString &footerText)
{
    // The total has to be known before the first page is numbered, so this works on a finished
    // document. A page without the footer text is left unnumbered.
    const int pages = document.pageCount();
    for (int p = 0; p < pages; ++p) {
        ReportPage &page = document.pages[p];
        const ReportItem *footer = page.findText(footerText);
        if (!footer)
            continue;
        // Copied before the append, since the found item may lie in page.items, which can move its
        // storage when it grows. The copy keeps the footer's place and font, and just the text and
        // alignment differ.
        ReportItem number = *footer;
        number.text = u"Strona : "_s + QString::number(p + 1) + u" / "_s + QString::number(pages);
        number.alignment = Qt::AlignRight | Qt::AlignTop;
        page.items.append(number);
    }
}

} // namespace

TKONTRAHF6::TKONTRAHF6(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::fromUtf16(formName));
    setWindowTitle(u"Dokumenty"_s);
    buildControls();
    // The flag starts as true, so handlers that fire while the controls are being built list
    // nothing. The first listing comes with the first showing.
    m_preparing = false;
}

void TKONTRAHF6::buildControls()
{
    auto *kinds = new QGridLayout;
    const QList<DocumentKindBox> &boxes = DocumentKindBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        auto *box = new QCheckBox(boxes.at(i).caption, this);
        box->setObjectName(u"CheckBox"_s + QString::number(i + 1));
        // Six boxes go into each column: the eighth (i = 7) lands in row 1, column 1.
        box->setChecked(true);
        // Sales kinds in the first three columns, purchases and the rest after.
        kinds->addWidget(box, i % 6, i / 6);
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_preparing)
                selectRegisters();
        });
        // Appended in the order of DocumentKindBoxes(), which selectRegisters() relies on when it
        // passes the ticks on as a plain list of flags.
        Rodzaje.append(box);
    }

    CBRejestr = new QCheckBox(u"Rejestr : "_s, this);
    ERejestr = new QLineEdit(this);
    ERejestr->setReadOnly(true);
    QFont bold = ERejestr->font();
    bold.setBold(true);
    ERejestr->setFont(bold);
    BPoprzedni = new QToolButton(this);
    BPoprzedni->setArrowType(Qt::LeftArrow);
    BNastepny = new QToolButton(this);
    BNastepny->setArrowType(Qt::RightArrow);

    const QDate today = workstationToday();
    CBRok = new QCheckBox(u"Rok : "_s, this);
    CBRok->setChecked(true);
    ERok = new QSpinBox(this);
    // The range and the starting values are taken once, at construction. For a current year of
    // 2024 it runs from 2004 to 2029.
    ERok->setRange(today.year() - 20, today.year() + 5);
    ERok->setValue(today.year());
    CBMiesiac = new QCheckBox(u"Miesiąc :"_s, this);
    EMiesiac = new MonthSpinBox(this);
    EMiesiac->setRange(1, 12);
    EMiesiac->setValue(today.month());
    CBAnalitycznie = new QCheckBox(u"Analitycznie"_s, this);
    CBWszystkie = new QCheckBox(u"Wszystkie dokumenty"_s, this);
    BWydruk = new QPushButton(u"Wydruk"_s, this);
    BKasuj = new QPushButton(u"Kasuj ozn."_s, this);
    BOznacz = new QPushButton(u"Oznacz"_s, this);

    DS = new DataGrid(this);
    // The grid's name is the second part of the layout key, next to the window's own.
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setMultiSelect(true);
    DS->setColumnSpecs(columnSpecs());
    DS->setTotalsInHeader(true);
    // The starting order agrees with the label "Kolumna : Numer" below, as "Numer" is the title of
    // GLO_SYMBOL.
    DS->setOrderFields(u"GLO_SYMBOL"_s);
    setMoneyGreen(true);

    ESzukaj = new QLineEdit(this);
    LKolumna = new QLabel(u"Kolumna : Numer"_s, this);
    BZawezenie = new QPushButton(u"Zawężenie wg frazy"_s, this);
    BZerowanie = new QPushButton(u"Zerowanie zawężenia"_s, this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(this));
    LIlosc = new QLabel(this);
    StatusBar1->addWidget(LIlosc, 1);

    const QList<QPair<QWidget *, const char16_t *>> named{
        {CBRejestr, u"CBRejestr"},   {ERejestr, u"ERejestr"},     {BPoprzedni, u"BPoprzedni"},
        {BNastepny, u"BNastepny"},   {CBRok, u"CBRok"},           {ERok, u"ERok"},
        {CBMiesiac, u"CBMiesiac"},   {EMiesiac, u"EMiesiac"},     {CBAnalitycznie, u"CBAnalitycznie"},
        {CBWszystkie, u"CBWszystkie"}, {BWydruk, u"BWydruk"},     {BKasuj, u"BKasuj"},
        {BOznacz, u"BOznacz"},       {ESzukaj, u"ESzukaj"},       {LKolumna, u"LKolumna"},
        {BZawezenie, u"BZawezenie"}, {BZerowanie, u"BZerowanie"}, {StatusBar1, u"StatusBar1"},
        {LIlosc, u"LIlosc"},
    };
    for (const auto &[widget, name] : named)
        widget->setObjectName(QString::fromUtf16(name));
    // In a QDialog push buttons are auto-default, so Enter in the search field would also press
    // one of them. Switched off, Enter is left to repeat the search.
    for (QPushButton *button : {BWydruk, BKasuj, BOznacz, BZawezenie, BZerowanie})
        button->setAutoDefault(false);

    auto *filters = new QHBoxLayout;
    filters->addWidget(CBRejestr);
    filters->addWidget(BPoprzedni);
    filters->addWidget(ERejestr, 1);
    filters->addWidget(BNastepny);
    filters->addWidget(CBRok);
    filters->addWidget(ERok);
    filters->addWidget(CBMiesiac);
    filters->addWidget(EMiesiac);
    filters->addWidget(CBAnalitycznie);
    filters->addWidget(CBWszystkie);
    filters->addWidget(BWydruk);
    filters->addWidget(BKasuj);
    filters->addWidget(BOznacz);

    auto *searchBar = new QHBoxLayout;
    auto *searchLabel = new QLabel(u"Szukaj :"_s, this);
    searchLabel->setBuddy(ESzukaj);
    searchBar->addWidget(searchLabel);
    searchBar->addWidget(ESzukaj, 1);
    searchBar->addWidget(LKolumna, 1);
    searchBar->addWidget(BZawezenie);
    searchBar->addWidget(BZerowanie);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(filters);
    layout->addWidget(DS, 1);
    layout->addLayout(searchBar);
    layout->addWidget(StatusBar1);
    resize(1000, 640);

    const auto relist = [this] {
        if (!m_preparing)
            listDocuments();
    };
    for (QCheckBox *box : {CBRejestr, CBRok, CBMiesiac, CBWszystkie})
        connect(box, &QCheckBox::toggled, this, relist);
    // The header and line views have their own layouts, so this switch also loads the layout,
    // unlike the filters above.
    connect(CBAnalitycznie, &QCheckBox::toggled, this, [this] {
        if (!m_preparing)
            listDocuments(true);
    });
    connect(ERok, &QSpinBox::valueChanged, this, relist);
    // The month listens to the text and not the value, because a single typed digit has to be seen
    // as text to be padded.
    connect(EMiesiac, &QSpinBox::textChanged, this, &TKONTRAHF6::monthTextChanged);
    connect(BPoprzedni, &QToolButton::clicked, this, [this] { stepRegister(-1); });
    connect(BNastepny, &QToolButton::clicked, this, [this] { stepRegister(1); });
    connect(BOznacz, &QPushButton::clicked, this, &TKONTRAHF6::Oznacz);
    connect(BKasuj, &QPushButton::clicked, this, &TKONTRAHF6::KasujOzn);
    connect(BWydruk, &QPushButton::clicked, this, &TKONTRAHF6::Wydruk);
    connect(BZawezenie, &QPushButton::clicked, this, &TKONTRAHF6::Zawezenie);
    connect(BZerowanie, &QPushButton::clicked, this, &TKONTRAHF6::Zerowanie);
    // textEdited comes from the user's typing and not from setText(), so a text set by code would
    // not move the current row.
    connect(ESzukaj, &QLineEdit::textEdited, this, &TKONTRAHF6::Szukaj);
    connect(ESzukaj, &QLineEdit::returnPressed, this, [this] { Szukaj(ESzukaj->text()); });
    connect(DS, &DataGrid::sortCaptionChanged, LKolumna, &QLabel::setText);
    connect(DS, &DataGrid::rowActivated, this, &TKONTRAHF6::openDocument);
    connect(DS, &DataGrid::emptyAreaClicked, this, [this] { DS->showVisibleColumnsDialog(); });
}

void TKONTRAHF6::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not reread the account or list again, which would throw away the user's
    // place.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        showing();
}

void TKONTRAHF6::showing()
{
    // Read at each showing and before selectRegisters(), which passes the bits on with the ticked
    // kinds.
    m_bits = PermissionBits();
    try {
        db::Query query(dataModule().POLACZENIE(),
                        u"SELECT KON_ID, KON_KONTO, KON_SKROT, KON_NAZWA1, KON_NAZWA2 FROM hkontrah "
                        "WHERE KON_ID = :ID"_s);
        query.bind(u":ID"_s, ID).exec();
        const bool found = query.next();
        const QString names = found ? query.value(3).toString() + u' ' + query.value(4).toString() : u" "_s;
        setWindowTitle(ServiceCaption(u"Dokumenty : "_s + names, objectName()));
        // Null and blank differ here: a KONTO set to an empty but non-null text is kept as the
        // caller's choice, and a null one is replaced by KON_KONTO. A contractor not found leaves
        // the account null.
        m_account = KONTO.isNull() ? (found ? query.value(1).toString() : QString()) : KONTO;
    } catch (...) {
        reportCurrentException();
        // When the contractor cannot be read, the caller's account is still used, and the listing
        // below goes on after the message.
        m_account = KONTO;
    }
    selectRegisters();
}

void TKONTRAHF6::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Stored under the key of the view loaded last, and just when a layout was loaded. Without the
    // flag, a showing whose query failed at once would write the grid's leftover columns over the
    // stored layout.
    if (m_layoutLoaded) {
        DS->loadSaveLayout(objectName(), DS->objectName(), GridStore, m_layoutKey);
        m_layoutLoaded = false;
    }
    DS->model()->close();
    // The caller's account holds for one showing.
    KONTO = QString();
}

void TKONTRAHF6::selectRegisters()
{
    // Turns the ticks into registers and starts again at the first of them, since an old position
    // means nothing in a new list. After a failure the list is empty, and the documents are still
    // listed so that the grid matches the controls.
    QList<bool> ticked;
    for (QCheckBox *box : std::as_const(Rodzaje))
        ticked.append(box->isChecked());
    try {
        m_registers = SelectDocumentRegisters(dataModule().POLACZENIE(), TickedDocumentKinds(ticked, m_bits));
    } catch (...) {
        reportCurrentException();
        m_registers.clear();
    }
    m_current = 0;
    showCurrentRegister();
    listDocuments(true);
}

void TKONTRAHF6::showCurrentRegister()
{
    // With no registers m_current is 0 and not below the size, so the name is blank.
    ERejestr->setText(m_current < m_registers.size() ? m_registers.at(m_current).name : QString());
}

void TKONTRAHF6::stepRegister(int step)
{
    // Steps do not wrap: with three registers, a step forward from position 2 gives 3 and is
    // ignored. With none, both directions are ignored.
    const int next = m_current + step;
    if (next < 0 || next >= m_registers.size())
        return;
    m_current = next;
    showCurrentRegister();
    // Without the tick the listing is not held to the current register, so the step needs no new
    // query.
    if (CBRejestr->isChecked())
        listDocuments();
}

ContractorDocumentsFilter TKONTRAHF6::filter() const
{
    ContractorDocumentsFilter f;
    f.contractorId = ID;
    f.account = m_account;
    f.analytic = CBAnalitycznie->isChecked();
    f.allDocuments = CBWszystkie->isChecked();
    // The tick counts just when there is a register to hold to; otherwise currentRegister below is
    // 0 and would stand for none.
    f.currentRegisterOnly = CBRejestr->isChecked() && !m_registers.isEmpty();
    f.currentRegister = m_current < m_registers.size() ? m_registers.at(m_current).id : 0;
    for (const DocumentRegister &r : m_registers)
        f.registers.append(r.id);
    // An unticked box leaves the year or month at the filter's own default, whatever number the
    // spin box shows.
    if (CBRok->isChecked())
        f.year = ERok->value();
    if (CBMiesiac->isChecked())
        f.month = EMiesiac->value();
    f.narrowColumn = m_narrowColumn;
    f.narrowKind = m_narrowKind;
    f.phrase = m_phrase;
    return f;
}

void TKONTRAHF6::listDocuments(bool loadLayout)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    try {
        // filter() reads just the window's state; the viewing condition needs the database, so it
        // is added here, inside the try, and a failure is told like one of the query itself.
        ContractorDocumentsFilter f = filter();
        f.viewable = ViewableDocumentsCondition(db, u"hglowka"_s);
        const ContractorDocumentsQuery query = BuildContractorDocumentsQuery(db, f);
        // An edit still open in the grid is ended before its key field and query are replaced.
        DS->finishEditing();
        DS->model()->setKeyField(query.keyField);
        DS->setQuery(db, query.select, query.bindings);
        DS->open(u"GLO_SYMBOL"_s);
        if (loadLayout)
            loadLayoutOfView(f.analytic);
    } catch (...) {
        reportCurrentException();
    }
    // Reached after a failure too: a model that is not open counts as 0 rows, and documentsListed
    // is still emitted.
    LIlosc->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
    emit documentsListed();
}

void TKONTRAHF6::loadLayoutOfView(bool analytic)
{
    // The stored layout, or the view's own columns, and the money-green
    // colour are applied to the grid at once: each column set on its own
    // would lay the grid's header out again.
    m_layoutKey = analytic ? QString::fromUtf16(analyticKey) : QString();
    GridLayout layout = DS->gridLayout();
    if (!LoadSaveGridLayout(objectName(), DS->objectName(), layout, GridLoad, m_layoutKey)) {
        // Without a stored layout the header view hides the line columns.
        const QStringList fields = ContractorDocumentFields();
        // Sets visibility for the listed fields: POZ_INDEKS, if among them, shows in the line view
        // and is hidden in the header view, while a GLO field shows in both. The id columns stay
        // hidden in either view, and a column outside the list keeps what it had.
        for (GridColumn &column : layout.columns) {
            if (column.fieldName == u"GLO_ID"_s || column.fieldName == u"POZ_ID"_s)
                column.visible = false;
            else if (fields.contains(column.fieldName))
                column.visible = analytic || !column.fieldName.startsWith(u"POZ"_s);
        }
    }
    // Set after the loading, so that a colour held in the stored layout does not win over the
    // list's own.
    layout.appearance.color = contractorDocumentsMoneyGreen;
    DS->applyGridLayout(layout);
    m_layoutLoaded = true;
}

void TKONTRAHF6::setMoneyGreen(bool green)
{
    // The whole appearance is read and written back, so the other settings survive the change of
    // colour.
    GridAppearance appearance = DS->appearance();
    appearance.color = green ? contractorDocumentsMoneyGreen : white;
    DS->setAppearance(appearance);
}

void TKONTRAHF6::monthTextChanged(const QString &text)
{
    if (m_preparing || m_rewritingMonth)
        return;
    // A month typed as one digit is rewritten as two, and lists once.
    if (text.size() == 1) {
        // The flag turns back a call that the new text may cause. Typing 7 thus shows "07", leaves
        // the value at 7 and ends in one listing.
        const QScopedValueRollback<bool> rewriting(m_rewritingMonth, true);
        // The cast holds because buildControls() creates EMiesiac as a MonthSpinBox; another class
        // there would break it.
        static_cast<MonthSpinBox *>(EMiesiac)->editor()->setText(u'0' + text);
    }
    if (CBMiesiac->isChecked())
        listDocuments();
}

void TKONTRAHF6::Oznacz()
{
    {
        // Held back, the boxes change without a listing each; the one selectRegisters() after the
        // block covers them together. The rollback restores the flag at the end of the block.
        const QScopedValueRollback<bool> holding(m_preparing, true);
        for (QCheckBox *box : std::as_const(Rodzaje))
            box->setChecked(true);
    }
    selectRegisters();
}

void TKONTRAHF6::KasujOzn()
{
    {
        // The same hold as in Oznacz(); the selection that follows gets a list in which no kind is
        // ticked.
        const QScopedValueRollback<bool> holding(m_preparing, true);
        for (QCheckBox *box : std::as_const(Rodzaje))
            box->setChecked(false);
    }
    selectRegisters();
}

void TKONTRAHF6::Zawezenie()
{
    const QString column = firstSortColumn(DS->orderFields());
    const int index = DS->columnOf(column);
    // A grid not sorted by one of its columns has nothing to narrow by.
    if (column.isEmpty() || index < 0) {
        // The narrowing is dropped, but the rows shown stay as they are until the next listing.
        m_narrowColumn.clear();
        m_phrase.clear();
        return;
    }
    m_narrowColumn = column;
    // The field's kind is kept with the phrase, because the query is built later, from filter(),
    // and needs to know what type it compares.
    m_narrowKind = DS->model()->fieldKind(index);
    m_phrase = ESzukaj->text();
    listDocuments();
}

void TKONTRAHF6::Zerowanie()
{
    // An empty column means no narrowing, so the kind may stay as it was. Once the full list is
    // open, the search runs again to bring the user back to the row of the typed text.
    m_narrowColumn.clear();
    m_phrase.clear();
    listDocuments();
    Szukaj(ESzukaj->text());
}

void TKONTRAHF6::Szukaj(const QString &text)
{
    // An empty text keeps the current row, and a closed model has nothing to search.
    if (text.isEmpty() || !DS->model()->isOpen())
        return;
    try {
        if (!DS->orderFields().isEmpty()) {
            LocateInSortColumn(*DS, text);
        } else if (const std::optional<int> row = DS->model()->locate(u"GLO_SYMBOL"_s, text)) {
            // Not sorted by a title yet: the number, as the label says.
            DS->setCurrentRow(*row);
        }
    } catch (...) {
        reportCurrentException();
    }
}

void TKONTRAHF6::openDocument(int row)
{
    GridQueryModel *model = DS->model();
    // The grid may report a row that no longer exists, so it is checked before its values are
    // read. In the line view, rows of the same document carry the same GLO_ID and open the same
    // document.
    if (!model->isOpen() || row < 0 || row >= model->totalRowCount())
        return;
    try {
        OpenDocumentByType(model->value(row, u"GLO_ID"_s).toInt(), model->value(row, u"GLO_OZN"_s).toString(), 1, 0,
                           0, false);
    } catch (...) {
        reportCurrentException();
    }
}

ReportDocument TKONTRAHF6::buildPrint()
{
    const PrintTable table = DS->printTableUnlessOneMarked();

    const QString caption = windowTitle();
    const QString fullName = wSYSTEM.get(SystemSlot::UserFullName);
    GridPrintOptions options;
    options.title = u"ORB - "_s + caption;
    options.headerTexts = {
        PadRight(wSYSTEM.get(SystemSlot::CompanyShortName), 30) + u" Program : "_s + wSYSTEM.get(SystemSlot::ApplicationTitle),
        fullName.isEmpty() ? QString() : u"Operator : "_s + fullName,
        caption,
    };
    // The footer text set below must be passed unchanged to addPageNumbers(), which finds the
    // place of the page number by it.
    options.signature = QString::fromUtf16(printSignature);
    const QDateTime now = workstationNow();
    options.footerText = u"Data wydruku : "_s + formatShortDate(now.date()) + u' ' + formatShortTime(now.time());
    options.orientation = PageOrientation::Landscape;
    options.paper = PaperSize::A4;
    // Totals and column specs run parallel to the printed columns, so each turn appends to both,
    // with a default spec for a field the grid does not have. GLO_PLN_WARTOSC prints its sum;
    // GLO_OZN, which the grid counts, prints no total.
    for (const PrintTableColumn &printed : std::as_const(table.columns)) {
        const int index = DS->columnOf(printed.field);
        const GridColumnSpec spec = index >= 0 ? DS->model()->columnSpec(index) : GridColumnSpec();
        options.totals.append(spec.total == TotalKind::Sum ? PrintTotal::Sum : PrintTotal::None);
        options.columnSpecs.append(spec);
    }
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    addPageNumbers(document, options.footerText);
    document.title = options.title;
    return document;
}

void TKONTRAHF6::Wydruk()
{
    // The document is built before the grid changes colour, so a failure ends here with the grid
    // still green and no preview.
    ReportDocument document;
    try {
        document = buildPrint();
    } catch (...) {
        reportCurrentException();
        return;
    }
    // The grid is white while the preview is shown.
    setMoneyGreen(false);
    previewReport(document, this);
    setMoneyGreen(true);
}

TKONTRAHF6 &KONTRAHF6()
{
    return keptWindow<TKONTRAHF6>();
}

void ShowContractorDocuments(int contractorId, const QString &account)
{
    TKONTRAHF6 &window = KONTRAHF6();
    // Both are set before showing, because showEvent() reads them at once. ID is written anew by
    // each call, so nothing of the previous contractor is carried over.
    window.ID = contractorId;
    window.KONTO = account;
    showModal(window);
}

} // namespace tmr::registers
