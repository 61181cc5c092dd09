#pragma once

// The editor TSLOWNIKF2 of one catalogue's date descriptions: dictionary
// kind 109, one row per catalogue code, naming the catalogue's extra dates
// 1 to 10 (SLO_PAR1 .. SLO_PAR10) and marking the monitored ones in the
// bits of SLO_KOLOR.

#include "foundation/data/named_dictionary_kinds.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tmr {

class RecordBuffer;

inline constexpr int DateDescriptionCount = 10;

// The catalogue name and default date names a caller passes in NAZWA:
// "name;date 1;date 2;..." taken apart at ";" by position; a missing or
// empty part is an empty text, parts past the tenth date are ignored.
struct DateDescriptionDefaults
{
    QString name;
    std::array<QString, DateDescriptionCount> dates;

    static DateDescriptionDefaults parse(const QString &nazwa);
};

// Whether date k (1 to 10) is monitored ("kontrola") in a SLO_KOLOR value.
bool isDateMonitored(int kolor, int date);
// SLO_KOLOR of the monitored flags of dates 1 to 10: date k adds 2^(k-1).
int monitoredDatesValue(const std::array<bool, DateDescriptionCount> &monitored);

// TSLOWNIKF2: the entry of catalogue KOD, started from NAZWA when there is
// none yet; "Zapisz" stores the edits and the "kontrola" boxes, "Anuluj"
// drops them.
class TSLOWNIKF2 : public QDialog
{
    Q_OBJECT

public:
    explicit TSLOWNIKF2(QWidget *parent = nullptr);
    ~TSLOWNIKF2() override;

    // Set by the caller before showing. NAZWA is empty again after a showing.
    QString KOD;
    QString NAZWA;

    RecordBuffer &entry() const { return *m_entry; }

    std::array<QLineEdit *, DateDescriptionCount> EOPIS{};     // "Opis daty k :"
    std::array<QCheckBox *, DateDescriptionCount> EKONTROLA{}; // "kontrola"
    QPushButton *BZAPISZ = nullptr;
    QPushButton *BANULUJ = nullptr;

public slots:
    // "Zapisz": stores and closes; a failed save is reported and the window stays.
    void Zapisz();
    // "Anuluj": drops pending edits and closes.
    void Anuluj();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    RecordBuffer *m_entry;
    QString m_kod;   // the code of the entry being edited
};

// The shared date-descriptions editor, created on first use.
TSLOWNIKF2 &SLOWNIKF2();

} // namespace tmr
