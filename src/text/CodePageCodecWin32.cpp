// The codecs of CodePageCodec.h with the Windows code page calls (MultiByteToWideChar,
// WideCharToMultiByte). Refusals follow the C library's converter of the Linux build: an
// invalid sequence, a character the target lacks (never a "best fit" look-alike), and the
// five bytes that windows-125x leave undefined, which Windows would otherwise pass as
// control characters.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

#include "text/CodePageCodec.h"

namespace faldine {

namespace {

// These UTF-16 and UTF-32 numbers are only matched in CodecOf, which hands them to Utf16 and Utf32
// instead of the system's conversion calls.
constexpr UINT kUtf16LittleEndian = 1200;
constexpr UINT kUtf16BigEndian = 1201;
constexpr UINT kUtf32LittleEndian = 12000;  // known to the system, but not to its calls
constexpr UINT kUtf32BigEndian = 12001;
constexpr UINT kEucJp = 20932;  // JIS X 0212 written as a lead byte and a 7-bit trail
constexpr UINT kKorean = 949;   // EUC-KR and more double-byte characters
// Starts every designation in kDesignations; Iso2022Jp::UnitLength looks for it to recognise one.
constexpr char kEscape = '\x1B';

// ---- the system's code pages ----

// The code pages whose conversions take no flags, and so cannot report a refusal.
bool TakesNoFlags(UINT codePage) {
  // SystemCodePageCodec turns these down, since DecodeCodePage and EncodeCodePage always pass a
  // flag.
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

// `bytes` in UTF-16, appended; false when they hold a sequence invalid in the code page.
bool DecodeCodePage(UINT codePage, std::string_view bytes, std::wstring& wide) {
  // Empty input returns at once: the conversion call fails on a zero length, and its zero result
  // would read as a refusal here.
  if (bytes.empty()) return true;
  const int length = static_cast<int>(bytes.size());
  // The first call only measures, with no buffer; MB_ERR_INVALID_CHARS makes it return 0 on an
  // invalid sequence instead of substituting a character, so a refusal is found before wide is
  // touched.
  const int size =
      ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (size == 0) return false;
  const std::size_t start = wide.size();
  // Grows wide by the measured size and converts straight into its tail, keeping what it already
  // held.
  wide.resize(start + static_cast<std::size_t>(size));
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data() + start,
                        size);
  return true;
}

// `wide` in the code page, appended; false when it holds a character the code page lacks.
bool EncodeCodePage(UINT codePage, std::wstring_view wide, std::string& bytes) {
  if (wide.empty()) return true;
  const bool utf8 = codePage == CP_UTF8;
  // For UTF-8 the system takes WC_ERR_INVALID_CHARS but needs a null used-default pointer; other
  // code pages get WC_NO_BEST_FIT_CHARS, so a missing character becomes the default character,
  // reported through usedDefault, rather than a look-alike.
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultPointer = utf8 ? nullptr : &usedDefault;
  const int length = static_cast<int>(wide.size());
  const int size = ::WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr,
                                         usedDefaultPointer);
  // A failed measurement or a default character refuses the whole text, and bytes stays as it was.
  if (size == 0 || usedDefault) return false;
  const std::size_t start = bytes.size();
  bytes.resize(start + static_cast<std::size_t>(size));
  ::WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data() + start, size, nullptr,
                        nullptr);
  return true;
}

// A code page the system converts itself; FMaxCharSize, from GetCPInfo, decides whether lead bytes
// are looked up at all.
class SystemCodePage : public CodePageCodec {
 public:
  SystemCodePage(UINT codePage, const CPINFO& information)
      : FCodePage(codePage), FMaxCharSize(information.MaxCharSize) {}

  std::size_t UnitLength(std::string_view bytes) const override {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // In UTF-8 the length follows the lead byte: 0xF0 and up start four bytes, 0xE0 three, 0xC0
    // two; everything else counts as one.
    if (FCodePage == CP_UTF8) {
      if (lead >= 0xF0) return 4;
      if (lead >= 0xE0) return 3;
      if (lead >= 0xC0) return 2;
      return 1;
    }
    // Only double-byte code pages ask IsDBCSLeadByteEx: a lead byte gives 2, any other byte 1,
    // without looking at the trail.
    if (FMaxCharSize == 2 && ::IsDBCSLeadByteEx(FCodePage, lead)) return 2;
    return 1;
  }

  bool Decode(std::string_view bytes, std::wstring& wide) override {
    // start marks where this call's text begins, so only newly decoded units are checked for C1
    // controls, not text wide already held: an undefined byte of windows-1252 decodes into U+0080
    // to U+009F and is refused.
    const std::size_t start = wide.size();
    return DecodeCodePage(FCodePage, bytes, wide) &&
           !(LeavesControlCharactersUndefined(FCodePage) &&
             HasC1ControlCharacter(std::wstring_view(wide).substr(start)));
  }

  bool Encode(std::wstring_view wide, std::string& bytes) override {
    // Refused before converting, since in these code pages a C1 character stands for none of the
    // defined bytes.
    if (LeavesControlCharactersUndefined(FCodePage) && HasC1ControlCharacter(wide)) return false;
    return EncodeCodePage(FCodePage, wide, bytes);
  }

 private:
  UINT FCodePage;
  UINT FMaxCharSize;
};

// ---- UTF-16 and UTF-32 ----

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A high surrogate and the low surrogate after it pass as one pair; any other surrogate refuses
// the text: D83D DE00 passes, D800 0041 and DC00 D800 do not.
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

// One character of `wide` (a surrogate pair or a single unit) from `pos` on.
std::wstring_view CharacterAt(std::wstring_view wide, std::size_t pos) {
  // A high surrogate takes the next unit along whenever one follows; at the end of the text it
  // stands alone.
  const bool pair = IsHighSurrogate(wide[pos]) && pos + 1 < wide.size();
  return wide.substr(pos, pair ? 2 : 1);
}

// Exchanges the two bytes of a 16-bit unit, so the same call serves reading and writing big-endian
// units.
wchar_t SwapBytes(wchar_t c) { return static_cast<wchar_t>(((c & 0xFF) << 8) | ((c >> 8) & 0xFF)); }

class Utf16 : public CodePageCodec {
 public:
  explicit Utf16(bool bigEndian) : FBigEndian(bigEndian) {}

  std::size_t UnitLength(std::string_view bytes) const override {
    // A single byte is a cut-off unit, so 2 is reported; otherwise a high byte (the first in
    // big-endian, the second in little-endian) in D8 to DB marks a four-byte surrogate pair.
    if (bytes.size() < 2) return 2;
    const auto high = static_cast<unsigned char>(bytes[FBigEndian ? 0 : 1]);
    return high >= 0xD8 && high <= 0xDB ? 4 : 2;
  }

  bool Decode(std::string_view bytes, std::wstring& wide) override {
    // An odd byte count cannot be whole units and is refused.
    if (bytes.size() % 2 != 0) return false;
    std::wstring units(bytes.size() / 2, L'\0');
    // The bytes are copied as they stand, which reads them as little-endian units; big-endian ones
    // are swapped afterwards, so D8 3D DE 00 becomes D83D DE00.
    std::memcpy(units.data(), bytes.data(), bytes.size());
    if (FBigEndian) std::transform(units.begin(), units.end(), units.begin(), SwapBytes);
    // Checked before anything is appended, so a refusal leaves wide as it was.
    if (!SurrogatesArePaired(units)) return false;
    wide += units;
    return true;
  }

  // Never refuses: each unit is written as two bytes, swapped for big-endian.
  bool Encode(std::wstring_view wide, std::string& bytes) override {
    std::wstring units(wide);
    if (FBigEndian) std::transform(units.begin(), units.end(), units.begin(), SwapBytes);
    bytes.append(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t));
    return true;
  }

 private:
  bool FBigEndian;
};

class Utf32 : public CodePageCodec {
 public:
  explicit Utf32(bool bigEndian) : FBigEndian(bigEndian) {}

  std::size_t UnitLength(std::string_view) const override { return 4; }

  bool Decode(std::string_view bytes, std::wstring& wide) override {
    if (bytes.size() % 4 != 0) return false;
    for (std::size_t pos = 0; pos < bytes.size(); pos += 4) {
      char32_t codePoint = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        // Reads the four bytes most significant first whatever the order: little-endian 00 F6 01
        // 00 gives 0x1F600.
        const auto byte = static_cast<unsigned char>(bytes[pos + (FBigEndian ? i : 3 - i)]);
        codePoint = (codePoint << 8) | byte;
      }
      // Code points past U+10FFFF and surrogate values have no UTF-16 form and are refused; what
      // earlier units appended stays in wide.
      if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
      AppendUtf16(codePoint, wide);
    }
    return true;
  }

  bool Encode(std::wstring_view wide, std::string& bytes) override {
    for (std::size_t pos = 0; pos < wide.size();) {
      const std::wstring_view character = CharacterAt(wide, pos);
      pos += character.size();
      char32_t codePoint = character[0];
      if (character.size() == 2) {
        // Rebuilds the code point from the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (character[1] - 0xDC00);
      }
      for (std::size_t i = 0; i < 4; ++i) {
        // Little-endian writes the lowest byte first, big-endian the highest.
        const std::size_t shift = 8 * (FBigEndian ? 3 - i : i);
        bytes += static_cast<char>((codePoint >> shift) & 0xFF);
      }
    }
    return true;
  }

 private:
  // Below U+10000 one unit; otherwise the code point less 0x10000 is split into its top and bottom
  // ten bits: 0x1F600 gives D83D DE00.
  static void AppendUtf16(char32_t codePoint, std::wstring& wide) {
    if (codePoint < 0x10000) {
      wide += static_cast<wchar_t>(codePoint);
      return;
    }
    codePoint -= 0x10000;
    wide += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    wide += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
  }

  bool FBigEndian;
};

// ---- EUC-JP and EUC-KR on their double-byte code pages ----

bool IsEucByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

// The rows of JIS X 0208 (as the 7-bit first byte of a character): the double-byte code
// page adds vendor rows that EUC-JP and ISO-2022-JP do not have.
bool IsJisX0208Row(unsigned char first) {
  return (first >= 0x21 && first <= 0x28) || (first >= 0x30 && first <= 0x74);
}

// EUC-JP or EUC-KR through the double-byte code page FCodePage: each unit is brought to the code
// page's form and back, C1 controls bypass the code page, and EUC-JP's three-byte characters
// become the page's lead byte and 7-bit trail.
class ExtendedUnixCode : public CodePageCodec {
 public:
  explicit ExtendedUnixCode(UINT codePage) : FCodePage(codePage) {}

  std::size_t UnitLength(std::string_view bytes) const override {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    // In EUC-JP single shift 3 starts three bytes and single shift 2 two; any EUC byte starts two
    // bytes in either encoding, and anything else, C1 controls included, is one.
    if (IsJapanese() && lead == kSingleShift3) return 3;
    if (IsEucByte(lead) || (IsJapanese() && lead == kSingleShift2)) return 2;
    return 1;
  }

  bool Decode(std::string_view bytes, std::wstring& wide) override {
    std::string codePageBytes;  // the run of characters not yet decoded, as the code page has them
    for (std::size_t pos = 0; pos < bytes.size();) {
      const std::string_view unit = bytes.substr(pos, UnitLength(bytes.substr(pos)));
      pos += unit.size();
      // A C1 control flushes the run gathered so far, then goes into wide as the character of the
      // same value: EUC-JP "A\x85" gives 'A' then U+0085.
      if (IsControlByte(unit)) {
        if (!DecodeCodePage(FCodePage, codePageBytes, wide)) return false;
        codePageBytes.clear();
        wide += static_cast<wchar_t>(static_cast<unsigned char>(unit[0]));
      } else if (!AppendCodePageForm(unit, codePageBytes)) {
        return false;
      }
    }
    // The rest of the run is converted in one call at the end.
    return DecodeCodePage(FCodePage, codePageBytes, wide);
  }

  bool Encode(std::wstring_view wide, std::string& bytes) override {
    for (std::size_t pos = 0; pos < wide.size();) {
      const std::wstring_view character = CharacterAt(wide, pos);
      pos += character.size();
      if (character[0] < 0x80) {
        bytes += static_cast<char>(character[0]);
      } else if (const std::string control(1, static_cast<char>(character[0]));
                 character[0] < 0xA0 && IsControlByte(control)) {
        bytes += control;
      } else if (std::string codePageBytes; !EncodeCodePage(FCodePage, character, codePageBytes) ||
                                            !AppendEucForm(codePageBytes, bytes)) {
        return false;
      }
    }
    return true;
  }

 private:
  static constexpr unsigned char kSingleShift2 = 0x8E;  // EUC-JP: a half-width katakana follows
  static constexpr unsigned char kSingleShift3 = 0x8F;  // EUC-JP: a JIS X 0212 character follows

  bool IsJapanese() const { return FCodePage == kEucJp; }

  // A C1 control character, which EUC writes as its own byte.
  bool IsControlByte(std::string_view unit) const {
    // Only a one-byte unit counts, so the lead of a longer unit is never taken for a control.
    const auto byte = static_cast<unsigned char>(unit[0]);
    return unit.size() == 1 && byte >= 0x80 && byte <= 0x9F &&
           !(IsJapanese() && (byte == kSingleShift2 || byte == kSingleShift3));
  }

  // Appends the unit in the code page's form; false when it is no valid EUC.
  bool AppendCodePageForm(std::string_view unit, std::string& codePageBytes) const {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(unit[i]); };
    bool valid = false;
    if (unit.size() == 1) {
      // A lone byte is valid only as ASCII; an EUC lead cut off at the end arrives here alone and
      // is refused.
      valid = at(0) < 0x80;
    } else if (unit.size() == 2 && at(0) == kSingleShift2) {
      // Half-width katakana: the byte after single shift 2 must lie in A1 to DF, and the pair goes
      // to the code page as it is.
      valid = at(1) >= 0xA1 && at(1) <= 0xDF;
    } else if (unit.size() == 2) {
      // A two-byte character needs an EUC trail and, in EUC-JP, a lead whose low seven bits are a
      // JIS X 0208 row: lead 0xAD gives 0x2D, outside the rows, and is refused.
      valid = IsEucByte(at(1)) && (!IsJapanese() || IsJisX0208Row(at(0) & 0x7F));
    } else if (unit.size() == 3 && IsEucByte(at(1)) && IsEucByte(at(2))) {
      // Single shift 3 is dropped and the last byte loses its high bit: 8F B0 A1 goes to the code
      // page as B0 21.
      codePageBytes += unit[1];
      codePageBytes += static_cast<char>(at(2) & 0x7F);
      return true;
    }
    if (valid) codePageBytes += unit;
    return valid;
  }

  // Appends one character the code page wrote in EUC's form; false when EUC lacks it.
  bool AppendEucForm(std::string_view codePageBytes, std::string& bytes) const {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(codePageBytes[i]); };
    if (codePageBytes.size() != 2) return codePageBytes.size() == 1 && at(0) < 0x80;
    // Half-width katakana stay as the code page wrote them, with single shift 2, when the second
    // byte is in A1 to DF.
    if (IsJapanese() && at(0) == kSingleShift2) {
      if (at(1) < 0xA1 || at(1) > 0xDF) return false;
    } else if (IsJapanese() && IsEucByte(at(0)) && at(1) >= 0x21 && at(1) <= 0x7E) {
      bytes += static_cast<char>(kSingleShift3);
      bytes += codePageBytes[0];
      bytes += static_cast<char>(at(1) | 0x80);
      return true;
    } else if (!IsEucByte(at(0)) || !IsEucByte(at(1)) ||
               (IsJapanese() && !IsJisX0208Row(at(0) & 0x7F))) {
      return false;
    }
    bytes += codePageBytes;
    return true;
  }

  UINT FCodePage;
};

// ---- ISO-2022-JP on the EUC-JP code page ----

class Iso2022Jp : public CodePageCodec {
 public:
  std::size_t UnitLength(std::string_view bytes) const override {
    // Bytes that begin an escape, or are a cut-off start of one, give that escape's length, which
    // is then longer than bytes: "\x1B$" alone gives 3.
    if (bytes[0] == kEscape) {
      for (const Designation& designation : kDesignations) {
        if (designation.Escape.starts_with(bytes.substr(0, designation.Escape.size()))) {
          return designation.Escape.size();
        }
      }
    }
    // In JIS X 0208 a character is two bytes from 0x21 to 0x7E; other bytes, and every byte of the
    // one-byte sets, are one.
    return FSet == JisX0208 && IsJisX0208Byte(bytes[0]) ? 2 : 1;
  }

  // The set carries from one call to the next, so later bytes read in the set the last escape
  // chose.
  bool Decode(std::string_view bytes, std::wstring& wide) override {
    for (std::size_t pos = 0; pos < bytes.size();) {
      const std::string_view unit = bytes.substr(pos, UnitLength(bytes.substr(pos)));
      pos += unit.size();
      if (!DecodeUnit(unit, wide)) return false;
    }
    return true;
  }

  bool Encode(std::wstring_view wide, std::string& bytes) override {
    for (std::size_t pos = 0; pos < wide.size();) {
      const std::wstring_view character = CharacterAt(wide, pos);
      pos += character.size();
      if (!EncodeCharacter(character, bytes)) return false;
    }
    return true;
  }

  bool HasShiftState() const override { return true; }
  int State() const override { return FSet; }
  // The state is the set's enum value, so SetState takes back what State gave.
  void SetState(int state) override { FSet = static_cast<CharacterSet>(state); }
  void Finish(std::string& bytes) override {
    // Writes the ASCII escape only when another set is current.
    if (FSet != Ascii) SwitchTo(Ascii, bytes);
  }

 private:
  enum CharacterSet { Ascii, JisX0201Roman, JisX0208 };
  struct Designation {
    std::string_view Escape;
    CharacterSet Set;
  };
  // The first escape of each set is the one written.
  static constexpr std::array<Designation, 4> kDesignations{{
      {"\x1B(B", Ascii},
      {"\x1B(J", JisX0201Roman},
      {"\x1B$B", JisX0208},
      {"\x1B$@", JisX0208},
  }};
  static constexpr wchar_t kYen = 0xA5;
  static constexpr wchar_t kOverline = 0x203E;

  static bool IsJisX0208Byte(char byte) { return byte >= 0x21 && byte <= 0x7E; }

  bool DecodeUnit(std::string_view unit, std::wstring& wide) {
    // An escape only changes the set and adds nothing to wide.
    for (const Designation& designation : kDesignations) {
      if (unit == designation.Escape) {
        FSet = designation.Set;
        return true;
      }
    }
    const auto byte = static_cast<unsigned char>(unit[0]);
    // Any byte with the high bit set is refused.
    if (byte >= 0x80) return false;
    if (unit.size() == 2) {
      // A JIS X 0208 pair is decoded by setting both high bits and asking the EUC-JP code page: 30
      // 21 is read as B0 A1.
      const char eucBytes[] = {static_cast<char>(byte | 0x80),
                               static_cast<char>(static_cast<unsigned char>(unit[1]) | 0x80)};
      return IsJisX0208Row(byte) && IsJisX0208Byte(unit[1]) &&
             DecodeCodePage(kEucJp, std::string_view(eucBytes, 2), wide);
    }
    // In JIS X 0201 Roman the backslash and tilde bytes read as the yen sign and overline; other
    // bytes read as ASCII.
    if (FSet == JisX0201Roman && byte == '\\') {
      wide += kYen;
    } else if (FSet == JisX0201Roman && byte == '~') {
      wide += kOverline;
    } else {
      wide += static_cast<wchar_t>(byte);
    }
    return true;
  }

  // The character's two bytes in JIS X 0208; false when the set lacks it.
  static bool JisX0208Bytes(std::wstring_view character, std::string& pair) {
    std::string eucBytes;
    // Only a two-byte answer in a JIS X 0208 row passes, so half-width katakana (lead 8E) and
    // three-byte forms fail; dropping both high bits turns B0 A1 into 30 21.
    if (!EncodeCodePage(kEucJp, character, eucBytes) || eucBytes.size() != 2) return false;
    const auto first = static_cast<unsigned char>(eucBytes[0]);
    const auto second = static_cast<unsigned char>(eucBytes[1]);
    if (!IsEucByte(first) || !IsEucByte(second) || !IsJisX0208Row(first & 0x7F)) return false;
    pair = {static_cast<char>(first & 0x7F), static_cast<char>(second & 0x7F)};
    return true;
  }

  // The character's byte in JIS X 0201 Roman: ASCII with a yen sign and an overline in
  // place of the backslash and the tilde.
  static std::optional<char> RomanByte(wchar_t c) {
    if (c == kYen) return '\\';
    if (c == kOverline) return '~';
    if (c < 0x80 && c != '\\' && c != '~') return static_cast<char>(c);
    return std::nullopt;
  }

  // Writes the character in the current set where it has it, else switches to the first
  // set that has it: ASCII, JIS X 0201 Roman, JIS X 0208.
  bool EncodeCharacter(std::wstring_view character, std::string& bytes) {
    const wchar_t c = character[0];
    std::string pair;
    // The current set is tried first, so no escape is written when it holds the character: from
    // ASCII, a yen sign then "A" writes ESC ( J, a backslash byte, then "A".
    if (FSet == JisX0201Roman && RomanByte(c)) {
      bytes += *RomanByte(c);
    } else if (FSet == JisX0208 && JisX0208Bytes(character, pair)) {
      bytes += pair;
    } else if (c < 0x80) {
      if (FSet != Ascii) SwitchTo(Ascii, bytes);
      bytes += static_cast<char>(c);
    } else if (RomanByte(c)) {
      SwitchTo(JisX0201Roman, bytes);
      bytes += *RomanByte(c);
    } else if (JisX0208Bytes(character, pair)) {
      SwitchTo(JisX0208, bytes);
      bytes += pair;
    } else {
      // Nothing is written for a refused character, but sets switched for earlier characters of
      // the call stay current.
      return false;
    }
    return true;
  }

  void SwitchTo(CharacterSet set, std::string& bytes) {
    // The first escape listed for the set is written, so JIS X 0208 is designated with ESC $ B.
    const auto designation = std::find_if(kDesignations.begin(), kDesignations.end(),
                                          [&](const Designation& d) { return d.Set == set; });
    bytes += designation->Escape;
    FSet = set;
  }

  // The set in use, shared by Decode and Encode; it starts as ASCII.
  CharacterSet FSet = Ascii;
};

// ---- names ----

std::string LowerCase(std::string_view name) {
  std::string lower(name);
  // Each byte is cast to unsigned char before std::tolower, so bytes above 0x7F never reach it as
  // negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The number after `prefix` in `name`, when `name` is that prefix and digits only.
std::optional<UINT> NumberAfter(std::string_view name, std::string_view prefix) {
  // A bare prefix has no number and is refused rather than read as 0.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  name.remove_prefix(prefix.size());
  UINT number = 0;
  // from_chars must use up the rest: "cp1252" gives 1252, while "cp12x", a sign, or a number too
  // large for UINT give nothing.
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
      {"utf-32le", kUtf32LittleEndian},
      {"utf-32be", kUtf32BigEndian},
      {"us-ascii", 20127},
      {"ascii", 20127},
      {"ansi_x3.4-1968", 20127},
      {"latin1", 28591},
      {"shift_jis", 932},
      {"sjis", 932},
      {"windows-31j", 932},
      {"koi8-r", 20866},
      {"koi8-u", 21866},
      {"gbk", 936},
      {"gb2312", 936},
      {"big5", 950},
  };
  // Compared exactly, so the name must already be lowered, as CodecOf does.
  for (const Name& known : kNames) {
    if (known.Text == name) return known.CodePage;
  }
  for (const std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
    // iso-8859-N gives 28590 + N, so iso-8859-2 gives 28592; N outside 1 to 15 gives nothing at
    // once, without trying the later prefixes.
    if (const std::optional<UINT> part = NumberAfter(name, prefix)) {
      if (*part >= 1 && *part <= 15) return 28590 + *part;
      return std::nullopt;
    }
  }
  for (const std::string_view prefix : {"windows-", "cp"}) {
    // windows-N and cpN give N as it stands; whether the system has that code page is left to
    // SystemCodePageCodec.
    if (const std::optional<UINT> number = NumberAfter(name, prefix)) return *number;
  }
  return std::nullopt;
}

std::unique_ptr<CodePageCodec> SystemCodePageCodec(UINT codePage) {
  CPINFO information;
  // Refused when the code page cannot report refusals, the system does not have it, or its
  // information cannot be read.
  if (TakesNoFlags(codePage) || !::IsValidCodePage(codePage) ||
      !::GetCPInfo(codePage, &information)) {
    return nullptr;
  }
  return std::make_unique<SystemCodePage>(codePage, information);
}

}  // namespace

std::unique_ptr<CodePageCodec> CodecOf(std::string_view encoding) {
  const std::string name = LowerCase(encoding);
  // EUC-JP and ISO-2022-JP both rest on the EUC-JP code page, EUC-KR on the Korean one; without it
  // there is no codec for them.
  const bool japanese = name == "euc-jp" || name == "iso-2022-jp";
  const UINT doubleByte = japanese ? kEucJp : kKorean;
  if ((japanese || name == "euc-kr") && !::IsValidCodePage(doubleByte)) return nullptr;
  if (name == "iso-2022-jp") return std::make_unique<Iso2022Jp>();
  if (japanese || name == "euc-kr") return std::make_unique<ExtendedUnixCode>(doubleByte);
  const std::optional<UINT> codePage = NamedCodePage(name);
  if (!codePage) return nullptr;
  // UTF-16 and UTF-32 get their own codecs; every other named code page goes to
  // SystemCodePageCodec, which may still refuse it.
  if (*codePage == kUtf16LittleEndian || *codePage == kUtf16BigEndian) {
    return std::make_unique<Utf16>(*codePage == kUtf16BigEndian);
  }
  if (*codePage == kUtf32LittleEndian || *codePage == kUtf32BigEndian) {
    return std::make_unique<Utf32>(*codePage == kUtf32BigEndian);
  }
  return SystemCodePageCodec(*codePage);
}

}  // namespace faldine
