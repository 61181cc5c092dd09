#pragma once

// TTMRF2 ("Kalendarz"): one year of a company's working-day calendar, a row
// per month with the type of each day, shown and edited; also the
// production calendar ("Kalendarz Fentra"), kept under year - 1000. A year
// without its twelve rows gets them at showing (CreateCalendarYear).

#include "foundation/text/colors.h"
#include "foundation/ui/shell/openers.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

namespace tmr {
class DataGrid;
class RecordBuffer;
}

namespace tmr::timerecords {

// Opens the calendar modally: owner, production calendar, company id (0:
// the login's company).
inline constexpr OpenerKey<void(QWidget *owner, bool production, int companyId)> CompanyCalendarOpener{u"TTMRF2"};

// The company calendar window.
class TTMRF2 : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { View = 1, Edit = 2 };

    explicit TTMRF2(QWidget *parent = nullptr);
    ~TTMRF2() override;

    // Set by the caller before showing; kept as the last caller left them.
    int ID = 0;         // the company; 0: the login's company (wSYSTEM slot 9)
    bool PROD = false;  // the production calendar

    Mode mode() const { return m_mode; }
    // Whether day types were changed and not yet saved: edits stay pending
    // until "Zapisz" (or Yes to the closing question) writes them.
    bool hasPendingEdit() const { return !m_pending.isEmpty(); }

    // The colour of a day type ("100" silver, "0" grey, "2" red, "3"
    // green); nothing for "1" and any other text (the grid's colour).
    static std::optional<WindowsColor> dayTypeColor(const QString &dayType);

    QSpinBox *EROK = nullptr;
    QLabel *LFirma = nullptr;    // the company's short name
    QLabel *LData = nullptr;     // the date of the highlighted day
    DataGrid *DS = nullptr;
    QPushButton *BitBtn1 = nullptr;   // "Anuluj"
    QPushButton *BitBtn2 = nullptr;   // "Zapisz"
    QPushButton *BitBtn3 = nullptr;   // "Edytuj"
    QMenu *PopupMenu1 = nullptr;
    QAction *ADzienRoboczy = nullptr; // "Dzień roboczy" "1"
    QAction *ADzienWolny = nullptr;   // "Dzień wolny" "2"
    QAction *ASwieto = nullptr;       // "Święto" "3"
    QAction *ANieczynny = nullptr;    // "Nieczynny" "0"

public slots:
    // "Edytuj": edit mode.
    void Edytuj();
    // "Zapisz": writes the pending edits (in one transaction) and closes; a
    // failed save keeps the window open with the edits.
    void Zapisz();
    // "Anuluj": drops the pending edits and closes; the stored calendar
    // stays as it was.
    void Anuluj();
    // The popup's commands: the highlighted day gets the type, pending with
    // the row's recounted figures (only on a day column, in edit mode).
    void setDayType(const QString &dayType);
    // Shows the rows of the spin's year (creating them when incomplete).
    void LoadYear();
    // Opens the popup at that point of the grid (right click).
    void showPopup(const QPoint &globalPos);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void setMode(Mode mode);
    // The day types changed in one month row, by field, and the row's
    // working days counted with them.
    struct PendingMonth
    {
        QHash<QString, QString> dayTypes;
        int workingDays = 0;
    };

    // Writes the pending edits of every year shown, each row with its
    // recount and change stamp, in one transaction; false when it failed
    // (the error was shown, the edits stay).
    bool savePending();
    // Keeps a typed day as a pending edit of its row.
    void writeCell(const QVariant &key, const QString &field, const QVariant &value);
    // What the grid shows for a row with pending edits.
    std::optional<QVariant> pendingValue(const QVariant &key, const QString &field) const;
    // The grid shows the stored rows again, on the same cell.
    void refreshGrid();
    void updateDateLabel();
    // Whether a closing may go on: pending edits are saved or dropped as the
    // user answers; false when the save failed.
    bool settlePendingEdit();
    int storedYear() const;

    std::unique_ptr<RecordBuffer> m_rows;
    Mode m_mode = Mode::View;
    QHash<qlonglong, PendingMonth> m_pending;   // by TMR_ID
};

// The window of the program, created on first use and kept under `owner`.
TTMRF2 &TMRF2(QWidget *owner = nullptr);

// Registers the calendar under CompanyCalendarOpener and the main window's
// ActPar6 (company) and ActPar7 (production).
void installCompanyCalendar();

} // namespace tmr::timerecords
