#pragma once

// The numbered runs of columns of the employees' tables (KON_DATA1..20,
// KAS_TEKST1..10, KAD_LICZBA1..5, ...).

#include <QString>

namespace tmr::employees {

// The stem and the number: "KAS_TEKST", 3 give "KAS_TEKST3".
inline QString numberedColumn(const QString &stem, int number)
{
    return stem + QString::number(number);
}

} // namespace tmr::employees
