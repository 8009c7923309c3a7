// A code page's single bytes as a table: each byte's character in UTF-8, taken once from
// the platform's converter. Decoding a large text through the table gives the converter's
// bytes at a fraction of its cost. The table holds the bytes that stand for a character
// alone, and only when none of them reads differently beside another; a text with any
// other byte (a multibyte lead, a shift) is left to the converter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/EncodingConverter.h"

namespace faldine {

class SingleByteCodePage {
 public:
  // The table of `encoding`; nothing when the encoding is unknown, when printable ASCII
  // does not stand for itself, or when a byte gives no character or several, or reads
  // differently beside another.
  static std::optional<SingleByteCodePage> Of(std::string_view encoding);

  // The size of `bytes` in UTF-8; nothing when one of them stands for no character here
  // (the converter then decides, since it may read it in a context the table lacks).
  std::optional<std::size_t> DecodedSize(std::string_view bytes) const;
  // The table of `encoding` with its encoder learnt, made once for the process and kept
  // (a table costs some 2 ms to make); nullptr where Of gives none.
  static const SingleByteCodePage* Shared(std::string_view encoding);

  // Learns from `encoder` (UTF-8 to this code page) the byte it writes for each
  // character of the table. False, and the table encodes nothing, when it writes one of
  // them otherwise than as one byte, or differently beside another.
  bool LearnEncoder(EncodingConverter& encoder);
  // Appends the leading characters of `utf8` as the encoder writes them, for as long as
  // they are characters of the table, and returns how many bytes of `utf8` it took. It
  // stops at the first other character and at a byte that is no valid UTF-8.
  std::size_t EncodeKnown(std::string_view utf8, std::string& output) const;
  // Whether the table encodes: its encoder was learnt.
  bool Encodes() const { return FEncodes; }

  // Turns the `count` bytes at the start of `room` into their UTF-8 where they stand:
  // the room has DecodedSize of them, and every byte gives at least one, so decoding
  // from the end never overwrites a byte not yet read.
  void DecodeInPlace(char* room, std::size_t count, std::size_t decodedSize) const;

 private:
  struct Character {
    std::uint8_t Length = 0;  // 0: the byte stands for no character
    std::array<char, 4> Utf8{};
  };
  bool StandsForItself(char byte) const {
    const Character& character = FCharacters[static_cast<unsigned char>(byte)];
    return character.Length == 1 && character.Utf8[0] == byte;
  }

  std::array<Character, 256> FCharacters;
  bool FAsciiDecodesAsItself = false;  // then ASCII runs are copied as they are
  bool FAsciiEncodesAsItself = false;
  // The encoder's byte for each character of the table: below U+0100 by code point
  // (-1 for none), above it in a list sorted by code point.
  std::array<std::int16_t, 256> FLowCharacterBytes{};
  std::vector<std::pair<char32_t, char>> FHighCharacterBytes;
  bool FEncodes = false;
};

}  // namespace faldine
