// The settings store: the site list and each site's settings, kept per user with
// QSettings (organization "Vantrel", application = the program file's base name):
// $XDG_CONFIG_HOME/Vantrel/<program>.conf on Linux, HKCU\Software\Vantrel\<program>
// on Windows.
//
// Layout: the value "Sites" holds the site names as comma text; one group per site,
// named by the site name, holds the eight values named after the window's controls.
#pragma once

#include <QSettings>
#include <QString>

#include <string>
#include <vector>

#include "processing/ProcessingRun.h"

class SettingsStore {
 public:
  explicit SettingsStore(const QString& applicationName);

  // The site list; empty when "Sites" is missing.
  std::vector<std::string> LoadSites();
  void SaveSites(const std::vector<std::string>& sites);

  // The site's settings with SiteName = `siteName`; a missing value reads as an empty
  // text or a cleared check.
  SiteSettings LoadSiteSettings(const std::string& siteName);
  // Replaces the site's eight values.
  void StoreSiteSettings(const std::string& siteName, const SiteSettings& settings);

  // Writes pending changes; false when the store could not be written.
  bool Sync();

 private:
  QString GroupOf(const std::string& siteName);

  QSettings FSettings;
};
