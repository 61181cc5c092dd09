#pragma once

// The question before an update statement another user saved runs: its
// whole text in a read-only field that scrolls, so the window fits a small
// screen (1366×768) with its buttons always in sight. "Nie" is the default
// button; Escape and closing the window answer No too.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tmr {

class TForeignUpdate : public QDialog
{
public:
    TForeignUpdate(const QString &author, const QString &text, QWidget *parent = nullptr);

    QLabel *LPytanie = nullptr;
    QPlainTextEdit *MTresc = nullptr;
    QLabel *LCzyWykonac = nullptr;
    QPushButton *BTak = nullptr;
    QPushButton *BNie = nullptr;
};

// Asks the question; true only for "Tak". `author` empty: unknown.
bool AskRunForeignUpdate(const QString &author, const QString &text, QWidget *parent = nullptr);

} // namespace tmr
