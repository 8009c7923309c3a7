// The QOR data file as the readers enter and walk it: the absolute XPaths from the
// document element and the current week's schedules they select, the relative paths
// of the lists below them, and the one search for a department of a schedule. Element
// names of single values stand in the readers.
#pragma once

#include <pugixml.hpp>

#include <string_view>

namespace faldine {

// Entry points, evaluated from the document element.
inline constexpr std::string_view CurrentScheduleXPath =
    R"(/qorxmlexport/schedule[@weektype="current"])";
inline constexpr std::string_view PreviousScheduleXPath =
    R"(/qorxmlexport/schedule[@weektype="previous"])";
inline constexpr std::string_view EmployeeEntryXPath = "/qorxmlexport/employeeexport/employeeentry";
inline constexpr std::string_view EmployeeExportXPath = "/qorxmlexport/employeeexport";

// The first and the last schedule of the current week, in document order, selected with
// CurrentScheduleXPath from the document element; a null node when there is none. Some
// writers take the first, others the last, of a document that holds several.
pugi::xml_node FirstCurrentSchedule(pugi::xml_node documentElement);
pugi::xml_node LastCurrentSchedule(pugi::xml_node documentElement);

// Below a schedule.
inline constexpr std::string_view ScheduleDeptsPath = "scheduledepts/scheduledept";
inline constexpr std::string_view ScheduleEmployeesPath = "scheduleemployees/scdemployee";
inline constexpr std::string_view ScheduleMembershipsPath =
    "scheduleemployees/scdemployee/employeeshifts/empdept";
inline constexpr std::string_view ScheduleShiftsPath =
    "scheduleemployees/scdemployee/employeeshifts/empdept/shift";
inline constexpr std::string_view ScheduleSegmentsPath =
    "scheduleemployees/scdemployee/employeeshifts/empdept/shift/segment";
inline constexpr std::string_view ScheduleTeamsPath = "scheduleteams/team";
inline constexpr std::string_view ScheduleLaborClassesPath = "schedulelaborclasses/laborclass";

// Below a scheduledept.
inline constexpr std::string_view DeptStationsPath = "deptstations/deptstation";
inline constexpr std::string_view DeptDaysPath = "deptdays/deptday";
inline constexpr std::string_view DeptStatisticsPath = "deptdays/deptday/statistics";
inline constexpr std::string_view DeptProjectionHoursPath = "deptprojection/scdprojhour";

// Below a scdemployee.
inline constexpr std::string_view EmployeeDeptsPath = "employeeshifts/empdept";

// Below an empdept (a membership).
inline constexpr std::string_view MembershipShiftsPath = "shift";
inline constexpr std::string_view MembershipStationsPath = "deptstation";
inline constexpr std::string_view MembershipAvailabilityPath = "deptavail";
inline constexpr std::string_view MembershipSegmentsPath = "shift/segment";

// What a department without a departmentid means to the search.
enum class MissingDeptId {
  ReadsEmpty,  // its identifier is the empty text, as every missing element reads
  Raises,      // EMissingElement: the search ends with an error
};

// The first scheduledepts/scheduledept of `schedule`, in document order, whose
// departmentid matches `deptId` by SameTextOrNumber; a null node when there is none.
pugi::xml_node FindScheduleDept(pugi::xml_node schedule, std::string_view deptId,
                                MissingDeptId missing = MissingDeptId::ReadsEmpty);
// The same search among `departments`, the scheduledept elements already selected.
pugi::xml_node FindScheduleDept(const pugi::xpath_node_set& departments, std::string_view deptId,
                                MissingDeptId missing = MissingDeptId::ReadsEmpty);

}  // namespace faldine
