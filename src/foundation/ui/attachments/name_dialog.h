#pragma once

// The name dialog TSYSF42: one value typed or chosen from a list, and the
// dialogs that the attachment operations ask through.

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

namespace tmr {

// TSYSF42: Nazwa is the label's text in (shown with ":" added) and the
// value out; Tekst the caption; SQL a query giving the list in its column
// NAZWA; Kontrola requires a value. Result 6 when saved.
class TSYSF42 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Saved = 6;

    explicit TSYSF42(QWidget *parent = nullptr);

    QString Nazwa;
    QString Tekst;
    QString SQL;
    bool Kontrola = false;

    QLabel *LNazwa = nullptr;
    QComboBox *ENazwa = nullptr;
    QPushButton *BZapisz = nullptr;
    QPushButton *BPrzerwij = nullptr;

public slots:
    // "Zapisz": with Kontrola a blank value is refused with a warning.
    void Zapisz();

protected:
    void showEvent(QShowEvent *event) override;
};

// The shared name dialog, created on first use.
TSYSF42 &SYSF42();

// Installs the dialogs of the attachment operations: the open dialog
// allowing several files and TSYSF42.
void installAttachmentDialogs();

} // namespace tmr
