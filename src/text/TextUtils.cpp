/*
 * Byte-level helpers for UTF-8 and ASCII text. DecodeUtf8 checks and decodes one sequence. The
 * validity test, character count and substring routines all step through text with it, and treat a
 * byte that starts no well-formed sequence as a one-byte character, except IsValidUtf8, which
 * rejects it. Case folding touches only 'A'..'Z' and 'a'..'z', so bytes at or above 0x80 pass
 * through unchanged.
 */
#include "text/TextUtils.h"

#include <algorithm>

namespace faldine {

namespace {

// The unsigned cast makes every byte 0..32 count as blank (space, tab, CR, LF and the other
// control codes), while UTF-8 bytes 0x80 and above are never trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Returns unsigned so that CompareTextIgnoringCase orders bytes 0x80 and above after all ASCII, as
// code point order requires.
unsigned char AsciiLowerByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The caller keeps pos < text.size(); codePoint is set to the lead byte first, so every failing
  // return leaves the byte's own value.
  const unsigned char lead = byte(pos);
  codePoint = lead;
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t minimum;
  char32_t value;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; continuation
  // bytes 0x80..0xBF and 0xF5..0xFF fall to the else branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, for example a lone 0xE2 as the last
  // byte.
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF that F4 90
  // .. gives, and the surrogates that ED A0 .. gives.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  char32_t codePoint;
  return DecodeUtf8(text, pos, codePoint);
}

// Length of the character at text[pos]: a whole sequence, or one stray byte.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
  if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;  // the common case, ASCII
  const std::size_t length = Utf8SequenceLength(text, pos);
  return length == 0 ? 1 : length;
}

// Byte offset of character `index` (0-based), or text.size() when there are fewer.
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index) {
  std::size_t pos = 0;
  while (index > 0 && pos < text.size()) {
    pos += CharacterLength(text, pos);
    --index;
  }
  return pos;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsTrimmed(text[first])) ++first;
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Folding to lower case puts '_' (0x5F) before every letter (0x61 and up): at index 5, "GRILL_2"
// has 0x5F and "GRILLA" has 'a', so the result is -1.
int CompareTextIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = AsciiLowerByte(a[i]);
    const unsigned char y = AsciiLowerByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::size_t CodePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += CharacterLength(text, pos)) ++count;
  return count;
}

std::string_view Utf8Mid(std::string_view text, std::size_t first, std::size_t count) {
  const std::size_t begin = OffsetOfCharacter(text, first);
  // The end is counted from begin, so the second walk does not repeat the first. When `first` is
  // past the last character, begin is text.size() and the result is empty.
  const std::size_t end = begin + OffsetOfCharacter(text.substr(begin), count);
  return text.substr(begin, end - begin);
}

std::string LowerCaseAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(AsciiLowerByte(c));
  return result;
}

}  // namespace faldine
