#pragma once

// The about window TPROGF ("Informacja o programie") and the agreement
// viewer TPROGF1 ("Licencja") with its printout TPROGW.

#include <QDialog>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tmr {

// TPROGF1: the agreement, read once per run when the viewer is created.
class TPROGF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TPROGF1(QWidget *parent = nullptr);

    QPushButton *BDrukuj;
    QPlainTextEdit *Memo;

    int ShowModal();

public slots:
    void Drukuj();
};

// TPROGF: the program's name and the maker's contacts; an e-mail label
// opens "mailto:" + its text, a web label "http://" + its text.
class TPROGF : public QDialog
{
    Q_OBJECT

public:
    explicit TPROGF(QWidget *parent = nullptr);

    QLabel *Naglowek;                // "Program " + the application title
    QList<QLabel *> EmailLabels;     // sales' two, then the author's one
    QList<QLabel *> WebLabels;       // sales' two, then the author's two
    QPushButton *BLicencja;          // "Warunki Licencji"

    int ShowModal();
    void FormShow();

public slots:
    void WarunkiLicencji();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The windows of the process, created on first use.
TPROGF &aboutWindow();
TPROGF1 &licenseWindow();

} // namespace tmr
