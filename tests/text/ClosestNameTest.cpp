#include "text/ClosestName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace faldine {

TEST(ClosestName, IsTheNameMeantWhenOneIsClose) {
  const std::string_view names[] = {"XMLDataEditCFG.Text", "DetinationDirectoryTextEditCFG.Text",
                                    "ShiftsCheckBoxCFG.Checked", "SCDHRSCheckBoxCFG.Checked",
                                    "abcdef"};
  struct Case {
    std::string_view name;
    std::optional<std::string_view> closest;
  };
  const Case cases[] = {
      {"XMLDataEditCFG.Txt", "XMLDataEditCFG.Text"},
      {"xmldataeditcfg.text", "XMLDataEditCFG.Text"},  // letter case is no difference
      {"XMLDataEditCFG", "XMLDataEditCFG.Text"},
      {"DestinationDirectoryTextEditCFG.Text", "DetinationDirectoryTextEditCFG.Text"},
      {"ShiftCheckBoxCFG.Checked", "ShiftsCheckBoxCFG.Checked"},
      {"SCDHRSCheckboxCFG.Check", "SCDHRSCheckBoxCFG.Checked"},
      {"Unknown.Key", std::nullopt},
      {"Colour", std::nullopt},
      {"", std::nullopt},
      {"abcdXY", "abcdef"},      // two of six: a third
      {"abXYZf", std::nullopt},  // three of six
      {"abcdefghi", "abcdef"},   // three of the longer name's nine
  };
  for (const Case& c : cases) EXPECT_EQ(ClosestName(c.name, names), c.closest) << c.name;
  const std::string_view tied[] = {"abcX", "Xbcd"};
  EXPECT_EQ(ClosestName("abcd", tied), "abcX");  // of equally close names the first
  EXPECT_EQ(ClosestName("abcd", {}), std::nullopt);
}

}  // namespace faldine
