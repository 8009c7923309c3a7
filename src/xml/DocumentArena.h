// The arena a data file's document lives in: the text it is parsed in and the tree the
// DOM library builds from it. Most of a load's cost is the system mapping fresh pages;
// an arena asks for large pages (see DocumentMemory.h), which take a fraction of the
// page faults, and keeps them for the next document.
//
// The DOM library takes its memory through process-wide functions that know neither the
// document nor the size of a block given back (UseDocumentMemory). So a document's
// blocks come from its arena only while it is parsed (DomArenaScope), which is where
// nearly all of them are taken; blocks taken later (a document changed after its load,
// XPath queries, their results) come from the heap. A block given back is told apart by
// its address: the heap's go back to the heap, an arena's stay until the arena is reset.
#pragma once

#include <cstddef>

namespace faldine {

class DocumentArena {
 public:
  // Address space for the largest data files, text and tree, many times over; reserving
  // it costs no memory. A document that does not fit takes the rest from the heap.
  static constexpr std::size_t kDefaultReservation = std::size_t{64} << 30;
  // Memory is put behind the address space in steps of this size, as the blocks need it.
  static constexpr std::size_t kCommitStep = std::size_t{32} << 20;

  explicit DocumentArena(std::size_t reservation = kDefaultReservation);
  ~DocumentArena();
  DocumentArena(const DocumentArena&) = delete;
  DocumentArena& operator=(const DocumentArena&) = delete;

  // Whether the system gave the arena its address space; without it no block comes from
  // the arena.
  bool IsUsable() const { return FBegin != nullptr; }

  // A block of `size` bytes, aligned for any object, after the last one taken; nullptr
  // when the arena is full or there is no memory for it. One thread at a time.
  void* Allocate(std::size_t size);

  // Makes the last block taken `size` bytes long where it stands, its content kept;
  // nullptr when `block` is not the last block taken or there is no room for it.
  void* ResizeLast(void* block, std::size_t size);

  // Whether `block` lies in this arena. From any thread.
  bool Owns(const void* block) const;
  // Whether `block` lies in any arena of the process. From any thread.
  static bool InAnyArena(const void* block);

  // Takes every block back at once: the next ones reuse the same memory, so the arena
  // holds no more than the most its blocks ever took.
  void Reset() {
    FNext = FBegin;
    FLast = nullptr;
  }

  // The memory behind the arena: the most its blocks ever took, rounded up to a step.
  std::size_t CommittedBytes() const { return static_cast<std::size_t>(FCommitted - FBegin); }

 private:
  bool CommitUpTo(const char* end);

  char* FBegin = nullptr;  // the reserved address space
  char* FEnd = nullptr;
  char* FNext = nullptr;                // where the next block starts
  char* FLast = nullptr;                // the last block taken
  char* FCommitted = nullptr;           // the end of the memory behind the address space
  DocumentArena* FNextArena = nullptr;  // the process's arenas, in a list
};

// While it exists, the DOM library takes its blocks on this thread from `arena` (from the
// heap once the arena is full), or from the heap when `arena` is nullptr. Other threads
// take theirs from the heap: a document is parsed on one thread, and the check beside
// the parse does not use the DOM library.
class DomArenaScope {
 public:
  explicit DomArenaScope(DocumentArena* arena);
  ~DomArenaScope();
  DomArenaScope(const DomArenaScope&) = delete;
  DomArenaScope& operator=(const DomArenaScope&) = delete;

 private:
  DocumentArena* FPrevious;
};

// Makes the DOM library take its memory as described above. Blocks taken before go back
// to the heap as they would have, so it may be called at any time; the programs call it
// when they start.
void UseDocumentMemory();

}  // namespace faldine
