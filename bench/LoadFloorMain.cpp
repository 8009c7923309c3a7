// The floor every figure of the benchmark is measured against: loading a file with
// pugixml alone, with the parse flags the program uses, and nothing else.
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: load_floor FILE\n", stderr);
    return 2;
  }
  constexpr unsigned Flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                             pugi::parse_pi | pugi::parse_doctype;
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_file(argv[1], Flags);
  if (!result) {
    std::fprintf(stderr, "load_floor: %s: %s at offset %lld\n", argv[1], result.description(),
                 static_cast<long long>(result.offset));
    return 1;
  }
  return 0;
}
