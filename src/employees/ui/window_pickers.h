#pragma once

// The calendar and the dictionary window as the employee windows open them
// from their buttons and column titles.

#include <QDate>
#include <QString>

#include <optional>

namespace tmr::employees {

// The shared calendar TDATAF shown modally on `shown`: the date it closed
// with (the picker keeps its date when abandoned; invalid: none).
QDate PickDate(const QDate &shown);

// The dictionary window TSLOWNIKF as a picker on a kind: the NAZWA of the
// chosen row, nothing when none was chosen.
std::optional<QString> ChooseDictionaryName(int kind);

// The dictionary window TSLOWNIKF opened for editing on a kind, titled with
// `name` (an HR-card title).
void OpenNamedDictionary(int kind, const QString &name);

} // namespace tmr::employees
