// What the settings stores' tests expect of the settings they read back.
#pragma once

#include <gtest/gtest.h>

#include "processing/ProcessingRun.h"

namespace faldine {

// Every field of `actual` equals that of `expected`.
inline void ExpectSameSettings(const SiteSettings& actual, const SiteSettings& expected) {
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

}  // namespace faldine
