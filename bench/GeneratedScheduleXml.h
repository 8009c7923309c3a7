// The schedule of one week in a generated document: its departments (stations, days
// with statistics, hourly projections) and its scheduled employees with their
// memberships, availability, shifts and segments.
#pragma once

#include "BufferedXmlWriter.h"
#include "GeneratedSite.h"

namespace faldine::bench {

// Writes the `schedule` element of week 0 (weektype "current") or week 1 ("previous"),
// starting at WeekStart(week).
void WriteSchedule(BufferedXmlWriter& out, const DocumentPlan& plan, int week);

}  // namespace faldine::bench
