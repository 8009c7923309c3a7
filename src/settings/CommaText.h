// Comma text: a list of names in one line, as the site list is stored and shown.
// Names are separated by ","; a name that is empty or holds a blank, a comma, a double
// quote or another character of code 32 or less is written in double quotes, with each
// double quote inside doubled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace faldine {

// The names in order as comma text.
std::string ListToCommaText(const std::vector<std::string>& names);

// The names that comma text holds. Blanks before an item are skipped. A quoted item ends
// at its closing quote (or at the end of the text), a doubled quote inside reading as one.
// Outside quotes both "," and blanks (characters of code 32 or less) end an item, so an
// unquoted name holds no blank; nothing between two commas, or after a final comma, is an
// empty name. An empty text holds no names.
std::vector<std::string> CommaTextToList(std::string_view text);

}  // namespace faldine
