/*
 * Shows the users of snick in a grid and runs the actions on the selected one. Two readers work
 * side by side: the grid DS has its own SELECT for display, while QS holds the rows that the card
 * edits and the delete action removes. followGrid keeps QS on the grid's row by nick, and refresh
 * reads both again after a save or a delete. ShowModal opens them through FormShow, runs the modal
 * loop and closes them in FormHide, and done can refuse to end that loop.
 */
#include "admin/ui/users/users_window.h"

#include "admin/ui/users/password_window.h"
#include "admin/ui/users/user_card_window.h"
#include "admin/users/users.h"
#include "foundation/data/query_errors.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

const QString usersNickField = u"UZY_NICK"_s;
const QString usersAdminField = u"UZY_U0"_s;

// The grid's columns: nick, name, the administrator flag and the module
// levels UZY_U1 to UZY_U8 with their pick texts.
QList<GridColumnSpec> gridColumns()
{
    QList<GridColumnSpec> specs;
    GridColumnSpec nick;
    nick.field = usersNickField;
    nick.caption = u"Użytkownik"_s;
    nick.width = 100;
    specs.append(nick);
    GridColumnSpec name;
    name.field = u"UZY_NAZWISKO"_s;
    name.caption = u"Nazwisko i Imię"_s;
    name.width = 200;
    specs.append(name);
    GridColumnSpec administrator;
    administrator.field = usersAdminField;
    administrator.caption = u"Administrator"_s;
    administrator.width = 90;
    // Stored values pair with texts by position: "0" shows the first text and "1" the second, so
    // the order of AdministratorPickTexts matters.
    administrator.pickList = PickList{{u"0"_s, u"1"_s}, admin::AdministratorPickTexts()};
    specs.append(administrator);
    const QStringList levels = admin::AccessLevelNames();
    // Levels are stored as their index in AccessLevelNames, so a stored 2 shows the third name.
    // Reordering the names would change the meaning of saved rows.
    QStringList values;
    for (int i = 0; i < levels.size(); ++i)
        values.append(QString::number(i));
    for (const admin::ModuleColumn &module : admin::ModuleColumns()) {
        // Modules numbered above 8 get no column here.
        if (module.number > 8)
            continue;
        GridColumnSpec level;
        level.field = module.field;
        level.caption = module.name;
        level.width = 90;
        level.pickList = PickList{values, levels};
        specs.append(level);
    }
    return specs;
}

// Builds the field list from the same specs that define the columns, so a column added there is
// also selected. Nicks that begin with '$' are left out, and therefore they count neither as rows
// here nor as administrators in listHasAdministrator.
QString gridSql(const QList<GridColumnSpec> &specs)
{
    QStringList fields;
    for (const GridColumnSpec &spec : specs)
        fields.append(spec.field);
    return u"SELECT "_s + fields.join(u", "_s) + u" FROM snick WHERE NOT (SUBSTR(UZY_NICK, 1, 1) = '$')"_s;
}

// An empty or unreadable administrator flag grants nothing.
bool administratorOn()
{
    return IsAdministrator();
}

} // namespace

TSYSF7::TSYSF7(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF7"_s);
    setWindowTitle(u"Użytkownicy"_s);

    QS = new RecordBuffer(u"snick"_s, this);
    QS->setObjectName(u"QS"_s);
    QS->setSql(admin::UsersListSql() + u" ORDER BY UZY_NICK"_s);
    // The card edits this same buffer, so the hook also covers the rows posted from there.
    QS->onBeforePost([this] {
        DefaultNullFields(*QS);
        return true;
    }, this);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    const QList<GridColumnSpec> specs = gridColumns();
    DS->setColumnSpecs(specs);
    // The nick is the link between the two readers: currentKey yields the value that QS->locate
    // looks for, and rowOfKey finds a saved user again after a refresh.
    DS->model()->setKeyField(usersNickField);
    DS->setOrderFields(usersNickField);
    // The signal can also arrive while QS is closed or has a pending edit; followGrid does nothing
    // in those cases.
    connect(DS, &DataGrid::currentRowChanged, this, [this] { followGrid(); });

    EDZIAL = new QLineEdit(this);
    EDZIAL->setObjectName(u"EDZIAL"_s);
    EDZIAL->setReadOnly(true);
    // Bound to QS and not to the grid, so this field and the telephone show the selected user only
    // after followGrid has moved QS.
    bindField(*QS, u"UZY_DZIAL"_s, EDZIAL, TextKind::Text);
    ETELEFON = new QLineEdit(this);
    ETELEFON->setObjectName(u"ETELEFON"_s);
    ETELEFON->setReadOnly(true);
    bindField(*QS, u"UZY_TELEFON"_s, ETELEFON, TextKind::Text);

    auto action = [this](const QString &name, const QString &caption, void (TSYSF7::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    Action1 = action(u"Action1"_s, u"Nowy użytkownik"_s, &TSYSF7::Action1Execute);
    Action5 = action(u"Action5"_s, u"Edytuj użytkownika"_s, &TSYSF7::Action5Execute);
    Action2 = action(u"Action2"_s, u"Kasuj użytkownika"_s, &TSYSF7::Action2Execute);
    Action3 = action(u"Action3"_s, u"Zmiana hasła"_s, &TSYSF7::Action3Execute);
    Action6 = action(u"Action6"_s, u"Rejestry i Katalogi"_s, &TSYSF7::Action6Execute);
    Action7 = action(u"Action7"_s, u"Formularze"_s, &TSYSF7::Action7Execute);

    auto *side = new QVBoxLayout;
    auto *fields = new QFormLayout;
    fields->addRow(u"Dział :"_s, EDZIAL);
    fields->addRow(u"Telefon :"_s, ETELEFON);
    side->addLayout(fields);
    for (QAction *a : {Action1, Action5, Action2, Action3, Action6}) {
        QPushButton *button = CardWindow::actionButton(a, this);
        button->setObjectName(u"B"_s + a->objectName());
        // Push buttons in a QDialog are auto-default by default, so Enter in the grid or a field
        // could otherwise trigger one of these actions.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    // The forms editor has a button that is never shown.
    m_action7Button = CardWindow::actionButton(Action7, this);
    m_action7Button->setObjectName(u"BAction7"_s);
    m_action7Button->hide();
    side->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DS, 1);
    layout->addLayout(side);
    resize(ScaledWidth(900), 500);
}

TSYSF7::~TSYSF7() = default;

// Created on demand as a child of this window and bound to QS. The QPointer turns null if the card
// is destroyed, and the next call then builds a new one.
TSYSF12 &TSYSF7::card()
{
    if (!m_card)
        m_card = new TSYSF12(*QS, this);
    return *m_card;
}

int TSYSF7::ShowModal()
{
    FormShow();
    int result = showModal(*this);
    // Must follow the modal loop: done reads the grid's rows to look for an administrator, so they
    // have to stay open until the window has closed.
    FormHide();
    return result;
}

void TSYSF7::FormShow()
{
    setWindowTitle(ServiceCaption(u"Użytkownicy"_s, u"TSYSF7"_s));
    const bool on = administratorOn();
    // Without the administrator right these four actions stay visible but disabled. The two rights
    // editors depend only on whether an opener is registered.
    for (QAction *a : {Action1, Action5, Action2, Action3})
        a->setEnabled(on);
    Action6->setVisible(hasOpener(RegisterRightsEditorOpener));
    Action7->setVisible(hasOpener(FormRightsEditorOpener));
    // Comes after the action's visibility is set, so the button ends up hidden whichever value the
    // action was given.
    m_action7Button->hide();
    // QS opens first because the grid takes its database from it and followGrid needs it open. An
    // exception is reported and the window still appears; the add, edit, delete and password
    // actions then return early if QS is closed.
    try {
        QS->open();
        DS->setQuery(QS->database(), gridSql(gridColumns()));
        DS->open(usersNickField);
        followGrid();
    } catch (...) {
        reportCurrentException();
    }
    FitAndCentre(this);
}

void TSYSF7::FormHide()
{
    QS->close();
    DS->model()->close();
}

void TSYSF7::followGrid()
{
    // A pending edit or insert must keep its row, so QS is not moved while it is editing.
    if (!QS->isOpen() || QS->isEditing())
        return;
    const QVariant key = DS->currentKey();
    // With no valid key, as in an empty grid, QS stays where it is.
    if (key.isValid())
        QS->locate(usersNickField, key);
}

void TSYSF7::refresh(const QString &nick)
{
    // The grid has a query of its own, so a change posted through QS appears in it only once it is
    // opened again. If the nick is not found, no row is chosen here and QS follows whichever row
    // the grid has current.
    try {
        QS->reopen();
        DS->open(usersNickField);
        if (const std::optional<int> row = DS->model()->rowOfKey(nick))
            DS->setCurrentRow(*row);
        followGrid();
    } catch (...) {
        reportCurrentException();
    }
}

bool TSYSF7::listHasAdministrator() const
{
    bool found = false;
    const int column = DS->model()->fieldIndex(usersAdminField);
    DS->model()->forEachRow([&found, column](const QVariantList &values) {
        // This value is overwritten for each row, so the walk has to end at the first hit; the
        // callback answers false then. An empty or non-numeric flag converts to 0 and does not
        // count.
        found = values.value(column).toInt() != 0;
        return !found;
    });
    return found;
}

void TSYSF7::openCard(int mode)
{
    if (!QS->isOpen())
        return;
    // Editing needs an existing row with QS on it; a new user can also be added to an empty list.
    if (mode == 1) {
        if (DS->model()->totalRowCount() == 0)
            return;
        followGrid();
    }
    TSYSF12 &window = card();
    window.TRYB = mode;
    // After a save QS stands on the saved row, so its nick tells refresh what to select, even for
    // a new or renamed user. Otherwise QS may have left the grid's row, and followGrid brings it
    // back.
    if (window.ShowModal() == QDialog::Accepted)
        refresh(QS->text(usersNickField));
    else
        followGrid();
}

void TSYSF7::Action1Execute()
{
    openCard(2);
}

void TSYSF7::Action5Execute()
{
    openCard(1);
}

void TSYSF7::Action2Execute()
{
    if (!QS->isOpen() || DS->model()->totalRowCount() == 0)
        return;
    followGrid();
    const QString nick = QS->text(usersNickField);
    try {
        // The permission check comes before the question, so the user is not asked to confirm a
        // delete that will be refused.
        if (!admin::MayDeleteUser(QS->database(), nick, QS->integer(usersAdminField))) {
            warning(QString::fromUtf16(admin::OnlyAdministratorDeleteMessage));
            return;
        }
        if (!askDestructive(QString::fromUtf16(admin::DeleteUserQuestion)))
            return;
        QS->remove();
    } catch (...) {
        ReportWriteError(WriteAction::Delete, u"użytkownika"_s);
    }
    // The position is taken before refresh reloads the grid, and refresh gets no nick because the
    // row is gone. Deleting row 4 of rows 0 to 4 leaves four rows, so qMin(4, 3) selects row 3. A
    // failed delete also comes through here and keeps its position: qMin(4, 4) is 4.
    const int row = DS->currentRow();
    refresh(QString());
    if (row > 0 && DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(qMin(row, DS->model()->totalRowCount() - 1));
}

void TSYSF7::Action3Execute()
{
    if (!QS->isOpen() || DS->model()->totalRowCount() == 0)
        return;
    followGrid();
    const QString nick = QS->text(usersNickField);
    const QString previous = wSYSTEM[SystemSlot::Nick];
    TSYSF8 &window = passwordWindow();
    // The logged-in user's own password stays in slot 7 unless it is his row.
    window.ownPassword = nick == previous;
    // The nick slot names the selected user only while the password window is open. The logged-in
    // user's nick must be put back afterwards, because the slot is shared by the whole program.
    wSYSTEM.set(SystemSlot::Nick, nick);
    window.ShowModal();
    wSYSTEM.set(SystemSlot::Nick, previous);
    // Back to the normal state, so a later use of the same window does not inherit this row's
    // setting.
    window.ownPassword = true;
}

void TSYSF7::Action6Execute()
{
    runOpener(RegisterRightsEditorOpener, static_cast<QWidget *>(this));
}

void TSYSF7::Action7Execute()
{
    runOpener(FormRightsEditorOpener, static_cast<QWidget *>(this));
}

// QDialog sends accept, reject, Escape and the close box through done, so one check covers them
// all; returning without the base call keeps the window open. If the grid never opened, or reading
// its rows throws, closing is allowed, so a database error cannot lock the user in.
void TSYSF7::done(int result)
{
    if (DS->model()->isOpen()) {
        bool administrator = true;
        try {
            administrator = listHasAdministrator();
        } catch (...) {
            reportCurrentException();
        }
        if (!administrator) {
            error(QString::fromUtf16(admin::NoAdministratorMessage));
            return;
        }
    }
    QDialog::done(result);
}

TSYSF7 &usersWindow(QWidget *owner)
{
    return keptWindow<TSYSF7>(owner);
}

} // namespace tmr
