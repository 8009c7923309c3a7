// The settings store: any store file can be read, and what was read, stored again,
// reads the same.
//
// The input is the store's file. Its sites and every site's settings are read; then a
// new store is given the same site list and settings and written, and its file, read
// as a store of its own, must give the same sites and settings. A site name that is
// blank has no group of its own, so only its place in the list is compared.
//
// QSettings keeps the files it has read in memory, so every store has a file name of
// its own and no store is read from what it remembers of another.
#include <filesystem>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "PlatformTestSupport.h"
#include "settings/QSettingsSiteStore.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

// Every value of the settings, to compare them.
auto Values(const SiteSettings& s) {
  return std::tie(s.SiteName, s.XMLExportPath, s.DestinationDirectory, s.ScheduleOutCheck,
                  s.ShiftsCheck, s.ScdHrsCheck, s.EmpJQZUBCheck, s.ProjCheck, s.CCFCheck);
}

bool HasGroup(const std::string& siteName) { return !Trim(siteName).empty(); }

// The folder that QSettings takes stores from: $XDG_CONFIG_HOME/Vantrel, in a temporary
// XDG_CONFIG_HOME set before the first store is opened.
const fs::path& StoreFolder() {
  static const TempDir configHome;
  static const fs::path folder = [] {
    SetEnvironment("XDG_CONFIG_HOME", configHome.Path().string());
    fs::create_directories(configHome.Path() / "Vantrel");
    return configHome.Path() / "Vantrel";
  }();
  return folder;
}

fs::path StoreFile(const std::string& name) { return StoreFolder() / (name + ".conf"); }

// A store name never used before in this process.
std::string NewStoreName() {
  static unsigned count = 0;
  return "store-" + std::to_string(++count);
}

struct StoreContent {
  std::vector<std::string> Sites;
  std::vector<SiteSettings> Settings;  // of each site in turn
};

StoreContent Read(const std::string& name) {
  QSettingsSiteStore store(QString::fromStdString(name));
  StoreContent content{store.LoadSites(), {}};
  for (const std::string& site : content.Sites) {
    content.Settings.push_back(store.LoadSiteSettings(site));
  }
  return content;
}

// Writes the content into a new store; its name.
std::string Written(const StoreContent& content) {
  const std::string name = NewStoreName();
  QSettingsSiteStore store(QString::fromStdString(name));
  store.SaveSites(content.Sites);
  for (std::size_t i = 0; i < content.Sites.size(); ++i) {
    if (HasGroup(content.Sites[i])) store.StoreSiteSettings(content.Sites[i], content.Settings[i]);
  }
  Require(store.Sync(), "a new store can be written");
  return name;
}

bool SameContent(const StoreContent& a, const StoreContent& b) {
  if (a.Sites != b.Sites) return false;
  for (std::size_t i = 0; i < a.Sites.size(); ++i) {
    if (HasGroup(a.Sites[i]) && Values(a.Settings[i]) != Values(b.Settings[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = NewStoreName();
  WriteBytes(StoreFile(input), InputBytes(data, size));
  const StoreContent content = Read(input);

  const std::string written = Written(content);
  const std::string reread = NewStoreName();
  fs::copy_file(StoreFile(written), StoreFile(reread));
  Require(SameContent(content, Read(reread)), "a store written with what was read reads the same");

  for (const std::string& name : {input, written, reread}) fs::remove(StoreFile(name));
  return 0;
}

}  // namespace faldine
