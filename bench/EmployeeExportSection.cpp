/*
 * Writes one employee's master record for the export section. The stable fields come from
 * MakeEmployeeProfile, which the schedules also use, so names, memberships and stations match
 * across sections. A separate Random on the Export stream, keyed by the employee number, draws
 * what only the export holds: the hire date, contact fields, shift limits, station restrictions
 * and availability. That one Random is drawn in the order of the writes, so reordering elements or
 * adding a draw changes every later value for that employee.
 */
#include "EmployeeExportSection.h"

#include <array>
#include <string_view>

#include "DocumentTexts.h"
#include "text/Numbers.h"

namespace faldine::bench {

namespace {

// Each call draws four values in a fixed order, so every limit block adds exactly four draws to
// the employee's stream.
void WriteShiftLimits(BufferedXmlWriter& out, std::string_view name, Random& random) {
  out.Open(name);
  out.Element("week", random.Between(0, 6));
  out.Element("weekend", random.Between(0, 2));
  out.Element("total", random.Between(0, 6));
  out.Element("inrow", random.Between(0, 6));
  out.Close(name);
}

void WriteExportDepartment(BufferedXmlWriter& out, const Membership& membership,
                           const Department& department, Random& random) {
  out.Open("department");
  out.Element("departmentid", department.Id);
  out.Element("badge", membership.Badge);
  out.Element("qualified", Flag(membership.Qualified));
  for (const StationRating& station : membership.Stations) {
    // A restricted membership restricts its first station to some hours.
    const bool restricted = membership.Restricted && &station == &membership.Stations.front();
    out.Open("stationqual");
    out.Element("stationid", department.StationId(station.Station));
    out.Element("rating", station.Rating);
    out.Element("restricted", Flag(restricted));
    // Hours are drawn only for a restricted station, so the restriction flag decides what every
    // later draw returns. Start hours are 6 to 12 and finish hours 14 to 22; 9 gives "09:00". An
    // unrestricted station gets empty elements.
    out.Element("restrictstart",
                restricted ? TimeText::ClockOf(random.Between(6, 12) * 60).View() : "");
    out.Element("restrictfinish",
                restricted ? TimeText::ClockOf(random.Between(14, 22) * 60).View() : "");
    out.Close("stationqual");
  }
  out.Close("department");
}

void WriteAvailability(BufferedXmlWriter& out, const EmployeeProfile& employee,
                       const std::vector<Department>& departments, Random& random) {
  static constexpr std::array<std::string_view, 8> Days{"mon", "tue", "wed", "thu",
                                                        "fri", "sat", "sun", "hol"};
  out.Open("availability");
  for (std::size_t day = 0; day < Days.size(); ++day) {
    // Index 7 is the holiday entry, written with type "alternate"; the seven weekdays are
    // "regular".
    const bool holiday = day == 7;
    out.Open("available");
    out.Element("departmentid", "");
    out.Element("type", holiday ? "alternate" : "regular");
    out.Element("day", Days[day]);
    out.Element("starttime", TimeText::ClockOf(random.Between(6, 10) * 60).View());
    // Finish hours 18 to 26 can pass midnight. ClockOf wraps them, so 25 gives 1500 minutes and
    // "01:00".
    out.Element("finishtime", TimeText::ClockOf(random.Between(18, 26) * 60).View());
    out.Close("available");
  }
  // About one employee in ten gets a temporary book-off; its content does not vary.
  if (random.Percent(10)) {
    out.Open("bookoff");
    out.Element("departmentid", "");
    out.Element("type", "temporary");
    out.Element("startdate", "2024-03-22");
    out.Element("finishdate", "2024-03-24");
    out.Element("reason", "Family visit");
    out.Close("bookoff");
  }
  if (random.Percent(10)) {
    // The fixed schedule uses the main membership, which is the first one, and its first station.
    // That station always exists because a membership has two or three. It gives segments on
    // Monday and Tuesday.
    const Membership& main = employee.Memberships.front();
    const Department& department = departments[static_cast<std::size_t>(main.Department)];
    out.Open("fixed");
    out.Element("departmentid", "");
    out.Element("type", "regular");
    for (std::size_t day = 0; day < 2; ++day) {
      out.Open("segment");
      out.Element("departmentid", department.Id);
      out.Element("day", Days[day]);
      out.Element("starttime", "07:00");
      out.Element("finishtime", "13:00");
      out.Element("station", department.StationId(main.Stations[0].Station));
      out.Close("segment");
    }
    out.Close("fixed");
  }
  out.Close("availability");
}

}  // namespace

void WriteEmployeeEntry(BufferedXmlWriter& out, const DocumentPlan& plan, int number) {
  const EmployeeProfile employee = MakeEmployeeProfile(plan.Seed, number, plan.Departments);
  Random random(plan.Seed, RandomStream::Export, static_cast<std::uint64_t>(number));
  // The hire date is a random day up to 5000 days after a fixed start date; FromDate's optional
  // result is dereferenced directly.
  const DateTime hired = DateTime::FromDate(2010, 1, 4)->AddDays(random.Between(0, 5000));
  out.Open("employeeentry");
  out.Element("empid", 20000 + number);
  out.Element("firstname", employee.FirstName);
  out.Element("middlename", employee.MiddleName);
  out.Element("lastname", employee.LastName);
  out.Element("schedulename", employee.ScheduleName);
  // The phone suffix cycles through 100 to 999 by employee number: number 905 gives 100 + 5, so
  // "555-0105".
  out.Element("phone", "555-0" + IntToStr(100 + number % 900));
  out.Element("emailaddress",
              random.Percent(80) ? "emp" + IntToStr(20000 + number) + "@example.com" : "");
  out.Element("cermgr", Flag(random.Percent(10)));
  out.Element("fulltime", Flag(employee.MaxHours >= 35));
  out.Element("team", TeamName(employee.Team));
  out.Element("laborclass", employee.LaborClass);
  out.Element("hiredate", TimeText::DateOf(hired).View());
  // A released employee, about one in twenty, leaves exactly 400 days after the hire date.
  out.Element("releasedate", random.Percent(5) ? TimeText::DateOf(hired.AddDays(400)).View() : "");
  out.Element("salaried", Flag(employee.Salaried));
  // A salaried employee's wage is written as the empty element "<wage/>". An hourly wage is
  // printed from cents, so 1250 becomes "12.50".
  if (employee.Salaried) {
    out.Element("wage", "");
  } else {
    out.Hundredths("wage", employee.WageCents);
  }
  out.Element("regminhours", employee.MinHours);
  out.Element("regmaxhours", employee.MaxHours);
  // The four limit blocks are written in this order, each drawing from the same stream, so the
  // same seed gives the same limits.
  for (std::string_view limits : {"regshifts", "regcloses", "altshifts", "altcloses"}) {
    WriteShiftLimits(out, limits, random);
  }
  // Memberships are written in profile order, main first, and each one draws further values for
  // its restricted station.
  for (const Membership& membership : employee.Memberships) {
    WriteExportDepartment(
        out, membership, plan.Departments[static_cast<std::size_t>(membership.Department)], random);
  }
  WriteAvailability(out, employee, plan.Departments, random);
  out.Close("employeeentry");
}

}  // namespace faldine::bench
