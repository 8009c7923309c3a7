// The site configuration file as a site store, used as the window and the run without a
// window use it: through SiteStore only.
#include "config/ConfigurationFileSiteStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"

namespace faldine {

namespace {

using Names = std::vector<std::string>;

// Every value of the settings, to compare them.
auto Values(const SiteSettings& s) {
  return std::tie(s.SiteName, s.XMLExportPath, s.DestinationDirectory, s.ScheduleOutCheck,
                  s.ShiftsCheck, s.ScdHrsCheck, s.EmpJQZUBCheck, s.ProjCheck, s.CCFCheck);
}

// A department whose export group ticks every option the file keeps.
std::string Dept(std::string_view id) {
  const std::string name(id);
  return "<RestaurantDept><DeptID>" + name + "</DeptID><Name>Dept " + name +
         "</Name><Brevane/><Tamsel>"
         "<EMPJQZUBCheck>True</EMPJQZUBCheck><PROJCheck>True</PROJCheck>"
         "<SCDHRSCheck>True</SCDHRSCheck><ScheduleOutCheck>True</ScheduleOutCheck>"
         "<DestinationDirectoryText>/out/" +
         name + "</DestinationDirectoryText><XMLDataEdit>/in/" + name +
         ".xml</XMLDataEdit></Tamsel></RestaurantDept>\n";
}

std::string ConfigFile(std::string_view depts) {
  return "<?xml version=\"1.0\"?>\n<QORRestaurantInfo><RestaurantDataPath/><RestaurantDepts>\n" +
         std::string(depts) + "</RestaurantDepts></QORRestaurantInfo>\n";
}

// A site with no settings.
SiteSettings Named(const std::string& name) {
  SiteSettings settings;
  settings.SiteName = name;
  return settings;
}

// The site of Dept(id) as the store gives it, named `name`.
SiteSettings SiteOfDept(std::string_view id, const std::string& name) {
  const std::string dept(id);
  return {.SiteName = name,
          .XMLExportPath = "/in/" + dept + ".xml",
          .DestinationDirectory = "/out/" + dept,
          .ScheduleOutCheck = true,
          .ScdHrsCheck = true,
          .EmpJQZUBCheck = true,
          .ProjCheck = true};
}

class ConfigurationFileSiteStoreTest : public testing::Test {
 protected:
  // The store of a file holding `content`, seen as a SiteStore; its messages go to
  // Messages.
  std::unique_ptr<SiteStore> Open(std::string_view content) {
    WriteBytes(Path, content);
    return std::make_unique<ConfigurationFileSiteStore>(
        Path, [this](const std::string& message) { Messages.push_back(message); });
  }

  TempDir Dir;
  const std::string Path = Dir.File("sites.xml");
  Names Messages;
};

TEST_F(ConfigurationFileSiteStoreTest, SitesAreTheDepartmentsByTheirDeptID) {
  const auto store = Open(ConfigFile(Dept("12") + Dept("14")));
  EXPECT_EQ(store->LoadSites(), Names({"12", "14"}));
  EXPECT_EQ(store->ReadFailure(), std::nullopt);
  EXPECT_FALSE(store->IsUnusable());
  const std::vector<SiteSettings> sites = store->LoadSettingsOf({"12", "14"});
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(Values(sites[0]), Values(SiteOfDept("12", "12")));
  EXPECT_EQ(Values(sites[1]), Values(SiteOfDept("14", "14")));
  EXPECT_EQ(Messages, Names());
}

// The file keeps neither option: whatever the window had ticked, they read as clear.
TEST_F(ConfigurationFileSiteStoreTest, ShiftsTxtAndCcfAreAlwaysClear) {
  const auto store = Open(ConfigFile(Dept("12")));
  store->LoadSites();
  SiteSettings ticked = store->LoadSiteSettings(0, "12");
  ticked.ShiftsCheck = ticked.CCFCheck = true;
  ticked.ProjCheck = false;
  store->StoreSiteSettings(0, "12", ticked);
  const SiteSettings stored = store->LoadSiteSettings(0, "12");
  EXPECT_FALSE(stored.ShiftsCheck);
  EXPECT_FALSE(stored.CCFCheck);
  EXPECT_FALSE(stored.ProjCheck);
  EXPECT_TRUE(stored.ScheduleOutCheck);
}

// Settings stay with the position: removing the middle site of three leaves the first
// two departments, the second now named after the third site; an added site starts
// empty, never with the settings of a site removed before.
TEST_F(ConfigurationFileSiteStoreTest, SettingsFollowThePositionNotTheName) {
  const auto store = Open(ConfigFile(Dept("A") + Dept("B") + Dept("C")));
  ASSERT_EQ(store->LoadSites(), Names({"A", "B", "C"}));

  store->SiteListChanged({"A", "C"});
  EXPECT_EQ(Values(store->LoadSiteSettings(1, "C")), Values(SiteOfDept("B", "C")));

  store->SiteListChanged({"A", "C", "D"});
  EXPECT_EQ(Values(store->LoadSiteSettings(2, "D")), Values(Named("D")));

  store->SiteListChanged({"Renamed", "C", "D"});
  EXPECT_EQ(Values(store->LoadSiteSettings(0, "Renamed")), Values(SiteOfDept("A", "Renamed")));
  // A site the store was not told of has its name and no settings; nothing is stored.
  EXPECT_EQ(Values(store->LoadSiteSettings(3, "E")), Values(Named("E")));
  store->StoreSiteSettings(3, "E", SiteOfDept("X", "E"));
  store->StoreSiteSettings(-1, "E", SiteOfDept("X", "E"));
  const auto* fileStore = dynamic_cast<const ConfigurationFileSiteStore*>(store.get());
  ASSERT_NE(fileStore, nullptr);
  EXPECT_EQ(fileStore->Configuration().DeptCount(), 3);
  EXPECT_EQ(fileStore->Configuration().GetDeptInfo(0).DeptName(), "Renamed");
}

// The texts are trimmed as the file's setters trim them.
TEST_F(ConfigurationFileSiteStoreTest, StoredSettingsAreTheDepartments) {
  const auto store = Open(ConfigFile(Dept("12")));
  store->LoadSites();
  store->StoreSiteSettings(0, "12",
                           {.SiteName = "12",
                            .XMLExportPath = "  /in/new.xml ",
                            .DestinationDirectory = "/out/new",
                            .ScheduleOutCheck = false,
                            .ScdHrsCheck = true});
  EXPECT_EQ(Values(store->LoadSiteSettings(0, "12")),
            Values(SiteSettings{.SiteName = "12",
                                .XMLExportPath = "/in/new.xml",
                                .DestinationDirectory = "/out/new",
                                .ScdHrsCheck = true}));
}

// The window's changes are never written to the file; loading the sites again reads
// the file again, dropping them.
TEST_F(ConfigurationFileSiteStoreTest, NothingIsWrittenAndLoadingAgainDropsTheChanges) {
  const std::string content = ConfigFile(Dept("A") + Dept("B"));
  const auto store = Open(content);
  store->LoadSites();
  store->SiteListChanged({"B"});
  store->StoreSiteSettings(0, "B", Named("B"));
  store->SaveSites({"B", "C"});
  store->StoreWindowGeometry("geometry");
  EXPECT_TRUE(store->Sync());
  EXPECT_EQ(store->WriteFailure(), "");
  EXPECT_EQ(store->LoadWindowGeometry(), "");
  EXPECT_EQ(ReadBytes(Path), content);

  EXPECT_EQ(store->LoadSites(), Names({"A", "B"}));
  EXPECT_EQ(Values(store->LoadSiteSettings(0, "A")), Values(SiteOfDept("A", "A")));
}

// A file that fails to load part-way still gives the departments read before the
// failure; the store is usable, and the failure is told with the path as given.
TEST_F(ConfigurationFileSiteStoreTest, FailedLoadKeepsTheDepartmentsReadBeforeIt) {
  const auto store = Open(ConfigFile(Dept("12") + Dept("14") +
                                     "<RestaurantDept><DeptID><Value>16</Value></DeptID>"
                                     "</RestaurantDept>\n" +
                                     Dept("18")));
  EXPECT_EQ(store->LoadSites(), Names({"12", "14"}));
  EXPECT_EQ(store->ReadFailure(), "Unable to load configuration from path \"" + Path + "\"");
  EXPECT_TRUE(store->KeepsSitesReadBeforeFailure());
  EXPECT_FALSE(store->IsUnusable());
  EXPECT_EQ(Values(store->LoadSiteSettings(1, "14")), Values(SiteOfDept("14", "14")));
  EXPECT_EQ(Messages, Names());

  // Loading again after the file was mended clears the failure.
  WriteBytes(Path, ConfigFile(Dept("12")));
  EXPECT_EQ(store->LoadSites(), Names({"12"}));
  EXPECT_EQ(store->ReadFailure(), std::nullopt);
}

TEST_F(ConfigurationFileSiteStoreTest, MissingFileHasNoSites) {
  ConfigurationFileSiteStore store(Dir.File("missing.xml"));
  EXPECT_EQ(store.LoadSites(), Names());
  EXPECT_EQ(store.ReadFailure(),
            "Unable to load configuration from path \"" + Dir.File("missing.xml") + "\"");
}

// A file with older element names is rewritten when loaded; when that fails the store
// says so through its message sink, and the sites are read all the same.
TEST_F(ConfigurationFileSiteStoreTest, FileThatCannotBeUpdatedIsAMessage) {
  std::string content = ConfigFile(Dept("12"));
  content.replace(content.find("<XMLDataEdit>"), 13, "<XmlDataEdit>");
  content.replace(content.find("</XMLDataEdit>"), 14, "</XmlDataEdit>");
  const auto store = Open(content);
  ASSERT_TRUE(SetPermissionBits(Path, 0400));  // the rewrite refuses a read-only file
  EXPECT_EQ(store->LoadSites(), Names({"12"}));
  EXPECT_EQ(store->ReadFailure(), std::nullopt);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("Unable to update the site configuration file " + Path + ": ", 0), 0u)
      << Messages[0];
  EXPECT_EQ(store->LoadSiteSettings(0, "12").XMLExportPath, "/in/12.xml");
  EXPECT_EQ(ReadBytes(Path), content);
}

// A check that is neither True nor False leaves its option off, as it always did, and is
// named, under the name the file gives it, with its department and its value.
TEST_F(ConfigurationFileSiteStoreTest, UnclearChecksAreWarnedOf) {
  const auto store = Open(ConfigFile(
      "<RestaurantDept><DeptID>12</DeptID><brevane><ZUBXmlImportCheck>1</ZUBXmlImportCheck>"
      "<ZUBXmlImportText>/in</ZUBXmlImportText></brevane><Tamsel><ScheduleOutCheck>Yes"
      "</ScheduleOutCheck><PROJCheck>false</PROJCheck></Tamsel></RestaurantDept>\n"));
  EXPECT_EQ(store->LoadSites(), Names({"12"}));
  EXPECT_FALSE(store->LoadSiteSettings(0, "12").ScheduleOutCheck);
  const std::string where = "faldine: warning: " + Path + ": department \"12\", ";
  const std::string unclear =
      ", which is neither True nor False: the option stays off. Write True or False.";
  EXPECT_EQ(Messages,
            Names({where + "brevane: element \"ZUBXmlImportCheck\" holds \"1\"" + unclear,
                   where + "Tamsel: element \"ScheduleOutCheck\" holds \"Yes\"" + unclear}));
}

TEST(SitesFromConfiguration, AreTheStoresSites) {
  TempDir dir;
  const std::string path = dir.File("sites.xml");
  WriteBytes(path, ConfigFile(Dept("12") + Dept("14")));
  TQORConfigManager configuration;
  ASSERT_TRUE(configuration.Load(path));
  ConfigurationFileSiteStore store(path);
  const std::vector<SiteSettings> fromStore = store.LoadSettingsOf(store.LoadSites());
  const std::vector<SiteSettings> fromFile = SitesFromConfiguration(configuration);
  ASSERT_EQ(fromFile.size(), fromStore.size());
  for (std::size_t i = 0; i < fromFile.size(); ++i)
    EXPECT_EQ(Values(fromFile[i]), Values(fromStore[i]));
  EXPECT_EQ(RewriteFailureMessage(configuration, path), std::nullopt);
}

}  // namespace

}  // namespace faldine
