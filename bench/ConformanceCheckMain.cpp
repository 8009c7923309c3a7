// The cost of the conformance check alone: the one streaming pass of the conforming XML
// parser that every data file passes before the program parses it, run over a file as
// a load runs it (read in blocks from the file). With the floor, it is the least CPU any
// run of the program takes: the check runs beside the parse, on the second core.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "files/FileSystem.h"
#include "xml/XmlWellFormedness.h"

namespace faldine::bench {

int CheckConformance(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: conformance_check FILE\n", stderr);
    return 2;
  }
  const ReadOnlyFile file(argv[1]);
  std::string buffer;
  std::uint64_t offset = 0;
  const XmlTextReader readFile = [&](std::size_t maxSize, std::string_view& block) {
    buffer.resize(maxSize);
    const std::optional<std::size_t> count = file.ReadAt(offset, buffer.data(), buffer.size());
    if (!count) return false;
    offset += *count;
    block = std::string_view(buffer).substr(0, *count);
    return true;
  };
  if (!file.IsOpen() || !IsAcceptedXmlDocument(readFile, std::nullopt)) {
    std::fprintf(stderr, "conformance_check: %s is not accepted\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace faldine::bench

int main(int argc, char** argv) { return faldine::bench::CheckConformance(argc, argv); }
