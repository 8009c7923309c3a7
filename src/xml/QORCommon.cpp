/*
 * Parses the data file's time, date and day texts into values by fixed character positions, and
 * formats dates and times back into fixed-width digit fields. Parsing throws EConvertError on the
 * first fault, and the Try wrappers turn any throw into false. The file also holds text and number
 * comparisons of identifiers and the weekday arithmetic for schedules.
 */
#include "xml/QORCommon.h"

#include "text/Numbers.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

constexpr std::size_t kDateLength = 10;
constexpr std::size_t kTimeLength = 5;

// Characters first .. first+count-1, counted from 1 as the text formats count them.
std::string_view Characters(std::string_view text, std::size_t first, std::size_t count) {
  // Positions are 1-based here and 0-based for Utf8Mid, so position 1 becomes offset 0.
  return Utf8Mid(text, first - 1, count);
}

int IntegerAt(std::string_view text, std::size_t first, std::size_t count) {
  return StrToInt(Characters(text, first, count));
}

bool IsTimeSeparator(std::string_view character) {
  return character == " " || character == "-" || character == ":";
}

bool InAcceptedDateRange(DateTime date) {
  // Built once, on first use; both dates are valid, so the dereference holds.
  static const DateTime first = *DateTime::FromDate(1900, 1, 1);
  static const DateTime last = *DateTime::FromDate(2100, 1, 1);
  // Both ends are inclusive: 2100-01-01 passes, 2100-01-02 raises.
  return date >= first && date <= last;
}

}  // namespace

DateTime XMLTextToTime(std::string_view text) {
  const std::string_view s = Trim(text);
  // "09:05" has five characters with ':' third, giving hour 9 and minute 5; "9:05" is too short
  // and raises.
  if (CodePointCount(s) < kTimeLength || !IsTimeSeparator(Characters(s, 3, 1))) {
    throw EConvertError("Incorrect time string format");
  }
  const int hour = IntegerAt(s, 1, 2);
  const int minute = IntegerAt(s, 4, 2);
  const std::optional<DateTime> time = DateTime::FromTime(hour, minute);
  if (!time) throw EConvertError("Invalid time value");
  return *time;
}

DateTime XMLTextToDate(std::string_view text) {
  const std::string_view s = Trim(text);
  // Only the digit fields are read: "2024-01-05" gives 2024, 1 and 5, and the characters at
  // positions 5 and 8 are never checked.
  if (CodePointCount(s) != kDateLength) throw EConvertError("Incorrect date string format");
  const int year = IntegerAt(s, 1, 4);
  const int month = IntegerAt(s, 6, 2);
  const int day = IntegerAt(s, 9, 2);
  const std::optional<DateTime> date = DateTime::FromDate(year, month, day);
  if (!date) throw EConvertError("Invalid date value");
  if (!InAcceptedDateRange(*date)) throw EConvertError("Date range error");
  return *date;
}

DateTime XMLTextToDateTime(std::string_view text) {
  const std::string_view s = Trim(text);
  // Ten characters or fewer is read as a date alone; "2024-01-05T09:05" has 'T' at position 11 and
  // its time at 12 to 16.
  if (CodePointCount(s) <= kDateLength) return XMLTextToDate(s);
  const std::string_view separator = Characters(s, 11, 1);
  if (separator != "T" && separator != "t") throw EConvertError("Illegal datetime character");
  const DateTime date = XMLTextToDate(Characters(s, 1, kDateLength));
  const DateTime time = XMLTextToTime(Characters(s, 12, kTimeLength));
  return date.WithTimeOf(time);
}

bool TryXMLTextToTime(std::string_view text, DateTime& time) {
  try {
    time = XMLTextToTime(text);
    return true;
  } catch (...) {
    // Every exception is caught, not only EConvertError, and the output is reset to the zero
    // date-time.
    time = DateTime();
    return false;
  }
}

bool TryXMLTextToDateTime(std::string_view text, DateTime& dateTime) {
  try {
    dateTime = XMLTextToDateTime(text);
    return true;
  } catch (...) {
    dateTime = DateTime();
    return false;
  }
}

int XMLTextToDayNum(std::string_view text) {
  for (std::size_t i = 0; i < XMLDayNames.size(); ++i) {
    // The result is the 1-based position in XMLDayNames, so "mon" gives 1 and "hol" gives 8.
    if (SameText(text, XMLDayNames[i])) return static_cast<int>(i) + 1;
  }
  throw EConvertError("Concersion error in XMLTextToDayNum");
}

bool SameTrimmedText(std::string_view a, std::string_view b) { return SameText(Trim(a), Trim(b)); }

bool IsTrueFlag(std::string_view text) { return SameTrimmedText(text, "true"); }

bool SameTextOrNumber(std::string_view a, std::string_view b) {
  if (SameTrimmedText(a, b)) return true;
  // Only reached when the texts differ: "007" and "7" both parse to 7 and match, while two
  // non-integer texts never match here.
  const std::optional<std::int32_t> numberA = ParseInteger(Trim(a));
  const std::optional<std::int32_t> numberB = ParseInteger(Trim(b));
  return numberA && numberB && *numberA == *numberB;
}

std::string DateToMMDDYY(DateTime date) {
  const CivilDate civil = date.Date();
  // 2024-12-31 gives 120000 + 3100 + 24 = 123124.
  return IntToStr(civil.Month * 10000 + civil.Day * 100 + civil.Year % 100, 6);
}

std::string DateToYYMMDD(DateTime date) {
  const CivilDate civil = date.Date();
  return IntToStr(civil.Year % 100 * 10000 + civil.Month * 100 + civil.Day, 6);
}

std::string TimeToHHMM(DateTime time) { return IntToStr(time.Hour() * 100 + time.Minute(), 4); }

int DateToDayOfWeek(DateTime date) { return date.IsoDayOfWeek(); }

int WeekdayIndex(DateTime date) {
  // Sunday, ISO day 7, reads WeekdayIndexTable[6], which is 0.
  return WeekdayIndexTable[static_cast<std::size_t>(DateToDayOfWeek(date) - 1)];
}

int WeekdayIndexAfter(int days, DateTime date) { return WeekdayIndex(date.AddDays(days)); }

DateTime WeekMonday(DateTime scheduleStart) {
  constexpr int kMonday = 1;
  // Wednesday (3) gives (1 + 7 - 3) % 7 = 5 days, Monday gives 0 and Sunday gives 1.
  const int daysToMonday = (kMonday + 7 - DateToDayOfWeek(scheduleStart)) % 7;
  return scheduleStart.DatePart().AddDays(daysToMonday);
}

int BoundaryHour(DateTime scheduleStart) { return scheduleStart.Hour(); }

}  // namespace faldine
