// The names a site's settings are stored under in the settings store, one per setting,
// named after the window's control and property. No Qt: the run report names the
// output options the same way.
#pragma once

#include <string>

#include "processing/ProcessingRun.h"

namespace faldine {

struct TextSettingName {
  const char* Key;
  std::string SiteSettings::*Field;
};

struct CheckSettingName {
  const char* Key;
  bool SiteSettings::*Field;
};

inline constexpr TextSettingName kTextSettingNames[] = {
    {"XMLDataEditCFG.Text", &SiteSettings::XMLExportPath},
    {"DetinationDirectoryTextEditCFG.Text", &SiteSettings::DestinationDirectory},
};

// The six output options, in the window's order.
inline constexpr CheckSettingName kCheckSettingNames[] = {
    {"ScheduleOutCheckBoxCFG.Checked", &SiteSettings::ScheduleOutCheck},
    {"ShiftsCheckBoxCFG.Checked", &SiteSettings::ShiftsCheck},
    {"CCFCheckBoxCFG.Checked", &SiteSettings::CCFCheck},
    {"SCDHRSCheckBoxCFG.Checked", &SiteSettings::ScdHrsCheck},
    {"EMPJQZUBCheckBoxCFG.Checked", &SiteSettings::EmpJQZUBCheck},
    {"PROJCheckBoxCFG.Checked", &SiteSettings::ProjCheck},
};

}  // namespace faldine
