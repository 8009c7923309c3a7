// UTF-8 and UTF-16 of WideText.h with the Windows conversion calls.
#include "text/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace faldine {

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call, with no buffer, returns the number of UTF-16 units needed. The second fills a
  // string of exactly that size, so no terminator is added.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::wstring WindowsLocaleName(const char* localeName) {
  std::wstring name =
      WideFromUtf8(std::string_view(localeName).substr(0, std::strcspn(localeName, ".@")));
  std::replace(name.begin(), name.end(), L'_', L'-');
  return name;
}

}  // namespace faldine
