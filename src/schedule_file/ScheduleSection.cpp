#include "schedule_file/ScheduleSection.h"

#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

void ScheduleFileStream::WriteLine(std::string_view line) {
  if (!FFile.WriteLine(line)) throw EInOutError("Unable to write the schedule file");
}

void WriteCommentBlock(ScheduleFileStream& out, CommentBlock block,
                       std::optional<CommentRemark> remark) {
  for (std::size_t index = 0; index < block.size(); ++index) {
    if (remark && remark->Line == index) {
      out.WriteLine(std::string(block[index]) + std::string(remark->Text));
    } else {
      out.WriteLine(block[index]);
    }
  }
}

std::string DepartmentIdOf(const ScheduleSectionContext& context) {
  return SelectNodeText(context.Department, "departmentid");
}

std::optional<DateTime> DocumentScheduleStart(pugi::xml_node schedule) {
  DateTime start;
  if (!TryXMLTextToDateTime(SelectNodeText(schedule, "startdatetime"), start)) return std::nullopt;
  return start;
}

pugi::xml_node FindDepartmentAgain(const ScheduleSectionContext& context) {
  const std::string departmentId = DepartmentIdOf(context);
  for (const pugi::xpath_node& department : SelectNodes(context.Schedule, ScheduleDeptsPath)) {
    if (SameText(SelectNodeText(department.node(), "departmentid"), departmentId)) {
      return department.node();
    }
  }
  return {};
}
