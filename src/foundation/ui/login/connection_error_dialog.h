#pragma once

// The connection-error dialog TSYSF28: explains a failed connection to the
// database server.

#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tmr {

// TSYSF28: a memo filling the window and one button below it.
class TSYSF28 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF28(QWidget *parent = nullptr);

    // Set by the caller before showing: "Nazwa serwera : " and the server.
    QString TEKST;

    QPlainTextEdit *Memo1;
    QPushButton *XFBitBtn1;

    // Fills the caption and the memo (the server of wSYSTEM slot 3).
    void FormShow();
    // FormShow, then the modal loop (showModal).
    int ShowModal();

    // Creates the dialog, sets TEKST, shows it modally and frees it: the
    // data module's connection-error opener.
    static void Open(const QString &text);

};

} // namespace tmr
