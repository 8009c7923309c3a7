// The regional number format of RegionalFormat.h from the C library's locales.
#include "text/RegionalFormat.h"

#include <langinfo.h>
#include <locale.h>

namespace faldine {

std::optional<NumberSeparators> LocaleNumberSeparators(const char* localeName) {
  // Only the numeric category matters here, and asking for it alone means a locale
  // missing for another category does not hide the environment's number format.
  const locale_t locale = newlocale(LC_NUMERIC_MASK, localeName, nullptr);
  if (locale == nullptr) return std::nullopt;
  NumberSeparators separators{nl_langinfo_l(RADIXCHAR, locale), nl_langinfo_l(THOUSEP, locale)};
  freelocale(locale);
  return separators;
}

}  // namespace faldine
