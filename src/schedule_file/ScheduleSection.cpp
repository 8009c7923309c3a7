/*
 * Shared helpers for the schedule file's sections: a checked line writer, comment-block output
 * with an optional remark on one line, and lookups into the schedule document. DepartmentMembers
 * walks the schedule's memberships once for the writer. Sections that need the real start or the
 * department element read them again through DocumentScheduleStart and FindDepartmentAgain.
 */
#include "schedule_file/ScheduleSection.h"

#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

void ScheduleFileStream::WriteLine(std::string_view line) {
  // Raising instead of returning false lets a failed write unwind out of any section to the
  // writer.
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

namespace {

// The member that `membership` makes of its employee, when it belongs to the
// department `departmentId` and its employee has an empindex above 0. Raises when the
// empindex is no integer.
std::optional<DepartmentMember> MemberOf(pugi::xml_node membership,
                                         const std::string& departmentId) {
  if (!SameTextOrNumber(SelectNodeText(membership, "deptid"), departmentId)) return std::nullopt;
  // empdept / employeeshifts / scdemployee
  const pugi::xml_node employee = membership.parent().parent();
  const std::int32_t employeeSeq = StrToInt(SelectNodeText(employee, "empindex"));
  // Zero and negative empindex values leave the membership out.
  if (employeeSeq <= 0) return std::nullopt;
  return DepartmentMember{employee, membership, employeeSeq};
}

}  // namespace

std::vector<DepartmentMember> DepartmentMembers(pugi::xml_node schedule,
                                                pugi::xml_node department) {
  const std::string departmentId = SelectNodeText(department, "departmentid");
  std::vector<DepartmentMember> members;
  for (const pugi::xpath_node& membership : SelectNodes(schedule, ScheduleMembershipsPath)) {
    // An empindex that is no integer leaves the membership out.
    ReadOrLeaveOut([&] {
      // The member is pushed only after MemberOf returns, so a raising empindex adds nothing.
      if (auto member = MemberOf(membership.node(), departmentId)) members.push_back(*member);
    });
  }
  return members;
}

std::string DepartmentIdOf(const ScheduleSectionContext& context) {
  return SelectNodeText(context.Department, "departmentid");
}

std::optional<DateTime> DocumentScheduleStart(pugi::xml_node schedule) {
  DateTime start;
  // An unreadable start gives nothing here, unlike the context's fallback Start.
  if (!TryXMLTextToDateTime(SelectNodeText(schedule, "startdatetime"), start)) return std::nullopt;
  return start;
}

pugi::xml_node FindDepartmentAgain(const ScheduleSectionContext& context) {
  const std::string departmentId = DepartmentIdOf(context);
  for (const pugi::xpath_node& department : SelectNodes(context.Schedule, ScheduleDeptsPath)) {
    // The first match wins, so of two departments with the same id only the earlier in document
    // order is found.
    if (SameText(SelectNodeText(department.node(), "departmentid"), departmentId)) {
      return department.node();
    }
  }
  return {};
}

}  // namespace faldine
