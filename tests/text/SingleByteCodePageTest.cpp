#include "text/SingleByteCodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "PlatformTestSupport.h"
#include "text/EncodingConverter.h"
#include "text/TextEncoding.h"

namespace faldine {

namespace {

std::optional<SingleByteCodePage> EncodingPage(std::string_view encoding) {
  std::optional<SingleByteCodePage> page = SingleByteCodePage::Of(encoding);
  EncodingConverter encoder;
  if (page && !(OpenEncodingConverter(encoder, encoding, "UTF-8") && page->LearnEncoder(encoder))) {
    return std::nullopt;
  }
  return page;
}

std::string Decoded(const SingleByteCodePage& page, const std::string& bytes) {
  const std::optional<std::size_t> size = page.DecodedSize(bytes);
  if (!size) return "(no table)";
  std::string room = bytes;
  room.resize(*size);
  page.DecodeInPlace(room.data(), bytes.size(), *size);
  return room;
}

// Bytes the table holds, in runs of ASCII of every length from 0 to 20 between others,
// so that the word-at-a-time runs start and end at every offset.
std::string MixedText(const SingleByteCodePage& page, unsigned seed) {
  std::string known;
  for (int value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    if (page.DecodedSize(byte)) known += byte;
  }
  std::mt19937 random(seed);
  std::string text;
  for (int run = 0; run < 400; ++run) {
    text.append(static_cast<std::size_t>(run % 21), static_cast<char>('a' + run % 26));
    text += known[random() % known.size()];
  }
  return text + known;
}

}  // namespace

TEST(SingleByteCodePage, IsMadeOnlyWhereEveryByteReadsTheSameBesideAnyOther) {
  struct Case {
    std::string_view encoding;
    bool table;
    bool composes = false;  // joins a combining mark to the letter before it
  };
  const Case cases[] = {
      {"windows-1252", true},
      {"ISO-8859-15", true},
      {"KOI8-R", true},
      {"CP437", true},
      {"EUC-JP", true},  // its ASCII; a text with a multibyte character goes to the converter
      {"CP1258", false, true},
      {"UTF-16LE", false},  // ASCII is not one byte
      {"UTF-7", false},     // '+' starts base64
      {"no-such-encoding", false},
      {"WINDOWS-1252//TRANSLIT", false},
  };
  std::string skipped;
  for (const Case& c : cases) {
    const auto missing = MissingFeature(PlatformFeature::ComposingCodePage);
    if (c.composes && missing) {
      skipped += std::string(c.encoding) + ": " + *missing;
      continue;
    }
    EXPECT_EQ(EncodingPage(c.encoding).has_value(), c.table) << c.encoding;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(SingleByteCodePage, DecodesAndEncodesEveryByteAsTheConverterDoes) {
  for (const char* encoding : {"windows-1252", "ISO-8859-15", "KOI8-R", "CP437", "EUC-JP"}) {
    SCOPED_TRACE(encoding);
    const std::optional<SingleByteCodePage> page = EncodingPage(encoding);
    ASSERT_TRUE(page);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const std::string bytes = MixedText(*page, seed);
      std::string utf8;
      ASSERT_TRUE(DecodeToUtf8(bytes, encoding, utf8));
      EXPECT_EQ(Decoded(*page, bytes), utf8);

      std::string encoded;
      EXPECT_EQ(page->EncodeKnown(utf8, encoded), utf8.size());
      EXPECT_EQ(encoded, bytes);
    }
  }
}

TEST(SingleByteCodePage, StopsWhereTheTableEnds) {
  const std::optional<SingleByteCodePage> page = EncodingPage("windows-1252");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->DecodedSize("ab\x81"));  // a byte the code page leaves undefined

  std::string output;
  EXPECT_EQ(page->EncodeKnown("ab\xE2\x86\x92"
                              "c",
                              output),
            2u);  // an arrow: not in it
  EXPECT_EQ(output, "ab");
  output.clear();
  EXPECT_EQ(page->EncodeKnown("\xE2\x82\xAC\xC3", output), 3u);  // the euro, then no UTF-8
  EXPECT_EQ(output, "\x80");
}

// The encoder writes from the table and hands the rest to the converter: a character the
// code page lacks is replaced, and a character only the converter writes (shifting
// ISO-2022-JP into Japanese) has it write the rest of the text, escapes and all.
TEST(SingleByteCodePage, EncoderMixesTableAndConverterAsTheConverterAloneWrites) {
  const auto reference = [](const UnencodableCharacter& c, std::string& replacement) {
    replacement = "&#" + std::to_string(c.CodePoint) + ";";
    return true;
  };
  struct Case {
    std::string_view encoding;
    std::string_view utf8;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"windows-1252",
       "a\xE2\x86\x92"
       "b\xE2\x82\xAC",
       "a&#8594;b\x80"},
      {"ISO-2022-JP",
       "ab\xE6\x97\xA5"
       "cd",
       "ab\x1B$BF|\x1B(B"
       "cd"},
  };
  for (const Case& c : cases) {
    Utf8Encoder encoder(c.encoding);
    std::string output;
    ASSERT_TRUE(encoder.Append(c.utf8, output, reference));
    EXPECT_EQ(output, c.bytes) << c.encoding;
  }
}

}  // namespace faldine
