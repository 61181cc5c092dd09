#pragma once

// What the register list TKALMOF2 reads and decides without widgets: its
// query, the "Opis" and "Rodzaj numeratora" texts, the card a register
// opens in, the extra kinds offered by the module, and deleting a register.

#include "foundation/grid/grid_columns.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::registers {

// The registers of one company (:FIRMA), of one kind (:OZN) when
// `withKind`: the id and the shown columns, OPIS being the kind again (the
// grid shows its description).
QString RegisterListSql(bool withKind);

// The "Opis" of a kind: characters 7 to 41 of the last kind-table entry
// whose code equals the given one (blanks removed on both sides), blanks
// removed; empty for an unknown kind.
QString RegisterKindDescription(const QString &kindCode);
// The "Opis" column's texts for every kind code, written with and without
// its trailing blanks.
PickList RegisterKindDescriptions();
// The "Rodzaj numeratora" column's texts of the kinds 1 to 7.
PickList RegisterNumberingTexts();

// The card category a register of the kind opens in: the first category
// letter of its kind-table entry, with A, I and S taken as H. Nothing for
// "K" and for an unknown kind (such registers open no card).
std::optional<QChar> RegisterCardCategory(const QString &kindCode);

// The kind codes the register card offers besides those of its category,
// by the module code (system-record slot 8): "LUNEX", "TRIMO" and
// "TRIMOKOL" have their own, any other module none.
QStringList ExtraRegisterKindCodes(const QString &moduleCode);

// The number of documents in hglowka of the register with this id and
// kind. Throws DbError.
int RegisterDocumentCount(const QSqlDatabase &db, int registerId, const QString &kindCode);
// Deletes the register row with this id and kind; its companions, posting
// scheme, columns and follow-up rows stay. Throws DbError.
void DeleteRegisterRow(const QSqlDatabase &db, int registerId, const QString &kindCode);

} // namespace tmr::registers
