#pragma once

// The base of the card windows: one record shown and edited in a dialog
// that its opener creates once, keeps, and opens again and again with an id
// and a mode. It carries the pattern every card shares: the public ID and
// TRYB, UstawKontrolki, the rights classes of the controls, ZAPISZ with
// "Czy zapisać zmiany ?", a close refused while the save fails, and
// "Poprzedni" / "Następny" over the opener's list.

#include <QDialog>
#include <QList>
#include <QPointer>

#include <utility>

class QAction;
class QHBoxLayout;
class QPushButton;

namespace tmr {

class ListNavigator;
class RecordBuffer;

// A card window: a dialog over one record (the main buffer) and any further
// buffers its save writes in the same transaction.
//
// Opening: the opener sets ID, TRYB and Z_Przewin (prepare()) and shows the
// window; FormShow() then loads the record (ID 0: a new one; TRYB 3: a copy
// of ID as a new one, after which the card works in mode 2) and runs
// UstawKontrolki. Closing in any way (the title bar, Escape, done()) runs
// ZAPISZ(true) and stays open while it answers false; a new record nobody
// typed into closes without the question. Hiding closes the
// buffers, so a reused window starts afresh.
//
// Subclasses build their controls (binding them to the buffers, tagging
// them with rights classes), register the buffers with addBuffer(), and
// override the steps below where their card needs more.
class CardWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CardWindow(QWidget *parent = nullptr);
    ~CardWindow() override;

    // Set by the opener before showing. ID: the record's key, 0 for a new
    // one; after a save it holds the saved record's key. TRYB: 1 view, 2 edit
    // or new, 3 copy. Z_Przewin: the opener's list for "Poprzedni" and
    // "Następny" (none hides the two).
    int ID = 0;
    int TRYB = 1;
    ListNavigator *Z_Przewin = nullptr;

    // Readies the (reused) window for another opening.
    void prepare(int id, int mode, ListNavigator *navigator = nullptr);
    // prepare() and exec(); the modal result.
    int execFor(int id, int mode, ListNavigator *navigator = nullptr);

    // Saves what is pending. With `ask` it first asks "Czy zapisać zmiany ?":
    // No drops the changes. True when the caller may go on (saved, nothing to
    // save, or the user declined), false when the save was refused or failed
    // (the error has been shown; the edits stay).
    virtual bool ZAPISZ(bool ask);
    // Applies the mode: bound controls start editing on typing only in mode
    // 2, the rights classes of the window's controls and commands are applied
    // (ApplyReadOnlyByRights with TRYB and approved()), "Edytuj" is enabled
    // outside mode 2 unless approved, "Poprzedni" and "Następny" show only
    // with a list. Subclasses lower TRYB for missing rights first and show
    // controls by the record's kind after calling it.
    virtual void UstawKontrolki();
    // Saves without asking; when that succeeds moves the opener's list one
    // row back (step < 0) or forward, takes the id of the row it lands on,
    // loads that record and runs UstawKontrolki. At either end of the list
    // the same record is loaded again.
    void PRZEWIN(int step);

    // Buffers written by the save, in order; the first is the main one,
    // whose key becomes ID after a save.
    void addBuffer(RecordBuffer *buffer);
    RecordBuffer *mainBuffer() const;
    QList<RecordBuffer *> buffers() const;

    // The standard commands, with the captions "Anuluj", "Zapisz", "Edytuj",
    // "Poprzedni", "Następny" and their Alt letters ("Zapisz" has rights
    // class 12); Ctrl+PgUp and Ctrl+PgDn run "Poprzedni" and "Następny"
    // while they are shown.
    QAction *actionAnuluj() const { return m_anuluj; }
    QAction *actionZapisz() const { return m_zapisz; }
    QAction *actionEdytuj() const { return m_edytuj; }
    QAction *actionPoprzedni() const { return m_poprzedni; }
    QAction *actionNastepny() const { return m_nastepny; }
    // A row of push buttons for the five commands, following their state
    // (object names "buttonAnuluj", "buttonZapisz", ...); "Zapisz" is the
    // window's default button, the others never become it.
    QHBoxLayout *createStandardButtons();
    // A push button that runs the action and follows its caption, enabled
    // state and visibility.
    static QPushButton *actionButton(QAction *action, QWidget *parent);

public slots:
    // Drops the pending changes and closes.
    void Anuluj();
    // ZAPISZ without the question.
    void Zapisz();
    // TRYB := 2, then UstawKontrolki (which may lower it again).
    void Edytuj();
    void Poprzedni();
    void Nastepny();

    void done(int result) override;

protected:
    // Runs when the window is shown by its opener: loads the record (a copy in
    // mode 3) and runs UstawKontrolki.
    virtual void FormShow();
    // Opens the main buffer on the row ID (openKey); for ID 0 then newRecord().
    // Cards whose row comes from their own query override it.
    virtual void loadRecord();
    // Appends the new record; cards set its starting values after calling it.
    virtual void newRecord();
    // Mode 3: turns the loaded record into a new one holding its values.
    virtual void copyRecord();
    // Whether the record is approved (tags 2 and 12 stay read-only).
    virtual bool approved() const { return false; }
    // Whether the window holds a new record into which nothing was typed
    // since it was shown (no field of a buffer changed): closing it drops
    // the record without "Czy zapisać zmiany ?". Cards with pending work
    // outside their buffers add it.
    virtual bool untouchedNew() const;

    // The steps of ZAPISZ. collectInput: values kept outside the buffers
    // are written into them. hasChanges: whether anything is to be saved
    // (any buffer editing). cancelChanges: drops them (every buffer). checkBeforeSave:
    // checks and questions; false refuses the save, nothing written.
    // writeRecord: posts the editing buffers in order in one transaction
    // (SaveScope); false when a post was refused. afterSave: ID := the main
    // buffer's key, UstawKontrolki. An exception from these steps is shown
    // and makes ZAPISZ answer false.
    virtual void collectInput() {}
    virtual bool hasChanges() const;
    virtual void cancelChanges();
    virtual bool checkBeforeSave() { return true; }
    virtual bool writeRecord();
    virtual void afterSave();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Enter presses the focused button; anywhere else the default one.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // After an opening: a new record is being watched for typing.
    void watchNewRecord();

    void orderButtonRow();

    QPointer<QHBoxLayout> m_buttonRow;
    QList<QPointer<RecordBuffer>> m_buffers;
    bool m_untouchedNew = false;
    QAction *m_anuluj = nullptr;
    QAction *m_zapisz = nullptr;
    QAction *m_edytuj = nullptr;
    QAction *m_poprzedni = nullptr;
    QAction *m_nastepny = nullptr;
};

} // namespace tmr
