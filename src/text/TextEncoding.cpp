#include "text/TextEncoding.h"

#include "text/TextUtils.h"

namespace faldine {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsXmlEncodingName(std::string_view name) {
  if (name.empty() || !IsAsciiLetter(name.front())) return false;
  for (const char c : name) {
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') {
      return false;
    }
  }
  return true;
}

bool OpenEncodingConverter(EncodingConverter& converter, std::string_view to,
                           std::string_view from) {
  return IsXmlEncodingName(to) && IsXmlEncodingName(from) && converter.Open(to, from);
}

bool IsUtf8EncodingName(std::string_view name) {
  return SameText(name, "UTF-8") || SameText(name, "UTF8");
}

bool DecodeToUtf8(std::string_view text, std::string_view encoding, std::string& utf8) {
  utf8.clear();
  if (IsUtf8EncodingName(encoding)) {
    utf8.assign(text);
    return IsValidUtf8(utf8);
  }
  EncodingConverter converter;
  if (!OpenEncodingConverter(converter, "UTF-8", encoding)) return false;
  bool failed = false;
  utf8.reserve(text.size() + text.size() / 2);
  converter.ConvertUntilError(text, utf8, failed);
  // The converter writes valid UTF-8 only, but a source encoding may map bytes to
  // characters UTF-8 does not allow (lone surrogates of a broken UTF-16 text).
  return !failed && IsValidUtf8(utf8);
}

Utf8Encoder::Utf8Encoder(std::string_view targetEncoding) {
  if (!OpenEncodingConverter(FConverter, targetEncoding, "UTF-8")) return;
  // The whole output is compared, so that anything written before the characters (a
  // byte order mark, an escape sequence) fails the probe as well.
  std::string ascii(128, '\0');
  for (int c = 0; c < 128; ++c) ascii[static_cast<std::size_t>(c)] = static_cast<char>(c);
  std::string converted;
  bool failed = false;
  FConverter.ConvertUntilError(ascii, converted, failed);
  FAsciiCompatible = !failed && converted == ascii;
  const SingleByteCodePage* codePage = SingleByteCodePage::Shared(targetEncoding);
  if (codePage != nullptr && codePage->Encodes()) FCodePage = codePage;
}

bool Utf8Encoder::IsValid() const { return FConverter.IsOpen(); }

bool Utf8Encoder::Append(std::string_view utf8, std::string& output,
                         const UnencodableHandler& handler) {
  StartText();
  return AppendPiece(utf8, output, handler) && FinishText(output);
}

void Utf8Encoder::StartText() {
  if (IsValid()) FConverter.Reset();
  FConverterWritesRest = false;
}

bool Utf8Encoder::AppendPiece(std::string_view utf8, std::string& output,
                              const UnencodableHandler& handler) {
  if (!IsValid()) return false;
  std::size_t pos = 0;
  while (FCodePage && !FConverterWritesRest && pos < utf8.size()) {
    pos += FCodePage->EncodeKnown(utf8.substr(pos), output);
    if (pos == utf8.size()) return true;
    // A character the table lacks: the converter writes it, or refuses it for the
    // handler to replace.
    std::size_t length = 0;
    if (!AppendReplacement(utf8, pos, length, output, handler)) return false;
    pos += length;
  }
  return ConvertPiece(utf8.substr(pos), output, handler);
}

// Converts a piece through the converter alone, unencodable characters replaced.
bool Utf8Encoder::ConvertPiece(std::string_view utf8, std::string& output,
                               const UnencodableHandler& handler) {
  std::size_t pos = 0;
  while (true) {
    bool failed = false;
    pos += FConverter.ConvertUntilError(utf8.substr(pos), output, failed, TextEnd::NotReached);
    if (!failed) return true;
    std::size_t length = 0;
    if (!AppendReplacement(utf8, pos, length, output, handler)) return false;
    pos += length;
  }
}

// Writes the character at utf8[pos], which the table lacks or the converter refused,
// setting `length` to the bytes it takes: through the converter, or else as the
// handler's replacement. False when the handler gives up or its replacement fails.
bool Utf8Encoder::AppendReplacement(std::string_view utf8, std::size_t pos, std::size_t& length,
                                    std::string& output, const UnencodableHandler& handler) {
  UnencodableCharacter character{pos, 0, 0};
  character.Length = DecodeUtf8(utf8, pos, character.CodePoint);
  length = character.Length == 0 ? 1 : character.Length;
  bool failed = false;
  FConverter.ConvertUntilError(utf8.substr(pos, length), output, failed, TextEnd::NotReached);
  if (!failed) {
    FConverterWritesRest = true;
    return true;
  }
  std::string replacement;
  if (!handler(character, replacement)) return false;
  bool replacementFailed = false;
  FConverter.ConvertUntilError(replacement, output, replacementFailed);
  return !replacementFailed;
}

bool Utf8Encoder::FinishText(std::string& output) {
  if (!IsValid()) return false;
  bool failed = false;
  FConverter.ConvertUntilError({}, output, failed);  // no input: only the return to the start
  return !failed;
}

}  // namespace faldine
