/*
 * Derives the site's departments, employee profiles and weekly shifts from a seed alone. Random
 * keeps one 64-bit state seeded from the seed, a stream kind, an index and a week. Each
 * department, employee or week therefore gets its own sequence and can be rebuilt alone, in any
 * order. Profiles use the Profile stream, and MakeWeekShifts takes a profile and uses the Shifts
 * stream, so every shift falls in one of the employee's memberships and stations. Names and
 * stations contain characters that need XML escaping and letters beyond ASCII.
 */
#include "GeneratedSite.h"

#include "text/Numbers.h"

#include <algorithm>
#include <array>

namespace faldine::bench {

namespace {

// Scrambles value with alternating xor-shifts and multiplications. Random uses it both to build
// the starting state and to turn each counter step into an output.
std::uint64_t Mix(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

// Station ids and descriptions with characters to escape and letters beyond ASCII that
// Windows-1252 holds, so that the shift list's bytes show how texts travel.
constexpr std::array<Station, 8> StationPool{{
    {"GRILL", "Grill line", true, 30},
    {"FRY", "Fryer & sauté", true, 25},
    {"PREP&COLD", "Prep & cold kitchen", false, 20},
    {"DISH", "Dish pit", false, 15},
    {"SERV", "Service floor", true, 35},
    {"BAR", "Bar <main>", true, 30},
    {"HOST", "Host stand", false, 20},
    {"CAFÉ", "Café counter", true, 25},
}};
// Each department takes five stations from the pool, and a membership's station numbers are 0 to 4
// into that list.
constexpr int StationsPerDepartment = 5;

constexpr std::array<std::string_view, 24> FirstNames{
    "Anaïs", "Björn",  "Chloé", "Dana",  "Émile",          "Fatima", "Gus",   "Hélène",
    "Iñigo", "Jürgen", "Kai",   "Lars",  "Marta",          "Noël",   "Oskar", "Paz",
    "Quinn", "Renée",  "Søren", "Tomás", "Robert \"Bud\"", "Yves",   "Zoë",   "Åsa"};
constexpr std::array<std::string_view, 24> LastNames{
    "Adler",  "Brontë",   "Castaño", "Dubois", "Eriksen",  "Gómez",  "Hoffmann", "Ibáñez",
    "Jensen", "Kowalski", "López",   "Müller", "Nørgaard", "O'Neil", "Pérez",    "Quist",
    "Rossi",  "Schäfer",  "Thorsen", "Ulloa",  "Vázquez",  "Weiß",   "Young",    "Østergaard"};
constexpr std::array<std::string_view, 6> MiddleNames{"", "", "E", "Rose", "J", "Marie"};

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& list, Random& random) {
  return list[static_cast<std::size_t>(random.Between(0, N - 1))];
}

Membership MakeMembership(int department, const std::vector<Department>& departments,
                          int employeeNumber, Random& random) {
  Membership membership;
  membership.Department = department;
  // Some entries write the identifier with a leading zero: the same department.
  membership.DeptIdText =
      (random.Percent(5) ? "0" : "") + departments[static_cast<std::size_t>(department)].Id;
  // About 2 memberships in 100 have no badge.
  if (!random.Percent(2)) membership.Badge = IntToStr(1000 + employeeNumber);
  membership.Qualified = !random.Percent(10);
  membership.Restricted = random.Percent(10);
  const int stationCount = random.Between(2, 3);
  const int first = random.Between(0, StationsPerDepartment - 1);
  for (int i = 0; i < stationCount; ++i) {
    // A rating is 20, 30 or 40, or 50 for about 15 stations in 100.
    const int rating = random.Percent(15) ? 50 : random.Between(2, 4) * 10;
    // Stations are consecutive from a random start and wrap around: a start of 4 with three
    // stations gives 4, 0 and 1.
    membership.Stations.push_back({(first + i) % StationsPerDepartment, rating});
  }
  return membership;
}

// The days 0..6 of the week not yet in `usedDays`, `count` of them at most, in order.
std::vector<int> PickDays(int count, unsigned& usedDays, Random& random) {
  std::vector<int> days;
  // Twenty attempts bound the loop, so it can return fewer days than count. When all seven bits of
  // usedDays are set it returns none.
  for (int attempt = 0; attempt < 20 && static_cast<int>(days.size()) < count; ++attempt) {
    const int day = random.Between(0, 6);
    if ((usedDays & (1U << day)) != 0) continue;
    usedDays |= 1U << day;
    days.push_back(day);
  }
  std::sort(days.begin(), days.end());
  return days;
}

// A shift on `day`: an opening shift in the morning or a closing one that may run past
// midnight; cut into one to three segments at quarter hours.
Shift MakeShift(DateTime weekStart, int day, const Membership& membership, Random& random) {
  const bool closing = random.Percent(35);
  // Closing shifts start at a quarter hour from 16:00 to 18:00 and last 6 to 9 hours, so 18:00
  // plus 9 hours ends at 03:00 the next day. Opening shifts last 4 to 10 hours.
  const int startMinute = closing ? 16 * 60 + random.Between(0, 8) * 15   // 16:00..18:00
                                  : 6 * 60 + random.Between(0, 20) * 15;  // 06:00..11:00
  const int quarters = closing ? random.Between(24, 36) : random.Between(16, 40);
  Shift shift;
  shift.Start = weekStart.DatePart().AddDays(day).AddMinutes(startMinute);
  shift.Minutes = quarters * 15;
  // Shifts of six hours (24 quarters) or more get a 30-minute unpaid break and a 15-minute paid
  // one, and only they can be split.
  const bool longShift = quarters >= 24;
  shift.UnpaidBreakMinutes = longShift ? 30 : 0;
  shift.PaidBreakMinutes = longShift ? 15 : 0;
  const int stationSlot = random.Between(0, static_cast<int>(membership.Stations.size()) - 1);
  shift.PrimaryStation = membership.Stations[static_cast<std::size_t>(stationSlot)].Station;

  const int segmentCount = longShift ? random.Between(1, 3) : 1;
  int offsetQuarters = 0;
  for (int i = 0; i < segmentCount; ++i) {
    // Every segment but the last gets quarters / segmentCount, and the last takes the rest: 34
    // quarters in 3 segments give 11, 11 and 12.
    const int segmentQuarters =
        i + 1 < segmentCount ? quarters / segmentCount : quarters - offsetQuarters;
    // Segments rotate through the membership's stations, starting at the primary one.
    const std::size_t slot = (static_cast<std::size_t>(stationSlot) + static_cast<std::size_t>(i)) %
                             membership.Stations.size();
    const int minutes = segmentQuarters * 15;
    // The unpaid break is taken in the first segment.
    const int paid = i == 0 ? minutes - shift.UnpaidBreakMinutes : minutes;
    shift.Segments.push_back(
        {offsetQuarters * 15, minutes, membership.Stations[slot].Station, paid});
    offsetQuarters += segmentQuarters;
  }
  return shift;
}

}  // namespace

Random::Random(std::uint64_t seed, RandomStream stream, std::uint64_t index, int week)
    : FState(Mix(seed +
                 Mix((static_cast<std::uint64_t>(stream) * 8 + static_cast<std::uint64_t>(week)) *
                         0x9e3779b97f4a7c15ULL +
                     index))) {}

std::uint64_t Random::Next() {
  // The state is a plain counter stepped by a fixed odd constant; only the mixed value is
  // returned.
  FState += 0x9e3779b97f4a7c15ULL;
  return Mix(FState);
}

int Random::Between(int lowest, int highest) {
  // The +1 is done in 64 bits. Both ends are included, so Between(2, 4) returns 2, 3 or 4.
  const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
  return lowest + static_cast<int>(Next() % span);
}

// Percent(10) is true for 0 to 9 of the 100 values Between(0, 99) can return.
bool Random::Percent(int percent) { return Between(0, 99) < percent; }

DateTime WeekStart(int week) {
  // Week 0 starts at 04:00 on a fixed Monday, and each higher week number starts seven days
  // earlier.
  const DateTime currentMonday = *DateTime::FromDate(2024, 2, 26);
  return currentMonday.AddDays(-7 * week).AddMinutes(4 * 60);
}

// Ids are even numbers from 12: index 3 gives "18".
std::string DepartmentId(int index) { return IntToStr(12 + 2 * index); }

std::vector<Department> MakeDepartments(int count) {
  std::vector<Department> departments;
  for (int index = 0; index < count; ++index) {
    // Every fourth department, at index 3, 7, ..., is closed on Mondays.
    Department department{DepartmentId(index), {}, index % 4 == 3};
    for (int i = 0; i < StationsPerDepartment; ++i) {
      // Slot i of department index takes pool entry (3 * index + i) mod 8, so department 1 takes
      // entries 3 to 7. Neighbouring departments share stations. The pointers stay valid because
      // the pool is a static array.
      department.Stations.push_back(&StationPool[(3 * index + i) % StationPool.size()]);
    }
    departments.push_back(std::move(department));
  }
  return departments;
}

OpeningHours OpeningHoursOf(int dayNumber) {
  const bool lateNight = dayNumber == 4 || dayNumber == 5;  // Friday and Saturday
  // Every day opens at 10:30 and closes at 22:30, or at 00:30 of the next day on days 4 and 5 (24
  // * 60 + 30 minutes).
  return {10 * 60 + 30, lateNight ? 24 * 60 + 30 : 22 * 60 + 30};
}

EmployeeProfile MakeEmployeeProfile(std::uint64_t seed, int number,
                                    const std::vector<Department>& departments) {
  Random random(seed, RandomStream::Profile, static_cast<std::uint64_t>(number));
  EmployeeProfile employee;
  employee.Number = number;
  employee.FirstName = Pick(FirstNames, random);
  employee.MiddleName = Pick(MiddleNames, random);
  employee.LastName = Pick(LastNames, random);
  employee.ScheduleName = employee.FirstName + " " + employee.LastName;
  // Some names were typed with a blank too many, which every reader trims: before the
  // name for numbers 1, 21, 41, ..., after it for 9, 29, 49, ... (all in the first
  // department when there are four).
  if (number % 20 == 1) employee.ScheduleName.insert(0, " ");
  if (number % 20 == 9) employee.ScheduleName += ' ';
  // About 1 employee in 100 has no employee id.
  if (!random.Percent(1)) employee.EmpId = IntToStr(20000 + number);
  employee.Salaried = random.Percent(7);
  // Hourly employees earn 1100 to 2500 cents; salaried ones are given 0.
  employee.WageCents = employee.Salaried ? 0 : random.Between(1100, 2500);
  const std::vector<std::string_view>& classes = LaborClassNames();
  // About 70 employees in 100 take the first class; the rest take any of classes 1 to 9, all
  // within the ten names.
  employee.LaborClass =
      random.Percent(70) ? classes[0] : classes[static_cast<std::size_t>(random.Between(1, 9))];
  employee.Team = random.Between(1, 4);
  employee.MinHours = random.Between(0, 30);
  // MaxHours is 5 to 20 above MinHours, so it ranges from 5 to 50.
  employee.MaxHours = employee.MinHours + random.Between(5, 20);

  const int count = static_cast<int>(departments.size());
  // The main department goes round by number: with 4 departments, numbers 1, 5, 9, ... get index
  // 0.
  const int main = (number - 1) % count;
  employee.Memberships.push_back(MakeMembership(main, departments, number, random));
  // About 20 employees in 100 also get the next department, wrapping at the end, when there is
  // more than one.
  if (count > 1 && random.Percent(20)) {
    employee.Memberships.push_back(MakeMembership((main + 1) % count, departments, number, random));
  }
  return employee;
}

std::vector<std::vector<Shift>> MakeWeekShifts(std::uint64_t seed, int week,
                                               const EmployeeProfile& employee,
                                               const std::vector<Department>& departments) {
  const DateTime weekStart = WeekStart(week);
  Random random(seed, RandomStream::Shifts, static_cast<std::uint64_t>(employee.Number), week);
  // usedDays is shared by all memberships, so an employee never has two shifts on the same day.
  unsigned usedDays = 0;
  std::vector<std::vector<Shift>> shifts;
  for (const Membership& membership : employee.Memberships) {
    const bool main = &membership == &employee.Memberships.front();
    std::vector<Shift>& list = shifts.emplace_back();
    // The main membership asks for 3 to 6 days and any other for 1 or 2, chosen from days not yet
    // used.
    for (int day : PickDays(main ? random.Between(3, 6) : random.Between(1, 2), usedDays, random)) {
      // A Monday in a department closed on Mondays is dropped, not replaced: the day stays marked
      // as used and the list is one shift shorter.
      if (day == 0 &&
          departments[static_cast<std::size_t>(membership.Department)].ClosedOnMondays) {
        continue;
      }
      list.push_back(MakeShift(weekStart, day, membership, random));
    }
  }
  return shifts;
}

std::string TeamName(int team) { return "Team " + IntToStr(team); }

const std::vector<std::string_view>& LaborClassNames() {
  // A function-local static, built on first call and returned by reference for every later call.
  static const std::vector<std::string_view> names{"Adult 1", "Adult 2", "Minor 1", "Minor 2",
                                                   "Minor 3", "Minor 4", "Minor 5", "Minor 6",
                                                   "Minor 7", "Minor 8"};
  return names;
}

}  // namespace faldine::bench
