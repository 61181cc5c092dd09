#pragma once

// The standard texts of a register: rows of slownik under kind 600 (printout
// texts, rich text stored as RTF) or 601 (remark texts, plain), keyed by the
// register's kind code (SLO_KOD) and its id written as text (SLO_PAR1).
// The rules without widgets; the list is registers/ui/standard_texts.h.

#include "db/query.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::registers {

inline constexpr int PrintoutTextKind = 600;
inline constexpr int RemarkTextKind = 601;

// 601 for remark texts, 600 for printout texts.
constexpr int StandardTextKind(bool remarks) noexcept
{
    return remarks ? RemarkTextKind : PrintoutTextKind;
}

// The list's query: the texts of one register, the key as [ID]. The kind
// code compares without its trailing blanks, the id as text (SLO_PAR1 is a
// text column).
QString StandardTextsSelect();
db::Bindings StandardTextsBindings(int kind, const QString &code, int registerId);

// Number of texts of the kind the register has.
int StandardTextCount(const QSqlDatabase &db, int kind, const QString &code, int registerId);

// The one-time take-over of a register's old single printout text: when the
// register has no printout text and its REJ_TEKST is not empty, one row is
// inserted with that text, named after the register (REJ_NAZWA), language
// "Polski". REJ_TEKST itself stays. True when a row was inserted. Throws
// DbError.
bool TakeOverRegisterText(const QSqlDatabase &db, const QString &code, int registerId);

// What choosing text `id` gives: its SLO_TEXT for remark texts, its
// SLO_NAZWA for printout texts; empty when the row is gone.
QString ChosenStandardText(const QSqlDatabase &db, int id, bool remarks);

// Deletes one text by its id. Throws DbError.
void DeleteStandardText(const QSqlDatabase &db, int id);

} // namespace tmr::registers
