// The buffer a document's text is read into and parsed in, in place: a block of the
// document's arena, whose pages the system maps only as the file is read into them, or
// a block of the heap for a document without arena.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "files/FileSystem.h"
#include "xml/DocumentArena.h"

namespace faldine {

class DocumentText final : public ReadBuffer {
 public:
  // The arena is the document's, which outlives the text; nullptr for the heap.
  explicit DocumentText(DocumentArena* arena) : FArena(arena) {}
  ~DocumentText() { Clear(); }
  DocumentText(const DocumentText&) = delete;
  DocumentText& operator=(const DocumentText&) = delete;

  // Replaces the text by the whole content of the file; false when it cannot be read or
  // held in memory.
  bool ReadFrom(const ReadOnlyFile& file);
  // Replaces the text by `text`; false when there is no memory for it.
  bool Assign(std::string_view text);
  // Makes the text `size` bytes long, no shorter than it is, and has `rewrite` turn it
  // into the new text where it stands: the room it is given starts with the current
  // text. False when there is no memory for it.
  bool Expand(std::size_t size, const std::function<void(char* room)>& rewrite);
  // Empties the text. A block of the arena stays there until the arena is reset.
  void Clear();
  // Whether the last room asked for (by ReadFrom, Assign or Expand) was refused for want
  // of memory.
  bool OutOfMemory() const { return FOutOfMemory; }

  char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  std::string_view View() const { return {FData, FSize}; }

 private:
  char* Enlarge(std::size_t size, std::size_t kept) override;

  DocumentArena* FArena;
  char* FData = nullptr;
  std::size_t FSize = 0;
  bool FOutOfMemory = false;
};

}  // namespace faldine
