// The schedule file's sections about the department's employees: [Employees] (pay,
// labour class, team and hour limits per membership), [EmployeeQualifications] (the
// stations an employee may work), [EmployeeAvailability] (availability spans) and
// [EmployeeAssignments] (scheduled shift segments).
//
// Each writes, member after member of the context's Members (the memberships of the
// department whose employee's empindex is an integer above 0), a line for each of its
// elements in document order. An element that cannot be read is left out without a
// message.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

#include "schedule_file/ScheduleSection.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace faldine {

void WriteEmployeesSection(const ScheduleSectionContext& context);
void WriteEmployeeQualificationsSection(const ScheduleSectionContext& context);
void WriteEmployeeAvailabilitySection(const ScheduleSectionContext& context);
void WriteEmployeeAssignmentsSection(const ScheduleSectionContext& context);

// The names of a schedule list (teams, labour classes) in document order, looked up
// ignoring ASCII letter case.
class TNameList {
 public:
  // 0-based position of the first name equal to `name` ignoring case; -1 when none is.
  int IndexOf(std::string_view name) const;

 private:
  friend void LoadNameList(const pugi::xpath_node_set& elements, TNameList& names);
  std::unordered_map<std::string, int> FFirstIndex;  // by the name in lower case
};

// Empties `names`, then appends the trimmed `name` text of each element in order;
// empty names are not appended (but duplicates are, so positions count them).
void LoadNameList(const pugi::xpath_node_set& elements, TNameList& names);

// A wage as a currency amount with four decimals ('.' as decimal point); 0 for an
// empty text or one that is no number.
Decimal ReadWageAmount(std::string_view text);

// An hours value ('.' as decimal point); 0 for an empty text or one that is no number.
Decimal ReadHoursValue(std::string_view text);

// The time of day 5 minutes later, its minutes cut down to a quarter hour, as
// hour * 100 + minute: 07:54 gives 745, 07:55 gives 800, 23:55 gives 0.
int TimeToQuarterHHMM(DateTime dateTime);

// The "hh:nn" after the first 'T' of the text as hh * 100 + nn, read as they stand;
// 0 when the text has no 'T'. Raises EConvertError when hh or nn are not two digits.
int TextToHHMM(std::string_view text);

}  // namespace faldine
