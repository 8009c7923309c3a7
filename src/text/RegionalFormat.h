// The number format of the user's region, as the platform keeps it.
// RegionalFormatPosix.cpp reads it from the C library's locales.
#pragma once

#include <optional>
#include <string>

namespace faldine {

struct NumberSeparators {
  std::string Decimal;
  std::string Thousands;
};

// The separators of numbers in the named locale ("" = the one the environment names:
// LC_ALL, LC_NUMERIC, LANG), read without changing the process locale; nothing when the
// locale is not installed.
std::optional<NumberSeparators> LocaleNumberSeparators(const char* localeName);

}  // namespace faldine
