#include "app/ProgramInvocation.h"

#include <gtest/gtest.h>

namespace faldine {

namespace {

// The window program is looked for next to the program's own file: the path must name
// that file wherever the program was started from.
TEST(ProgramInvocation, OwnProgramPathIsTheRunningProgramsFile) {
  const std::filesystem::path path = OwnProgramPath();
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.stem(), "faldine_tests");  // "faldine_tests.exe" on Windows
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

}  // namespace

}  // namespace faldine
