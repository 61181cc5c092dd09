#pragma once

// TPRACOWF2: a small modal prompt for one line of text, masked as it is
// typed. The employee card registers cards and changes passwords with it,
// the catalogue finds an employee by card number. The window keeps the
// caption, label and button of its last use, so every caller sets all three
// and empties the text (AskLine does that).

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr::employees {

class TPRACOWF2 : public QDialog
{
    Q_OBJECT

public:
    explicit TPRACOWF2(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;   // confirm, modal result 6; the default button
    QPushButton *BitBtn2;   // "Przerwij"

protected:
    void showEvent(QShowEvent *event) override;
};

// The modal result of a confirmed prompt.
inline constexpr int PromptConfirmed = 6;

// The program's one prompt, created on first use and centred.
TPRACOWF2 &PRACOWF2();

// Sets the prompt's caption, label and button caption, empties the text and
// shows it modally. The text typed when confirmed (empty included), nothing
// when abandoned.
std::optional<QString> AskLine(const QString &caption, const QString &label, const QString &button);

} // namespace tmr::employees
