// Conversions between UTF-8, the program's inner text, and the encodings of the
// files it reads and writes (through the platform's EncodingConverter). An encoding is
// named as XML names one ([A-Za-z][A-Za-z0-9._-]*); any other name is unknown, so that
// no converter option ("//TRANSLIT") ever reaches the converter.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/EncodingConverter.h"
#include "text/SingleByteCodePage.h"

namespace faldine {

// An encoding name as XML allows it: [A-Za-z] followed by letters, digits, '.', '_'
// and '-'. Anything else, such as iconv's suffixes ("//TRANSLIT", "//IGNORE", a
// trailing ','), would change what the converter does instead of naming an encoding.
bool IsXmlEncodingName(std::string_view name);

// Opens `converter` between two encodings; false when either name is not an XML
// encoding name or the platform does not know it.
bool OpenEncodingConverter(EncodingConverter& converter, std::string_view to,
                           std::string_view from);

// True when the encoding name means UTF-8 ("UTF-8", "utf8", any letter case).
bool IsUtf8EncodingName(std::string_view name);

// The bytes of `text`, read in `encoding`, as UTF-8. False (and `utf8` unspecified)
// when the encoding is unknown or the bytes are not valid in it: nothing is guessed
// or passed through.
bool DecodeToUtf8(std::string_view text, std::string_view encoding, std::string& utf8);

// A character that the target encoding cannot hold, or a byte of `utf8` that is no
// valid UTF-8 (Length 0 then, and CodePoint the byte's value).
struct UnencodableCharacter {
  std::size_t Offset;  // in the UTF-8 input
  std::size_t Length;  // bytes of the character in the input; 0 for an invalid byte
  char32_t CodePoint;
};

// Decides what to write for an unencodable character: returns false to give up the
// conversion, or true after setting `replacement` (UTF-8, itself encodable).
using UnencodableHandler =
    std::function<bool(const UnencodableCharacter& character, std::string& replacement)>;

// Converts UTF-8 into one target encoding; the converter is opened once and reused for
// every call.
class Utf8Encoder {
 public:
  explicit Utf8Encoder(std::string_view targetEncoding);

  // False when the target encoding is unknown.
  bool IsValid() const;
  // True when every ASCII character is written as its own single byte with nothing
  // before it (no byte order mark, no escape sequence), so ASCII text may be copied
  // without conversion: UTF-8, the single-byte code pages, Shift_JIS, ISO-2022-JP; not
  // UTF-16, UTF-32, UTF-7 or ISO-2022-KR. False when the target encoding is unknown.
  // The program's one test of ASCII compatibility (text files' code page, XML files).
  bool IsAsciiCompatible() const { return FAsciiCompatible; }

  // Appends `utf8` converted to `output`. Unencodable characters go to `handler`;
  // returns false when the handler gives up (or the encoder is not valid).
  bool Append(std::string_view utf8, std::string& output, const UnencodableHandler& handler);

  // Converts a text that comes in pieces to the bytes Append gives for the whole: the
  // converter's state carries over from piece to piece. StartText, then AppendPiece for
  // each piece (a piece ends at a character boundary), then FinishText, which appends
  // what returns the target to its initial state. False as for Append.
  void StartText();
  bool AppendPiece(std::string_view utf8, std::string& output, const UnencodableHandler& handler);
  bool FinishText(std::string& output);

 private:
  bool ConvertPiece(std::string_view utf8, std::string& output, const UnencodableHandler& handler);
  bool AppendReplacement(std::string_view utf8, std::size_t pos, std::size_t& length,
                         std::string& output, const UnencodableHandler& handler);

  EncodingConverter FConverter;
  bool FAsciiCompatible = false;
  // A single-byte code page's characters are written from its table, the same bytes at
  // a fraction of the converter's cost, until the converter writes a character the
  // table lacks: its state may then have changed, so it writes the rest of the text.
  const SingleByteCodePage* FCodePage = nullptr;
  bool FConverterWritesRest = false;
};

}  // namespace faldine
