/*
 * Checks the text helpers with tables of cases: trimming, equality and ordering that fold only
 * ASCII letters, UTF-8 validation and decoding, and counting and slicing by code point. Most
 * tables mix plain ASCII with bytes above 0x7F, which must be neither folded nor trimmed, and with
 * malformed sequences, so each helper is held to byte-exact behaviour at those edges.
 */
#include "text/TextUtils.h"

#include <gtest/gtest.h>

namespace faldine {

TEST(TextUtils, TrimRemovesBlanksAndControlCharactersAtBothEndsOnly) {
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  // The view is built with an explicit length of 5 so the leading NUL byte is part of the input
  // instead of ending the literal.
  EXPECT_EQ(Trim(std::string_view("\0\x1F x\x01", 5)), "x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break space is kept
}

TEST(TextUtils, SameTextFoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameText("qorXMLimport", "QORxmlIMPORT"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("a", "a "));
  EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));  // é and É are not folded
}

TEST(TextUtils, OneOrderIgnoringCase) {
  struct Case {
    std::string_view a, b;
    int sign;
  };
  const Case cases[] = {
      {"GRILL_2", "GRILLA", -1},  // '_' sorts before 'a' once letters are folded to lower case
      {"grill", "GRILL", 0},       {"Grill", "grilla", -1}, {"b", "A", 1}, {"", "a", -1},
      {"z", "\xC3\xA9", -1},        // then by code point: é after z
      {"\xC3\xA9", "\xC3\x89", 1},  // é and É are not folded
  };
  for (const Case& c : cases) {
    const int result = CompareTextIgnoringCase(c.a, c.b);
    // (result > 0) - (result < 0) maps any negative, zero or positive result to -1, 0 or 1, so
    // only the sign of the comparison is checked, never its size.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
  }
}

TEST(TextUtils, Utf8ValidityFollowsTheStandard) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\x80", false},
      {"\xE2\x82", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextUtils, DecodeUtf8GivesTheLeadByteForEveryBrokenSequence) {
  struct Case {
    std::string_view text;
    std::size_t length;
    char32_t codePoint;
  };
  const Case cases[] = {
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xC3", 0, 0xC3},              // cut off
      {"\xE2\x82", 0, 0xE2},          // cut off
      {"\xE2\x28\xA1", 0, 0xE2},      // not a continuation byte
      {"\xC0\xAF", 0, 0xC0},          // overlong
      {"\xED\xA0\x80", 0, 0xED},      // surrogate
      {"\xF4\x90\x80\x80", 0, 0xF4},  // beyond U+10FFFF
      {"\x80", 0, 0x80},
  };
  for (const Case& c : cases) {
    char32_t codePoint = 0;
    // Decoding starts at offset 0; a returned length of 0 marks a broken sequence, and codePoint
    // is still set, to the first byte, as every failing row expects.
    EXPECT_EQ(DecodeUtf8(c.text, 0, codePoint), c.length) << c.text;
    EXPECT_EQ(codePoint, c.codePoint) << c.text;
  }
}

TEST(TextUtils, CharactersAreCountedAndCutAsCodePoints) {
  // Six code points from eleven bytes: d, a two-byte letter, j, another two-byte letter, a space
  // and a three-byte sign.
  EXPECT_EQ(CodePointCount("d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC"), 6u);
  EXPECT_EQ(CodePointCount("\xFF\xFE"), 2u);  // stray bytes count one each
  EXPECT_EQ(Utf8Mid("\xC3\xA9t\xC3\xA9", 0, 1), "\xC3\xA9");
  // The start and count are in code points; asking for 5 from position 1 is clipped to the two
  // characters left.
  EXPECT_EQ(Utf8Mid("\xC3\xA9t\xC3\xA9", 1, 5), "t\xC3\xA9");
  EXPECT_EQ(Utf8Mid("abc", 5, 2), "");
  // A four-byte sequence counts as a single character, so a count of 1 takes all four bytes.
  EXPECT_EQ(Utf8Mid("\xF0\x9F\x98\x80x", 0, 1), "\xF0\x9F\x98\x80");
}

}  // namespace faldine
