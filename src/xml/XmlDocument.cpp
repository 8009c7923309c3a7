#include "xml/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <utility>

#include "files/FileFailure.h"
#include "files/FileSystem.h"
#include "text/SingleByteCodePage.h"
#include "text/TextEncoding.h"
#include "text/TextUtils.h"
#include "xml/XmlSaveStream.h"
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

// Whether the document can be saved in the encoder's encoding: every character that a
// save cannot write as a character reference (in names, comments, processing
// instructions, CDATA sections, the declaration and the DOCTYPE) can be written in it,
// and the texts where references may stand (character data, attribute values) are valid
// UTF-8, as those of a loaded document are.
class EncodabilityCheck : public pugi::xml_tree_walker {
 public:
  explicit EncodabilityCheck(Utf8Encoder& encoder) : FEncoder(encoder) {}
  bool for_each(pugi::xml_node& node) override {
    FEncodable = node.type() == pugi::node_pcdata
                     ? IsValidUtf8(node.value())
                     : Encodable(node.name()) && Encodable(node.value());
    for (const pugi::xml_attribute attribute : node.attributes()) {
      const bool valueIsMarkup = node.type() == pugi::node_declaration;
      FEncodable = FEncodable && Encodable(attribute.name()) &&
                   (valueIsMarkup ? Encodable(attribute.value()) : IsValidUtf8(attribute.value()));
    }
    return FEncodable;
  }

 private:
  bool Encodable(std::string_view text) { return CanEncode(FEncoder, text, FScratch); }

  Utf8Encoder& FEncoder;
  std::string FScratch;
  bool FEncodable = true;
};

// Prints the document into `stream`, each top-level node (declaration, comments, the root
// element) on a line of its own. Text nodes of blanks only were dropped on loading, so
// nothing is indented: indenting would add text to mixed content.
bool PrintDocument(const pugi::xml_document& dom, XmlSaveStream& stream) {
  for (const pugi::xml_node node : dom.children()) {
    node.print(stream, "", pugi::format_raw, pugi::encoding_utf8);
    stream.write("\n", 1);
  }
  return stream.Finish();
}

// A new arena, or nothing when the system gives no address space for it.
std::unique_ptr<DocumentArena> UsableArena(std::size_t reservation) {
  auto arena = std::make_unique<DocumentArena>(reservation);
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

TXmlDocument::TXmlDocument(DocumentStorage storage, std::size_t arenaReservation)
    : FArena(storage == DocumentStorage::Arena ? UsableArena(arenaReservation) : nullptr),
      FText(FArena.get()) {}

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
  FLoadFailure.clear();
  const ReadOnlyFile file(path);
  // Taken before reading: a file changed while it is read then no longer matches.
  const std::optional<FileIdentity> identity = file.Identity();
  if (!FText.ReadFrom(file)) {
    return Refuse(FText.OutOfMemory() ? std::string(NotEnoughMemory) : UnreadableFileCause(path));
  }

  StoredEncoding encoding = DetectEncoding(FText.View(), undeclared);
  if (!IsXmlEncodingName(encoding.Name)) {
    return Refuse("the encoding name \"" + encoding.Name + "\" is not an XML encoding name");
  }
  if (!encoding.LoadsAgain()) {
    return Refuse("the encoding \"" + encoding.Name + "\" cannot be read back once saved");
  }
  if (!Parse(file, encoding)) {
    Clear();
    return false;
  }
  FEncoding = std::move(encoding);
  FSourceIdentity = identity;
  return true;
}

// Notes why the load failed; false.
bool TXmlDocument::Refuse(std::string reason) {
  FLoadFailure = std::move(reason);
  return false;
}

// Parses the text read from `file` in `encoding`; false, with the reason noted, when it
// is refused.
bool TXmlDocument::Parse(const ReadOnlyFile& file, StoredEncoding& encoding) {
  // Without a byte order mark the declaration decided the encoding: the conformance
  // check must find the same name there.
  const std::optional<std::string> declared =
      encoding.ByteOrderMark.empty() ? std::optional<std::string>(DeclaredEncoding(FText.View()))
                                     : std::nullopt;
  return IsUtf8EncodingName(encoding.Name)
             ? ParseUtf8File(file, encoding.ByteOrderMark.size(), declared)
             : ParseTranscoded(encoding, declared);
}

// Parses the UTF-8 file read into the text in place, from `start` on (after its byte
// order mark). The conformance check runs beside the parse, on a second thread: the
// parse writes into the buffer, so the check reads its own copy of the same bytes from
// the file.
bool TXmlDocument::ParseUtf8File(const ReadOnlyFile& file, std::size_t start,
                                 const std::optional<std::string>& declared) {
  const std::uint64_t end = FText.Size();
  std::string refusal;
  std::future<bool> accepted =
      std::async(std::launch::async, [&file, start, end, &declared, &refusal] {
        std::string buffer;
        std::uint64_t offset = start;
        const XmlTextReader readFile = [&](std::size_t maxSize, std::string_view& block) {
          buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(maxSize, end - offset)));
          const std::optional<std::size_t> count =
              file.ReadAt(offset, buffer.data(), buffer.size());
          if (!count || (*count == 0 && !buffer.empty())) return false;  // an error, or cut short
          offset += *count;
          block = std::string_view(buffer).substr(0, *count);
          return true;
        };
        return IsAcceptedXmlDocument(readFile, declared, &refusal);
      });
  const bool parsed = ParseInPlace(start);
  if (!accepted.get()) return Refuse(std::move(refusal));
  return parsed;
}

// Transcodes the text of a file in another encoding to UTF-8, checks it and parses it
// in place.
bool TXmlDocument::ParseTranscoded(const StoredEncoding& encoding,
                                   const std::optional<std::string>& declared) {
  if (!TranscodeText(encoding)) return false;
  std::string refusal;
  if (!IsAcceptedXmlDocument(FText.View(), declared, &refusal)) return Refuse(std::move(refusal));
  return ParseInPlace(0);
}

// Replaces the text, in `encoding` after its byte order mark, by its UTF-8: in place
// through the code page's table where it has one for every byte (a single-byte code
// page has no byte order mark), otherwise through the platform's converter.
bool TXmlDocument::TranscodeText(const StoredEncoding& encoding) {
  const std::string_view bytes = FText.View().substr(encoding.ByteOrderMark.size());
  if (const SingleByteCodePage* codePage = SingleByteCodePage::Shared(encoding.Name);
      codePage != nullptr && encoding.ByteOrderMark.empty()) {
    if (const std::optional<std::size_t> size = codePage->DecodedSize(bytes)) {
      const bool decoded = FText.Expand(
          *size, [&](char* room) { codePage->DecodeInPlace(room, bytes.size(), *size); });
      return decoded || Refuse(std::string(NotEnoughMemory));
    }
  }
  std::string utf8;
  if (!DecodeToUtf8(bytes, encoding.Name, utf8)) {
    return Refuse("the text is not valid in its encoding \"" + encoding.Name + "\"");
  }
  return FText.Assign(utf8) || Refuse(std::string(NotEnoughMemory));
}

// The tree takes its blocks from the document's arena while it is parsed.
bool TXmlDocument::ParseInPlace(std::size_t start) {
  const DomArenaScope scope(FArena.get());
  const pugi::xml_parse_result result = FDom.load_buffer_inplace(
      FText.Data() + start, FText.Size() - start, kParseOptions, pugi::encoding_utf8);
  if (result) return true;
  return Refuse(std::string(result.description()) + " at byte " +
                std::to_string(result.offset + static_cast<std::ptrdiff_t>(start)));
}

bool TXmlDocument::Save(const std::string& path) {
  return Write(path, nullptr) == ReplaceOutcome::Replaced;
}

ReplaceOutcome TXmlDocument::SaveIfUnchanged(const std::string& path,
                                             const FileIdentity& expected) {
  return Write(path, &expected);
}

// Saves the document in the stored encoding or, when a character that encoding cannot
// hold stands where no character reference is allowed, in UTF-8: decided before the first
// byte is written.
ReplaceOutcome TXmlDocument::Write(const std::string& path, const FileIdentity* expected) {
  FSaveFailure.clear();
  // A document loaded from a file in an encoding that does not load back is empty: its
  // load failed, so it is never saved.
  if (!DocumentElement()) {
    FSaveFailure = "there is no document to save";
    return ReplaceOutcome::Failed;
  }
  if (IsUtf8EncodingName(FEncoding.Name)) return Stream(path, expected, nullptr);
  Utf8Encoder encoder(FEncoding.Name);
  EncodabilityCheck encodable(encoder);
  if (encoder.IsValid() && FDom.traverse(encodable)) return Stream(path, expected, &encoder);
  return WriteInUtf8(path, expected);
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
  const ReplaceOutcome outcome = Stream(path, expected, nullptr);
  if (outcome != ReplaceOutcome::Replaced) {
    declared.set_value(oldDeclared.c_str());
    FEncoding = oldEncoding;
  }
  return outcome;
}

// Streams the document, converted by `encoder` (UTF-8 without one), into an atomic save
// of `path`.
ReplaceOutcome TXmlDocument::Stream(const std::string& path, const FileIdentity* expected,
                                    Utf8Encoder* encoder) {
  const MarkedCarriageReturns carriageReturns(FDom);
  AtomicFileSave save;
  if (save.Begin(path, expected)) {
    XmlSaveStream stream(save, {FEncoding.ByteOrderMark, encoder, carriageReturns.Any()});
    if (!PrintDocument(FDom, stream)) {
      const int error = errno;  // of the write that failed: removing the file may change it
      save.Abort();
      return SaveFailed(error);
    }
  }
  FileIdentity written;
  const ReplaceOutcome outcome = save.Commit(&written);
  if (outcome == ReplaceOutcome::Failed) return SaveFailed(errno);
  if (outcome == ReplaceOutcome::Replaced) FSourceIdentity = written;
  return outcome;
}

// Notes the system's text for `error` as why the save failed; Failed.
ReplaceOutcome TXmlDocument::SaveFailed(int error) {
  FSaveFailure = std::strerror(error);
  return ReplaceOutcome::Failed;
}

}  // namespace faldine
