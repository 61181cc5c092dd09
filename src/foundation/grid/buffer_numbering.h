#pragma once

// Document numbering on the document a card's record buffer holds.

#include "foundation/data/document_numbering.h"

namespace tmr {

class RecordBuffer;

// NextDocumentNumber on the document a record buffer holds (positioned on
// it, open): the buffer is put into edit, the number column and the symbol
// column get the drawn number and symbol (a symbol typed in "Zmiana numeru"
// when the mask gives none), and with `post` the buffer is posted in the
// numbering transaction. Each column name may be empty where the numbering
// kind does not need it. False when a before-post hook of the buffer refused
// the post; the buffer is then, as after any failure, put back as it was.
// Without `post` the number is written to the buffer only and the caller
// posts it later, outside the lock: use it only where the number is a
// proposal. Throws what the post or the commit throws.
bool NextDocumentNumber(RecordBuffer &document, int registerId, const QString &table,
                        const QString &numberColumn, const QString &dateColumn,
                        const QString &kindColumn, const QString &registerColumn,
                        const QString &symbolColumn, const QString &parentColumn,
                        const QString &yearColumn, const QString &monthColumn, bool post);

} // namespace tmr
