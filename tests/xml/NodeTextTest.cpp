/*
 * Tests the XPath text readers against one fixture document. SelectNodeText trims and reads the
 * descendant text of the first selected node, SelectNodeValue tells a missing node from an empty
 * one, and the Required and Untrimmed variants raise on a missing node or keep whitespace. The
 * fixture mixes processing instructions, a comment, CDATA and nested elements. Invalid or
 * non-node-set expressions read as empty or missing instead of failing, and plain paths are
 * checked to select the same nodes as their XPath form.
 */
#include "xml/XmlNodeText.h"

#include <gtest/gtest.h>

namespace faldine {

namespace {

class NodeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With parse_pi, the processing instructions stay in the tree, so the tests show that an
    // instruction named dup or c is never taken for an element.
    ASSERT_TRUE(FDom.load_string(R"(<root>
        <blank>   </blank>
        <empty/>
        <?dup instruction?><dup>first</dup><dup>second</dup>
        <mixed>  one <b>two</b><!-- not text --><![CDATA[ three ]]> <i><j>four</j></i>  </mixed>
        <a id=" 7 "><c>in first a, no b</c></a>
        <a><b><c>under second a</c></b></a>
        <a><b><?c instruction?><c>under third a</c></b></a>
      </root>)",
                                 pugi::parse_default | pugi::parse_pi));
    // FRoot is a handle into FDom and is valid only while FDom holds this tree.
    FRoot = FDom.document_element();
  }
  pugi::xml_document FDom;
  pugi::xml_node FRoot;
};

TEST_F(NodeTextTest, ReadsTrimmedTextOfTheFirstSelectedNode) {
  struct Case {
    std::string_view xpath;
    std::string_view text;
  };
  // In "mixed", the comment is left out while the CDATA text and the nested elements' text are
  // read, and the spaces between the pieces come out single, unlike in the untrimmed reader below.
  const Case cases[] = {
      {"blank", ""},
      {"empty", ""},
      {"missing", ""},
      {"dup", "first"},
      {"dup[2]", "second"},
      {"mixed", "one two three four"},
      {"a/b/c", "under second a"},  // the first a has no b: document order decides
      {"./a/b/c", "under second a"},
      {"a/@id", "7"},
      {"/root/dup", "first"},
      {"count(dup)", ""},  // no node set
      {"dup[", ""},        // invalid
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectNodeText(FRoot, c.xpath), c.text) << c.xpath;
}

TEST_F(NodeTextTest, OnlyAnElementIsAContext) {
  // The document node, a text node and a null node all give empty text, even for an absolute path
  // that finds /root/dup from the root element.
  EXPECT_EQ(SelectNodeText(FDom, "/root/dup"), "");
  EXPECT_EQ(SelectNodeText(SelectSingleNode(FRoot, "dup").node().first_child(), "/root/dup"), "");
  EXPECT_EQ(SelectNodeText(pugi::xml_node(), "dup"), "");
  EXPECT_EQ(SelectNodes(FDom, "/root/dup").size(), 0u);
}

TEST_F(NodeTextTest, SelectNodeValueTellsMissingFromEmpty) {
  // A missing node and an invalid expression both give nullopt, while an empty or blank element
  // gives an empty string.
  EXPECT_EQ(SelectNodeValue(FRoot, "missing"), std::nullopt);
  EXPECT_EQ(SelectNodeValue(FRoot, "empty"), "");
  EXPECT_EQ(SelectNodeValue(FRoot, "blank"), "");
  EXPECT_EQ(SelectNodeValue(FRoot, "dup"), "first");
  EXPECT_EQ(SelectNodeValue(FRoot, "dup["), std::nullopt);
}

TEST_F(NodeTextTest, NodeTextOfAnyNode) {
  EXPECT_EQ(NodeText(pugi::xml_node()), "");
  EXPECT_EQ(NodeText(FRoot.child("mixed")), "one two three four");
  // From a text node, NodeText reads that node's own text.
  EXPECT_EQ(NodeText(SelectSingleNode(FRoot, "dup").node().first_child()), "first");
}

TEST_F(NodeTextTest, ChildTextsReadsWhatSelectNodeTextReadsForEachName) {
  const std::array<std::string_view, 5> names = {"mixed", "dup", "missing", "blank", "empty"};
  // ChildTexts takes a fixed number of names and gives back one text per name, in the same
  // positions.
  const std::array<std::string, 5> texts = ChildTexts(FRoot, names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(texts[i], SelectNodeText(FRoot, names[i])) << names[i];
  }
  EXPECT_EQ(texts[1], "first");  // not the processing instruction named "dup" before it
  // From the document node, even its child root reads as empty, since only an element is a
  // context.
  EXPECT_EQ(ChildTexts<1>(FDom, {"root"}), (std::array<std::string, 1>{""}));
}

TEST_F(NodeTextTest, PlainPathsAndXPathSelectTheSameNodesInTheSameOrder) {
  for (const std::string_view path : {"a/b/c", "a", "dup", "a/c", "none/b"}) {
    const pugi::xpath_node_set walked = SelectNodes(FRoot, path);
    // The path with "./" in front is evaluated as XPath, and the bare path must give the same
    // nodes index by index: one c for "a/c", and none at all for "none/b".
    const pugi::xpath_node_set evaluated = SelectNodes(FRoot, "./" + std::string(path));
    ASSERT_EQ(walked.size(), evaluated.size()) << path;
    for (std::size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].node(), evaluated[i].node()) << path;
    }
  }
}

TEST_F(NodeTextTest, NodeSetsComeInDocumentOrder) {
  // The union names dup[2] first, yet the set comes back in document order.
  const pugi::xpath_node_set selected = SelectNodes(FRoot, "dup[2] | dup[1]");
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(NodeText(selected[0].node()), "first");
  EXPECT_EQ(NodeText(selected[1].node()), "second");
}

TEST_F(NodeTextTest, RequiredNodeTextRaisesForAMissingNode) {
  // An empty element is present, so it gives empty text; only an absent node raises.
  EXPECT_EQ(RequiredNodeText(FRoot, "empty"), "");
  EXPECT_THROW(RequiredNodeText(FRoot, "missing"), EMissingElement);
}

TEST(UntrimmedNodeTextTest, KeepsBlanksAndControlCharactersAtBothEnds) {
  pugi::xml_document dom;
  // The CR is written as a character reference because the parser turns a literal CR into a line
  // feed, and the untrimmed reader must keep it at the end.
  ASSERT_TRUE(
      dom.load_string("<root><id> 07\t</id><id>second</id><blank>   </blank><empty/>"
                      "<mixed> one <b>two </b><![CDATA[ three ]]></mixed>"
                      "<cr>7&#13;</cr><a id=\" 7 \"/></root>"));
  const pugi::xml_node root = dom.document_element();
  const struct {
    std::string_view XPath;
    std::optional<std::string> Value;
  } cases[] = {
      {"id", " 07\t"},        {"id[2]", "second"},
      {"blank", ""},  // white space alone is no text node
      {"empty", ""},          {"mixed", " one two  three "},
      {"cr", "7\r"},          {"a/@id", " 7 "},
      {"id/text()", " 07\t"}, {"missing", std::nullopt},
      {"id[", std::nullopt},  // invalid
  };
  // Each case is read twice: the optional reader gives the value or nullopt, and the required
  // reader gives the same value or raises EMissingElement where the optional one gave nullopt.
  for (const auto& c : cases) {
    EXPECT_EQ(SelectUntrimmedNodeValue(root, c.XPath), c.Value) << c.XPath;
    if (c.Value) {
      EXPECT_EQ(RequiredUntrimmedNodeText(root, c.XPath), *c.Value) << c.XPath;
    } else {
      EXPECT_THROW(RequiredUntrimmedNodeText(root, c.XPath), EMissingElement) << c.XPath;
    }
  }
  EXPECT_EQ(SelectUntrimmedNodeValue(pugi::xml_node(), "id"), std::nullopt);
}

}  // namespace

}  // namespace faldine
