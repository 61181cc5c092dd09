#pragma once

// The user card TSYSF12: one row of snick edited in place in the users
// list's query: contact data, the administrator flag, the module levels,
// the restriction bits and the password policy.

#include "foundation/ui/grid/card_window.h"
#include "foundation/ui/shell/openers.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tmr {

class RecordBuffer;

// The signature image of a user (the image window with TYP "UZY", IDN 0 and
// the user's nick). "Grafika z podpisem" is hidden while none is registered.
inline constexpr OpenerKey<void(const QString &typ, int idn, const QString &nick)> UserSignatureImageOpener{
    u"TSYSF12.GrafikaZPodpisem"};

// TSYSF12 ("Użytkownicy"): edits the current row of the list's buffer
// directly, on the card windows' base. Mode 2 inserts a new row when shown;
// "Zapisz" (Alt+Z, Enter outside a button) posts it and closes; "Przerwij"
// drops the pending edit or insert and closes; Escape and the close box ask
// "Czy zapisać zmiany ?" when anything was typed or chosen.
class TSYSF12 : public CardWindow
{
    Q_OBJECT

public:
    // `list` is the users list's query QS (table snick), kept by the caller.
    explicit TSYSF12(RecordBuffer &list, QWidget *parent = nullptr);

    // TRYB (set before showing): 2 new user, 1 edit the current row.

    // Data fields bound to the row.
    QLineEdit *EUZY_NICK;
    QLineEdit *EUZY_NAZWISKO;
    QLineEdit *EUZY_TELEFON;
    QLineEdit *EUZY_KOMORKA;
    QLineEdit *EUZY_WEW;
    QLineEdit *EUZY_EMAIL;
    QLineEdit *EUZY_DZIAL;
    QToolButton *BDZIAL;           // the department picker (dictionary kind 213)
    QCheckBox *EUZY_TERMINARZ;     // "Dostęp do Terminarza"
    // "Administrator :" (UZY_U0) and one combo per module column, by field name.
    QComboBox *EU0;
    QComboBox *moduleCombo(const QString &field) const;
    // The restriction box of a bit value ("CB" + value) and the policy box of a bit ("CBHASLO" + bit).
    QCheckBox *restrictionBox(int value) const;
    QCheckBox *policyBox(int bit) const;
    QPushButton *BZapisz;
    QPushButton *BPrzerwij;
    QPushButton *BGrafika;

    // The modal loop (showModal, which runs FormShow); the modal result:
    // Accepted when the user was saved.
    int ShowModal();
    // Mode 2 inserts the new row; the combos and boxes show the row; the
    // focus goes to "Użytkownik :".
    void FormShow() override;

    // The dictionary kind of the department picker.
    static constexpr int DepartmentKind = 213;

public slots:
    // "Zapisz": writes the combos and boxes into the row, makes it an
    // administrator when no other exists, posts and closes. A rejected post
    // shows the error and keeps the card open with the row still pending.
    void Zapisz();
    // "Przerwij": closes without saving.
    void Przerwij();
    // The department's pick button.
    void WybierzDzial();
    // "Grafika z podpisem".
    void Grafika();

    // Closing asks first (see the class); after a save the result is Accepted.
    void done(int result) override;

protected:
    // The card's save steps over the list's row (not one of the card's own
    // buffers: the list keeps its query open after the card hides).
    void collectInput() override;
    bool hasChanges() const override;
    void cancelChanges() override;
    bool checkBeforeSave() override;
    bool writeRecord() override;
    void afterSave() override;
    bool untouchedNew() const override;

private:
    struct LevelCombo
    {
        QString field;
        QComboBox *combo;
    };
    struct BitBox
    {
        int value;
        QCheckBox *box;
    };

    QComboBox *levelCombo(const QString &name, const QStringList &items);
    static void showLevel(QComboBox *combo, const QVariant &stored);
    // The level a combo stores; nothing when its typed text is no number.
    static std::optional<int> levelOf(const QComboBox *combo);
    // What the combos and boxes show, to tell whether one was changed.
    QStringList shownInput() const;

    QPointer<RecordBuffer> m_list;
    QList<LevelCombo> m_moduleCombos;
    QList<BitBox> m_restrictions;
    QList<BitBox> m_policies;
    QStringList m_shownInput;
    bool m_typed = false;
    bool m_saved = false;
    bool m_saveAsked = false;   // within "Zapisz"
};

} // namespace tmr
