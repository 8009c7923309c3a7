/*
 * Tests how DepartmentsOf and HasDepartment find departments in a parsed data file. The sources
 * are department ids of current or previous schedules, department memberships of their employees,
 * and departments an employee export entry marks as qualified. The table test gives each source
 * alone, with names that must and must not match. The second test mixes all sources to fix the
 * order and the merging of duplicates. The helpers return fragments that each test wraps in a
 * qorxmlexport element.
 */
#include "processing/DataFileDepartments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace faldine {

namespace {

// A schedule of `weekType` with `content`.
std::string Schedule(const std::string& weekType, const std::string& content) {
  return "<schedule weektype=\"" + weekType + "\">" + content + "</schedule>";
}

std::string ScheduleDept(const std::string& id) {
  return "<scheduledepts><scheduledept><departmentid>" + id +
         "</departmentid></scheduledept></scheduledepts>";
}

// Nests the id along the full path from scheduleemployees down to deptid, as ShiftFixtures does
// for shifts.
std::string Membership(const std::string& id) {
  return "<scheduleemployees><scdemployee><employeeshifts><empdept><deptid>" + id +
         "</deptid></empdept></employeeshifts></scdemployee></scheduleemployees>";
}

// An employee export entry with a department block for each of `blocks`: its
// departmentid and its qualified text.
std::string EmployeeEntry(const std::vector<std::pair<std::string, std::string>>& blocks) {
  // Blocks are appended in the given order, so one entry can name the same department twice.
  std::string entry = "<employeeentry><empid>1</empid>";
  for (const auto& [id, qualified] : blocks) {
    entry += "<department><departmentid>" + id + "</departmentid><qualified>" + qualified +
             "</qualified></department>";
  }
  return "<employeeexport>" + entry + "</employeeentry></employeeexport>";
}

TEST(DataFileDepartments, ASiteIsADepartmentWhereverTheFileNamesIt) {
  struct Case {
    std::string label;
    std::string content;  // of the document element
    std::vector<std::string> departments;
    std::vector<std::string> found;
    std::vector<std::string> notFound;
  };
  // Numeric ids match by value after trimming, and a plus sign is accepted, so 07 matches 7 and "
  // 007 " but not 70 or the letter O. Text ids match case-insensitively after trimming, but only
  // in full. Only current and previous schedules count. TRUE or true marks a department as
  // qualified, but yes does not. 018 is the same department as 18, so its later qualified block
  // cannot list it.
  const Case cases[] = {
      {"a department of the current week",
       Schedule("current", ScheduleDept("07")),
       {"07"},
       {"7", " 007 ", "+7"},
       {"70", "O7", ""}},
      {"a department of the previous week",
       Schedule("previous", ScheduleDept("Bar")),
       {"Bar"},
       {"bar", " BAR "},
       {"Ba", "Bar 1"}},
      {"a membership of either week",
       Schedule("current", Membership("14")) + Schedule("previous", Membership("15")),
       {"14", "15"},
       {"14", "15"},
       {"16"}},
      {"a schedule of no week the writers read",
       Schedule("next", ScheduleDept("12")),
       {},
       {},
       {"12"}},
      {"an employee qualified in it", EmployeeEntry({{"16", "TRUE"}}), {"16"}, {"16"}, {}},
      {"an employee not qualified in it", EmployeeEntry({{"16", "yes"}}), {}, {}, {"16"}},
      // The employee record reads the first block of a department.
      {"an employee whose first block of it is not qualified",
       EmployeeEntry({{"18", "false"}, {"018", "true"}, {"19", "true"}}),
       {"19"},
       {"19"},
       {"18"}},
      {"an empty file", "", {}, {}, {"12"}},
  };
  for (const Case& c : cases) {
    pugi::xml_document document;
    // Wrapping every case in the document element lets the empty-file case parse too.
    ASSERT_TRUE(document.load_string(("<qorxmlexport>" + c.content + "</qorxmlexport>").c_str()));
    const pugi::xml_node root = document.document_element();
    // The label is streamed into each failure message so the failing case can be told apart.
    EXPECT_EQ(DepartmentsOf(root), c.departments) << c.label;
    for (const std::string& name : c.found) {
      EXPECT_TRUE(HasDepartment(root, name)) << c.label << ": " << name;
    }
    for (const std::string& name : c.notFound) {
      EXPECT_FALSE(HasDepartment(root, name)) << c.label << ": " << name;
    }
  }
}

// Each department once, as the file first names it: numbers by value, then names.
TEST(DataFileDepartments, ListsEachDepartmentOnceInAStableOrder) {
  pugi::xml_document document;
  ASSERT_TRUE(
      document.load_string(("<qorxmlexport>" + Schedule("previous", ScheduleDept("bar")) +
                            Schedule("current",
                                     "<scheduledepts><scheduledept><departmentid>14</departmentid>"
                                     "</scheduledept><scheduledept><departmentid>Bar</departmentid>"
                                     "</scheduledept><scheduledept><departmentid/></scheduledept>"
                                     "</scheduledepts>" +
                                         Membership("014")) +
                            EmployeeEntry({{"9", "true"}, {"120", "true"}}) + "</qorxmlexport>")
                               .c_str()));
  // 9, 14 and 120 are ordered by value rather than as text, and names follow them. bar from the
  // previous week and Bar from the current one give one entry spelled Bar, 014 merges into 14, and
  // the empty departmentid adds nothing.
  EXPECT_EQ(DepartmentsOf(document.document_element()),
            (std::vector<std::string>{"9", "14", "120", "Bar"}));
}

}  // namespace

}  // namespace faldine
