#include "xml/InputDocument.h"

#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

pugi::xml_node FindScheduleDept(pugi::xml_node schedule, std::string_view deptId,
                                MissingDeptId missing) {
  for (const pugi::xpath_node& dept : SelectNodes(schedule, ScheduleDeptsPath)) {
    const std::string id = missing == MissingDeptId::Raises
                               ? RequiredNodeText(dept.node(), "departmentid")
                               : SelectNodeText(dept.node(), "departmentid");
    if (SameTextOrNumber(id, deptId)) return dept.node();
  }
  return {};
}
