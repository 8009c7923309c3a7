#include "text/TextEncoding.h"

#include <errno.h>
#include <iconv.h>

#include "text/TextUtils.h"

namespace faldine {

namespace {

const iconv_t kInvalidDescriptor = reinterpret_cast<iconv_t>(-1);

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An encoding name as XML allows it: [A-Za-z][A-Za-z0-9._-]*. Anything else, such as
// iconv's suffixes ("//TRANSLIT", "//IGNORE", a trailing ','), would change what
// iconv does instead of naming an encoding.
bool IsLegalEncodingName(std::string_view name) {
  if (name.empty() || !IsAsciiLetter(name.front())) return false;
  for (const char c : name) {
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') {
      return false;
    }
  }
  return true;
}

// A converter between two encodings; invalid when either name is not a legal encoding
// name or iconv does not know it.
iconv_t OpenConverter(std::string_view to, std::string_view from) {
  if (!IsLegalEncodingName(to) || !IsLegalEncodingName(from)) return kInvalidDescriptor;
  return iconv_open(std::string(to).c_str(), std::string(from).c_str());
}

// Runs iconv over `input`, appending to `output`, then returns the converter to its
// initial state. Stops at the first sequence that cannot be converted (invalid in the
// source, unencodable in the target, or cut off at the end) and returns its offset with
// `failed` set; returns input.size() when everything was converted.
std::size_t ConvertUntilError(iconv_t descriptor, std::string_view input, std::string& output,
                              bool& failed) {
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  failed = false;
  bool flushed = false;
  while (!flushed) {
    const std::size_t used = output.size();
    output.resize(used + inLeft + inLeft / 2 + 64);
    char* out = output.data() + used;
    std::size_t outLeft = output.size() - used;
    const bool flushing = inLeft == 0;
    const std::size_t result = flushing ? iconv(descriptor, nullptr, nullptr, &out, &outLeft)
                                        : iconv(descriptor, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    output.resize(output.size() - outLeft);
    if (result != static_cast<std::size_t>(-1)) {
      flushed = flushing;
    } else if (error != E2BIG) {
      failed = true;
      return input.size() - inLeft;
    }
  }
  return input.size();
}

}  // namespace

bool IsUtf8EncodingName(std::string_view name) {
  return SameText(name, "UTF-8") || SameText(name, "UTF8");
}

bool DecodeToUtf8(std::string_view text, std::string_view encoding, std::string& utf8) {
  utf8.clear();
  if (IsUtf8EncodingName(encoding)) {
    utf8.assign(text);
    return IsValidUtf8(utf8);
  }
  const iconv_t descriptor = OpenConverter("UTF-8", encoding);
  if (descriptor == kInvalidDescriptor) return false;
  bool failed = false;
  utf8.reserve(text.size() + text.size() / 2);
  ConvertUntilError(descriptor, text, utf8, failed);
  iconv_close(descriptor);
  // iconv converts into valid UTF-8 only, but a source encoding may map bytes to
  // characters UTF-8 does not allow (lone surrogates of a broken UTF-16 text).
  return !failed && IsValidUtf8(utf8);
}

Utf8Encoder::Utf8Encoder(std::string_view targetEncoding)
    : FDescriptor(OpenConverter(targetEncoding, "UTF-8")) {
  if (!IsValid()) return;
  // The whole output is compared, so that anything written before the characters (a
  // byte order mark, an escape sequence) fails the probe as well.
  std::string ascii(128, '\0');
  for (int c = 0; c < 128; ++c) ascii[static_cast<std::size_t>(c)] = static_cast<char>(c);
  std::string converted;
  bool failed = false;
  ConvertUntilError(static_cast<iconv_t>(FDescriptor), ascii, converted, failed);
  FAsciiCompatible = !failed && converted == ascii;
}

Utf8Encoder::~Utf8Encoder() {
  if (IsValid()) iconv_close(static_cast<iconv_t>(FDescriptor));
}

bool Utf8Encoder::IsValid() const {
  return static_cast<iconv_t>(FDescriptor) != kInvalidDescriptor;
}

bool Utf8Encoder::Append(std::string_view utf8, std::string& output,
                         const UnencodableHandler& handler) {
  if (!IsValid()) return false;
  const auto descriptor = static_cast<iconv_t>(FDescriptor);
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);  // start from the initial state
  std::size_t pos = 0;
  std::string replacement;
  while (true) {
    bool failed = false;
    pos += ConvertUntilError(descriptor, utf8.substr(pos), output, failed);
    if (!failed) return true;
    UnencodableCharacter character{pos, 0, 0};
    character.Length = DecodeUtf8(utf8, pos, character.CodePoint);
    replacement.clear();
    if (!handler(character, replacement)) return false;
    bool replacementFailed = false;
    ConvertUntilError(descriptor, replacement, output, replacementFailed);
    if (replacementFailed) return false;
    pos += character.Length == 0 ? 1 : character.Length;
  }
}

}  // namespace faldine
