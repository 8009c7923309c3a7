#include "xml/XmlDocument.h"

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

#include "files/FileSystem.h"
#include "text/Numbers.h"
#include "text/TextEncoding.h"
#include "text/TextUtils.h"
#include "xml/XmlWellFormedness.h"

namespace faldine {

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
class MarkupEncodabilityCheck : public pugi::xml_tree_walker {
 public:
  explicit MarkupEncodabilityCheck(Utf8Encoder& encoder) : FEncoder(encoder) {}
  bool for_each(pugi::xml_node& node) override {
    FEncodable =
        node.type() == pugi::node_pcdata || (Encodable(node.name()) && Encodable(node.value()));
    for (const pugi::xml_attribute attribute : node.attributes()) {
      const bool valueIsMarkup = node.type() == pugi::node_declaration;
      FEncodable = FEncodable && Encodable(attribute.name()) &&
                   (!valueIsMarkup || Encodable(attribute.value()));
    }
    return FEncodable;
  }

 private:
  bool Encodable(std::string_view text) { return CanEncode(FEncoder, text, FScratch); }

  Utf8Encoder& FEncoder;
  std::string FScratch;
  bool FEncodable = true;
};

// U+FFFF: a character that no loaded document holds (loading refuses it).
constexpr std::string_view kCarriageReturnMark = "\xEF\xBF\xBF";
constexpr std::string_view kCarriageReturnReference = "&#13;";

// While it exists, every carriage return in character data stands as
// kCarriageReturnMark, for the serialized text to get "&#13;" in its place: the DOM
// writer writes a carriage return in character data as it is, and a reader would take
// it for a line end. (One in a processing instruction or the DOCTYPE was read as a line
// end and stays one; attribute values are written with references already.)
class MarkedCarriageReturns : public pugi::xml_tree_walker {
 public:
  explicit MarkedCarriageReturns(pugi::xml_document& dom) { dom.traverse(*this); }
  ~MarkedCarriageReturns() override {
    for (auto& [node, value] : FOriginalValues) node.set_value(value.c_str());
  }
  MarkedCarriageReturns(const MarkedCarriageReturns&) = delete;
  MarkedCarriageReturns& operator=(const MarkedCarriageReturns&) = delete;

  bool for_each(pugi::xml_node& node) override {
    const std::string_view value = node.value();
    if (node.type() != pugi::node_pcdata || value.find('\r') == std::string_view::npos) return true;
    std::string marked;
    for (const char c : value) {
      if (c == '\r') {
        marked += kCarriageReturnMark;
      } else {
        marked += c;
      }
    }
    FOriginalValues.emplace_back(node, std::string(value));
    node.set_value(marked.c_str());
    return true;
  }

  // Replaces every mark in the serialized text by the character reference.
  void WriteReferences(std::string& text) const {
    if (FOriginalValues.empty()) return;
    std::string written;
    written.reserve(text.size());
    std::string_view rest = text;
    for (std::size_t mark = rest.find(kCarriageReturnMark); mark != std::string_view::npos;
         mark = rest.find(kCarriageReturnMark)) {
      written.append(rest.substr(0, mark)).append(kCarriageReturnReference);
      rest.remove_prefix(mark + kCarriageReturnMark.size());
    }
    written.append(rest);
    text = std::move(written);
  }

 private:
  std::vector<std::pair<pugi::xml_node, std::string>> FOriginalValues;
};

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& output) : FOutput(output) {}
  void write(const void* data, std::size_t size) override {
    FOutput.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& FOutput;
};

// A new arena, or nothing when the system gives no address space for it.
std::unique_ptr<DocumentArena> UsableArena() {
  auto arena = std::make_unique<DocumentArena>();
  if (!arena->IsUsable()) arena.reset();
  return arena;
}

}  // namespace

void RemoveSubtree(pugi::xml_node node) {
  pugi::xml_node current = node;
  while (true) {
    while (current.last_child()) current = current.last_child();
    if (current == node) break;
    pugi::xml_node parent = current.parent();
    parent.remove_child(current);
    current = parent;
  }
  if (pugi::xml_node parent = node.parent()) parent.remove_child(node);
}

bool TXmlDocument::StoredEncoding::LoadsAgain() const {
  return !ByteOrderMark.empty() || Utf8Encoder(Name).IsAsciiCompatible();
}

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

TXmlDocument::TXmlDocument(DocumentStorage storage)
    : FArena(storage == DocumentStorage::Arena ? UsableArena() : nullptr), FText(FArena.get()) {}

// Empties the document, and its arena for the next content.
void TXmlDocument::Clear() {
  FDom.reset();
  FText.Clear();
  if (FArena) FArena->Reset();
}

bool TXmlDocument::Load(const std::string& path, UndeclaredEncoding undeclared) {
  Clear();
  FEncoding = {};
  FSourceIdentity.reset();
  const ReadOnlyFile file(path);
  // Taken before reading: a file changed while it is read then no longer matches.
  const std::optional<FileIdentity> identity = file.Identity();
  if (!FText.ReadFrom(file)) return false;

  const std::string_view bytes = FText.View();
  StoredEncoding encoding = DetectEncoding(bytes, undeclared);
  if (!encoding.LoadsAgain()) return false;
  // Without a byte order mark the declaration decided the encoding: the conformance
  // check must find the same name there.
  const std::optional<std::string> declared =
      encoding.ByteOrderMark.empty() ? std::optional<std::string>(DeclaredEncoding(bytes))
                                     : std::nullopt;
  const bool parsed = IsUtf8EncodingName(encoding.Name)
                          ? ParseUtf8File(file, encoding.ByteOrderMark.size(), declared)
                          : ParseTranscoded(encoding, declared);
  if (!parsed) {
    Clear();
    return false;
  }
  FEncoding = std::move(encoding);
  FSourceIdentity = identity;
  return true;
}

// Parses the UTF-8 file read into the text in place, from `start` on (after its byte
// order mark). The conformance check runs beside the parse, on a second thread: the
// parse writes into the buffer, so the check reads its own copy of the same bytes from
// the file.
bool TXmlDocument::ParseUtf8File(const ReadOnlyFile& file, std::size_t start,
                                 const std::optional<std::string>& declared) {
  const std::uint64_t end = FText.Size();
  std::future<bool> accepted = std::async(std::launch::async, [&file, start, end, &declared] {
    std::string buffer;
    std::uint64_t offset = start;
    const XmlTextReader readFile = [&](std::size_t maxSize, std::string_view& block) {
      buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxSize, end - offset)));
      const std::optional<std::size_t> count = file.ReadAt(offset, buffer.data(), buffer.size());
      if (!count || (*count == 0 && !buffer.empty())) return false;  // an error, or cut short
      offset += *count;
      block = std::string_view(buffer).substr(0, *count);
      return true;
    };
    return IsAcceptedXmlDocument(readFile, declared);
  });
  const bool parsed = ParseInPlace(start);
  return accepted.get() && parsed;
}

// Transcodes the text of a file in another encoding to UTF-8, checks it and parses it
// in the text's place.
bool TXmlDocument::ParseTranscoded(const StoredEncoding& encoding,
                                   const std::optional<std::string>& declared) {
  std::string utf8;
  if (!DecodeToUtf8(FText.View().substr(encoding.ByteOrderMark.size()), encoding.Name, utf8)) {
    return false;
  }
  return IsAcceptedXmlDocument(utf8, declared) && FText.Assign(utf8) && ParseInPlace(0);
}

// The tree takes its blocks from the document's arena while it is parsed.
bool TXmlDocument::ParseInPlace(std::size_t start) {
  const DomArenaScope scope(FArena.get());
  return FDom.load_buffer_inplace(FText.Data() + start, FText.Size() - start, kParseOptions,
                                  pugi::encoding_utf8);
}

// The document as UTF-8 text, each top-level node (declaration, comments, the root
// element) on a line of its own. Text nodes of blanks only were dropped on loading,
// so nothing is indented: indenting would add text to mixed content.
std::string TXmlDocument::SerializeUtf8() {
  const MarkedCarriageReturns carriageReturns(FDom);
  std::string text;
  StringWriter writer(text);
  for (const pugi::xml_node node : FDom.children()) {
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    text += '\n';
  }
  carriageReturns.WriteReferences(text);
  return text;
}

// The document in the stored encoding; false when a character the encoding cannot
// hold stands where no character reference is allowed.
bool TXmlDocument::Encode(std::string& bytes) {
  bytes = FEncoding.ByteOrderMark;
  if (IsUtf8EncodingName(FEncoding.Name)) {
    bytes += SerializeUtf8();
    return true;
  }
  Utf8Encoder encoder(FEncoding.Name);
  MarkupEncodabilityCheck markup(encoder);
  if (!encoder.IsValid() || !FDom.traverse(markup)) return false;
  return encoder.Append(SerializeUtf8(), bytes,
                        [](const UnencodableCharacter& c, std::string& reference) {
                          if (c.Length == 0) return false;  // no valid UTF-8
                          reference = "&#" + IntToStr(c.CodePoint) + ";";
                          return true;
                        });
}

bool TXmlDocument::Save(const std::string& path) {
  return Write(path, nullptr) == ReplaceOutcome::Replaced;
}

ReplaceOutcome TXmlDocument::SaveIfUnchanged(const std::string& path,
                                             const FileIdentity& expected) {
  return Write(path, &expected);
}

ReplaceOutcome TXmlDocument::Write(const std::string& path, const FileIdentity* expected) {
  // A document loaded from a file in an encoding that does not load back is empty: its
  // load failed, so it is never saved.
  if (!DocumentElement()) return ReplaceOutcome::Failed;
  std::string bytes;
  if (!Encode(bytes)) return WriteInUtf8(path, expected);
  return Replace(path, bytes, expected);
}

// Saves the document in UTF-8 with a declaration that says so; from then on the
// document is a UTF-8 document. When the save fails, the document stays as it was.
ReplaceOutcome TXmlDocument::WriteInUtf8(const std::string& path, const FileIdentity* expected) {
  pugi::xml_attribute declared = FDom.first_child().type() == pugi::node_declaration
                                     ? FDom.first_child().attribute("encoding")
                                     : pugi::xml_attribute();
  const std::string oldDeclared = declared.value();
  const StoredEncoding oldEncoding = FEncoding;
  declared.set_value("UTF-8");
  FEncoding = {};
  const ReplaceOutcome outcome = Replace(path, SerializeUtf8(), expected);
  if (outcome != ReplaceOutcome::Replaced) {
    declared.set_value(oldDeclared.c_str());
    FEncoding = oldEncoding;
  }
  return outcome;
}

ReplaceOutcome TXmlDocument::Replace(const std::string& path, std::string_view bytes,
                                     const FileIdentity* expected) {
  FileIdentity written;
  const ReplaceOutcome outcome = ReplaceFileAtomically(path, bytes, expected, &written);
  if (outcome == ReplaceOutcome::Replaced) FSourceIdentity = written;
  return outcome;
}

}  // namespace faldine
