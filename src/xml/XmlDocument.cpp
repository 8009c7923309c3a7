#include "xml/XmlDocument.h"

#include <cstdint>

#include "files/FileSystem.h"
#include "text/Numbers.h"
#include "text/TextEncoding.h"
#include "text/TextUtils.h"
#include "xml/XmlMarkupScanner.h"

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of an XML declaration at the start of
// `bytes`; empty when there is no declaration or it names no encoding.
std::string_view DeclaredEncoding(std::string_view bytes) {
  if (!StartsWith(bytes, "<?xml") || bytes.size() < 6 || !IsXmlBlank(bytes[5])) return {};
  std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  const std::size_t name = declaration.find("encoding");
  if (name == std::string_view::npos) return {};
  declaration.remove_prefix(name + 8);
  while (!declaration.empty() && (IsXmlBlank(declaration.front()) || declaration.front() == '=')) {
    declaration.remove_prefix(1);
  }
  if (declaration.empty() || (declaration.front() != '"' && declaration.front() != '\'')) return {};
  const std::size_t close = declaration.find(declaration.front(), 1);
  if (close == std::string_view::npos) return {};
  return declaration.substr(1, close - 1);
}

// XML allows no control characters but tab, line feed and carriage return.
bool HasOnlyXmlCharacters(std::string_view utf8) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return false;
  }
  return true;
}

bool IsXmlCharacter(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the reference at the start of `text` (which starts with '&') when it
// is one of the five predefined entities or a reference to an allowed character;
// 0 otherwise.
std::size_t ValidReferenceLength(std::string_view text) {
  for (const std::string_view entity : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"}) {
    if (StartsWith(text, entity)) return entity.size();
  }
  if (!StartsWith(text, "&#")) return 0;
  const bool hex = text.size() > 2 && text[2] == 'x';
  const unsigned base = hex ? 16 : 10;
  std::uint32_t value = 0;
  std::size_t pos = hex ? 3 : 2;
  const std::size_t firstDigit = pos;
  for (; pos < text.size() && text[pos] != ';'; ++pos) {
    const char c = text[pos];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
    } else {
      return 0;
    }
    value = value * base + digit;
    if (value > 0x10FFFF) return 0;
  }
  if (pos == firstDigit || pos == text.size() || !IsXmlCharacter(value)) return 0;
  return pos + 1;
}

bool HasOnlyValidReferences(std::string_view content) {
  for (std::size_t amp = content.find('&'); amp != std::string_view::npos;
       amp = content.find('&', amp + 1)) {
    if (ValidReferenceLength(content.substr(amp)) == 0) return false;
  }
  return true;
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

// Checks what the parser lets pass but any validating reader rejects: an entity
// declared in the DOCTYPE, a reference to an entity other than the predefined ones
// (the parser would keep "&name;" as text and a save would write "&amp;name;"), and
// character data outside the root element (which the parser drops).
bool PassesReaderChecks(std::string_view utf8) {
  using Region = XmlMarkupScanner::Region;
  XmlMarkupScanner scanner(utf8);
  XmlMarkupScanner::Segment segment;
  int depth = 0;
  while (scanner.Next(segment)) {
    const std::string_view content = utf8.substr(segment.Begin, segment.End - segment.Begin);
    switch (segment.Kind) {
      case Region::Doctype:
        if (content.find("<!ENTITY") != std::string_view::npos) return false;
        break;
      case Region::Text:
        if (depth == 0 && !IsBlank(content)) return false;
        if (!HasOnlyValidReferences(content)) return false;
        break;
      case Region::AttributeValue:
        if (!HasOnlyValidReferences(content)) return false;
        break;
      case Region::Markup:
        if (StartsWith(content, "</")) {
          --depth;
        } else if (StartsWith(content, "<")) {
          ++depth;
        }
        if (content.size() >= 2 && content.substr(content.size() - 2) == "/>") --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

// One element at the top and no character data beside it.
bool HasSingleRoot(const pugi::xml_document& dom) {
  int elements = 0;
  for (const pugi::xml_node node : dom.children()) {
    if (node.type() == pugi::node_element) ++elements;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
  }
  return elements == 1;
}

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& output) : FOutput(output) {}
  void write(const void* data, std::size_t size) override {
    FOutput.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& FOutput;
};

}  // namespace

bool TXmlDocument::Load(const std::string& path, UndeclaredEncoding undeclared) {
  FDom.reset();
  FText.clear();
  FEncoding = {};
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return false;

  std::string_view content = *bytes;
  StoredEncoding encoding;
  if (StartsWith(content, "\xEF\xBB\xBF")) {
    encoding = {"UTF-8", "\xEF\xBB\xBF"};
  } else if (StartsWith(content, "\xFF\xFE")) {
    encoding = {"UTF-16LE", "\xFF\xFE"};
  } else if (StartsWith(content, "\xFE\xFF")) {
    encoding = {"UTF-16BE", "\xFE\xFF"};
  } else if (const std::string_view declared = DeclaredEncoding(content); !declared.empty()) {
    encoding.Name = declared;
  } else if (undeclared == UndeclaredEncoding::Utf8OrWindows1252 && !IsValidUtf8(content)) {
    encoding.Name = "WINDOWS-1252";
  }
  content.remove_prefix(encoding.ByteOrderMark.size());

  std::string text;
  if (!DecodeToUtf8(content, encoding.Name, text) || !HasOnlyXmlCharacters(text) ||
      !PassesReaderChecks(text)) {
    return false;
  }
  FText = std::move(text);
  const pugi::xml_parse_result parsed =
      FDom.load_buffer_inplace(FText.data(), FText.size(), kParseOptions, pugi::encoding_utf8);
  if (!parsed || !HasSingleRoot(FDom)) {
    FDom.reset();
    FText.clear();
    return false;
  }
  FEncoding = std::move(encoding);
  return true;
}

// The document as UTF-8 text, each top-level node (declaration, comments, the root
// element) on a line of its own. Text nodes of blanks only were dropped on loading,
// so nothing is indented: indenting would add text to mixed content.
std::string TXmlDocument::SerializeUtf8() const {
  std::string text;
  StringWriter writer(text);
  for (const pugi::xml_node node : FDom.children()) {
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    text += '\n';
  }
  return text;
}

// The UTF-8 text in the stored encoding; false when a character the encoding cannot
// hold stands where no character reference is allowed.
bool TXmlDocument::Encode(const std::string& utf8, std::string& bytes) const {
  bytes = FEncoding.ByteOrderMark;
  if (IsUtf8EncodingName(FEncoding.Name)) {
    bytes += utf8;
    return true;
  }
  Utf8Encoder encoder(FEncoding.Name);
  XmlMarkupScanner scanner(utf8);
  return encoder.Append(utf8, bytes, [&](const UnencodableCharacter& c, std::string& reference) {
    const XmlMarkupScanner::Region region = scanner.RegionAt(c.Offset);
    if (c.Length == 0 || (region != XmlMarkupScanner::Region::Text &&
                          region != XmlMarkupScanner::Region::AttributeValue)) {
      return false;
    }
    reference = "&#" + IntToStr(c.CodePoint) + ";";
    return true;
  });
}

bool TXmlDocument::Save(const std::string& path) {
  if (!DocumentElement()) return false;
  std::string bytes;
  if (!Encode(SerializeUtf8(), bytes)) return SaveInUtf8(path);
  return WriteFileAtomically(path, bytes);
}

// Saves the document in UTF-8 with a declaration that says so; from then on the
// document is a UTF-8 document. When the save fails, the document stays as it was.
bool TXmlDocument::SaveInUtf8(const std::string& path) {
  pugi::xml_attribute declared = FDom.first_child().type() == pugi::node_declaration
                                     ? FDom.first_child().attribute("encoding")
                                     : pugi::xml_attribute();
  const std::string oldDeclared = declared.value();
  const StoredEncoding oldEncoding = FEncoding;
  declared.set_value("UTF-8");
  FEncoding = {};
  if (WriteFileAtomically(path, SerializeUtf8())) return true;
  declared.set_value(oldDeclared.c_str());
  FEncoding = oldEncoding;
  return false;
}
