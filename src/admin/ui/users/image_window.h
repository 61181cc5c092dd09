#pragma once

// The image window TGrafikaF1 ("Grafika"): the one bitmap kept for a record
// in table sbmp, stored from a file ("Dodaj") or deleted ("Kasuj").

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace tmr {

// TGrafikaF1: created once and kept; the caller sets TYP, IDN and NICK
// before ShowModal.
class TGrafikaF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TGrafikaF1(QWidget *parent = nullptr);

    // Whose picture: the owner kind, the owning record's id (0 for a user)
    // and the user's nick.
    QString TYP;
    int IDN = 0;
    QString NICK;

    QPushButton *BDodaj;
    QPushButton *BKasuj;
    QWidget *PanelObraz;    // the right panel the picture fits in
    QLabel *Obraz;          // the picture, at its fitted size

    // FormShow, then the modal loop (showModal).
    int ShowModal();
    // Reads the owner's picture and fits it to the panel.
    void FormShow();
    // Fits the shown picture to the panel: scaled down to fit, never enlarged.
    void Dopasuj();

    // The message for a chosen file that holds no readable bitmap.
    static QString notBitmapMessage(const QString &fileName);

public slots:
    // "Dodaj": a bitmap file chosen through the file dialogs becomes the
    // owner's picture; a file that is no readable bitmap is refused.
    void Dodaj();
    // "Kasuj": deletes the owner's picture at once.
    void Kasuj();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QByteArray m_bytes;
};

// The image window of the process, created on first use.
TGrafikaF1 &imageWindow();

} // namespace tmr
