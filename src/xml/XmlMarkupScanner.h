// Splits XML text into the regions that decide how its characters may be written:
// character data and attribute values (where references are allowed) versus markup,
// comments, CDATA sections, processing instructions and the document type
// declaration. It does not check well-formedness; the parser does that.
#pragma once

#include <cstddef>
#include <string_view>

class XmlMarkupScanner {
 public:
  enum class Region {
    Text,                   // character data between tags
    Markup,                 // tag names, attribute names, '<', '=', '>' and quotes
    AttributeValue,         // between the quotes of an attribute value
    Comment,                // "<!--" .. "-->"
    CData,                  // "<![CDATA[" .. "]]>"
    ProcessingInstruction,  // "<?" .. "?>", the XML declaration included
    Doctype,                // "<!DOCTYPE" .. ">", its internal subset included
  };

  struct Segment {
    Region Kind;
    std::size_t Begin;  // offsets in the text; [Begin, End)
    std::size_t End;
  };

  explicit XmlMarkupScanner(std::string_view xml) : FXml(xml) {}

  // The next segment in text order; false at the end of the text.
  bool Next(Segment& segment);

  // The region holding the byte at `offset`. Offsets must not decrease from one call
  // to the next (the scanner moves forward only).
  Region RegionAt(std::size_t offset);

 private:
  std::size_t EndOfConstruct(std::size_t begin, std::string_view terminator) const;
  std::size_t EndOfDoctype(std::size_t begin) const;

  enum class State { Text, Tag, AttributeValue };

  std::string_view FXml;
  std::size_t FPos = 0;
  State FState = State::Text;
  char FQuote = '\0';  // the quote that ends the attribute value being read
  Segment FCurrent{Region::Text, 0, 0};
};
