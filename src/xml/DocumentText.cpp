#include "xml/DocumentText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace faldine {

bool DocumentText::ReadFrom(const ReadOnlyFile& file) {
  Clear();
  const std::optional<std::size_t> size = file.ReadAll(*this);
  if (!size) return false;
  FSize = *size;
  return true;
}

bool DocumentText::Assign(std::string_view text) {
  if (Enlarge(text.size(), 0) == nullptr) return false;
  std::memcpy(FData, text.data(), text.size());
  FSize = text.size();
  return true;
}

bool DocumentText::Expand(std::size_t size, const std::function<void(char* room)>& rewrite) {
  if (size < FSize || Enlarge(size, FSize) == nullptr) return false;
  rewrite(FData);
  FSize = size;
  return true;
}

void DocumentText::Clear() {
  if (FArena == nullptr) std::free(FData);
  FData = nullptr;
  FSize = 0;
  FOutOfMemory = false;
}

char* DocumentText::Enlarge(std::size_t size, std::size_t kept) {
  char* room = nullptr;
  if (FArena == nullptr) {
    // Never 0 bytes from the heap, which realloc could take for a request to free.
    room = static_cast<char*>(std::realloc(FData, std::max<std::size_t>(size, 1)));
  } else if (room = static_cast<char*>(FArena->ResizeLast(FData, size)); room == nullptr) {
    // The text is usually the arena's last block, which grows where it stands; a text
    // that is not moves to a new block.
    room = static_cast<char*>(FArena->Allocate(size));
    if (room != nullptr && kept > 0) std::memcpy(room, FData, kept);
  }
  if (room != nullptr) FData = room;
  FOutOfMemory = room == nullptr;
  return room;
}

}  // namespace faldine
