// The one exception type of the conversions. Its message is a fixed text
// ("Incorrect time string format", ...); callers count it and never show it.
#pragma once

#include <stdexcept>

namespace faldine {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace faldine
