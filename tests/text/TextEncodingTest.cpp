#include "text/TextEncoding.h"

#include <gtest/gtest.h>

namespace faldine {

namespace {

bool GiveUp(const UnencodableCharacter&, std::string&) { return false; }

TEST(TextEncoding, DecodesStrictlyFromTheNamedEncoding) {
  struct Case {
    std::string_view encoding;
    std::string_view bytes;
    bool ok;
    std::string_view utf8;
  };
  const Case cases[] = {
      {"windows-1252", "\xE9\x80", true, "\xC3\xA9\xE2\x82\xAC"},
      {"ISO-8859-1", "\xE9\xA4", true, "\xC3\xA9\xC2\xA4"},
      {"UTF-16LE", std::string_view("\xE9\x00\xAC\x20", 4), true, "\xC3\xA9\xE2\x82\xAC"},
      {"utf-8", "\xC3\xA9", true, "\xC3\xA9"},
      {"windows-1252", "\x81", false, ""},  // a byte the code page leaves undefined
      {"UTF-8", "\xC3", false, ""},         // cut off
      {"UTF-16LE", std::string_view("\x00\xD8", 2), false, ""},  // lone surrogate
      {"no-such-encoding", "abc", false, ""},
      // iconv would obey these suffixes and drop or replace what it cannot convert
      {"LATIN1//", "\xE9", false, ""},
      {"WINDOWS-1252//TRANSLIT", "\xE9", false, ""},
      {"CP1252,", "\xE9", false, ""},
  };
  for (const Case& c : cases) {
    std::string utf8;
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding, utf8), c.ok) << c.encoding;
    if (c.ok) {
      EXPECT_EQ(utf8, c.utf8) << c.encoding;
    }
  }
}

TEST(TextEncoding, EncoderHandsUnencodableCharactersToTheHandler) {
  Utf8Encoder encoder("WINDOWS-1252");
  ASSERT_TRUE(encoder.IsValid());
  EXPECT_TRUE(encoder.IsAsciiCompatible());
  std::string output;
  std::vector<UnencodableCharacter> seen;
  const bool ok = encoder.Append("a\xC5\x82z\xFF", output,
                                 [&](const UnencodableCharacter& c, std::string& replacement) {
                                   seen.push_back(c);
                                   replacement = "<" + std::to_string(c.Length) + ">";
                                   return true;
                                 });
  EXPECT_TRUE(ok);
  EXPECT_EQ(output, "a<2>z<0>");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Offset, 1u);
  EXPECT_EQ(seen[0].CodePoint, U'\u0142');
  EXPECT_EQ(seen[1].Offset, 4u);
  EXPECT_EQ(seen[1].CodePoint, 0xFFu);

  output.clear();
  EXPECT_FALSE(encoder.Append("\xC5\x82", output, GiveUp));
}

TEST(TextEncoding, EncoderKnowsWhetherAsciiPassesUnchanged) {
  // ISO-2022-KR writes every ASCII character as itself, but only after an escape sequence
  // at the start of the text; UTF-7 writes some of them in base64.
  for (const char* other : {"UTF-16LE", "UTF-16", "UTF-32", "UTF-7", "UTF7", "ISO-2022-KR",
                            "ISO2022KR", "CSISO2022KR", "EBCDIC-US"}) {
    EXPECT_FALSE(Utf8Encoder(other).IsAsciiCompatible()) << other;
  }
  for (const char* compatible :
       {"ISO-8859-15", "UTF-8", "windows-1252", "Shift_JIS", "ISO-2022-JP", "EUC-KR"}) {
    EXPECT_TRUE(Utf8Encoder(compatible).IsAsciiCompatible()) << compatible;
  }
  EXPECT_FALSE(Utf8Encoder("no-such-encoding").IsValid());
  EXPECT_FALSE(Utf8Encoder("WINDOWS-1252//TRANSLIT").IsValid());
  EXPECT_FALSE(Utf8Encoder("ASCII//IGNORE").IsValid());
  std::string output;
  EXPECT_FALSE(Utf8Encoder("no-such-encoding").Append("x", output, GiveUp));
}

}  // namespace

}  // namespace faldine
