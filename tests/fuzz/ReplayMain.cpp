// Replays inputs through a fuzz target once, without libFuzzer: the seeds and the past
// findings, as a test of the normal build.
//
//   fuzz_replay_<target> SEED... --findings FOLDER
//
// A SEED is a file or a folder of files (not its subfolders); every seed must exist and
// the seeds must hold at least one input. FOLDER holds the target's past findings and
// may be missing while it has none. A target stops the process when a property fails;
// the input's path is printed before it runs, so the last one printed is the culprit.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

// The files of `path`: itself, or the regular files of the folder, sorted.
std::vector<fs::path> InputsOf(const fs::path& path) {
  if (!fs::is_directory(path)) return {path};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the target on every input of `path`; how many there were.
int ReplayAll(const fs::path& path) {
  const std::vector<fs::path> files = InputsOf(path);
  for (const fs::path& file : files) {
    std::printf("%s\n", file.string().c_str());
    std::fflush(stdout);
    const std::string bytes = ReadBytes(file);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  return static_cast<int>(files.size());
}

}  // namespace

int ReplayInputs(int argc, char** argv) {
  std::vector<fs::path> seeds;
  fs::path findings;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--findings" && i + 1 < argc) {
      findings = argv[++i];
    } else if (fs::exists(argv[i])) {
      seeds.emplace_back(argv[i]);
    } else {
      std::fprintf(stderr, "replay: no seed at %s\n", argv[i]);
      return 2;
    }
  }
  int seedCount = 0;
  for (const fs::path& seed : seeds) seedCount += ReplayAll(seed);
  if (seedCount == 0) {
    std::fprintf(stderr, "replay: no seed inputs\n");
    return 2;
  }
  const int findingCount = fs::exists(findings) ? ReplayAll(findings) : 0;
  std::printf("replayed %d seeds and %d past findings\n", seedCount, findingCount);
  return 0;
}

}  // namespace faldine

int main(int argc, char** argv) { return faldine::ReplayInputs(argc, argv); }
