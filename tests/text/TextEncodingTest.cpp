#include "text/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
      // half-width katakana, JIS X 0212 and a C1 control
      {"EUC-JP", "\x8E\xB1\x8F\xAB\xB1\x80", true, "\xEF\xBD\xB1\xC3\xA9\xC2\x80"},
      {"EUC-KR", "\xB0\xA1\x81\x41", true,
       "\xEA\xB0\x80\xC2\x81"
       "A"},  // 0x81: a control, not a lead byte
      {"ISO-2022-JP", "a\x1B(Jb\\\x1B$@F|\x1B(B", true, "ab\xC2\xA5\xE6\x97\xA5"},
      {"ISO-2022-JP", "\x1B$BF", false, ""},  // cut off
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

// A text converted in pieces cut between characters gives the bytes of the whole text
// converted at once, even where the state runs on from one character to the next
// (ISO-2022-JP switches scripts with escape sequences).
TEST(TextEncoding, EncoderConvertsATextInPiecesAsItConvertsItWhole) {
  const std::string text = "a\xE6\x97\xA5\xE6\x9C\xAC\xC3\xA9z\xE8\xAA\x9E\xF0\x9F\x98\x80";
  const auto reference = [](const UnencodableCharacter& c, std::string& replacement) {
    replacement = "&#" + std::to_string(c.CodePoint) + ";";
    return true;
  };
  for (const char* encoding : {"ISO-2022-JP", "Shift_JIS", "windows-1252", "UTF-16LE"}) {
    Utf8Encoder encoder(encoding);
    std::string whole;
    ASSERT_TRUE(encoder.Append(text, whole, reference));
    if (std::string_view(encoding) == "ISO-2022-JP") {
      EXPECT_EQ(whole, "a\x1B$BF|K\\\x1B(B&#233;z\x1B$B8l\x1B(B&#128512;");
    }
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      const bool inCharacter =
          cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80;
      if (inCharacter) continue;
      std::string pieces;
      encoder.StartText();
      EXPECT_TRUE(encoder.AppendPiece(text.substr(0, cut), pieces, reference));
      EXPECT_TRUE(encoder.AppendPiece(text.substr(cut), pieces, reference));
      EXPECT_TRUE(encoder.FinishText(pieces));
      EXPECT_EQ(pieces, whole) << encoding << ", cut at " << cut;
    }
  }
}

// Each character goes into the set the encoding has for it: ISO-2022-JP stays in JIS X
// 0201 Roman while its characters follow; EUC-JP writes JIS X 0212 after a single shift.
TEST(TextEncoding, EncoderWritesEachCharacterInItsCharacterSet) {
  struct Case {
    std::string_view encoding;
    std::string_view utf8;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"ISO-2022-JP",
       "\xC2\xA5"
       "a\\\xE2\x80\xBE"
       "b~",
       "\x1B(J\\a\x1B(B\\\x1B(J~b\x1B(B~"},
      {"ISO-2022-JP", "\xE6\x97\xA5\n\xE8\xAA\x9E", "\x1B$BF|\x1B(B\n\x1B$B8l\x1B(B"},
      {"EUC-JP", "\xEF\xBD\xB1\xC3\xA9\xC2\x80", "\x8E\xB1\x8F\xAB\xB1\x80"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_TRUE(Utf8Encoder(c.encoding).Append(c.utf8, output, GiveUp)) << c.encoding;
    EXPECT_EQ(output, c.bytes) << c.encoding;
  }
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
