// What the fuzz targets share. Each target is one LLVMFuzzerTestOneInput in a file of
// its own: linked with libFuzzer by scripts/fuzz, and with ReplayMain.cpp in the test
// build, which feeds it the seeds and past findings once.
//
// A target checks properties of the program on one input and stops the process when one
// does not hold (libFuzzer then keeps the input as a crash); crashes and sanitizer
// reports stop it as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TestFiles.h"

namespace faldine {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The input as bytes.
inline std::string_view InputBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes the input into `directory` as the file `name` and returns its path.
std::string WriteInputFile(const TempDir& directory, std::string_view name, std::string_view input);

// Stops the process with a message naming `property` when `holds` is false.
void Require(bool holds, const char* property);

}  // namespace faldine
