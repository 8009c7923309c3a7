/*
 * Implements the bump allocator behind document parsing and the hooks that route pugixml's
 * allocations into it. Each usable arena links itself into a process-wide list under gArenasLock.
 * AllocateDomBlock takes from this thread's arena, set by DomArenaScope, and falls back to malloc;
 * FreeDomBlock walks the list so that arena blocks are left for Reset.
 */
#include "xml/DocumentArena.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>

#include "xml/DocumentMemory.h"

namespace faldine {

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

// For example RoundUp(5, 16) is 16, and RoundUp(32, 16) stays 32.
std::size_t RoundUp(std::size_t size, std::size_t step) { return (size + step - 1) / step * step; }

// The arenas of the process, for telling their blocks from the heap's.
std::mutex gArenasLock;
DocumentArena* gArenas = nullptr;

// The arena of this thread's DomArenaScope, if any.
thread_local DocumentArena* tDomArena = nullptr;

void* AllocateDomBlock(std::size_t size) {
  if (tDomArena != nullptr) {
    if (void* block = tDomArena->Allocate(size)) return block;
  }
  return std::malloc(size);
}

void FreeDomBlock(void* block) {
  if (!DocumentArena::InAnyArena(block)) std::free(block);
}

}  // namespace

DocumentArena::DocumentArena(std::size_t reservation) {
  // The reservation is rounded up to whole large pages, as ReserveDocumentMemory requires.
  const std::size_t size = RoundUp(reservation, kLargePageSize);
  FBegin = static_cast<char*>(ReserveDocumentMemory(size));
  // A refused reservation leaves every pointer null and keeps the arena out of the list, so
  // Allocate always returns nullptr.
  if (FBegin == nullptr) return;
  FEnd = FBegin + size;
  FNext = FBegin;
  FCommitted = FBegin;
  const std::lock_guard lock(gArenasLock);
  FNextArena = std::exchange(gArenas, this);
}

DocumentArena::~DocumentArena() {
  if (!IsUsable()) return;
  {
    const std::lock_guard lock(gArenasLock);
    DocumentArena** link = &gArenas;
    while (*link != this) link = &(*link)->FNextArena;
    *link = FNextArena;
  }
  ReleaseDocumentMemory(FBegin, static_cast<std::size_t>(FEnd - FBegin));
}

void* DocumentArena::Allocate(std::size_t size) {
  // The free space is a multiple of kAlignment: a size that fits still fits rounded up.
  if (size > static_cast<std::size_t>(FEnd - FNext)) return nullptr;
  char* const block = FNext;
  char* const next = block + RoundUp(size, kAlignment);
  // Memory is committed only when the block passes FCommitted: with 32 MiB committed, a block
  // reaching 33 MiB commits one more 32 MiB step, clipped to FEnd.
  if (next > FCommitted && !CommitUpTo(next)) return nullptr;
  FNext = next;
  FLast = block;
  return block;
}

void* DocumentArena::ResizeLast(void* block, std::size_t size) {
  if (block == nullptr || block != FLast) return nullptr;
  char* const next = FNext;
  // Rewinding FNext to the last block lets Allocate place it again at the same address, so its
  // content stays; if it no longer fits, FNext is put back and the block is untouched.
  FNext = FLast;
  if (void* resized = Allocate(size)) return resized;
  FNext = next;
  return nullptr;
}

// Puts memory behind the address space up to `end` at least, in whole steps.
bool DocumentArena::CommitUpTo(const char* end) {
  const auto needed = RoundUp(static_cast<std::size_t>(end - FCommitted), kCommitStep);
  const std::size_t size = std::min(needed, static_cast<std::size_t>(FEnd - FCommitted));
  if (!CommitDocumentMemory(FCommitted, size)) return false;
  FCommitted += size;
  return true;
}

bool DocumentArena::Owns(const void* block) const {
  // std::less gives a total order even for pointers into different objects, which the built-in <
  // does not promise.
  const std::less<const void*> before;
  return !before(block, FBegin) && before(block, FEnd);
}

bool DocumentArena::InAnyArena(const void* block) {
  const std::lock_guard lock(gArenasLock);
  for (const DocumentArena* arena = gArenas; arena != nullptr; arena = arena->FNextArena) {
    if (arena->Owns(block)) return true;
  }
  return false;
}

DomArenaScope::DomArenaScope(DocumentArena* arena) : FPrevious(std::exchange(tDomArena, arena)) {}

DomArenaScope::~DomArenaScope() { tDomArena = FPrevious; }

void UseDocumentMemory() { pugi::set_memory_management_functions(AllocateDomBlock, FreeDomBlock); }

}  // namespace faldine
