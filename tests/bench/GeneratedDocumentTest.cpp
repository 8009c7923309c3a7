// The benchmark's generated QOR documents: the same bytes for a seed, about the size
// asked for, loadable by the program, and the program's shift list made from one equal
// to the stylesheet's, byte for byte.
#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "QorDocumentGenerator.h"
#include "TestFiles.h"
#include "xml/XmlDocument.h"

namespace faldine::bench {

namespace {

namespace fs = std::filesystem;

// The shell's quoting of one word.
std::string Quoted(const std::string& word) { return "'" + word + "'"; }

TEST(GeneratedDocument, SameSeedSameBytes) {
  const TempDir dir;
  const auto write = [&](const std::string& name, std::uint64_t seed) {
    WriteQorDocument(dir.File(name), {.Employees = 20, .Seed = seed});
    return ReadBytes(dir.File(name));
  };
  const std::string first = write("a.xml", 7);
  EXPECT_EQ(write("b.xml", 7), first);
  EXPECT_NE(write("c.xml", 8), first);
}

TEST(GeneratedDocument, ComesOutNearTheSizeAskedFor) {
  const TempDir dir;
  for (const std::uint64_t target : {2'000'000ULL, 6'000'000ULL}) {
    const QorDocumentSummary summary =
        WriteQorDocument(dir.File("sized.xml"), {.TargetBytes = target, .Departments = 3});
    EXPECT_EQ(fs::file_size(dir.File("sized.xml")), summary.Bytes);
    EXPECT_NEAR(static_cast<double>(summary.Bytes), static_cast<double>(target), target * 0.05)
        << "target " << target;
  }
}

// One generated document, and the Shifts.Txt of department 12 the program wrote from it
// without a window, shared by the tests below.
class GeneratedSite : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TempDir;
    WriteQorDocument(Document(), {.Employees = 150, .Seed = 3});
    const fs::path store = Dir->Path() / "config" / "Vantrel";
    fs::create_directories(store);
    WriteBytes(store / "faldine.conf",
               "[General]\nSites=12\n\n[12]\nXMLDataEditCFG.Text=" + Document() +
                   "\nDetinationDirectoryTextEditCFG.Text=" + Dir->File("out") +
                   "\nShiftsCheckBoxCFG.Checked=true\n");
    ProgramStatus =
        RunShellCommand("env -u FALDINE_CODEPAGE XDG_CONFIG_HOME=" + Quoted(Dir->File("config")) +
                        " " + Quoted(FALDINE_PROGRAM) + " /nogui >" + Quoted(Dir->File("log.txt")));
  }
  static void TearDownTestSuite() { delete Dir; }

  static std::string Document() { return Dir->File("qor.xml"); }
  static std::string ProgramShifts() { return ReadBytes(Dir->Path() / "out" / "Shifts.Txt"); }

  static TempDir* Dir;
  static int ProgramStatus;
};

TempDir* GeneratedSite::Dir = nullptr;
int GeneratedSite::ProgramStatus = -1;

TEST_F(GeneratedSite, LoadsAsAValidDocument) {
  TXmlDocument document;
  ASSERT_TRUE(document.Load(Document()));
  EXPECT_STREQ(document.DocumentElement().name(), "qorxmlexport");
}

TEST_F(GeneratedSite, ProgramWritesItsShiftListWithTheTextsThatMatter) {
  ASSERT_EQ(ProgramStatus, 0) << ReadBytes(Dir->File("log.txt"));
  const std::string shifts = ProgramShifts();
  // Letters beyond ASCII in Windows-1252, a station with '&', a name with '"' inside its
  // quotes, and shifts on 29 February and past midnight into March.
  for (const std::string_view part :
       {std::string_view("\xE9"), std::string_view("\"PREP&COLD\""),
        std::string_view("\"Robert \"Bud\" "), std::string_view(",2024,2,29,"),
        std::string_view(",2024,3,4,")}) {
    EXPECT_NE(shifts.find(part), std::string::npos) << part;
  }
  const std::string document = ReadBytes(Document());
  EXPECT_NE(document.find("<deptid>012</deptid>"), std::string::npos);
  // Names with a blank to trim at either end.
  EXPECT_NE(document.find("<schedulename> "), std::string::npos);
  EXPECT_NE(document.find(" </schedulename>"), std::string::npos);
}

TEST_F(GeneratedSite, StylesheetWritesTheProgramsShiftList) {
  if (RunShellCommand("command -v xsltproc >/dev/null") != 0)
    GTEST_SKIP() << "xsltproc not installed";
  ASSERT_EQ(ProgramStatus, 0);
  const std::string output = Dir->File("xslt-Shifts.Txt");
  ASSERT_EQ(RunShellCommand("xsltproc --stringparam department 12 -o " + Quoted(output) + " " +
                            Quoted(FALDINE_SHIFTS_STYLESHEET) + " " + Quoted(Document())),
            0);
  EXPECT_EQ(ReadBytes(output), ProgramShifts());
}

}  // namespace

}  // namespace faldine::bench
