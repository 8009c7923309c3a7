// Two real runs of the built program over one destination directory, the second started
// while the first is half-way: the second waits, and together they leave what one run
// leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

// A site configuration file whose sites, departments 12 and 14 in turn, write the
// schedule file and the interface files of the data file `dataFile` into `destination`.
std::string SiteList(const std::string& dataFile, const std::string& destination, int sites) {
  std::string xml = "<?xml version=\"1.0\"?>\n<QORRestaurantInfo>\n  <RestaurantDepts>\n";
  for (int site = 0; site < sites; ++site) {
    xml += "    <RestaurantDept><DeptID>" + std::string(site % 2 == 0 ? "12" : "14") +
           "</DeptID><Tamsel><ScheduleOutCheck>True</ScheduleOutCheck>"
           "<SCDHRSCheck>True</SCDHRSCheck><PROJCheck>True</PROJCheck>"
           "<DestinationDirectoryText>" +
           destination + "</DestinationDirectoryText><XMLDataEdit>" + dataFile +
           "</XMLDataEdit></Tamsel></RestaurantDept>\n";
  }
  return xml + "  </RestaurantDepts>\n</QORRestaurantInfo>\n";
}

// The example's data file in `folder` of `dir`, and a site list `folder`.xml that uses it.
void SiteListWithItsDataFile(const fs::path& dir, const std::string& folder, int sites) {
  fs::create_directories(dir / folder);
  fs::copy_file(fs::path(FALDINE_EXAMPLES_DIR) / "QOR" / "HarbourXMLOut.xml",
                dir / folder / "HarbourXMLOut.xml");
  WriteBytes(dir / (folder + ".xml"), SiteList(folder + "/HarbourXMLOut.xml", "out/shared", sites));
}

// The program without a window on the site list `list` in `dir`.
ProgramLaunch RunOf(const fs::path& dir, const std::string& list, const fs::path& standardOutput) {
  ProgramLaunch launch;
  launch.Program = FALDINE_PROGRAM;
  launch.Arguments = {"/nogui", "@" + list};
  launch.WorkingDirectory = dir.string();
  launch.RemovedVariables = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FALDINE_CODEPAGE"};
  launch.Variables = {{"XDG_CONFIG_HOME", (dir / "config").string()}};
  launch.StandardOutput = standardOutput.string();
  launch.StandardError = (standardOutput.string() + ".err");
  return launch;
}

// Waits until the second run says it waits for the first, or ends without waiting.
void WaitUntilWaitingOrEnded(ChildProgram& run, const fs::path& standardError) {
  const auto deadline = std::chrono::steady_clock::now() + kHangTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (run.WaitForExit(std::chrono::milliseconds(50))) return;
    if (ReadBytes(standardError).find("Waiting for another run") != std::string::npos) return;
  }
  ADD_FAILURE() << "the second run neither waited nor ended";
}

// The first night after a site is set up: its destination does not exist yet. Run A
// creates it; run B, with its data file in another folder, starts once it is there. B
// waits for A, so "SCDHRS-C.TMP" and "PROJ.DTX" hold B's records once, as one run leaves
// them, not A's records added to B's.
TEST(OverlappingRuns, ASecondRunWaitsForADestinationTheFirstCreated) {
  if (const auto missing = MissingFeature(PlatformFeature::SpecialFiles)) GTEST_SKIP() << *missing;

  constexpr int kSites = 16;  // enough log for the first run to stop half-way on its FIFO
  TempDir dir;
  SiteListWithItsDataFile(dir.Path(), "a", kSites);
  SiteListWithItsDataFile(dir.Path(), "b", kSites);
  const fs::path aOutput = dir.Path() / "a.out";
  const OnePageFifo fifo(aOutput.string());
  ASSERT_TRUE(fifo.IsReady());

  ChildProgram a(RunOf(dir.Path(), "a.xml", aOutput));
  std::ifstream aLog(aOutput);
  std::string line;
  while (std::getline(aLog, line) && line != "Export path found") {
  }
  ASSERT_EQ(line, "Export path found") << "the first run never reached its destination";
  ASSERT_TRUE(fs::is_directory(dir.Path() / "out" / "shared"));

  // A now stops once a page of its log is unread: it holds its locks half-way.
  ChildProgram b(RunOf(dir.Path(), "b.xml", dir.Path() / "b.out"));
  WaitUntilWaitingOrEnded(b, dir.Path() / "b.out.err");
  while (std::getline(aLog, line)) {
  }
  EXPECT_EQ(a.WaitForExit(kHangTimeout), 0);
  EXPECT_EQ(b.WaitForExit(kHangTimeout), 0);
  EXPECT_NE(ReadBytes(dir.Path() / "b.out.err").find("Waiting for another run"), std::string::npos);

  TempDir alone;
  SiteListWithItsDataFile(alone.Path(), "b", kSites);
  ChildProgram reference(RunOf(alone.Path(), "b.xml", alone.Path() / "b.out"));
  ASSERT_EQ(reference.WaitForExit(kHangTimeout), 0);
  for (const char* file : {"SCDHRS-C.TMP", "PROJ.DTX"}) {
    EXPECT_EQ(ReadBytes(dir.Path() / "out" / "shared" / file),
              ReadBytes(alone.Path() / "out" / "shared" / file))
        << file;
  }
}

}  // namespace

}  // namespace faldine
