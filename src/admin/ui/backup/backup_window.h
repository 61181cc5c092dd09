#pragma once

// The database backup window TSYSF19 ("Archiwizowanie"), the backup
// reminder at close and the reset of the business data.

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tmr {

// TSYSF19: created once and shown modally from "Archiwizowanie" and from
// the reminder. "Archiwizuj" closes the window after its work, whatever
// the outcome; hiding stores the interval and the folder.
class TSYSF19 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF19(QWidget *parent = nullptr);

    QLineEdit *EKatalog;     // "Katalog na serwerze :"
    QLineEdit *EPlik;        // "Plik :"
    QLineEdit *EDni;         // "Co ile dni archiwizować (0-wyłączone) :"
    QLabel *LOstatnie;       // parameter 60 after "Data ostatniego archiwizowania :"
    QLabel *LStatus;         // the status line
    QPushButton *BPrzerwij;
    QPushButton *BArchiwizuj;

    // The time limit of a backup (seconds).
    int limitSeconds;

    // FormShow, then the modal loop (showModal).
    int ShowModal();
    void FormShow();

    // The command-line arguments scanned for "katalog=" (tests); nothing
    // restores the process's own.
    static void setArguments(std::optional<QStringList> arguments);

    static constexpr int ResultArchiwizuj = 1;

public slots:
    // "Archiwizuj": writes the backup; the window then closes with result 1.
    void Archiwizuj();
    // Asks, then empties the business tables (the window is not shown).
    void KasowanieDanychDemo();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool m_shown = false;
};

// The backup window of the process, created on first use.
TSYSF19 &backupWindow();

// The reminder at the main window's close: when a backup is due, asks and
// on Yes shows the backup window.
void RemindDatabaseBackup();

} // namespace tmr
