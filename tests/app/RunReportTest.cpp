#include "app/RunReport.h"

#include <gtest/gtest.h>

#include <chrono>

#include "PlatformTestSupport.h"

namespace faldine {

namespace {

using namespace std::chrono;

// The report's times: the local time with its offset from UTC (east positive), in whole
// minutes, also across the end of a day or a year, in every zone the run may be in.
TEST(RunReport, LocalTimesCarryTheirOffsetFromUtc) {
  struct Case {
    const char* rule;  // TZ
    sys_seconds instant;
    const char* text;
  };
  const sys_seconds december =
      sys_days(year(2026) / 12 / 13) + hours(10) + minutes(46) + seconds(50);
  const Case cases[] = {
      {"UTC0", december, "2026-12-13T10:46:50+00:00"},
      {"CET-1", december, "2026-12-13T11:46:50+01:00"},
      {"IST-5:30", december, "2026-12-13T16:16:50+05:30"},
      {"NST3:30", december, "2026-12-13T07:16:50-03:30"},
      {"HST10", sys_days(year(2027) / 1 / 1) + hours(5), "2026-12-31T19:00:00-10:00"},
      {"TOT-13", sys_days(year(2026) / 12 / 31) + hours(12), "2027-01-01T01:00:00+13:00"},
  };
  for (const Case& c : cases) {
    const TimeZoneRule zone(c.rule);
    EXPECT_EQ(IsoLocalTime(c.instant), c.text) << c.rule;
  }
}

}  // namespace

}  // namespace faldine
