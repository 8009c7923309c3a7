/*
 * Tests that SettingsStore writes the site list and each site's settings to an INI file and reads
 * them back, reads a file written by hand, and finds groups whatever the letter case of the site
 * name. The fixture points QSettings' native user-scope path at a temporary directory, so every
 * store named "faldine-test" reads and writes the file StoreFile names there. Each test that
 * checks a round trip syncs one store and reads through a second, so values come from the file and
 * not from memory.
 */
#include "ui/SettingsStore.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {

// A settings store in a temporary directory.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // This runs in the fixture's constructor, before any test body makes a SettingsStore, so each
  // QSettings the store creates picks up the temporary path instead of the user's real
  // configuration.
  SettingsStoreTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(FDir.Path().string()));
  }
  std::string StoreFile() const { return FDir.File("Vantrel/faldine-test.conf"); }

  TempDir FDir;
};

SiteSettings SampleSettings(const std::string& name) {
  SiteSettings settings;
  settings.SiteName = name;
  settings.XMLExportPath = "/srv/qor/" + name + "XMLOut.xml";
  settings.DestinationDirectory = "/srv/out/" + name + "/";
  settings.ShiftsCheck = settings.ProjCheck = true;
  return settings;
}

void ExpectSameSettings(const SiteSettings& actual, const SiteSettings& expected) {
  EXPECT_EQ(actual.SiteName, expected.SiteName);
  EXPECT_EQ(actual.XMLExportPath, expected.XMLExportPath);
  EXPECT_EQ(actual.DestinationDirectory, expected.DestinationDirectory);
  EXPECT_EQ(actual.ScheduleOutCheck, expected.ScheduleOutCheck);
  EXPECT_EQ(actual.ShiftsCheck, expected.ShiftsCheck);
  EXPECT_EQ(actual.CCFCheck, expected.CCFCheck);
  EXPECT_EQ(actual.ScdHrsCheck, expected.ScdHrsCheck);
  EXPECT_EQ(actual.EmpJQZUBCheck, expected.EmpJQZUBCheck);
  EXPECT_EQ(actual.ProjCheck, expected.ProjCheck);
}

TEST_F(SettingsStoreTest, SitesAndTheirSettingsRoundTrip) {
  // The names cover a purely numeric name, a space, both slash characters, non-ASCII bytes and
  // quotes, each of which could be mangled or split when used as an INI group key.
  const std::vector<std::string> sites = {"12", "Site 1", "a/b\\c", "Caf\xC3\xA9 \"Nord\""};
  {
    // This store lives in its own block and is synced before it goes out of scope, so the second
    // store reads only what reached the file.
    SettingsStore store("faldine-test");
    store.SaveSites(sites);
    for (const std::string& site : sites) store.StoreSiteSettings(site, SampleSettings(site));
    ASSERT_TRUE(store.Sync());
  }
  SettingsStore store("faldine-test");
  EXPECT_EQ(store.LoadSites(), sites);
  for (const std::string& site : sites) {
    ExpectSameSettings(store.LoadSiteSettings(site), SampleSettings(site));
  }
  // A name with '/' or '\' keeps one group of its own.
  QSettings raw(QString::fromStdString(StoreFile()), QSettings::IniFormat);
  // Four sites give exactly four top-level groups: the name with '/' and '\' must not be split
  // into nested groups.
  EXPECT_EQ(raw.childGroups().size(), 4);
}

TEST_F(SettingsStoreTest, ReadsAHandWrittenStore) {
  std::filesystem::create_directories(FDir.Path() / "Vantrel");
  // Sites is a comma-separated list and each site's values sit in a group named after it under
  // keys named for the dialog controls.
  WriteBytes(StoreFile(),
             "[General]\nSites=12,14\n\n[12]\nXMLDataEditCFG.Text=/data/12.xml\n"
             "ShiftsCheckBoxCFG.Checked=true\nPROJCheckBoxCFG.Checked=false\n");
  SettingsStore store("faldine-test");
  EXPECT_EQ(store.LoadSites(), (std::vector<std::string>{"12", "14"}));
  const SiteSettings site12 = store.LoadSiteSettings("12");
  EXPECT_EQ(site12.XMLExportPath, "/data/12.xml");
  EXPECT_EQ(site12.DestinationDirectory, "");  // missing values read as cleared
  EXPECT_TRUE(site12.ShiftsCheck);
  EXPECT_FALSE(site12.ProjCheck);
  SiteSettings cleared;
  cleared.SiteName = "14";
  // Site 14 is listed but has no group, so every field reads as default and only SiteName, taken
  // from the argument, is set.
  ExpectSameSettings(store.LoadSiteSettings("14"), cleared);
}

TEST_F(SettingsStoreTest, GroupsAreFoundIgnoringLetterCase) {
  {
    SettingsStore store("faldine-test");
    store.StoreSiteSettings("North", SampleSettings("North"));
    ASSERT_TRUE(store.Sync());
  }
  SettingsStore store("faldine-test");
  // The stored group is "North" but the lookup uses "NORTH" and still finds its path.
  EXPECT_EQ(store.LoadSiteSettings("NORTH").XMLExportPath, "/srv/qor/NorthXMLOut.xml");
  store.StoreSiteSettings("north", SampleSettings("north"));
  ASSERT_TRUE(store.Sync());
  QSettings raw(QString::fromStdString(StoreFile()), QSettings::IniFormat);
  // Storing under "north" reuses the existing group "North" instead of adding a second one
  // differing only in case.
  EXPECT_EQ(raw.childGroups(), QStringList{"North"});
  // Storing a site's settings does not add it to the site list; only SaveSites writes that list,
  // and it was never called here.
  EXPECT_EQ(store.LoadSites(), std::vector<std::string>{});
}

}  // namespace
