// Command line of the document generator: writes one QOR data file and says how large
// it came out.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "GeneratedSite.h"
#include "QorDocumentGenerator.h"

namespace faldine::bench {

namespace {

// Printed to stderr, with exit code 2, whenever the arguments do not parse.
constexpr const char* Usage =
    "usage: generate_qor_document [--size-mb N] [--employees N] [--departments N] [--seed N] "
    "OUTPUT\n"
    "  --size-mb N      about N MB (1 MB = 1,000,000 bytes; default 10)\n"
    "  --employees N    exactly N employees instead of a size\n"
    "  --departments N  departments 12, 14, 16, ... (default 4)\n"
    "  --seed N         the same seed gives the same document (default 1)\n";

// Accepts only a whole unsigned decimal, because both the error code and the end position are
// checked: "12" passes, while "12x", "-3", "" and values beyond uint64 fail.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Reads the options into `options` and `output`; false on anything it does not know.
bool ParseArguments(int argc, char** argv, QorDocumentOptions& options, std::string& output) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Any argument not starting with "--" is the output path; a second such argument fails the
    // parse.
    if (argument.rfind("--", 0) != 0) {
      if (!output.empty()) return false;
      output = argument;
      continue;
    }
    std::uint64_t value = 0;
    // Every option takes a number as the next argument. ++i consumes it, so "--seed 7 out.xml"
    // leaves "out.xml" as the next argument.
    if (i + 1 >= argc || !ParseNumber(argv[++i], value)) return false;
    // An out-of-range value falls through to the final else and fails like an unknown option.
    // "--size-mb 10" gives TargetBytes 10,000,000.
    if (argument == "--size-mb" && value > 0 && value <= 1'000'000) {
      options.TargetBytes = value * 1'000'000;
    } else if (argument == "--employees" && value > 0 && value <= 10'000'000) {
      options.Employees = static_cast<int>(value);
    } else if (argument == "--departments" && value > 0 && value <= 1000) {
      options.Departments = static_cast<int>(value);
    } else if (argument == "--seed") {
      options.Seed = value;
    } else {
      return false;
    }
  }
  // Without an output path the parse fails, even when every option was valid.
  return !output.empty();
}

}  // namespace

int GenerateDocument(int argc, char** argv) {
  QorDocumentOptions options;
  std::string output;
  if (!ParseArguments(argc, argv, options, output)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  try {
    const QorDocumentSummary summary = WriteQorDocument(output, options);
    // The department range comes from DepartmentId at the first and last index; with 4 departments
    // it prints "12..18".
    std::printf("%s: %llu bytes, %d employees, departments %s..%s\n", output.c_str(),
                static_cast<unsigned long long>(summary.Bytes), summary.Employees,
                DepartmentId(0).c_str(), DepartmentId(options.Departments - 1).c_str());
    return 0;
  } catch (const std::exception& error) {
    // Any failure inside WriteQorDocument reaches here as an exception and exits with code 1.
    std::fprintf(stderr, "generate_qor_document: %s\n", error.what());
    return 1;
  }
}

}  // namespace faldine::bench

int main(int argc, char** argv) { return faldine::bench::GenerateDocument(argc, argv); }
