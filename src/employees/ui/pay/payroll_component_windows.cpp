/*
 * Shows the absence kinds kept in zsklad as a list and edits one of them in a card. The list,
 * TPLACEF10, opens the card, TPLACEF11, with a record id and a mode (2 to edit, 1 to view), then
 * runs its query again and looks for the card's record. The card binds its fields to the buffer
 * QS; the time radios and the change stamp are not bound, so showStamp refreshes them by hand.
 * Saving checks the number twice, before the write and again if the database refuses it. Both
 * windows are kept between uses, so each showing has to set their state anew.
 */
#include "employees/ui/pay/payroll_component_windows.h"

#include "employees/ui/list_colours.h"
#include "db/db_error.h"
#include "db/query.h"
#include "employees/pay/payroll_components.h"
#include "employees/ui/absences/absence_list_windows.h"
#include "employees/ui/window_openers.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The light green of the key fields (a Windows colour number).
constexpr int keyFieldColor = 13631193;

// A Windows colour number holds red in its lowest byte, then green, then blue, the reverse of the
// style sheet's order. keyFieldColor, 13631193, splits into red 217, green 254 and blue 207, which
// gives #d9fecf.
QString colorSheet(int windowsColor)
{
    const QColor color(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
    return u"QLineEdit { background-color: %1; }"_s.arg(color.name());
}

// The flags newRecord sets to 0. The first four belong to the boxes of GPodstawa, which stay
// hidden here, so the user could not fill them in.
const QStringList absenceFlags{u"ULW_PRZY"_s, u"ULW_ER"_s, u"ULW_CW"_s, u"ULW_ZD"_s,
                               u"ULW_SC"_s,   u"ULW_SU"_s, u"ULW_S1"_s, u"ULW_S2"_s};

} // namespace

// ================================================================ TPLACEF11

TPLACEF11::TPLACEF11(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"PLACEF11"_s);
    setWindowTitle(u"Składnik / Parametr"_s);
    QS = new RecordBuffer(u"zsklad"_s, this);
    QS->setDatabaseSource([] { return dataModule().POLACZENIE(); });
    QS->setSql(u"SELECT * FROM zsklad WHERE ULW_ID = :ID"_s);
    addBuffer(QS);

    const auto edit = [this](const QString &field) {
        auto *line = new QLineEdit(this);
        bindField(*QS, field, line);
        return line;
    };
    // The letter comes from OZN through newRecord and is not typed. Click focus keeps the field
    // out of the Tab order but still lets its text be selected and copied.
    EOzn = edit(u"ULW_OZN"_s);
    EOzn->setReadOnly(true);
    EOzn->setFocusPolicy(Qt::ClickFocus);
    EKod = edit(u"ULW_KOD"_s);
    ENazwa = edit(u"ULW_NAZWA"_s);
    for (QLineEdit *key : {EOzn, EKod, ENazwa})
        key->setStyleSheet(colorSheet(keyFieldColor));
    EFunkcja = edit(u"ULW_FUNKCJA"_s);
    // textEdited fires for the user's typing but not for setText, so the rewrite does not call
    // itself. setText moves the cursor to the end, hence the saved position: an "x" typed inside
    // "AB" gives "AXB" with the cursor still after the X.
    connect(EFunkcja, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int at = EFunkcja->cursorPosition();
        EFunkcja->setText(text.toUpper());
        EFunkcja->setCursorPosition(at);
    });

    const auto check = [this](const QString &caption, const QString &field) {
        auto *box = new QCheckBox(caption, this);
        bindField(*QS, field, box);
        return box;
    };
    CEkran = check(u"widoczny na ekranie"_s, u"ULW_ELP"_s);
    CWydruk = check(u"widoczny na wydruku"_s, u"ULW_WLP"_s);

    GCzas = new QGroupBox(u"Rodzaj czasu : "_s, this);
    RDniowkowy = new QRadioButton(u"Dniówkowy"_s, GCzas);
    RGodzinowy = new QRadioButton(u"Godzinowy"_s, GCzas);
    // The group is needed as an object because showStamp must lift its exclusiveness to clear both
    // buttons.
    m_czas = new QButtonGroup(this);
    m_czas->addButton(RDniowkowy);
    m_czas->addButton(RGodzinowy);
    auto *czasLayout = new QHBoxLayout(GCzas);
    czasLayout->addWidget(RDniowkowy);
    czasLayout->addWidget(RGodzinowy);
    // Writes the choice to the buffer only if the record can be edited. It hangs on clicked, which
    // setChecked does not emit, so showStamp can set the radios without writing anything back.
    const auto chooseTime = [this](const QString &value) {
        if (QS->isOpen() && QS->requestEdit())
            QS->setValue(u"ULW_CZAS"_s, value);
        else
            showStamp(); // the radios take the stored value back
    };
    connect(RDniowkowy, &QRadioButton::clicked, this, [chooseTime] { chooseTime(u"D"_s); });
    connect(RGodzinowy, &QRadioButton::clicked, this, [chooseTime] { chooseTime(u"G"_s); });

    GPrzerwa = new QGroupBox(u"Przerwa :"_s, this);
    CZasilek = check(u"Zasiłek"_s, u"ULW_SC"_s);
    CUrlop = check(u"Urlop"_s, u"ULW_SU"_s);
    CRozliczenie = check(u"Urlop do rozliczenia"_s, u"ULW_S1"_s);
    CWylaczone = check(u"Wyłączone z podst.choro."_s, u"ULW_S2"_s);
    auto *przerwaLayout = new QVBoxLayout(GPrzerwa);
    for (QCheckBox *box : {CZasilek, CUrlop, CRozliczenie, CWylaczone})
        przerwaLayout->addWidget(box);
    // toggled also fires when the box is changed by code, so the dependent box follows a loaded
    // record as well as a click.
    connect(CUrlop, &QCheckBox::toggled, this, &TPLACEF11::followVacation);

    // What pay components show; absence kinds keep them hidden.
    GPodstawa = new QGroupBox(u"Podstawa :"_s, this);
    auto *podstawaLayout = new QVBoxLayout(GPodstawa);
    podstawaLayout->addWidget(check(u"Przychód"_s, u"ULW_PRZY"_s));
    podstawaLayout->addWidget(check(u"Emeryt.-Rentowa"_s, u"ULW_ER"_s));
    podstawaLayout->addWidget(check(u"Chorobowo-Wypadkowa"_s, u"ULW_CW"_s));
    podstawaLayout->addWidget(check(u"Zdrowotna"_s, u"ULW_ZD"_s));
    GPodstawa->hide();
    EKontoWn = new QComboBox(this);
    EKontoMa = new QComboBox(this);
    EKontoWn->hide();
    EKontoMa->hide();

    LZmiana = new QLabel(this);

    auto *form = new QFormLayout;
    form->addRow(u"Oznaczenie :"_s, EOzn);
    form->addRow(u"Numer :"_s, EKod);
    form->addRow(u"Nazwa :"_s, ENazwa);
    form->addRow(u"Funkcja / Wartość :"_s, EFunkcja);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CEkran);
    layout->addWidget(CWydruk);
    layout->addWidget(GCzas);
    layout->addWidget(GPrzerwa);
    layout->addWidget(GPodstawa);
    layout->addWidget(LZmiana);
    layout->addLayout(createStandardButtons());

    // "Zapisz" closes the window once the component is saved.
    disconnect(actionZapisz(), &QAction::triggered, this, &CardWindow::Zapisz);
    connect(actionZapisz(), &QAction::triggered, this, [this] {
        if (ZAPISZ(false))
            accept();
    });

    loadAccounts();
}

// Reads the chart of accounts for the workstation's current year and the current company. An error
// is reported and the constructor goes on, with the lists holding whatever was read before it.
void TPLACEF11::loadAccounts()
{
    // Filled at creation for pay components; absence kinds do not show them.
    try {
        db::Query q(dataModule().POLACZENIE(),
                    u"SELECT KSP_KONTO, KSP_KONTOA, KSP_NAZWA FROM zkplan WHERE (KSP_ROK = :ROK) "
                    u"AND (KSP_FIRMA = :FIRMA) ORDER BY KSP_KONTO "_s);
        q.bind(u":ROK"_s, workstationToday().year());
        q.bind(u":FIRMA"_s, CurrentCompanyId());
        q.exec();
        while (q.next()) {
            const QString account = RemoveSpaces(q.value(0).toString());
            const QString analytic = RemoveSpaces(q.value(1).toString());
            // Account 201 with analytic part 5 is listed as "201-5", and without one as "201".
            m_accounts.append(analytic.isEmpty() ? account : account + u"-"_s + analytic);
        }
    } catch (...) {
        reportCurrentException();
    }
    EKontoWn->addItems(m_accounts);
    EKontoMa->addItems(m_accounts);
}

// The base step comes first because the title is read from QS. Letter D, number 12 and name Urlop
// give "Parametr : D12 Urlop"; id 0 in mode 2 has no stored record to name and gets the fixed
// title.
void TPLACEF11::FormShow()
{
    CardWindow::FormShow();
    const QString caption = ID == 0 && TRYB == 2
        ? u"Parametr : nowy"_s
        : u"Parametr : "_s + QS->text(u"ULW_OZN"_s).trimmed() + QS->text(u"ULW_KOD"_s) + u" "_s
            + QS->text(u"ULW_NAZWA"_s);
    setWindowTitle(ServiceCaption(caption, objectName()));
}

// OZN must be set by the caller before the window runs, as it becomes the kind of the new record.
// The number and the name stay for the user, and checkBeforeSave insists on them.
void TPLACEF11::newRecord()
{
    CardWindow::newRecord();
    QS->setValue(u"ULW_OZN"_s, OZN);
    QS->setValue(u"ULW_ELP"_s, 1);
    QS->setValue(u"ULW_WLP"_s, 1);
    for (const QString &flag : absenceFlags)
        QS->setValue(flag, 0);
}

// Brings the controls that have no binding into line with the record; afterSave calls it again
// after reloading.
void TPLACEF11::UstawKontrolki()
{
    CardWindow::UstawKontrolki();
    showStamp();
    followVacation();
}

void TPLACEF11::showStamp()
{
    const QString czas = QS->isOpen() ? QS->text(u"ULW_CZAS"_s).trimmed() : QString();
    // An exclusive group refuses to uncheck its checked button. Without this, a record whose
    // ULW_CZAS is neither D nor G would keep showing the radio of the record before it.
    m_czas->setExclusive(false);
    RDniowkowy->setChecked(czas == u"D"_s);
    RGodzinowy->setChecked(czas == u"G"_s);
    m_czas->setExclusive(true);
    LZmiana->setText(u"Ostatnia zmiana : "_s
                     + (QS->isOpen() ? ChangeStampText(QS->dateTime(u"ULW_DATA_ZMI"_s), QS->text(u"ULW_NICK_ZMI"_s))
                                     : QString()));
}

// For kind D, CWylaczone is offered only while CUrlop is checked; for other kinds its visibility
// is left as it is. Only the box is hidden, the value of ULW_S2 does not change. With no open
// record the kind comes from OZN.
void TPLACEF11::followVacation()
{
    const QString kind = QS->isOpen() ? QS->text(u"ULW_OZN"_s).trimmed() : OZN;
    if (kind == u"D"_s)
        CWylaczone->setVisible(CUrlop->isChecked());
}

// Returning false stops the save after telling the user why. The stamp is written last, so a
// refused save leaves the previous date and person in place.
bool TPLACEF11::checkBeforeSave()
{
    const QString missing = MissingComponentMessage(QS->value(u"ULW_KOD"_s), QS->text(u"ULW_NAZWA"_s));
    if (!missing.isEmpty()) {
        info(missing);
        return false;
    }
    // The record's own ULW_ID goes along so that it can be told apart from another record holding
    // the same number.
    if (ComponentNumberTaken(QS->database(), QS->text(u"ULW_OZN"_s).trimmed(), QS->integer(u"ULW_KOD"_s),
                             QS->integer(u"ULW_ID"_s))) {
        info(ComponentExistsMessage());
        return false;
    }
    QS->setValue(u"ULW_DATA_ZMI"_s, workstationNow());
    QS->setValue(u"ULW_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
    return true;
}

// The check in checkBeforeSave cannot cover the moment between itself and the write, so a database
// error is examined here. If the number now proves taken, the user gets the same message as before
// the write; any other error passes on unchanged.
bool TPLACEF11::writeRecord()
{
    try {
        return CardWindow::writeRecord();
    } catch (const db::DbError &) {
        // Another workstation took the number meanwhile: the unique index
        // refused the row, which stays in editing.
        if (ComponentNumberTaken(QS->database(), QS->text(u"ULW_OZN"_s).trimmed(), QS->integer(u"ULW_KOD"_s),
                                 QS->integer(u"ULW_ID"_s))) {
            info(ComponentExistsMessage());
            return false;
        }
        throw;
    }
}

// Reads the row back by its key so that the window shows what was stored, then refreshes the
// radios and the stamp. ID must already be the saved record's key.
void TPLACEF11::afterSave()
{
    CardWindow::afterSave();
    QS->openKey(ID);
    UstawKontrolki();
}

// ================================================================ TPLACEF10

TPLACEF10::TPLACEF10(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PLACEF10"_s);
    DS = new DataGrid(this);
    DS->setReadOnly(true);
    // currentKey and rowOfKey work with this field, so the ids passed to the card and back are
    // ULW_ID values.
    DS->model()->setKeyField(u"ULW_ID"_s);
    GridAppearance appearance = DS->appearance();
    appearance.color = MoneyGreen;
    DS->setAppearance(appearance);
    GridColumnSpec ozn = ColumnSpec(u"ULW_OZN"_s, u"Oznaczenie"_s, 65);
    QList<GridColumnSpec> specs{
        ozn,
        ColumnSpec(u"ULW_KOD"_s, u"Pozycja"_s, 45),
        ColumnSpec(u"ULW_NAZWA"_s, u"Nazwa"_s, 150),
        ColumnSpec(u"ULW_FUNKCJA"_s, u"Funkcja"_s, 150),
        ColumnSpec(u"ULW_TYP"_s, u"Typ"_s, 25),
        Grouped(ColumnSpec(u"ULW_CZAS"_s, u"Dniówka/Godzina"_s, 25), u"Czas"_s),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_ELP"_s, u"Ekran"_s, 20), u"Widok"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_WLP"_s, u"Wydruk"_s, 20), u"Widok"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_PRZY"_s, u"Przychód"_s, 20), u"Podstawa"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_ER"_s, u"Emeryt.-Rentowa"_s, 20), u"Podstawa"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_CW"_s, u"Chorobowo-Wypadkowa"_s, 20), u"Podstawa"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_ZD"_s, u"Zdrowotna"_s, 20), u"Podstawa"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_SC"_s, u"Chorobowa"_s, 20), u"Średnia"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_SU"_s, u"Urlopowa"_s, 20), u"Średnia"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_S1"_s, u"1"_s, 20), u"Średnia"_s)),
        AsCheckBox(Grouped(ColumnSpec(u"ULW_S2"_s, u"2"_s, 20), u"Średnia"_s)),
        Grouped(ColumnSpec(u"ULW_DATA_ZMI"_s, u"Data"_s, 81), u"Ostatnia zmiana"_s),
        Grouped(ColumnSpec(u"ULW_NICK_ZMI"_s, u"Osoba"_s, 60), u"Ostatnia zmiana"_s),
    };
    // The order matters: showEvent hides columns by position and keeps the first four.
    DS->setColumnSpecs(specs);

    ToolBar = new QToolBar(this);
    ANowa = ToolBar->addAction(u"Nowa"_s);
    AEdytuj = ToolBar->addAction(u"Edytuj"_s);
    AKasuj = ToolBar->addAction(u"Kasuj"_s);
    ToolBar->addSeparator();
    AEkranu = ToolBar->addAction(u"Ekranu"_s);
    // The keys of the catalogues: Insert a new kind, Ctrl+Delete deletes
    // (after its question); Enter on a row opens it.
    SetActionKey(ANowa, QKeySequence(Qt::Key_Insert));
    SetActionKey(AKasuj, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(this), 1);
    LIlosc = new QLabel(this);
    StatusBar1->addPermanentWidget(LIlosc);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(DS, 1);
    layout->addWidget(StatusBar1);
    resize(520, 450);

    connect(ANowa, &QAction::triggered, this, &TPLACEF10::Nowa);
    connect(AEdytuj, &QAction::triggered, this, &TPLACEF10::Edytuj);
    connect(AKasuj, &QAction::triggered, this, &TPLACEF10::Kasuj);
    connect(AEkranu, &QAction::triggered, this, &TPLACEF10::Ekranu);
    connect(DS, &DataGrid::rowActivated, this, &TPLACEF10::Podglad);
    connect(DS, &DataGrid::emptyAreaClicked, this, [this] { DS->showVisibleColumnsDialog(); });
}

// One card serves every call, so open must set its kind, id and mode each time.
TPLACEF11 &TPLACEF10::componentWindow()
{
    return keptWindow<TPLACEF11>(this);
}

// Runs the query again and goes to the row with the given id. Nothing is selected for id 0, or
// when the id is not among the rows, for example after another workstation deleted it. Errors are
// reported here and do not reach the callers.
void TPLACEF10::UstawQS(int id)
{
    try {
        // Only absence kinds in the working-time module.
        DS->setQuery(dataModule().POLACZENIE(), u"SELECT * FROM zsklad WHERE (ULW_OZN = :OZN) "_s,
                     {{u":OZN"_s, u"D"_s}});
        DS->open(u"ULW_OZN, ULW_KOD"_s);
        if (id != 0)
            if (const std::optional<int> row = DS->model()->rowOfKey(id))
                DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
}

// Loads the rows at each showing, because hideEvent closes the model.
void TPLACEF10::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(ServiceCaption(u"Składniki płacowe"_s, objectName()));
    UstawQS();
    ShowDescribedColumns(*DS);
    // The names are collected before the loop, so hiding a column does not shift the ones still to
    // come. In the constructor's order, the kind, number, name and function remain and everything
    // from ULW_TYP on is hidden.
    const QStringList fields = DS->fieldsInDisplayOrder(true);
    for (qsizetype i = 4; i < fields.size(); ++i)
        DS->setColumnVisible(fields.at(i), false);
    // UstawQS swallows a failed query after reporting it, so the model may be closed here; the
    // count is then 0.
    LIlosc->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
}

void TPLACEF10::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    DS->model()->close();
}

// OZN is set before execFor because a new record takes its kind from it. Afterwards the list
// follows form.ID and not id, which is still 0 when a record was added.
void TPLACEF10::open(int id, int mode)
{
    TPLACEF11 &form = componentWindow();
    form.OZN = u"D"_s;
    form.execFor(id, mode);
    UstawQS(form.ID);
}

void TPLACEF10::Nowa()
{
    open(0, 2);
}

void TPLACEF10::Edytuj()
{
    // With no current row, as in an empty list, the key is invalid and nothing opens.
    const QVariant id = DS->currentKey();
    if (id.isValid())
        open(id.toInt(), 2);
}

void TPLACEF10::Podglad()
{
    const QVariant id = DS->currentKey();
    if (id.isValid())
        open(id.toInt(), 1);
}

void TPLACEF10::Kasuj()
{
    const QVariant id = DS->currentKey();
    if (!id.isValid())
        return;
    // The name is read for the question while the row is still in the grid.
    const QString name = DS->model()->value(DS->currentRow(), u"ULW_NAZWA"_s).toString();
    if (!askDestructive(u"Czy skasować parametr : "_s + name))
        return;
    try {
        // DeleteComponent answers with a text when it declines, which is shown to the user; an
        // empty text means there is nothing to report. The list is reloaded in either case, also
        // after an error.
        const QString refusal = DeleteComponent(dataModule().POLACZENIE(), id.toInt());
        if (!refusal.isEmpty())
            info(refusal);
    } catch (...) {
        reportCurrentException();
    }
    UstawQS();
}

// Prints the grid as a table headed by the window's title; a printing error is reported and the
// list stays open.
void TPLACEF10::Ekranu()
{
    try {
        DrukujTabeleX(TDRUK::instance(), DS->printTable(), windowTitle(), QString(), 0, false);
    } catch (...) {
        reportCurrentException();
    }
}

// ================================================================ opener

namespace {

// The owner is the window that asked for the list. Nothing is loaded here, since showEvent does it
// once the modal run shows the window.
void openPayrollComponents(QWidget *owner)
{
    const QPointer<TPLACEF10> form = &keptWindow<TPLACEF10>(owner);
    showModal(*form);
}

} // namespace

// Has to run before the list is requested by its key; installWindows calls it.
void installPayrollComponentWindows()
{
    setOpener(PayrollComponentsOpener, std::function<void(QWidget *)>(&openPayrollComponents));
}

} // namespace tmr::employees
