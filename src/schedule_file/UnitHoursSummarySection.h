// The schedule file's [UnitHoursSummary] section: for every job code of the
// department, the hours scheduled on it per day of the week, split into unit hours
// (on a unit-producing station while the department is open) and non-unit hours
// (everything else). Days are the schedule days, cut at the schedule start's time of
// day.
#pragma once

#include "schedule_file/ScheduleSection.h"

namespace faldine {

// Writes the comment block, then one line per job code of the department (its
// deptstation ids, unique ignoring case, the first spelling and unit-producing flag
// kept), in the one order ignoring case: the quoted job code, then for Sunday ..
// Saturday the unit and the non-unit hours with two decimals and the regional decimal
// separator.
//
// Counts every segment of the schedule, whatever its department, whose segstation is
// one of the job codes. A day is open from the open to the close of its open deptday
// (isopen true ignoring case), filed under the calendar weekday of its opening.
//
// Writes nothing at all when the schedule's startdatetime cannot be read or its
// department is not found again by its departmentid text. A deptday or segment that
// cannot be read is left out without a message; a line the file cannot take raises.
void WriteUnitHoursSummarySection(const ScheduleSectionContext& context);

}  // namespace faldine
