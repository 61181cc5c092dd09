#pragma once

// The four header lines of a company's letterhead and printouts.

#include <QString>

#include <array>

namespace tmr {

using HeaderLines = std::array<QString, 4>;

// The header lines of the hkontrah row `companyId` (0: the own company of
// system-record slot 9). When the row's remarks (KON_UWAGI) are not blank,
// its first four lines (the rest empty when it has fewer). Otherwise:
//  1 name1 name2 * street, post code town
//  2 NIP nip [* KRS krs] [* REGON regon] [* Wartość kapitału zakładowego capital]
//  3 [Telefon phone] [* FAX fax] [* www] [* e-mail]
//  4 bank account-number
// where bracketed parts appear only when not empty (the capital only above
// 0). Four empty lines when there is no such row. Runs on the data module's
// connection; throws DbError when the row cannot be read.
HeaderLines ContractorHeader(int companyId);

} // namespace tmr
