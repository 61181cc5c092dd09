#pragma once

#include <QSqlDatabase>

namespace tmr::employees {

// The sample database's skills matrix: skill categories, skills, the
// warehouse positions (dictionary 49) with their required skills, and the
// sample employees of those positions linked to them (KON_SD and kind 21)
// with some of their skills. Written after the sample employees.
void WriteSampleSkillsMatrix(const QSqlDatabase &db);

} // namespace tmr::employees
