#pragma once

// The working-time tables: ztmr (one row per owner, year and month with 31
// day groups and the month totals), zczytnik (time-clock reader events) and
// the work-card columns of pdok, and the production base pbaza.

#include <QString>

namespace tmr::timerecords {

// The day columns of a ztmr row: "TMR_" + day number (1 to 31, no leading
// zero) + one of these suffixes.
enum class DayField { HG, H, CG, C1, C2, C3, C4, C5, C6, U, Z, TYP };

inline constexpr int DaysPerRow = 31;
inline constexpr int DayFieldCount = 12;

// "HG", "H", "CG", "C1" ... "TYP".
QString DaySuffix(DayField field);
// The column of a day: DayColumn(17, DayField::C4) is "TMR_17C4".
QString DayColumn(int day, DayField field);

// Widths of the texts of ztmr.
inline constexpr int TimeTextWidth = 200;  // HG, CG: ranges and codes as typed
inline constexpr int SchemeCodeWidth = 200; // TMR_ZMIANA: a shift-scheme code (SLO_KOD)
inline constexpr int NickWidth = 50;

// Declares ztmr, zczytnik, pdok and pbaza in the schema catalogue. Calling it
// again changes nothing.
void registerSchema();

} // namespace tmr::timerecords
