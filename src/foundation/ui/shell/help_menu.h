#pragma once

// The help of a window: F1 pops a menu with the window's page of the
// maker's web help and the problem report THELPF ("Zgloszenie problemu").

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tmr {

// The dynamic property holding a window's help page, a path relative to the
// help base ("kontrah\kontrahf1_konta.html"); empty or missing: no page.
inline constexpr char FormHelpFileProperty[] = "HelpFile";

// The help request of a window (its F1): keeps the help address (the help
// base + the page with "/" for its "\"; empty without a page or a base) and the
// window description (object name + " " + caption), then pops the menu at
// the mouse pointer (showMenu): "Wyświetl pomocnik" (tag 1, only with an address)
// opens "http://" + address; "Zgłoś problem, uwagę, rozszerzenie." (tag 2)
// shows a new THELPF modally.
void ShowFormHelpMenu(QWidget *window);

// Routes the window's help key (F1) to ShowFormHelpMenu, so no other help
// opens.
void InstallFormHelpKey(QWidget *window);

// What the last request kept.
QString FormHelpAddress();
QString FormHelpDescription();

// THELPF: the problem report, created for one report and freed on close.
class THELPF : public QDialog
{
    Q_OBJECT

public:
    explicit THELPF(QWidget *parent = nullptr);

    QPlainTextEdit *Memo;       // the problem's text
    QList<QLabel *> Linie;      // the six context lines
    QPushButton *BWyslij;       // hidden without a support address

    // The six context lines as shown.
    QStringList contextLines() const;

    // Fills the labels, then the modal loop (showModal).
    int ShowModal();

public slots:
    // Mails the text and the context lines to the support address the
    // user's way; the window closes after a successful send.
    void Wyslij();
};

} // namespace tmr
