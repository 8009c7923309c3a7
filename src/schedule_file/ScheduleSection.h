// What every section of the schedule file shares: the file they write to, the values
// the writer hands them, and the one shape of a section: a comment block (title
// included), then its lines.
//
// A section writes nothing before its comment block, so a section that is left out
// (say, without a readable schedule start) simply returns. Entry lines follow the
// block; an error line before them is one more WriteLine.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/AnsiTextFile.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace faldine {

// The schedule file being written. Every line is checked: a line the file cannot take
// raises EInOutError, which ends the file with its error trailer.
class ScheduleFileStream {
 public:
  explicit ScheduleFileStream(AnsiTextFile& file) : FFile(file) {}

  void WriteLine(std::string_view line);

 private:
  AnsiTextFile& FFile;
};

// The lines of a comment block in order, title included; an empty text is an empty line.
using CommentBlock = std::span<const std::string_view>;

// A text that follows one line of a comment block on the same line.
struct CommentRemark {
  std::size_t Line = 0;  // 0-based index into the block
  std::string_view Text;
};

void WriteCommentBlock(ScheduleFileStream& out, CommentBlock block,
                       std::optional<CommentRemark> remark = std::nullopt);

// An employee's membership (empdept) of the department the file is written for.
struct DepartmentMember {
  pugi::xml_node Employee;    // scdemployee
  pugi::xml_node Membership;  // empdept
  std::int32_t EmployeeSeq;   // empindex, above 0
};

// The memberships of the schedule whose deptid matches the department's departmentid
// (SameTextOrNumber) and whose employee's empindex is an integer above 0, in document
// order. A membership whose empindex is no integer is left out.
std::vector<DepartmentMember> DepartmentMembers(pugi::xml_node schedule, pugi::xml_node department);

// What the writer hands every section. The writer owns all of it; a section reads the
// nodes and writes to `Out`.
struct ScheduleSectionContext {
  pugi::xml_node Schedule;
  pugi::xml_node Department;
  ScheduleFileStream& Out;
  // The schedule's start, or 1990-01-01 04:00 when the document's cannot be read.
  DateTime Start;
  // Every decimal text of the document is read with these ('.' as decimal point);
  // [JobCodes] writes with them too.
  const FormatSettings& ExportSettings;
  // The user's settings: the decimal separator of the sections that write regionally.
  const FormatSettings& RegionalSettings;
  // DepartmentMembers of the schedule and department, found once for every section.
  std::span<const DepartmentMember> Members;
};

// The department's id as the department element gives it.
std::string DepartmentIdOf(const ScheduleSectionContext& context);

// The schedule's start as the document gives it, read again; nothing when it cannot be
// read. The sections that count time from the real start leave themselves out then.
std::optional<DateTime> DocumentScheduleStart(pugi::xml_node schedule);

// The first of the schedule's departments whose departmentid equals the file's
// department's as text ignoring case ('012' is not '12'); a null node when none does.
pugi::xml_node FindDepartmentAgain(const ScheduleSectionContext& context);

// Runs `read`, which reads one element of the document into the section's sums or
// tables: an element that cannot be read (`read` raises) is left out without a message,
// keeping only what `read` did before it raised. Only for reading: a section's writes
// must raise to the writer.
template <typename Read>
void ReadOrLeaveOut(Read read) {
  try {
    read();
  } catch (...) {
    // left out without a message
  }
}

// The entry lines of a section: for each node in document order, the line `lineOf`
// makes of it. A node for which `lineOf` gives no line, or raises, is left out without
// a message; a line the file cannot take still raises.
template <typename LineOf>
void WriteEntryLines(ScheduleFileStream& out, const pugi::xpath_node_set& nodes, LineOf lineOf) {
  for (const pugi::xpath_node& node : nodes) {
    std::optional<std::string> line;
    try {
      line = lineOf(node.node());
    } catch (...) {
      continue;
    }
    if (line) out.WriteLine(*line);
  }
}

}  // namespace faldine
