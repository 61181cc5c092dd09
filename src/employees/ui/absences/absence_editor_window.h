#pragma once

// The absence editor TPLACEF17: one vacation-type or sickness-type absence
// of an employee, created, edited or viewed; its rules are AbsenceEditor.

#include "employees/absences/absence_editor.h"
#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/shell/openers.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tmr {
class ListNavigator;
}

namespace tmr::timerecords {
class HeldMessages;
}

namespace tmr::employees {

// What an opener hands the absence editor.
struct AbsenceEditorCall
{
    int ID = 0;     // UPR_ID, 0: a new absence
    int TRYB = 2;   // 1 view, 2 edit
    int KON_ID = 0; // the employee
    int TYP = 0;    // kind of a new absence: 0 vacation-type, 1 sickness-type
    // The opener's list for "Poprzedni" and "Następny"; none hides them.
    ListNavigator *Z_Przewin = nullptr;
};
// The absence editor TPLACEF17, shown modally over the owner; gives the
// UPR_ID of the absence it closed on (the saved one for a new absence, 0
// when a new one was not saved), for the opener to locate in its list.
inline constexpr OpenerKey<int(QWidget *owner, const AbsenceEditorCall &call)> AbsenceEditorOpener{u"TPLACEF17"};

// The absence editor window.
class TPLACEF17 : public CardWindow
{
    Q_OBJECT

public:
    // The object kind of absences in attachments.
    static constexpr int AttachmentKind = 59;

    explicit TPLACEF17(QWidget *parent = nullptr);
    ~TPLACEF17() override;

    // Set by the opener before showing, with ID, TRYB and Z_Przewin.
    int KON_ID = 0;
    int TYP = 0;

    // The rules and the row (QS).
    AbsenceEditor *rules() const { return m_rules; }

    // UstawQS: opens the row ID.
    void UstawQS();
    // Mode, approval, kind and module layout; the figures.
    void UstawKONTROLKI();
    // USTAL_DNI: the days and hours, then the figures.
    void USTAL_DNI();
    // Fills the three combo boxes: all with no sender, else the one given.
    void Slowniki(QComboBox *sender = nullptr);

    void UstawKontrolki() override;

    // Controls, named as the window names them.
    QWidget *PanelGora = nullptr;
    QComboBox *ED = nullptr;        // "Rodzaj przerwy :"
    QComboBox *EW = nullptr;        // "Składnik wynagrodzenia :"
    QComboBox *EZUS = nullptr;      // "Kod przerwy ZUS :"
    QToolButton *BSlownik = nullptr;
    QCheckBox *CCiaza = nullptr;    // "W okresie ciąży :"
    QLineEdit *EOd = nullptr;       // "Data od :"
    QLineEdit *EDo = nullptr;       // "Data do :"
    QToolButton *BOd = nullptr;
    QToolButton *BDo = nullptr;
    QLineEdit *EDni = nullptr;      // "Ilość dni :"
    QLineEdit *EGodz = nullptr;     // "Ilość godzin :"
    QLabel *LPodst = nullptr;
    QLineEdit *EPodst = nullptr;    // "Podst. za dzień :" / "Podst. za godz.:"
    QLabel *LProc = nullptr;
    QLineEdit *EProc = nullptr;     // "% zasiłku :"
    QLabel *LChor = nullptr;
    QLineEdit *EChor = nullptr;     // "Kod choroby :"
    QLabel *LKwota = nullptr;
    QLineEdit *EKwota = nullptr;    // "Kwota :"
    QLabel *LData = nullptr;
    QLineEdit *EData = nullptr;     // "Data wypłaty :"
    QLabel *LDok = nullptr;
    QLineEdit *EDok = nullptr;      // "Numer dokumentu :"
    QLabel *LPodstData = nullptr;
    QLineEdit *EPodstData = nullptr; // "Data podstawy :"
    QCheckBox *CCiag = nullptr;     // "Ciągłość :"
    QLabel *LEdit1 = nullptr;
    QLineEdit *Edit1 = nullptr;     // "Suma dni w roku (331) :" / "Urlop do wykorzystania :"
    QLabel *LEdit2 = nullptr;
    QLineEdit *Edit2 = nullptr;     // "Suma dni ciągłość :"
    QPlainTextEdit *MUwagi = nullptr;
    QLabel *LZmiana = nullptr;      // "Ostatnia zmiana :"
    QLabel *LZatw = nullptr;        // "Zatwierdził :"
    QLabel *LLista = nullptr;       // "Lista płac : " + symbol
    QPushButton *BOdtwierdz = nullptr;
    QPushButton *BZalaczniki = nullptr;
    QPushButton *BPodstawa = nullptr;
    QPushButton *BHarmonogram = nullptr;

public slots:
    // "Odtwierdź": the approval and payment cleared, mode 2.
    void Odtwierdz();
    // "Załączniki": the absence's attachments (a new absence saved first).
    void Zalaczniki();
    // "Podstawa": the vacation-pay base or the sickness-benefit base sheet.
    void Podstawa();
    // "Harmonogram": the month's time card through the module library.
    void Harmonogram();
    // The calendar buttons: the picker's date into UPR_OD or UPR_DO.
    void ZMIEN_DATE(bool lastDay);
    // The dictionary button: an insurance code of kind 58.
    void slownik();

protected:
    void loadRecord() override;
    bool approved() const override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;

private:
    void PodstawaUrlop();
    void PodstawaZasilek();
    void showCounters();
    void showStamps();
    void fillCodes(QComboBox *combo, const QList<AbsenceCodeEntry> &entries);

    AbsenceEditor *m_rules = nullptr;
    QList<QWidget *> m_payrollOnly; // hidden in the working-time module
    QHash<QWidget *, QLabel *> m_captions; // the caption of a control, shown with it
};

// What every writer of absences does to the month of a changed absence:
// where the employee has a month row, its days are posted again and its
// totals recomputed, in the writer's transaction; messages go to `held`,
// to be shown after the commit.
AbsenceEditor::MonthRepost AbsenceMonthRepost(timerecords::HeldMessages &held);

// Registers the opener of TPLACEF17.
void installAbsenceEditorWindow();

} // namespace tmr::employees
