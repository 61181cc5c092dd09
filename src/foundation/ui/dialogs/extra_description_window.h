#pragma once

// The memo editor TSYSF34 ("Dodatkowy opis pozycji"): one long text field
// of the caller's record, with ready texts picked from a dictionary.

#include "foundation/grid/record_buffer.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tmr {

class MemoBinder;

// Opens the dictionary window as a picker of dictionary kind `kind`
// captioned `caption`; the chosen row's name, nothing when none was chosen.
using DictionaryTextPicker = std::function<std::optional<QString>(int kind, const QString &caption)>;
// Registered by the dictionaries' windows at program start; while none is
// registered the memo editor offers no "Tekst" button.
void setDictionaryTextPicker(DictionaryTextPicker picker);
const DictionaryTextPicker &dictionaryTextPicker();

// TSYSF34: edits field POLE of ZRODLO's current row in place; the caller
// posts the row afterwards when it is still editing, and clears ZRODLO.
// SLOWNIK is 0 again after every showing, so each caller sets it each time.
class TSYSF34 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF34(QWidget *parent = nullptr);

    static QString defaultCaption();

    // Set by the caller before showing.
    QPointer<RecordBuffer> ZRODLO;
    QString POLE;
    int TRYB = 0;          // 1: read-only
    QString OPIS;          // caption; empty: the default one
    int SLOWNIK = 0;       // dictionary kind of ready texts; 0: none
    QString SLOWNIKN;      // caption of the dictionary window

    QPlainTextEdit *DBMemo1 = nullptr;
    QWidget *Panel1 = nullptr;       // the "Tekst" bar
    QPushButton *BTekst = nullptr;

public slots:
    // "Tekst": the text picked from the dictionary goes into the memo's line
    // at the caret; the row is put into edit when needed.
    void TekstClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void unbind();

    QPointer<MemoBinder> m_binder;
};

// The shared memo editor, created on first use.
TSYSF34 &SYSF34();

} // namespace tmr
