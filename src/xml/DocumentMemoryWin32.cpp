// The documents' memory of DocumentMemory.h with the Windows calls: VirtualAlloc reserves
// the address space (its reservations are aligned to 64 KiB only, so one a large page
// longer is cut down to an aligned piece) and commits pieces of it, which the system
// charges then. Ordinary pages: large pages need a privilege users do not have.
#include <windows.h>

#include "xml/DocumentMemory.h"

namespace faldine {

void* ReserveDocumentMemory(std::size_t size) {
  // A reservation is given back whole only, so the aligned piece is reserved anew at the
  // address a longer one found free; another thread may take it in between, hence the
  // tries.
  for (int attempt = 0; attempt < 8; ++attempt) {
    void* probe = ::VirtualAlloc(nullptr, size + kLargePageSize, MEM_RESERVE, PAGE_NOACCESS);
    if (probe == nullptr) return nullptr;
    char* const start = AlignUpToLargePage(static_cast<char*>(probe));
    ::VirtualFree(probe, 0, MEM_RELEASE);
    if (void* reserved = ::VirtualAlloc(start, size, MEM_RESERVE, PAGE_NOACCESS)) return reserved;
  }
  return nullptr;
}

bool CommitDocumentMemory(void* start, std::size_t size) {
  return ::VirtualAlloc(start, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void ReleaseDocumentMemory(void* start, std::size_t) { ::VirtualFree(start, 0, MEM_RELEASE); }

}  // namespace faldine
