/*
 * Checks the schedule-export lookups: the XPath constants that pick the current and the previous
 * week's schedule and the employee export, the first and last current schedules in document order,
 * and the search for a schedule department by its identifier. Each test parses a small literal
 * document and reads results through SelectNodeText, so a node that is not found reads as empty
 * text. The cases show that weektype keeps its letter case, that the schedule lookups find nothing
 * under a qorxmlimport root, and that department identifiers compare trimmed, without ASCII letter
 * case, or as integers.
 */
#include "xml/InputDocument.h"

#include <gtest/gtest.h>

#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

TEST(InputDocument, EntryPointsSelectTheWeeksAndTheEmployeeExport) {
  pugi::xml_document dom;
  ASSERT_TRUE(dom.load_string(R"(<qorxmlexport>
      <schedule weektype="previous"><startdatetime>prev</startdatetime></schedule>
      <schedule weektype="current"><startdatetime>cur</startdatetime></schedule>
      <schedule weektype="Current"><startdatetime>other case</startdatetime></schedule>
      <employeeexport><employeeentry><empid>1</empid></employeeentry>
                      <employeeentry><empid>2</empid></employeeentry></employeeexport>
    </qorxmlexport>)"));
  const pugi::xml_node root = dom.document_element();
  EXPECT_EQ(SelectNodeText(SelectSingleNode(root, CurrentScheduleXPath).node(), "startdatetime"),
            "cur");
  // The schedule with weektype "Current" is not counted, so the match on the attribute keeps
  // letter case.
  EXPECT_EQ(SelectNodes(root, CurrentScheduleXPath).size(), 1u);
  EXPECT_EQ(SelectNodeText(SelectSingleNode(root, PreviousScheduleXPath).node(), "startdatetime"),
            "prev");
  // The two entries sit inside the one export element, and the entry path reaches through that
  // element to both.
  EXPECT_EQ(SelectNodes(root, EmployeeEntryXPath).size(), 2u);
  EXPECT_EQ(SelectNodes(root, EmployeeExportXPath).size(), 1u);
}

TEST(InputDocument, FirstAndLastCurrentScheduleInDocumentOrder) {
  pugi::xml_document dom;
  ASSERT_TRUE(dom.load_string(R"(<qorxmlexport>
      <schedule weektype="current"><startdatetime>first</startdatetime></schedule>
      <schedule weektype="previous"><startdatetime>prev</startdatetime></schedule>
      <schedule weektype="current"><startdatetime>second</startdatetime></schedule>
      <schedule weektype="current"><startdatetime>last</startdatetime></schedule>
      <schedule weektype="previous"><startdatetime>prev again</startdatetime></schedule>
    </qorxmlexport>)"));
  const pugi::xml_node root = dom.document_element();
  // The previous schedule between the current ones is skipped, and the previous schedule after the
  // last current one does not change which one is last.
  EXPECT_EQ(SelectNodeText(FirstCurrentSchedule(root), "startdatetime"), "first");
  EXPECT_EQ(SelectNodeText(LastCurrentSchedule(root), "startdatetime"), "last");

  ASSERT_TRUE(dom.load_string(R"(<qorxmlexport><schedule weektype="previous"/></qorxmlexport>)"));
  // With no current schedule, both give a null node, which tests false.
  EXPECT_FALSE(FirstCurrentSchedule(dom.document_element()));
  EXPECT_FALSE(LastCurrentSchedule(dom.document_element()));
  // An import document has no export schedules until it is normalized.
  ASSERT_TRUE(dom.load_string(R"(<qorxmlimport><schedule weektype="current"/></qorxmlimport>)"));
  EXPECT_FALSE(FirstCurrentSchedule(dom.document_element()));
  EXPECT_FALSE(LastCurrentSchedule(dom.document_element()));
}

TEST(InputDocument, FindScheduleDeptMatchesIdentifiersAsTextOrNumber) {
  pugi::xml_document dom;
  ASSERT_TRUE(dom.load_string(R"(<schedule><scheduledepts>
      <scheduledept><name>no id</name></scheduledept>
      <scheduledept><departmentid> 07 </departmentid><name>first 7</name></scheduledept>
      <scheduledept><departmentid>7</departmentid><name>second 7</name></scheduledept>
      <scheduledept><departmentid>abc</departmentid><name>letters</name></scheduledept>
    </scheduledepts></schedule>)"));
  const pugi::xml_node schedule = dom.document_element();
  // " 07 " and "7" are equal as integers, and that department comes first in document order, so it
  // wins over the later exact "7".
  EXPECT_EQ(SelectNodeText(FindScheduleDept(schedule, "7"), "name"), "first 7");
  // A text that is no number matches once trimmed, without letter case.
  EXPECT_EQ(SelectNodeText(FindScheduleDept(schedule, " ABC"), "name"), "letters");
  EXPECT_FALSE(FindScheduleDept(schedule, "8"));
  // A missing identifier reads as the empty text, like every missing element.
  EXPECT_EQ(SelectNodeText(FindScheduleDept(schedule, ""), "name"), "no id");
  // A null schedule finds nothing rather than raising.
  EXPECT_FALSE(FindScheduleDept(pugi::xml_node(), "7"));
  // A department without an identifier ends the search with an error when it must have one.
  EXPECT_THROW(FindScheduleDept(schedule, "7", MissingDeptId::Raises), EMissingElement);
}

}  // namespace

}  // namespace faldine
