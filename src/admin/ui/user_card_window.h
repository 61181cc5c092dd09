#pragma once

// The user card TSYSF12: one row of snick edited in place in the users
// list's query: contact data, the administrator flag, the module levels,
// the restriction bits and the password policy.

#include "foundation/ui/shell/openers.h"

#include <QDialog>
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
// directly. Mode 2 inserts a new row when shown; "Zapisz" posts it; closing
// in any other way ("Przerwij", the close box, Escape) drops the pending
// edit or insert.
class TSYSF12 : public QDialog
{
    Q_OBJECT

public:
    // `list` is the users list's query QS (table snick), kept by the caller.
    explicit TSYSF12(RecordBuffer &list, QWidget *parent = nullptr);

    // 2 new user, 1 edit the current row; set before showing.
    int TRYB = 1;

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

    // FormShow, then the modal loop (showModal); the modal result.
    int ShowModal();
    // Mode 2 inserts the new row; the combos and boxes show the row.
    void FormShow();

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

    void done(int result) override;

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

    QPointer<RecordBuffer> m_list;
    QList<LevelCombo> m_moduleCombos;
    QList<BitBox> m_restrictions;
    QList<BitBox> m_policies;
    bool m_saving = false;
};

} // namespace tmr
