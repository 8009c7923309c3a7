#include "xml/DocumentMemory.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace faldine {

namespace {

// Ordinary pages, from the heap: what the DOM library would take by itself.
void* AllocateDocumentMemory(std::size_t size) { return std::malloc(size); }

void FreeDocumentMemory(void* block) { std::free(block); }

}  // namespace

void UseDocumentMemory() {
  pugi::set_memory_management_functions(AllocateDocumentMemory, FreeDocumentMemory);
}

}  // namespace faldine
