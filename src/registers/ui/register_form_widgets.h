#pragma once

// What the registers' edit windows build their forms with: the rights
// classes of the register cards, a named tool button and the parts both
// register cards share (the numbering mask's legend, the card's layout).

#include <QList>

class QLayout;
class QString;
class QTableWidget;
class QToolButton;
class QWidget;

namespace tmr {
class RecordBuffer;
struct GridColumnSpec;
struct MaskLegendRow;
}

namespace tmr::registers {

// The rights classes of the register cards' controls: editing controls are
// read-only in view mode (1); option controls and their commands are
// disabled there (11).
inline constexpr int RegisterEditTag = 1;
inline constexpr int RegisterOptionTag = 11;

// A tool button named `name` showing `text` ("..." for a picker), given the
// rights class `tag` unless it is 0.
QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text, int tag = 0);

// The read-only table "Legenda" of the numbering mask's symbols ("Symbol
// kodujący", "Po dekodowaniu", "Opis"), empty.
QTableWidget *MaskLegendTable(QWidget *parent);
// The table shows the legend's rows.
void ShowMaskLegend(QTableWidget *table, const QList<MaskLegendRow> &legend);
// A register card's form: its fields beside its options (3 to 2), the
// legend under them and the buttons last.
void LayOutRegisterCard(QWidget *card, QLayout *fields, QLayout *options, QWidget *legend, QLayout *buttons);

// The register card's caption: "Rejestr : " and the register's name.
void ShowRegisterCardCaption(QWidget *card, const RecordBuffer &row);
// The caption follows the name as it is typed.
void KeepRegisterCardCaption(QWidget *card, RecordBuffer &row);

// A column of the registers' small edit grids (follow-up documents,
// register columns, posting schemes, currencies, VAT rates): editable, its
// title not sorting.
GridColumnSpec RegisterEditColumn(const QString &field, const QString &caption, int width);
// Their key columns: hidden, read-only, the title not sorting.
GridColumnSpec RegisterKeyColumn(const QString &field);

// The date picker on the row's date `field` (else on the working date); a
// date picked is written into the field at midnight.
void PickFieldDate(RecordBuffer &row, const QString &field);

} // namespace tmr::registers
