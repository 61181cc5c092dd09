/*
 * Collects the login and server details, tries to connect with them and reports whether a database
 * ended up open. RunLoginGateway is the way in: it loads the remembered connections and starting
 * values into the kept window, then either triggers the connect button in code or runs the dialog
 * modally. Both routes meet in connectLogin, which takes its values from the widgets. The server
 * and database fields are linked, because a change of server rewrites the database list from
 * m_remembered, so code that sets both writes the server first.
 */
#include "foundation/ui/login/login_window.h"

#include "foundation/login/access_gate.h"
#include "foundation/data/data_module.h"
#include "foundation/login/login_setup.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/login/attach_database_window.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The window heights chserClick switches between, with the server panel shown and hidden.
constexpr int heightWithServer = 450;
constexpr int heightWithoutServer = 180;

QComboBox *editableCombo(const QString &name, const QString &hint, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Text typed by the user is not added to the drop-down list on Enter; the lists hold just what
    // the code puts there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setPlaceholderText(hint);
    return combo;
}

QLineEdit *lineEdit(const QString &name, const QString &hint, bool password, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TSYSF1::TSYSF1(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF1"_s);
    setWindowTitle(u"Logowanie ..."_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAlignment(Qt::AlignCenter);
    const QIcon logo = QApplication::windowIcon();
    if (!logo.isNull())
        Image1->setPixmap(logo.pixmap(64, 64));

    Euzy = lineEdit(u"Euzy"_s, u"Nazwa użytkownika"_s, false, this);
    Ehaslo = lineEdit(u"Ehaslo"_s, u"Hasło użytkownika"_s, true, this);
    Ehaslo->setToolTip(u"Proszę wpisać hasło użytkownika. Naciśnięcie ikony po prawej stronie "
                       "umożliwia zmianę hasła."_s);
    EhasloButton = Ehaslo->addAction(style()->standardIcon(QStyle::SP_BrowserReload),
                                     QLineEdit::TrailingPosition);
    EhasloButton->setObjectName(u"EhasloButton"_s);
    EhasloButton->setToolTip(u"Zmiana hasła użytkownika"_s);

    chser = new QCheckBox(u"Ustawienia serwera i bazy danych"_s, this);
    chser->setObjectName(u"chser"_s);

    // The server widgets are children of this one panel, so chserClick shows or hides them in a
    // single call.
    ServerPanel = new QWidget(this);
    ServerPanel->setObjectName(u"ServerPanel"_s);
    LabelSerwer = new QLabel(u"Serwer :"_s, ServerPanel);
    Eserwer = editableCombo(u"Eserwer"_s, u"Nazwa serwera"_s, ServerPanel);
    XFSpeedButton1 = new QToolButton(ServerPanel);
    XFSpeedButton1->setObjectName(u"XFSpeedButton1"_s);
    XFSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    XFSpeedButton1->setToolTip(u"Połącz z serwerem i odczytaj listę baz danych"_s);
    Ebaza = editableCombo(u"Ebaza"_s, u"Nazwa bazy danych"_s, ServerPanel);
    XFRadioButton1 = new QRadioButton(u"Autoryzacja Windows"_s, ServerPanel);
    XFRadioButton1->setObjectName(u"XFRadioButton1"_s);
    XFRadioButton2 = new QRadioButton(u"Autoryzacja SQL"_s, ServerPanel);
    XFRadioButton2->setObjectName(u"XFRadioButton2"_s);
    // One of the two authentication modes is checked from the start, so fields() has a definite
    // value to read.
    XFRadioButton2->setChecked(true);
    auto *authentication = new QButtonGroup(this);
    authentication->addButton(XFRadioButton1);
    authentication->addButton(XFRadioButton2);
    ESuzy = lineEdit(u"ESuzy"_s, u"Nazwa użytkownia na serwerze SQL"_s, false, ServerPanel);
    EShaslo = lineEdit(u"EShaslo"_s, u"Hasło użytkownika na serwerze SQL"_s, true, ServerPanel);

    BitBtn2 = new QPushButton(u"Połącz"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(u"Przerwij"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);

    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(Eserwer, 1);
    serverRow->addWidget(XFSpeedButton1);
    auto *authenticationRow = new QHBoxLayout;
    authenticationRow->addWidget(XFRadioButton1);
    authenticationRow->addWidget(XFRadioButton2);
    auto *serverForm = new QFormLayout(ServerPanel);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(LabelSerwer, serverRow);
    serverForm->addRow(u"Baza danych :"_s, Ebaza);
    serverForm->addRow(authenticationRow);
    serverForm->addRow(u"Login :"_s, ESuzy);
    serverForm->addRow(u"Hasło :"_s, EShaslo);

    auto *userForm = new QFormLayout;
    userForm->addRow(u"Użytkownik :"_s, Euzy);
    userForm->addRow(u"Hasło :"_s, Ehaslo);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(userForm);
    layout->addWidget(chser);
    layout->addWidget(ServerPanel);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(ScaledWidth(420), heightWithoutServer);

    connect(BitBtn2, &QPushButton::clicked, this, &TSYSF1::BitBtn2Click);
    connect(EhasloButton, &QAction::triggered, this, &TSYSF1::EhasloButtonClick);
    connect(XFSpeedButton1, &QToolButton::clicked, this, &TSYSF1::XFSpeedButton1Click);
    // Fires for typing, for picking from the list and for setEditText alike, so setting the server
    // in code also refreshes the database list.
    connect(Eserwer, &QComboBox::editTextChanged, this, &TSYSF1::EserwerChange);
    // clicked is sent for user clicks but not for setChecked, which is why FormShow calls
    // chserClick itself.
    connect(chser, &QCheckBox::clicked, this, &TSYSF1::chserClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TSYSF1::BitBtn1Click);
}

LoginFields TSYSF1::fields() const
{
    LoginFields f;
    f.user = Euzy->text();
    f.password = Ehaslo->text();
    f.server = Eserwer->currentText();
    f.database = Ebaza->currentText();
    f.windowsAuthentication = XFRadioButton1->isChecked();
    f.sqlLogin = ESuzy->text();
    f.sqlPassword = EShaslo->text();
    return f;
}

void TSYSF1::setFields(const LoginFields &f)
{
    Euzy->setText(f.user);
    Ehaslo->setText(f.password);
    // A changed server text runs EserwerChange, which replaces the database list and text; an
    // unchanged one leaves the list alone.
    if (Eserwer->currentText() != f.server)
        Eserwer->setEditText(f.server);
    // Has to follow the server, since EserwerChange would overwrite the database with the first
    // remembered one.
    Ebaza->setEditText(f.database);
    (f.windowsAuthentication ? XFRadioButton1 : XFRadioButton2)->setChecked(true);
    ESuzy->setText(f.sqlLogin);
    EShaslo->setText(f.sqlPassword);
}

void TSYSF1::setRemembered(const QList<RememberedConnection> &remembered)
{
    // Stored before the server text can next change, because EserwerChange looks the databases up
    // here.
    m_remembered = remembered;
    const QString server = Eserwer->currentText();
    {
        // Clearing and refilling the combo changes its text. With signals on, each change would
        // run EserwerChange and lose the database field, so they are blocked until the old server
        // text is back.
        const QSignalBlocker blocker(Eserwer);
        Eserwer->clear();
        Eserwer->addItems(RememberedServers(m_remembered));
        Eserwer->setEditText(server);
    }
}

int TSYSF1::ShowModal()
{
    FormShow();
    return showModal(*this);
}

void TSYSF1::FormShow()
{
    setWindowTitle(ServiceCaption(u"Logowanie ..."_s, objectName()));
    Ehaslo->setFocus();
    // Brings the panel and the height into line with the check box before the window is fitted and
    // centred.
    chserClick();
    FitAndCentre(this);
}

void TSYSF1::connectLogin(bool passwordButton)
{
    // Works on a copy of the widgets' values. The old database name is kept so that a name changed
    // during the connection can be written back to the field. The dialog closes on success alone;
    // after a failure it stays open with the input intact.
    LoginFields f = fields();
    const QString database = f.database;
    const bool open = ConnectLogin(f, passwordButton, [this] { Podlaczenie(); });
    if (f.database != database)
        Ebaza->setEditText(f.database);
    if (open)
        accept();
}

void TSYSF1::BitBtn2Click()
{
    connectLogin(false);
}

void TSYSF1::EhasloButtonClick()
{
    connectLogin(true);
}

void TSYSF1::XFSpeedButton1Click()
{
    // The listing needs a server name, so an empty field ends in a warning that quotes the field's
    // own label.
    if (Eserwer->currentText().isEmpty()) {
        warning(u"Brak uzupełnionego pola "_s + LabelSerwer->text());
        return;
    }
    Eserwer->setFocus();
    // The placeholder shows only while the field is empty, so the text is cleared to make the
    // progress message visible.
    Ebaza->setEditText(QString());
    Ebaza->lineEdit()->setPlaceholderText(u"Trwa pobieranie danych z serwera"_s);
    // Paints the message at once; an ordinary update would wait for the event loop, which does not
    // run again until this slot gives control back.
    Ebaza->repaint();

    // Without a result the old list stays and the database field remains empty; the usual
    // placeholder returns in both cases.
    if (const std::optional<QStringList> databases = ListServerDatabases(fields())) {
        Ebaza->clear();
        Ebaza->addItems(*databases);
        Ebaza->setEditText(QString());
        Ebaza->setFocus();
    }
    Ebaza->lineEdit()->setPlaceholderText(u"Nazwa bazy danych"_s);
}

void TSYSF1::EserwerChange()
{
    const QString server = Eserwer->currentText();
    const QStringList databases = RememberedDatabases(m_remembered, server);
    Ebaza->clear();
    Ebaza->setEditText(QString());
    Ebaza->addItems(databases);
    // Offers the first remembered database of the server: with "A" and "B" remembered the field
    // shows "A" and the list holds both. An unknown server leaves it empty.
    Ebaza->setEditText(databases.isEmpty() ? QString() : databases.first());
    // For a host that IsHostedServiceHost recognises, the button that lists the server's databases
    // is hidden.
    XFSpeedButton1->setVisible(!IsHostedServiceHost(server));
}

void TSYSF1::chserClick()
{
    ServerPanel->setVisible(chser->isChecked());
    resize(width(), chser->isChecked() ? heightWithServer : heightWithoutServer);
}

void TSYSF1::BitBtn1Click()
{
    done(QDialog::Rejected);
}

void TSYSF1::Zmianahasla()
{
    // The namespace qualifier is needed: inside the class the bare name finds this method, which
    // would call itself without end.
    tmr::Zmianahasla();
}

void TSYSF1::UstawZapisz()
{
    tmr::UstawZapisz(fields());
}

void TSYSF1::Podlaczenie()
{
    // The dialog is reached through a callback, so it is created only when the attach logic asks
    // for an answer.
    tmr::Podlaczenie([](const AttachDialogSetup &setup) { return attachDatabaseWindow().run(setup); });
}

bool TSYSF1::Bramka()
{
    return tmr::Bramka();
}

TSYSF1 &loginWindow()
{
    return keptWindow<TSYSF1>();
}

void ReleaseLoginWindows()
{
    // Deletes only what exists, so it can be called when no login window was opened, or twice in a
    // row.
    delete existingKeptWindow<TSYSF1>();
    releaseAttachDatabaseWindow();
}

bool RunLoginGateway(const QStringList &arguments)
{
    WriteBeforeLoginValues();

    TSYSF1 &window = loginWindow();
    LoginFields fields = InitialLoginFields();
    QList<RememberedConnection> remembered;
    ReadRememberedLogins(fields, remembered);
    window.setRemembered(remembered);
    // The server change fills the database list; the database field keeps its text.
    window.setFields(fields);
    // Called explicitly because setFields does not trigger it when the server text is already the
    // same, for instance when both are empty.
    window.EserwerChange();
    // EserwerChange has just put the first remembered database into the field; this restores the
    // one from the initial values.
    window.Ebaza->setEditText(fields.database);

    // The auto-login file comes first; the command line is consulted only when the file did not
    // ask for an automatic login.
    bool automatic = ReadAutoLoginFile(wSYSTEM[SystemSlot::ScreenFolder], fields);
    if (!automatic)
        automatic = ApplyCommandLine(arguments, fields);
    // Either source may have altered the fields, and connectLogin reads the widgets, so they are
    // written again before connecting.
    window.setFields(fields);

    if (automatic) {
        wSYSTEM.set(SystemSlot::AutomaticLogin, u"1"_s);
        // Takes the same path as a click on the connect button, without showing the login window.
        // If it opens no database, the window is not shown for another try and the function
        // returns false.
        window.BitBtn2Click();
    } else {
        window.ShowModal();
    }

    // The outcome is judged by the data module rather than by the dialog's result, so both routes
    // share one test; a missing module counts as not open.
    const TDANE *dane = TDANE::current();
    const bool open = dane && dane->DatabaseOpen();
    // The values are saved only after a database has opened, so a failed attempt does not reach
    // UstawZapisz from here.
    if (open)
        window.UstawZapisz();
    return open;
}

} // namespace tmr
