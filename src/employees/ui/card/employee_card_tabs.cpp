// The employee card's further tabs: the sections of "Dodatkowe
// informacje" (extra fields and dates, card and password, production, PPK),
// "Uwagi / Zdjęcie" and "Matryca umiejętności" (the HR-card tabs are in
// employee_card_hr_tabs.cpp).

#include "employees/ui/card/employee_card_window.h"

#include "db/query.h"
#include "employees/card/card_number.h"
#include "employees/card/employee_card_extras.h"
#include "employees/skills/skills_matrix.h"
#include "dictionaries/ui/extra_field_labels_window.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "employees/ui/line_prompt.h"
#include "employees/ui/skills/positions_dictionary_window.h"
#include "employees/ui/skills/skills_dictionary_window.h"
#include "employees/ui/window_pickers.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/date_descriptions_window.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/shell/openers.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/grid/grid_column_builders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// Colours of the extra dates: a monitored date is cream, a due one red.
const QColor monitoredColour(255, 251, 240);
const QColor dueColour(255, 0, 0);
// The image of the extra data tab while a date is due.
constexpr int dueImageIndex = 14;
// The dictionary of the persons confirming a skill.
constexpr int ConfirmingPersons = 374;

QSqlDatabase database()
{
    return dataModule().POLACZENIE();
}

// One place for the tabs' buttons, so that they all get the same value 11.
QPushButton *tabButton(QWidget *parent, const QString &name, const QString &caption)
{
    return NamedButton(parent, name, caption, 11);
}

QLineEdit *readOnlyText(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// Without a colour the field returns to the application's own base colour, so a mark set earlier
// is removed and not just left unchanged.
void paintBase(QLineEdit *edit, const std::optional<QColor> &colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour ? *colour : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(palette);
}

// A dictionary that cannot be read gives an empty list, so the skills grid still opens, only
// without names to pick.
QStringList confirmingPersons()
{
    QStringList names;
    try {
        names = DictionaryTexts(database(), ConfirmingPersonKind, u"SLO_NAZWA"_s);
    } catch (const std::exception &) {
        names.clear();
    }
    return names;
}

} // namespace

// ---------------------------------------------------------------- extra data

void TPRACOWF1::buildExtraSections()
{
    // Fills group boxes that must already exist with layouts of the types cast to here, and binds
    // the edits to the card's record. The captions set in the loops are placeholders;
    // ObslugaDatiPol at the end replaces them with the configured ones and decides what is
    // visible.
    RecordBuffer &qs = *m_card->QS;
    auto *extra = static_cast<QVBoxLayout *>(GBDodatkowe->layout());

    auto *fields = new QFormLayout;
    for (int i = 0; i < ExtraFieldCount; ++i) {
        const QString n = QString::number(i + 1);
        LNaz[i] = new QLabel(u"Dodatkowy opis "_s + n + u" :"_s, this);
        LNaz[i]->setObjectName(u"LNaz"_s + n);
        ENaz[i] = new QLineEdit(this);
        ENaz[i]->setObjectName(u"ENaz"_s + n);
        bindField(qs, u"KON_NAZ"_s + n, ENaz[i]);
        setRightsTag(ENaz[i], 1);
        fields->addRow(LNaz[i], ENaz[i]);
    }
    extra->addLayout(fields);

    PDaty = new QWidget(GBDodatkowe);
    PDaty->setObjectName(u"PDaty"_s);
    auto *dates = new QGridLayout(PDaty);
    dates->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < ExtraDateCount; ++i) {
        const QString n = QString::number(i + 1);
        LData[i] = new QLabel(u"Opis data "_s + n + u" :"_s, PDaty);
        LData[i]->setObjectName(u"LData"_s + n);
        EData[i] = new QLineEdit(PDaty);
        EData[i]->setObjectName(u"EData"_s + n);
        setRightsTag(EData[i], 1);
        BData[i] = new QToolButton(PDaty);
        BData[i]->setObjectName(u"BData"_s + n);
        BData[i]->setText(u"..."_s);
        BData[i]->setToolTip(u"Data "_s + n);
        setRightsTag(BData[i], 11);
        // Dates 1-10 at the left, 11-20 at the right.
        const int row = i % 10;
        // Each date takes three columns: label, edit and button. Index 13, which is date 14, goes
        // to row 3 with its label in column 3, edit in 4 and button in 5.
        const int column = (i / 10) * 3;
        dates->addWidget(LData[i], row, column, Qt::AlignRight);
        dates->addWidget(EData[i], row, column + 1);
        dates->addWidget(BData[i], row, column + 2);
        // The index is captured by value, so each button keeps its own date. The field check
        // covers databases without dates 11 to 20.
        connect(BData[i], &QToolButton::clicked, this, [this, i] {
            RecordBuffer &buffer = *m_card->QS;
            const QString field = u"KON_DATA"_s + QString::number(i + 1);
            if (!buffer.isOpen() || buffer.isEmpty() || !buffer.hasField(field))
                return;
            // Brings what is typed in the controls into the record first, so the picker starts
            // from the date the user sees.
            buffer.updateRecord();
            const QDate current = buffer.date(field);
            // An empty date opens the picker at today. An invalid result means nothing was chosen
            // and leaves the record untouched.
            const QDate chosen = PickDate(current.isValid() ? current : workstationToday());
            if (!chosen.isValid())
                return;
            if (!buffer.isEditing())
                buffer.edit();
            buffer.setValue(field, chosen);
            // The new date may have become due or stopped being so.
            DataKolor();
        });
    }
    BSlownikDat2 = tabButton(this, u"BSlownikDat2"_s, u"Słownik dodatkowych dat"_s);
    // Below the ten rows of dates, under the right-hand half it belongs to.
    dates->addWidget(BSlownikDat2, 10, 4, 1, 2);
    extra->addWidget(PDaty);

    // The dates 11 to 20 exist only when the database has them; otherwise
    // they are hidden and bound to nothing.
    m_dates20 = HasExtraDates11To20(database());
    for (int i = 0; i < ExtraDateCount; ++i) {
        if (i < 10 || m_dates20)
            bindDate(qs, u"KON_DATA"_s + QString::number(i + 1), EData[i]);
    }
    PDaty->setMinimumHeight(m_dates20 ? 340 : 240);

    // These buttons are wired here but BSlownikPol and BSlownikDat are made elsewhere and must
    // exist by now. Both date buttons share one slot, which tells them apart by the sender.
    connect(BSlownikPol, &QPushButton::clicked, this, &TPRACOWF1::SlownikPol);
    connect(BSlownikDat, &QPushButton::clicked, this, &TPRACOWF1::SlownikDat);
    connect(BSlownikDat2, &QPushButton::clicked, this, &TPRACOWF1::SlownikDat);

    // Card and password.
    auto *card = static_cast<QFormLayout *>(GBKarta->layout());
    LKarta = new QLabel(u"Istnieje zarejestrowana karta"_s, this);
    LKarta->setObjectName(u"LKarta"_s);
    LHaslo = new QLabel(u"Istnieje zarejestrowane hasło"_s, this);
    LHaslo->setObjectName(u"LHaslo"_s);
    BRejestracjaKarty = tabButton(this, u"BRejestracjaKarty"_s, u"Rejestracja karty"_s);
    BKasowanieKarty = tabButton(this, u"BKasowanieKarty"_s, u"Kasowanie karty"_s);
    BZmianaHasla = tabButton(this, u"BZmianaHasla"_s, u"Zmiana hasła"_s);
    BKasowanieHasla = tabButton(this, u"BKasowanieHasla"_s, u"Kasowanie hasła"_s);
    // Read by the suite's rental module.
    CHCrm5 = new QCheckBox(u"Dopuszczalny stały depozyt:"_s, this);
    CHCrm5->setObjectName(u"CHCrm5"_s);
    CHCrm5->setLayoutDirection(Qt::RightToLeft); // caption on the left
    bindField(qs, u"KON_CRM5"_s, CHCrm5, CheckValue::Text);
    setRightsTag(CHCrm5, 1);
    card->addRow(LKarta);
    card->addRow(LHaslo);
    auto *cardButtons = new QGridLayout;
    cardButtons->addWidget(BRejestracjaKarty, 0, 0);
    cardButtons->addWidget(BKasowanieKarty, 0, 1);
    cardButtons->addWidget(BZmianaHasla, 1, 0);
    cardButtons->addWidget(BKasowanieHasla, 1, 1);
    card->addRow(cardButtons);
    card->addRow(CHCrm5);
    connect(BRejestracjaKarty, &QPushButton::clicked, this, &TPRACOWF1::RejestracjaKarty);
    connect(BKasowanieKarty, &QPushButton::clicked, this, &TPRACOWF1::KasowanieKarty);
    connect(BZmianaHasla, &QPushButton::clicked, this, &TPRACOWF1::ZmianaHasla);
    connect(BKasowanieHasla, &QPushButton::clicked, this, &TPRACOWF1::KasowanieHasla);

    // Production: work on several orders at the same time.
    CHCrm6 = new QCheckBox(u"Dopuszczalna praca na wielu zleceniach w jednym czasie:"_s, this);
    CHCrm6->setObjectName(u"CHCrm6"_s);
    CHCrm6->setLayoutDirection(Qt::RightToLeft);
    bindField(qs, u"KON_CRM6"_s, CHCrm6, CheckValue::Text);
    setRightsTag(CHCrm6, 1);
    static_cast<QFormLayout *>(GBProdukt->layout())->addRow(CHCrm6);

    // PPK: the state, read-only, and the events.
    auto *ppk = new QFormLayout(GBPPK);
    // The order is tied to PpkSectionTexts: showPpk puts text i into EPPK[i], beside caption i. A
    // change here needs the same change there.
    const QStringList captions = {u"Data rejestracji :"_s,         u"Data wyrejestrowania :"_s,
                                  u"Składka podstawowa prac.:"_s,  u"Skladka dodatkowa prac.:"_s,
                                  u"Skladka dodatkowa zakł.:"_s,   u"Numer uczestnika :"_s,
                                  u"Numer rachunku :"_s};
    for (int i = 0; i < 7; ++i) {
        EPPK[i] = readOnlyText(this, u"EPPK"_s + QString::number(i + 1));
        // Only the first row holds the button that opens the events.
        if (i == 0) {
            BPPK = new QToolButton(this);
            BPPK->setObjectName(u"BPPK"_s);
            BPPK->setText(u"..."_s);
            BPPK->setToolTip(u"PPK"_s);
            auto *row = new QHBoxLayout;
            row->addWidget(EPPK[i], 1);
            row->addWidget(BPPK);
            ppk->addRow(captions.at(i), row);
        } else {
            ppk->addRow(captions.at(i), EPPK[i]);
        }
    }
    connect(BPPK, &QToolButton::clicked, this, &TPRACOWF1::PPK);

    // Unreadable labels are reported but do not stop the card from being built; the placeholder
    // captions then remain.
    try {
        ObslugaDatiPol();
    } catch (const std::exception &) {
        reportCurrentException();
    }
}

// Applies the configured labels to the extra fields and dates. It runs at building and again after
// each label dictionary closes, so everything it sets must be set both ways, shown and hidden, or
// an earlier state would stay.
void TPRACOWF1::ObslugaDatiPol()
{
    const QSqlDatabase db = database();
    const QList<ExtraLabel> fields = ExtraFieldLabels(db);
    for (int i = 0; i < ExtraFieldCount; ++i) {
        LNaz[i]->setText(fields.at(i).caption);
        LNaz[i]->setVisible(fields.at(i).visible);
        ENaz[i]->setVisible(fields.at(i).visible);
    }
    // This level hides the first two fields whatever their labels.
    if (CurrentAccessLevel() == AccessLevel::NoIdentityData) {
        for (int i = 0; i < 2; ++i) {
            LNaz[i]->setVisible(false);
            ENaz[i]->setVisible(false);
        }
    }
    // Kept as a member because DataKolor needs the monitored flags each time a date changes.
    m_dateLabels = ExtraDateLabels(db);
    for (int i = 0; i < ExtraDateCount; ++i) {
        const ExtraLabel &label = m_dateLabels.at(i);
        // A date needs both a column in the database and a visible label: with m_dates20 false,
        // date 11 (i = 10) stays hidden whatever its label says.
        const bool exists = i < 10 || m_dates20;
        if (label.visible)
            LData[i]->setText(label.caption);
        LData[i]->setVisible(exists && label.visible);
        EData[i]->setVisible(exists && label.visible);
        BData[i]->setVisible(exists && label.visible);
        // Sets the resting colour of all the dates; DataKolor, called last, then paints the due
        // ones over it.
        paintBase(EData[i], label.monitored ? std::optional(monitoredColour) : std::nullopt);
    }
    BSlownikDat2->setVisible(m_dates20 && IsAdministrator());
    DataKolor();
}

// Marks monitored dates that are due in red and puts a warning icon on the tab. The icon is
// cleared first and set again by a due date, so one due date is enough and none leaves the tab
// plain.
void TPRACOWF1::DataKolor()
{
    const int tab = PT->indexOf(TSDodatkowe);
    TSDodatkowe->setProperty("imageIndex", -1);
    PT->setTabIcon(tab, QIcon());
    const RecordBuffer &qs = *m_card->QS;
    const bool hasRow = qs.isOpen() && !qs.isEmpty();
    const QDate today = workstationToday();
    // Only dates 1 to 6 are checked for being due. The size test covers a label list that has not
    // been read yet.
    for (int i = 0; i < 6 && i < int(m_dateLabels.size()); ++i) {
        if (!m_dateLabels.at(i).monitored)
            continue;
        // Without a record the date is null, so an empty card goes through the same test as a
        // missing date.
        const QDate date = hasRow ? qs.date(u"KON_DATA"_s + QString::number(i + 1)) : QDate();
        if (IsExtraDateDue(i, true, date, today)) {
            paintBase(EData[i], dueColour);
            TSDodatkowe->setProperty("imageIndex", dueImageIndex);
            PT->setTabIcon(tab, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        } else {
            // Repainted even when nothing is due, which removes the red left by the previous
            // employee or the previous value.
            paintBase(EData[i], monitoredColour);
        }
    }
}

// The dictionary form is shared, so what it should show is set before each use. The labels are
// read again afterwards whether or not anything was changed.
void TPRACOWF1::SlownikPol()
{
    dictionaries::TSLOWNIKF1 &form = dictionaries::SLOWNIKF1();
    form.SLOWNIK = 110;
    form.KOD = u"O"_s;
    form.NAZWA = u"Katalog Pracowników"_s;
    showModal(form);
    runSafely([this] { ObslugaDatiPol(); });
}

void TPRACOWF1::SlownikDat()
{
    TSLOWNIKF2 &form = SLOWNIKF2();
    // Relies on being called as a slot of one of the two date buttons; any sender other than
    // BSlownikDat2 gets the first dictionary.
    form.KOD = sender() == BSlownikDat2 ? u"KPD"_s : u"KPR"_s;
    form.NAZWA = u"Katalog Pracowników"_s;
    showModal(form);
    runSafely([this] { ObslugaDatiPol(); });
}

// Refreshes the section for the record shown. The exception for the two dates comes on top of the
// read-only state set before this call, so it has to run after the card's general switching of
// controls.
void TPRACOWF1::showExtraData()
{
    showCardLabels();
    // This level may change dates 12 and 13 even in view mode.
    if (CurrentAccessLevel() == AccessLevel::UnitKeeping && m_dates20) {
        // Indexes count from 0, so 11 and 12 are EData12 and EData13.
        for (int i : {11, 12}) {
            EData[i]->setReadOnly(false);
            BData[i]->setEnabled(true);
        }
    }
    DataKolor();
}

// Shows only that a card or password exists. Both labels are hidden without a record, and the
// state comes from the buffer, so a change not yet saved is already reflected.
void TPRACOWF1::showCardLabels()
{
    const RecordBuffer &qs = *m_card->QS;
    const bool hasRow = qs.isOpen() && !qs.isEmpty();
    const QString card = hasRow ? qs.text(u"KON_EAN"_s) : QString();
    // The wording depends on the site variant as well as on the card number.
    LKarta->setText(RegisteredCardText(card, wSYSTEM.get(SystemSlot::SiteVariant)));
    LKarta->setVisible(!card.isEmpty());
    LHaslo->setVisible(hasRow && !qs.text(u"KON_HASLO"_s).isEmpty());
}

// Puts a new card number into the record; the database gets it with the card's save. Cancelling
// the prompt changes nothing.
void TPRACOWF1::RejestracjaKarty()
{
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    const std::optional<QString> number = AskLine(u"Rejestracja karty"_s, u"Karta"_s, u"Rejestruj"_s);
    if (!number)
        return;
    runSafely([this, &qs, &number] {
        // Asked before the record enters editing, so a refused number does not leave the card
        // marked as changed. The return leaves only the lambda; the labels below are refreshed in
        // either case.
        if (!MayRegisterCardNumber(database(), m_card->employeeId(), *number))
            return;
        if (!qs.isEditing())
            qs.edit();
        qs.setValue(u"KON_EAN"_s, *number);
    });
    showCardLabels();
}

void TPRACOWF1::KasowanieKarty()
{
    clearCardValue(u"Czy skasować informacje o karcie."_s, u"KON_EAN"_s);
}

// Empties the card number or the password after the question; written with
// the card's save.
void TPRACOWF1::clearCardValue(const QString &question, const QString &field)
{
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    // Asked before editing begins, so a refusal leaves the record as it was.
    if (!askDestructive(question))
        return;
    if (!qs.isEditing())
        qs.edit();
    qs.setValue(field, QString());
    showCardLabels();
}

// Asks for the old password, the new one and its repetition, in that order. Each cancelled or
// wrong answer ends with a message, and the record is touched only after all three steps have
// passed.
void TPRACOWF1::ZmianaHasla()
{
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    const QString caption = u"Zmiana hasła"_s;
    const std::optional<QString> old = AskLine(caption, u"Stare hasło :"_s, u"Dalej"_s);
    if (!old) {
        error(QString::fromUtf16(PasswordNotRegisteredText));
        return;
    }
    // Compared with the value in the buffer, so after a change not yet saved the old password is
    // the one just entered.
    if (!OldPasswordMatches(qs.text(u"KON_HASLO"_s), *old)) {
        error(QString::fromUtf16(WrongPasswordText));
        return;
    }
    const std::optional<QString> fresh = AskLine(caption, u"Nowe hasło :"_s, u"Dalej"_s);
    if (!fresh) {
        error(QString::fromUtf16(PasswordNotRegisteredText));
        return;
    }
    const std::optional<QString> repeated = AskLine(caption, u"Powtórz nowe hasło :"_s, u"Rejestruj"_s);
    if (!repeated) {
        error(QString::fromUtf16(PasswordNotRegisteredText));
        return;
    }
    // An exact comparison: letter case and spaces count.
    if (*repeated != *fresh) {
        error(QString::fromUtf16(PasswordRepeatedWrongText));
        return;
    }
    // Kept as plain text: the suite's other programs read it so.
    if (!qs.isEditing())
        qs.edit();
    qs.setValue(u"KON_HASLO"_s, *fresh);
    showCardLabels();
}

void TPRACOWF1::KasowanieHasla()
{
    clearCardValue(u"Czy skasować informacje o haśle."_s, u"KON_HASLO"_s);
}

// Clears the fields before anything else, so a new employee or a failed read shows empty fields
// and not the values of the employee shown before.
void TPRACOWF1::showPpk()
{
    for (QLineEdit *edit : EPPK)
        edit->clear();
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    runSafely([this, id] {
        // The texts are taken by position, so the list must hold at least seven, in the order of
        // the captions in buildExtraSections.
        const QStringList texts = PpkSectionTexts(GetPpkStateAtDate(database(), id, QDate()));
        for (int i = 0; i < 7; ++i)
            EPPK[i]->setText(texts.at(i));
    });
}

// The events belong to a stored employee, so nothing opens while the id is 0. The name is passed
// along with the id.
void TPRACOWF1::PPK()
{
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    const RecordBuffer &qs = *m_card->QS;
    if (const auto open = opener(PpkEventsOpener))
        open(id, qs.text(u"KON_NAZWA1"_s) + u' ' + qs.text(u"KON_NAZWA2"_s));
    // Runs the tab-change handling again after the events window, which may have changed the state
    // shown here.
    PTChange();
}

// ---------------------------------------------------------------- notes and photo

void TPRACOWF1::buildNotesTab()
{
    // Binds the notes and the photo to the card's record, so both are loaded and saved with the
    // card and need no code of their own for that.
    RecordBuffer &qs = *m_card->QS;
    TSUwagi = new QWidget(PT);
    TSUwagi->setObjectName(u"TSUwagi"_s);
    PT->addTab(TSUwagi, u"Uwagi / Zdjęcie"_s);

    MUwagi = new QPlainTextEdit(TSUwagi);
    MUwagi->setObjectName(u"MUwagi"_s);
    bindField(qs, u"KON_UWAGI"_s, MUwagi);
    setRightsTag(MUwagi, 1);
    IZdjecie = new QLabel(TSUwagi);
    IZdjecie->setObjectName(u"IZdjecie"_s);
    IZdjecie->setFixedSize(200, 240);
    IZdjecie->setAlignment(Qt::AlignCenter);
    IZdjecie->setFrameShape(QFrame::StyledPanel);
    // The same size as the label's fixed size above; the two must be changed together for the
    // picture to fit its frame.
    bindField(qs, u"KON_ZDJECIE"_s, IZdjecie)->setFitSize(QSize(200, 240));
    BDodajZdjecie = tabButton(TSUwagi, u"BDodajZdjecie"_s, u"Dodaj"_s);
    BKasujZdjecie = tabButton(TSUwagi, u"BKasujZdjecie"_s, u"Kasuj"_s);

    auto *notes = new QVBoxLayout;
    notes->addWidget(new QLabel(u"Uwagi :"_s, TSUwagi));
    notes->addWidget(MUwagi, 1);
    auto *photoButtons = new QHBoxLayout;
    photoButtons->addWidget(BDodajZdjecie);
    photoButtons->addWidget(BKasujZdjecie);
    auto *photo = new QVBoxLayout;
    photo->addWidget(new QLabel(u"Zdjęcie :"_s, TSUwagi));
    photo->addWidget(IZdjecie);
    photo->addLayout(photoButtons);
    photo->addStretch();
    auto *layout = new QHBoxLayout(TSUwagi);
    layout->addLayout(notes, 1);
    layout->addLayout(photo);

    connect(BDodajZdjecie, &QPushButton::clicked, this, &TPRACOWF1::DodajZdjecie);
    connect(BKasujZdjecie, &QPushButton::clicked, this, &TPRACOWF1::KasujZdjecie);
}

// Loads a picture file into the record; it reaches the database with the card's save. The file is
// opened before editing starts, so an unreadable one gives only the message.
void TPRACOWF1::DodajZdjecie()
{
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    FileDialogRequest request;
    request.filter = u"Obrazy (*.jpg *.jpeg *.png *.bmp *.gif);;Wszystkie pliki (*)"_s;
    const std::optional<QString> name = askOpenFileName(this, request);
    if (!name)
        return;
    QFile file(*name);
    if (!file.open(QIODevice::ReadOnly)) {
        error(u"Nie można odczytać pliku : "_s + *name);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (!qs.isEditing())
        qs.edit();
    // The file's bytes are stored as they are, without conversion, so the format stays that of the
    // chosen file.
    qs.setValue(u"KON_ZDJECIE"_s, bytes);
    UstawKontrolki();
}

// Sets the field to null and not to an empty array, without asking; the picture in the database
// stays until the card is saved.
void TPRACOWF1::KasujZdjecie()
{
    RecordBuffer &qs = *m_card->QS;
    if (!qs.isOpen() || qs.isEmpty())
        return;
    if (!qs.isEditing())
        qs.edit();
    qs.setNull(u"KON_ZDJECIE"_s);
}

// ---------------------------------------------------------------- skills

void TPRACOWF1::buildSkillsTab()
{
    // Builds two linked grids: the employee's positions at the left and skills at the right.
    // Moving through the positions changes only which skills are highlighted, not which are
    // listed. Queries and writers come later, in openSkills.
    TSMatryca = new QWidget(PT);
    TSMatryca->setObjectName(u"TSMatryca"_s);
    PT->addTab(TSMatryca, u"Matryca umiejętności"_s);

    DGStanowiska = new DataGrid(TSMatryca);
    DGStanowiska->setObjectName(u"DGStanowiska"_s);
    DGStanowiska->model()->setObjectName(u"QM1"_s);
    DGStanowiska->setAutoSort(false);
    GridColumnSpec kind = ColumnSpec(u"TRS_ILOSC"_s, u"Rodzaj"_s, 100, false);
    kind.pickList = PositionKindPickList();
    kind.sortable = false;
    GridColumnSpec level = ColumnSpec(u"TRS_WARTOSC"_s, u"Poziom"_s, 100, false);
    level.pickList = QualificationLevelPickList();
    level.sortable = false;
    GridColumnSpec position = ColumnSpec(u"SLO_KOD"_s, u"Nazwa stanowiska"_s, 200);
    position.sortable = false;
    // The two hidden columns are still needed: TRS_ID is the key for writing a row, and SLO_ID is
    // what followPosition and KasujStanowisko read.
    DGStanowiska->setColumnSpecs(
        {HiddenColumnSpec(u"SLO_ID"_s), position, kind, level, HiddenColumnSpec(u"TRS_ID"_s)});
    setRightsTag(DGStanowiska, 1);

    DGUmiejetnosci = new DataGrid(TSMatryca);
    DGUmiejetnosci->setObjectName(u"DGUmiejetnosci"_s);
    DGUmiejetnosci->model()->setObjectName(u"QM2"_s);
    GridColumnSpec possessed = ColumnSpec(u"PMP_STAN"_s, u"Umiejętność posiadana"_s, 80, false);
    possessed.checkBox = true;
    GridColumnSpec percent = ColumnSpec(u"PMP_POZIOM"_s, u"Poziom [%]"_s, 60, false);
    percent.pickList.texts = {u"0"_s, u"20"_s, u"40"_s, u"60"_s, u"80"_s, u"100"_s};
    GridColumnSpec person = ColumnSpec(u"PMP_OSOBA"_s, u"Zatwierdził"_s, 150, false);
    DGUmiejetnosci->setColumnSpecs({ColumnSpec(u"PMU_NAZWA"_s, u"Nazwa"_s, 250),
                                    ColumnSpec(u"PMP_DATA"_s, u"Data"_s, 70, false),
                                    ColumnSpec(u"PMP_TERMIN"_s, u"Termin"_s, 70, false), possessed,
                                    ColumnSpec(u"RODZAJ"_s, u"Rodzaj"_s, 80), percent, person});
    setRightsTag(DGUmiejetnosci, 1);
    // The names of the skills the current position requires are yellow.
    DGUmiejetnosci->setCellColor([this](int row, int column) -> std::optional<WindowsColor> {
        GridQueryModel *model = DGUmiejetnosci->model();
        // Field names are compared without regard to case, here and at the header click below.
        if (!model->isOpen() || model->fieldName(column).compare(u"PMU_NAZWA"_s, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // m_requiredSkills is replaced by followPosition, so this only looks up a ready set and
        // does not query the database for each painted cell.
        if (m_requiredSkills.contains(model->value(row, u"PMP_PMU_ID"_s).toInt()))
            return WindowsColor(0x00FFFF); // yellow
        return std::nullopt;
    });

    BSlownikStanowisk = tabButton(TSMatryca, u"BSlownikStanowisk"_s, u"Słownik stanowisk"_s);
    BKasujStanowisko = tabButton(TSMatryca, u"BKasujStanowisko"_s, u"Kasuj"_s);
    BSlownikUmiejetnosci = tabButton(TSMatryca, u"BSlownikUmiejetnosci"_s, u"Słownik umiejętności"_s);
    BKasujUmiejetnosc = tabButton(TSMatryca, u"BKasujUmiejetnosc"_s, u"Kasuj"_s);
    BWeryfikuj = tabButton(TSMatryca, u"BWeryfikuj"_s, u"Weryfikuj"_s);

    auto *positionButtons = new QHBoxLayout;
    positionButtons->addWidget(BSlownikStanowisk);
    positionButtons->addWidget(BKasujStanowisko);
    positionButtons->addStretch();
    auto *skillButtons = new QHBoxLayout;
    skillButtons->addWidget(BSlownikUmiejetnosci);
    skillButtons->addWidget(BKasujUmiejetnosc);
    skillButtons->addWidget(BWeryfikuj);
    skillButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(positionButtons);
    left->addWidget(DGStanowiska, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(skillButtons);
    right->addWidget(DGUmiejetnosci, 1);
    auto *layout = new QHBoxLayout(TSMatryca);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    connect(BSlownikStanowisk, &QPushButton::clicked, this, &TPRACOWF1::SlownikStanowisk);
    connect(BKasujStanowisko, &QPushButton::clicked, this, &TPRACOWF1::KasujStanowisko);
    connect(BSlownikUmiejetnosci, &QPushButton::clicked, this, &TPRACOWF1::SlownikUmiejetnosci);
    connect(BKasujUmiejetnosc, &QPushButton::clicked, this, &TPRACOWF1::KasujUmiejetnosc);
    connect(BWeryfikuj, &QPushButton::clicked, this, &TPRACOWF1::Weryfikuj);
    // Connected to the row change, so the highlighted skills follow the selection without
    // reloading the skills grid.
    connect(DGStanowiska, &DataGrid::currentRowChanged, this, [this] { followPosition(); });
    connect(DGUmiejetnosci->header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (DGUmiejetnosci->model()->isOpen()
            && DGUmiejetnosci->model()->fieldName(logical).compare(u"PMP_OSOBA"_s, Qt::CaseInsensitive) == 0)
            Zatwierdzil();
    });
}

// Loads both grids for the card's employee. Pending edits are finished first, while the old
// queries and writers are still in place; afterwards the grids would belong to the new employee.
void TPRACOWF1::openSkills()
{
    const QSqlDatabase db = database();
    const int id = m_card->employeeId();
    finishSkillGrids();
    DGStanowiska->setQuery(db, EmployeePositionsSql(), {{u":ID"_s, id}});
    DGStanowiska->model()->setKeyField(u"TRS_ID"_s);
    DGStanowiska->model()->setCellWriter(GridQueryModel::tableWriter(db, u"strans"_s, u"TRS_ID"_s));
    DGStanowiska->open(u"SLO_KOD"_s);
    DGStanowiska->applyColumnSpecs();

    QList<GridColumnSpec> specs;
    // The confirming persons are offered from dictionary 374 as it stands now.
    for (GridColumnSpec spec : DGUmiejetnosci->model()->columnSpecs()) {
        if (spec.field == u"PMP_OSOBA"_s)
            spec.pickList.texts = confirmingPersons();
        // Every other column is passed through unchanged: the whole list is replaced, so a column
        // left out here would disappear from the grid.
        specs.append(spec);
    }
    DGUmiejetnosci->setColumnSpecs(specs);
    DGUmiejetnosci->setQuery(db, EmployeeSkillsSql(), {{u":ID"_s, id}});
    DGUmiejetnosci->model()->setKeyField(u"PMP_ID"_s);
    // The plain table writer is wrapped so that a written skill also sets m_skillsChanged, which
    // makes the next save verify the skills. The flag is set after the write, so a write that
    // throws does not set it.
    const GridQueryModel::CellWriter write = GridQueryModel::tableWriter(db, u"mu_prac"_s, u"PMP_ID"_s);
    DGUmiejetnosci->model()->setCellWriter([this, write](const QVariant &key, const QString &field,
                                                         const QVariant &value) {
        write(key, field, value);
        m_skillsChanged = true;
    });
    DGUmiejetnosci->open(u"PMU_NAZWA"_s);
    DGUmiejetnosci->applyColumnSpecs();
    // Hides whatever the query returns beyond the listed fields. Columns such as PMP_PMU_ID must
    // stay in the query, because the colouring reads them.
    for (const QString &field : DGUmiejetnosci->fieldNames()) {
        static const QStringList shown = {u"PMU_NAZWA"_s, u"PMP_DATA"_s,   u"PMP_TERMIN"_s, u"PMP_STAN"_s,
                                          u"RODZAJ"_s,    u"PMP_POZIOM"_s, u"PMP_OSOBA"_s};
        if (!shown.contains(field, Qt::CaseInsensitive))
            DGUmiejetnosci->setColumnVisible(field, false);
    }
    // Remembers whose skills are loaded; -1 is used elsewhere to force loading them again.
    m_skillsOf = id;
    followPosition();
}

// Loads the grids again and returns to the same row number, not the same key. After the last of
// five rows is removed, the old row 4 is no longer below the count of 4, so the selection stays
// where opening put it.
void TPRACOWF1::reopenSkills()
{
    if (m_card->employeeId() == 0)
        return;
    const int row = DGStanowiska->model()->isOpen() ? DGStanowiska->currentRow() : -1;
    openSkills();
    if (row >= 0 && row < DGStanowiska->model()->totalRowCount())
        DGStanowiska->setCurrentRow(row);
}

// Collects the skills required by the current position. Without a current position, or when the
// read fails, the set is empty and nothing is highlighted.
void TPRACOWF1::followPosition()
{
    m_requiredSkills.clear();
    GridQueryModel *positions = DGStanowiska->model();
    const int row = DGStanowiska->currentRow();
    if (positions->isOpen() && row >= 0 && row < positions->totalRowCount()) {
        const int position = positions->value(row, u"SLO_ID"_s).toInt();
        try {
            m_requiredSkills = SkillsRequiredBy(database(), position);
        } catch (const std::exception &) {
            m_requiredSkills.clear();
        }
    }
    // Only the colours depend on the set, so a repaint is enough and the rows keep their place and
    // any editing.
    DGUmiejetnosci->view()->viewport()->update();
}

// Called before grids are reloaded, verified or closed, so that a value still in a cell editor is
// not lost.
void TPRACOWF1::finishSkillGrids()
{
    DGStanowiska->finishEditing();
    DGUmiejetnosci->finishEditing();
}

// Adds the positions picked in the dictionary. Positions hang on the employee's id, so a new
// employee is saved first; if it still has no id, nothing opens.
void TPRACOWF1::SlownikStanowisk()
{
    if (m_card->employeeId() == 0)
        ZAPISZ(true);
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    // The list of chosen ids is shared by the whole program and is the way the dictionary returns
    // its choice. It is emptied before, so an older choice is not taken for this one, and after
    // copying, so this one does not reach the next user.
    ChosenIdList().clear();
    runOpener(PositionsDictionaryOpener, this);
    const QList<int> chosen = ChosenIdList();
    ChosenIdList().clear();
    runSafely([this, id, &chosen] {
        // Adding comes before verifying, as the check has to see the new positions. If adding
        // throws, the verification is skipped, but the grids are still loaded again below.
        AddEmployeePositions(database(), id, chosen);
        VerifyEmployeeSkills(database(), id);
    });
    runSafely([this] { reopenSkills(); });
}

// Works like SlownikStanowisk, including the shared list of ids, except that verification is not
// run here.
void TPRACOWF1::SlownikUmiejetnosci()
{
    if (m_card->employeeId() == 0)
        ZAPISZ(true);
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    ChosenIdList().clear();
    runOpener(SkillsDictionaryOpener, this);
    const QList<int> chosen = ChosenIdList();
    ChosenIdList().clear();
    runSafely([this, id, &chosen] {
        // Only skills really added count as a change; the verification then waits for the card's
        // save or the verify button.
        if (AddEmployeeSkills(database(), id, chosen) > 0)
            m_skillsChanged = true;
    });
    runSafely([this] { reopenSkills(); });
}

// Removes the current position and verifies the skills at once, since the requirements may have
// changed with it. This goes straight to the database and does not wait for the card's save.
void TPRACOWF1::KasujStanowisko()
{
    GridQueryModel *positions = DGStanowiska->model();
    const int row = DGStanowiska->currentRow();
    const int id = m_card->employeeId();
    if (!positions->isOpen() || row < 0 || row >= positions->totalRowCount() || id == 0)
        return;
    const int position = positions->value(row, u"SLO_ID"_s).toInt();
    RemoveEmployeePosition(database(), id, position);
    runSafely([this, id] { VerifyEmployeeSkills(database(), id); });
    runSafely([this] { reopenSkills(); });
}

// Removes the skill by the key of its row, PMP_ID, and not by the id of the skill itself.
void TPRACOWF1::KasujUmiejetnosc()
{
    GridQueryModel *skills = DGUmiejetnosci->model();
    const int row = DGUmiejetnosci->currentRow();
    if (!skills->isOpen() || row < 0 || row >= skills->totalRowCount())
        return;
    RemoveEmployeeSkill(database(), DGUmiejetnosci->currentKey().toInt());
    runSafely([this] { reopenSkills(); });
}

// Verifies the skills on request. Edits are finished first, so the value just typed is in the
// database when the check reads it, and the flag is cleared so that the next save does not repeat
// the work.
void TPRACOWF1::Weryfikuj()
{
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    finishSkillGrids();
    runSafely([this, id] { VerifyEmployeeSkills(database(), id); });
    m_skillsChanged = false;
    runSafely([this] { reopenSkills(); });
}

// Puts a name chosen from the dictionary into the confirming person's cell of the current skill.
// The dictionary opens in view mode as well, but the choice is used only when TRYB is 2.
void TPRACOWF1::Zatwierdzil()
{
    const std::optional<QString> chosen = ChooseDictionaryName(ConfirmingPersons);
    GridQueryModel *skills = DGUmiejetnosci->model();
    const int row = DGUmiejetnosci->currentRow();
    if (!chosen || TRYB != 2 || !skills->isOpen() || row < 0 || row >= skills->totalRowCount())
        return;
    // Set through the model, like a value typed into the cell, and not by a query of its own.
    skills->setData(skills->index(row, DGUmiejetnosci->columnOf(u"PMP_OSOBA"_s)), *chosen);
}

// ---------------------------------------------------------------- saving and hiding

void TPRACOWF1::afterEmployeeWritten()
{
    // Runs after the employee's own row is stored and completes what depends on its id: first the
    // HR entries, then the position link and the skills. Failures in the skills part are reported
    // here and do not undo the save.
    const int id = m_card->employeeId();
    if (id == 0)
        return;
    // The entries of a new employee wait for its KON_ID; then the tabs
    // follow the saved employee.
    postHrEntries();
    // ID still 0 marks a card opened for a new employee: its HR tabs were set up with employee 0
    // and have to be opened again with the id it now has.
    if (ID == 0)
        openHrTabs();
    try {
        // BREDMOR: the employee's group is its basic position.
        if (wSYSTEM.get(SystemSlot::SiteVariant).trimmed() == u"BREDMOR"_s
            && LinkGroupPosition(database(), id, m_card->QS->text(u"KON_SD"_s).trimmed()))
            m_skillsChanged = true;
        // Comes after the group link, which may itself have set the flag. Without a change the
        // verification is skipped.
        if (m_skillsChanged)
            VerifyEmployeeSkills(database(), id);
        m_skillsChanged = false;
    } catch (const std::exception &) {
        // The employee is stored; the positions are shown as they are.
        ReportWriteError(WriteAction::Save, u"umiejętności"_s);
    }
    if (m_skillsOf == id)
        m_skillsOf = -1; // reopened by the tab change that follows
}

// A spontaneous event comes from the window system, for example when the window is minimised; the
// grids then stay open. Only hiding by the program finishes the edits and closes them.
void TPRACOWF1::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        // Edits are finished before the models are closed, because a closed model could no longer
        // take the value.
        finishHrTabs();
        finishSkillGrids();
        for (HrTab &tab : m_hrTabs) {
            if (tab.grid)
                tab.grid->model()->close();
        }
        DGStanowiska->model()->close();
        DGUmiejetnosci->model()->close();
        // Forces the skills to be loaded again at the next showing, even for the same employee, as
        // their models are now closed.
        m_skillsOf = -1;
    }
    CardWindow::hideEvent(event);
}

} // namespace tmr::employees
