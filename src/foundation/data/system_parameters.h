#pragma once

// Program parameters of the whole database (table sparametry), read through
// one cache per process.

#include <QString>

#include <array>
#include <optional>

namespace tmr {

inline constexpr int SystemParameterCount = 345; // ids 0 to 344
inline constexpr int SystemParameterMaxLength = 500;
inline constexpr int SystemParameterCaptionLength = 50;

// One entry of the built-in table: caption and default value.
struct BuiltInParameter
{
    const char16_t *caption;
    const char16_t *defaultValue;
};

// The built-in table, index = parameter id (entry 0: the load marker).
extern const BuiltInParameter builtInParameters[SystemParameterCount];

// The built-in caption and default of a parameter (empty outside 0..344).
QString SystemParameterCaption(int id);
QString SystemParameterDefault(int id);

// The program parameter `id` (1 to 344) from the process's cache, which is
// loaded from sparametry on the first call (a failed load is retried on the
// next call) through the data module's connection. With reloadOne the row
// of this id is read again first (another workstation's change becomes
// visible). With a new value that is not empty the parameter is written:
// the value is cut to 500 characters, one blank " " stands for an empty
// value, and only a value that differs from the cached one is stored (the
// row is updated, or inserted with the first 50 characters of the built-in
// caption). A failed write is reported through the message service; the
// cache keeps the new value. Parameter 205 (copy lock) reads "0" for a user
// whose restriction bits (wSYSTEM slot 25) hold 262144.
// Id 0 reads the load marker ("JEST" once loaded); ids outside 1..344 are
// never written and read empty.
QString SystemParameter(int id, const std::optional<QString> &newValue = std::nullopt,
                        bool reloadOne = false);

// Empties the cache, so the next call loads it again (a database switch; tests).
void ResetSystemParameterCache();

} // namespace tmr
