/*
 * Tests a scanner that splits XML text into regions (markup, attribute values, text, comments,
 * CDATA, processing instructions, DOCTYPE) by byte offsets. Segments drains Next into kind and
 * substring pairs, and the tests compare these lists or ask RegionAt for single offsets.
 */
#include "xml/XmlMarkupScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Region = XmlMarkupScanner::Region;

// Each segment holds Begin and End offsets into `xml`, so End minus Begin is the length of its
// substring.
std::vector<std::pair<Region, std::string>> Segments(std::string_view xml) {
  std::vector<std::pair<Region, std::string>> result;
  XmlMarkupScanner scanner(xml);
  XmlMarkupScanner::Segment segment;
  while (scanner.Next(segment)) {
    result.emplace_back(segment.Kind,
                        std::string(xml.substr(segment.Begin, segment.End - segment.Begin)));
  }
  return result;
}

TEST(XmlMarkupScanner, SplitsTextIntoRegions) {
  const std::string_view xml =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ELEMENT r ANY>]><r a=\"1>2\" b='' c='x\"y'>"
      "t&amp;<!-- c > d --><![CDATA[<z>]]><e/></r>";
  // Quotes stay in Markup and only the value between them is AttributeValue. A '>' inside a value
  // or comment ends nothing, and the empty b='' gives no value segment, leaving two Markup
  // segments side by side.
  const std::vector<std::pair<Region, std::string>> expected = {
      {Region::ProcessingInstruction, "<?xml version=\"1.0\"?>"},
      {Region::Doctype, "<!DOCTYPE r [<!ELEMENT r ANY>]>"},
      {Region::Markup, "<r a=\""},
      {Region::AttributeValue, "1>2"},
      {Region::Markup, "\" b='"},
      {Region::Markup, "' c='"},
      {Region::AttributeValue, "x\"y"},
      {Region::Markup, "'>"},
      {Region::Text, "t&amp;"},
      {Region::Comment, "<!-- c > d -->"},
      {Region::CData, "<![CDATA[<z>]]>"},
      {Region::Markup, "<e/>"},
      {Region::Markup, "</r>"},
  };
  EXPECT_EQ(Segments(xml), expected);
}

TEST(XmlMarkupScanner, TellsTheRegionOfAnOffsetMovingForward) {
  // The offsets are asked in increasing order; the last one is the '>' of </r>.
  const std::string_view xml = "<r a=\"v\">text<!--c--></r>";
  XmlMarkupScanner scanner(xml);
  EXPECT_EQ(scanner.RegionAt(1), Region::Markup);
  EXPECT_EQ(scanner.RegionAt(xml.find('v')), Region::AttributeValue);
  EXPECT_EQ(scanner.RegionAt(xml.find("text")), Region::Text);
  EXPECT_EQ(scanner.RegionAt(xml.find("c-")), Region::Comment);
  EXPECT_EQ(scanner.RegionAt(xml.size() - 1), Region::Markup);
}

TEST(XmlMarkupScanner, UnterminatedConstructsRunToTheEnd) {
  EXPECT_EQ(Segments("<!-- open").back().first, Region::Comment);
  EXPECT_EQ(Segments("<r a=\"open").back(),
            std::make_pair(Region::AttributeValue, std::string("open")));
  EXPECT_EQ(Segments("<r").back().first, Region::Markup);
}

}  // namespace
