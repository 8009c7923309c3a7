/*
 * Writes one week's schedule element: the teams and labor classes, then every department, then
 * every scheduled employee. Departments draw from DeptDay and Projection streams keyed by
 * department index and week. Employees come from MakeEmployeeProfile and MakeWeekShifts keyed by
 * employee number, the same sources the export uses, so both sections agree and the same seed
 * gives the same text. All times are written through TimeText, relative to WeekStart(week).
 */
#include "GeneratedScheduleXml.h"

#include <array>
#include <string_view>

#include "DocumentTexts.h"

namespace faldine::bench {

namespace {

// --- departments

void WriteStatistics(BufferedXmlWriter& out, Random& random) {
  static constexpr std::array<std::string_view, 14> Names{"traffic",
                                                          "wagevariable",
                                                          "wagenonvariable",
                                                          "wageunpaidbreaks",
                                                          "wagehours",
                                                          "averagewage",
                                                          "laborcost",
                                                          "laborpercent",
                                                          "salespmh",
                                                          "salariedvariablehours",
                                                          "salariednonvariablehours",
                                                          "salariedhours",
                                                          "unscheduleshifts",
                                                          "totalshifts"};
  out.Open("statistics");
  // Each statistic is a random 0 to 400000 hundredths, printed as "0.00" to "4000.00", with one
  // draw per name in list order.
  for (std::string_view name : Names) out.Hundredths(name, random.Between(0, 400000));
  out.Close("statistics");
}

void WriteDeptDay(BufferedXmlWriter& out, const Department& department, int day, DateTime midnight,
                  Random& random) {
  const OpeningHours hours = OpeningHoursOf(day);
  out.Open("deptday");
  // Monday is written as closed in departments marked ClosedOnMondays, but still with its opening
  // and closing times.
  out.Element("isopen", Flag(!(day == 0 && department.ClosedOnMondays)));
  out.Element("daynum", day);
  // Opening and closing are minute offsets from midnight, so a close past 24:00 on days 4 and 5
  // lands on the next calendar date.
  out.Element("open", TimeText::DateTimeOf(midnight.AddMinutes(hours.OpenMinute)).View());
  out.Element("close", TimeText::DateTimeOf(midnight.AddMinutes(hours.CloseMinute)).View());
  WriteStatistics(out, random);
  out.Close("deptday");
}

void WriteProjectionHour(BufferedXmlWriter& out, DateTime hourStart, Random& random) {
  static constexpr std::array<std::string_view, 4> SalesNames{"salesqh00", "salesqh15", "salesqh30",
                                                              "salesqh45"};
  static constexpr std::array<std::string_view, 4> TransactionNames{"transqh00", "transqh15",
                                                                    "transqh30", "transqh45"};
  // Quarter-hour sales are drawn first so the hourly total is their exact sum: 100, 200, 300 and
  // 400 hundredths give "10.00".
  std::array<int, 4> sales{};
  for (int& quarter : sales) quarter = random.Between(0, 25000);
  out.Open("scdprojhour");
  out.Element("datetime", TimeText::DateTimeOf(hourStart).View());
  out.Hundredths("sales", sales[0] + sales[1] + sales[2] + sales[3]);
  for (std::size_t i = 0; i < 4; ++i) out.Hundredths(SalesNames[i], sales[i]);
  // Transactions are a quarter's sales divided by 1500 and truncated, so 24999 gives 16.
  for (std::size_t i = 0; i < 4; ++i) out.Element(TransactionNames[i], sales[i] / 1500);
  out.Close("scdprojhour");
}

void WriteDepartment(BufferedXmlWriter& out, const DocumentPlan& plan, int index, int week) {
  const Department& department = plan.Departments[static_cast<std::size_t>(index)];
  // Separate streams keep each department's day statistics the same however many projection hours
  // are drawn.
  Random dayRandom(plan.Seed, RandomStream::DeptDay, static_cast<std::uint64_t>(index), week);
  Random projectionRandom(plan.Seed, RandomStream::Projection, static_cast<std::uint64_t>(index),
                          week);
  // WeekStart is 04:00 on the Monday; DatePart drops it to midnight so that day offsets land on
  // calendar days.
  const DateTime firstMidnight = WeekStart(week).DatePart();

  out.Open("scheduledept");
  out.Element("departmentid", department.Id);
  out.Open("deptstations");
  for (const Station* station : department.Stations) {
    out.Open("deptstation");
    out.Element("id", station->Id);
    out.Element("rating", station->Rating);
    out.Element("variable", Flag(station->Variable));
    out.Element("description", station->Description);
    out.Close("deptstation");
  }
  out.Close("deptstations");
  out.Open("deptdays");
  for (int day = 0; day < 7; ++day) {
    WriteDeptDay(out, department, day, firstMidnight.AddDays(day), dayRandom);
  }
  out.Close("deptdays");
  out.Open("deptprojection");
  for (int day = 0; day < 7; ++day) {
    // A closed Monday gets no projection hours at all, unlike deptdays, which still lists the day.
    if (day == 0 && department.ClosedOnMondays) continue;
    const OpeningHours hours = OpeningHoursOf(day);
    // Hours run from the opening hour while an hour starts before the close. A 10:30 to 22:30 day
    // gives hours 10 through 22, which is 13 entries. A 24:30 close adds hours 23 and 24. Hour 10
    // starts before the 10:30 opening.
    for (int hour = hours.OpenMinute / 60; hour * 60 < hours.CloseMinute; ++hour) {
      WriteProjectionHour(out, firstMidnight.AddDays(day).AddMinutes(hour * 60), projectionRandom);
    }
  }
  out.Close("deptprojection");
  out.Close("scheduledept");
}

// --- scheduled employees

void WriteShift(BufferedXmlWriter& out, const Shift& shift, int shiftIndex,
                const Department& department, DateTime weekStart) {
  const DateTime finish = shift.Start.AddMinutes(shift.Minutes);
  // Quarter hours are counted from weekStart, which is 04:00 Monday rather than midnight, so a
  // shift starting at 06:00 Monday gives 8.
  const auto quarterOf = [&](DateTime time) {
    return (time.Milliseconds() - weekStart.Milliseconds()) / (15 * DateTime::MsPerMinute);
  };
  out.Open("shift");
  out.Element("shiftindex", shiftIndex);
  out.Element("startdt", TimeText::DateTimeOf(shift.Start).View());
  out.Element("finishdt", TimeText::DateTimeOf(finish).View());
  // The paid length leaves out the unpaid break: 480 minutes less 30 is 450 minutes, which is 750
  // hundredths and prints as "7.50".
  out.Hundredths("length", HundredthsOfHours(shift.Minutes - shift.UnpaidBreakMinutes));
  out.Element("paidbreaks", shift.PaidBreakMinutes);
  out.Element("unpaidbreaks", shift.UnpaidBreakMinutes);
  out.Element("primarystation", department.StationId(shift.PrimaryStation));
  out.Element("qhstart", quarterOf(shift.Start));
  // The quarter where the shift ends is not worked, so qhfinish is the quarter before it, the last
  // one covered.
  out.Element("qhfinish", quarterOf(finish) - 1);
  for (const Segment& segment : shift.Segments) {
    const DateTime segmentStart = shift.Start.AddMinutes(segment.StartOffsetMinutes);
    out.Open("segment");
    out.Element("startdt", TimeText::DateTimeOf(segmentStart).View());
    out.Element("finishdt", TimeText::DateTimeOf(segmentStart.AddMinutes(segment.Minutes)).View());
    out.Element("segstation", department.StationId(segment.Station));
    out.Hundredths("seglength", HundredthsOfHours(segment.PaidMinutes));
    out.Close("segment");
  }
  out.Close("shift");
}

void WriteMembership(BufferedXmlWriter& out, const Membership& membership,
                     const std::vector<Shift>& shifts, int& shiftIndex,
                     const Department& department, DateTime weekStart) {
  out.Open("empdept");
  // Writes DeptIdText, which may carry a leading zero, rather than the department's Id.
  out.Element("deptid", membership.DeptIdText);
  // A membership without a badge omits the element here, while the export writes it empty.
  if (!membership.Badge.empty()) out.Element("badge", membership.Badge);
  out.Element("qualified", Flag(membership.Qualified));
  out.Element("restricted", Flag(membership.Restricted));
  for (const StationRating& station : membership.Stations) {
    out.Open("deptstation");
    out.Element("id", department.StationId(station.Station));
    out.Element("rtgval", station.Rating);
    out.Close("deptstation");
  }
  for (int day = 0; day < 7; ++day) {
    // Every day offers 08:00 until 02:00 of the next day, 18 hours, whatever shifts the employee
    // has.
    const DateTime morning = weekStart.DatePart().AddDays(day).AddMinutes(8 * 60);
    out.Open("deptavail");
    out.Element("startdt", TimeText::DateTimeOf(morning).View());
    out.Element("finishdt", TimeText::DateTimeOf(morning.AddMinutes(18 * 60)).View());
    out.Close("deptavail");
  }
  // Shift indexes count 1, 2, ... across all the employee's memberships, which is why shiftIndex
  // is shared by reference and pre-incremented.
  for (const Shift& shift : shifts) WriteShift(out, shift, ++shiftIndex, department, weekStart);
  out.Close("empdept");
}

void WriteScheduledEmployee(BufferedXmlWriter& out, const DocumentPlan& plan, int number,
                            int week) {
  const EmployeeProfile employee = MakeEmployeeProfile(plan.Seed, number, plan.Departments);
  const DateTime weekStart = WeekStart(week);
  const std::vector<std::vector<Shift>> shifts =
      MakeWeekShifts(plan.Seed, week, employee, plan.Departments);
  out.Open("scdemployee");
  out.Element("empindex", number);
  out.Element("schedulename", employee.ScheduleName);
  if (!employee.EmpId.empty()) out.Element("empid", employee.EmpId);
  out.Hundredths("wage", employee.WageCents);
  out.Element("laborclass", employee.LaborClass);
  out.Element("team", TeamName(employee.Team));
  // The hours are whole numbers, multiplied by 100 to print as hundredths: 30 gives "30.00".
  out.Hundredths("minhours", employee.MinHours * 100);
  out.Hundredths("maxhours", employee.MaxHours * 100);
  out.Element("salaried", Flag(employee.Salaried));
  out.Open("employeeshifts");
  int shiftIndex = 0;
  // shifts[i] belongs to Memberships[i] because MakeWeekShifts builds one list per membership in
  // the same order.
  for (std::size_t i = 0; i < employee.Memberships.size(); ++i) {
    const Membership& membership = employee.Memberships[i];
    WriteMembership(out, membership, shifts[i], shiftIndex,
                    plan.Departments[static_cast<std::size_t>(membership.Department)], weekStart);
  }
  out.Close("employeeshifts");
  out.Close("scdemployee");
}

}  // namespace

void WriteSchedule(BufferedXmlWriter& out, const DocumentPlan& plan, int week) {
  // Week 0 is written as "current" and week 1 as "previous"; WeekStart moves seven days back for
  // each week.
  out.Open("schedule", "weektype", week == 0 ? "current" : "previous");
  out.Element("startdatetime", TimeText::DateTimeOf(WeekStart(week)).View());
  out.Element("usesales", "true");
  out.Open("scheduleteams");
  for (int team = 1; team <= 4; ++team) {
    out.Open("team");
    out.Element("name", TeamName(team));
    out.Close("team");
  }
  out.Close("scheduleteams");
  out.Open("schedulelaborclasses");
  for (std::string_view name : LaborClassNames()) {
    out.Open("laborclass");
    out.Element("name", name);
    out.Close("laborclass");
  }
  out.Close("schedulelaborclasses");
  out.Open("scheduledepts");
  for (int index = 0; index < static_cast<int>(plan.Departments.size()); ++index) {
    WriteDepartment(out, plan, index, week);
  }
  out.Close("scheduledepts");
  out.Open("scheduleemployees");
  // Employees are numbered from 1, the same numbers MakeEmployeeProfile and the export use.
  for (int number = 1; number <= plan.Employees; ++number) {
    WriteScheduledEmployee(out, plan, number, week);
  }
  out.Close("scheduleemployees");
  out.Close("schedule");
}

}  // namespace faldine::bench
