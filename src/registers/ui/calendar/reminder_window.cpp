/*
 * Lists a user's reminders in a grid and opens the item behind the chosen row. A refresh reads the
 * settings and the employee date names, builds one query from them and reloads the grid. Opening
 * takes the row's ID and OZN, picks the target window or module from OZN, then refreshes again.
 * Showing the window triggers a refresh through its show event, except when the start-up path has
 * just done one. The slots catch exceptions and report them, so none passes into the Qt event
 * loop.
 */
#include "registers/ui/calendar/reminder_window.h"

#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/user_settings.h"
#include "foundation/modules/document_types.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/ui/contact_entry_opener.h"
#include "registers/ui/journal_entry_opener.h"
#include "foundation/ui/kept_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

GridColumnSpec reminderColumn(const QString &field, const QString &caption, int width)
{
    GridColumnSpec spec;
    spec.field = field;
    spec.caption = caption;
    spec.width = width;
    // TERMIN holds a date as text, or a due mileage.
    spec.kind = GridFieldKind::Text;
    return spec;
}

// The field name doubles as the caption because the column isn't shown. Hidden fields stay
// readable through the model, which is how XFBitBtn1Click gets ID and OZN.
GridColumnSpec hiddenReminderColumn(const QString &field)
{
    GridColumnSpec spec = reminderColumn(field, field, 40);
    spec.visible = false;
    return spec;
}

} // namespace

TTERMINARZF2::TTERMINARZF2(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"TERMINARZF2"_s);
    setWindowTitle(ServiceCaption(u"Przypomnienie"_s, objectName()));

    XFBitBtn1 = new QPushButton(u"Otwórz"_s, this);
    XFBitBtn1->setObjectName(u"XFBitBtn1"_s);
    XFBitBtn2 = new QPushButton(u"Odśwież"_s, this);
    XFBitBtn2->setObjectName(u"XFBitBtn2"_s);
    CBWszystkie = new QCheckBox(u"Wszystkie"_s, this);
    CBWszystkie->setObjectName(u"CBWszystkie"_s);
    // Stays hidden until a refresh finds that the settings mask offers all users. Its tick is read
    // in UstawQS, so a change counts from the next refresh.
    CBWszystkie->setVisible(false);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setColumnSpecs({hiddenReminderColumn(u"ID"_s), hiddenReminderColumn(u"OZN"_s), reminderColumn(u"RODZAJ"_s, u"Rodzaj"_s, 70),
                        reminderColumn(u"KONTRAHENT"_s, u"Kontrahent"_s, 150), reminderColumn(u"TERMIN"_s, u"Termin"_s, 100),
                        reminderColumn(u"DOKUMENT"_s, u"Dokument"_s, 80), hiddenReminderColumn(u"BEZ_DATY"_s)});

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(XFBitBtn1);
    toolbar->addWidget(XFBitBtn2);
    toolbar->addWidget(CBWszystkie);
    toolbar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(DS, 1);
    resize(ScaledWidth(450), ScaledWidth(250));

    connect(XFBitBtn1, &QPushButton::clicked, this, &TTERMINARZF2::XFBitBtn1Click);
    connect(XFBitBtn2, &QPushButton::clicked, this, &TTERMINARZF2::XFBitBtn2Click);
    connect(DS, &DataGrid::rowActivated, this, &TTERMINARZF2::XFBitBtn1Click);

    openDocument = [](int id, const QString &kind, int mode) {
        return OpenDocumentByType(id, kind, mode, 0, 0, false);
    };
    // Runs after resize() so that a stored placement can replace the default size. If loading
    // fails, the error is reported and the window is still built.
    try {
        QString state;
        LoadSaveWindowPlacement(this, true, state);
    } catch (...) {
        reportCurrentException();
    }
}

TTERMINARZF2::~TTERMINARZF2() = default;

bool TTERMINARZF2::hasRows() const
{
    return DS->model()->isOpen() && DS->model()->totalRowCount() > 0;
}

void TTERMINARZF2::showReminders()
{
    // show() sends no show event to a window that is already visible, so that case needs its own
    // refresh. A hidden window is refreshed by showEvent instead.
    if (isVisible())
        XFBitBtn2Click();
    show();
    popUp();
}

void TTERMINARZF2::showRefreshed()
{
    // show() delivers the show event before it returns, so the flag needs to hold only around this
    // call.
    m_quietShow = true;
    show();
    m_quietShow = false;
    popUp();
}

void TTERMINARZF2::popUp()
{
    // On top when it pops up, as any window brought to the front; the user's
    // next window goes over it (it does not stay on top of every window).
    raise();
    activateWindow();
}

void TTERMINARZF2::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and don't reload the list.
    if (!event->spontaneous() && !m_quietShow)
        XFBitBtn2Click();
}

void TTERMINARZF2::closeEvent(QCloseEvent *event)
{
    try {
        // Until a list has been opened the stored layout hasn't been applied, and saving now would
        // overwrite it with the default columns.
        if (m_layoutLoaded)
            DS->loadSaveLayout(objectName(), DS->objectName(), GridStore);
        QString state;
        LoadSaveWindowPlacement(this, false, state);
    } catch (...) {
        reportCurrentException();
    }
    QWidget::closeEvent(event);
}

void TTERMINARZF2::XFBitBtn2Click()
{
    try {
        // UstawQS builds its query from both members, so they are read first. A reading that
        // throws skips UstawQS, and the grid keeps the rows it had.
        const QSqlDatabase db = dataModule().POLACZENIE();
        // Nothing of the previous refresh counts when a reading fails.
        m_settings = {};
        m_dateNames = {};
        m_settings = ReadReminderSettings(db, wSYSTEM[SystemSlot::Nick]);
        m_dateNames = ReadEmployeeDateNames(db);
        CBWszystkie->setVisible(OffersAllUsers(m_settings.mask));
        UstawQS();
    } catch (...) {
        reportCurrentException();
    }
}

void TTERMINARZF2::UstawQS()
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const std::optional<ReminderListQuery> query = BuildReminderListQuery(
        db::dialectOf(db),
        {m_settings, m_dateNames, wSYSTEM[SystemSlot::Nick], CBWszystkie->isChecked(), workstationNow()});
    // No query leaves the grid untouched, whereas an empty SQL text below closes it, after which
    // hasRows() is false.
    if (!query)
        return;
    DS->model()->close();
    if (query->sql.isEmpty())
        return;
    DS->setQuery(db, query->sql, query->bindings);
    DS->open(QString::fromUtf16(ReminderListOrder));
    if (!m_layoutLoaded) {
        // The stored layout takes the columns of the list just read.
        m_layoutLoaded = true;
        DS->loadSaveLayout(objectName(), DS->objectName(), GridLoad);
    }
}

void TTERMINARZF2::XFBitBtn1Click()
{
    GridQueryModel *model = DS->model();
    const int row = DS->currentRow();
    // With three rows, only 0 to 2 pass; an empty list or no current row ends here without a
    // refresh.
    if (!model->isOpen() || row < 0 || row >= model->totalRowCount())
        return;
    const int id = model->value(row, u"ID"_s).toInt();
    if (id == 0)
        return;
    // Both values are copied out before opening, because the refresh at the end closes the model.
    // That refresh also runs when opening failed.
    const QString kind = model->value(row, u"OZN"_s).toString();
    try {
        openItem(id, kind);
    } catch (...) {
        reportCurrentException();
    }
    XFBitBtn2Click();
}

void TTERMINARZF2::openItem(int id, const QString &kind)
{
    switch (ReminderTargetOf(kind)) {
    case ReminderTarget::Journal:
        // With no opener registered, nothing opens and no error is raised. For a contact with ID
        // 57 the call is {57, 1, 0, nullopt}, where 1 is view mode.
        if (const auto open = opener(JournalEntryOpener))
            open(id, 1, 0);
        break;
    case ReminderTarget::Contact:
        if (const auto open = opener(ContactEntryOpener))
            open(ContactEntryCall{id, 1, 0, std::nullopt});
        break;
    case ReminderTarget::Vehicle:
        OpenVehicleCard(id);
        break;
    case ReminderTarget::Employee:
        OpenEmployeeCard(id);
        break;
    case ReminderTarget::Document:
        openDocument(id, kind, 1);
        break;
    }
}

TTERMINARZF2 &TERMINARZF2()
{
    return keptWindow<TTERMINARZF2>();
}

void ShowRemindersAtStart()
{
    // Tested before TERMINARZF2() is called, so with any other setting this function doesn't
    // create the window.
    if (UserSetting(UserReminder) != u"1"_s)
        return;
    TTERMINARZF2 &window = TERMINARZF2();
    // Refreshing first lets the rows be counted before anything appears. With three rows,
    // showRefreshed() then shows them without a second reading; with none, a hidden window stays
    // hidden.
    window.XFBitBtn2Click();
    if (window.hasRows())
        window.showRefreshed();
}

} // namespace tmr::registers
