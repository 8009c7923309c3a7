/*
 * Builds a per-byte table of a single-byte code page from the platform converter and uses it to
 * decode and encode without the converter. Of converts each of the 256 bytes alone, refuses the
 * page unless printable ASCII maps to itself, then checks that every pair of table bytes converted
 * together matches the table's own decoding. Shared keeps one table per encoding name behind a
 * mutex and teaches it the reverse mapping with LearnEncoder, which fills a direct array below
 * U+0100 and a sorted list above it. DecodeInPlace needs the size DecodedSize returns, and
 * EncodeKnown writes nothing until LearnEncoder has set FEncodes.
 */
#include "text/SingleByteCodePage.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "text/TextEncoding.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

// The top bit of each of a word's eight bytes: a word ANDed with it is zero only when all eight
// bytes are ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The character the byte stands for alone, in UTF-8: empty when the converter refuses
// it; nothing when it gives other than one character (a shift or escape byte that gives
// none, or a byte read as several).
std::optional<std::string> CharacterOfByte(EncodingConverter& converter, char byte) {
  std::string utf8;
  bool failed = false;
  // Reset drops any state left by the previous byte, so each byte is read as if it opened a text.
  converter.Reset();
  converter.ConvertUntilError(std::string_view(&byte, 1), utf8, failed);
  // A refused or invalid result becomes an empty string, which Of skips as a byte with no
  // character; a count other than one instead makes Of refuse the whole page.
  if (failed || !IsValidUtf8(utf8)) return std::string();
  if (CodePointCount(utf8) != 1) return std::nullopt;
  return utf8;
}

// How many bytes from `pos` on are ASCII, counted a word at a time.
std::size_t AsciiRunFrom(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  // Whole 8-byte words are tested first, memcpy reading them at any alignment; the byte loop below
  // then finds the exact end inside the first word with a high bit.
  for (std::uint64_t word = 0; end + sizeof word <= text.size(); end += sizeof word) {
    std::memcpy(&word, text.data() + end, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - pos;
}

// How many bytes before `end` are ASCII, counted a word at a time.
std::size_t AsciiRunBefore(const char* text, std::size_t end) {
  std::size_t start = end;
  // The same as AsciiRunFrom, walking backwards from `end`; the test start >= 8 keeps start - 8
  // from going below zero.
  for (std::uint64_t word = 0; start >= sizeof word; start -= sizeof word) {
    std::memcpy(&word, text + start - sizeof word, sizeof word);
    if ((word & kHighBits) != 0) break;
  }
  while (start > 0 && static_cast<unsigned char>(text[start - 1]) < 0x80) --start;
  return end - start;
}

}  // namespace

std::optional<SingleByteCodePage> SingleByteCodePage::Of(std::string_view encoding) {
  EncodingConverter converter;
  if (!OpenEncodingConverter(converter, "UTF-8", encoding)) return std::nullopt;
  SingleByteCodePage page;
  std::string bytesWithCharacter;
  // A byte giving no character keeps Length 0, so DecodedSize later leaves any text holding it to
  // the converter.
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::optional<std::string> utf8 = CharacterOfByte(converter, byte);
    if (!utf8) return std::nullopt;
    if (utf8->empty()) continue;
    Character& character = page.FCharacters[static_cast<std::size_t>(value)];
    character.Length = static_cast<std::uint8_t>(utf8->size());
    std::copy(utf8->begin(), utf8->end(), character.Utf8.begin());
    bytesWithCharacter += byte;
  }
  for (char c = ' '; c <= '~'; ++c) {
    if (!page.StandsForItself(c)) return std::nullopt;
  }
  page.FAsciiDecodesAsItself = true;
  // When all codes 0..127 map to themselves, decoding may copy ASCII runs unchanged.
  for (char c = 0; c >= 0; ++c) page.FAsciiDecodesAsItself &= page.StandsForItself(c);
  // Every pair of bytes, converted in one text, must give the two characters: then no
  // byte changes how its neighbour is read (a lead byte, a shift, a combining mark).
  std::string pairs;
  // With n table bytes this is n*n pairs, so 2*n*n bytes: 131072 when all 256 bytes have a
  // character.
  for (const char first : bytesWithCharacter) {
    for (const char second : bytesWithCharacter) {
      pairs += first;
      pairs += second;
    }
  }
  std::string expected = pairs;
  // The dereference holds because every byte in `pairs` has a character in the table.
  const std::size_t decodedSize = *page.DecodedSize(pairs);
  expected.resize(decodedSize);
  // The table's own decoding of the pairs is the text the converter must reproduce.
  page.DecodeInPlace(expected.data(), pairs.size(), decodedSize);
  std::string converted;
  bool failed = false;
  converter.Reset();
  converter.ConvertUntilError(pairs, converted, failed);
  if (failed || converted != expected) return std::nullopt;
  return page;
}

const SingleByteCodePage* SingleByteCodePage::Shared(std::string_view encoding) {
  static std::mutex lock;
  // Refused encodings are stored as empty entries too, so Of runs only once per name; std::less<>
  // lets find take a string_view.
  static std::map<std::string, std::optional<SingleByteCodePage>, std::less<>> pages;
  const std::lock_guard guard(lock);
  auto found = pages.find(encoding);
  if (found == pages.end()) {
    std::optional<SingleByteCodePage> page = Of(encoding);
    EncodingConverter encoder;
    // The result of LearnEncoder is not checked: a table whose encoder fails still decodes, and
    // Encodes() reports false.
    if (page && OpenEncodingConverter(encoder, encoding, "UTF-8")) page->LearnEncoder(encoder);
    found = pages.emplace(std::string(encoding), std::move(page)).first;
  }
  // Pointers into a std::map stay valid as other entries are added, so callers may keep them.
  return found->second ? &*found->second : nullptr;
}

bool SingleByteCodePage::LearnEncoder(EncodingConverter& encoder) {
  // Marks every code point below U+0100 as having no byte before any is learnt.
  FLowCharacterBytes.fill(-1);
  FHighCharacterBytes.clear();
  std::string characters;
  for (const Character& character : FCharacters) {
    if (character.Length == 0) continue;
    const std::string_view utf8(character.Utf8.data(), character.Length);
    std::string bytes;
    bool failed = false;
    encoder.Reset();
    encoder.ConvertUntilError(utf8, bytes, failed);
    if (failed || bytes.size() != 1) return false;
    char32_t codePoint = 0;
    // The code point locates the character's slot: the direct array below U+0100, the list above
    // it.
    DecodeUtf8(utf8, 0, codePoint);
    if (codePoint < FLowCharacterBytes.size()) {
      FLowCharacterBytes[codePoint] = static_cast<unsigned char>(bytes[0]);
    } else {
      FHighCharacterBytes.emplace_back(codePoint, bytes[0]);
    }
    characters += utf8;
  }
  // Sorted by code point so that EncodeKnown can binary-search it.
  std::sort(FHighCharacterBytes.begin(), FHighCharacterBytes.end());
  FAsciiEncodesAsItself = true;
  for (std::int16_t code = 0; code < 0x80; ++code) {
    FAsciiEncodesAsItself &= FLowCharacterBytes[static_cast<std::size_t>(code)] == code;
  }
  // Set before the check below, since EncodeKnown returns 0 while FEncodes is false.
  FEncodes = true;
  // The characters one after the other, in one text, must give their bytes one after
  // the other: no character changes how the next one is written.
  std::string expected;
  // EncodeKnown must take every byte of the characters, and its output must match what the
  // converter writes for the same text.
  const bool known = EncodeKnown(characters, expected) == characters.size();
  std::string converted;
  bool failed = false;
  encoder.Reset();
  encoder.ConvertUntilError(characters, converted, failed);
  encoder.Reset();
  FEncodes = known && !failed && converted == expected;
  return FEncodes;
}

std::size_t SingleByteCodePage::EncodeKnown(std::string_view utf8, std::string& output) const {
  if (!FEncodes) return 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (FAsciiEncodesAsItself) {
      const std::size_t run = AsciiRunFrom(utf8, pos);
      output.append(utf8.substr(pos, run));
      pos += run;
      if (pos == utf8.size()) break;
    }
    const auto first = static_cast<unsigned char>(utf8[pos]);
    char32_t codePoint = first;
    // An ASCII byte is its own code point without decoding; a length of 0 marks invalid UTF-8 and
    // stops the loop.
    const std::size_t length = first < 0x80 ? 1 : DecodeUtf8(utf8, pos, codePoint);
    if (length == 0) break;
    if (codePoint < FLowCharacterBytes.size()) {
      const std::int16_t byte = FLowCharacterBytes[codePoint];
      // A character outside the table stops here, and the returned position tells the caller how
      // far encoding got.
      if (byte < 0) break;
      output += static_cast<char>(byte);
    } else {
      const auto found =
          std::lower_bound(FHighCharacterBytes.begin(), FHighCharacterBytes.end(), codePoint,
                           [](const std::pair<char32_t, char>& entry, char32_t wanted) {
                             return entry.first < wanted;
                           });
      if (found == FHighCharacterBytes.end() || found->first != codePoint) break;
      output += found->second;
    }
    pos += length;
  }
  return pos;
}

std::optional<std::size_t> SingleByteCodePage::DecodedSize(std::string_view bytes) const {
  std::size_t size = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    if (FAsciiDecodesAsItself) {
      const std::size_t run = AsciiRunFrom(bytes, pos);
      size += run;
      // For "abc", a two-byte character, "d": the run sets pos to 3 and size to 3, the character
      // adds 2, ++pos gives 4, and the next run of 1 ends at size 6.
      pos += run;
      if (pos == bytes.size()) break;
    }
    const std::size_t length = FCharacters[static_cast<unsigned char>(bytes[pos])].Length;
    if (length == 0) return std::nullopt;
    size += length;
  }
  return size;
}

void SingleByteCodePage::DecodeInPlace(char* room, std::size_t count,
                                       std::size_t decodedSize) const {
  // Output is written backwards from room + decodedSize; since each byte gives at least one output
  // byte, out never drops below room + end.
  char* out = room + decodedSize;
  std::size_t end = count;  // the bytes before it are still to decode
  while (end > 0) {
    if (FAsciiDecodesAsItself) {
      const std::size_t run = AsciiRunBefore(room, end);
      end -= run;
      out -= run;
      // memmove because source and destination may overlap; when they coincide, the ASCII is
      // already in place.
      if (out != room + end) std::memmove(out, room + end, run);
      if (end == 0) break;
    }
    // Length here is never zero, since DecodedSize refuses any text holding a byte without a
    // character.
    const Character& character = FCharacters[static_cast<unsigned char>(room[--end])];
    out -= character.Length;
    std::copy_n(character.Utf8.begin(), character.Length, out);
  }
}

}  // namespace faldine
