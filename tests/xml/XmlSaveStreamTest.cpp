#include "xml/XmlSaveStream.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace faldine {

namespace {

const std::string kMark = "\xEF\xBF\xBF";  // how a carriage return in character data stands
const std::string kEAcute = "\xC3\xA9";    // é in UTF-8
const std::string kLWithStroke = "\xC5\x82";
const std::string kNihon = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string kGrinning = "\xF0\x9F\x98\x80";       // U+1F600, four bytes in UTF-8

// Writes `pieces` through a stream into the file at `path` and returns what the file holds.
std::string Streamed(const std::string& path, const SavedForm& form,
                     const std::vector<std::string>& pieces, std::size_t bufferSize) {
  AtomicFileSave save;
  EXPECT_TRUE(save.Begin(path));
  XmlSaveStream stream(save, form, bufferSize);
  for (const std::string& piece : pieces) stream.write(piece.data(), piece.size());
  EXPECT_TRUE(stream.Finish());
  EXPECT_EQ(save.Commit(), ReplaceOutcome::Replaced);
  return ReadBytes(path);
}

// `text` whole, in pieces of one byte, and in two pieces cut at each byte.
std::vector<std::vector<std::string>> Cuts(const std::string& text) {
  std::vector<std::vector<std::string>> cuts = {{text}, {}};
  for (const char c : text) cuts[1].emplace_back(1, c);
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    cuts.push_back({text.substr(0, cut), text.substr(cut)});
  }
  return cuts;
}

// Wherever the pieces and the buffers end, in the middle of a character of two, three or
// four bytes or of a carriage-return mark, the file gets the bytes of the whole text.
TEST(XmlSaveStream, WritesTheSameBytesWhereverPiecesAndBuffersEnd) {
  struct Case {
    std::string name;
    std::string encoding;  // empty: UTF-8, as it comes
    std::string byteOrderMark;
    bool marked;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8", "", "", false, "<a>" + kEAcute + kMark + kNihon + kGrinning + "</a>\n",
       "<a>" + kEAcute + kMark + kNihon + kGrinning + "</a>\n"},
      {"UTF-8 with marks", "", "\xEF\xBB\xBF", true, "<a>" + kEAcute + kMark + kMark + "b" + kMark,
       "\xEF\xBB\xBF<a>" + kEAcute + "&#13;&#13;b&#13;"},
      {"windows-1252", "windows-1252", "", true,
       "<a>" + kEAcute + kMark + kLWithStroke + "\xE2\x82\xAC" + kGrinning + "</a>",
       "<a>\xE9&#13;&#322;\x80&#128512;</a>"},
      // The converter's state goes on from piece to piece: no escape sequence between
      // two characters of one script.
      {"ISO-2022-JP", "ISO-2022-JP", "", true, kNihon + kMark + kEAcute + "\xE8\xAA\x9E",
       "\x1B$BF|K\\\x1B(B&#13;&#233;\x1B$B8l\x1B(B"},
      {"UTF-16LE", "UTF-16LE", "\xFF\xFE", true, "a" + kMark + kEAcute,
       std::string("\xFF\xFE"
                   "a\0&\0#\0"
                   "1\0"
                   "3\0;\0\xE9\0",
                   16)},
  };
  TempDir dir;
  const std::string path = dir.File("data.xml");
  for (const Case& c : cases) {
    std::optional<Utf8Encoder> encoder;
    if (!c.encoding.empty()) encoder.emplace(c.encoding);
    const SavedForm form{c.byteOrderMark, encoder ? &*encoder : nullptr, c.marked};
    for (const std::size_t bufferSize :
         {std::size_t{1}, std::size_t{4}, XmlSaveStream::kBufferSize}) {
      for (const std::vector<std::string>& pieces : Cuts(c.text)) {
        SCOPED_TRACE(c.name + ", buffer of " + std::to_string(bufferSize) + ", " +
                     std::to_string(pieces.size()) + " pieces starting with " +
                     std::to_string(pieces.front().size()) + " bytes");
        EXPECT_EQ(Streamed(path, form, pieces, bufferSize), c.expected);
      }
    }
  }
}

// The write that fails is the last one: the stream does no more work, and Finish says so
// for the save not to be committed. Text that is no UTF-8 cannot be converted either.
TEST(XmlSaveStream, StopsAtTheFirstFailure) {
  TempDir dir;
  AtomicFileSave save;
  ASSERT_TRUE(save.Begin(dir.File("data.xml")));
  {
    const FailingWrites failing(1);
    XmlSaveStream stream(save, {}, 4);
    const std::string text(20, 'x');
    stream.write(text.data(), text.size());
    EXPECT_FALSE(stream.Finish());
    EXPECT_EQ(failing.Writes(), 2);
  }
  save.Abort();

  ASSERT_TRUE(save.Begin(dir.File("data.xml")));
  Utf8Encoder encoder("windows-1252");
  XmlSaveStream stream(save, {"", &encoder, false}, 4);
  stream.write(
      "a\xFF"
      "b",
      3);
  EXPECT_FALSE(stream.Finish());
  save.Abort();
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{});
}

TEST(MarkedCarriageReturns, MarksCharacterDataOnlyAndRestoresItAfterwards) {
  pugi::xml_document dom;
  ASSERT_TRUE(dom.load_string("<r a=\"&#13;\"><b>1&#13;2</b>3&#13;</r>"));
  {
    const MarkedCarriageReturns marks(dom);
    EXPECT_TRUE(marks.Any());
    EXPECT_EQ(std::string(dom.child("r").child("b").text().get()), "1" + kMark + "2");
    EXPECT_EQ(std::string(dom.child("r").last_child().value()), "3" + kMark);
    EXPECT_STREQ(dom.child("r").attribute("a").value(), "\r");
  }
  EXPECT_STREQ(dom.child("r").child("b").text().get(), "1\r2");
  EXPECT_STREQ(dom.child("r").last_child().value(), "3\r");

  pugi::xml_document plain;
  ASSERT_TRUE(plain.load_string("<r a=\"&#13;\">x</r>"));
  EXPECT_FALSE(MarkedCarriageReturns(plain).Any());
}

}  // namespace

}  // namespace faldine
