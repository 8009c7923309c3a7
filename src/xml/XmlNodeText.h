// Selecting nodes of a document by XPath 1.0 and reading their text.
//
// The text of a node is the character data (text and CDATA) of the node and all its
// descendants in document order, trimmed of characters of code 32 or less at both
// ends only. A context that is not an element, an XPath that is invalid or selects
// nothing: all read as nothing selected, and none of them raises. Every XPath is
// compiled once and kept; a plain relative path of element names ("a/b/c") is walked
// directly without evaluating XPath.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace faldine {

// The text of the first node (in document order) that `xpath` selects relative to
// the element `context`; the empty text when nothing is selected.
std::string SelectNodeText(pugi::xml_node context, std::string_view xpath);

// As SelectNodeText, but nothing selected gives no value, so that a missing element
// can be told from an empty one.
std::optional<std::string> SelectNodeValue(pugi::xml_node context, std::string_view xpath);

// The text of `node`; the empty text for a null node.
std::string NodeText(pugi::xml_node node);

// The texts that SelectNodeText(element, names[i]) gives for each plain element name,
// read in one walk over the element's children: for the elements read field by field
// in large numbers (shifts, segments).
template <std::size_t N>
std::array<std::string, N> ChildTexts(pugi::xml_node element,
                                      const std::array<std::string_view, N>& names) {
  std::array<std::string, N> texts;
  std::array<bool, N> found{};
  if (element.type() != pugi::node_element) return texts;
  for (const pugi::xml_node child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    for (std::size_t i = 0; i < N; ++i) {
      if (!found[i] && name == names[i]) {
        texts[i] = NodeText(child);
        found[i] = true;
      }
    }
  }
  return texts;
}

// The first node (in document order) that `xpath` selects relative to the element
// `context`; a null node when nothing is selected.
pugi::xpath_node SelectSingleNode(pugi::xml_node context, std::string_view xpath);

// Every node that `xpath` selects relative to the element `context`, in document order.
pugi::xpath_node_set SelectNodes(pugi::xml_node context, std::string_view xpath);

// Raised by the readers of elements that must be present.
class EMissingElement : public std::runtime_error {
 public:
  explicit EMissingElement(std::string_view xpath);
};

// The text of the first node `xpath` selects; raises EMissingElement when none is.
std::string RequiredNodeText(pugi::xml_node context, std::string_view xpath);

// The readers of untrimmed text: the text of the first node (in document order) that
// `xpath` selects relative to the element `context`, with its leading and trailing
// blanks and control characters kept. For the few values a reader compares as they
// stand in the document.
//
// No value when nothing is selected.
std::optional<std::string> SelectUntrimmedNodeValue(pugi::xml_node context, std::string_view xpath);
// Raises EMissingElement when nothing is selected.
std::string RequiredUntrimmedNodeText(pugi::xml_node context, std::string_view xpath);

}  // namespace faldine
