// The regional number format of RegionalFormat.h from the user's regional settings
// (GetLocaleInfoEx), or a named locale's.
#include <windows.h>

#include "text/RegionalFormat.h"
#include "text/WideText.h"

namespace faldine {

namespace {

// Reads one locale item into a buffer of LOCALE_NAME_MAX_LENGTH wide characters and returns it in
// UTF-8; GetLocaleInfoEx returning zero, as it does on any failure, gives nothing.
std::optional<std::string> LocaleText(const wchar_t* locale, LCTYPE item) {
  wchar_t text[LOCALE_NAME_MAX_LENGTH];
  if (::GetLocaleInfoEx(locale, item, text, LOCALE_NAME_MAX_LENGTH) == 0) return std::nullopt;
  return Utf8FromWide(text);
}

}  // namespace

std::optional<NumberSeparators> LocaleNumberSeparators(const char* localeName) {
  const std::wstring name = WindowsLocaleName(localeName);
  // A name Windows does not know gives nothing, while an empty name falls back to the user's
  // default locale.
  if (!name.empty() && !::IsValidLocaleName(name.c_str())) return std::nullopt;
  const wchar_t* locale = name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
  std::optional<std::string> decimal = LocaleText(locale, LOCALE_SDECIMAL);
  std::optional<std::string> thousands = LocaleText(locale, LOCALE_STHOUSAND);
  // Both separators are needed, so either lookup failing gives nothing at all.
  if (!decimal || !thousands) return std::nullopt;
  return NumberSeparators{std::move(*decimal), std::move(*thousands)};
}

}  // namespace faldine
