// The scheduled shifts of a test document, as the data file holds them: each shift in a
// department membership of an employee of its own, with its segments.
#pragma once

#include <string>
#include <vector>

namespace faldine {

// A segment of a shift, as the document holds it.
struct SegmentEntry {
  std::string Start = "2024-03-05T06:00";
  std::string Finish = "2024-03-05T10:15";
  std::string LengthElement = "<seglength>4.25</seglength>";
  std::string Station = "GRILL";
};

// A shift of an employee's department membership, as the document holds it: its
// employee, its department, its own elements and its segments (none unless given).
// Paid breaks 0, primary station "3".
struct ShiftEntry {
  std::string DeptIdElement = "<deptid>12</deptid>";
  std::string ScheduleName = "Name1";
  std::string EmployeeIdElement = "<empid>1234</empid>";
  std::string BadgeElement = "<badge>77</badge>";
  std::string Start = "2024-03-04T09:30:00";
  std::string Finish = "2024-03-04T17:45:00";
  std::string LengthElement = "<length>8.25</length>";
  std::string UnpaidBreaksElement = "<unpaidbreaks>30</unpaidbreaks>";
  std::vector<SegmentEntry> Segments;
};

// The start of the schedules: Monday 2024-03-04, 04:00.
inline const std::string kScheduleStartElement =
    "<startdatetime>2024-03-04T04:00:00</startdatetime>";

// A schedule of `weekType` with `startElement` (empty: none) and these shifts.
std::string ScheduleXml(const std::vector<ShiftEntry>& shifts,
                        const std::string& startElement = kScheduleStartElement,
                        const char* weekType = "current");

}  // namespace faldine
