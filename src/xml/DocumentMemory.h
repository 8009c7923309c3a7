// The memory the data files' documents live in, as the platform gives it: address space
// reserved in one piece, with memory put behind it in large steps as it fills, on large
// pages where the system offers them. DocumentArena builds the documents' arenas on it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace faldine {

// What reservations and the memory behind them are aligned to: the size of a large page
// (2 MiB), so that the system can map each such piece with one page.
inline constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

// `address` rounded up to a multiple of kLargePageSize.
inline char* AlignUpToLargePage(char* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return reinterpret_cast<char*>((value + kLargePageSize - 1) & ~(kLargePageSize - 1));
}

// Reserves `size` bytes (a multiple of kLargePageSize) of address space, aligned to
// kLargePageSize, without memory behind them yet; nullptr when the system refuses.
void* ReserveDocumentMemory(std::size_t size);

// Puts memory behind the `size` bytes at `start` (a piece of a reservation, both
// multiples of kLargePageSize): readable and writable, zero until written, and on large
// pages where the system offers them. False when there is no memory for them.
bool CommitDocumentMemory(void* start, std::size_t size);

// Gives a reservation back to the system, with the memory behind it.
void ReleaseDocumentMemory(void* start, std::size_t size);

}  // namespace faldine
