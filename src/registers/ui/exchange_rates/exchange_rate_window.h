#pragma once

// TKALMOF15 "Tabela Kursów": the exchange rates of one base currency, a row
// per date, the rate columns titled by the currencies mapped to them. It
// positions on a date, edits the rows in place, assigns currencies to the
// rate columns (mapping mode), opens the publisher's page and hands one
// rate back to its caller ("Przenieś", modal result 6).

#include "platform/money.h"
#include "registers/exchange_rates/exchange_rates.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

// The rate table window.
class TKALMOF15 : public QDialog
{
    Q_OBJECT

public:
    explicit TKALMOF15(QWidget *parent = nullptr);

    // The modal result of "Przenieś".
    static constexpr int ChosenResult = 6;

    // Set by the caller before showing.
    QString FIRMA_WALUTA;   // base currency listed; empty: wSYSTEM slot 30
    QString WALUTA;         // the currency whose rate "Przenieś" hands back
    // In: the day to stand on (lowered by up to three days while the window
    // looks for a row). Out: the date of the row chosen by "Przenieś".
    QDate DATA;
    // Out: the chosen row's table name and the rate of WALUTA in it.
    QString TABELA;
    Money KURS;

    QLabel *LWWW = nullptr;                 // "WWW"
    QPushButton *BPowiaz = nullptr;         // "Powiąż waluty z kolumnami" / "Zakończ"
    QPushButton *BPrzenies = nullptr;       // "Przenieś"
    QPushButton *BPobierz = nullptr;        // "Pobierz kursy"
    DataGrid *DS = nullptr;
    QWidget *DBNavigator1 = nullptr;
    QToolButton *NavFirst = nullptr;        // "Pierwszy"
    QToolButton *NavLast = nullptr;         // "Ostatni"
    QToolButton *NavInsert = nullptr;       // "Nowy"
    QToolButton *NavDelete = nullptr;       // "Kasuj"
    QToolButton *NavPost = nullptr;         // "Zapisz"
    QToolButton *NavCancel = nullptr;       // "Przerwij"
    // The currencies offered in mapping mode: " <brak> " (0), then each
    // currency's code, its id in the action's data.
    QMenu *PopupMenu1 = nullptr;

    bool mappingMode() const { return m_mapping; }
    // The base currency the list shows.
    const QString &listedCurrency() const { return m_base; }

public slots:
    // The showing's steps: the popup, the column titles, the list, the last
    // row, then the row of DATA (or up to three days before).
    void FormShow();
    // "Powiąż waluty z kolumnami" enters mapping mode; "Zakończ" leaves it.
    void Powiaz();
    // "Przenieś" and a double click: the current row's date, table name and
    // rate of WALUTA; closes with modal result 6.
    void Przenies();
    // "WWW": the publisher's page of the company's currency (PLN, CZK).
    void WWW();
    // "Pobierz kursy": the download for the company's currency, with its
    // messages, then the list read again.
    void PobierzKursy();
    // A popup item in mapping mode: the selected rate column gets the
    // item's currency (its id; 0 for " <brak> ") and its title.
    void chooseCurrency(QAction *item);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildPopup();
    void showTitles();
    void openList();
    void positionOnDate();
    void enterMapping();
    void leaveMapping();
    void showContextMenu(const QPoint &globalPos);
    QVariantMap currentRowValues() const;

    bool m_mapping = false;
    QString m_base;
    RateMapping m_rateMapping{};
    QList<Currency> m_currencies;
};

// The window of the program, created on first use and kept.
TKALMOF15 &KALMOF15();

// "Kursy": shows the rate table modally over the main window, standing on today.
void ShowExchangeRates(QWidget *owner);

} // namespace tmr::registers
