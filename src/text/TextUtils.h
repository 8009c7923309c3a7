// Small text helpers shared by every module: trimming, ASCII case folding and
// counting characters (Unicode code points) in UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace faldine {

// The text without its leading and trailing characters of code 32 or less
// (blanks and control characters).
std::string_view Trim(std::string_view text);

// True when both texts are equal with 'a'..'z' folded to 'A'..'Z' (no other letters fold).
bool SameText(std::string_view a, std::string_view b);

// The text with 'A'..'Z' made 'a'..'z' (no other letters change): texts equal ignoring
// case give the same key.
std::string LowerCaseAscii(std::string_view text);

// The one order "ignoring case" of every sorted list: 'A'..'Z' folded to 'a'..'z', then
// the texts compared by code point (byte by byte, which for UTF-8 is code point order).
// Negative, zero or positive as `a` sorts before, with or after `b`; texts that differ
// only in the case of ASCII letters compare equal. "GRILL_2" sorts before "GRILLA".
int CompareTextIgnoringCase(std::string_view a, std::string_view b);

// True when the text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Decodes the UTF-8 sequence at text[pos] (pos < text.size()): returns its length and
// its code point, or 0 and the byte's own value when the bytes there are no valid UTF-8.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

// Number of characters in UTF-8 text. A byte that is not part of a well-formed
// sequence counts as one character, so this never fails.
std::size_t CodePointCount(std::string_view text);

// The characters first .. first+count-1 (0-based) of UTF-8 text, cut only between
// characters; shorter when the text ends earlier, empty when it has no character `first`.
std::string_view Utf8Mid(std::string_view text, std::size_t first, std::size_t count);

}  // namespace faldine
