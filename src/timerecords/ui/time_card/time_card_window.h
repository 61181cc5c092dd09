#pragma once

// TTMRF3, the monthly time card window: the day grid of one employee's
// month (schedule and actual time), the month totals and the yearly
// vacation box, bound to the TimeCard rules.

#include "foundation/ui/shell/openers.h"
#include "timerecords/schema.h"
#include "timerecords/time_card/time_card.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tmr {
class ListNavigator;
}

namespace tmr::timerecords {

// Asked when the card is closed and its save failed (the message of the
// failure shown first): Yes closes it and drops what was typed.
inline constexpr char16_t CloseWithoutSavingText[] =
    u"Zmiany w karcie czasu pracy nie zostały zapisane.\nCzy zamknąć kartę bez zapisania zmian? Wpisane "
    u"zmiany zostaną utracone.";

// Opens the time card of an employee (owner window, KON_ID, TRYB, ROK, MC)
// modally; registered by installWindows().
inline constexpr OpenerKey<void(QWidget *owner, int employeeId, int mode, int year, int month)> TimeCardOpener{
    u"TTMRF3"};

// The monthly time card window.
class TTMRF3 : public QDialog
{
    Q_OBJECT

public:
    explicit TTMRF3(QWidget *parent = nullptr);
    ~TTMRF3() override;

    // Set by the opener before showing (see TimeCard); ZS_Przewin: the
    // opener's list of employees for "Poprzedni" and "Następny".
    int KON_ID = 0;
    int TRYB = 1;
    int ROK = 0;
    int MC = 0;
    ListNavigator *ZS_Przewin = nullptr;

    // The rules behind the window (valid once it has been shown).
    TimeCard &card() { return *m_card; }

    // The controls of one day.
    struct DayControls
    {
        QLabel *E = nullptr;   // day number of the schedule
        QLineEdit *A = nullptr; // HG
        QLineEdit *B = nullptr; // H
        QLabel *D = nullptr;   // day number of the actual time
        QLineEdit *CG = nullptr;
        QLineEdit *C1 = nullptr;
        QLineEdit *C2 = nullptr;
        QLineEdit *C3 = nullptr;
        QLineEdit *C4 = nullptr;
        QLineEdit *C5 = nullptr;
        QLineEdit *C6 = nullptr;
        QLineEdit *U = nullptr;
        QLineEdit *Z = nullptr;
    };
    std::array<DayControls, DaysPerRow> days;

    QSpinBox *EROK = nullptr;
    QComboBox *EMC = nullptr;
    QToolButton *S1 = nullptr;
    QToolButton *S2 = nullptr;
    QComboBox *EZMIANA = nullptr;
    QLineEdit *Edit1 = nullptr; // nominal hours of the month
    // Month figures by column name ("TMR_HG", ...; "KAL_C1" the calendar's working days).
    QHash<QString, QLineEdit *> totals;
    QLineEdit *E1C1 = nullptr;
    QLineEdit *E1C2 = nullptr;
    QLineEdit *E1C3 = nullptr;
    QLineEdit *E1C6 = nullptr;
    QLabel *L1C2 = nullptr;
    QLabel *L1C3 = nullptr;
    QPushButton *BUrlop = nullptr;
    QLabel *LZmiana = nullptr;
    QLabel *LZatwierdzil = nullptr;

    QPushButton *BZapisz = nullptr;
    QPushButton *BEdytuj = nullptr;
    QPushButton *BZatwierdz = nullptr;
    QPushButton *BWydruk = nullptr;
    QPushButton *BPoprzedni = nullptr;
    QPushButton *BNastepny = nullptr;
    QPushButton *BPrzeniesHarmonogram = nullptr;
    QPushButton *BGenerujHarmonogram = nullptr;
    QPushButton *BKsiegujKartyPracy = nullptr;
    QPushButton *BKsiegujPrzerwy = nullptr;
    QPushButton *BKsiegujRCP = nullptr;
    QPushButton *BKartyPracy = nullptr;
    QPushButton *BKartyRCP = nullptr;
    QPushButton *BPrzerwy = nullptr;

    // The colour of a calendar day type: "100" silver, "0" grey, "1" the
    // button face, "2" red, "3" green; nothing for another type.
    static std::optional<QColor> dayTypeColor(const QString &dayType, const QPalette &palette);
    static QColor checkColor();     // orange (255, 128, 0)
    static QColor highValueColor(); // orange-red (255, 128, 64)

public slots:
    // Posts the month and the yearly row; false when the save failed (shown).
    bool Zapisz();
    void Edytuj();
    void Wydruk();
    void Poprzedni();
    void Nastepny();
    void S1Click();
    void S2Click();
    // The actions of the month (the card's actions, shown afterwards).
    void PrzeniesHarmonogram();
    void GenerujHarmonogram();
    void Zatwierdz();
    void KsiegujPrzerwy();
    void KsiegujRCP();
    void KsiegujKartyPracy();
    // Posts, opens the employee's absences (TPLACEF16) and reads the month
    // again: the list may have posted absences.
    void Przerwy();
    // The employee's reader events TTMRF10 and work cards TTMRF11 of the
    // shown month (in the GASKOR variant the task-hours report).
    void KartyRCP();
    void KartyPracy();
    // Posts and shows another year and month (the year spin and month combo).
    void showPeriod(int year, int month);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    // A day edit: Escape drops its typing, Down goes to the same column of
    // the next day, Up of the previous one.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // PgUp / PgDn the previous / next month, Ctrl+S saves; Enter in a day
    // edit (after the edit took its text) goes on as Down does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void refresh();
    void applyRules();
    void applyChecks();
    // Posts the card; false when an edit still holds a refused text (its
    // message is shown again and it gets the focus) or the save failed (its
    // reason shown; m_saveFailed then says so).
    bool postShowingErrors();
    // Takes what was typed into the focused edit, as leaving it would;
    // false when the text was refused.
    bool commitFocusedEdit();
    void step(int direction);
    // The handlers of leaving an edit: false when its text was refused.
    bool textEdited(int day, DayField field);
    bool valueEdited(int day, DayField field);
    bool yearEdited(DayField field);
    bool monthOvertimeEdited(QLineEdit *edit);
    QLineEdit *dayEdit(int day, DayField field) const;
    // The day and column of a day edit.
    std::optional<std::pair<int, DayField>> dayFieldOf(const QObject *edit) const;
    // Takes the edit's typing and moves the cursor to the same column of the
    // next (direction 1) or previous day that takes typing.
    void moveToDay(QLineEdit *edit, int day, DayField field, int direction);
    // Runs an action of the card once what was typed is taken (nothing
    // runs while an edit holds a refused text), then shows the card.
    void runAction(const std::function<void(TimeCard &)> &action);
    // The pop-up menu of a day edit of C4, C5 or C6: the edit's own items
    // and, in edit mode only, "Przenieś harmonogram" copying every day's H
    // and "Przenieś czas pracy" every day's C1 into that column.
    void showColumnMenu(QLineEdit *edit, DayField column, const QPoint &at);

    // A text the card does not take stays in its edit, unwritten, with its
    // message; the card is not posted or left while one is there.
    void refuse(QLineEdit *edit, const QString &message);
    void showRefusal(const QString &message);
    void acceptText(QLineEdit *edit);
    bool isRefused(const QLineEdit *edit) const;
    // The number typed into a number box (an empty box is 0); a text that
    // is no number is refused.
    std::optional<double> typedNumber(QLineEdit *edit);
    // Shows a value in an edit, unless the edit holds a refused text.
    void showText(QLineEdit *edit, const QString &text);

    std::unique_ptr<TimeCard> m_card;
    bool m_settingUp = false;
    bool m_saveFailed = false;
    QList<std::pair<QLineEdit *, QString>> m_refused;
};

// Opens the card of an employee modally in a window of its own and frees it.
void openTimeCard(QWidget *owner, int employeeId, int mode, int year, int month);

} // namespace tmr::timerecords
