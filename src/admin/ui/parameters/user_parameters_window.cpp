/*
 * Lets a user view and edit their own settings in a tabbed dialog without OK or Cancel: opening
 * loads the controls, and hiding the window stores them. FormShow reads the user settings,
 * registry settings and two reminder rows into the controls, and sets m_shown only when all of
 * that has succeeded. FormHide, reached from hideEvent, stores nothing unless m_shown is set. For
 * values that a control cannot show in full, such as the option masks, the messenger text and the
 * font colour, the loaded original is kept in a member and combined with the control's state on
 * storing. CheckGroup turns a column of check boxes into a bit mask and back, and ColorField shows
 * a colour as its background.
 */
#include "admin/ui/parameters/user_parameters_window.h"

#include "admin/parameters/program_parameters.h"
#include "admin/parameters/user_parameters.h"
#include "foundation/data/data_module.h"
#include "foundation/data/font_setting.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/user_settings.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/font_from_setting.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHideEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The items are only suggestions: the field accepts other text too, and setCurrentText shows a
// stored value that is not in the list. Nothing here checks that the text is a number.
QComboBox *editableCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(items);
    return combo;
}

} // namespace

// ---------------------------------------------------------------- CheckGroup

CheckGroup::CheckGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
{
    auto *layout = new QVBoxLayout(this);
    // The position of a caption in the list becomes its bit number in mask() and setMask(), so the
    // order of the captions is part of the stored format. Add new ones at the end; inserting or
    // moving one changes the meaning of masks already stored.
    for (const QString &item : items) {
        auto *box = new QCheckBox(item, this);
        boxes.append(box);
        layout->addWidget(box);
    }
}

// Box k contributes 1 << k. With the first and third boxes ticked the result is 1 + 4 = 5, and
// with none ticked it is 0.
int CheckGroup::mask() const
{
    int mask = 0;
    for (int k = 0; k < boxes.size(); ++k)
        if (boxes[k]->isChecked())
            mask |= 1 << k;
    return mask;
}

// Bits above the last box are dropped. In a group of four boxes, 21 (16 + 4 + 1) ticks the first
// and third, and mask() then returns 5. That is why the window keeps the loaded mask beside the
// group.
void CheckGroup::setMask(int mask)
{
    for (int k = 0; k < boxes.size(); ++k)
        boxes[k]->setChecked((mask & (1 << k)) != 0);
}

// ---------------------------------------------------------------- ColorField

ColorField::ColorField(QWidget *parent)
    : QLineEdit(parent)
{
    // The text cannot be typed and Tab skips the field, so the colour changes only through
    // setColor, which a double click also ends in.
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
}

// The colour itself is held in m_color in the Windows form; the palette's Base role merely
// displays it as the background of the edit.
void ColorField::setColor(WindowsColor color)
{
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    setPalette(palette);
}

void ColorField::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // The dialog starts from the current colour. When it returns no colour, the field stays as it
    // was.
    if (const std::optional<QColor> chosen = askColor(this, toQColor(m_color)))
        setColor(fromQColor(*chosen));
}

// ---------------------------------------------------------------- TSYSF35

TSYSF35::TSYSF35(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF35"_s);
    setWindowTitle(u"Parametry użytkownika"_s);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(u"PageControl1"_s);

    // "Parametry"
    TabParametry = new QWidget;
    EKatalog = new QLineEdit(TabParametry);
    EKatalog->setObjectName(u"EKatalog"_s);
    CBKomunikator = CaptionLeftCheckBox(TabParametry, u"CBKomunikator"_s, u"Komunikator :"_s);
    CBPytanie = CaptionLeftCheckBox(TabParametry, u"CBPytanie"_s, u"Pytanie przy zamykaniu programu :"_s);
    CBZapamietanie = CaptionLeftCheckBox(TabParametry, u"CBZapamietanie"_s, u"Zapamiętanie para. rej. handlowych :"_s);
    CBZdalny = CaptionLeftCheckBox(TabParametry, u"CBZdalny"_s, u"Zdalny dostęp :"_s);
    // The box is never shown, yet FormShow still loads it and FormHide still stores it. Dropping
    // only the loading would overwrite the stored setting with "0" at the next close.
    CBZdalny->setVisible(false);
    CBKontrola =
        CaptionLeftCheckBox(TabParametry, u"CBKontrola"_s, u"Kontrola otwartego programu przy uruchomieniu :"_s);
    RGMail = new QGroupBox(u" Sposób wysyłki e-mail z wydruku : "_s, TabParametry);
    RGMail->setObjectName(u"RGMail"_s);
    auto *mailLayout = new QVBoxLayout(RGMail);
    // The position in this list is the item number exchanged with admin::MailMethodItem and
    // admin::MailMethodText, MAPI being 0 and Thunderbird 3. The shared parent RGMail makes the
    // buttons exclude each other.
    for (const QString &item : {u"MAPI"_s, u"Outlook"_s, u"Wewnętrzny"_s, u"Thunderbird"_s}) {
        auto *button = new QRadioButton(item, RGMail);
        RBMail.append(button);
        mailLayout->addWidget(button);
    }
    BKasowanie = new QPushButton(u"Kasowanie ustawień dla okien programu"_s, TabParametry);
    BKasowanie->setObjectName(u"BKasowanie"_s);
    BCzcionka = new QPushButton(u"Czcionka na skorowidzach"_s, TabParametry);
    BCzcionka->setObjectName(u"BCzcionka"_s);
    EKolor = new ColorField(TabParametry);
    EKolor->setObjectName(u"EKolor"_s);
    EKolorAktywny = new ColorField(TabParametry);
    EKolorAktywny->setObjectName(u"EKolorAktywny"_s);
    BKolorDomyslny = new QPushButton(u"domyślny"_s, TabParametry);
    BKolorDomyslny->setObjectName(u"BKolorDomyslny"_s);
    BKolorAktywnyDomyslny = new QPushButton(u"domyślny"_s, TabParametry);
    BKolorAktywnyDomyslny->setObjectName(u"BKolorAktywnyDomyslny"_s);
    // This button acts on the database at once, while the font and default colour buttons only
    // change a control, whose value is stored when the window is hidden.
    connect(BKasowanie, &QPushButton::clicked, this, &TSYSF35::KasowanieUstawien);
    connect(BCzcionka, &QPushButton::clicked, this, &TSYSF35::Czcionka);
    connect(BKolorDomyslny, &QPushButton::clicked, this, [this] { EKolor->setColor(DefaultListColor); });
    connect(BKolorAktywnyDomyslny, &QPushButton::clicked, this,
            [this] { EKolorAktywny->setColor(DefaultActiveColor); });
    {
        auto *form = new QFormLayout;
        form->addRow(u"Domyślny katalog TEMP dla programu :"_s, EKatalog);
        auto *boxes = new QVBoxLayout;
        for (QCheckBox *box : {CBKomunikator, CBPytanie, CBZapamietanie, CBZdalny, CBKontrola})
            boxes->addWidget(box, 0, Qt::AlignLeft);
        auto *colors = new QGridLayout;
        colors->addWidget(new QLabel(u"Kolor dla skorowidza:"_s, TabParametry), 0, 0);
        colors->addWidget(EKolor, 0, 1);
        colors->addWidget(BKolorDomyslny, 0, 2);
        colors->addWidget(new QLabel(u"Kolor dla aktywnego:"_s, TabParametry), 1, 0);
        colors->addWidget(EKolorAktywny, 1, 1);
        colors->addWidget(BKolorAktywnyDomyslny, 1, 2);
        auto *right = new QVBoxLayout;
        right->addWidget(RGMail);
        right->addWidget(BKasowanie);
        right->addWidget(BCzcionka);
        right->addLayout(colors);
        right->addStretch();
        auto *middle = new QHBoxLayout;
        middle->addLayout(boxes);
        middle->addLayout(right);
        auto *layout = new QVBoxLayout(TabParametry);
        layout->addLayout(form);
        layout->addLayout(middle);
    }

    // "Przypominacz"
    TabPrzypominacz = new QWidget;
    CBPrzypominacz = CaptionLeftCheckBox(TabPrzypominacz, u"CBPrzypominacz"_s, u"Przypominacz :"_s);
    CBMinuty = editableCombo(u"CBMinuty"_s, {u"0"_s, u"5"_s, u"10"_s, u"15"_s, u"20"_s, u"30"_s, u"45"_s, u"60"_s},
                             TabPrzypominacz);
    // Shared by the three day fields of the "Przypominacz" and "Działania" tabs, so a change here
    // reaches all of them.
    const QStringList days = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"5"_s, u"7"_s, u"14"_s, u"30"_s};
    LDniPrzed = new QLabel(u"Ilość dni przed terminem:"_s, TabPrzypominacz);
    CBDniPrzed = editableCombo(u"CBDniPrzed"_s, days, TabPrzypominacz);
    LDniPo = new QLabel(u"Ilość dni po terminie:"_s, TabPrzypominacz);
    CBDniPo = editableCombo(u"CBDniPo"_s, days, TabPrzypominacz);
    LKm = new QLabel(u"Ilość km przed terminem:"_s, TabPrzypominacz);
    CBKm = editableCombo(u"CBKm"_s, {u"1000"_s, u"500"_s, u"2000"_s, u"5000"_s}, TabPrzypominacz);
    // The captions stand for bits 0 to 8: "Terminarz" is 1, "Samochód" 32 and "Dziennik odbiorczy"
    // 256, so "Terminarz" with "Samochód" gives 33. FormHide passes admin::ReminderOptionCount
    // along with this mask, so the constant and the list of captions have to be changed together.
    GPrzypominacz = new CheckGroup(
        u" Opcje przypominania : "_s,
        {u"Terminarz"_s, u"Zamówienia sprzedaży"_s, u"Zapytania ofertowe sprzedaży"_s, u"Termin płatności zakupy"_s,
         u"Termin płatności sprzedaż"_s, u"Samochód"_s, u"Budżet Sprzedaży"_s, u"Daty u pracowników"_s,
         u"Dziennik odbiorczy"_s},
        TabPrzypominacz);
    GPrzypominacz->setObjectName(u"GPrzypominacz"_s);
    {
        auto *grid = new QGridLayout;
        grid->addWidget(CBPrzypominacz, 0, 0, 1, 2, Qt::AlignLeft);
        grid->addWidget(new QLabel(u"Co ile minut okienko przypominacza:"_s, TabPrzypominacz), 1, 0);
        grid->addWidget(CBMinuty, 1, 1);
        grid->addWidget(LDniPrzed, 2, 0);
        grid->addWidget(CBDniPrzed, 2, 1);
        grid->addWidget(LDniPo, 3, 0);
        grid->addWidget(CBDniPo, 3, 1);
        grid->addWidget(LKm, 4, 0);
        grid->addWidget(CBKm, 4, 1);
        auto *layout = new QHBoxLayout(TabPrzypominacz);
        layout->addLayout(grid);
        layout->addWidget(GPrzypominacz);
    }

    // "TRIMO"
    TabTrimo = new QWidget;
    ETrimoCoIle = new QSpinBox(TabTrimo);
    ETrimoCoIle->setObjectName(u"ETrimoCoIle"_s);
    ETrimoPrzed = new QSpinBox(TabTrimo);
    ETrimoPrzed->setObjectName(u"ETrimoPrzed"_s);
    // A QSpinBox accepts 0 to 99 by default and clamps what setValue gives it. Without the full
    // range a stored 120 would show as 99, and closing the window would store 99.
    for (QSpinBox *number : {ETrimoCoIle, ETrimoPrzed})
        number->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    {
        auto *form = new QFormLayout(TabTrimo);
        form->addRow(u"Co ile minut sprawdzać załadunki i rozładunki :"_s, ETrimoCoIle);
        form->addRow(u"Ile minut przed terminem przypominać :"_s, ETrimoPrzed);
    }

    // "Działania"
    TabDzialania = new QWidget;
    CBDzialania = CaptionLeftCheckBox(TabDzialania, u"CBDzialania"_s, u"Przypominacz dla działań :"_s);
    LDzialaniaDni = new QLabel(u"Ilość dni przed terminem:"_s, TabDzialania);
    CBDzialaniaDni = editableCombo(u"CBDzialaniaDni"_s, days, TabDzialania);
    // Bits 0 to 3 in the order of the captions, so the second and fourth ticked give 2 + 8 = 10.
    // The count passed with this mask on storing is admin::ActivityOptionCount.
    GDzialania = new CheckGroup(u"Przypominaj o:"_s,
                                {u"Termin zakończenia zadania"_s, u"Termin weryfikacji zadania"_s,
                                 u"Termin spotkania"_s, u"Termin zakończenia działania"_s},
                                TabDzialania);
    GDzialania->setObjectName(u"GDzialania"_s);
    {
        auto *grid = new QGridLayout;
        grid->addWidget(CBDzialania, 0, 0, 1, 2, Qt::AlignLeft);
        grid->addWidget(LDzialaniaDni, 1, 0);
        grid->addWidget(CBDzialaniaDni, 1, 1);
        grid->setRowStretch(2, 1);
        auto *layout = new QHBoxLayout(TabDzialania);
        layout->addLayout(grid);
        layout->addWidget(GDzialania);
    }

    // "Kontakty"
    TabKontakty = new QWidget;
    // Bits 0 to 5 in the order of the captions. The mask is kept as a user setting of its own, not
    // in a reminder row like the other two groups.
    GKontakty = new CheckGroup(u"Katalog kontrahenta / kontakty"_s,
                               {u"Kontakty"_s, u"Zlecenie spedycyjne"_s, u"Zamówienie"_s, u"Oferta"_s,
                                u"Faktura"_s, u"Wezwanie do zapłaty"_s},
                               TabKontakty);
    GKontakty->setObjectName(u"GKontakty"_s);
    (new QVBoxLayout(TabKontakty))->addWidget(GKontakty);

    PageControl->addTab(TabParametry, u"Parametry"_s);
    PageControl->addTab(TabPrzypominacz, u"Przypominacz"_s);
    // The tab is added for every module and FormShow decides whether it is visible. Its two
    // numbers are loaded and stored even while it is hidden.
    PageControl->addTab(TabTrimo, u"TRIMO"_s);
    PageControl->addTab(TabDzialania, u"Działania"_s);
    PageControl->addTab(TabKontakty, u"Kontakty"_s);

    connect(CBPrzypominacz, &QCheckBox::toggled, this, &TSYSF35::followReminderBoxes);
    connect(CBDzialania, &QCheckBox::toggled, this, &TSYSF35::followReminderBoxes);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    // No button is the window's default: Enter in a field presses none
    // ("Kasowanie ustawień dla okien programu" deletes without a question).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
}

TSYSF35::~TSYSF35() = default;

WindowsColor TSYSF35::listColor() const
{
    return EKolor->color();
}

WindowsColor TSYSF35::activeColor() const
{
    return EKolorAktywny->color();
}

// The controls have to be filled before the modal loop starts. Storing is not done here after the
// loop: it hangs on hideEvent, so the result returned has no bearing on what is saved.
int TSYSF35::ShowModal()
{
    FormShow();
    return showModal(*this);
}

// Shows the details of each reminder only while its box is ticked. Hidden controls keep their
// contents, and FormHide still puts them into the row it passes on.
void TSYSF35::followReminderBoxes()
{
    const bool reminder = CBPrzypominacz->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{LDniPrzed, CBDniPrzed, LDniPo, CBDniPo, LKm, CBKm, GPrzypominacz})
        w->setVisible(reminder);
    const bool activities = CBDzialania->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{LDzialaniaDni, CBDzialaniaDni, GDzialania})
        w->setVisible(activities);
}

void TSYSF35::FormShow()
{
    // Both flags describe the current opening only. m_shown stays false until the last step of
    // loading, so a failure halfway cannot lead to half-loaded controls being stored.
    m_shown = false;
    m_loadFailed = false;
    setWindowTitle(ServiceCaption(u"Parametry użytkownika"_s, objectName()));
    // The tab is looked up by its page, so this keeps working when the order of the tabs changes.
    PageControl->setTabVisible(PageControl->indexOf(TabTrimo), wSYSTEM[SystemSlot::ModuleCode] == u"TRIMO"_s);
    PageControl->setCurrentIndex(0);
    // Every opening starts on the first field: Enter never reaches
    // "Kasowanie ustawień dla okien programu", which deletes without a question.
    EKatalog->setFocus();
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        const QString nick = wSYSTEM[SystemSlot::Nick];

        // The check box can show only yes or no, so the text as read is kept too and goes into
        // MessengerToStore when the window closes.
        m_messenger = UserSetting(UserMessenger);
        CBKomunikator->setChecked(admin::MessengerTicked(m_messenger));
        // Only "1" ticks the box. Another value, or none, shows it unticked and is written back as
        // "0" when the window closes.
        CBPytanie->setChecked(UserSetting(UserAskOnClose) == u"1"_s);
        CBZapamietanie->setChecked(UserSetting(UserKeepTradeRegisters) == u"1"_s);
        CBZdalny->setChecked(UserSetting(UserRemoteAccess) == u"1"_s);
        // Unlike the boxes above, this one is a registry setting and not a user setting; FormHide
        // writes it back to the same place.
        CBKontrola->setChecked(RegistrySetting(RegStartupCheck) == u"1"_s);

        const QString fontSetting = UserSetting(UserListFont);
        // The button serves as the store for the font: it displays the chosen font, askFont starts
        // from it and FormHide reads it back.
        BCzcionka->setFont(FontFromSettingText(QApplication::font(BCzcionka), fontSetting));
        // The button's font carries no colour, so the colour from the setting is held separately
        // and written back with the font. It is reset first because the window is reused, and a
        // colour from an earlier opening must not survive a setting that cannot be parsed.
        m_fontColor.reset();
        if (const std::optional<FontSetting> parsed = ParseFontSetting(fontSetting))
            m_fontColor = parsed->color;
        EKatalog->setText(RegistrySetting(RegScreenDirectory));

        // Defaults go in before the settings are read. If a setting holds no readable integer, the
        // default stands instead of the colour left from an earlier opening.
        EKolor->setColor(DefaultListColor);
        EKolorAktywny->setColor(DefaultActiveColor);
        if (const std::optional<int> color = ReadInteger(UserSetting(UserListColor)))
            EKolor->setColor(*color);
        if (const std::optional<int> color = ReadInteger(UserSetting(UserActiveRowColor)))
            EKolorAktywny->setColor(*color);
        // Mask and boxes are cleared together so that an unreadable setting leaves both at 0. The
        // member holds the number as read, including bits for which there is no box.
        m_contactsMask = 0;
        GKontakty->setMask(0);
        if (const std::optional<int> mask = admin::ReadMask(UserSetting(UserContractorContacts))) {
            m_contactsMask = *mask;
            GKontakty->setMask(*mask);
        }

        const admin::ReminderRow reminder = admin::LoadReminderRow(db, QString::fromUtf16(admin::CalendarReminderCode), nick);
        GPrzypominacz->setMask(0);
        m_reminderMask = 0;
        CBPrzypominacz->setChecked(reminder.on);
        // A row that is off leaves the mask at 0 and the three lists untouched; on the first
        // opening these show their first items, "0", "0" and "1000".
        if (reminder.on) {
            if (const std::optional<int> mask = admin::ReadMask(reminder.mask)) {
                m_reminderMask = *mask;
                GPrzypominacz->setMask(*mask);
            }
            // The positions are fixed: 0 is days before, 1 days after and 2 kilometres, the same
            // order in which FormHide builds the list. value() yields an empty text where the list
            // is shorter.
            CBDniPrzed->setCurrentText(reminder.values.value(0));
            CBDniPo->setCurrentText(reminder.values.value(1));
            CBKm->setCurrentText(reminder.values.value(2));
        }

        const admin::ReminderRow activity = admin::LoadReminderRow(db, QString::fromUtf16(admin::ActivityReminderCode), nick);
        GDzialania->setMask(0);
        m_activityMask = 0;
        CBDzialania->setChecked(activity.on);
        if (activity.on) {
            if (const std::optional<int> mask = admin::ReadMask(activity.mask)) {
                m_activityMask = *mask;
                GDzialania->setMask(*mask);
            }
            CBDzialaniaDni->setCurrentText(activity.values.value(0));
        }
        // Needed although both boxes are connected to this slot: toggled is emitted only on a
        // change. Boxes that were unticked and stay unticked emit nothing, and their detail
        // controls would remain visible on the first opening.
        followReminderBoxes();

        const admin::LoadingReminder loading = admin::ParseLoadingReminder(UserSetting(UserLoadingReminder));
        ETrimoCoIle->setValue(loading.interval);
        ETrimoPrzed->setValue(loading.before);

        CBMinuty->setCurrentText(UserSetting(UserReminderInterval));
        // The item is used directly as an index into RBMail, so it must lie between 0 and 3.
        // Ticking one button unticks the previous one.
        RBMail[admin::MailMethodItem(UserSetting(UserMailMethod))]->setChecked(true);
        // Has to remain the last step of loading: it is what allows FormHide to store. A setting
        // loaded after it could fail and still be overwritten on closing.
        m_shown = true;
    } catch (...) {
        // The exception ends here, so the window opens even after a failed load, and FormHide
        // gives its warning when it is hidden.
        m_loadFailed = true;
        reportCurrentException();
    }
}

// Stores the controls in separate steps. An exception inside a step skips the rest of that step,
// so the order of the calls within one matters.
void TSYSF35::FormHide()
{
    // A window whose reading failed stores nothing: its controls do not show the
    // settings. The user is told so, as changes made since would otherwise vanish.
    if (m_loadFailed) {
        // Cleared before the message, so one failed load gives one warning even if the window is
        // hidden again.
        m_loadFailed = false;
        warning(QString::fromUtf16(admin::UnsavedAfterLoadErrorMessage));
    }
    if (!m_shown)
        return;
    // Cleared before anything is written: another hide without a FormShow in between finds nothing
    // to store.
    m_shown = false;
    const QSqlDatabase db = dataModule().POLACZENIE();
    const QString nick = wSYSTEM[SystemSlot::Nick];
    const auto flag = [](const QCheckBox *box) { return box->isChecked() ? u"1"_s : u"0"_s; };

    runShowingFailure(
        [&] { UserSetting(UserMessenger, admin::MessengerToStore(m_messenger, CBKomunikator->isChecked())); });
    runShowingFailure([&] {
        UserSetting(UserRemoteAccess, flag(CBZdalny));
        UserSetting(UserAskOnClose, flag(CBPytanie));
        UserSetting(UserKeepTradeRegisters, flag(CBZapamietanie));
    });
    RegistrySetting(RegStartupCheck, flag(CBKontrola));
    const QString directory = EKatalog->text().isEmpty() ? u" "_s : EKatalog->text();
    // The value returned by the registry call also goes into wSYSTEM, so the running program has
    // the new folder at once. An emptied field is passed as one blank.
    wSYSTEM.set(SystemSlot::ScreenFolder, RegistrySetting(RegScreenDirectory, directory));
    runShowingFailure([&] {
        // The order in the braces is interval, then minutes before, matching the fields that
        // FormShow takes from ParseLoadingReminder.
        UserSetting(UserLoadingReminder,
                    admin::LoadingReminderText({ETrimoCoIle->value(), ETrimoPrzed->value()}));
        // An empty text would leave the setting as it is: one blank clears it.
        const QString minutes = CBMinuty->currentText();
        UserSetting(UserReminderInterval, minutes.isEmpty() ? u" "_s : minutes);
    });
    runShowingFailure([&] { UserSetting(UserListFont, FontSettingTextOf(BCzcionka->font(), m_fontColor)); });
    runShowingFailure([&] {
        // Finds the position of the ticked button, for example 2 for "Wewnętrzny". If none were
        // ticked, item 0, MAPI, would be stored.
        int item = 0;
        for (int i = 0; i < RBMail.size(); ++i)
            if (RBMail[i]->isChecked())
                item = i;
        UserSetting(UserMailMethod, admin::MailMethodText(item));
        // Colours are written as decimal numbers, the form that ReadInteger turns back into a
        // colour in FormShow.
        UserSetting(UserListColor, QString::number(listColor()));
        UserSetting(UserActiveRowColor, QString::number(activeColor()));
        // Both the mask as loaded and the mask of the boxes are passed, with the number of
        // options, because the boxes alone cannot tell which higher bits the stored number had.
        UserSetting(UserContractorContacts, QString::number(admin::MaskToStore(
                                                m_contactsMask, GKontakty->mask(), admin::ContactOptionCount)));
    });
    runShowingFailure([&] {
        admin::ReminderRow reminder;
        reminder.on = CBPrzypominacz->isChecked();
        // m_reminderMask is 0 when the row was off at loading or its mask was unreadable; the
        // result then starts from the boxes alone.
        reminder.mask = QString::number(
            admin::MaskToStore(m_reminderMask, GPrzypominacz->mask(), admin::ReminderOptionCount));
        reminder.values = {CBDniPrzed->currentText(), CBDniPo->currentText(), CBKm->currentText()};
        admin::StoreReminderRow(db, QString::fromUtf16(admin::CalendarReminderCode), nick, reminder);
    });
    runShowingFailure([&] {
        admin::ReminderRow activity;
        activity.on = CBDzialania->isChecked();
        activity.mask = QString::number(
            admin::MaskToStore(m_activityMask, GDzialania->mask(), admin::ActivityOptionCount));
        // This row has a single value, the days before the date, which FormShow reads from
        // position 0.
        activity.values = {CBDzialaniaDni->currentText()};
        admin::StoreReminderRow(db, QString::fromUtf16(admin::ActivityReminderCode), nick, activity);
    });
}

// Closing a dialog hides it, which makes this the common point where storing starts, whichever way
// the window was closed.
void TSYSF35::hideEvent(QHideEvent *event)
{
    // A window minimised by the window system is not closed.
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

// Works directly on the layouts of the current nick and is independent of loading and storing
// here, so closing the window neither completes nor undoes it.
void TSYSF35::KasowanieUstawien()
{
    admin::ResetWindowLayouts(dataModule().POLACZENIE(), wSYSTEM[SystemSlot::Nick]);
}

// The chosen font is only placed on the button and reaches the setting in FormHide. Without a
// choice the button keeps its font.
void TSYSF35::Czcionka()
{
    if (const std::optional<QFont> chosen = askFont(this, BCzcionka->font()))
        BCzcionka->setFont(*chosen);
}

// Callers share one kept window, so the controls and members still hold the previous opening's
// state until FormShow runs; open it through ShowModal.
TSYSF35 &userParametersWindow()
{
    return keptWindow<TSYSF35>();
}

} // namespace tmr
