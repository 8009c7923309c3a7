// The schedule file's sections about the department itself: [JobCodes], its stations
// with what the back-office program needs to print and rate them, and
// [OpenClosingHours], its opening and closing time for each day of the week.
#pragma once

#include <string>
#include <string_view>

#include "schedule_file/ScheduleSection.h"

namespace faldine {

// One line per station of the department with an id, in document order: job code,
// print order (the station's 1-based position among all stations), a job character no
// other station of the file has while letters are free, unit producing, required rating
// in tens with one decimal and '.', description without quotes. A station that cannot
// be read is left out without a message.
void WriteJobCodesSection(const ScheduleSectionContext& context);

// Seven lines, Sunday to Saturday: the day ordinal and the opening and closing time as
// hour * 100 + minute, -1,-1 for a day without an open entry. A day entry that cannot be
// read writes an error comment with its 0-based position before the seven lines.
void WriteOpenClosingHoursSection(const ScheduleSectionContext& context);

// The job character of a station whose id is `id`, given the letters already taken
// (`taken['A' - 'A']` .. `taken['Z' - 'A']`); marks the letter it gives as taken. The
// search starts at the id's first character in upper case ('A' when that is no letter
// A..Z) and takes the first free letter from there, after Z going on at A; when all
// 26 are taken, the starting letter. Requires a non-empty id.
char TakeJobCharacter(std::string_view id, bool (&taken)[26]);

}  // namespace faldine
