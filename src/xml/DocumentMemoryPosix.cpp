// The documents' memory of DocumentMemory.h with the POSIX calls: an inaccessible
// mapping reserves the address space; making a piece of it writable puts memory behind
// it (the system charges it then, so a document too large for memory fails there
// instead of when its pages are first touched).
#include "xml/DocumentMemory.h"

#include <sys/mman.h>

namespace faldine {

void* ReserveDocumentMemory(std::size_t size) {
  // Mapped a large page longer, then cut to a piece aligned to one.
  const std::size_t mappedSize = size + kLargePageSize;
  void* mapped = ::mmap(nullptr, mappedSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const begin = static_cast<char*>(mapped);
  char* const start = AlignUpToLargePage(begin);
  char* const end = begin + mappedSize;
  if (start > begin) ::munmap(begin, static_cast<std::size_t>(start - begin));
  if (end > start + size) ::munmap(start + size, static_cast<std::size_t>(end - (start + size)));
  return start;
}

bool CommitDocumentMemory(void* start, std::size_t size) {
  if (::mprotect(start, size, PROT_READ | PROT_WRITE) != 0) return false;
#ifdef MADV_HUGEPAGE
  // Only advice: where the system has no transparent large pages, or keeps them for
  // other programs, the memory comes in ordinary pages.
  ::madvise(start, size, MADV_HUGEPAGE);
#endif
  return true;
}

void ReleaseDocumentMemory(void* start, std::size_t size) { ::munmap(start, size); }

}  // namespace faldine
