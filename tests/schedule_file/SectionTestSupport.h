// Runs one section of the schedule file on a small document and gives back what it wrote.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "schedule_file/ScheduleSection.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace faldine {

using ScheduleSectionFunction = void (*)(const ScheduleSectionContext& context);

// What the writer would hand the section besides the document.
struct SectionRunSettings {
  // The schedule's start: a Wednesday, 04:00.
  DateTime Start = DateTime::FromDate(2024, 3, 6)->AddMinutes(4 * 60);
  // The user's settings; the export settings are made from them as the writer makes them.
  FormatSettings Regional;
  // The department handed to the section: the first node this selects from the schedule.
  std::string DepartmentXPath = "scheduledepts/scheduledept";
};

// Parses `scheduleXml` (a <schedule> element; comments and processing instructions
// are kept, as the program keeps them), takes the department that
// `settings.DepartmentXPath` selects, runs `section` into a new file and
// returns the file's bytes (Windows-1252, CR LF line ends). Fails the current test when
// the fixture is no well-formed XML or the file cannot be written.
std::string RunSection(ScheduleSectionFunction section, std::string_view scheduleXml,
                       const SectionRunSettings& settings = {});

// The lines, each ended by CR LF, as the file holds them.
std::string Lines(std::initializer_list<std::string_view> lines);

// --- Fixture pieces of a schedule's employees.

// An employee (scdemployee) with these children besides its memberships.
std::string Employee(std::string_view fields, std::string_view memberships);

// A membership (empdept) of the department `deptId` with these further children.
std::string Membership(std::string_view deptId, std::string_view content);

// An element with these start and finish texts and further children.
std::string Span(std::string_view element, std::string_view start, std::string_view finish,
                 std::string_view more = "");

// A segment of the station with these start and finish texts.
std::string Segment(std::string_view start, std::string_view finish, std::string_view station);

}  // namespace faldine
