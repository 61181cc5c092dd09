#pragma once

// The number dialog TSYSF5 ("Zmiana numeru"): the user types a document
// symbol that numbering could not compose.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr {

// The number dialog TSYSF5: shows NowyNumer in its edit and hands back
// whatever the edit holds when it closes, whether the user confirmed
// ("Zatwierdź") or cancelled ("Anuluj").
class TSYSF5 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF5(QWidget *parent = nullptr);

    // The number: in before the dialog is shown, out after it closes.
    QString NowyNumer;

    // Another caption and label for a dialog that asks for some other
    // number (a card number), in place of "Zmiana numeru".
    void setPrompt(const QString &caption, const QString &label);
    QString caption() const { return m_caption; }
    QLabel *label() const { return m_label; }

    QLineEdit *edit() const { return m_edit; }
    QLineEdit *maskEdit() const { return m_maskEdit; }

public slots:
    void Zatwierdz();
    void Anuluj();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_caption;
    QLabel *m_label;
    QLineEdit *m_edit;
    // A masked edit at the same place, kept hidden.
    QLineEdit *m_maskEdit;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

// The program's one number dialog, created on first use.
TSYSF5 &SYSF5();

// Shows the number dialog modally with the current symbol and returns the
// edited one.
QString AskDocumentNumber(const QString &current);

// Makes document numbering ask through the number dialog (program start).
void installNumberDialog();

} // namespace tmr
