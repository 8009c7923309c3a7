/*
 * Builds XML text in one string buffer and writes it to the file in large blocks. Every emitting
 * method goes through Append, which always counts bytes but buffers them only while a file is
 * open, so a counting writer and a file writer report the same Bytes for the same calls. FDepth
 * rises with Open and falls with Close, and StartLine turns it into the blanks in front of each
 * line. Only Raw and Close call FlushIfFull, so the buffer can pass BufferCapacity by whatever is
 * appended between those calls. Finish must be called to write the remainder and to learn whether
 * the close failed.
 */
#include "BufferedXmlWriter.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace faldine::bench {

namespace {

// Large enough that writes cost nothing next to building the text.
constexpr std::size_t BufferCapacity = 8 << 20;

// StartLine takes slices of this run of blanks, repeating slices for indents wider than it.
constexpr std::string_view Indentation =
    "                                                                ";

// Writes the decimal digits of value into the caller's array and returns a view of them. The
// widest int64 text, the minimum with its sign, is 20 characters, so 24 leaves to_chars room.
std::string_view Digits(char (&space)[24], std::int64_t value) {
  const auto result = std::to_chars(space, space + sizeof space, value);
  return {space, static_cast<std::size_t>(result.ptr - space)};
}

// An empty view means the character needs no escape; AppendEscaped relies on that to tell the two
// cases apart.
std::string_view EscapeOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&apos;";
    default:
      return {};
  }
}

}  // namespace

BufferedXmlWriter::BufferedXmlWriter(const std::string& path) : FPath(path) {
  FFile = std::fopen(path.c_str(), "wb");
  if (FFile == nullptr) throw std::runtime_error("cannot create " + path);
  // The margin past the capacity allows for growth before the flush check, which runs only after
  // Raw and Close.
  FBuffer.reserve(BufferCapacity + 4096);
}

BufferedXmlWriter::~BufferedXmlWriter() {
  if (FFile != nullptr) std::fclose(FFile);
}

void BufferedXmlWriter::Raw(std::string_view text) {
  Append(text);
  FlushIfFull();
}

void BufferedXmlWriter::Open(std::string_view name) {
  StartLine();
  Append("<");
  Append(name);
  Append(">\n");
  ++FDepth;
}

void BufferedXmlWriter::Open(std::string_view name, std::string_view attribute,
                             std::string_view value) {
  StartLine();
  Append("<");
  Append(name);
  Append(" ");
  Append(attribute);
  Append("=\"");
  Append(value);
  Append("\">\n");
  ++FDepth;
}

void BufferedXmlWriter::Close(std::string_view name) {
  --FDepth;
  StartLine();
  Append("</");
  Append(name);
  Append(">\n");
  FlushIfFull();
}

void BufferedXmlWriter::Element(std::string_view name, std::string_view text) {
  StartLine();
  Append("<");
  Append(name);
  if (text.empty()) {
    Append("/>\n");
    return;
  }
  Append(">");
  AppendEscaped(text);
  Append("</");
  Append(name);
  Append(">\n");
}

void BufferedXmlWriter::Element(std::string_view name, std::int64_t value) {
  char space[24];
  Element(name, Digits(space, value));
}

void BufferedXmlWriter::Hundredths(std::string_view name, std::int64_t hundredths) {
  char space[24];
  // For 1250, units are "12" and cents are 50, so the text becomes "12.50". The 28-character array
  // holds the units digits plus the three characters added after them.
  const std::string_view units = Digits(space, hundredths / 100);
  char text[28];
  std::copy(units.begin(), units.end(), text);
  char* end = text + units.size();
  const auto cents = static_cast<int>(hundredths % 100);
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10);
  *end++ = static_cast<char>('0' + cents % 10);
  Element(name, std::string_view(text, static_cast<std::size_t>(end - text)));
}

void BufferedXmlWriter::Finish() {
  if (FFile == nullptr) return;
  // FFile is cleared before fclose so the destructor does not close the file a second time, even
  // when fclose fails and this throws.
  Flush();
  std::FILE* file = FFile;
  FFile = nullptr;
  if (std::fclose(file) != 0) throw std::runtime_error("cannot complete " + FPath);
}

void BufferedXmlWriter::StartLine() {
  // Two blanks for each level. At depth 3 this appends 6 blanks in one slice; wider indents take
  // several slices of Indentation.
  const std::size_t width = static_cast<std::size_t>(FDepth) * 2;
  for (std::size_t left = width; left > 0;) {
    const std::size_t part = std::min(left, Indentation.size());
    Append(Indentation.substr(0, part));
    left -= part;
  }
}

void BufferedXmlWriter::Append(std::string_view text) {
  FBytes += text.size();
  // FBytes grows even without a file, which is how a counting writer sizes a document.
  if (FFile != nullptr) FBuffer.append(text);
}

void BufferedXmlWriter::AppendEscaped(std::string_view text) {
  // Copies runs of plain characters with one Append each. For "a&b" it appends "a" and "&amp;" in
  // the loop, then "b" after it.
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view escape = EscapeOf(text[i]);
    if (escape.empty()) continue;
    Append(text.substr(plainFrom, i - plainFrom));
    Append(escape);
    plainFrom = i + 1;
  }
  Append(text.substr(plainFrom));
}

void BufferedXmlWriter::FlushIfFull() {
  if (FBuffer.size() >= BufferCapacity) Flush();
}

// The buffer is cleared only after a complete write; a short write throws and leaves the buffer as
// it was.
void BufferedXmlWriter::Flush() {
  if (FFile == nullptr || FBuffer.empty()) return;
  if (std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size()) {
    throw std::runtime_error("cannot write " + FPath);
  }
  FBuffer.clear();
}

}  // namespace faldine::bench
