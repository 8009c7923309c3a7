#include "processing/DataFileDepartments.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "interface_files/EmployeeInterfaceFile.h"
#include "text/Numbers.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// Identifiers that SameTextOrNumber matches share one key and no others do: an integer
// by its value, any other text trimmed and in lower case. Numbers sort first.
using DepartmentKey = std::tuple<bool, std::int32_t, std::string>;

DepartmentKey KeyOf(std::string_view id) {
  const std::string_view trimmed = Trim(id);
  if (const std::optional<std::int32_t> number = ParseInteger(trimmed)) {
    return {false, *number, ""};
  }
  return {true, 0, LowerCaseAscii(trimmed)};
}

// Calls `visit` with the identifier of every department, then of every membership, of
// each schedule of the current and the previous week until it returns true; true when
// it did.
bool AnyScheduleDepartment(pugi::xml_node documentElement,
                           const std::function<bool(const std::string& id)>& visit) {
  for (const std::string_view week : {CurrentScheduleXPath, PreviousScheduleXPath}) {
    for (const pugi::xpath_node& schedule : SelectNodes(documentElement, week)) {
      for (const pugi::xpath_node& dept : SelectNodes(schedule.node(), ScheduleDeptsPath)) {
        if (visit(SelectNodeText(dept.node(), "departmentid"))) return true;
      }
      for (const pugi::xpath_node& membership :
           SelectNodes(schedule.node(), ScheduleMembershipsPath)) {
        if (visit(SelectNodeText(membership.node(), "deptid"))) return true;
      }
    }
  }
  return false;
}

// Adds the departments the employee entry is qualified in: of its department blocks,
// the first of each department (the one FindDepartmentBlock gives), when it qualifies.
void AddQualifiedDepartments(pugi::xml_node entry,
                             std::map<DepartmentKey, std::string>& departments) {
  std::set<DepartmentKey> seen;
  for (const pugi::xpath_node& block : SelectNodes(entry, "department")) {
    const std::string id = SelectNodeText(block.node(), "departmentid");
    const DepartmentKey key = KeyOf(id);
    if (seen.insert(key).second && !id.empty() && QualifiesEmployee(block.node())) {
      departments.try_emplace(key, id);
    }
  }
}

}  // namespace

bool HasDepartment(pugi::xml_node documentElement, std::string_view deptId) {
  const std::string_view id = Trim(deptId);
  if (AnyScheduleDepartment(documentElement, [id](const std::string& found) {
        return SameTextOrNumber(found, id);
      })) {
    return true;
  }
  for (const pugi::xpath_node& entry : SelectNodes(documentElement, EmployeeEntryXPath)) {
    const pugi::xml_node block = FindDepartmentBlock(entry.node(), id);
    if (block && QualifiesEmployee(block)) return true;
  }
  return false;
}

std::vector<std::string> DepartmentsOf(pugi::xml_node documentElement) {
  std::map<DepartmentKey, std::string> departments;
  AnyScheduleDepartment(documentElement, [&departments](const std::string& id) {
    if (!id.empty()) departments.try_emplace(KeyOf(id), id);
    return false;
  });
  for (const pugi::xpath_node& entry : SelectNodes(documentElement, EmployeeEntryXPath)) {
    AddQualifiedDepartments(entry.node(), departments);
  }
  std::vector<std::string> ids;
  for (const auto& [key, id] : departments) ids.push_back(id);
  return ids;
}

}  // namespace faldine
