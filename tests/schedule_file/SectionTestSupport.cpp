/*
 * Implements the section test helpers. RunSection parses a fixture, builds the context the writer
 * would give a section, runs the section into a temporary file and returns the bytes. The other
 * functions assemble fixture XML and expected CR LF text.
 */
#include "SectionTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "xml/XmlNodeText.h"

namespace faldine {

std::string RunSection(ScheduleSectionFunction section, std::string_view scheduleXml,
                       const SectionRunSettings& settings) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(scheduleXml.data(), scheduleXml.size(),
                           pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
  // A parse failure fails the test but goes on with an empty document.
  EXPECT_TRUE(parsed) << parsed.description();
  const pugi::xml_node schedule = document.document_element();

  TempDir dir;
  const std::string path = dir.File("Schedule.Out");
  AnsiTextFile file;
  EXPECT_TRUE(file.Open(path, AnsiTextFile::OpenMode::CreateOrTruncate));
  ScheduleFileStream out(file);
  FormatSettings exportSettings;
  InitExportFormatSettings(exportSettings, settings.Regional);
  // The XPath is evaluated from the schedule element. The members are derived from that
  // department, as the writer's context holds them.
  const pugi::xml_node department = SelectSingleNode(schedule, settings.DepartmentXPath).node();
  const std::vector<DepartmentMember> members = DepartmentMembers(schedule, department);
  const ScheduleSectionContext context{schedule,       department,        out,    settings.Start,
                                       exportSettings, settings.Regional, members};
  section(context);
  // The file is closed before it is read, so every written byte is in the returned text.
  EXPECT_TRUE(file.Close());
  return ReadBytes(path);
}

std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    // An empty list gives an empty string; every line, even an empty one, gets CR LF.
    text += "\r\n";
  }
  return text;
}

std::string Employee(std::string_view fields, std::string_view memberships) {
  return "<scdemployee>" + std::string(fields) + "<employeeshifts>" + std::string(memberships) +
         "</employeeshifts></scdemployee>";
}

std::string Membership(std::string_view deptId, std::string_view content) {
  return "<empdept><deptid>" + std::string(deptId) + "</deptid>" + std::string(content) +
         "</empdept>";
}

std::string Span(std::string_view element, std::string_view start, std::string_view finish,
                 std::string_view more) {
  return "<" + std::string(element) + "><startdt>" + std::string(start) + "</startdt><finishdt>" +
         std::string(finish) + "</finishdt>" + std::string(more) + "</" + std::string(element) +
         ">";
}

std::string Segment(std::string_view start, std::string_view finish, std::string_view station) {
  return Span("segment", start, finish, "<segstation>" + std::string(station) + "</segstation>");
}

}  // namespace faldine
