// The departments a data file holds, to tell whether a site's name is one of them: a
// site is a department of its data file, and the writers take that department's lines
// only, so a name that is none writes nothing and must not pass as a site that did.
//
// A department is in the file when an identifier there matches it by SameTextOrNumber:
// the departmentid of a scheduledept or the deptid of a membership (empdept) of a
// schedule of the current or the previous week, or the department an employee export
// entry is qualified in, as the entry's employee record reads it (FindDepartmentBlock,
// QualifiesEmployee).
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace faldine {

// Whether `deptId` (trimmed) names a department of the document under `documentElement`.
// Stops at the first match: the schedules' departments first, where a site's department
// usually stands.
bool HasDepartment(pugi::xml_node documentElement, std::string_view deptId);

// The departments of the document, each once (trimmed, as the file first names it): the
// numbers by value, then the other names ignoring letter case. Empty identifiers are
// left out.
std::vector<std::string> DepartmentsOf(pugi::xml_node documentElement);

}  // namespace faldine
