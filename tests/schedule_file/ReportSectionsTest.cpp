/*
 * Checks the managers-report and statistics-report writers on schedules of department 7 that start
 * on Wednesday at 04:00. Schedule, Shift, Availability and Day build the document. ManagersReport
 * and Statistics run one writer on it through RunSection, optionally with regional settings, and
 * each test compares the whole output. The managers tests pin which employees get a line, whose
 * badge is written, how shift and availability hours split at the 04:00 day boundary and add into
 * totals, and which entries are ignored. The statistics tests pin the day-number-to-ordinal
 * mapping, the rounding of each figure and the ordinal order of the lines.
 */
#include "schedule_file/ReportSections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace faldine {

namespace {

// A week from Wednesday 6 March 2024, 04:00: relative day 0 is a Wednesday (ordinal 3).
constexpr std::string_view kWednesdayStart = "2024-03-06T04:00:00";

// A schedule of department 7 starting at `start`, with the department's further
// children and the site's employees.
std::string Schedule(std::string_view start, std::string_view department,
                     std::string_view employees = "") {
  return "<schedule><startdatetime>" + std::string(start) +
         "</startdatetime><scheduledepts><scheduledept><departmentid>7</departmentid>" +
         std::string(department) + "</scheduledept></scheduledepts><scheduleemployees>" +
         std::string(employees) + "</scheduleemployees></schedule>";
}

// Each shift gets an unpaidbreaks of 0 unless a test passes another value, or an empty text to
// leave the element out.
std::string Shift(std::string_view start, std::string_view finish,
                  std::string_view unpaid = "<unpaidbreaks>0</unpaidbreaks>") {
  return Span("shift", start, finish, unpaid);
}

std::string Availability(std::string_view start, std::string_view finish) {
  return Span("deptavail", start, finish);
}

// --- [ManagersReport]

const std::string kManagersReportBlock = Lines({
    "",
    "[ManagersReport]",
    "; This section contains all information from the printed managers",
    "; report. Wage/Salary status is indicated by a \"W\"/\"S\" string value. The boundary",
    "; time between days is defined in the [DailyBoundaryTime] section.",
    "",
    "; Line format: Badge#, Name, Wage/Salary, Hours worked, Hours available, Paid Hrs,",
    ";   Days, Hours worked per day (Sun..Sat)",
    "",
});

std::string ManagersReport(std::string_view employees, const SectionRunSettings& settings = {}) {
  // The department element has no further children here; the report comes from the employees'
  // memberships.
  return RunSection(WriteManagersReportSection, Schedule(kWednesdayStart, "", employees), settings);
}

TEST(ManagersReportSectionTest, WritesALinePerEmployeeOfTheSite) {
  const std::string employees =
      // empindex 0 counts here. The night shift: 8 hours from Wednesday 22:00, 6 of them
      // before the 04:00 boundary, 30 unpaid minutes; only Wednesday is a shift day.
      Employee(
          "<empindex>0</empindex><schedulename>Ann  Lee</schedulename>"
          "<salaried>TRUE</salaried>",
          Membership("8", Availability("2024-03-07T08:00:00", "2024-03-07T09:00:00")) +
              Membership("7", "<badge>B1</badge>" +
                                  Shift("2024-03-06T22:00:00", "2024-03-07T06:00:00",
                                        "<unpaidbreaks>30</unpaidbreaks>") +
                                  Availability("2024-03-07T08:00:00", "2024-03-07T16:00:00"))) +
      // No shift in the department: no badge, but hours worked elsewhere count, and
      // only the department's availability does. '07' is not '7' here.
      Employee("<empindex>2</empindex><schedulename>Bo</schedulename><salaried>no</salaried>",
               Membership("07", "<badge>B07</badge>" +
                                    Shift("2024-03-08T10:00:00", "2024-03-08T14:00:00") +
                                    Availability("2024-03-08T10:00:00", "2024-03-08T12:00:00")) +
                   Membership("7", "<badge>B2</badge>" + Availability("2024-03-08T10:00:00",
                                                                      "2024-03-08T12:00:00"))) +
      // The badge of the membership that owns the first shift in the department.
      Employee("<empindex>3</empindex><schedulename>Cy</schedulename>",
               Membership("7", "<badge>Early</badge>") +
                   Membership("7", "<badge>First</badge>" +
                                       Shift("2024-03-09T10:00:00", "2024-03-09T12:00:00")) +
                   Membership("7", "<badge>Later</badge>" +
                                       Shift("2024-03-10T10:00:00", "2024-03-10T12:00:00"))) +
      Employee("<empindex>-1</empindex>", "") + Employee("<empindex>abc</empindex>", "") +
      Employee("<schedulename>No index</schedulename>", "");
  // In the first line, 8 hours are worked and 8 available (the department 8 availability is not
  // counted). 8 hours less 30 unpaid minutes give 7.50 paid, and the night shift splits 6.00 on
  // Wednesday and 2.00 on Thursday. Salaried TRUE gives S, while no or a missing value gives W. A
  // negative, non-numeric or missing empindex gives no line, so only three lines are written.
  EXPECT_EQ(ManagersReport(employees),
            kManagersReportBlock +
                Lines({
                    R"("B1","Ann  Lee","S",8.00,8.00,7.50,1,0.00,0.00,0.00,6.00,2.00,0.00,0.00)",
                    R"("","Bo","W",4.00,2.00,4.00,1,0.00,0.00,0.00,0.00,0.00,4.00,0.00)",
                    R"("First","Cy","W",4.00,0.00,4.00,2,2.00,0.00,0.00,0.00,0.00,0.00,2.00)",
                }));
}

TEST(ManagersReportSectionTest, CountsEachShiftByWhereItLiesInTheWeek) {
  struct Case {
    const char* What;
    std::string Shifts;
    const char* Figures;  // after badge, name and pay type
  };
  // Totals count only shifts that start inside the week, but count them whole. The per-day figures
  // count only hours inside the week, split at 04:00. For example, 02:00 to 06:00 on the last date
  // gives 2.00 to Tuesday, the last schedule day, while the totals show all 4.00.
  const std::vector<Case> cases = {
      {"02:00 belongs to the day before the boundary",
       Shift("2024-03-07T02:00:00", "2024-03-07T06:00:00"),
       "4.00,0.00,4.00,1,0.00,0.00,0.00,2.00,2.00,0.00,0.00"},
      {"a shift starting before the week counts only its part in the week, per day",
       Shift("2024-03-06T02:00:00", "2024-03-06T06:00:00"),
       "0.00,0.00,0.00,0,0.00,0.00,0.00,2.00,0.00,0.00,0.00"},
      {"a shift running past the week counts whole, per day only inside",
       Shift("2024-03-13T02:00:00", "2024-03-13T06:00:00"),
       "4.00,0.00,4.00,1,0.00,0.00,2.00,0.00,0.00,0.00,0.00"},
      {"a missing unpaidbreaks makes the shift count nowhere",
       Shift("2024-03-07T10:00:00", "2024-03-07T12:00:00", ""),
       "0.00,0.00,0.00,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00"},
      {"so does an unreadable date-time, while the other shifts count",
       Shift("2024-03-07T10:00:00", "never") + Shift("2024-03-07T10:00:00", "2024-03-07T11:00:00"),
       "1.00,0.00,1.00,1,0.00,0.00,0.00,0.00,1.00,0.00,0.00"},
      {"two shifts on one day make one shift day",
       Shift("2024-03-07T06:00:00", "2024-03-07T08:00:00") +
           Shift("2024-03-07T18:00:00", "2024-03-07T20:15:00", "<unpaidbreaks>50</unpaidbreaks>"),
       "4.25,0.00,3.42,1,0.00,0.00,0.00,0.00,4.25,0.00,0.00"},
  };
  // In the last case, the two Thursday shifts give 2 + 2.25 = 4.25 hours, and 50 unpaid minutes
  // leave 4.25 - 0.8333 = 3.42 paid.
  for (const Case& c : cases) {
    const std::string employee = Employee("<empindex>1</empindex><schedulename>A</schedulename>",
                                          Membership("7", "<badge>B</badge>" + c.Shifts));
    EXPECT_EQ(ManagersReport(employee),
              kManagersReportBlock + Lines({std::string(R"("B","A","W",)") + c.Figures}))
        << c.What;
  }
}

TEST(ManagersReportSectionTest, AProcessingInstructionNamedShiftIsNoShift) {
  // Neither the processing instruction nor the comment is an element, so the employee has no shift
  // and an empty badge but still gets a line of zeros.
  const std::string employee =
      Employee("<empindex>1</empindex><schedulename>A</schedulename>",
               Membership("7", "<badge>B</badge><?shift 2024-03-07T10:00:00?><!-- shift -->"));
  EXPECT_EQ(ManagersReport(employee),
            kManagersReportBlock +
                Lines({R"("","A","W",0.00,0.00,0.00,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00)"}));
}

TEST(ManagersReportSectionTest, LeavesOutAnEmployeeWhoseHoursAreNoUnsigned16BitCount) {
  // Availability is summed before the range check. The first employee's single backwards span
  // totals -2 hours and drops the line, while the second's 2 - 1 = 1 hour keeps it.
  const std::string employees =
      Employee("<empindex>1</empindex><schedulename>Backwards</schedulename>",
               Membership("7", Availability("2024-03-08T12:00:00", "2024-03-08T10:00:00"))) +
      Employee("<empindex>2</empindex><schedulename>Fine</schedulename>",
               Membership("7", Availability("2024-03-08T10:00:00", "2024-03-08T12:00:00") +
                                   Availability("2024-03-08T12:00:00", "2024-03-08T11:00:00")));
  EXPECT_EQ(ManagersReport(employees),
            kManagersReportBlock +
                Lines({R"("","Fine","W",0.00,1.00,0.00,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00)"}));
}

TEST(ManagersReportSectionTest, WritesItsDecimalsRegionally) {
  SectionRunSettings settings;
  settings.Regional.DecimalSeparator = ",";
  // With a comma as the decimal separator, 2 hours less 10 minutes give 1.8333 paid, written 1,83
  // inside a line whose fields are also comma-separated.
  const std::string employee = Employee(
      "<empindex>1</empindex><schedulename>A</schedulename>",
      Membership("7", "<badge>B</badge>" + Shift("2024-03-07T10:00:00", "2024-03-07T12:00:00",
                                                 "<unpaidbreaks>10</unpaidbreaks>")));
  EXPECT_EQ(ManagersReport(employee, settings),
            kManagersReportBlock +
                Lines({R"("B","A","W",2,00,0,00,1,83,1,0,00,0,00,0,00,0,00,2,00,0,00,0,00)"}));
}

// --- [StatisticsReport]

const std::string kStatisticsReportBlock = Lines({
    "",
    "[StatisticsReport]",
    "; This section contains the summary information from the printed",
    "; Statistics report. Day ordinals are (0=Sunday, .., 6=Saturday). Out of range or",
    "; undefined values are represented by a -1. The boundary fime between days is",
    "; defined 4:00 AM (0400).",
    "",
    "; Line format: Day ordinal, Total sales, wage unit hours, wage non-unit hours,",
    ";   wage unpaid breaks, total wage hours, average wage, labor cost, labor %,",
    ";   sales/man-hour, Salaried unit hours, Salaried non-unit hours, total salaried hours,",
    ";   unscheduled shifts, total shifts",
    "",
});

std::string Day(std::string_view daynum, std::string_view statistics) {
  return "<deptday><daynum>" + std::string(daynum) + "</daynum><statistics>" +
         std::string(statistics) + "</statistics></deptday>";
}

std::string Statistics(std::string_view days, const SectionRunSettings& settings = {}) {
  return RunSection(WriteStatisticsReportSection,
                    Schedule(kWednesdayStart, "<deptdays>" + std::string(days) + "</deptdays>"),
                    settings);
}

// One value for each statistic, several of them ties at the second decimal, so the rounding of
// each column shows in the Wednesday line.
const std::string kAllStatistics =
    "<traffic>2846.12</traffic><wagevariable>6.5</wagevariable>"
    "<wagenonvariable>1.125</wagenonvariable><wageunpaidbreaks>0.50</wageunpaidbreaks>"
    "<wagehours>7</wagehours><averagewage>11.25</averagewage><laborcost>307.134</laborcost>"
    "<laborpercent>22.456</laborpercent><salespmh>183.625</salespmh>"
    "<salariedvariablehours>-0.125</salariedvariablehours>"
    "<salariednonvariablehours>9</salariednonvariablehours><salariedhours>9.00</salariedhours>"
    "<unscheduleshifts>0.00</unscheduleshifts><totalshifts>2.5</totalshifts>";

TEST(StatisticsReportSectionTest, WritesTheDaysInOrdinalOrder) {
  // Five days in document order Sunday, Wednesday, Friday, Monday, Thursday; daynum
  // counts from the Wednesday start.
  const std::string days = Day("4", "<traffic>1</traffic>") + Day("0", kAllStatistics) +
                           Day("2", "<traffic>124.5</traffic>") + Day("5", "") +
                           Day("1", "<traffic>125.5</traffic><laborpercent>abc</laborpercent>");
  EXPECT_EQ(Statistics(days),
            kStatisticsReportBlock +
                Lines({
                    "0,1,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0",
                    "1,0,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0",
                    "3,2846,6.50,1.13,0.50,7.00,11.25,307.13,22.46,183.63,-0.13,9.00,9.00,0,2",
                    "4,126,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0",
                    "5,124,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0",
                }));
}

TEST(StatisticsReportSectionTest, ALaterDayOfTheSameOrdinalReplacesAnEarlierOne) {
  // x and an empty daynum are not read and write nothing; -7 lands on Wednesday again and replaces
  // the first day's traffic of 1 with 3.
  const std::string days = Day("0", "<traffic>1</traffic>") + Day("x", "<traffic>2</traffic>") +
                           Day("-7", "<traffic>3</traffic>") + Day("", "<traffic>4</traffic>");
  EXPECT_EQ(Statistics(days),
            kStatisticsReportBlock +
                Lines({"3,3,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0"}));
}

TEST(StatisticsReportSectionTest, WritesItsAmountsRegionally) {
  SectionRunSettings settings;
  settings.Regional.DecimalSeparator = ",";
  // 12.5 becomes the even 12, and 22.456 appears as 22,46, with the comma also separating fields.
  EXPECT_EQ(
      Statistics(Day("0", "<traffic>12.5</traffic><laborpercent>22.456</laborpercent>"), settings),
      kStatisticsReportBlock +
          Lines({"3,12,0.00,0.00,0.00,0.00,0.00,0.00,22,46,0.00,0.00,0.00,0.00,0,0"}));
}

// --- Both

TEST(ReportSectionsTest, WriteNothingWithoutAReadableScheduleStart) {
  const std::string employee =
      Employee("<empindex>1</empindex>",
               Membership("7", Shift("2024-03-07T10:00:00", "2024-03-07T12:00:00")));
  // An empty start, a date that does not exist and plain text all make both writers produce no
  // output, not even their comment blocks, although the department and the employee hold data.
  for (const std::string_view start : {"", "2024-02-30T04:00:00", "soon"}) {
    const std::string schedule =
        Schedule(start, "<deptdays>" + Day("0", "") + "</deptdays>", employee);
    EXPECT_EQ(RunSection(WriteManagersReportSection, schedule), "") << start;
    EXPECT_EQ(RunSection(WriteStatisticsReportSection, schedule), "") << start;
  }
}

}  // namespace

}  // namespace faldine
