#include "schedule_file/ScheduleSection.h"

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
