#pragma once

// The register list TKALMOF2 ("Rejestry"): the registers of the current
// own company, the entry to creating, editing, viewing and deleting them;
// with a kind filter set by its caller, a picker ("Przenieś").

#include <QChar>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;

namespace tmr {
class DataGrid;
class DataGridNavigator;
} // namespace tmr

namespace tmr::registers {

class TKALMOF2 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF2(QWidget *parent = nullptr);
    ~TKALMOF2() override;

    // Kind filter of one showing (cleared at creation and at every close).
    QString SYMBOL;
    // The register chosen with "Przenieś" (0 and empty at every showing).
    int ID = 0;
    QString NAZWA;
    // Kind codes offered to the register card besides its category's.
    QStringList TREJ_SYMBOL;

    DataGrid *DS = nullptr;
    QMenuBar *Menu = nullptr;
    QLabel *Panel1 = nullptr;
    QLabel *Panel2 = nullptr; // "Ilość : " + the number of rows
    QAction *ActNowyH = nullptr;
    QAction *ActNowyP = nullptr;
    QAction *ActNowyZ = nullptr;
    QAction *ActNowyW = nullptr;
    QAction *ActEdytuj = nullptr;
    QAction *ActPodglad = nullptr;
    QAction *ActKasuj = nullptr;
    QAction *ActPrzenies = nullptr;

    // Opens the card of a category (a creation action) or of the current
    // row (category 0: "Edytuj" with mode 2, "Podgląd" with mode 1).
    void OtworzKarte(QChar category, int mode);

public slots:
    void Edytuj();
    void Podglad();
    void Kasuj();
    void Przenies();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void reopen(int registerId = 0);

    std::unique_ptr<DataGridNavigator> m_navigator;
};

// The window, created on first use and kept.
TKALMOF2 &KALMOF2();

} // namespace tmr::registers
