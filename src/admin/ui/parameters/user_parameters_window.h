#pragma once

// The user parameters window TSYSF35 ("Parametry użytkownika"): the options
// of the logged-in user that other parts of the program read at start and
// at close. It has no OK or Cancel: it saves whenever it hides.

#include "foundation/text/colors.h"

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace tmr {

// A titled group of check boxes whose item k stands for the bit 2^k.
class CheckGroup : public QGroupBox
{
    Q_OBJECT

public:
    CheckGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    QList<QCheckBox *> boxes;

    int mask() const;
    void setMask(int mask);
};

// A read-only field painted in its colour: a double click opens the colour
// dialog on it.
class ColorField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ColorField(QWidget *parent = nullptr);

    WindowsColor color() const { return m_color; }
    void setColor(WindowsColor color);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    WindowsColor m_color = 0;
};

// TSYSF35: created once and shown modally from the main window's action
// "Użytkownika".
class TSYSF35 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF35(QWidget *parent = nullptr);
    ~TSYSF35() override;

    // The window's defaults of the list colours (settings 11 and 13).
    static constexpr WindowsColor DefaultListColor = 12639424;
    static constexpr WindowsColor DefaultActiveColor = 15448477;

    QTabWidget *PageControl;
    QWidget *TabParametry;
    QWidget *TabPrzypominacz;
    QWidget *TabTrimo;
    QWidget *TabDzialania;
    QWidget *TabKontakty;

    // "Parametry"
    QLineEdit *EKatalog;            // "Domyślny katalog TEMP dla programu :"
    QCheckBox *CBKomunikator;       // "Komunikator :" (setting 1)
    QCheckBox *CBPytanie;           // setting 4
    QCheckBox *CBZapamietanie;      // setting 5
    QCheckBox *CBZdalny;            // setting 3, hidden
    QCheckBox *CBKontrola;          // registry value 8
    QGroupBox *RGMail;              // setting 10
    QList<QRadioButton *> RBMail;   // "MAPI", "Outlook", "Wewnętrzny", "Thunderbird"
    QPushButton *BKasowanie;        // "Kasowanie ustawień dla okien programu"
    QPushButton *BCzcionka;         // "Czcionka na skorowidzach" (setting 9)
    ColorField *EKolor;             // "Kolor dla skorowidza:" (setting 11)
    ColorField *EKolorAktywny;      // "Kolor dla aktywnego:" (setting 13)
    QPushButton *BKolorDomyslny;
    QPushButton *BKolorAktywnyDomyslny;

    // "Przypominacz" (row "2" and setting 8)
    QCheckBox *CBPrzypominacz;
    QComboBox *CBMinuty;            // setting 8
    QLabel *LDniPrzed;
    QComboBox *CBDniPrzed;
    QLabel *LDniPo;
    QComboBox *CBDniPo;
    QLabel *LKm;
    QComboBox *CBKm;
    CheckGroup *GPrzypominacz;

    // "TRIMO" (setting 6)
    QSpinBox *ETrimoCoIle;
    QSpinBox *ETrimoPrzed;

    // "Działania" (row "7")
    QCheckBox *CBDzialania;
    QLabel *LDzialaniaDni;
    QComboBox *CBDzialaniaDni;
    CheckGroup *GDzialania;

    // "Kontakty" (setting 12)
    CheckGroup *GKontakty;

    // The colours shown in the two colour fields.
    WindowsColor listColor() const;
    WindowsColor activeColor() const;
    // FormShow, then the modal loop (showModal); saved on hide.
    int ShowModal();
    // Reads the settings into the controls.
    void FormShow();
    // Writes the controls back; errors are shown, the rest is still saved.
    void FormHide();

public slots:
    void KasowanieUstawien();
    void Czcionka();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void followReminderBoxes();

    bool m_shown = false;
    bool m_loadFailed = false; // reading at show failed: nothing is saved at hide
    QString m_messenger;                   // setting 1 as read at show
    std::optional<WindowsColor> m_fontColor; // the colour of setting 9, written back unchanged
    int m_contactsMask = 0;                // setting 12 as read
    int m_reminderMask = 0;                // row "2" SLO_PAR2 as read
    int m_activityMask = 0;                // row "7" SLO_PAR2 as read
};

// The user parameters window of the process, created on first use.
TSYSF35 &userParametersWindow();

} // namespace tmr
