// The document's date, time, day and identifier texts turned into values, the
// fixed-width date and time fields of the legacy files, the two day-of-week
// numberings and the constant name tables. Nothing here touches a document or a file.
//
// The readers raise EConvertError with a fixed message on the first fault they find;
// the Try variants and the comparisons never raise.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "text/ConvertError.h"
#include "text/DateTime.h"

namespace faldine {

// "hh:nn" (separator ':', '-' or blank), trimmed; anything after the minutes is
// ignored. Raises "Incorrect time string format" or the integer/time conversion's own error.
DateTime XMLTextToTime(std::string_view text);

// "yyyy-mm-dd" (any separators), trimmed, exactly 10 characters, from 1900-01-01 to
// 2100-01-01. Raises "Incorrect date string format", "Date range error" or the
// integer/date conversion's own error.
DateTime XMLTextToDate(std::string_view text);

// "yyyy-mm-ddThh:nn" ('T' or 't'); anything after the minutes is ignored; a date alone
// is 00:00 of that day. Raises "Illegal datetime character" and whatever the two above raise.
DateTime XMLTextToDateTime(std::string_view text);

// The readers above without raising: false and the zero date-time on any fault.
bool TryXMLTextToTime(std::string_view text, DateTime& time);
bool TryXMLTextToDateTime(std::string_view text, DateTime& dateTime);

// ISO day 1..8 of "mon" .. "sun", "hol" (any letter case, untrimmed).
// Raises "Concersion error in XMLTextToDayNum".
int XMLTextToDayNum(std::string_view text);

// Both texts trimmed are equal ignoring ASCII letter case.
bool SameTrimmedText(std::string_view a, std::string_view b);

// A flag of the data file or the site configuration file: true when the text, trimmed,
// is "true" ignoring ASCII letter case; any other text, the empty one included, is
// false. (The few flags that must be exactly "true" or "false" are compared as they
// stand by their readers.)
bool IsTrueFlag(std::string_view text);

// SameTrimmedText, or both trimmed texts are integers of equal value ('007' and '7').
// This is how department identifiers are matched.
bool SameTextOrNumber(std::string_view a, std::string_view b);

// month*10000 + day*100 + year mod 100 in six digits: 2024-01-05 gives "010524".
std::string DateToMMDDYY(DateTime date);
// (year mod 100)*10000 + month*100 + day in six digits: 2024-01-05 gives "240105".
std::string DateToYYMMDD(DateTime date);
// Hour and minute of the time of day, two digits each: 09:05 gives "0905".
std::string TimeToHHMM(DateTime time);

// ISO day of the date: Monday 1 .. Sunday 7.
int DateToDayOfWeek(DateTime date);
// Weekday index of the date: Sunday 0, Monday 1 .. Saturday 6.
int WeekdayIndex(DateTime date);
// Weekday index of `date` plus `days` days (negative allowed).
int WeekdayIndexAfter(int days, DateTime date);

// The week's Monday of a schedule starting at `scheduleStart`: its date when that is a
// Monday, otherwise the first Monday after it (a Wednesday gives the Monday five days
// later). The time of day is 00:00.
DateTime WeekMonday(DateTime scheduleStart);

// The boundary hour between a schedule's days: the hour (0..23) of its start; the
// minutes are ignored.
int BoundaryHour(DateTime scheduleStart);

// Weekday index of ISO day d (1..7) is WeekdayIndexTable[d - 1].
inline constexpr std::array<int, 7> WeekdayIndexTable = {1, 2, 3, 4, 5, 6, 0};

// The name tables. The formats number their entries from 1; entry i is [i - 1] here.
inline constexpr std::array<std::string_view, 4> QHSalesNames = {"salesqh00", "salesqh15",
                                                                 "salesqh30", "salesqh45"};
inline constexpr std::array<std::string_view, 4> QHTransNames = {"transqh00", "transqh15",
                                                                 "transqh30", "transqh45"};
inline constexpr std::array<std::string_view, 8> XMLDayNames = {"mon", "tue", "wed", "thu",
                                                                "fri", "sat", "sun", "hol"};
inline constexpr std::array<std::string_view, 4> ShiftLimitNames = {"week", "weekend", "total",
                                                                    "inrow"};
inline constexpr std::array<std::string_view, 10> LabourClassNames = {
    "Adult 1", "Adult 2", "Minor 1", "Minor 2", "Minor 3",
    "Minor 4", "Minor 5", "Minor 6", "Minor 7", "Minor 8"};
// Character i is the one-character code of LabourClassNames[i].
inline constexpr std::string_view LabourClassCodes = "AB12345678";
static_assert(LabourClassCodes.size() == LabourClassNames.size());

}  // namespace faldine
