/*
 * Builds and runs two dialogs: one with the program's title and the maker's contacts, the other
 * with the licence text and its printout. Both are kept for the process, so constructors do the
 * one-time work (licence file, contact labels) while TPROGF::FormShow refreshes what may differ
 * between shows. Control starts in aboutWindow().ShowModal(), passes through FormShow into the
 * modal loop, and from there a click either reaches eventFilter, which opens a mail or web
 * address, or WarunkiLicencji, which runs the licence dialog on top. The two label lists tell
 * eventFilter which scheme belongs to a clicked label.
 */
#include "admin/ui/about/about_window.h"

#include "admin/about/about.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/desktop_services.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The label's own font is copied, changed and set back, because font() returns a value that cannot
// be edited in place. The parent owns the label, so callers need not delete it.
QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A blue, bold, underlined label with the hand cursor.
QLabel *linkLabel(const QString &text, QWidget *parent)
{
    QLabel *label = boldLabel(text, parent);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(u"color: blue;"_s);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// QStringList::value gives an empty string past the end, so a maker with a single phone still
// fills both phone rows, the second one blank, instead of failing on the missing index.
QString line(const QStringList &lines, int i)
{
    return lines.value(i);
}

} // namespace

// ---------------------------------------------------------------- TPROGF1

TPROGF1::TPROGF1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TPROGF1"_s);
    setWindowTitle(u"Licencja"_s);
    BDrukuj = new QPushButton(u"Drukuj"_s, this);
    BDrukuj->setObjectName(u"BDrukuj"_s);
    connect(BDrukuj, &QPushButton::clicked, this, &TPROGF1::Drukuj);
    auto *top = new QWidget(this);
    top->setFixedHeight(41);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(BDrukuj);
    topLayout->addStretch();
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setStyleSheet(u"background-color: silver;"_s);
    // Read once, when the viewer is created: a later change is seen after a restart.
    Memo->setPlainText(
        admin::LicenseLines(QDir::current().filePath(QString::fromUtf16(admin::LicenseFileName))).join(u'\n'));
    // The top bar has a fixed height, so the stretch of 1 hands the remaining space to the text
    // when the window is resized.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(Memo, 1);
    resize(484, 506);
}

// Nothing is reloaded here: the text set by the constructor is what a second show displays again.
int TPROGF1::ShowModal()
{
    return showModal(*this);
}

// Prints what the viewer holds rather than reading the licence file again, so paper and screen
// agree. The preview lives on the stack and must outlast its modal loop, which is why showModal is
// the last step.
void TPROGF1::Drukuj()
{
    // Splitting an empty string would give a list with one empty line; the test in the call below
    // turns an empty memo into an empty list instead.
    const QString text = Memo->toPlainText();
    // TPROGW: the printout in the maximised preview.
    ReportPreview preview(admin::LicensePrint(text.isEmpty() ? QStringList() : text.split(u'\n'), QtTextMeasure()),
                          this);
    preview.setWindowState(Qt::WindowMaximized);
    showModal(preview);
}

// ---------------------------------------------------------------- TPROGF

TPROGF::TPROGF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TPROGF"_s);
    setWindowTitle(u"Informacja o programie"_s);
    Naglowek = new QLabel(this);
    Naglowek->setObjectName(u"Naglowek"_s);
    Naglowek->setFixedHeight(41);
    Naglowek->setAlignment(Qt::AlignCenter);
    QFont header = Naglowek->font();
    header.setBold(true);
    header.setPointSize(header.pointSize() + 4);
    Naglowek->setFont(header);
    Naglowek->setStyleSheet(u"color: #800000;"_s);

    // The contacts are read once, while the window is being built. The window is kept, so later
    // changes to the maker's data do not reach these labels.
    const MakerService &maker = makerService();
    auto *sales = new QGroupBox(u" Sprzedaż programu : "_s, this);
    sales->setStyleSheet(u"QGroupBox { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                         "stop:0 #87ceeb, stop:1 white); }"_s);
    {
        auto *grid = new QGridLayout(sales);
        // The counter runs through the whole grid: names take rows 0 and 1, addresses 2 and 3,
        // phones 4 and 5, e-mails 6 and 7, web pages 8 and 9. A caption is placed at the current
        // row without advancing it, so it stands beside the first value of its block.
        int row = 0;
        for (int i = 0; i < 2; ++i)
            grid->addWidget(boldLabel(line(maker.sales.names, i), sales), row++, 0, 1, 2);
        for (int i = 0; i < 2; ++i)
            grid->addWidget(boldLabel(line(maker.sales.addresses, i), sales), row++, 0, 1, 2);
        grid->addWidget(new QLabel(u"Telefon :"_s, sales), row, 0);
        for (int i = 0; i < 2; ++i)
            grid->addWidget(new QLabel(line(maker.sales.phones, i), sales), row++, 1);
        grid->addWidget(new QLabel(u"E-mail :"_s, sales), row, 0);
        for (int i = 0; i < 2; ++i) {
            QLabel *mail = linkLabel(line(maker.sales.emails, i), sales);
            EmailLabels.append(mail);
            grid->addWidget(mail, row++, 1);
        }
        grid->addWidget(new QLabel(u"WWW :"_s, sales), row, 0);
        for (int i = 0; i < 2; ++i) {
            QLabel *web = linkLabel(line(maker.sales.webs, i), sales);
            WebLabels.append(web);
            grid->addWidget(web, row++, 1);
        }
    }
    auto *author = new QGroupBox(u" Autor : "_s, this);
    author->setMinimumHeight(121);
    author->setStyleSheet(u"QGroupBox { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                          "stop:0 #c0dcc0, stop:1 white); }"_s);
    BLicencja = new QPushButton(u"Warunki Licencji"_s, author);
    BLicencja->setObjectName(u"BLicencja"_s);
    connect(BLicencja, &QPushButton::clicked, this, &TPROGF::WarunkiLicencji);
    {
        // The same running counter with fewer lines: the name is in row 0, addresses in 1 and 2,
        // the phone in 3, web pages in 4 and 5, the e-mail in 6, and the licence button across
        // both columns in row 7.
        auto *grid = new QGridLayout(author);
        int row = 0;
        grid->addWidget(boldLabel(line(maker.author.names, 0), author), row++, 0, 1, 2);
        for (int i = 0; i < 2; ++i)
            grid->addWidget(boldLabel(line(maker.author.addresses, i), author), row++, 0, 1, 2);
        grid->addWidget(new QLabel(u"Telefon :"_s, author), row, 0);
        grid->addWidget(new QLabel(line(maker.author.phones, 0), author), row++, 1);
        grid->addWidget(new QLabel(u"WWW :"_s, author), row, 0);
        for (int i = 0; i < 2; ++i) {
            QLabel *web = linkLabel(line(maker.author.webs, i), author);
            WebLabels.append(web);
            grid->addWidget(web, row++, 1);
        }
        grid->addWidget(new QLabel(u"E-mail :"_s, author), row, 0);
        QLabel *mail = linkLabel(line(maker.author.emails, 0), author);
        EmailLabels.append(mail);
        grid->addWidget(mail, row++, 1);
        grid->addWidget(BLicencja, row, 0, 1, 2, Qt::AlignRight);
    }
    // Done after both groups are built, when the lists are complete. A label appended later would
    // look like a link but not react. as_const keeps the loop from detaching the Qt list.
    for (QLabel *label : std::as_const(EmailLabels))
        label->installEventFilter(this);
    for (QLabel *label : std::as_const(WebLabels))
        label->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Naglowek);
    layout->addWidget(sales, 1);
    layout->addWidget(author);
    resize(339, 435);
}

// Must run before the window is shown, which ShowModal sees to. The move puts the top-left corner
// half a window away from the screen's centre: with a width of 339 and an available width of 1920
// starting at 0, x becomes 959 - 169 = 790. Without a primary screen the position is left alone.
void TPROGF::FormShow()
{
    Naglowek->setText(u"Program "_s + wSYSTEM[SystemSlot::ApplicationTitle]);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int TPROGF::ShowModal()
{
    FormShow();
    return showModal(*this);
}

// The address is taken from the label's text at the moment of the click. Blank labels, which
// line() yields for missing contacts, are ignored. The event is passed on to QDialog afterwards,
// so the label still gets its normal handling.
bool TPROGF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *label = qobject_cast<QLabel *>(watched);
        if (label && !label->text().isEmpty()) {
            if (EmailLabels.contains(label))
                openUrl(QUrl(u"mailto:"_s + label->text(), QUrl::TolerantMode));
            else if (WebLabels.contains(label))
                openUrl(QUrl(u"http://"_s + label->text(), QUrl::TolerantMode));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs a second modal loop inside that of the about window, which is usable again once the licence
// is closed.
void TPROGF::WarunkiLicencji()
{
    licenseWindow().ShowModal();
}

// Returns the same object on later calls, so callers must not delete it.
TPROGF &aboutWindow()
{
    return keptWindow<TPROGF>();
}

TPROGF1 &licenseWindow()
{
    return keptWindow<TPROGF1>();
}

} // namespace tmr
