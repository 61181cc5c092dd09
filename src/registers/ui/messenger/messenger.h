#pragma once

// The messenger panel of the main window (TOKNOF.KOMUNIKATOR): the grid DKOM
// of the messages that concern the user, above the status bar in the
// window's panel PKOM, and the timer TKOM that reads them again every
// minute. Its rules are registers/messenger.h.
//
// The grid writes every change at once (its cell writer), so an edit is
// pending while a cell's editor is open, or while the message just added
// with Insert still has no text: that message is written when it is added
// and deleted again when it is posted without one.

#include "registers/messenger/messenger.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class QTimer;

namespace tmr {
class DataGrid;
class TOKNOF;
} // namespace tmr

namespace tmr::registers {

// Modes of KOMUNIKATOR.
enum MessengerMode : int {
    MessengerSetUp = 0, // the setting "Komunikator" decides: on (its height) or off
    MessengerClose = 1, // the height and the layout stored, the list closed
    MessengerOpen = 2,  // the list read again, unless an edit is pending
};

// The messenger of one main window; created by the first KOMUNIKATOR call.
class Messenger : public QObject
{
    Q_OBJECT

public:
    // The window's messenger (created with DKOM and TKOM when it has none).
    static Messenger &of(TOKNOF &window);
    // The window's messenger, or nullptr before the first call.
    static Messenger *find(const TOKNOF &window);

    // KOMUNIKATOR: every call stops the timer and restarts the skip count.
    void KOMUNIKATOR(int mode);

    // The refresh: a double click on the grid, or a tick of TKOM.
    void DKOMDblClick();
    void timerTick();

    // Whether an edit of the list is pending (see above).
    bool isEditing() const;
    // Posts a pending edit: an open cell editor is written, a new message
    // still without text is deleted.
    void postPending();
    // The title "Wykonane": the done messages shown or hidden again.
    void toggleDoneShown();
    bool openOnly() const { return m_openOnly; }
    // A failed reading of the list switched the messenger off for this run.
    bool isSwitchedOff() const { return m_switchedOff; }
    int skippedTicks() const { return m_refresh.skipped(); }
    // Which columns of the current row are editable now (ZmianaReadOnly).
    void ZmianaReadOnly();

    DataGrid *DKOM = nullptr;
    QTimer *TKOM = nullptr;

private:
    explicit Messenger(TOKNOF &window);

    QSqlDatabase database() const;
    QString nick() const;
    bool gridShown() const;
    // Reads the list (the query for the user's nick); throws DbError.
    void readList();
    // Reads the list again and goes back to the message with that id.
    void readListAt(const QVariant &id);
    void setUp();
    void open();
    void close();
    void refresh(MessengerRefresh::Step step);
    void switchOff();
    void setPanelHeight(int gridHeight);
    void orderChanged();
    void focusChanged(QWidget *old, QWidget *now);
    bool withinGrid(const QWidget *widget) const;
    void DKOMEnter();
    void DKOMExit();
    void rowLeft();
    // Stores the new message again when its row was removed meanwhile.
    void storeNewMessageAgain(const QString &field, const QVariant &value);
    std::optional<WindowsColor> cellColor(int row, int column) const;

    TOKNOF &m_window;
    MessengerRefresh m_refresh;
    bool m_openOnly = true;
    bool m_switchedOff = false;
    QVariant m_newId; // the message added with Insert, until posted
    bool m_blanksDropped = false; // the user's blank messages of earlier runs removed
};

// TOKNOF.KOMUNIKATOR, the main window's MessengerHook.
void KOMUNIKATOR(TOKNOF &window, int mode);

} // namespace tmr::registers
