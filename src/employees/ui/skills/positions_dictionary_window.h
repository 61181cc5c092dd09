#pragma once

// TMATRYCAF2 "Słownik stanowisk": the positions (dictionary kind 49) with
// the persons they require and hold, edited in place, and the skills the
// current position requires. It prints both lists, runs the skills
// verification of every employee and lists the persons trained for a
// position. As a picker its "Przenieś" hands back the marked positions in
// ChosenIdList.

#include "foundation/print/report_document.h"
#include "foundation/ui/shell/openers.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace tmr {
class DataGrid;
class TSYSF;
}

namespace tmr::employees {

// The positions dictionary, shown modally; the caller empties ChosenIdList
// first and reads it afterwards.
inline constexpr OpenerKey<void(QWidget *owner)> PositionsDictionaryOpener{u"TMATRYCAF2"};
// The persons trained for a position (SLO_ID, SLO_KOD), shown modally.
inline constexpr OpenerKey<void(int positionId, const QString &positionName)> TrainedPersonsOpener{
    u"ShowPersonsTrainedForPosition"};

class TMATRYCAF2 : public QDialog
{
    Q_OBJECT

public:
    explicit TMATRYCAF2(QWidget *parent = nullptr);

    QPushButton *BPrzenies = nullptr;   // "Przenieś"
    QPushButton *BDrukuj = nullptr;     // "Drukuj"
    DataGrid *DS = nullptr;             // the positions (key SLO_ID)
    QPushButton *BSlownik = nullptr;    // "Słownik umiejętności"
    QPushButton *BKasuj = nullptr;      // "Kasuj"
    QPushButton *BWydruk = nullptr;     // "Wydruk"
    QPushButton *BWeryfikuj = nullptr;  // "Weryfikuj umiejętności pracow."
    DataGrid *DSU = nullptr;            // the required skills (key PMU_ID)

    // The current position's SLO_ID (0 without one).
    int currentPosition() const;

    // The printouts of the positions ("Stanowiska", landscape) and of the
    // required skills (portrait), as previewed.
    ReportDocument positionsPrint();
    ReportDocument requiredSkillsPrint();

public slots:
    void FormShow();
    // Reads the positions again and stays on the current one.
    void OdswiezStanowiska();
    void ZaladujWymagane();
    void SlownikUmiejetnosci();
    void KasujWymagana();
    void Drukuj();
    void Wydruk();
    void Weryfikuj();
    void Przenies();
    void OsobyPrzeszkolone(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ReportDocument gridPrint(DataGrid &grid, const QString &title, PageOrientation orientation);
    void preview(DataGrid &grid, const ReportDocument &document);
};

// The shared window, created at first use and kept until the program ends.
TMATRYCAF2 &MATRYCAF2();
void ShowPositionsDictionary(QWidget *owner);

// The trained-persons list of the position, configured for the call and
// ready to be shown; ShowPersonsTrainedForPosition shows it modally.
TSYSF &PreparePersonsTrainedForPosition(int positionId, const QString &positionName);
void ShowPersonsTrainedForPosition(int positionId, const QString &positionName);

} // namespace tmr::employees
