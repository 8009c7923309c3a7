// A site host over a plain list of site settings: the sites of a run without a
// window (the headless runner) and of the run's tests.
#pragma once

#include <string>
#include <vector>

#include "processing/ProcessingRun.h"

namespace faldine {

// The sites of a plain list, the first one current. Settings the run writes back
// (the normalized destination directory) stay in the list.
class SiteListHost : public TSiteHost {
 public:
  explicit SiteListHost(std::vector<SiteSettings> sites);
  int SiteCount() const override { return static_cast<int>(FSites.size()); }
  int CurrentSite() const override { return FCurrent; }
  void MakeSiteCurrent(int index) override { FCurrent = index; }
  SiteSettings ReadSettings() override { return FSites.at(static_cast<std::size_t>(FCurrent)); }
  SiteSettings SettingsOf(int index) override { return FSites.at(static_cast<std::size_t>(index)); }
  void WriteDestinationDirectory(const std::string& directory) override;
  void ShowStatus(const std::string&) override {}

 private:
  std::vector<SiteSettings> FSites;
  int FCurrent;
};

}  // namespace faldine
