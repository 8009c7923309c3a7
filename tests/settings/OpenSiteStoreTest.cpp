// The choice of the site store by the command line, in a build with Qt.
#include "settings/OpenSiteStore.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "config/ConfigurationFileSiteStore.h"
#include "settings/QSettingsSiteStore.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

class OpenSiteStoreTest : public testing::Test {
 protected:
  OpenSiteStoreTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(Dir.Path().string()));
    fs::create_directories(Dir.Path() / "Vantrel");
    WriteBytes(Dir.Path() / "Vantrel" / "open-test.conf",
               "[General]\nSites=\"12,,14\"\n\n[12]\nShiftsCheckBoxCFG.Checked=true\n");
  }
  SiteStore::MessageSink Sink() {
    return [this](const std::string& message) { Messages.push_back(message); };
  }

  TempDir Dir;
  std::vector<std::string> Messages;
};

TEST_F(OpenSiteStoreTest, WithoutAConfigurationFileTheSettingsStore) {
  const std::unique_ptr<SiteStore> store = OpenSiteStore("", "open-test", Sink());
  ASSERT_NE(dynamic_cast<QSettingsSiteStore*>(store.get()), nullptr);
  EXPECT_EQ(store->LoadSites(), std::vector<std::string>({"12", "14"}));
  EXPECT_EQ(Messages, std::vector<std::string>{"Site list: empty site name at position 2 skipped"});
  EXPECT_TRUE(store->LoadSiteSettings(1, "12").ShiftsCheck);  // by its name
}

TEST_F(OpenSiteStoreTest, WithAConfigurationFileThatFile) {
  const std::string path = Dir.File("sites.xml");
  WriteBytes(path,
             "<QORRestaurantInfo><RestaurantDepts><RestaurantDept><DeptID>16</DeptID>"
             "</RestaurantDept></RestaurantDepts></QORRestaurantInfo>");
  // The file lacks an import group, so loading it rewrites it, which fails: the store
  // says so through the message sink it was opened with.
  fs::permissions(path, fs::perms::owner_read);
  const std::unique_ptr<SiteStore> store = OpenSiteStore(path, "open-test", Sink());
  ASSERT_NE(dynamic_cast<ConfigurationFileSiteStore*>(store.get()), nullptr);
  EXPECT_EQ(store->LoadSites(), std::vector<std::string>{"16"});
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].rfind("Unable to update the site configuration file " + path, 0), 0u);
  EXPECT_EQ(store->LoadWindowGeometry(), "");  // only the settings store keeps it
}

}  // namespace

}  // namespace faldine
