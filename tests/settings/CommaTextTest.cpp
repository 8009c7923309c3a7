/*
 * Checks the conversion between a list of names and a single comma text: writing it, reading it,
 * and the round trip between the two. Writing quotes a name only when it is empty or holds a
 * blank, comma, quote or control character, and doubles any quote inside it. Reading splits at
 * commas and blanks outside quotes, and keeps the empty names that lie between commas.
 */
#include "settings/CommaText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace faldine {

namespace {

using Names = std::vector<std::string>;

TEST(CommaText, NamesWithBlanksCommasQuotesOrControlsAreQuoted) {
  struct Case {
    Names names;
    std::string text;
  };
  // Non-ASCII bytes such as UTF-8 letters are not a reason to quote, so "caf\xC3\xA9" is written
  // as it stands.
  const Case cases[] = {
      {{}, ""},
      {{"12", "14"}, "12,14"},
      {{"Site 1", "12"}, "\"Site 1\",12"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"caf\xC3\xA9"}, "caf\xC3\xA9"},
      {{""}, "\"\""},
      {{"a", ""}, "a,\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ListToCommaText(c.names), c.text) << c.text;
}

TEST(CommaText, ReadingSplitsAtCommasAndBlanksOutsideQuotes) {
  struct Case {
    std::string text;
    Names names;
  };
  // A closing quote ends a name even when text follows it, so "\"a\"b" gives two names. A quote
  // inside an unquoted name stays as it is, and an unclosed quote runs to the end of the text.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"12,14", {"12", "14"}},
      {"a b", {"a", "b"}},
      {"  a , b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"Site 1\",x", {"Site 1", "x"}},
      {"\"a \"\"b\"\", c\"", {"a \"b\", c"}},
      {"\"\"", {""}},
      {"\"a\"b", {"a", "b"}},
      {"a\"b", {"a\"b"}},
      {"\"unclosed b", {"unclosed b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommaTextToList(c.text), c.names) << c.text;
}

TEST(CommaText, EveryListReadsBackAsWritten) {
  const std::vector<Names> cases = {
      {},
      {"12", "14"},
      {"Site 1", "Site, 2", "\"quoted\"", "a\"b"},
      {"", "x", ""},
      {""},
      {" padded ", "line\r\nbreak"},
      {"caf\xC3\xA9", "\xE2\x82\xAC 5"},
  };
  for (const Names& names : cases) EXPECT_EQ(CommaTextToList(ListToCommaText(names)), names);
}

}  // namespace

}  // namespace faldine
