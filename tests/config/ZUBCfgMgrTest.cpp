/*
 * Tests for TQORConfigManager and its department, import-group and export-group settings. They
 * cover the exact bytes Save writes, round trips through Load, the reading and rewriting of older
 * element names, the parsing of checks, failures during load and save, editing the department
 * list, and Update. The fixture writes chosen bytes to a temporary QORInfo.xml, loads them, and
 * compares the file afterwards to tell whether Load wrote it back. SavedForm saves to a second
 * file in the same directory to get the bytes Save produces for the current content. ConfigFile
 * uses LF line ends and no declaration, so any rewrite is visible as a change of bytes.
 */
#include "config/ZUBCfgMgrUnit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"

namespace faldine {

namespace {

const std::string kEAcute = "\xC3\xA9";  // é in UTF-8

// Every value of a department, one per line, for comparisons with readable failures.
std::string Describe(const TQorDeptConfig& dept) {
  const TQorBrevaneConfig& brevane = dept.BrevaneCfg();
  const TQorTamselConfig& tamsel = dept.TamselCfg();
  std::ostringstream out;
  // Booleans are streamed without boolalpha, so they print as 1 or 0; the expected strings in the
  // tests below rely on this, as in "EmployeeImportActive=1".
  out << "DeptID=" << dept.DeptID() << "\nDeptName=" << dept.DeptName()
      << "\nEmployeeImportActive=" << brevane.EmployeeImportActive()
      << "\nEmployeeImportPath=" << brevane.EmployeeImportPath()
      << "\nTrafficImportActive=" << brevane.TrafficImportActive()
      << "\nTrafficImportPath=" << brevane.TrafficImportPath()
      << "\nChartImportActive=" << brevane.ChartImportActive()
      << "\nChartImportPath=" << brevane.ChartImportPath()
      << "\nXMLImportPath=" << brevane.XMLImportPath()
      << "\nEmpJQZUBCheck=" << tamsel.EmpJQZUBCheck() << "\nProjCheck=" << tamsel.ProjCheck()
      << "\nScdHrsCheck=" << tamsel.ScdHrsCheck()
      << "\nScheduleOutCheck=" << tamsel.ScheduleOutCheck()
      << "\nDestinationDirectory=" << tamsel.DestinationDirectory()
      << "\nXMLExportPath=" << tamsel.XMLExportPath() << "\n";
  return out.str();
}

// Splits only at CRLF. A lone LF stays inside its line, and a trailing CRLF adds no empty last
// element because the loop stops once the text is empty. For example, "a\r\nb\r\n" gives {"a",
// "b"}, and "" gives an empty vector.
std::vector<std::string> SplitAtCrLf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // When no CRLF is left, end is npos and substr(0, npos) takes the rest of the text as the last
    // line.
    const std::size_t end = text.find("\r\n");
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return lines;
}

// A configuration file as a person or an older tool writes it: LF line ends, no
// declaration, so that any rewrite changes its bytes.
std::string ConfigFile(std::string_view depts) {
  return "<QORRestaurantInfo>\n<RestaurantDataPath>C:\\Data</RestaurantDataPath>\n"
         "<RestaurantDepts>\n" +
         std::string(depts) + "</RestaurantDepts>\n</QORRestaurantInfo>\n";
}

// One department with both groups; `brevane` and `tamsel` are their contents.
std::string DeptWithGroups(std::string_view id, std::string_view brevane, std::string_view tamsel) {
  // The department is written on one line with no Name element; an empty `brevane` or `tamsel`
  // gives an empty group element with its current name.
  return "<RestaurantDept><DeptID>" + std::string(id) + "</DeptID><Brevane>" +
         std::string(brevane) + "</Brevane><Tamsel>" + std::string(tamsel) +
         "</Tamsel></RestaurantDept>\n";
}

// Each test gets a fresh temporary directory and a fresh manager, so no file or state carries over
// from one test to the next.
class ZUBCfgMgr : public testing::Test {
 protected:
  // Writes `bytes` as the configuration file and loads it.
  bool LoadFile(std::string_view bytes) {
    WriteBytes(FPath, bytes);
    return FManager.Load(FPath);
  }
  // Returns false when Load or Save has replaced the file's bytes, which is how the tests detect a
  // rewrite.
  bool FileIsUnchanged(std::string_view bytes) const { return ReadBytes(FPath) == bytes; }
  // The bytes Save writes for the manager's current content, saved beside the file.
  std::string SavedForm() const {
    const std::string copy = FDir.File("copy.xml");
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a failed save is still reported.
    EXPECT_TRUE(FManager.Save(copy));
    return ReadBytes(copy);
  }

  TempDir FDir;
  // FDir is declared before FPath, so it is constructed first and FDir.File can be called in this
  // initializer.
  std::string FPath = FDir.File("QORInfo.xml");
  TQORConfigManager FManager;
};

// ---- Save layout ----

TEST_F(ZUBCfgMgr, SaveWritesDeclarationIndentedElementsAndCrLf) {
  FManager.SetRestaurantPath("C:\\PQD\\Data");
  TQorDeptConfig& dept = FManager.Add();
  dept.SetDeptID("10");
  // The ampersand and both angle brackets must come out as entities in the expected Name element
  // below.
  dept.SetDeptName("Fish & Chips <Main>");
  TQorBrevaneConfig& brevane = dept.BrevaneCfg();
  brevane.SetEmployeeImportActive(true);
  brevane.SetEmployeeImportPath("C:\\In\\Emps.DTX");
  // The path is set but its flag is not, so the expected output keeps the path and writes the
  // check as False.
  brevane.SetTrafficImportPath("C:\\In\\Hourly.DTX");
  brevane.SetChartImportActive(true);  // without a path: saved as "False"
  brevane.SetXMLImportPath("C:\\In\\10XMLIn.XML");
  TQorTamselConfig& tamsel = dept.TamselCfg();
  tamsel.SetEmpJQZUBCheck(true);
  tamsel.SetScdHrsCheck(true);
  tamsel.SetDestinationDirectory("/srv/out/10/");

  // This fixes the saved layout: a declaration, two spaces of indentation per level, CRLF after
  // each line, True or False for checks, and a self-closing element for each empty value. Traffic
  // import is saved as ZUBSales, chart import as ZUBXML, and both groups name their XML path
  // XMLDataEdit.
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n"
      "<QORRestaurantInfo>\r\n"
      "  <RestaurantDataPath>C:\\PQD\\Data</RestaurantDataPath>\r\n"
      "  <RestaurantDepts>\r\n"
      "    <RestaurantDept>\r\n"
      "      <DeptID>10</DeptID>\r\n"
      "      <Name>Fish &amp; Chips &lt;Main&gt;</Name>\r\n"
      "      <Brevane>\r\n"
      "        <ZUBEmployeeImportCheck>True</ZUBEmployeeImportCheck>\r\n"
      "        <ZUBEmployeeImportText>C:\\In\\Emps.DTX</ZUBEmployeeImportText>\r\n"
      "        <ZUBSalesImportCheck>False</ZUBSalesImportCheck>\r\n"
      "        <ZUBSalesImportText>C:\\In\\Hourly.DTX</ZUBSalesImportText>\r\n"
      "        <ZUBXMLImportCheck>False</ZUBXMLImportCheck>\r\n"
      "        <ZUBXMLImportText/>\r\n"
      "        <XMLDataEdit>C:\\In\\10XMLIn.XML</XMLDataEdit>\r\n"
      "      </Brevane>\r\n"
      "      <Tamsel>\r\n"
      "        <EMPJQZUBCheck>True</EMPJQZUBCheck>\r\n"
      "        <PROJCheck>False</PROJCheck>\r\n"
      "        <SCDHRSCheck>True</SCDHRSCheck>\r\n"
      "        <ScheduleOutCheck>False</ScheduleOutCheck>\r\n"
      "        <DestinationDirectoryText>/srv/out/10/</DestinationDirectoryText>\r\n"
      "        <XMLDataEdit/>\r\n"
      "      </Tamsel>\r\n"
      "    </RestaurantDept>\r\n"
      "  </RestaurantDepts>\r\n"
      "</QORRestaurantInfo>\r\n";
  ASSERT_TRUE(FManager.Save(FPath));
  const std::string written = ReadBytes(FPath);
  // Comparing line by line first makes a mismatch readable; the byte comparison after it also
  // catches what splitting hides, such as the final CRLF.
  EXPECT_EQ(SplitAtCrLf(written), SplitAtCrLf(expected));
  EXPECT_EQ(written, expected);
}

// With no path and no departments, both elements are still written, each as an empty element.
TEST_F(ZUBCfgMgr, SaveWithoutDepartmentsStillWritesTheDepartmentList) {
  ASSERT_TRUE(FManager.Save(FPath));
  EXPECT_EQ(ReadBytes(FPath),
            "<?xml version=\"1.0\"?>\r\n"
            "<QORRestaurantInfo>\r\n"
            "  <RestaurantDataPath/>\r\n"
            "  <RestaurantDepts/>\r\n"
            "</QORRestaurantInfo>\r\n");
}

TEST_F(ZUBCfgMgr, ImportFlagWithoutPathIsSavedAsFalse) {
  TQorBrevaneConfig& brevane = FManager.Add().BrevaneCfg();
  brevane.SetEmployeeImportActive(true);
  brevane.SetChartImportActive(true);
  brevane.SetTrafficImportActive(true);
  brevane.SetTrafficImportPath("C:\\In\\Hourly.DTX");
  // An import flag reads as false while its path is empty, even though it was set.
  EXPECT_FALSE(brevane.EmployeeImportActive());
  EXPECT_FALSE(brevane.ChartImportActive());

  // The traffic import has a path, so only it is saved as True; the other two are saved as False.
  const std::string written = SavedForm();
  EXPECT_NE(written.find("<ZUBEmployeeImportCheck>False</ZUBEmployeeImportCheck>"),
            std::string::npos);
  EXPECT_NE(written.find("<ZUBXMLImportCheck>False</ZUBXMLImportCheck>"), std::string::npos);
  EXPECT_NE(written.find("<ZUBSalesImportCheck>True</ZUBSalesImportCheck>"), std::string::npos);

  // The flag itself stays set: a path given later makes the import active.
  brevane.SetEmployeeImportPath("C:\\In\\Emps.DTX");
  EXPECT_TRUE(brevane.EmployeeImportActive());
}

// ---- Round trips ----

TEST_F(ZUBCfgMgr, SavedFileLoadsWithTheSameValuesAndSavesToTheSameBytes) {
  // The values mix UTF-8, markup characters, quotes, a "]]>" sequence, a tab and inner line
  // breaks, so the escaping has to carry each of them through Save and Load unchanged.
  FManager.SetRestaurantPath("/srv/qor/Caf" + kEAcute);
  TQorDeptConfig& first = FManager.Add();
  first.SetDeptID("10");
  first.SetDeptName("Caf" + kEAcute + " & <Bar> \"Euro\xE2\x82\xAC\" 'x' a]]>b");
  first.BrevaneCfg().SetEmployeeImportActive(true);
  first.BrevaneCfg().SetEmployeeImportPath("C:\\Donn" + kEAcute + "es\\Emps.DTX");
  first.BrevaneCfg().SetXMLImportPath("tab\tinside");
  first.TamselCfg().SetProjCheck(true);
  // Inner CR and LF survive the round trip; the text setters trim only at the ends, as the last
  // editing test shows.
  first.TamselCfg().SetDestinationDirectory("line\nbreak and cr\r\nlf");
  first.TamselCfg().SetXMLExportPath("/srv/qor/10/10XMLOut.XML");
  FManager.Add().SetDeptID("20");

  ASSERT_TRUE(FManager.Save(FPath));
  const std::string saved = ReadBytes(FPath);
  EXPECT_NE(saved.find("<Name>Caf" + kEAcute + " &amp; "), std::string::npos)
      << "non-ASCII characters are written as UTF-8";

  TQORConfigManager reloaded;
  ASSERT_TRUE(reloaded.Load(FPath));
  // Loading a file in the current form leaves its bytes alone.
  EXPECT_EQ(ReadBytes(FPath), saved) << "a file in the current form is not rewritten";
  EXPECT_EQ(reloaded.RestaurantPath(), FManager.RestaurantPath());
  ASSERT_EQ(reloaded.DeptCount(), 2);
  EXPECT_EQ(Describe(reloaded.DeptInfo(0)), Describe(FManager.DeptInfo(0)));
  EXPECT_EQ(Describe(reloaded.DeptInfo(1)), Describe(FManager.DeptInfo(1)));

  const std::string again = FDir.File("again.xml");
  ASSERT_TRUE(reloaded.Save(again));
  // Saving the reloaded content gives the same bytes again, so Save depends only on the content.
  EXPECT_EQ(ReadBytes(again), saved);
}

// A byte that is not valid UTF-8 is read as Windows-1252 both with and without a declaration, and
// the rewrite stores it in UTF-8.
TEST_F(ZUBCfgMgr, Windows1252FileLoadsAndIsRewrittenInUtf8) {
  struct Case {
    std::string name;
    std::string declaration;
  };
  const std::vector<Case> cases = {
      {"undeclared", ""},
      {"declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"},
  };
  // The lower-case group name makes Load write the file back.
  const std::string dept =
      "<RestaurantDept><DeptID>10</DeptID><Name>Caf\xE9</Name><brevane/><Tamsel/>"
      "</RestaurantDept>\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same manager and file path are reused for each case; LoadFile overwrites the file first.
    ASSERT_TRUE(LoadFile(c.declaration + ConfigFile(dept)));
    ASSERT_EQ(FManager.DeptCount(), 1);
    EXPECT_EQ(FManager.DeptInfo(0).DeptName(), "Caf" + kEAcute);

    const std::string rewritten = ReadBytes(FPath);
    // rfind with a start position of 0 can only match at offset 0, so this checks that the rewrite
    // begins with the current declaration.
    EXPECT_EQ(rewritten.rfind("<?xml version=\"1.0\"?>\r\n", 0), 0u);
    EXPECT_NE(rewritten.find("<Name>Caf" + kEAcute + "</Name>"), std::string::npos);
    // Loading the rewritten UTF-8 file again must give the same name.
    ASSERT_TRUE(FManager.Load(FPath));
    EXPECT_EQ(FManager.DeptInfo(0).DeptName(), "Caf" + kEAcute);
  }
}

// ---- Reading older files ----

TEST_F(ZUBCfgMgr, OlderNamesLoadAllValuesAndAreRewrittenAtOnce) {
  // The older form uses lower-case group names and "Xml" where the current names have "XML"; every
  // value is still read.
  const std::string older = R"(<QORRestaurantInfo>
 <RestaurantDataPath>C:\Data</RestaurantDataPath>
 <RestaurantDepts>
  <RestaurantDept>
   <DeptID>10</DeptID>
   <Name>Main</Name>
   <brevane>
    <ZUBEmployeeImportCheck>True</ZUBEmployeeImportCheck>
    <ZUBEmployeeImportText>C:\In\Emps.DTX</ZUBEmployeeImportText>
    <ZUBSalesImportCheck>True</ZUBSalesImportCheck>
    <ZUBSalesImportText>C:\In\Hourly.DTX</ZUBSalesImportText>
    <ZUBXmlImportCheck>True</ZUBXmlImportCheck>
    <ZUBXmlImportText>C:\In\Chart.XML</ZUBXmlImportText>
    <XmlDataEdit>C:\In\In.XML</XmlDataEdit>
   </brevane>
   <tamsel>
    <EMPJQZUBCheck>True</EMPJQZUBCheck>
    <PROJCheck>False</PROJCheck>
    <SCDHRSCheck>True</SCDHRSCheck>
    <ScheduleOutCheck>True</ScheduleOutCheck>
    <DestinationDirectoryText>/srv/out</DestinationDirectoryText>
    <XmlDataEdit>C:\Out\Out.XML</XmlDataEdit>
   </tamsel>
  </RestaurantDept>
 </RestaurantDepts>
</QORRestaurantInfo>
)";
  ASSERT_TRUE(LoadFile(older));
  EXPECT_EQ(FManager.RestaurantPath(), "C:\\Data");
  ASSERT_EQ(FManager.DeptCount(), 1);
  EXPECT_EQ(Describe(FManager.DeptInfo(0)),
            "DeptID=10\nDeptName=Main\n"
            "EmployeeImportActive=1\nEmployeeImportPath=C:\\In\\Emps.DTX\n"
            "TrafficImportActive=1\nTrafficImportPath=C:\\In\\Hourly.DTX\n"
            "ChartImportActive=1\nChartImportPath=C:\\In\\Chart.XML\n"
            "XMLImportPath=C:\\In\\In.XML\n"
            "EmpJQZUBCheck=1\nProjCheck=0\nScdHrsCheck=1\nScheduleOutCheck=1\n"
            "DestinationDirectory=/srv/out\nXMLExportPath=C:\\Out\\Out.XML\n");

  const std::string rewritten = ReadBytes(FPath);
  // The rewrite done by Load equals what Save writes for the loaded content.
  EXPECT_EQ(rewritten, SavedForm());
  // The search is case-sensitive, so "Xml" does not match the current "XML", and "brevane" does
  // not match "Brevane".
  for (const char* olderName : {"brevane", "tamsel", "Xml"}) {
    EXPECT_EQ(rewritten.find(olderName), std::string::npos) << olderName;
  }
}

// The current element gives nothing when it is empty, blank, missing or holds child elements; in
// those cases the older element is read, trimmed, and the file is rewritten. When the current
// value is set it wins and the file is left alone; when the older value also gives nothing, the
// path is empty and there is no rewrite.
TEST_F(ZUBCfgMgr, OlderNameIsReadWhenTheCurrentOneGivesNothing) {
  struct Case {
    std::string name;
    std::string elements;  // inside Brevane
    std::string chartImportPath;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"current empty", "<ZUBXMLImportText/><ZUBXmlImportText>C:\\Old</ZUBXmlImportText>",
       "C:\\Old", true},
      {"current blank",
       "<ZUBXMLImportText> \t </ZUBXMLImportText><ZUBXmlImportText>C:\\Old</ZUBXmlImportText>",
       "C:\\Old", true},
      {"current missing", "<ZUBXmlImportText> C:\\Old </ZUBXmlImportText>", "C:\\Old", true},
      {"current holds elements",
       "<ZUBXMLImportText><a>C:\\New</a></ZUBXMLImportText>"
       "<ZUBXmlImportText>C:\\Old</ZUBXmlImportText>",
       "C:\\Old", true},
      {"both set",
       "<ZUBXMLImportText>C:\\New</ZUBXMLImportText><ZUBXmlImportText>C:\\Old</ZUBXmlImportText>",
       "C:\\New", false},
      {"older empty", "<ZUBXMLImportText/><ZUBXmlImportText>  </ZUBXmlImportText>", "", false},
      {"older holds elements", "<ZUBXmlImportText><a>C:\\Old</a></ZUBXmlImportText>", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Tamsel content is empty but the group is present under its current name, so only the
    // Brevane content decides the rewrite.
    const std::string file = ConfigFile(DeptWithGroups("10", c.elements, ""));
    ASSERT_TRUE(LoadFile(file));
    ASSERT_EQ(FManager.DeptCount(), 1);
    EXPECT_EQ(FManager.DeptInfo(0).BrevaneCfg().ChartImportPath(), c.chartImportPath);
    EXPECT_EQ(!FileIsUnchanged(file), c.rewritten);
  }
}

// A missing import group, or an import or export group under another name, makes Load write the
// file back. A missing export group alone does not. Matching of the current group names is
// case-sensitive, so "BREVANE" counts as another name.
TEST_F(ZUBCfgMgr, GroupNamesDecideTheRewrite) {
  struct Case {
    std::string name;
    std::string groups;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"current names", "<Brevane/><Tamsel/>", false},
      {"older import group", "<brevane/><Tamsel/>", true},
      {"older export group", "<Brevane/><tamsel/>", true},
      {"no import group", "<Tamsel/>", true},
      {"no groups", "", true},
      {"no export group", "<Brevane/>", false},
      {"import group in other letter case", "<BREVANE/><Tamsel/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        ConfigFile("<RestaurantDept><DeptID>10</DeptID>" + c.groups + "</RestaurantDept>");
    ASSERT_TRUE(LoadFile(file));
    EXPECT_EQ(!FileIsUnchanged(file), c.rewritten);
  }
}

TEST_F(ZUBCfgMgr, DepartmentWithoutImportGroupGainsAnEmptyOne) {
  ASSERT_TRUE(LoadFile(
      ConfigFile("<RestaurantDept><DeptID>10</DeptID><Name>Main</Name>"
                 "<Tamsel><EMPJQZUBCheck>True</EMPJQZUBCheck></Tamsel></RestaurantDept>")));
  ASSERT_EQ(FManager.DeptCount(), 1);
  // The expected department starts from defaults, so every field the file leaves out must come out
  // with its default value.
  TQorDeptConfig expected;
  expected.SetDeptID("10");
  expected.SetDeptName("Main");
  expected.TamselCfg().SetEmpJQZUBCheck(true);
  EXPECT_EQ(Describe(FManager.DeptInfo(0)), Describe(expected));

  // The rewritten file contains a complete import group with every check False and every path
  // empty.
  const std::string emptyGroup =
      "      <Brevane>\r\n"
      "        <ZUBEmployeeImportCheck>False</ZUBEmployeeImportCheck>\r\n"
      "        <ZUBEmployeeImportText/>\r\n"
      "        <ZUBSalesImportCheck>False</ZUBSalesImportCheck>\r\n"
      "        <ZUBSalesImportText/>\r\n"
      "        <ZUBXMLImportCheck>False</ZUBXMLImportCheck>\r\n"
      "        <ZUBXMLImportText/>\r\n"
      "        <XMLDataEdit/>\r\n"
      "      </Brevane>\r\n";
  EXPECT_NE(ReadBytes(FPath).find(emptyGroup), std::string::npos);
}

// A check that is neither True nor False reads as false, and is warned of: "Yes" and "1"
// were hardly meant to leave the option off.
TEST_F(ZUBCfgMgr, CheckIsTrueOnlyForTrueInAnyLetterCase) {
  struct Case {
    std::string text;
    bool checked;
    std::string warned;  // the value the warnings give; empty when there are none
  };
  // Case is ignored, surrounding blanks including tab, CR and LF are trimmed, and CDATA content
  // counts as text. An empty check and False in any case give no warning; any other text reads
  // false and is warned of with its value.
  const std::vector<Case> cases = {
      {"True", true, ""},        {"TRUE", true, ""},       {"true", true, ""},
      {" true ", true, ""},      {"\ttRuE\r\n", true, ""}, {"<![CDATA[True]]>", true, ""},
      {"Yes", false, "Yes"},     {"1", false, "1"},        {"False", false, ""},
      {" fALSE ", false, ""},    {"", false, ""},          {"True.", false, "True."},
      {"T rue", false, "T rue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("check text '" + c.text + "'");
    // Both import checks get a path, so the flag that is read is not masked by the rule that an
    // import without a path reads false.
    const std::string brevane = "<ZUBEmployeeImportCheck>" + c.text +
                                "</ZUBEmployeeImportCheck>"
                                "<ZUBEmployeeImportText>C:\\In</ZUBEmployeeImportText>"
                                "<ZUBXMLImportCheck>" +
                                c.text +
                                "</ZUBXMLImportCheck><ZUBXMLImportText>C:\\In</ZUBXMLImportText>";
    const std::string tamsel = "<EMPJQZUBCheck>" + c.text + "</EMPJQZUBCheck>";
    ASSERT_TRUE(LoadFile(ConfigFile(DeptWithGroups("10", brevane, tamsel))));
    const TQorDeptConfig& dept = FManager.DeptInfo(0);
    EXPECT_EQ(dept.BrevaneCfg().EmployeeImportActive(), c.checked);
    EXPECT_EQ(dept.BrevaneCfg().ChartImportActive(), c.checked);
    EXPECT_EQ(dept.TamselCfg().EmpJQZUBCheck(), c.checked);
    // A missing check reads false and gives no warning.
    EXPECT_FALSE(dept.TamselCfg().ProjCheck()) << "a missing check is false";
    std::vector<std::string> warnings;
    if (!c.warned.empty()) {
      const std::string holds = "\" holds \"" + c.warned +
                                "\", which is neither True nor False: the option stays off. "
                                "Write True or False.";
      // Warnings come in document order, Brevane before Tamsel, and each one names the department
      // ID and the group.
      warnings = {"department \"10\", Brevane: element \"ZUBEmployeeImportCheck" + holds,
                  "department \"10\", Brevane: element \"ZUBXMLImportCheck" + holds,
                  "department \"10\", Tamsel: element \"EMPJQZUBCheck" + holds};
    }
    // The manager is reused across cases yet only this case's warnings are expected, so each Load
    // starts a new warning list.
    EXPECT_EQ(FManager.Warnings(), warnings);
  }
}

// Department elements match in any letter case. Other elements, comments and processing
// instructions are skipped, while child names match exactly: `<name>` and `<deptid>` are ignored.
// Name is trimmed, so " Main " becomes "Main".
TEST_F(ZUBCfgMgr, DeptElementMatchesInAnyLetterCaseAndOtherNamesExactly) {
  ASSERT_TRUE(LoadFile(ConfigFile(
      "<!-- sites -->"
      "<restaurantdept><DeptID>10</DeptID><Brevane/></restaurantdept>"
      "<Other><DeptID>99</DeptID></Other>"
      "<?RestaurantDept ignored?>"
      "<RESTAURANTDEPT><DeptID>20</DeptID><name>lower</name><Brevane/></RESTAURANTDEPT>"
      "<RestaurantDept><deptid>30</deptid><Name> Main </Name><Brevane/></RestaurantDept>")));
  ASSERT_EQ(FManager.DeptCount(), 3);
  EXPECT_EQ(FManager.DeptInfo(0).DeptID(), "10");
  EXPECT_EQ(FManager.DeptInfo(1).DeptID(), "20");
  EXPECT_EQ(FManager.DeptInfo(1).DeptName(), "");
  EXPECT_EQ(FManager.DeptInfo(2).DeptID(), "");
  EXPECT_EQ(FManager.DeptInfo(2).DeptName(), "Main");
}

// A file already in the current form is left alone unless RewriteOnRead is set, in which case Load
// writes it back in the saved form.
TEST_F(ZUBCfgMgr, RewriteOnReadWritesACurrentFileBack) {
  const std::string file = ConfigFile(DeptWithGroups("10", "", ""));
  ASSERT_TRUE(LoadFile(file));
  EXPECT_TRUE(FileIsUnchanged(file));

  FManager.SetRewriteOnRead(true);
  ASSERT_TRUE(LoadFile(file));
  EXPECT_TRUE(FManager.RewriteOnRead()) << "Load keeps the setting";
  EXPECT_EQ(ReadBytes(FPath), SavedForm());
}

// ---- Load failures ----

TEST_F(ZUBCfgMgr, FileWithoutDepartmentListGivesFalseButKeepsThePath) {
  // A department added beforehand shows that a failed Load still drops the earlier departments.
  FManager.Add();
  EXPECT_FALSE(
      LoadFile("<QORRestaurantInfo><RestaurantDataPath> C:\\Data </RestaurantDataPath>"
               "<RestaurantDept><DeptID>10</DeptID></RestaurantDept></QORRestaurantInfo>"));
  EXPECT_EQ(FManager.DeptCount(), 0);
  // The path is read and trimmed before the missing department list makes Load fail.
  EXPECT_EQ(FManager.RestaurantPath(), "C:\\Data");
}

// Load clears the manager, then keeps each department read before the first bad one. The order of
// departments in the file decides which survive: in the last case 30 comes before the bad 20, so
// both 10 and 30 remain. Errors in the file before the departments leave none.
TEST_F(ZUBCfgMgr, LoadFailureKeepsTheDepartmentsReadBefore) {
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::string> deptIds;
  };
  const std::string good10 = DeptWithGroups("10", "", "");
  const std::string good30 = DeptWithGroups("30", "", "");
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"not XML", "DeptID=10\n", {}},
      {"unclosed element", "<QORRestaurantInfo><RestaurantDepts>" + good10, {}},
      {"path holds elements",
       "<QORRestaurantInfo><RestaurantDataPath><a/></RestaurantDataPath>"
       "<RestaurantDepts>" +
           good10 + "</RestaurantDepts></QORRestaurantInfo>",
       {}},
      {"name holds elements",
       ConfigFile(good10 + "<RestaurantDept><DeptID>20</DeptID><Name>A<b>B</b></Name>" +
                  "<Brevane/></RestaurantDept>" + good30),
       {"10"}},
      {"check holds elements",
       ConfigFile(good10 + DeptWithGroups("20", "", "<PROJCheck><v>True</v></PROJCheck>") + good30),
       {"10"}},
      {"import path holds elements",
       ConfigFile(good10 + good30 +
                  DeptWithGroups("20", "<ZUBSalesImportText><p/></ZUBSalesImportText>", "")),
       {"10", "30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FManager.SetRestaurantPath("old");
    // Five empty departments and an old path are set up before each case, so the expected IDs show
    // that none of the earlier content survives.
    FManager.SetDeptCount(5);
    EXPECT_FALSE(LoadFile(c.bytes));
    // A failed Load never writes the file, even though these files have no declaration.
    EXPECT_TRUE(FileIsUnchanged(c.bytes));
    std::vector<std::string> ids;
    for (int i = 0; i < FManager.DeptCount(); ++i) ids.push_back(FManager.DeptInfo(i).DeptID());
    EXPECT_EQ(ids, c.deptIds);
  }
}

TEST_F(ZUBCfgMgr, MissingFileGivesFalseAndAnEmptyManager) {
  FManager.SetRestaurantPath("old");
  FManager.Add();
  EXPECT_FALSE(FManager.Load(FDir.File("missing.xml")));
  EXPECT_EQ(FManager.DeptCount(), 0);
  EXPECT_EQ(FManager.RestaurantPath(), "");
  // No file is created for a missing path, and no other file is left in the directory.
  EXPECT_EQ(DirectoryEntries(FDir.Path()), std::vector<std::string>{});
}

TEST_F(ZUBCfgMgr, LoadStopsAtTheLargestDepartmentCount) {
  std::string depts;
  // The loop runs MaxDeptCount + 1 times, since i goes from 0 through MaxDeptCount, so the file
  // holds one department too many.
  for (int i = 0; i <= TQORConfigManager::MaxDeptCount; ++i) depts += "<RestaurantDept/>";
  EXPECT_FALSE(LoadFile(ConfigFile(depts)));
  EXPECT_EQ(FManager.DeptCount(), TQORConfigManager::MaxDeptCount);
  // At MaxDeptCount, Add throws length_error instead of adding another department.
  EXPECT_THROW(FManager.Add(), std::length_error);
}

// ---- Save failures ----

TEST_F(ZUBCfgMgr, FailedSaveLeavesTheOldFileWhole) {
  const std::string old = "<QORRestaurantInfo/>\n";
  WriteBytes(FPath, old);
  FManager.Add().SetDeptID("10");
  {
    // Writes fail only while this object is in scope; the block closes before the file is read
    // back.
    FailingWrites failing;
    EXPECT_FALSE(FManager.Save(FPath));
    EXPECT_FALSE(FManager.Update(FPath));
  }
  EXPECT_EQ(ReadBytes(FPath), old);
  // Neither Save nor Update leaves another file beside the old one, and the old bytes stay as they
  // were.
  EXPECT_EQ(DirectoryEntries(FDir.Path()), std::vector<std::string>{"QORInfo.xml"});
}

TEST_F(ZUBCfgMgr, FailedRewriteDoesNotFailTheLoad) {
  // The department has no import group, so Load must try to write the file back.
  const std::string older = ConfigFile("<RestaurantDept><DeptID>10</DeptID></RestaurantDept>");
  FailingWrites failing;
  // Load still succeeds when the rewrite fails; the file keeps its old bytes and no other file is
  // left behind.
  EXPECT_TRUE(LoadFile(older));
  EXPECT_EQ(FManager.DeptCount(), 1);
  EXPECT_TRUE(FileIsUnchanged(older));
  EXPECT_EQ(DirectoryEntries(FDir.Path()), std::vector<std::string>{"QORInfo.xml"});
}

// The caller reports a failed rewrite; the manager tells it why.
TEST_F(ZUBCfgMgr, FailedRewriteTellsWhy) {
  const std::string older = ConfigFile("<RestaurantDept><DeptID>10</DeptID></RestaurantDept>");
  {
    FailingWrites failing;  // as on a full disk
    EXPECT_TRUE(LoadFile(older));
    // RewriteFailure holds the system's text for the failed write.
    EXPECT_EQ(FManager.RewriteFailure(), "No space left on device");
  }
  SetPermissionBits(FPath, 0444);  // not replaced, even by root
  EXPECT_TRUE(FManager.Load(FPath));
  EXPECT_EQ(FManager.RewriteFailure(), "Permission denied");
  SetPermissionBits(FPath, 0644);
  // Once the file is writable again, the rewrite succeeds and the failure text is empty.
  EXPECT_TRUE(FManager.Load(FPath));
  EXPECT_EQ(FManager.RewriteFailure(), "") << "rewritten";
  // The file is now in the current form, so nothing is written, and the empty result shows that
  // each Load resets the failure text.
  EXPECT_TRUE(FManager.Load(FPath));
  EXPECT_EQ(FManager.RewriteFailure(), "") << "nothing to rewrite";
}

TEST_F(ZUBCfgMgr, ValueThatXmlCannotCarryFailsTheSave) {
  const std::string old = "<QORRestaurantInfo/>\n";
  // The setters trim only at the ends, so the control character in the middle stays and reaches
  // Save.
  for (const std::string name :
       {"bell\a inside", "Caf\xE9 in Latin-1", "non-character \xEF\xBF\xBF"}) {
    SCOPED_TRACE(name);
    WriteBytes(FPath, old);
    // After the first case the count is already 1, so the same department is reused and only its
    // name changes.
    FManager.SetDeptCount(1);
    FManager.DeptInfo(0).SetDeptName(name);
    // Save returns false and the earlier file keeps its exact bytes.
    EXPECT_FALSE(FManager.Save(FPath));
    EXPECT_EQ(ReadBytes(FPath), old);
  }
}

// ---- Editing ----

TEST_F(ZUBCfgMgr, DeptCountDestroysTheLastDepartmentsAndAddsEmptyOnes) {
  FManager.SetDeptCount(3);
  for (int i = 0; i < 3; ++i) FManager.DeptInfo(i).SetDeptID(std::to_string(10 * (i + 1)));
  FManager.DeptInfo(0).TamselCfg().SetProjCheck(true);
  // The address is kept to show that departments which stay are not moved when the count grows
  // again.
  const TQorDeptConfig* first = &FManager.DeptInfo(0);

  FManager.SetDeptCount(1);
  ASSERT_EQ(FManager.DeptCount(), 1);
  // DeptInfo throws out_of_range for a position at or past the count.
  EXPECT_THROW(FManager.DeptInfo(1), std::out_of_range);

  FManager.SetDeptCount(3);
  ASSERT_EQ(FManager.DeptCount(), 3);
  EXPECT_EQ(&FManager.DeptInfo(0), first);
  EXPECT_EQ(first->DeptID(), "10");
  EXPECT_TRUE(first->TamselCfg().ProjCheck());
  // Departments added by growing the count have every value at its default.
  EXPECT_EQ(Describe(FManager.DeptInfo(1)), Describe(TQorDeptConfig()));
  EXPECT_EQ(Describe(FManager.DeptInfo(2)), Describe(TQorDeptConfig()));
}

TEST_F(ZUBCfgMgr, DeleteRemovesOnePositionAndRejectsOthers) {
  for (const char* id : {"10", "20", "30"}) FManager.Add().SetDeptID(id);
  // Deleting position 1 shifts the department that was at position 2 down to position 1.
  FManager.Delete(1);
  ASSERT_EQ(FManager.DeptCount(), 2);
  EXPECT_EQ(FManager.GetDeptInfo(0).DeptID(), "10");
  EXPECT_EQ(FManager.GetDeptInfo(1).DeptID(), "30");
  // Both -1 and the count itself are out of range for Delete and GetDeptInfo, and the failed
  // Delete leaves the count unchanged.
  for (const int index : {-1, 2}) {
    EXPECT_THROW(FManager.Delete(index), std::out_of_range) << index;
    EXPECT_THROW(FManager.GetDeptInfo(index), std::out_of_range) << index;
  }
  EXPECT_EQ(FManager.DeptCount(), 2);
}

TEST_F(ZUBCfgMgr, ClearEmptiesPathAndDepartmentsButKeepsRewriteOnRead) {
  FManager.SetRestaurantPath("C:\\Data");
  FManager.SetRewriteOnRead(true);
  FManager.Add();
  FManager.Clear();
  EXPECT_EQ(FManager.RestaurantPath(), "");
  EXPECT_EQ(FManager.DeptCount(), 0);
  // Clear resets the content but keeps the rewrite setting.
  EXPECT_TRUE(FManager.RewriteOnRead());
}

TEST_F(ZUBCfgMgr, TextSettersTrimBlanksAndControlCharacters) {
  // Blanks and control characters are removed at both ends, while the inner space stays: " \t\r\n
  // C:\A B \x01\x1F " becomes "C:\A B".
  const std::string_view padded = " \t\r\n C:\\A B \x01\x1F ";
  const std::string trimmed = "C:\\A B";
  FManager.SetRestaurantPath(padded);
  TQorDeptConfig& dept = FManager.Add();
  dept.SetDeptID(padded);
  dept.SetDeptName(padded);
  dept.BrevaneCfg().SetEmployeeImportPath(padded);
  dept.BrevaneCfg().SetTrafficImportPath(padded);
  dept.BrevaneCfg().SetChartImportPath(padded);
  dept.BrevaneCfg().SetXMLImportPath(padded);
  dept.TamselCfg().SetDestinationDirectory(padded);
  dept.TamselCfg().SetXMLExportPath(padded);
  for (const std::string& value :
       {FManager.RestaurantPath(), dept.DeptID(), dept.DeptName(),
        dept.BrevaneCfg().EmployeeImportPath(), dept.BrevaneCfg().TrafficImportPath(),
        dept.BrevaneCfg().ChartImportPath(), dept.BrevaneCfg().XMLImportPath(),
        dept.TamselCfg().DestinationDirectory(), dept.TamselCfg().XMLExportPath()}) {
    EXPECT_EQ(value, trimmed);
  }
}

// Assign copies each import flag as its getter reads it, so a flag set without a path arrives as
// false.
TEST(ZUBCfgMgrAssign, ImportFlagsAreCopiedAsTheyRead) {
  TQorBrevaneConfig source;
  source.SetEmployeeImportActive(true);  // no path: reads false
  source.SetTrafficImportActive(true);
  source.SetTrafficImportPath("C:\\In\\Hourly.DTX");
  source.SetChartImportActive(true);
  source.SetChartImportPath("C:\\In\\Chart.XML");
  source.SetXMLImportPath("C:\\In\\In.XML");

  TQorBrevaneConfig target;
  target.Assign(source);
  EXPECT_TRUE(target.TrafficImportActive());
  EXPECT_EQ(target.TrafficImportPath(), "C:\\In\\Hourly.DTX");
  EXPECT_TRUE(target.ChartImportActive());
  EXPECT_EQ(target.ChartImportPath(), "C:\\In\\Chart.XML");
  EXPECT_EQ(target.XMLImportPath(), "C:\\In\\In.XML");
  target.SetEmployeeImportPath("C:\\In\\Emps.DTX");
  // In the source the flag would turn on once a path is given; in the target it stays off because
  // false was copied.
  EXPECT_FALSE(target.EmployeeImportActive()) << "the flag was copied as it read: false";
}

// Assign overwrites every export setting, turning off checks that the target had on and the source
// had off.
TEST(ZUBCfgMgrAssign, ExportSettingsAreCopiedWhole) {
  TQorTamselConfig source;
  source.SetEmpJQZUBCheck(true);
  source.SetScdHrsCheck(true);
  source.SetDestinationDirectory("/srv/out");
  source.SetXMLExportPath("/srv/in.xml");
  TQorTamselConfig target;
  target.SetProjCheck(true);
  target.SetScheduleOutCheck(true);
  target.Assign(source);
  EXPECT_TRUE(target.EmpJQZUBCheck());
  EXPECT_FALSE(target.ProjCheck());
  EXPECT_TRUE(target.ScdHrsCheck());
  EXPECT_FALSE(target.ScheduleOutCheck());
  EXPECT_EQ(target.DestinationDirectory(), "/srv/out");
  EXPECT_EQ(target.XMLExportPath(), "/srv/in.xml");
}

// ---- Standard installation ----

TEST_F(ZUBCfgMgr, UpdatePointsEveryDepartmentAtTheFirstOnesXmlFiles) {
  TQorDeptConfig& first = FManager.Add();
  first.SetDeptID("10");
  first.SetDeptName("Main");
  FManager.Add().SetDeptID("20");

  ASSERT_TRUE(FManager.Update(FPath));
  EXPECT_EQ(FManager.DeptInfo(0).DeptName(), "Main");
  EXPECT_EQ(Describe(FManager.DeptInfo(1)),
            "DeptID=20\nDeptName=Department 20\n"
            "EmployeeImportActive=1\nEmployeeImportPath=C:\\PQD\\Data\\QOR\\20\\ZUBEmps.DTX\n"
            "TrafficImportActive=1\nTrafficImportPath=C:\\PQD\\Data\\QOR\\20\\Hourly.DTX\n"
            "ChartImportActive=1\nChartImportPath=C:\\PQD\\Data\\QOR\\20\\ZUBXML.XML\n"
            "XMLImportPath=C:\\PQD\\Data\\QOR\\10\\10XMLIn.XML\n"
            "EmpJQZUBCheck=1\nProjCheck=1\nScdHrsCheck=1\nScheduleOutCheck=1\n"
            "DestinationDirectory=C:\\PQD\\Data\\QOR\\20\\\n"
            "XMLExportPath=C:\\PQD\\Data\\QOR\\10\\10XMLOut.XML\n");
  EXPECT_EQ(FManager.DeptInfo(0).TamselCfg().XMLExportPath(),
            "C:\\PQD\\Data\\QOR\\10\\10XMLOut.XML");
  EXPECT_EQ(FManager.DeptInfo(0).BrevaneCfg().EmployeeImportPath(),
            "C:\\PQD\\Data\\QOR\\10\\ZUBEmps.DTX");

  TQORConfigManager saved;
  // Update also saves to the given path, and the saved file loads back with the same values.
  ASSERT_TRUE(saved.Load(FPath));
  ASSERT_EQ(saved.DeptCount(), 2);
  EXPECT_EQ(Describe(saved.DeptInfo(1)), Describe(FManager.DeptInfo(1)));
}

}  // namespace

}  // namespace faldine
