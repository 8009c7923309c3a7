/*
 * Walks XML text forward once, cutting it into segments by region kind with a three-state machine
 * (text, tag, attribute value) kept in FPos, FState and FQuote. Next returns one segment per call
 * and moves past it, while RegionAt keeps the last segment in FCurrent and moves on only until it
 * covers the asked offset. A construct whose terminator is missing runs to the end of the text.
 */
#include "xml/XmlMarkupScanner.h"

namespace {

bool StartsWithAt(std::string_view text, std::size_t pos, std::string_view prefix) {
  return text.substr(pos, prefix.size()) == prefix;
}

}  // namespace

std::size_t XmlMarkupScanner::EndOfConstruct(std::size_t begin, std::string_view terminator) const {
  const std::size_t found = FXml.find(terminator, begin);
  // Without its terminator a construct ends with the text: "<!-- a" (6 bytes) gives End 6.
  return found == std::string_view::npos ? FXml.size() : found + terminator.size();
}

// The end of "<!DOCTYPE ...>": the first '>' outside quotes and outside the
// bracketed internal subset.
std::size_t XmlMarkupScanner::EndOfDoctype(std::size_t begin) const {
  char quote = '\0';
  int depth = 0;
  for (std::size_t pos = begin; pos < FXml.size(); ++pos) {
    const char c = FXml[pos];
    if (quote != '\0') {
      if (c == quote) quote = '\0';
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return pos + 1;
    }
  }
  return FXml.size();
}

bool XmlMarkupScanner::Next(Segment& segment) {
  const std::size_t begin = FPos;
  if (begin >= FXml.size()) return false;
  switch (FState) {
    case State::AttributeValue: {
      const std::size_t close = FXml.find(FQuote, begin);
      const std::size_t end = close == std::string_view::npos ? FXml.size() : close;
      FState = State::Tag;
      // An empty value yields no segment; the tag state goes on from the closing quote.
      if (end == begin) return Next(segment);  // an empty value
      segment = {Region::AttributeValue, begin, end};
      break;
    }
    case State::Tag: {
      // A tag segment starts at '<' or at the closing quote of a value, and runs up to
      // and including the next opening quote or the closing '>'.
      const std::size_t stop = FXml.find_first_of("\"'>", begin + 1);
      if (stop == std::string_view::npos) {
        segment = {Region::Markup, begin, FXml.size()};
      } else {
        segment = {Region::Markup, begin, stop + 1};
        // Example: `<a b="x">` gives Markup `<a b="`, AttributeValue `x`, Markup `">`, then the
        // state is Text again.
        FState = FXml[stop] == '>' ? State::Text : State::AttributeValue;
        FQuote = FXml[stop];
      }
      break;
    }
    case State::Text:
      if (FXml[begin] != '<') {
        const std::size_t next = FXml.find('<', begin);
        segment = {Region::Text, begin, next == std::string_view::npos ? FXml.size() : next};
      } else if (StartsWithAt(FXml, begin, "<!--")) {
        segment = {Region::Comment, begin, EndOfConstruct(begin + 4, "-->")};
      } else if (StartsWithAt(FXml, begin, "<![CDATA[")) {
        segment = {Region::CData, begin, EndOfConstruct(begin + 9, "]]>")};
      } else if (StartsWithAt(FXml, begin, "<?")) {
        segment = {Region::ProcessingInstruction, begin, EndOfConstruct(begin + 2, "?>")};
      } else if (StartsWithAt(FXml, begin, "<!")) {
        segment = {Region::Doctype, begin, EndOfDoctype(begin + 2)};
      } else {
        // A plain start or end tag: it is read again in the tag state, from its '<'.
        FState = State::Tag;
        return Next(segment);
      }
      break;
  }
  FPos = segment.End;
  return true;
}

XmlMarkupScanner::Region XmlMarkupScanner::RegionAt(std::size_t offset) {
  // Once the text is exhausted, the kind of the last segment read is returned; for empty text, the
  // initial Text.
  while (offset >= FCurrent.End && Next(FCurrent)) {
  }
  return FCurrent.Kind;
}
