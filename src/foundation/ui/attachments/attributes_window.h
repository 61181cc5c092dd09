#pragma once

// The attributes and attachments window TZALF1 ("Atrybuty i załączniki"):
// for one record, given by object kind and record id, the values of its
// attributes and the list of its attachments with the operations of
// ObjectAttachments.

#include "foundation/ui/attachments/attachment_openers.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace tmr {

class DataGrid;

// TZALF1: the caller sets OBI_ID, DOK_ID, TRYB and INDEKS and shows it
// modally; after closing TRYB holds the number of listed links.
//
// The attribute panel "ATRYBUTY" is shown only when the kind has automatic
// attributes; opened in mode 2, a record without attribute rows gets one
// per automatic attribute. Values are written when a cell editor commits;
// one still open is committed when the window closes. The attachment list
// is read-only until "Edytuj" opens its "Opis" column (or TZALF5 with
// supervised attachments, parameter 153). A user with access level "1"
// only views and opens attachments.
class TZALF1 : public QDialog
{
    Q_OBJECT

public:
    explicit TZALF1(QWidget *parent = nullptr);
    ~TZALF1() override;

    int OBI_ID = 0;
    int DOK_ID = 0;
    int TRYB = 1;
    QString INDEKS;

    // Height of the window with and without the attribute panel.
    static constexpr int HeightWithAttributes = 520;
    static constexpr int HeightWithoutAttributes = 370;

    QGroupBox *PAtrybuty = nullptr;   // "ATRYBUTY"
    DataGrid *DSA = nullptr;          // attribute values
    QGroupBox *PZalaczniki = nullptr; // "ZAŁĄCZNIKI"
    DataGrid *DS = nullptr;           // attachments
    QCheckBox *CArchiwum = nullptr;
    QPushButton *BDodaj = nullptr;
    QPushButton *BKasuj = nullptr;
    QPushButton *BOtworz = nullptr;
    QPushButton *BEdytuj = nullptr;
    QPushButton *BOpis = nullptr;
    QPushButton *BSkaner = nullptr;
    QPushButton *BKatalog = nullptr;

    // The link of the list's current row; 0 without one.
    int currentLink() const;

public slots:
    void Dodaj();
    void Kasuj();
    void Otworz();
    void Edytuj();
    void Opis();
    void Skaner();
    void Katalog();
    // Reads the attachment list again (the "Archiwum" box).
    void OdswiezZalaczniki();
    // A double click on a cell of the list: on an archive column the link
    // is archived or taken out of the archive, elsewhere it is opened.
    void cellDoubleClicked(int row, const QString &field);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormShow();
    void openAttributes();
    void arrangeAttachmentColumns();
    void fillDescriptionList();
    bool viewOnly() const;

    bool m_archiveShown = true;
};

// The window of the program, created on first use and kept.
TZALF1 &ZALF1();
// Sets the window up for the call, shows it modally and gives the number
// of listed links.
int ShowAttributesWindow(const AttributesWindowCall &call);
// Registers ShowAttributesWindow under AttributesWindowOpener.
void installAttributesWindow();

} // namespace tmr
