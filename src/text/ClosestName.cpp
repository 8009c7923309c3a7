#include "text/ClosestName.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "text/TextUtils.h"

namespace faldine {

namespace {

// The fewest single-byte insertions, deletions and substitutions that turn `a` into `b`
// (Levenshtein's distance, one row at a time).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];  // the distance of a[0, i-1) and b[0, j-1)
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = diagonal + (a[i - 1] != b[j - 1] ? 1 : 0);
      diagonal = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitution});
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::span<const std::string_view> names) {
  const std::string folded = LowerCaseAscii(name);
  std::optional<std::string_view> closest;
  std::size_t closestDistance = 0;
  for (const std::string_view candidate : names) {
    const std::size_t distance = EditDistance(folded, LowerCaseAscii(candidate));
    const bool close = 3 * distance <= std::max(name.size(), candidate.size());
    if (close && (!closest || distance < closestDistance)) {
      closest = candidate;
      closestDistance = distance;
    }
  }
  return closest;
}

}  // namespace faldine
