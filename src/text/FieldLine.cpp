/*
 * Builds a comma-separated line. Each appender calls StartField first, which writes the separator
 * only before every field after the first.
 */
#include "text/FieldLine.h"

#include "text/Numbers.h"

namespace faldine {

void FieldLine::StartField() {
  if (!FEmpty) FText += ',';
  FEmpty = false;
}

FieldLine& FieldLine::Quoted(std::string_view text) {
  StartField();
  FText += '"';
  FText += text;
  FText += '"';
  return *this;
}

FieldLine& FieldLine::Plain(std::string_view text) {
  StartField();
  FText += text;
  return *this;
}

FieldLine& FieldLine::Integer(std::int64_t value, std::size_t minDigits) {
  StartField();
  FText += IntToStr(value, minDigits);
  return *this;
}

}  // namespace faldine
