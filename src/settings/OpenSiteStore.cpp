// Compiled with FALDINE_WITH_QT=1 into faldine_qtsettings, which holds the settings store;
// without Qt into the program itself (see CMakeLists.txt), whose settings store is then
// the registry on Windows, and none elsewhere.
#include "settings/OpenSiteStore.h"

#include <utility>

#include "config/ConfigurationFileSiteStore.h"

#ifndef FALDINE_WITH_QT
#error "FALDINE_WITH_QT must be defined as 0 or 1"
#endif
#if FALDINE_WITH_QT
#include "settings/QSettingsSiteStore.h"
#include "settings/QtStrings.h"
#elif defined(_WIN32)
#include "settings/RegistrySiteStore.h"
#endif

namespace faldine {

namespace {

#if !FALDINE_WITH_QT && !defined(_WIN32)
// The settings store of a build that has none: it cannot be read, and says what to do.
class MissingSettingsStore : public SiteStore {
 public:
  std::vector<std::string> LoadSites() override { return {}; }
  const std::optional<std::string>& ReadFailure() const override { return FReadFailure; }
  bool KeepsSitesReadBeforeFailure() const override { return false; }
  std::string Location() const override { return {}; }
  std::string FilePath() const override { return {}; }
  SiteSettings LoadSiteSettings(int, const std::string& name) override {
    SiteSettings settings;
    settings.SiteName = name;
    return settings;
  }
  void SaveSites(const std::vector<std::string>&) override {}
  void StoreSiteSettings(int, const std::string&, const SiteSettings&) override {}
  bool Sync() override { return false; }
  const std::string& WriteFailure() const override { return FWriteFailure; }

 private:
  const std::optional<std::string> FReadFailure =
      "faldine: this build has no settings store; name a site configuration file with "
      "@CONFIG";
  const std::string FWriteFailure;
};
#endif

}  // namespace

std::unique_ptr<SiteStore> OpenSiteStore(const std::string& configFilePath,
                                         const std::string& storeName,
                                         SiteStore::MessageSink onMessage) {
  if (!configFilePath.empty()) {
    return std::make_unique<ConfigurationFileSiteStore>(configFilePath, std::move(onMessage));
  }
#if FALDINE_WITH_QT
  return std::make_unique<QSettingsSiteStore>(ToQString(storeName), std::move(onMessage));
#elif defined(_WIN32)
  return std::make_unique<RegistrySiteStore>(storeName, std::move(onMessage));
#else
  (void)storeName;
  return std::make_unique<MissingSettingsStore>();
#endif
}

}  // namespace faldine
