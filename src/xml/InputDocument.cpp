/*
 * Looks up a week's current schedules from the document element and searches a schedule's
 * scheduledept elements for a department identifier. The schedule form of FindScheduleDept selects
 * the departments, then hands them to the node-set form, which does the matching.
 */
#include "xml/InputDocument.h"

#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

pugi::xml_node FirstCurrentSchedule(pugi::xml_node documentElement) {
  return SelectSingleNode(documentElement, CurrentScheduleXPath).node();
}

pugi::xml_node LastCurrentSchedule(pugi::xml_node documentElement) {
  const pugi::xpath_node_set schedules = SelectNodes(documentElement, CurrentScheduleXPath);
  // An empty selection gives a null node; otherwise the set's final entry is taken.
  return schedules.empty() ? pugi::xml_node() : schedules[schedules.size() - 1].node();
}

pugi::xml_node FindScheduleDept(pugi::xml_node schedule, std::string_view deptId,
                                MissingDeptId missing) {
  return FindScheduleDept(SelectNodes(schedule, ScheduleDeptsPath), deptId, missing);
}

pugi::xml_node FindScheduleDept(const pugi::xpath_node_set& departments, std::string_view deptId,
                                MissingDeptId missing) {
  for (const pugi::xpath_node& dept : departments) {
    // Raises makes a missing departmentid throw through RequiredNodeText; ReadsEmpty compares the
    // empty text instead, which matches only an empty or blank deptId.
    const std::string id = missing == MissingDeptId::Raises
                               ? RequiredNodeText(dept.node(), "departmentid")
                               : SelectNodeText(dept.node(), "departmentid");
    if (SameTextOrNumber(id, deptId)) return dept.node();
  }
  return {};
}

}  // namespace faldine
