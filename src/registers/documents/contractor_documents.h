#pragma once

// Rules of the documents of one contractor (TKONTRAHF6): the kind check
// boxes and the kinds they stand for, the registers the ticked kinds select
// within the user's register view rights (the one rule of
// registers/documents.h), and the list query of the documents, header by
// header or line by line.

#include "db/query.h"
#include "registers/documents/documents.h"
#include "foundation/grid/grid_columns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::registers {

// One kind check box: its caption and the kind codes it stands for
// (blank-padded to three characters).
struct DocumentKindBox
{
    QString caption;
    QStringList codes;
};

// The 30 boxes in the window's order.
const QList<DocumentKindBox> &DocumentKindBoxes();

// The kind codes of the ticked boxes (ticked[i] for box i; a missing entry
// is not ticked), leaving out the kinds whose areas the restriction bits
// hide, in box order.
QStringList TickedDocumentKinds(const QList<bool> &ticked, int permissionBits);

// A register the kind boxes select.
struct DocumentRegister
{
    int id = 0;
    QString kind;
    QString name;
};

// The registers of the kinds, by kind code and id, that a register pick
// list offers the user (ViewableRegistersCondition); none for no kinds. The
// codes are bound. Throws DbError.
QList<DocumentRegister> SelectDocumentRegisters(const QSqlDatabase &db, const QStringList &kinds);

// What the list of a contractor's documents is narrowed by.
struct ContractorDocumentsFilter
{
    int contractorId = 0;
    // The contractor's account code (GLO_ODB_SKROT); blank: by GLO_ODB_ID.
    QString account;
    bool analytic = false;
    // Every document of the contractor, whatever the boxes select.
    bool allDocuments = false;
    // The register view rights (ViewableDocumentsCondition over "hglowka");
    // empty: not narrowed.
    SqlCondition viewable;
    // Only the current register, else every selected one.
    bool currentRegisterOnly = false;
    int currentRegister = 0;
    QList<int> registers;
    std::optional<int> year;
    std::optional<int> month;
    // The narrowing: an output column of the list and a LIKE pattern bound
    // as typed; the column's kind decides how it compares.
    QString narrowColumn;
    GridFieldKind narrowKind = GridFieldKind::Unknown;
    QString phrase;
};

struct ContractorDocumentsQuery
{
    QString select;
    db::Bindings bindings;
    // The key of a row: GLO_ID, or POZ_ID in the analytic view.
    QString keyField;
};

// The columns of the list: every field either view selects, in order.
QStringList ContractorDocumentFields();

// The list query (a SELECT without ORDER BY, for the grid).
ContractorDocumentsQuery BuildContractorDocumentsQuery(const QSqlDatabase &db,
                                                       const ContractorDocumentsFilter &filter);

// The month as the list compares it with GLO_MC: two digits.
QString TwoDigitMonth(int month);

} // namespace tmr::registers
