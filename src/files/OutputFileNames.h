// The names of the files the back-office programs read, as they are written.
#pragma once

#include <string_view>

namespace faldine {

inline constexpr std::string_view ScheduleOutFileName = "Schedule.Out";
inline constexpr std::string_view SchedulePrvFileName = "Schedule.Prv";
inline constexpr std::string_view ShiftsFileName = "Shifts.Txt";
inline constexpr std::string_view ScheduledHoursFileName = "SCDHRS-C.TMP";
inline constexpr std::string_view ProjectionFileName = "PROJ.DTX";
inline constexpr std::string_view EmployeeInterfaceFileName = "EMPJQZUB.DTX";

}  // namespace faldine
