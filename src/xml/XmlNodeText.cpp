#include "xml/XmlNodeText.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "text/TextUtils.h"

namespace faldine {

namespace {

// An XPath prepared for repeated use: either the element names of a plain relative
// path, or the compiled query (null when the XPath is invalid).
struct PreparedPath {
  std::vector<std::string> Steps;
  std::unique_ptr<pugi::xpath_query> Query;
};

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameCharacter(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The element names of "name/name/...", or nothing when the XPath is anything else
// (absolute, with axes, predicates, functions, wildcards or prefixes).
std::vector<std::string> PlainPathSteps(std::string_view xpath) {
  std::vector<std::string> steps;
  while (true) {
    const std::size_t slash = xpath.find('/');
    const std::string_view step = xpath.substr(0, slash);
    if (step.empty() || !IsNameStart(static_cast<unsigned char>(step.front()))) return {};
    for (const char c : step) {
      if (!IsNameCharacter(static_cast<unsigned char>(c))) return {};
    }
    steps.emplace_back(step);
    if (slash == std::string_view::npos) return steps;
    xpath.remove_prefix(slash + 1);
  }
}

std::unique_ptr<pugi::xpath_query> CompileQuery(std::string_view xpath) {
  try {
    auto query = std::make_unique<pugi::xpath_query>(std::string(xpath).c_str());
    if (*query) return query;
  } catch (const std::exception&) {
    // An invalid XPath selects nothing.
  }
  return nullptr;
}

struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

const PreparedPath& Prepare(std::string_view xpath) {
  thread_local std::unordered_map<std::string, PreparedPath, TransparentHash, std::equal_to<>>
      cache;
  if (const auto found = cache.find(xpath); found != cache.end()) return found->second;
  PreparedPath prepared{PlainPathSteps(xpath), nullptr};
  if (prepared.Steps.empty()) prepared.Query = CompileQuery(xpath);
  return cache.emplace(std::string(xpath), std::move(prepared)).first->second;
}

// Calls `visit` for every element that the steps from `index` on reach below `node`,
// in document order, until `visit` returns false. Returns false when it was stopped.
bool WalkSteps(pugi::xml_node node, const std::vector<std::string>& steps, std::size_t index,
               const std::function<bool(pugi::xml_node)>& visit) {
  const bool last = index + 1 == steps.size();
  for (const pugi::xml_node child : node.children(steps[index].c_str())) {
    // A name step matches elements only: a processing instruction has a name too.
    if (child.type() != pugi::node_element) continue;
    if (last ? !visit(child) : !WalkSteps(child, steps, index + 1, visit)) return false;
  }
  return true;
}

bool IsCharacterData(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The untrimmed text of the node and all its descendants, walked without recursion
// so that no nesting depth can exhaust the stack.
std::string DescendantText(pugi::xml_node node) {
  std::string text;
  pugi::xml_node current = node.first_child();
  while (current && current != node) {
    if (IsCharacterData(current)) text += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current != node && !current.next_sibling()) current = current.parent();
    if (current != node) current = current.next_sibling();
  }
  return text;
}

// The text of a node as it stands in the document: a view into the DOM when the node
// is no element or holds at most one text child, so that the common case builds no
// string; otherwise its descendants' text, built in `buffer`.
std::string_view UntrimmedText(pugi::xml_node node, std::string& buffer) {
  if (!node) return {};
  if (node.type() != pugi::node_element && node.type() != pugi::node_document) {
    return node.value();
  }
  const pugi::xml_node child = node.first_child();
  if (!child) return {};
  if (IsCharacterData(child) && !child.next_sibling()) return child.value();
  buffer = DescendantText(node);
  return buffer;
}

// The text of a selected attribute or node, trimmed or as it stands.
enum class Trimming { Trimmed, Untrimmed };

std::string TextOf(const pugi::xpath_node& selected, Trimming trimming) {
  std::string buffer;
  const std::string_view text = selected.attribute()
                                    ? std::string_view(selected.attribute().value())
                                    : UntrimmedText(selected.node(), buffer);
  return std::string(trimming == Trimming::Trimmed ? Trim(text) : text);
}

}  // namespace

std::string NodeText(pugi::xml_node node) {
  std::string buffer;
  return std::string(Trim(UntrimmedText(node, buffer)));
}

pugi::xpath_node SelectSingleNode(pugi::xml_node context, std::string_view xpath) {
  if (context.type() != pugi::node_element) return {};
  const PreparedPath& prepared = Prepare(xpath);
  if (!prepared.Steps.empty()) {
    pugi::xml_node first;
    WalkSteps(context, prepared.Steps, 0, [&](pugi::xml_node found) {
      first = found;
      return false;
    });
    return pugi::xpath_node(first);
  }
  if (!prepared.Query) return {};
  try {
    return prepared.Query->evaluate_node(context);
  } catch (const std::exception&) {
    return {};  // the XPath gives no node set ("count(a)")
  }
}

pugi::xpath_node_set SelectNodes(pugi::xml_node context, std::string_view xpath) {
  if (context.type() != pugi::node_element) return {};
  const PreparedPath& prepared = Prepare(xpath);
  if (!prepared.Steps.empty()) {
    std::vector<pugi::xpath_node> found;
    WalkSteps(context, prepared.Steps, 0, [&](pugi::xml_node node) {
      found.emplace_back(node);
      return true;
    });
    return pugi::xpath_node_set(found.data(), found.data() + found.size(),
                                pugi::xpath_node_set::type_sorted);
  }
  if (!prepared.Query) return {};
  try {
    pugi::xpath_node_set selected = prepared.Query->evaluate_node_set(context);
    selected.sort();  // a union or a reverse axis may give another order
    return selected;
  } catch (const std::exception&) {
    return {};
  }
}

namespace {

std::optional<std::string> SelectValue(pugi::xml_node context, std::string_view xpath,
                                       Trimming trimming) {
  const pugi::xpath_node selected = SelectSingleNode(context, xpath);
  if (!selected) return std::nullopt;
  return TextOf(selected, trimming);
}

std::string RequiredText(pugi::xml_node context, std::string_view xpath, Trimming trimming) {
  std::optional<std::string> value = SelectValue(context, xpath, trimming);
  if (!value) throw EMissingElement(xpath);
  return std::move(*value);
}

}  // namespace

std::string SelectNodeText(pugi::xml_node context, std::string_view xpath) {
  return TextOf(SelectSingleNode(context, xpath), Trimming::Trimmed);
}

std::optional<std::string> SelectNodeValue(pugi::xml_node context, std::string_view xpath) {
  return SelectValue(context, xpath, Trimming::Trimmed);
}

std::string RequiredNodeText(pugi::xml_node context, std::string_view xpath) {
  return RequiredText(context, xpath, Trimming::Trimmed);
}

std::optional<std::string> SelectUntrimmedNodeValue(pugi::xml_node context,
                                                    std::string_view xpath) {
  return SelectValue(context, xpath, Trimming::Untrimmed);
}

std::string RequiredUntrimmedNodeText(pugi::xml_node context, std::string_view xpath) {
  return RequiredText(context, xpath, Trimming::Untrimmed);
}

EMissingElement::EMissingElement(std::string_view xpath)
    : std::runtime_error("Missing element " + std::string(xpath)) {}

}  // namespace faldine
