#pragma once

#include <QDialog>

class QLineEdit;

namespace tmr {

// TDRUKTYT: the dialog "Nazwa wydruku" that asks for the title of a printout
// (Etytul) and, for the list windows, a print date text (EDATA).
class TDRUKTYT : public QDialog
{
    Q_OBJECT

public:
    explicit TDRUKTYT(QWidget *parent = nullptr);

    QLineEdit *Etytul = nullptr;
    QLineEdit *EDATA = nullptr;
};

} // namespace tmr
