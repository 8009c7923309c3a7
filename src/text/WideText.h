// Text in UTF-16, as the Windows calls take it: converted from and to the program's UTF-8.
// Only the Windows build has it (WideTextWin32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace faldine {

// `text` in UTF-16; a sequence that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// `text` in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The Windows name of a POSIX locale name: "de_DE.UTF-8" gives "de-DE"; an empty name
// gives an empty one (the user's own settings).
std::wstring WindowsLocaleName(const char* localeName);

}  // namespace faldine
