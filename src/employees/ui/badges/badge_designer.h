#pragma once

// The badge designer TPRACOWF3 "Wydruk identyfikatora": the user shapes one
// badge (colours, frame, fonts, margins, which elements show) over a list
// of employees and prints the badges of the marked ones. The layout is kept
// in "PRACOW.wiz" in the current folder between uses.

#include "db/query.h"
#include "employees/badges/badge_layout.h"
#include "employees/ui/badges/badge_report.h"
#include "foundation/ui/shell/openers.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr {
class DataGrid;
}

namespace tmr::employees {

// The employees the designer lists: a query over hkontrah selecting at
// least KON_ID, KON_NAZWA1, KON_NAZWA2, KON_KONTO, KON_STAN and KON_EAN,
// and its bound values.
struct BadgeDesignerCall
{
    QString sql;
    db::Bindings values;
};

// The badge designer, shown modally over the owner.
inline constexpr OpenerKey<void(QWidget *owner, const BadgeDesignerCall &call)> BadgeDesignerOpener{u"TPRACOWF3"};

class TPRACOWF3 : public QDialog
{
    Q_OBJECT

public:
    // Made once, as a kept window (instance(), the opener).
    explicit TPRACOWF3(QWidget *parent = nullptr);

    // The one designer of the process, created on first use.
    static TPRACOWF3 &instance();

    // Replaces the list's query and opens it. Throws DbError.
    void setQuery(const BadgeDesignerCall &call);

    // The layout as the designer shows it.
    BadgeLayout layout() const;
    // What the report takes from the designer.
    BadgeReportSetup reportSetup() const;
    bool hasLogo() const { return !m_logo.isNull(); }

    // "Zmiana koloru tła", "Wł./ wy. ramki", the font buttons and
    // "Wydruk oznaczonych".
    void chooseBackground();
    void toggleFrame();
    enum class FontOf { Header, Names, Number, Unit, Barcode };
    void chooseFont(FontOf element);
    void printMarked();

    DataGrid *DS = nullptr;
    QLineEdit *EG = nullptr;
    QLineEdit *EL = nullptr;
    QCheckBox *CheckNumer = nullptr;
    QCheckBox *CheckJednostka = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *FontHeader = nullptr;
    QPushButton *FontNames = nullptr;
    QPushButton *FontNumber = nullptr;
    QPushButton *FontUnit = nullptr;
    QPushButton *FontBarcode = nullptr;
    QAction *ActionColor = nullptr;
    QAction *ActionFrame = nullptr;
    QAction *ActionPrint = nullptr;

    // The badge preview.
    QFrame *ident = nullptr;
    QLabel *A1 = nullptr;        // header text (the company name)
    QLabel *Image = nullptr;     // the company's logo
    QLabel *A3 = nullptr;        // first name
    QLabel *A4 = nullptr;        // surname
    QLabel *A5 = nullptr;        // "Numer :"
    QLabel *A6 = nullptr;        // number
    QLabel *A7 = nullptr;        // unit caption
    QLabel *A8 = nullptr;        // unit
    QWidget *A9 = nullptr;       // bar code
    QLabel *DBImage1 = nullptr;  // the employee's photo

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadCompany();
    void applyLayout(const BadgeLayout &layout);
    void applyColors();
    void applySwitches();
    void showRow(int row);

    BadgeLayout m_layout;   // colours and fonts; the rest lives in the controls
    QString m_companyName;
    QByteArray m_logoData;
    QPixmap m_logo;
};

// Registers the designer's opener.
void installBadgeDesigner();

} // namespace tmr::employees
