#include "xml/XmlSaveStream.h"

#include <algorithm>

#include "text/Numbers.h"

namespace faldine {

namespace {

constexpr std::string_view kCarriageReturnMark = "\xEF\xBF\xBF";  // U+FFFF
constexpr std::string_view kCarriageReturnReference = "&#13;";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// How many bytes the UTF-8 sequence that `lead` starts has; 1 for ASCII and for a byte
// that starts no sequence.
std::size_t SequenceLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte >= 0xF8 || byte < 0xC0) return 1;
  if (byte >= 0xF0) return 4;
  return byte >= 0xE0 ? 3 : 2;
}

// How many bytes at the end of `text` start a UTF-8 sequence that lacks some of its bytes.
std::size_t IncompleteTailLength(std::string_view text) {
  const std::size_t lookBack = std::min<std::size_t>(text.size(), 3);
  for (std::size_t tail = 1; tail <= lookBack; ++tail) {
    const char c = text[text.size() - tail];
    if (!IsContinuationByte(c)) return SequenceLength(c) > tail ? tail : 0;
  }
  return 0;
}

bool WriteReference(const UnencodableCharacter& character, std::string& reference) {
  if (character.Length == 0) return false;  // no valid UTF-8
  reference = "&#" + IntToStr(character.CodePoint) + ";";
  return true;
}

}  // namespace

MarkedCarriageReturns::MarkedCarriageReturns(pugi::xml_document& dom) { dom.traverse(*this); }

MarkedCarriageReturns::~MarkedCarriageReturns() {
  for (auto& [node, value] : FOriginalValues) node.set_value(value.c_str());
}

bool MarkedCarriageReturns::for_each(pugi::xml_node& node) {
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

// The buffer keeps room for twice its size, so that it never grows: it is handed on as soon
// as it is full, and the encoder gets at most a sixteenth of its size at a time, which
// converts to a few times as many bytes at most (a character reference after an escape
// sequence).
XmlSaveStream::XmlSaveStream(AtomicFileSave& save, const SavedForm& form, std::size_t bufferSize)
    : FSave(save),
      FEncoder(form.Encoder),
      FCarriageReturnsMarked(form.CarriageReturnsMarked),
      FBufferSize(bufferSize),
      FEncoderPieceSize(std::max<std::size_t>(bufferSize / 16, 4)) {
  FBuffer.reserve(2 * bufferSize);
  if (FEncoder != nullptr) FEncoder->StartText();
  Store(form.ByteOrderMark);
}

void XmlSaveStream::write(const void* data, std::size_t size) {
  if (FFailed) return;
  std::string_view piece(static_cast<const char*>(data), size);
  if (!FHeldBack.empty()) {
    const std::size_t continued = ContinuationLength(piece);
    FHeldBack.append(piece.substr(0, continued));
    piece.remove_prefix(continued);
    if (piece.empty() && IncompleteTailLength(FHeldBack) > 0) return;
    WriteWholeCharacters(FHeldBack);
    FHeldBack.clear();
  }
  const std::size_t whole = piece.size() - IncompleteTailLength(piece);
  WriteWholeCharacters(piece.substr(0, whole));
  FHeldBack.assign(piece.substr(whole));
}

bool XmlSaveStream::Finish() {
  WriteWholeCharacters(FHeldBack);
  FHeldBack.clear();
  if (FEncoder != nullptr && !FFailed && !FEncoder->FinishText(FBuffer)) FFailed = true;
  if (!FFailed && !FBuffer.empty() && !FSave.Write(FBuffer)) FFailed = true;
  FBuffer.clear();
  return !FFailed;
}

// How many bytes at the start of `piece` belong to the sequence held back: the
// continuation bytes it still lacks. (A sequence that another byte cuts short is no valid
// UTF-8; it goes on as it is.)
std::size_t XmlSaveStream::ContinuationLength(std::string_view piece) const {
  const std::size_t lacking = SequenceLength(FHeldBack.front()) - FHeldBack.size();
  std::size_t length = 0;
  while (length < lacking && length < piece.size() && IsContinuationByte(piece[length])) ++length;
  return length;
}

// Writes text that ends at a character boundary; a mark, being a character, is never cut.
void XmlSaveStream::WriteWholeCharacters(std::string_view text) {
  if (FCarriageReturnsMarked) {
    for (std::size_t mark = text.find(kCarriageReturnMark); mark != std::string_view::npos;
         mark = text.find(kCarriageReturnMark)) {
      Convert(text.substr(0, mark));
      Convert(kCarriageReturnReference);
      text.remove_prefix(mark + kCarriageReturnMark.size());
    }
  }
  Convert(text);
}

void XmlSaveStream::Convert(std::string_view text) {
  if (FEncoder == nullptr) {
    Store(text);
    return;
  }
  while (!text.empty() && !FFailed) {
    // Whole characters; the lone start of a sequence (no valid UTF-8) goes as it is.
    const std::string_view start = text.substr(0, FEncoderPieceSize);
    const std::size_t tail = IncompleteTailLength(start);
    const std::string_view piece =
        tail < start.size() ? start.substr(0, start.size() - tail) : start;
    if (!FEncoder->AppendPiece(piece, FBuffer, WriteReference)) FFailed = true;
    text.remove_prefix(piece.size());
    FlushIfFull();
  }
}

void XmlSaveStream::Store(std::string_view bytes) {
  while (!bytes.empty() && !FFailed) {
    const std::size_t count = std::min(bytes.size(), FBufferSize - FBuffer.size());
    FBuffer.append(bytes.substr(0, count));
    bytes.remove_prefix(count);
    FlushIfFull();
  }
}

void XmlSaveStream::FlushIfFull() {
  if (FBuffer.size() < FBufferSize) return;
  if (!FFailed && !FSave.Write(FBuffer)) FFailed = true;
  FBuffer.clear();
}

}  // namespace faldine
