/*
 * Tests TImportLogger. It trims each message into LastMessage and lists it in an attached string
 * vector, with headings framed by dash lines. It stops listing at 5000 lines but passes every line
 * to a line sink, and fires OnUpdate for each message at or above its level. The fixture attaches
 * FLines so tests can read the list and also pre-fill it to reach the cap.
 */
#include "processing/ImportLoggerUnit.h"

#include <gtest/gtest.h>

namespace faldine {

namespace {

class ImportLoggerTest : public ::testing::Test {
 protected:
  ImportLoggerTest() { FLogger.SetLogList(&FLines); }
  TImportLogger FLogger;
  std::vector<std::string> FLines;
};

TEST_F(ImportLoggerTest, StartsAtEntryLevelWithNothingAttached) {
  TImportLogger logger;
  EXPECT_EQ(logger.LoggingLevel(), llEntry);
  EXPECT_EQ(logger.LogList(), nullptr);
  EXPECT_FALSE(logger.OnUpdate());
  EXPECT_EQ(logger.LastMessage(), "");
  // Without a list the message is still trimmed into LastMessage.
  logger.Add(" works without a list ", llEntry);
  EXPECT_EQ(logger.LastMessage(), "works without a list");
}

TEST_F(ImportLoggerTest, HeadingIsFramedByDashesAsLongAsTheUntrimmedMessage) {
  FLogger.Add("Processing", llEntry);
  FLogger.Add(" Processing complete", llHeading);
  FLogger.Add("Caf\xC3\xA9", llHeading);  // four characters, five bytes
  // The leading space of the second heading counts toward its 20 dashes and stays in the listed
  // line.
  const std::vector<std::string> expected = {"Processing",
                                             std::string(20, '-'),
                                             " Processing complete",
                                             std::string(20, '-'),
                                             "----",
                                             "Caf\xC3\xA9",
                                             "----"};
  EXPECT_EQ(FLines, expected);
  EXPECT_EQ(FLogger.LastMessage(), "Caf\xC3\xA9");
}

TEST_F(ImportLoggerTest, EmptyOrBlankMessagesAreListedButLeaveLastMessage) {
  FLogger.Add("first", llEntry);
  // An empty heading still adds three lines, its dash lines being empty. Blank messages are listed
  // untrimmed but leave LastMessage unchanged.
  FLogger.Add("", llHeading);
  FLogger.Add("   ", llEntry);
  FLogger.Add("  padded  ", llEntry);
  EXPECT_EQ(FLines, (std::vector<std::string>{"first", "", "", "", "   ", "  padded  "}));
  EXPECT_EQ(FLogger.LastMessage(), "padded");
  FLogger.Add("\t", llEntry);
  EXPECT_EQ(FLogger.LastMessage(), "padded");
}

TEST_F(ImportLoggerTest, TheCapIsCheckedOnceBeforeAdding) {
  // At 4999 lines the cap is not yet reached, so the whole three-line heading goes in and the list
  // ends at 5002.
  FLines.assign(4999, "x");
  FLogger.Add("heading", llHeading);
  EXPECT_EQ(FLines.size(), 5002u);
  EXPECT_EQ(FLines.back(), "-------");

  FLines.resize(5000);
  int updates = 0;
  FLogger.SetOnUpdate([&](TImportLogger& sender) {
    EXPECT_EQ(&sender, &FLogger);
    ++updates;
  });
  // At the cap nothing more is listed, yet LastMessage still changes and OnUpdate fires once per
  // message with the logger as sender.
  FLogger.Add("over the cap", llEntry);
  FLogger.Add("heading over the cap", llHeading);
  EXPECT_EQ(FLines.size(), 5000u);
  EXPECT_EQ(FLogger.LastMessage(), "heading over the cap");
  EXPECT_EQ(updates, 2);
}

TEST_F(ImportLoggerTest, LineSinkSeesEveryLineAlsoBeyondTheCap) {
  std::vector<std::string> seen;
  FLogger.SetLineSink([&](const std::string& line) { seen.push_back(line); });
  FLines.assign(5000, "x");
  FLogger.Add("entry", llEntry);
  FLogger.Add("head", llHeading);
  // llDiagnostic is below the default llEntry level, so the sink gets nothing for it.
  FLogger.Add("hidden", llDiagnostic);
  EXPECT_EQ(seen, (std::vector<std::string>{"entry", "----", "head", "----"}));
  EXPECT_EQ(FLines.size(), 5000u);
}

TEST_F(ImportLoggerTest, MessagesBelowTheLevelLeaveNoTrace) {
  int updates = 0;
  FLogger.SetOnUpdate([&](TImportLogger&) { ++updates; });
  FLogger.Add("diagnostic", llDiagnostic);
  // The default level already drops llDiagnostic, and raising it to llHeading drops entries as
  // well.
  FLogger.SetLoggingLevel(llHeading);
  FLogger.Add("entry", llEntry);
  EXPECT_TRUE(FLines.empty());
  EXPECT_EQ(FLogger.LastMessage(), "");
  EXPECT_EQ(updates, 0);
  FLogger.Add("done", llHeading);
  EXPECT_EQ(FLines.size(), 3u);
  EXPECT_EQ(updates, 1);
}

TEST_F(ImportLoggerTest, ClearEmptiesTheListAndLastMessage) {
  FLogger.Add("one", llEntry);
  // Clear empties the attached vector itself, so FLines is left with no lines.
  FLogger.Clear();
  EXPECT_TRUE(FLines.empty());
  EXPECT_EQ(FLogger.LastMessage(), "");
  FLogger.SetLogList(nullptr);
  FLogger.Add("two", llEntry);
  FLogger.Clear();  // no list attached: only LastMessage
  EXPECT_EQ(FLogger.LastMessage(), "");
}

}  // namespace

}  // namespace faldine
