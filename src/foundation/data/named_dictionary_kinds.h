#pragma once

// The dictionary kinds (SLO_SLOWNIK of table slownik) that rules and windows
// name, each named once here for every area, beside the entries that read
// them (foundation/data/dictionary_entries.h). The program's own stores in
// table slownik (window placement, user settings, attachment names, column
// descriptions, form rights ...) are named beside the code that keeps them;
// the layouts of the dictionary window are the dictionaries area's.

namespace tmr {

inline constexpr int LetterStatusKind = 0;
inline constexpr int PaymentMethodKind = 2;
inline constexpr int CountryKind = 4;
inline constexpr int CurrencyKind = 12;
inline constexpr int PositionDictionary = 49;   // positions, shown as "Grupa" on the employee card
inline constexpr int ProvinceKind = 56;
inline constexpr int HealthFundKind = 57;
inline constexpr int InsuranceCodeKind = 58;
inline constexpr int ShiftSchemeKind = 90;
inline constexpr int DateDescriptionKind = 109; // names of the catalogues' extra dates, one row per catalogue code
inline constexpr int ExtraFieldKind = 110;
inline constexpr int ContactStatusKind = 212;
inline constexpr int MatterKind = 214;          // "Sprawa" of a contact
inline constexpr int ConfirmingPersonKind = 374;
inline constexpr int TrimoMobileStatusKind = 379;
inline constexpr int CitizenshipKind = 387;

} // namespace tmr
