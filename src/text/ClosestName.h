// The name meant by a name that is misspelt: a warning about an unknown setting can then
// name the setting the operator probably meant.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace faldine {

// The name of `names` closest to `name`, when one is close enough to be the name meant:
// the fewest single-byte insertions, deletions and substitutions turn one into the other,
// ASCII letter case ignored, and they number at most a third of the longer name's length.
// Of equally close names the first; nothing when none is close ("XMLDataEditCFG.Txt" is
// close to "XMLDataEditCFG.Text", "Unknown.Key" to none of the settings' names).
std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::span<const std::string_view> names);

}  // namespace faldine
