/*
 * Lets the user design an identity badge on a live preview and print it for the rows marked in a
 * grid. The layout lives in two places: m_layout holds fonts, background and frame, while margins,
 * caption and switches stand in the controls, so layout() joins the two and applyLayout() writes
 * both. The opener passes a query to setQuery() and then shows the window; showing it loads the
 * company's name or logo and the layout file, hiding it saves the layout. Moving through the grid
 * refills the preview by showRow().
 */
#include "employees/ui/badges/badge_designer.h"

#include "db/sql_dialect.h"
#include "employees/badges/badge_printing.h"
#include "foundation/data/data_module.h"
#include "foundation/print/code39.h"
#include "foundation/records/records.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The bar code of the preview, drawn from the Code 39 table in the font's
// colour.
class BarcodeView : public QWidget
{
public:
    using QWidget::QWidget;

    // update() only schedules a repaint; the pattern is worked out from m_data at each paint, so
    // no drawn bars can go stale.
    void setData(const QString &data)
    {
        m_data = data;
        update();
    }
    QString data() const { return m_data; }

protected:
    // The pattern is stretched over the widget's full width, a 'w' taking three narrow widths. The
    // bars end at the right edge only as long as code39Modules() counts a 'w' as three modules
    // too.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QString pattern = code39Pattern(m_data);
        const int modules = code39Modules(pattern);
        // Without modules only the filled background remains, and the division below never sees a
        // zero.
        if (modules == 0)
            return;
        // Kept as a fraction: 150 pixels over 100 modules give 1.5 for a narrow and 4.5 for a wide
        // element, where whole pixels would leave a third of the width empty.
        const double narrow = double(width()) / modules;
        double x = 0;
        const QColor bars = palette().color(QPalette::WindowText);
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const double w = pattern[i] == u'w' ? 3 * narrow : narrow;
            // Bars and spaces alternate from the first bar, the gap
            // between characters included.
            if (i % 2 == 0)
                painter.fillRect(QRectF(x, 0, w, height()), bars);
            x += w;
        }
    }

private:
    QString m_data;
};

// A size of 0 or less becomes 10 points, because Qt accepts only positive point sizes. A QFont has
// no colour, so setBadgeFont() carries that through the palette.
QFont toQFont(const BadgeFont &font)
{
    QFont f(font.name);
    f.setPointSize(font.size > 0 ? font.size : 10);
    f.setBold(font.style & BadgeBold);
    f.setItalic(font.style & BadgeItalic);
    f.setUnderline(font.style & BadgeUnderline);
    f.setStrikeOut(font.style & BadgeStrikeOut);
    return f;
}

// The chosen font with the element's colour kept.
BadgeFont fromQFont(const QFont &font, WindowsColor color)
{
    BadgeFont f;
    f.color = color;
    f.name = font.family();
    // A font sized in pixels reports -1 from both calls; the -1 is stored as it is, and toQFont()
    // turns it into 10 points.
    f.size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    // The reverse of the masks in toQFont(): a bold, underlined font gives BadgeBold |
    // BadgeUnderline, a plain one 0.
    f.style = (font.bold() ? BadgeBold : 0) | (font.italic() ? BadgeItalic : 0)
              | (font.underline() ? BadgeUnderline : 0) | (font.strikeOut() ? BadgeStrikeOut : 0);
    return f;
}

// The colour goes into WindowText because QLabel draws its text with that role and BarcodeView
// takes its bars from it, so one function serves both.
void setBadgeFont(QWidget *widget, const BadgeFont &font)
{
    widget->setFont(toQFont(font));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(font.color));
    widget->setPalette(palette);
}

// Without autoFillBackground a plain child widget would let its parent's background show through
// and the Window colour would have no effect.
void setBackground(QWidget *widget, WindowsColor color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(palette);
}

// The designer's own layout, used while no file says otherwise.
BadgeLayout ownLayout()
{
    // Each font is given as colour, family, points and style bits. Margins, background and frame
    // are not set here and keep the defaults of BadgeLayout.
    BadgeLayout layout;
    layout.header = {clBlack, u"Arial"_s, 14, BadgeBold};
    layout.names = {clBlack, u"Arial"_s, 12, BadgeBold};
    layout.number = {clBlack, u"Arial"_s, 9, 0};
    layout.unit = {clBlack, u"Arial"_s, 9, 0};
    layout.barcode = {clBlack, u"3 of 9 Barcode"_s, 24, 0};
    return layout;
}

// The badge owns the label, and the rectangle is in the badge's own coordinates; no Qt layout
// moves it afterwards.
QLabel *badgeLabel(QWidget *badge, const QRect &rect, const QString &text = {})
{
    auto *label = new QLabel(text, badge);
    label->setGeometry(rect);
    return label;
}

} // namespace

TPRACOWF3 &TPRACOWF3::instance()
{
    return keptWindow<TPRACOWF3>();
}

// Reads no data: the rows come with setQuery(), the company and the stored layout with
// showEvent().
TPRACOWF3::TPRACOWF3(QWidget *parent) : QDialog(parent), m_layout(ownLayout())
{
    setObjectName(u"TPRACOWF3"_s);
    setWindowTitle(u"Wydruk identyfikatora"_s);

    auto *toolBar = new QToolBar(this);
    ActionColor = toolBar->addAction(u"Zmiana koloru tła"_s);
    ActionFrame = toolBar->addAction(u"Wł./ wy. ramki"_s);
    ActionFrame->setToolTip(u"Włączenie / wyłączenie ramki"_s);
    ActionPrint = toolBar->addAction(u"Wydruk oznaczonych"_s);
    connect(ActionColor, &QAction::triggered, this, &TPRACOWF3::chooseBackground);
    connect(ActionFrame, &QAction::triggered, this, &TPRACOWF3::toggleFrame);
    connect(ActionPrint, &QAction::triggered, this, &TPRACOWF3::printMarked);

    DS = new DataGrid(this);
    DS->setMultiSelect(true);
    // The marks and the current key are therefore KON_ID values, which printMarked() converts to
    // ids and showRow() uses to find the photo.
    DS->model()->setKeyField(u"KON_ID"_s);
    // showRow() reads these five fields by name, so a query given to setQuery() has to supply them
    // along with KON_ID.
    DS->setColumnSpecs({ColumnSpec(u"KON_NAZWA1"_s, u"Nazwisko"_s, 150), ColumnSpec(u"KON_NAZWA2"_s, u"Imię"_s, 100),
                        ColumnSpec(u"KON_KONTO"_s, u"Numer"_s, 64), ColumnSpec(u"KON_STAN"_s, u"Jednostka"_s, 70),
                        ColumnSpec(u"KON_EAN"_s, u"Kod kreskowy"_s, 100, false)});
    connect(DS, &DataGrid::currentRowChanged, this, &TPRACOWF3::showRow);

    ident = new QFrame(this);
    ident->setObjectName(u"ident"_s);
    ident->setFixedSize(BadgeWidth, BadgeHeight);
    A1 = badgeLabel(ident, BadgeGeometry::header);
    // Stands in for A1 when the company has a logo; loadCompany() shows just one of the two.
    Image = badgeLabel(ident, QRect(0, 0, BadgeWidth, BadgeLogoHeight));
    A3 = badgeLabel(ident, BadgeGeometry::firstName);
    A4 = badgeLabel(ident, BadgeGeometry::surname);
    A5 = badgeLabel(ident, BadgeGeometry::numberCaption, u"Numer :"_s);
    A6 = badgeLabel(ident, BadgeGeometry::number);
    A7 = badgeLabel(ident, BadgeGeometry::unitCaption, u"Jednostka :"_s);
    A8 = badgeLabel(ident, BadgeGeometry::unit);
    auto *barcode = new BarcodeView(ident);
    barcode->setGeometry(BadgeGeometry::barcode);
    // A9 is a plain QWidget pointer that showRow() casts back to BarcodeView without a check, so
    // nothing else may be put in it.
    A9 = barcode;
    DBImage1 = badgeLabel(ident, badgePhotoBox());
    DBImage1->hide();
    // The first name keeps its own background when the badge's changes.
    setBackground(A3, clWhite);

    EG = new QLineEdit(u"0"_s, this);
    EL = new QLineEdit(u"0"_s, this);
    CheckNumer = new QCheckBox(u"Numer"_s, this);
    CheckJednostka = new QCheckBox(u"Jednostka"_s, this);
    Edit1 = new QLineEdit(u"Jednostka"_s, this);
    FontHeader = new QPushButton(u"Czcionka nagłówka"_s, this);
    FontNames = new QPushButton(u"Czcionka imienia i nazwiska"_s, this);
    FontNumber = new QPushButton(u"Czcionka numeru"_s, this);
    FontUnit = new QPushButton(u"Czcionka jednostki"_s, this);
    FontBarcode = new QPushButton(u"Czcionka kodu kreskowego"_s, this);
    connect(CheckNumer, &QCheckBox::toggled, this, &TPRACOWF3::applySwitches);
    connect(CheckJednostka, &QCheckBox::toggled, this, &TPRACOWF3::applySwitches);
    // Edit1 holds the bare caption, which is also what layout() returns; the colon is added only
    // for the preview, "Dział" becoming "Dział :".
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) { A7->setText(text + u" :"_s); });
    connect(FontHeader, &QPushButton::clicked, this, [this] { chooseFont(FontOf::Header); });
    connect(FontNames, &QPushButton::clicked, this, [this] { chooseFont(FontOf::Names); });
    connect(FontNumber, &QPushButton::clicked, this, [this] { chooseFont(FontOf::Number); });
    connect(FontUnit, &QPushButton::clicked, this, [this] { chooseFont(FontOf::Unit); });
    connect(FontBarcode, &QPushButton::clicked, this, [this] { chooseFont(FontOf::Barcode); });

    auto *controls = new QFormLayout;
    controls->addRow(u"Margines górny [cm] :"_s, EG);
    controls->addRow(u"Margines lewy [cm] :"_s, EL);
    controls->addRow(CheckNumer);
    controls->addRow(CheckJednostka, Edit1);
    for (QPushButton *button : {FontHeader, FontNames, FontNumber, FontUnit, FontBarcode})
        controls->addRow(button);

    auto *side = new QVBoxLayout;
    side->addWidget(ident);
    side->addLayout(controls);
    side->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(DS, 1);
    body->addLayout(side);
    auto *main = new QVBoxLayout(this);
    main->addWidget(toolBar);
    main->addLayout(body);

    // Has to come last, since it touches the labels and controls created above.
    applyLayout(m_layout);
}

void TPRACOWF3::setQuery(const BadgeDesignerCall &call)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    // Cells edited in the grid are written to hkontrah, the row being found by KON_ID.
    DS->model()->setCellWriter(GridQueryModel::tableWriter(db, u"hkontrah"_s, u"KON_ID"_s));
    DS->setQuery(db, call.sql, call.values);
    DS->open(u"KON_NAZWA1"_s);
    // Fills the preview without relying on open() to signal a row change, and blanks it when the
    // query returned no rows.
    showRow(DS->currentRow());
}

// Starts from m_layout and overlays the five values whose latest state is only in the controls.
// Code that needs the layout as the user sees it must call this rather than read m_layout. The
// margins are passed on as typed, without parsing.
BadgeLayout TPRACOWF3::layout() const
{
    BadgeLayout layout = m_layout;
    layout.topMargin = EG->text();
    layout.leftMargin = EL->text();
    layout.unitCaption = Edit1->text();
    layout.showNumber = CheckNumer->isChecked();
    layout.showUnit = CheckJednostka->isChecked();
    return layout;
}

BadgeReportSetup TPRACOWF3::reportSetup() const
{
    // The report gets the picture's stored bytes, not the pixmap scaled for the preview.
    return {layout(), m_companyName, hasLogo() ? m_logoData : QByteArray()};
}

// m_layout is replaced first because applyColors() reads the background and frame from it.
void TPRACOWF3::applyLayout(const BadgeLayout &layout)
{
    m_layout = layout;
    EG->setText(layout.topMargin);
    EL->setText(layout.leftMargin);
    Edit1->setText(layout.unitCaption);
    // Edit1 emits textChanged only when its text really changes, so A7 is set here as well.
    A7->setText(layout.unitCaption + u" :"_s);
    CheckNumer->setChecked(layout.showNumber);
    CheckJednostka->setChecked(layout.showUnit);
    setBadgeFont(A1, layout.header);
    setBadgeFont(A3, layout.names);
    setBadgeFont(A4, layout.names);
    setBadgeFont(A5, layout.number);
    setBadgeFont(A6, layout.number);
    setBadgeFont(A7, layout.unit);
    setBadgeFont(A8, layout.unit);
    setBadgeFont(A9, layout.barcode);
    applyColors();
    // Needed even after setChecked(), which sends no toggled signal when the state stays the same.
    applySwitches();
}

void TPRACOWF3::applyColors()
{
    setBackground(ident, m_layout.background);
    // The casts give the braced list a single element type; A9 already is a QWidget pointer.
    for (QWidget *w : {static_cast<QWidget *>(A1), static_cast<QWidget *>(A4), static_cast<QWidget *>(A5),
                       static_cast<QWidget *>(A6), static_cast<QWidget *>(A7), static_cast<QWidget *>(A8), A9})
        setBackground(w, m_layout.background);
    ident->setFrameShape(m_layout.frame ? QFrame::Box : QFrame::NoFrame);
    ident->setLineWidth(1);
}

// Works from the check boxes, not from m_layout, so a click shows at once; each caption disappears
// together with its value.
void TPRACOWF3::applySwitches()
{
    A5->setVisible(CheckNumer->isChecked());
    A6->setVisible(CheckNumer->isChecked());
    A7->setVisible(CheckJednostka->isChecked());
    A8->setVisible(CheckJednostka->isChecked());
}

void TPRACOWF3::loadCompany()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const db::SqlDialect &dialect = db::dialectOf(db);
    // In standard SQL joining with NULL gives NULL, so a missing name part is replaced by an empty
    // text. The blank left over is trimmed below: "Firma" with no second part becomes "Firma " and
    // then "Firma".
    db::Query query(db, u"SELECT "_s
                            + dialect.concat({dialect.coalesce(u"KON_NAZWA1"_s, u"''"_s), u"' '"_s,
                                              dialect.coalesce(u"KON_NAZWA2"_s, u"''"_s)})
                            + u" AS NAZWA, KON_ZDJECIE FROM hkontrah\nWHERE KON_ID=:ID"_s);
    query.bind(u":ID"_s, CurrentCompanyId()).exec();
    // The window is kept between showings, so without this the earlier name and logo would remain
    // when no row is found.
    m_companyName.clear();
    m_logoData.clear();
    m_logo = QPixmap();
    if (query.next()) {
        m_companyName = query.value(0).toString().trimmed();
        const QByteArray picture = query.value(1).toByteArray();
        QPixmap logo;
        // Only a picture Qt can decode counts as a logo; otherwise both logo members stay empty
        // and the name is shown.
        if (!picture.isEmpty() && logo.loadFromData(picture)) {
            m_logoData = picture;
            m_logo = logo;
        }
    }
    A1->setText(m_companyName);
    if (hasLogo()) {
        const QSize size = FitSize(m_logo.size(), QSize(BadgeWidth, BadgeLogoHeight));
        Image->setPixmap(m_logo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        Image->setGeometry(0, 0, size.width(), size.height());
    }
    Image->setVisible(hasLogo());
    A1->setVisible(!hasLogo());
    // The header font applies to the name alone, so its button goes away with it.
    FontHeader->setVisible(!hasLogo());
}

// A row outside the model, such as -1 for none, blanks the texts, the bar code and the photo, so
// nothing of the previous row lingers.
void TPRACOWF3::showRow(int row)
{
    GridQueryModel *model = DS->model();
    const bool valid = row >= 0 && row < model->rowCount();
    A3->setText(valid ? model->value(row, u"KON_NAZWA2"_s).toString() : QString());
    A4->setText(valid ? model->value(row, u"KON_NAZWA1"_s).toString() : QString());
    A6->setText(valid ? model->value(row, u"KON_KONTO"_s).toString() : QString());
    A8->setText(valid ? model->value(row, u"KON_STAN"_s).toString() : QString());
    static_cast<BarcodeView *>(A9)->setData(valid ? model->value(row, u"KON_EAN"_s).toString() : QString());

    QPixmap photo;
    if (valid) {
        // The photo is not among the grid's columns and is read for the current row only, one
        // query per row change.
        db::Query query(dataModule().POLACZENIE(), u"SELECT KON_ZDJECIE FROM hkontrah WHERE KON_ID=:ID"_s);
        query.bind(u":ID"_s, model->keyAt(row)).exec();
        if (query.next()) {
            const QByteArray bytes = query.value(0).toByteArray();
            if (!bytes.isEmpty())
                photo.loadFromData(bytes);
        }
    }
    // Covers an invalid row, an empty field and bytes that could not be decoded alike.
    if (photo.isNull()) {
        DBImage1->clear();
        DBImage1->hide();
        return;
    }
    const QRect box = badgePhotoBox();
    const QSize size = FitSize(photo.size(), box.size());
    DBImage1->setPixmap(photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Aligns the photo to the right and leaves the last pixel column to the frame: on a badge 300
    // wide, a photo 80 wide starts at 219 and ends at column 298.
    DBImage1->setGeometry(BadgeWidth - 1 - size.width(), box.y(), size.width(), size.height());
    DBImage1->show();
}

void TPRACOWF3::chooseBackground()
{
    const std::optional<QColor> color = askColor(this, toQColor(m_layout.background));
    if (!color)
        return;
    m_layout.background = fromQColor(*color);
    // Repainting the colours is enough; the controls are not touched, so typed margins stay.
    applyColors();
}

void TPRACOWF3::toggleFrame()
{
    m_layout.frame = !m_layout.frame;
    applyColors();
}

void TPRACOWF3::chooseFont(FontOf element)
{
    // Points into m_layout, so the assignment below changes the layout in place. A value added to
    // FontOf needs its own case, as the pointer is dereferenced after the switch.
    BadgeFont *font = nullptr;
    switch (element) {
    case FontOf::Header: font = &m_layout.header; break;
    case FontOf::Names: font = &m_layout.names; break;
    case FontOf::Number: font = &m_layout.number; break;
    case FontOf::Unit: font = &m_layout.unit; break;
    case FontOf::Barcode: font = &m_layout.barcode; break;
    }
    const std::optional<QFont> chosen = askFont(this, toQFont(*font));
    if (!chosen)
        return;
    *font = fromQFont(*chosen, font->color);
    // layout() rather than m_layout, or a margin typed since the last applyLayout() would jump
    // back to its old value.
    applyLayout(layout());
}

void TPRACOWF3::printMarked()
{
    // Ends a cell edit still in progress before the keys are collected and the print starts.
    DS->finishEditing();
    QList<int> ids;
    for (const QVariant &key : DS->model()->markedKeys())
        ids.append(key.toInt());
    // With no row marked the current row counts as marked; a query without
    // ids would select every party.
    if (ids.isEmpty()) {
        const QVariant key = DS->currentKey();
        if (key.isValid() && !key.isNull())
            ids.append(key.toInt());
    }
    if (ids.isEmpty())
        return;
    // Only the result -99 goes on to the built-in report; any other ends the printing here.
    if (CallBadgePrintModule(ids) != -99)
        return;
    PrintBadgeReport(dataModule().POLACZENIE(), reportSetup(), ids);
}

void TPRACOWF3::showEvent(QShowEvent *event)
{
    // Comes before the layout is applied, though the two are independent: the company decides
    // between logo and name, the layout sets fonts and switches.
    loadCompany();
    BadgeLayout start = layout();
    // Caption and switches return to these values at each showing before the layout file is read,
    // while margins, fonts and colours start from what the window last held.
    start.unitCaption = u"Jednostka"_s;
    start.showNumber = true;
    start.showUnit = true;
    loadBadgeLayoutFile(start);
    applyLayout(start);
    QDialog::showEvent(event);
}

void TPRACOWF3::hideEvent(QHideEvent *event)
{
    DS->finishEditing();
    // Saves layout(), not m_layout, so that margins, caption and switches changed in the controls
    // are included.
    saveBadgeLayoutFile(layout());
    QDialog::hideEvent(event);
}

void installBadgeDesigner()
{
    // Later calls reuse the kept window, so setQuery() replaces the rows of the call before. It
    // runs before showModal(), and the grid is already filled when showEvent() applies the layout.
    setOpener(BadgeDesignerOpener, std::function([](QWidget *owner, const BadgeDesignerCall &call) {
                  TPRACOWF3 &designer = keptWindow<TPRACOWF3>(owner);
                  designer.setQuery(call);
                  showModal(designer);
              }));
}

} // namespace tmr::employees
