// The made-up site that the document generator writes: departments with their
// stations, employees with their memberships, and each week's shifts. Everything is
// drawn from one seed, and each employee's data from the seed and the employee's number
// alone, so a document is the same for a seed whatever its size and in whichever order
// its parts are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/DateTime.h"

namespace faldine::bench {

// Draws of the generator that must not depend on one another get a stream each.
enum class RandomStream : std::uint64_t { Profile = 1, DeptDay, Projection, Shifts, Export };

// A small, fast generator of random numbers (splitmix64): the same seed, stream, index
// and week give the same numbers on every platform.
class Random {
 public:
  Random(std::uint64_t seed, RandomStream stream, std::uint64_t index, int week = 0);
  std::uint64_t Next();
  // A number from lowest to highest, both included. Requires lowest <= highest.
  int Between(int lowest, int highest);
  // True in about `percent` of the calls.
  bool Percent(int percent);

 private:
  std::uint64_t FState;
};

struct Station {
  std::string_view Id;
  std::string_view Description;
  bool Variable;
  int Rating;  // in tenths
};

struct Department {
  std::string Id;  // as scheduledept writes it: 12, 14, 16, ...
  std::vector<const Station*> Stations;
  bool ClosedOnMondays;

  std::string_view StationId(int index) const {
    return Stations[static_cast<std::size_t>(index)]->Id;
  }
};

// The start of week 0, the current week: Monday 2024-02-26 at 04:00, so that it runs
// over 29 February into March; week 1, the previous week, starts seven days earlier.
DateTime WeekStart(int week);

// The identifier of department `index` (0-based): 12 + 2 * index.
std::string DepartmentId(int index);
std::vector<Department> MakeDepartments(int count);

// The opening and closing minute of a department's day `dayNumber` (0 = Monday),
// counted from midnight of that day; a close after midnight is above 24 * 60.
struct OpeningHours {
  int OpenMinute;
  int CloseMinute;
};
OpeningHours OpeningHoursOf(int dayNumber);

// A station an employee may work, and the rating there.
struct StationRating {
  int Station;  // index into the department's stations
  int Rating;   // 50 marks a trainee
};

// An employee's membership of one department.
struct Membership {
  int Department;          // index into the departments
  std::string DeptIdText;  // the identifier as the employee's entries write it
  std::string Badge;       // empty: the employee has no badge element there
  bool Qualified;
  bool Restricted;
  std::vector<StationRating> Stations;
};

struct EmployeeProfile {
  int Number;  // 1-based; also empindex
  std::string FirstName, MiddleName, LastName, ScheduleName;
  std::string EmpId;  // empty: the scheduled employee has no empid element
  std::int64_t WageCents;
  std::string_view LaborClass;
  int Team;  // 1-based
  int MinHours, MaxHours;
  bool Salaried;
  std::vector<Membership> Memberships;  // the first is the employee's main department
};

EmployeeProfile MakeEmployeeProfile(std::uint64_t seed, int number,
                                    const std::vector<Department>& departments);

// One part of a shift worked at one station.
struct Segment {
  int StartOffsetMinutes;  // from the shift's start
  int Minutes;
  int Station;  // index into the department's stations
  int PaidMinutes;
};

struct Shift {
  DateTime Start;
  int Minutes;  // from start to finish
  int UnpaidBreakMinutes;
  int PaidBreakMinutes;
  int PrimaryStation;  // index into the department's stations
  std::vector<Segment> Segments;
};

// The shifts of each of the employee's memberships in week `week` (see WeekStart), in
// date order: none on a day a department is closed, none on a day the employee already
// works.
std::vector<std::vector<Shift>> MakeWeekShifts(std::uint64_t seed, int week,
                                               const EmployeeProfile& employee,
                                               const std::vector<Department>& departments);

// The name of team `team` (1-based): "Team 1", "Team 2", ...
std::string TeamName(int team);

// The labour class names the schedule lists, in order.
const std::vector<std::string_view>& LaborClassNames();

// What a document holds: everything else follows from the seed.
struct DocumentPlan {
  std::uint64_t Seed;
  int Employees;
  std::vector<Department> Departments;
};

}  // namespace faldine::bench
