#include "employees/ui/absences/absence_editor_window.h"

#include "employees/ui/pay/vacation_pay_window.h"
#include "employees/ui/window_openers.h"
#include "employees/ui/window_pickers.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/change_stamp.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/field_messages.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/widgets/combo_search.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/field_binders.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/form_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The height of the upper panel in the working-time module, where the
// payroll fields are hidden.
constexpr int CompactPanelHeight = 250;

void setRed(QLineEdit *edit, bool red)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, red ? QColor(Qt::red) : edit->style()->standardPalette().color(QPalette::Base));
    edit->setPalette(palette);
}

} // namespace

TPLACEF17::TPLACEF17(QWidget *parent)
    : CardWindow(parent)
{
    setObjectName(u"TPLACEF17"_s);
    setModal(true);
    m_rules = new AbsenceEditor(this);
    RecordBuffer &qs = *m_rules->QS;
    addBuffer(&qs);

    PanelGora = new QWidget(this);
    PanelGora->setObjectName(u"PanelGora"_s);
    auto *grid = new QGridLayout(PanelGora);

    const auto line = [this, &qs](const QString &name, const QString &field, int tag = 1) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        bindField(qs, field, edit);
        if (tag)
            setRightsTag(edit, tag);
        return edit;
    };
    const auto dateLine = [this, &qs](const QString &name, const QString &field) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        bindDate(qs, field, edit);
        setRightsTag(edit, 1);
        return edit;
    };
    const auto readOnly = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    const auto combo = [this](const QString &name) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        setRightsTag(box, 11);
        return box;
    };
    const auto check = [this, &qs](const QString &name, const QString &caption, const QString &field) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        box->setLayoutDirection(Qt::RightToLeft);
        bindField(qs, field, box, CheckValue::Integer);
        setRightsTag(box, 1);
        return box;
    };

    ED = combo(u"ED"_s);
    bindField(qs, u"UPR_KOD_D"_s, ED, ComboValue::Data);
    FindItemsByName(ED);
    EW = combo(u"EW"_s);
    bindField(qs, u"UPR_KOD_W"_s, EW, ComboValue::Data);
    EZUS = combo(u"EZUS"_s);
    bindField(qs, u"UPR_ZUS"_s, EZUS, ComboValue::Prefix, 3);
    BSlownik = PickButton(this, u"BSlownik"_s);
    CCiaza = check(u"CCiaza"_s, u"W okresie ciąży :"_s, u"UPR_CIAZA"_s);
    EOd = dateLine(u"EOd"_s, u"UPR_OD"_s);
    EDo = dateLine(u"EDo"_s, u"UPR_DO"_s);
    BOd = PickButton(this, u"BOd"_s);
    BDo = PickButton(this, u"BDo"_s);
    EDni = line(u"EDni"_s, u"UPR_DNI"_s);
    EGodz = line(u"EGodz"_s, u"UPR_GODZ"_s);
    EPodst = line(u"EPodst"_s, u"UPR_PODST"_s);
    EProc = line(u"EProc"_s, u"UPR_PROC"_s);
    EChor = line(u"EChor"_s, u"UPR_CHOR"_s);
    EKwota = line(u"EKwota"_s, u"UPR_KWOTA"_s);
    EData = dateLine(u"EData"_s, u"UPR_DATA"_s);
    EDok = line(u"EDok"_s, u"UPR_DOK"_s);
    EPodstData = line(u"EPodstData"_s, u"UPR_PODST_DATA"_s, 0);
    EPodstData->setReadOnly(true);
    CCiag = check(u"CCiag"_s, u"Ciągłość :"_s, u"UPR_CIAG"_s);
    Edit1 = readOnly(u"Edit1"_s);
    Edit2 = readOnly(u"Edit2"_s);
    MUwagi = new QPlainTextEdit(this);
    MUwagi->setObjectName(u"MUwagi"_s);
    // Tab leaves the notes for the buttons below.
    MUwagi->setTabChangesFocus(true);
    bindField(qs, u"UPR_UWAGI"_s, MUwagi)->setCaption(u"Uwagi"_s);
    setRightsTag(MUwagi, 1);

    const auto caption = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    auto *LGodz = caption(u"LGodz"_s, u"Ilość godzin :"_s);
    LPodst = caption(u"LPodst"_s, QString::fromUtf16(SicknessDayBaseCaption));
    LProc = caption(u"LProc"_s, u"% zasiłku :"_s);
    LChor = caption(u"LChor"_s, u"Kod choroby :"_s);
    LKwota = caption(u"LKwota"_s, u"Kwota :"_s);
    LData = caption(u"LData"_s, u"Data wypłaty :"_s);
    LDok = caption(u"LDok"_s, u"Numer dokumentu :"_s);
    LPodstData = caption(u"LPodstData"_s, u"Data podstawy :"_s);
    LEdit1 = caption(u"LEdit1"_s, QString::fromUtf16(SicknessDaysCaption));
    LEdit2 = caption(u"LEdit2"_s, u"Suma dni ciągłość :"_s);

    int row = 0;
    grid->addWidget(caption(u"LED"_s, u"Rodzaj przerwy :"_s), row, 0);
    grid->addWidget(ED, row++, 1, 1, 3);
    grid->addWidget(caption(u"LEW"_s, u"Składnik wynagrodzenia :"_s), row, 0);
    grid->addWidget(EW, row++, 1, 1, 3);
    grid->addWidget(caption(u"LEZUS"_s, u"Kod przerwy ZUS :"_s), row, 0);
    grid->addWidget(WithButton(this, EZUS, BSlownik), row, 1, 1, 2);
    grid->addWidget(CCiaza, row++, 3);
    grid->addWidget(caption(u"LOd"_s, u"Data od :"_s), row, 0);
    grid->addWidget(WithButton(this, EOd, BOd), row, 1);
    grid->addWidget(caption(u"LDo"_s, u"Data do :"_s), row, 2);
    grid->addWidget(WithButton(this, EDo, BDo), row++, 3);
    grid->addWidget(caption(u"LDni"_s, u"Ilość dni :"_s), row, 0);
    grid->addWidget(EDni, row, 1);
    grid->addWidget(LGodz, row, 2);
    grid->addWidget(EGodz, row++, 3);
    grid->addWidget(LPodst, row, 0);
    grid->addWidget(EPodst, row, 1);
    grid->addWidget(LProc, row, 2);
    grid->addWidget(EProc, row++, 3);
    grid->addWidget(LKwota, row, 0);
    grid->addWidget(EKwota, row, 1);
    grid->addWidget(LData, row, 2);
    grid->addWidget(EData, row++, 3);
    grid->addWidget(LChor, row, 0);
    grid->addWidget(EChor, row, 1);
    grid->addWidget(LDok, row, 2);
    grid->addWidget(EDok, row++, 3);
    grid->addWidget(LPodstData, row, 0);
    grid->addWidget(EPodstData, row, 1);
    grid->addWidget(CCiag, row++, 3);
    grid->addWidget(LEdit1, row, 0);
    grid->addWidget(Edit1, row, 1);
    grid->addWidget(LEdit2, row, 2);
    grid->addWidget(Edit2, row++, 3);

    m_captions = {{EGodz, LGodz},  {EPodst, LPodst}, {EProc, LProc},         {EChor, LChor},
                  {EKwota, LKwota}, {EData, LData},   {EDok, LDok},           {EPodstData, LPodstData},
                  {Edit1, LEdit1}, {Edit2, LEdit2}};

    LZmiana = caption(u"LZmiana"_s, QString());
    LZatw = caption(u"LZatw"_s, QString());
    LLista = caption(u"LLista"_s, QString());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LZmiana);
    bottom->addWidget(LZatw);
    bottom->addStretch();
    bottom->addWidget(LLista);

    BOdtwierdz = NamedButton(this, u"BOdtwierdz"_s, u"&Odtwierdź"_s);
    BZalaczniki = NamedButton(this, u"BZalaczniki"_s, u"Załą&czniki"_s);
    // The dates and their calendar buttons in the order they stand.
    setTabOrder(EOd, BOd);
    setTabOrder(BOd, EDo);
    setTabOrder(EDo, BDo);
    BPodstawa = NamedButton(this, u"BPodstawa"_s, u"Po&dstawa"_s);
    BHarmonogram = NamedButton(this, u"BHarmonogram"_s, u"&Harmonogram"_s);
    auto *buttons = createStandardButtons();
    buttons->insertWidget(2, BOdtwierdz);
    buttons->insertWidget(3, BZalaczniki);
    buttons->insertWidget(4, BPodstawa);
    buttons->insertWidget(5, BHarmonogram);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PanelGora);
    layout->addWidget(MUwagi, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    m_payrollOnly = {EPodst, EKwota, EData, EProc, EChor, EDok, EPodstData, CCiag, CCiaza, BPodstawa, BHarmonogram};

    connect(BOdtwierdz, &QPushButton::clicked, this, &TPLACEF17::Odtwierdz);
    connect(BZalaczniki, &QPushButton::clicked, this, &TPLACEF17::Zalaczniki);
    connect(BPodstawa, &QPushButton::clicked, this, &TPLACEF17::Podstawa);
    connect(BHarmonogram, &QPushButton::clicked, this, &TPLACEF17::Harmonogram);
    connect(BOd, &QToolButton::clicked, this, [this] { ZMIEN_DATE(false); });
    connect(BDo, &QToolButton::clicked, this, [this] { ZMIEN_DATE(true); });
    connect(BSlownik, &QToolButton::clicked, this, &TPLACEF17::slownik);
    connect(CCiaza, &QCheckBox::clicked, this, &TPLACEF17::UstawKONTROLKI);
    connect(m_rules, &AbsenceEditor::countersChanged, this, &TPLACEF17::showCounters);
    connect(m_rules, &AbsenceEditor::controlsChanged, this, &TPLACEF17::UstawKONTROLKI);
    connect(&qs, &RecordBuffer::recordChanged, this, &TPLACEF17::showStamps);
}

TPLACEF17::~TPLACEF17() = default;

// ---------------------------------------------------------------- opening

void TPLACEF17::UstawQS()
{
    m_rules->KON_ID = KON_ID;
    m_rules->TYP = TYP;
    m_rules->open(ID);
    // After a step through the opener's list the row may be another
    // employee's or of another kind.
    KON_ID = m_rules->KON_ID;
    TYP = m_rules->TYP;
}

void TPLACEF17::loadRecord()
{
    UstawQS();
    Slowniki();
    if (ID == 0)
        m_rules->newRecord();
}

void TPLACEF17::fillCodes(QComboBox *combo, const QList<AbsenceCodeEntry> &entries)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const AbsenceCodeEntry &entry : entries)
        combo->addItem(entry.text, entry.code);
}

void TPLACEF17::Slowniki(QComboBox *sender)
{
    if (!sender || sender == ED)
        fillCodes(ED, m_rules->absenceKinds());
    if (!sender || sender == EW)
        fillCodes(EW, m_rules->payComponents());
    if (!sender || sender == EZUS) {
        const QSignalBlocker blocker(EZUS);
        EZUS->clear();
        for (const InsuranceCodeEntry &entry : m_rules->insuranceCodes())
            EZUS->addItem(entry.text);
    }
    // The lists are new: each shows the row's code again.
    for (QComboBox *box : {ED, EW, EZUS}) {
        if (auto *binder = box->findChild<FieldBinder *>())
            binder->refresh();
    }
}

bool TPLACEF17::approved() const
{
    return m_rules->isApproved();
}

// ---------------------------------------------------------------- controls

void TPLACEF17::UstawKontrolki()
{
    UstawKONTROLKI();
}

void TPLACEF17::UstawKONTROLKI()
{
    const bool isApproved = m_rules->isApproved();
    // A user who may only view sees the absence and changes nothing.
    const bool writer = MayWriteData();
    if (isApproved || !writer)
        TRYB = 1;
    CardWindow::UstawKontrolki();
    actionAnuluj()->setEnabled(!isApproved);
    actionZapisz()->setEnabled(TRYB == 2 && !isApproved);
    actionEdytuj()->setEnabled(TRYB != 2 && !isApproved && writer);

    if (isApproved) {
        const std::optional<PayrollListState> list = m_rules->payrollList();
        BOdtwierdz->setEnabled(writer && (!list || !list->approved));
        LLista->setText(u"Lista płac : "_s + (list ? list->symbol : QString()));
    } else {
        BOdtwierdz->setEnabled(false);
        LLista->clear();
    }

    // By the row's kind, then by the module: the payroll fields show only
    // in another module.
    const bool vacation = m_rules->isVacation();
    const bool other = AbsenceEditor::inOtherModule();
    const auto show = [this, other](QWidget *widget, bool byKind) {
        const bool visible = byKind && (other || !m_payrollOnly.contains(widget));
        widget->setVisible(visible);
        if (QLabel *label = m_captions.value(widget))
            label->setVisible(visible);
    };
    for (QWidget *w : {static_cast<QWidget *>(CCiag), static_cast<QWidget *>(CCiaza), static_cast<QWidget *>(EProc),
                       static_cast<QWidget *>(EChor), static_cast<QWidget *>(EDok),
                       static_cast<QWidget *>(EPodstData), static_cast<QWidget *>(Edit2)})
        show(w, !vacation);
    show(EGodz, vacation);
    for (QWidget *w : {static_cast<QWidget *>(EPodst), static_cast<QWidget *>(EKwota), static_cast<QWidget *>(EData),
                       static_cast<QWidget *>(Edit1)})
        show(w, true);
    LPodst->setText(QString::fromUtf16(vacation ? VacationHourBaseCaption : SicknessDayBaseCaption));
    LEdit1->setText(QString::fromUtf16(vacation ? VacationBalanceCaption : SicknessDaysCaption));
    showCounters();

    const AbsenceEmployee who = m_rules->employee();
    setWindowTitle(ServiceCaption(u"Pracownik : "_s + who.surname + u' ' + who.name, objectName()));

    if (other) {
        const bool base = vacation ? hasOpener(VacationPayBaseOpener) : hasOpener(SicknessBaseOpener);
        BPodstawa->setVisible(base);
        BHarmonogram->setVisible(CallModule(u"TMR.DLL"_s, QString()) != -99);
        PanelGora->setMinimumHeight(0);
        PanelGora->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        BPodstawa->setVisible(false);
        BHarmonogram->setVisible(false);
        PanelGora->setFixedHeight(CompactPanelHeight);
    }
    showStamps();
}

void TPLACEF17::showCounters()
{
    if (!m_rules->QS->isOpen())
        return;
    const AbsenceCounters c = m_rules->counters();
    if (m_rules->isVacation())
        Edit1->setText(formatPlainNumber(c.first));
    else
        Edit1->setText(QString::number(qint64(c.first)));
    setRed(Edit1, c.firstRed);
    Edit2->setText(c.continuationComputed ? QString::number(c.continuation) : QString());
    setRed(Edit2, c.continuationRed);
}

void TPLACEF17::showStamps()
{
    const RecordBuffer &qs = *m_rules->QS;
    if (!qs.isOpen() || qs.isEmpty()) {
        LZmiana->clear();
        LZatw->clear();
        return;
    }
    LZmiana->setText(u"Ostatnia zmiana : "_s + ChangeStampOf(qs, u"UPR_DATA_ZMI"_s, u"UPR_NICK_ZMI"_s));
    LZatw->setText(u"Zatwierdził : "_s + ChangeStampOf(qs, u"UPR_DATA_ZATW"_s, u"UPR_NICK_ZATW"_s));
}

void TPLACEF17::USTAL_DNI()
{
    m_rules->USTAL_DNI();
}

// ---------------------------------------------------------------- saving

AbsenceEditor::MonthRepost AbsenceMonthRepost(timerecords::HeldMessages &held)
{
    // The month row is re-posted only where the employee has one: no
    // writer of absences creates a working-time row.
    return [&held](const QSqlDatabase &db, int employeeId, int year, int month) {
        timerecords::TimeRowRepository rows(db);
        std::optional<timerecords::TimeRow> row = rows.findForWrite(employeeId, year, month);
        if (!row)
            return;
        timerecords::PostAbsencesToMonth(db, *row, held);
        timerecords::RecalcMonthTotals(db, *row);
        if (row->isModified())
            rows.save(*row);
    };
}

bool TPLACEF17::checkBeforeSave()
{
    const QStringList missing = m_rules->missingFields();
    if (missing.isEmpty())
        return true;
    return askDestructive(InvalidFieldsText(missing) + u"\r"_s + u"Czy zapisać przerwę ?"_s);
}

bool TPLACEF17::writeRecord()
{
    timerecords::HeldMessages held;
    if (!m_rules->save(AbsenceMonthRepost(held)))
        return false;
    held.show();
    return true;
}

void TPLACEF17::afterSave()
{
    const QVariant key = m_rules->QS->currentId();
    if (!key.isNull())
        ID = key.toInt();
    UstawQS();
    UstawKONTROLKI();
}

// ---------------------------------------------------------------- buttons

void TPLACEF17::Odtwierdz()
{
    if (!CheckWriteRight())
        return;
    try {
        m_rules->unapprove();
    } catch (const std::exception &) {
        ReportWriteError(WriteAction::Save, u"przerwy"_s);
        m_rules->QS->cancel();
        return;
    }
    TRYB = 2;
    UstawKONTROLKI();
}

void TPLACEF17::Zalaczniki()
{
    if (m_rules->QS->integer(u"UPR_ID"_s) == 0)
        ZAPISZ(false);
    const int id = m_rules->QS->integer(u"UPR_ID"_s);
    if (id == 0)
        return;
    if (const auto open = opener(AttributesWindowOpener)) {
        AttributesWindowCall call;
        call.OBI_ID = AttachmentKind;
        call.DOK_ID = id;
        call.TRYB = TRYB;
        open(call);
    }
}

void TPLACEF17::Podstawa()
{
    if (m_rules->isVacation())
        PodstawaUrlop();
    else
        PodstawaZasilek();
}

void TPLACEF17::PodstawaUrlop()
{
    const auto open = opener(VacationPayBaseOpener);
    if (!open)
        return;
    RecordBuffer &qs = *m_rules->QS;
    QString text = open(this, KON_ID, qs.dateTime(u"UPR_OD"_s), qs.dateTime(u"UPR_DO"_s));
    if (m_rules->isApproved())
        return;
    text.remove(u' ');
    const std::optional<double> base = parseNumber(text);
    const Money value = base ? Money::fromDouble(*base) : Money();
    if (value <= Money() || value == qs.money(u"UPR_PODST"_s))
        return;
    if (!ask(u"Podstawa na dzień wyliczona = "_s + text + u", Podstawa na dzień w przerwie = "_s + EPodst->text()
             + u"\r"_s + u"Czy podstawić nową podstawe na dzień"_s))
        return;
    if (!qs.isEditing())
        qs.edit();
    qs.setMoney(u"UPR_PODST"_s, value);
}

void TPLACEF17::PodstawaZasilek()
{
    const auto open = opener(SicknessBaseOpener);
    if (!open)
        return;
    RecordBuffer &qs = *m_rules->QS;
    SicknessBaseCall call;
    call.ID = qs.integer(u"UPR_UPO_ID"_s);
    if (qs.integer(u"UPR_CIAG"_s) != 0 && call.ID == 0) {
        warning(u"Brak podstawy w poprzednim zasiłku"_s);
        return;
    }
    const bool isApproved = m_rules->isApproved();
    call.KON_ID = KON_ID;
    call.TRYB = isApproved ? 1 : 2;
    call.DATAOD = qs.dateTime(u"UPR_OD"_s);
    const QDate baseMonth = qs.date(u"UPR_PODST_DATA"_s);
    call.OKRES = baseMonth.isValid() ? QDateTime(baseMonth.addDays(32), QTime(0, 0)) : qs.dateTime(u"UPR_OD"_s);
    call.KOD_ZUS = qs.text(u"UPR_ZUS"_s);
    const SicknessBaseResult result = open(this, call);
    if (isApproved || result.ID == 0)
        return;
    if (!qs.isEditing())
        qs.edit();
    qs.setValue(u"UPR_UPO_ID"_s, result.ID);
    qs.setMoney(u"UPR_PODST"_s, result.PODSTAWA);
    if (result.DATA.isValid())
        qs.setValue(u"UPR_PODST_DATA"_s, result.DATA.date());
}

void TPLACEF17::Harmonogram()
{
    const QDateTime from = m_rules->QS->dateTime(u"UPR_OD"_s);
    const QDate month = from.isValid() ? from.date() : workstationToday();
    wPARAM.clear();
    wPARAM.set(0, QString::number(KON_ID));
    wPARAM.set(1, u"1"_s);
    wPARAM.set(11, QString::number(month.year()));
    wPARAM.set(12, QString::number(month.month()));
    CallModule(u"TMR.DLL"_s, u"TMR3"_s, true);
}

void TPLACEF17::ZMIEN_DATE(bool lastDay)
{
    RecordBuffer &qs = *m_rules->QS;
    if (!qs.isOpen() || qs.isEmpty() || TRYB != 2)
        return;
    const QString field = lastDay ? u"UPR_DO"_s : u"UPR_OD"_s;
    qs.updateRecord();
    const QDate current = qs.date(field);
    const QDate chosen = PickDate(current.isValid() ? current : workstationToday());
    if (!chosen.isValid())
        return;
    if (!qs.isEditing())
        qs.edit();
    qs.setValue(field, QDateTime(chosen, QTime(0, 0)));
}

void TPLACEF17::slownik()
{
    const std::optional<QString> chosen = ChooseDictionaryName(58);
    RecordBuffer &qs = *m_rules->QS;
    if (chosen && TRYB == 2 && qs.isOpen()) {
        if (!qs.isEditing())
            qs.edit();
        qs.setValue(u"UPR_ZUS"_s, chosen->left(3));
    }
    Slowniki(EZUS);
}

// ---------------------------------------------------------------- opener

namespace {

int openAbsenceEditor(QWidget *owner, const AbsenceEditorCall &call)
{
    const QPointer<TPLACEF17> form = &keptWindow<TPLACEF17>(owner);
    form->KON_ID = call.KON_ID;
    form->TYP = call.TYP;
    form->execFor(call.ID, call.TRYB, call.Z_Przewin);
    return form ? form->ID : 0;
}

} // namespace

void installAbsenceEditorWindow()
{
    setOpener(AbsenceEditorOpener, std::function<int(QWidget *, const AbsenceEditorCall &)>(&openAbsenceEditor));
}

} // namespace tmr::employees
