#include "settings/CommaText.h"

#include <algorithm>
#include <cstddef>

namespace faldine {

namespace {

constexpr char kQuote = '"';
constexpr char kDelimiter = ',';

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool NeedsQuotes(std::string_view name) {
  return name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
           return IsBlank(c) || c == kDelimiter || c == kQuote;
         });
}

std::string Quoted(std::string_view name) {
  std::string quoted(1, kQuote);
  for (char c : name) {
    if (c == kQuote) quoted += kQuote;
    quoted += c;
  }
  quoted += kQuote;
  return quoted;
}

// Reads comma text item by item from the front of the text.
class CommaTextReader {
 public:
  explicit CommaTextReader(std::string_view text) : FText(text) {}

  std::vector<std::string> ReadAll() {
    std::vector<std::string> names;
    SkipBlanks();
    while (!AtEnd()) {
      names.push_back(Peek() == kQuote ? ReadQuoted() : ReadUnquoted());
      SkipBlanks();
      if (!AtEnd() && Peek() == kDelimiter) {
        ++FPos;
        if (AtEnd()) names.emplace_back();  // a final comma ends an empty name
        SkipBlanks();
      }
    }
    return names;
  }

 private:
  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek() const { return FText[FPos]; }

  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++FPos;
  }

  // The item from the opening quote to its closing quote (or the end of the text).
  std::string ReadQuoted() {
    std::string name;
    ++FPos;
    while (!AtEnd()) {
      const char c = FText[FPos++];
      if (c != kQuote) {
        name += c;
      } else if (!AtEnd() && Peek() == kQuote) {
        name += kQuote;
        ++FPos;
      } else {
        break;
      }
    }
    return name;
  }

  // The item up to the next comma or blank.
  std::string ReadUnquoted() {
    const std::size_t start = FPos;
    while (!AtEnd() && !IsBlank(Peek()) && Peek() != kDelimiter) ++FPos;
    return std::string(FText.substr(start, FPos - start));
  }

  std::string_view FText;
  std::size_t FPos = 0;
};

}  // namespace

std::string ListToCommaText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += kDelimiter;  // every item written is at least ""
    text += NeedsQuotes(name) ? Quoted(name) : name;
  }
  return text;
}

std::vector<std::string> CommaTextToList(std::string_view text) {
  return CommaTextReader(text).ReadAll();
}

}  // namespace faldine
