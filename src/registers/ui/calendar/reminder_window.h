#pragma once

// The reminder list TTERMINARZF2 ("Przypomnienie"): what is due for the
// user from the sources of user setting 2, in a window that stays on top of
// the others without being modal, and opens each listed item in its own
// window or module. The rules without widgets are registers/reminders.h.

#include "registers/calendar/reminders.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

// TTERMINARZF2: one window for the process, created on first use, with no
// owner, never freed. Every showing refreshes it.
class TTERMINARZF2 : public QWidget
{
    Q_OBJECT

public:
    explicit TTERMINARZF2(QWidget *parent = nullptr);
    ~TTERMINARZF2() override;

    QPushButton *XFBitBtn1 = nullptr;   // "Otwórz"
    QPushButton *XFBitBtn2 = nullptr;   // "Odśwież"
    QCheckBox *CBWszystkie = nullptr;   // "Wszystkie"
    DataGrid *DS = nullptr;

    // What the latest refresh read.
    const ReminderSettings &settings() const { return m_settings; }
    const EmployeeDateNames &dateNames() const { return m_dateNames; }
    // Whether the list is open and holds at least one row.
    bool hasRows() const;

    // Opens a document of the suite's other modules (OpenDocumentByType in
    // view mode by default; tests replace it).
    std::function<int(int id, const QString &kind, int mode)> openDocument;

    // Shows the window, or refreshes it when it is shown already.
    void showReminders();
    // Refreshes the window without its showing refreshing it again, and
    // shows it (ShowRemindersAtStart).
    void showRefreshed();

public slots:
    // "Odśwież": the setting, the date names, "Wszystkie", then the list.
    void XFBitBtn2Click();
    // "Otwórz" and a double click: opens the current item, then refreshes.
    void XFBitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UstawQS();
    // Brings the shown window to the front and activates it.
    void popUp();
    void openItem(int id, const QString &kind);

    ReminderSettings m_settings;
    EmployeeDateNames m_dateNames;
    bool m_layoutLoaded = false;   // the grid's stored layout applied (after the first reading)
    bool m_quietShow = false;      // a showing that must not refresh
};

// The window, created on first use and kept.
TTERMINARZF2 &TERMINARZF2();
// The main window's start and the return from the user parameters: with
// user setting 2 "1" the window is refreshed and shown, not modally, when
// its list holds a row.
void ShowRemindersAtStart();

} // namespace tmr::registers
