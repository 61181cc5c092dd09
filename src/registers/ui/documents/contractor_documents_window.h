#pragma once

// TKONTRAHF6 "Dokumenty": the documents of every register kind issued to
// one contractor, header by header or line by line ("Analitycznie"), with
// the kind check boxes, the register, year and month filters, the search
// and phrase narrowing, totals, the printout and the opening of a document
// in its module. Created once and reused; the contact entry opens it from
// its "Dokumenty" button.

#include "foundation/print/report_document.h"
#include "registers/documents/contractor_documents.h"

#include <QDialog>
#include <QList>
#include <QString>


class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

class TKONTRAHF6 : public QDialog
{
    Q_OBJECT

public:
    explicit TKONTRAHF6(QWidget *parent = nullptr);

    // The contractor (KON_ID), set before showing.
    int ID = 0;
    // The contractor's account code its documents carry in GLO_ODB_SKROT.
    // Set by the caller it holds for that one showing (even blank: then the
    // documents are found by GLO_ODB_ID); left unset, each showing takes the
    // contractor's own KON_KONTO.
    QString KONTO;

    // The kind check boxes, in the order of DocumentKindBoxes().
    QList<QCheckBox *> Rodzaje;
    QCheckBox *CBRejestr = nullptr;      // "Rejestr : "
    QLineEdit *ERejestr = nullptr;       // the current register's name
    QToolButton *BPoprzedni = nullptr;   // the previous selected register
    QToolButton *BNastepny = nullptr;    // the next one
    QCheckBox *CBRok = nullptr;          // "Rok : "
    QSpinBox *ERok = nullptr;
    QCheckBox *CBMiesiac = nullptr;      // "Miesiąc :"
    QSpinBox *EMiesiac = nullptr;
    QCheckBox *CBAnalitycznie = nullptr; // "Analitycznie"
    QCheckBox *CBWszystkie = nullptr;    // "Wszystkie dokumenty"
    QPushButton *BWydruk = nullptr;      // "Wydruk"
    QPushButton *BKasuj = nullptr;       // "Kasuj ozn."
    QPushButton *BOznacz = nullptr;      // "Oznacz"
    DataGrid *DS = nullptr;
    QLineEdit *ESzukaj = nullptr;        // "Szukaj :"
    QLabel *LKolumna = nullptr;          // "Kolumna : Numer"
    QPushButton *BZawezenie = nullptr;   // "Zawężenie wg frazy"
    QPushButton *BZerowanie = nullptr;   // "Zerowanie zawężenia"
    QStatusBar *StatusBar1 = nullptr;
    QLabel *LIlosc = nullptr;            // "Ilość : " + rows

    // The selected registers, in order, and the current one's position.
    const QList<DocumentRegister> &registers() const { return m_registers; }
    int currentRegisterIndex() const { return m_current; }
    // The restriction bits read at the last showing.
    int permissionBits() const { return m_bits; }
    // The narrowing in force (empty column: none).
    const QString &narrowColumn() const { return m_narrowColumn; }

    // The printout "Wydruk" shows: the marked rows when two or more are
    // marked, else all. Throws DbError.
    ReportDocument buildPrint();

public slots:
    // Selects the registers of the ticked kinds and lists the documents.
    void selectRegisters();
    // Lists the documents; with loadLayout the view's stored layout is
    // loaded first.
    void listDocuments(bool loadLayout = false);
    void Oznacz();
    void KasujOzn();
    void Zawezenie();
    void Zerowanie();
    void Szukaj(const QString &text);
    void Wydruk();
    // Steps to the previous or next selected register.
    void stepRegister(int step);

signals:
    // After every listing (tests count them).
    void documentsListed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void showing();
    void monthTextChanged(const QString &text);
    void openDocument(int row);
    void loadLayoutOfView(bool analytic);
    void showCurrentRegister();
    void setMoneyGreen(bool green);
    ContractorDocumentsFilter filter() const;

    bool m_preparing = true;
    bool m_rewritingMonth = false;
    int m_bits = 0;
    QString m_account;                    // KONTO in force this showing
    QList<DocumentRegister> m_registers;
    int m_current = 0;
    QString m_narrowColumn;
    QString m_phrase;
    GridFieldKind m_narrowKind = GridFieldKind::Unknown;
    bool m_layoutLoaded = false;
    QString m_layoutKey;                  // "" header view, "A" analytic
};

// The window, created once.
TKONTRAHF6 &KONTRAHF6();

// Shows the documents of the contractor modally (account: as KONTO; a null
// text leaves it unset).
void ShowContractorDocuments(int contractorId, const QString &account = QString());

} // namespace tmr::registers
