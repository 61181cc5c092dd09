#pragma once

// The editor TSLOWNIKF1 of one catalogue's extra-field labels: a row of
// dictionary kind 110 per object code ("O" employees, "KOK" contacts) with
// the catalogue's name in SLO_NAZWA and the six labels in SLO_PAR1 ..
// SLO_PAR6. The row is prepared from NAZWA the first time and stored only
// by "Zapisz".

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QPushButton;

namespace tmr {
class RecordBuffer;
}

namespace tmr::dictionaries {

inline constexpr int ExtraFieldLabelCount = 6;

class TSLOWNIKF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSLOWNIKF1(QWidget *parent = nullptr);
    ~TSLOWNIKF1() override;

    // Set by the caller before every showing. NAZWA ("name;label 1;...;label
    // 6") starts a missing row and is empty again after a showing.
    int SLOWNIK = 110;
    QString KOD;
    QString NAZWA;

    RecordBuffer &entry() const { return *m_entry; }

    std::array<QLineEdit *, ExtraFieldLabelCount> EOPIS{}; // "Dodatkowy opis k :"
    QPushButton *BZAPISZ = nullptr;
    QPushButton *BANULUJ = nullptr;

public slots:
    // "Zapisz": stores and closes; a failed save is reported and the window stays.
    void Zapisz();
    // "Anuluj": drops pending edits (and a row prepared at showing) and closes.
    void Anuluj();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    RecordBuffer *m_entry;
};

// The shared labels editor, created on first use.
TSLOWNIKF1 &SLOWNIKF1();

} // namespace tmr::dictionaries
