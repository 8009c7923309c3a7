// Reading back the lines of the employee interface file in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace faldine {

// The fields of a line split at the commas outside double quotes, quotes kept.
inline std::vector<std::string> EmployeeLineFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool inQuotes = false;
  for (const char c : line) {
    if (c == '"') inQuotes = !inQuotes;
    if (c == ',' && !inQuotes) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The text repeated `count` times.
inline std::string Repeated(std::string_view text, int count) {
  std::string result;
  for (int index = 0; index < count; ++index) result += text;
  return result;
}

// The groups the line fills its lists up with.
inline constexpr std::string_view EmptyQualGroup = R"(,"",0,"")";
inline constexpr std::string_view EmptyAvailGroup = R"(,"N","",0000,0000,"","","",0000,0000,"","")";

}  // namespace faldine
