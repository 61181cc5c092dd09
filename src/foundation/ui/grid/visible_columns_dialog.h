#pragma once

// "Widoczne kolumny": the order and visibility of a grid's columns.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace tmr {

// One column as the dialog lists it.
struct VisibleColumnEntry
{
    QString field;
    QString caption;
    bool visible = true;

    bool operator==(const VisibleColumnEntry &) const = default;
};

// The visible-columns dialog of a grid: every column in display order with
// a check box for its visibility, and buttons moving the chosen column up
// and down. "OK" accepts, "Przerwij" abandons, "&Zastosuj" hands the
// entries over (applied()) and leaves the dialog open, "&Pomoc" explains
// the dialog.
class VisibleColumnsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VisibleColumnsDialog(QWidget *parent = nullptr);

    void setEntries(const QList<VisibleColumnEntry> &entries);
    // The columns in the order and with the visibility the user set.
    QList<VisibleColumnEntry> entries() const;

    QListWidget *list() const { return m_list; }
    // The list's caption " &Widoczne kolumny".
    QLabel *caption() const { return m_caption; }
    // The buttons "OK", "Przerwij", "&Zastosuj", "&Pomoc".
    QPushButton *okButton() const { return m_ok; }
    QPushButton *abortButton() const { return m_abort; }
    QPushButton *applyButton() const { return m_apply; }
    QPushButton *helpButton() const { return m_help; }

signals:
    // "&Zastosuj": the caller applies entries() at once.
    void applied();

public slots:
    void moveUp();
    void moveDown();

private:
    void moveCurrent(int step);

    QLabel *m_caption;
    QListWidget *m_list;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_ok;
    QPushButton *m_abort;
    QPushButton *m_apply;
    QPushButton *m_help;
};

} // namespace tmr
