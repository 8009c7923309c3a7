// One line of a legacy file, built field by field: fields are separated by ',' with
// no blanks, texts are written as they stand (no escaping of quotes or commas).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace faldine {

class FieldLine {
 public:
  // The text in double quotes.
  FieldLine& Quoted(std::string_view text);
  // The text as it stands.
  FieldLine& Plain(std::string_view text);
  // The integer in decimal, zero-padded to at least `minDigits` digits.
  FieldLine& Integer(std::int64_t value, std::size_t minDigits = 1);

  const std::string& Text() const { return FText; }

 private:
  void StartField();

  std::string FText;
  bool FEmpty = true;
};

}  // namespace faldine
