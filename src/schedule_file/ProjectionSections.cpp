#include "schedule_file/ProjectionSections.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "schedule_file/QuarterHours.h"
#include "text/ConvertError.h"
#include "text/FieldLine.h"
#include "text/Numbers.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr auto kQuartersPerDay = static_cast<std::size_t>(QuarterHoursPerDay);
constexpr auto kQuartersPerWeek = static_cast<std::size_t>(QuarterHoursPerWeek);
// A quarter hour's value times this is its hourly equivalent, as the lines give it.
constexpr std::int64_t kHourlyFactor = 4;
constexpr std::int64_t kLargestValue = std::numeric_limits<std::int32_t>::max();

// What sets the two sections apart: three lines of the comment block and the names of
// the four quarter-hour values.
struct ProjectionKindTexts {
  std::string_view Title;
  std::string_view Opening;
  std::string_view ValuesLine;
  const std::array<std::string_view, 4>& QuarterNames;
};

constexpr ProjectionKindTexts kSalesTexts{
    "[Projection]", "; Sales projection for the schedule week. Note that values outside",
    "; Projection Values: projected hourly sales value for each 1/4 hour starting at",
    QHSalesNames};

constexpr ProjectionKindTexts kTransactionTexts{
    "[TransactionProjection]",
    "; Transaction projection for the schedule week. Note that values outside",
    "; Projection Values: projected hourly transaction value for each 1/4 hour starting at",
    QHTransNames};

const ProjectionKindTexts& TextsOf(TProjectionKind kind) {
  return kind == pkSales ? kSalesTexts : kTransactionTexts;
}

// The comment block of the kind; the department remark follows line 12 (index 11).
using ProjectionComments = std::array<std::string_view, 13>;
constexpr std::size_t kRemarkLine = 11;

constexpr ProjectionComments CommentsOf(const ProjectionKindTexts& texts) {
  return {
      "",
      texts.Title,
      texts.Opening,
      "; of the hours of operation are always set to 0. Each value has been multiplied by",
      "; 4 to give the hourly equivalent.",
      "",
      "; Format: DayNumber, 96 x ProjectionValue.",
      "",
      "; DayNumber: Ordinal of day (Sunday=0, .., Saturday = 6)",
      texts.ValuesLine,
      "; 4:00 am and proceeding to 3:45 am the next morning. These values must be divided",
      "; by 4 to get correct hourly and daily totals.",
      "",
  };
}

// One value per quarter hour of the week: index 96 * day + quarter of that day.
using WeekValues = std::array<std::int32_t, kQuartersPerWeek>;

// The sales text as a currency amount, rounded to a whole number (ties to even). Raises
// EConvertError when it is no decimal number.
std::int64_t WholeSalesAmount(std::string_view text) {
  const std::optional<Decimal> amount = ParseCurrency(text);
  if (!amount) throw EConvertError("Invalid currency value");
  return RoundHalfEven(*amount);
}

// The value of a quarter's text, made positive. Raises EConvertError when the text is no
// number of the kind or the positive value does not fit in 32 bits.
std::int32_t PositiveQuarterValue(TProjectionKind kind, std::string_view text) {
  const std::int64_t value = kind == pkSales ? WholeSalesAmount(text) : StrToInt(text);
  if (value < -kLargestValue || value > kLargestValue) throw EConvertError("Range check error");
  return static_cast<std::int32_t>(value < 0 ? -value : value);
}

// Stores the non-empty quarter values of one projection hour at their quarter hours
// after the start (`startQH`). False when the hour is invalid: its datetime cannot be
// read, a value is no number or too large, or a quarter with a value lies outside the
// week. A bad value ends the hour; the quarters stored before it stay.
bool StoreHourValues(pugi::xml_node hour, TProjectionKind kind, std::int32_t startQH,
                     WeekValues& values) {
  try {
    DateTime hourStart;
    if (!TryXMLTextToDateTime(SelectNodeText(hour, "datetime"), hourStart)) return false;
    const std::int64_t firstQuarter = RelativeQH(hourStart, startQH);
    const auto& names = TextsOf(kind).QuarterNames;
    bool whole = true;
    for (std::size_t quarter = 0; quarter < names.size(); ++quarter) {
      const std::string text = SelectNodeText(hour, names[quarter]);
      if (text.empty()) continue;
      const std::int32_t value = PositiveQuarterValue(kind, text);
      const std::int64_t index = firstQuarter + static_cast<std::int64_t>(quarter);
      if (index >= 0 && index < static_cast<std::int64_t>(kQuartersPerWeek)) {
        values[static_cast<std::size_t>(index)] = value;
      } else {
        whole = false;
      }
    }
    return whole;
  } catch (...) {
    return false;
  }
}

// The day ordinal, then the day's 96 values times 4.
std::string DayLine(int ordinal, std::span<const std::int32_t, kQuartersPerDay> day) {
  FieldLine line;
  line.Integer(ordinal);
  for (const std::int32_t value : day) line.Integer(value * kHourlyFactor);
  return line.Text();
}

// The department's id for the remark; "!ERROR!" when it cannot be read.
std::string DepartmentLabel(const ScheduleSectionContext& context) {
  try {
    return DepartmentIdOf(context);
  } catch (...) {
    return "!ERROR!";
  }
}

}  // namespace

void WriteProjectionSection(TProjectionKind kind, const ScheduleSectionContext& context) {
  const std::int32_t startQH = DateTimeToQH(context.Start);
  const std::string remark =
      " Projected traffic values were from \"" + DepartmentLabel(context) + "\".";

  WeekValues values{};
  int invalidCount = 0;
  for (const pugi::xpath_node& hour : SelectNodes(context.Department, DeptProjectionHoursPath)) {
    if (!StoreHourValues(hour.node(), kind, startQH, values)) ++invalidCount;
  }

  // Built by relative day, written by day ordinal (Sunday first).
  std::array<std::string, DaysPerWeek> lines;
  const std::span<const std::int32_t> week(values);
  for (std::size_t day = 0; day < DaysPerWeek; ++day) {
    const int ordinal = WeekdayIndexAfter(static_cast<int>(day), context.Start);
    lines[static_cast<std::size_t>(ordinal)] =
        DayLine(ordinal, week.subspan(day * kQuartersPerDay).first<kQuartersPerDay>());
  }

  WriteCommentBlock(context.Out, CommentsOf(TextsOf(kind)), CommentRemark{kRemarkLine, remark});
  if (invalidCount > 0) {
    context.Out.WriteLine("; Error: " + IntToStr(invalidCount) +
                          " invalid entries found in projection.");
    context.Out.WriteLine("");
  }
  for (const std::string& line : lines) context.Out.WriteLine(line);
}

void WriteSalesProjectionSection(const ScheduleSectionContext& context) {
  WriteProjectionSection(pkSales, context);
}

void WriteTransactionProjectionSection(const ScheduleSectionContext& context) {
  WriteProjectionSection(pkTransactions, context);
}

}  // namespace faldine
