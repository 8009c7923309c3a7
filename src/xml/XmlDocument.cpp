#include "xml/XmlDocument.h"

#include <algorithm>

#include "files/FileSystem.h"
#include "text/Numbers.h"
#include "text/TextEncoding.h"
#include "text/TextUtils.h"
#include "xml/XmlWellFormedness.h"

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of an XML declaration at the start of
// `bytes`; empty when there is no declaration or it names no encoding. Only a first
// reading, to know how to transcode: the parser confirms it afterwards.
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

bool GiveUp(const UnencodableCharacter&, std::string&) { return false; }

// Whether the encoder can write `text` without a character reference.
bool CanEncode(Utf8Encoder& encoder, std::string_view text, std::string& scratch) {
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && encoder.IsAsciiCompatible()) return true;
  scratch.clear();
  return encoder.Append(text, scratch, GiveUp);
}

// Whether every character that a save cannot write as a character reference (in
// names, comments, processing instructions, CDATA sections, the declaration and the
// DOCTYPE) can be written in the encoder's encoding. Character data and attribute
// values can always be written: as references where need be.
bool CanEncodeAllMarkup(const pugi::xml_document& dom, Utf8Encoder& encoder) {
  std::string scratch;
  const auto encodable = [&](std::string_view text) { return CanEncode(encoder, text, scratch); };
  for (pugi::xml_node node = dom.first_child(); node;) {
    if (node.type() != pugi::node_pcdata && !(encodable(node.name()) && encodable(node.value()))) {
      return false;
    }
    for (const pugi::xml_attribute attribute : node.attributes()) {
      const bool valueIsMarkup = node.type() == pugi::node_declaration;
      if (!encodable(attribute.name()) || (valueIsMarkup && !encodable(attribute.value()))) {
        return false;
      }
    }
    // Next node in document order, without recursion.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  return true;
}

// Collects the serialized document. The DOM writer leaves a carriage return in
// character data as it is, and a reader would take it for a line end: it is written
// as a reference. (After loading, carriage returns stand only in character data and
// attribute values, and the writer already writes those of attribute values as
// references.)
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& output) : FOutput(output) {}
  void write(const void* data, std::size_t size) override {
    std::string_view chunk(static_cast<const char*>(data), size);
    for (std::size_t cr = chunk.find('\r'); cr != std::string_view::npos; cr = chunk.find('\r')) {
      FOutput.append(chunk.substr(0, cr));
      FOutput.append("&#13;");
      chunk.remove_prefix(cr + 1);
    }
    FOutput.append(chunk);
  }

 private:
  std::string& FOutput;
};

}  // namespace

TXmlDocument::StoredEncoding TXmlDocument::DetectEncoding(std::string_view bytes,
                                                          UndeclaredEncoding undeclared) {
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return {"UTF-8", "\xEF\xBB\xBF"};
  if (StartsWith(bytes, "\xFF\xFE")) return {"UTF-16LE", "\xFF\xFE"};
  if (StartsWith(bytes, "\xFE\xFF")) return {"UTF-16BE", "\xFE\xFF"};
  StoredEncoding encoding;
  if (const std::string_view declared = DeclaredEncoding(bytes); !declared.empty()) {
    encoding.Name = declared;
  } else if (undeclared == UndeclaredEncoding::Utf8OrWindows1252 && !IsValidUtf8(bytes)) {
    encoding.Name = "WINDOWS-1252";
  }
  return encoding;
}

bool TXmlDocument::Load(const std::string& path, UndeclaredEncoding undeclared) {
  FDom.reset();
  FText.clear();
  FEncoding = {};
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return false;

  StoredEncoding encoding = DetectEncoding(*bytes, undeclared);
  // A UTF-8 file is parsed in the buffer it was read into; any other is transcoded.
  std::size_t start = encoding.ByteOrderMark.size();
  std::string text;
  if (IsUtf8EncodingName(encoding.Name)) {
    text = std::move(*bytes);
  } else if (!DecodeToUtf8(std::string_view(*bytes).substr(start), encoding.Name, text)) {
    return false;
  } else {
    start = 0;
  }
  bytes.reset();

  // Without a byte order mark the declaration decided the encoding: the parser must
  // read the same name there.
  const std::optional<std::string_view> declared =
      encoding.ByteOrderMark.empty()
          ? std::optional<std::string_view>(DeclaredEncoding(std::string_view(text).substr(start)))
          : std::nullopt;
  const std::string_view utf8 = std::string_view(text).substr(start);
  if (!IsAcceptedXmlDocument(utf8, declared)) return false;

  FText = std::move(text);
  const pugi::xml_parse_result parsed = FDom.load_buffer_inplace(
      FText.data() + start, FText.size() - start, kParseOptions, pugi::encoding_utf8);
  if (!parsed) {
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

// The document in the stored encoding; false when a character the encoding cannot
// hold stands where no character reference is allowed.
bool TXmlDocument::Encode(std::string& bytes) const {
  bytes = FEncoding.ByteOrderMark;
  if (IsUtf8EncodingName(FEncoding.Name)) {
    bytes += SerializeUtf8();
    return true;
  }
  Utf8Encoder encoder(FEncoding.Name);
  if (!encoder.IsValid() || !CanEncodeAllMarkup(FDom, encoder)) return false;
  return encoder.Append(SerializeUtf8(), bytes,
                        [](const UnencodableCharacter& c, std::string& reference) {
                          if (c.Length == 0) return false;  // no valid UTF-8
                          reference = "&#" + IntToStr(c.CodePoint) + ";";
                          return true;
                        });
}

bool TXmlDocument::Save(const std::string& path) {
  if (!DocumentElement()) return false;
  std::string bytes;
  if (!Encode(bytes)) return SaveInUtf8(path);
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
