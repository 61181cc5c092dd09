#pragma once

// Texts of messages about the fields of a form.

#include <QString>
#include <QStringList>

namespace tmr {

// The start of a message about fields left empty or wrong:
// "Błędne pole „Nazwisko”" for one field, "Błędne pola „Nazwisko”, „Imię”"
// for several; empty for none.
QString InvalidFieldsText(const QStringList &fields);

} // namespace tmr
