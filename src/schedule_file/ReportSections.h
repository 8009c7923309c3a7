// The schedule file's sections that carry the figures of the two printed reports:
// [ManagersReport] (per employee of the site: hours worked, available and paid in the
// week, and hours worked per day) and [StatisticsReport] (per day: the department's
// sales and labour statistics).
//
// Both count time from the schedule start as the document gives it, read again: when
// it cannot be read, they write nothing at all. Their decimals use the user's regional
// settings.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "schedule_file/ScheduleSection.h"
#include "text/Numbers.h"

namespace faldine {

void WriteManagersReportSection(const ScheduleSectionContext& context);
void WriteStatisticsReportSection(const ScheduleSectionContext& context);

// The child `name` of a statistics element as an integer ('.' as decimal point) rounded
// to the nearest, an exact half going to the even neighbour (124.5 gives "124"); "0"
// for an empty text or one that is no number.
std::string ReadStatInteger(pugi::xml_node statistics, std::string_view name);

// The child `name` of a statistics element with two decimals, rounded half away from
// zero and written with the decimal separator of `regional` (22.456 gives "22.46");
// "0.00" for an empty text or one that is no number.
std::string ReadStatAmount(pugi::xml_node statistics, std::string_view name,
                           const FormatSettings& regional);

}  // namespace faldine
