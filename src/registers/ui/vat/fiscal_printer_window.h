#pragma once

// TKALMOF19 "Parametry drukarki fiskalnej": whether this computer has a
// fiscal printer and how the suite's selling modules reach it (serial port
// or TCP/IP). The window only stores the link settings; it drives no device.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tmr::registers {

class TKALMOF19 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF19(QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;        // "komputer ma podłączoną drukarkę fiskalną"
    QGroupBox *GroupBox1 = nullptr;        // " Parametry łącza : "
    QRadioButton *RadioButton1 = nullptr;  // "Połączenie przez port szeregowy"
    QRadioButton *RadioButton2 = nullptr;  // "Połączenie przez TCP/IP"
    QComboBox *ComboBox1 = nullptr;        // "Port", COM1 to COM8, free text
    QComboBox *ComboBox2 = nullptr;        // "Prędkość transmisji", free text
    QLineEdit *Edit1 = nullptr;            // "Adres IP"
    QLineEdit *Edit2 = nullptr;            // "Port"
    QPushButton *Button1 = nullptr;        // "Zatwierdź"
    QPushButton *Button2 = nullptr;        // "Anuluj"

public slots:
    // The box cleared and the link disabled, then the stored link shown
    // when the computer has one; otherwise the controls keep their values.
    void FormShow();
    // "Zatwierdź": with the box ticked the five values are stored, with it
    // cleared the key is removed; the window stays open. A settings file
    // that cannot be written is reported.
    void Button1Click();
    // "Anuluj": closes without storing anything.
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setLinkEnabled(bool enabled);
    QButtonGroup *m_kinds = nullptr;
};

// The one TKALMOF19, created on first use.
TKALMOF19 &KALMOF19();

} // namespace tmr::registers
