/*
 * Holds a plain site list with its first site current and writes destinations back into it.
 */
#include "processing/SiteListHost.h"

namespace faldine {

SiteListHost::SiteListHost(std::vector<SiteSettings> sites)
    : FSites(std::move(sites)), FCurrent(FSites.empty() ? -1 : 0) {}

void SiteListHost::WriteDestinationDirectory(const std::string& directory) {
  // With no current site (-1), at() throws std::out_of_range.
  FSites.at(static_cast<std::size_t>(FCurrent)).DestinationDirectory = directory;
}

}  // namespace faldine
