// Saving a document: the text the DOM prints, streamed in its saved form into an atomic
// save of the file.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/AtomicSave.h"
#include "text/TextEncoding.h"

namespace faldine {

// While it exists, every carriage return in character data stands as a mark that
// XmlSaveStream writes as "&#13;": the DOM writer writes a carriage return in character
// data as it is, and a reader would take it for a line end. (One in a processing
// instruction or the DOCTYPE was read as a line end and stays one; attribute values are
// written with references already.) The mark is U+FFFF, a character that no loaded
// document holds (loading refuses it).
class MarkedCarriageReturns : public pugi::xml_tree_walker {
 public:
  explicit MarkedCarriageReturns(pugi::xml_document& dom);
  ~MarkedCarriageReturns() override;
  MarkedCarriageReturns(const MarkedCarriageReturns&) = delete;
  MarkedCarriageReturns& operator=(const MarkedCarriageReturns&) = delete;

  bool for_each(pugi::xml_node& node) override;
  // Whether the document had any carriage return to mark.
  bool Any() const { return !FOriginalValues.empty(); }

 private:
  std::vector<std::pair<pugi::xml_node, std::string>> FOriginalValues;
};

// The saved form of a document.
struct SavedForm {
  std::string_view ByteOrderMark;  // written first, as it is
  // Null: the text is written in UTF-8, as it comes. Otherwise the text is converted, each
  // character the encoding cannot hold becoming a character reference ("&#322;").
  Utf8Encoder* Encoder = nullptr;
  bool CarriageReturnsMarked = false;  // each mark of MarkedCarriageReturns becomes "&#13;"
};

// Takes the UTF-8 text of a document as the DOM prints it, in pieces cut anywhere, and
// writes it in its saved form into an atomic save that has begun, through one buffer
// handed to the save each time it is full. The bytes are those of the whole text
// converted at once: the start of a UTF-8 sequence that a piece cuts off waits for the
// rest of it in the next piece. After the first failure nothing more is done.
class XmlSaveStream : public pugi::xml_writer {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;

  XmlSaveStream(AtomicFileSave& save, const SavedForm& form, std::size_t bufferSize = kBufferSize);
  XmlSaveStream(const XmlSaveStream&) = delete;
  XmlSaveStream& operator=(const XmlSaveStream&) = delete;

  void write(const void* data, std::size_t size) override;
  // Writes out what is still held. False when anything failed: a write to the save, or a
  // conversion (text that is no valid UTF-8); the save must then not be committed.
  bool Finish();

 private:
  std::size_t ContinuationLength(std::string_view piece) const;
  void WriteWholeCharacters(std::string_view text);
  void Convert(std::string_view text);
  void Store(std::string_view bytes);
  void FlushIfFull();

  AtomicFileSave& FSave;
  Utf8Encoder* FEncoder;
  bool FCarriageReturnsMarked;
  std::size_t FBufferSize;
  std::size_t FEncoderPieceSize;
  std::string FBuffer;
  std::string FHeldBack;  // the start of a UTF-8 sequence whose other bytes are still to come
  bool FFailed = false;
};

}  // namespace faldine
