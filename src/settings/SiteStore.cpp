/*
 * Gathers each listed site's settings from the store's own LoadSiteSettings, passing every site's
 * list position and name, kept in list order.
 */
#include "settings/SiteStore.h"

namespace faldine {

std::vector<SiteSettings> SiteStore::LoadSettingsOf(const std::vector<std::string>& sites) {
  std::vector<SiteSettings> settings;
  settings.reserve(sites.size());
  for (std::size_t position = 0; position < sites.size(); ++position) {
    settings.push_back(LoadSiteSettings(static_cast<int>(position), sites[position]));
  }
  return settings;
}

}  // namespace faldine
