// The encoding converter of EncodingConverter.h with the Windows code page calls: text
// is decoded to UTF-16 (MultiByteToWideChar), then encoded (WideCharToMultiByte); UTF-16
// itself is handled here. Refusals follow the C library's converter of the Linux build:
// an invalid sequence, a character the target lacks (never a "best fit" look-alike),
// and the five bytes that windows-125x leave undefined, which Windows would otherwise
// pass as control characters.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

#include "text/EncodingConverter.h"

namespace faldine {

namespace {

constexpr UINT kUtf16LittleEndian = 1200;
constexpr UINT kUtf16BigEndian = 1201;

struct CodePages {
  UINT To;
  UINT From;
};

std::string LowerCase(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The number after `prefix` in `name`, when `name` is that prefix and digits only.
std::optional<UINT> NumberAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  name.remove_prefix(prefix.size());
  UINT number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return number;
}

std::optional<UINT> NamedCodePage(const std::string& name) {
  struct Name {
    std::string_view Text;
    UINT CodePage;
  };
  static constexpr Name kNames[] = {
      {"utf-8", CP_UTF8},
      {"utf8", CP_UTF8},
      {"utf-16le", kUtf16LittleEndian},
      {"utf-16be", kUtf16BigEndian},
      {"us-ascii", 20127},
      {"ascii", 20127},
      {"ansi_x3.4-1968", 20127},
      {"latin1", 28591},
      {"shift_jis", 932},
      {"sjis", 932},
      {"windows-31j", 932},
      {"euc-jp", 20932},
      {"iso-2022-jp", 50220},
      {"koi8-r", 20866},
      {"koi8-u", 21866},
      {"gbk", 936},
      {"gb2312", 936},
      {"big5", 950},
      {"euc-kr", 51949},
  };
  for (const Name& known : kNames) {
    if (known.Text == name) return known.CodePage;
  }
  for (const std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
    if (const std::optional<UINT> part = NumberAfter(name, prefix)) {
      if (*part >= 1 && *part <= 15) return 28590 + *part;
      return std::nullopt;
    }
  }
  for (const std::string_view prefix : {"windows-", "cp"}) {
    if (const std::optional<UINT> number = NumberAfter(name, prefix)) return *number;
  }
  return std::nullopt;
}

// The code page of an encoding name (any letter case); nothing when the name is unknown
// or the system lacks the code page.
std::optional<UINT> CodePageOf(std::string_view encoding) {
  const std::optional<UINT> codePage = NamedCodePage(LowerCase(encoding));
  if (!codePage) return std::nullopt;
  if (*codePage == kUtf16LittleEndian || *codePage == kUtf16BigEndian) return codePage;
  if (!::IsValidCodePage(*codePage)) return std::nullopt;
  return codePage;
}

bool IsUtf16(UINT codePage) {
  return codePage == kUtf16LittleEndian || codePage == kUtf16BigEndian;
}

// The code pages whose conversions take no flags, and so cannot report a refusal.
bool TakesNoFlags(UINT codePage) {
  return codePage == 42 || (codePage >= 50220 && codePage <= 50229) || codePage == 65000 ||
         (codePage >= 57002 && codePage <= 57011);
}

// windows-1250 to windows-1258 leave a few bytes undefined; Windows gives them the
// control characters U+0080 to U+009F, which none of their defined bytes stands for.
bool LeavesControlCharactersUndefined(UINT codePage) {
  return codePage >= 1250 && codePage <= 1258;
}

bool HasC1ControlCharacter(std::wstring_view text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x80 && c <= 0x9F; });
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool SurrogatesArePaired(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

wchar_t SwapBytes(wchar_t c) { return static_cast<wchar_t>(((c & 0xFF) << 8) | ((c >> 8) & 0xFF)); }

bool DecodeUtf16(UINT codePage, std::string_view input, std::wstring& wide) {
  if (input.size() % 2 != 0) return false;
  wide.resize(input.size() / 2);
  std::memcpy(wide.data(), input.data(), input.size());
  if (codePage == kUtf16BigEndian)
    std::transform(wide.begin(), wide.end(), wide.begin(), SwapBytes);
  return SurrogatesArePaired(wide);
}

void EncodeUtf16(UINT codePage, std::wstring wide, std::string& bytes) {
  if (codePage == kUtf16BigEndian)
    std::transform(wide.begin(), wide.end(), wide.begin(), SwapBytes);
  bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// `input` in UTF-16; false when it holds a sequence invalid in the code page.
bool Decode(UINT codePage, std::string_view input, std::wstring& wide) {
  wide.clear();
  if (input.empty()) return true;
  if (IsUtf16(codePage)) return DecodeUtf16(codePage, input, wide);
  const DWORD flags = TakesNoFlags(codePage) ? 0 : MB_ERR_INVALID_CHARS;
  const int length = static_cast<int>(input.size());
  const int size = ::MultiByteToWideChar(codePage, flags, input.data(), length, nullptr, 0);
  if (size == 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  ::MultiByteToWideChar(codePage, flags, input.data(), length, wide.data(), size);
  return !(LeavesControlCharactersUndefined(codePage) && HasC1ControlCharacter(wide));
}

// `wide` in the code page; false when it holds a character the code page lacks.
bool Encode(UINT codePage, const std::wstring& wide, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  if (IsUtf16(codePage)) {
    EncodeUtf16(codePage, wide, bytes);
    return true;
  }
  if (LeavesControlCharactersUndefined(codePage) && HasC1ControlCharacter(wide)) return false;
  const bool reportsDefault = !TakesNoFlags(codePage) && codePage != CP_UTF8;
  const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS
                      : reportsDefault    ? WC_NO_BEST_FIT_CHARS
                                          : 0;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultPointer = reportsDefault ? &usedDefault : nullptr;
  const int length = static_cast<int>(wide.size());
  const int size = ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr,
                                         usedDefaultPointer);
  if (size == 0 || usedDefault) return false;
  bytes.resize(static_cast<std::size_t>(size));
  ::WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), size, nullptr, nullptr);
  return true;
}

// How many bytes the character at `offset` of `input` takes in the code page: 0 where
// that cannot be told character by character (a code page that shifts between
// character sets).
std::size_t CharacterLength(UINT codePage, std::string_view input, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(input[offset]);
  if (codePage == CP_UTF8) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
  }
  if (IsUtf16(codePage)) {
    if (offset + 1 >= input.size()) return 2;
    const auto high =
        static_cast<unsigned char>(input[codePage == kUtf16BigEndian ? offset : offset + 1]);
    return high >= 0xD8 && high <= 0xDB ? 4 : 2;
  }
  CPINFO information;
  if (TakesNoFlags(codePage) || !::GetCPInfo(codePage, &information)) return 0;
  if (information.MaxCharSize == 1) return 1;
  if (information.MaxCharSize == 2) return ::IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
  return 0;
}

}  // namespace

EncodingConverter::~EncodingConverter() { delete static_cast<CodePages*>(FHandle); }

bool EncodingConverter::Open(std::string_view to, std::string_view from) {
  delete static_cast<CodePages*>(FHandle);
  FHandle = nullptr;
  const std::optional<UINT> target = CodePageOf(to);
  const std::optional<UINT> source = CodePageOf(from);
  if (target && source) FHandle = new CodePages{*target, *source};
  return IsOpen();
}

bool EncodingConverter::IsOpen() const { return FHandle != nullptr; }

std::size_t EncodingConverter::ConvertUntilError(std::string_view input, std::string& output,
                                                 bool& failed, TextEnd) {
  // Every code page here returns to its initial state at the end of each conversion.
  const CodePages& pages = *static_cast<const CodePages*>(FHandle);
  failed = false;
  std::wstring wide;
  std::string bytes;
  if (Decode(pages.From, input, wide) && Encode(pages.To, wide, bytes)) {
    output += bytes;
    return input.size();
  }
  // Something is refused: converted character by character up to it.
  std::size_t offset = 0;
  while (offset < input.size()) {
    const std::size_t length = CharacterLength(pages.From, input, offset);
    if (length == 0 || length > input.size() - offset ||
        !Decode(pages.From, input.substr(offset, length), wide) || !Encode(pages.To, wide, bytes)) {
      break;
    }
    output += bytes;
    offset += length;
  }
  failed = true;
  return offset;
}

void EncodingConverter::Reset() {}

std::string SystemAnsiCodePageName() {
  // A system whose ANSI code page is UTF-8 still has back-office programs that read
  // windows-1252.
  const UINT codePage = ::GetACP();
  return "WINDOWS-" + std::to_string(codePage == CP_UTF8 ? 1252 : codePage);
}

}  // namespace faldine
